// Any bytes as a clip, a controller or an avatar: refused or read, never a crash, a read out of bounds or an
// allocation its bytes could not fill. A controller that reads builds an animator's machine, which then runs a frame.
#include <cstddef>
#include <cstdint>

#include "platform/anim/animator.h"
#include "platform/assets/asset_codec.h"
#include "platform/core/console.h"
#include "platform/core/run_local.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  platform::Console::SetEcho(false);
  for (const char* kind : {"platform::AnimationClip", "platform::AnimatorController", "platform::Avatar"}) {
    try {
      platform::Object& asset = platform::DecodeAsset(kind, {data, size}, "fuzzed", {});
      if (auto* controller = dynamic_cast<platform::AnimatorController*>(&asset)) {
        auto& animator = platform::SceneObject::Create("Fuzzed").AddComponent<platform::Animator>();
        animator.setRuntimeAnimatorController(controller);
        animator.UpdateAnimator(0.1f);
      }
    } catch (const platform::Error&) {
    }
  }
  platform::EndRun();
  return 0;
}
