// Feeds arbitrary bytes to the two readers of baked animation: the registry file of baked templates and the data
// asset of one baked model. An accepted asset then builds a state machine that runs a few frames and takes a play
// request, a parameter change and a mode change, so what the reader lets through is also safe to play. A raised
// platform error is the expected answer to damage; a crash, a sanitizer report or a loop that does not end is a
// finding.
#include <cstddef>
#include <cstdint>
#include <span>

#include "map/view/animation/baked_animation_data.h"
#include "map/view/animation/baked_animation_data_manager.h"
#include "map/view/animation/custom_animation_state_machine.h"
#include "platform/core/binary_io.h"
#include "platform/core/error.h"

namespace {

using namespace HRX::Map;

void Registry(std::span<const std::uint8_t> bytes) {
  platform::BinaryReader reader(bytes);
  BakedAnimationDataManager::ReadConfig(reader);
}

void Asset(std::span<const std::uint8_t> bytes) {
  const BakedAnimationData data = BakedAnimationData::Read(bytes);
  for (std::int32_t clip = -1; clip <= static_cast<std::int32_t>(data.animationInfo.size()); ++clip) {
    data.GetAnimationOffset(clip, RendererShaderType::SkinShader);
    data.GetCPUDrivenAnimationOffset(clip);
  }
  if (data.animationStateInfo.size() > 32) return;
  CustomAnimationStateMachine machine(data.animationInfo, data.animationStateInfo, data.parameterInfo,
                                      data.useAnimationBlending);
  for (int frame = 0; frame < 4; ++frame) machine.Update(GlobalAnimationBlendingState::Off);
  if (!data.parameterInfo.empty()) {
    machine.SetTrigger(data.parameterInfo.front().name);
    machine.SetFloat(data.parameterInfo.front().nameHash, 0.5f);
  }
  if (!data.animationStateInfo.empty()) machine.Play(data.animationStateInfo.back().stateName, 0.5f, 0.25f);
  machine.Update(GlobalAnimationBlendingState::EnableAnimationBlending);
  machine.Update(GlobalAnimationBlendingState::DisableAnimationBlending);
  machine.GetAnimationNames();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> bytes(data, size);
  try {
    Registry(bytes);
  } catch (const platform::Error&) {
  }
  try {
    Asset(bytes);
  } catch (const platform::Error&) {
  }
  return 0;
}
