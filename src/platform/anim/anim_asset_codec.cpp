// The archive form of clips, controllers and avatars: their described fields, so content writes them as assets.
#include "platform/anim/animation_clip.h"
#include "platform/anim/animator_controller.h"
#include "platform/anim/described_asset_codec.h"

namespace platform {
namespace {

[[maybe_unused]] const bool gRegistered = [] {
  RegisterDescribedAssetCodec<AnimationClip>("animation asset");
  RegisterDescribedAssetCodec<AnimatorController>("animation asset");
  RegisterDescribedAssetCodec<Avatar>("animation asset");
  return true;
}();

}  // namespace
}  // namespace platform
