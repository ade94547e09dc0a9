// A list of drawing commands that a camera runs at one of its events (see Camera::AddCommandBuffer), with the
// camera's view and into the camera's target: drawing one renderer's mesh, or sprite, with a material of the caller's
// choosing, and clearing the target. The commands stay until Clear(), so a buffer filled once draws every time its
// camera does. Renderers and materials are held by handle: a command whose renderer or material is gone draws nothing.
// Main thread only.
#pragma once

#include <string>
#include <vector>

#include "platform/math/math.h"
#include "platform/render/make_asset.h"
#include "platform/render/material.h"

namespace platform {

class Renderer;

class CommandBuffer : public Asset {
  HRX_OBJECT(CommandBuffer, Asset, "platform::CommandBuffer")

 public:
  enum class Kind { kDrawRenderer, kClearRenderTarget };
  struct Command {
    Kind kind = Kind::kDrawRenderer;
    Handle<Renderer> renderer;
    Handle<Material> material;
    int submeshIndex = 0;
    int shaderPass = -1;  // -1: the shader's only code; else the code under the keyword PASS_<n>
    bool clearDepth = false;
    bool clearColor = false;
    Color background{0, 0, 0, 0};
  };

  static CommandBuffer& Create(std::string name = {});

  // Draws the renderer's submesh (a sprite renderer's quad) with the material in place of its own.
  void DrawRenderer(Renderer& renderer, Material& material, int submeshIndex = 0, int shaderPass = -1);
  void ClearRenderTarget(bool clearDepth, bool clearColor, Color background);
  void Clear() { commands_.clear(); }
  const std::vector<Command>& Commands() const { return commands_; }
  std::size_t Size() const { return commands_.size(); }

 private:
  std::vector<Command> commands_;
};

}  // namespace platform
