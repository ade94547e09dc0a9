// The component an animated map model carries and through which the game drives its animation. It builds the baked
// animator or the engine-animator adapter once, when it is first enabled (a template sets its fields before that),
// hands every animator operation on unchanged, and runs the animator once a frame with the global blending state,
// which the game sets for all models at once. When that state changes a baked model's blending, the facade switches
// the blending keyword of the model's materials. Main thread.
#pragma once

#include <memory>
#include <string>

#include "map/view/animation/animator_base.h"
#include "map/view/animation/baked_animation_data.h"
#include "platform/scene/scene_object.h"

namespace HRX::Map {

class AnimatorWrapper : public platform::Behaviour {
  HRX_OBJECT(AnimatorWrapper, platform::Behaviour, "HRX::Map::AnimatorWrapper")

 public:
  static void Describe(platform::Type<AnimatorWrapper>& type) {
    type.Field("useCustomAnimator", &AnimatorWrapper::useCustomAnimator)
        .Field("mAnimationDataPath", &AnimatorWrapper::mAnimationDataPath);
  }

  bool useCustomAnimator = false;
  std::string mAnimationDataPath;

  static void SetGlobalAnimationBlendingState(GlobalAnimationBlendingState state);
  static GlobalAnimationBlendingState globalAnimationBlendingState();

  // Null before the first enable.
  AnimatorBase* animator() const { return mAnimator.get(); }
  const std::shared_ptr<const BakedAnimationData>& animationData() const { return mAnimationData; }
  const std::string& animationDataPath() const { return mAnimationDataPath; }
  void SetAnimationData(std::shared_ptr<const BakedAnimationData> data, std::string path);

  // Switches to the other kind of animator for `sceneObject`, without an enable notification; nothing when the kind
  // is already `useCustomAnimator`.
  void InitInEditor(bool useCustomAnimator, platform::SceneObject& sceneObject);
  // Turns the model into an engine-animated one, whatever useCustomAnimator says.
  void InitInGame();
  // Switches "ENABLE_SKIN_ANIM_BLENDING" on the shared materials of the model's baked renderers.
  void ApplyAnimationBlendingStateChange(bool enable);

  // The animator, raising MissingObject before the first enable.
  AnimatorBase& Animator() const;

  // Event callbacks, handed to the animator; before it is made they do nothing.
  void RegisterAnimationEventCallback(AnimationStringEventCallback stringEventCallback,
                                      AnimationIntEventCallback intEventCallback,
                                      AnimationFloatEventCallback floatEventCallback);
  void UnregisterAnimationEventCallback();
  void UnregisterAnimationIntEventCallback();
  void UnregisterAnimationFloatEventCallback();
  void UnregisterAnimationStringEventCallback();

 private:
  void OnEnable() override;
  void OnFrame() override;
  void OnDisable() override;
  void OnDestroy() override;

  std::unique_ptr<AnimatorBase> mAnimator;
  std::shared_ptr<const BakedAnimationData> mAnimationData;
  bool created_ = false;
};

}  // namespace HRX::Map
