/*
 * Records drawing work as data: each recording method fills in one Command and appends it to
 * commands_, so the list keeps the order of the calls.
 */
#include "platform/render/command_buffer.h"

#include "platform/render/renderers.h"

namespace platform {

HRX_REGISTER(CommandBuffer);

CommandBuffer& CommandBuffer::Create(std::string name) {
  std::string path = name.empty() ? std::string("Command Buffer") : name;
  CommandBuffer& buffer = MakeAsset<CommandBuffer>(std::move(path));
  return buffer;
}

void CommandBuffer::DrawRenderer(Renderer& renderer, Material& material, int submeshIndex, int shaderPass) {
  Command command;
  command.kind = Kind::kDrawRenderer;
  command.renderer = &renderer;
  command.material = &material;
  command.submeshIndex = submeshIndex;
  command.shaderPass = shaderPass;
  commands_.push_back(std::move(command));
}

void CommandBuffer::ClearRenderTarget(bool clearDepth, bool clearColor, Color background) {
  // The renderer and material handles stay empty in this kind of command, so a reader has to look
  // at `kind` before using them.
  Command command;
  command.kind = Kind::kClearRenderTarget;
  command.clearDepth = clearDepth;
  command.clearColor = clearColor;
  command.background = background;
  commands_.push_back(std::move(command));
}

}  // namespace platform
