// Batched drawing of many small textured quads (UI elements, sprites, glyphs): consecutive work with the same
// material, texture and stencil state is drawn with one call. Vertices are in world space.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "platform/math/math.h"
#include "platform/render/material.h"
#include "platform/render/texture.h"

namespace platform {

struct UiVertex {
  Vector3 position;
  Vector2 uv;
  Color32 color;
};

// Masks nest through the stencil buffer: work inside `depth` masks passes where the stencil equals `depth`. A mask
// shape writes (raises or lowers by one) where it passes.
enum class StencilWrite : std::uint8_t { kNone, kIncrement, kDecrement };

struct StencilState {
  std::uint8_t depth = 0;
  StencilWrite write = StencilWrite::kNone;
  bool colorWrite = true;
  friend bool operator==(const StencilState&, const StencilState&) = default;
};

class QuadBatch {
 public:
  struct Run {
    Material* material = nullptr;
    Texture* texture = nullptr;
    StencilState stencil;
    std::uint32_t firstIndex = 0;
    std::uint32_t indexCount = 0;
  };

  QuadBatch() = default;
  ~QuadBatch();
  QuadBatch(const QuadBatch&) = delete;
  QuadBatch& operator=(const QuadBatch&) = delete;

  void Clear();
  // Four corners in the order bottom-left, bottom-right, top-right, top-left. A null texture draws white.
  void AddQuad(Material& material, Texture* texture, StencilState stencil, const UiVertex (&corners)[4]);
  // Triangles over `vertices`; indices count from the first of them.
  void Add(Material& material, Texture* texture, StencilState stencil, std::span<const UiVertex> vertices,
           std::span<const std::uint32_t> indices);
  // Draws every run into the bound target; counts one draw call per run.
  void Draw(const Matrix4& viewProj);

  const std::vector<Run>& Runs() const { return runs_; }
  std::size_t VertexCount() const { return vertices_.size(); }

 private:
  Run& RunFor(Material& material, Texture* texture, StencilState stencil);

  std::vector<UiVertex> vertices_;
  std::vector<std::uint32_t> indices_;
  std::vector<Run> runs_;
  // What the GPU buffers hold: a batch drawn again unchanged (a still UI) is not sent again.
  std::vector<UiVertex> sentVertices_;
  std::vector<std::uint32_t> sentIndices_;
  std::uint32_t vao_ = 0;
  std::uint32_t vbo_ = 0;
  std::uint32_t ibo_ = 0;
};

}  // namespace platform
