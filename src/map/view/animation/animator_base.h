// The one animator interface that the game drives a map model through, whichever animator plays it: EngineAnimator
// hands each operation to the engine's animator on the same scene object, CustomAnimator plays baked animation. Both
// also take event callbacks, a frame step with the global blending state and a few queries of their own. Layer
// arguments are accepted for the callers' sake; both implementations have one layer. Main thread.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "map/view/animation/custom_animation_state_machine.h"
#include "platform/anim/animator.h"
#include "platform/scene/scene_object.h"

namespace HRX::Map {

class AnimatorBase {
 public:
  explicit AnimatorBase(platform::SceneObject& sceneObject) : mSceneObject(&sceneObject) {}
  virtual ~AnimatorBase() = default;
  AnimatorBase(const AnimatorBase&) = delete;
  AnimatorBase& operator=(const AnimatorBase&) = delete;

  // Raises MissingObject once the object is destroyed.
  platform::SceneObject& sceneObject() const { return *mSceneObject; }

  // Sent by the facade: enable once right after creating the implementation, disable and destroy with its component.
  virtual void OnEnable() = 0;
  virtual void OnDisable() = 0;
  virtual void OnDestroy() = 0;

  virtual void RegisterAnimationEventCallback(AnimationStringEventCallback stringEventCallback,
                                              AnimationIntEventCallback intEventCallback,
                                              AnimationFloatEventCallback floatEventCallback) = 0;
  virtual void UnregisterAnimationEventCallback() = 0;
  virtual void UnregisterAnimationIntEventCallback() = 0;
  virtual void UnregisterAnimationFloatEventCallback() = 0;
  virtual void UnregisterAnimationStringEventCallback() = 0;

  // Whether blended transitions are in effect now.
  virtual bool enableAnimationBlending() const = 0;
  virtual float speed() const = 0;
  virtual void setSpeed(float value) = 0;
  virtual InterruptionType interruptionType() const = 0;
  virtual void setInterruptionType(InterruptionType value) = 0;
  virtual bool keepAnimatorControllerStateOnDisable() const = 0;
  virtual void setKeepAnimatorControllerStateOnDisable(bool value) = 0;
  virtual int layerCount() const = 0;
  virtual bool logWarnings() const = 0;
  virtual std::vector<AnimationParameterInfo> parameters() const = 0;
  virtual int parameterCount() const = 0;
  virtual std::optional<AnimationParameterInfo> GetParameter(int index) const = 0;

  // Play forms: without a time the state starts at its start; the offsets are fractions of its clip or seconds.
  virtual void Play(std::string_view stateName) = 0;
  virtual void Play(std::string_view stateName, int layer) = 0;
  virtual void Play(std::string_view stateName, int layer, float normalizedTime) = 0;
  virtual void Play(std::int32_t stateNameHash) = 0;
  virtual void Play(std::int32_t stateNameHash, int layer) = 0;
  virtual void Play(std::int32_t stateNameHash, int layer, float normalizedTime) = 0;
  virtual void PlayInFixedTime(std::string_view stateName) = 0;
  virtual void PlayInFixedTime(std::string_view stateName, int layer) = 0;
  virtual void PlayInFixedTime(std::string_view stateName, int layer, float fixedTime) = 0;
  virtual void PlayInFixedTime(std::int32_t stateNameHash) = 0;
  virtual void PlayInFixedTime(std::int32_t stateNameHash, int layer) = 0;
  virtual void PlayInFixedTime(std::int32_t stateNameHash, int layer, float fixedTime) = 0;
  // Cross-fades: the state being left mixes into the new one over a duration, a fraction of the new state's clip or
  // seconds; the offset is where the new state starts. The transition time is accepted and not used.
  virtual void CrossFade(std::string_view stateName, float normalizedTransitionDuration) = 0;
  virtual void CrossFade(std::string_view stateName, float normalizedTransitionDuration, int layer) = 0;
  virtual void CrossFade(std::string_view stateName, float normalizedTransitionDuration, int layer,
                         float normalizedTimeOffset) = 0;
  virtual void CrossFade(std::string_view stateName, float normalizedTransitionDuration, int layer,
                         float normalizedTimeOffset, float normalizedTransitionTime) = 0;
  virtual void CrossFade(std::int32_t stateNameHash, float normalizedTransitionDuration) = 0;
  virtual void CrossFade(std::int32_t stateNameHash, float normalizedTransitionDuration, int layer) = 0;
  virtual void CrossFade(std::int32_t stateNameHash, float normalizedTransitionDuration, int layer,
                         float normalizedTimeOffset) = 0;
  virtual void CrossFade(std::int32_t stateNameHash, float normalizedTransitionDuration, int layer,
                         float normalizedTimeOffset, float normalizedTransitionTime) = 0;
  virtual void CrossFadeInFixedTime(std::string_view stateName, float fixedTransitionDuration) = 0;
  virtual void CrossFadeInFixedTime(std::string_view stateName, float fixedTransitionDuration, int layer) = 0;
  virtual void CrossFadeInFixedTime(std::string_view stateName, float fixedTransitionDuration, int layer,
                                    float fixedTimeOffset) = 0;
  virtual void CrossFadeInFixedTime(std::string_view stateName, float fixedTransitionDuration, int layer,
                                    float fixedTimeOffset, float normalizedTransitionTime) = 0;
  virtual void CrossFadeInFixedTime(std::int32_t stateNameHash, float fixedTransitionDuration) = 0;
  virtual void CrossFadeInFixedTime(std::int32_t stateNameHash, float fixedTransitionDuration, int layer) = 0;
  virtual void CrossFadeInFixedTime(std::int32_t stateNameHash, float fixedTransitionDuration, int layer,
                                    float fixedTimeOffset) = 0;
  virtual void CrossFadeInFixedTime(std::int32_t stateNameHash, float fixedTransitionDuration, int layer,
                                    float fixedTimeOffset, float normalizedTransitionTime) = 0;

  virtual bool GetBool(std::string_view name) const = 0;
  virtual bool GetBool(std::int32_t id) const = 0;
  virtual std::int32_t GetInteger(std::string_view name) const = 0;
  virtual std::int32_t GetInteger(std::int32_t id) const = 0;
  virtual float GetFloat(std::string_view name) const = 0;
  virtual float GetFloat(std::int32_t id) const = 0;
  virtual void SetBool(std::string_view name, bool value) = 0;
  virtual void SetBool(std::int32_t id, bool value) = 0;
  virtual void SetInteger(std::string_view name, std::int32_t value) = 0;
  virtual void SetInteger(std::int32_t id, std::int32_t value) = 0;
  virtual void SetFloat(std::string_view name, float value) = 0;
  virtual void SetFloat(std::int32_t id, float value) = 0;
  virtual void SetFloat(std::string_view name, float value, float dampTime, float deltaTime) = 0;
  virtual void SetFloat(std::int32_t id, float value, float dampTime, float deltaTime) = 0;
  virtual void SetTrigger(std::string_view name) = 0;
  virtual void SetTrigger(std::int32_t id) = 0;
  virtual void ResetTrigger(std::string_view name) = 0;
  virtual void ResetTrigger(std::int32_t id) = 0;

  virtual bool HasState(int layerIndex, std::int32_t stateID) const = 0;
  virtual bool IsInTransition(int layerIndex) const = 0;
  virtual platform::AnimatorStateInfo GetCurrentAnimatorStateInfo(int layerIndex) const = 0;
  virtual platform::AnimatorStateInfo GetNextAnimatorStateInfo(int layerIndex) const = 0;
  virtual platform::AnimatorTransitionInfo GetAnimatorTransitionInfo(int layerIndex) const = 0;
  virtual std::vector<platform::AnimatorClipInfo> GetCurrentAnimatorClipInfo(int layerIndex) const = 0;
  // Fills `clips` (replacing what it held) and leaves it unchanged where the implementation has no clips to give.
  virtual void GetCurrentAnimatorClipInfo(int layerIndex, std::vector<platform::AnimatorClipInfo>& clips) const = 0;
  virtual int GetCurrentAnimatorClipInfoCount(int layerIndex) const = 0;
  virtual std::vector<platform::AnimatorClipInfo> GetNextAnimatorClipInfo(int layerIndex) const = 0;
  virtual void GetNextAnimatorClipInfo(int layerIndex, std::vector<platform::AnimatorClipInfo>& clips) const = 0;
  virtual int GetNextAnimatorClipInfoCount(int layerIndex) const = 0;

  virtual std::string GetLayerName(int layerIndex) const = 0;
  virtual int GetLayerIndex(std::string_view layerName) const = 0;
  virtual float GetLayerWeight(int layerIndex) const = 0;
  virtual void SetLayerWeight(int layerIndex, float weight) = 0;

  // Root motion: what the clips do to the model's own position and rotation moves it instead.
  virtual bool applyRootMotion() const = 0;
  virtual void setApplyRootMotion(bool value) = 0;
  virtual bool hasRootMotion() const = 0;
  virtual platform::Vector3 deltaPosition() const = 0;
  virtual platform::Quaternion deltaRotation() const = 0;
  virtual platform::Vector3 velocity() const = 0;
  virtual platform::Vector3 rootPosition() const = 0;
  virtual void setRootPosition(const platform::Vector3& value) = 0;
  virtual platform::Quaternion rootRotation() const = 0;
  virtual void setRootRotation(const platform::Quaternion& value) = 0;
  virtual bool isInitialized() const = 0;
  // Advances by hand.
  virtual void UpdateAnimator(float deltaTime) = 0;

  // One frame with the global blending state; true when the blending mode changed in it.
  virtual bool Update(GlobalAnimationBlendingState state) = 0;
  virtual std::vector<std::string> GetAnimationNames() const = 0;
  // The named state is the current or the next one.
  virtual bool IsPlayingAnimation(std::string_view animStateName) const = 0;
  virtual float GetCurrentNormalizedTime() const = 0;
  virtual std::string GetCurrentStateName() const = 0;
  virtual std::string GetNextStateName() const = 0;

 private:
  platform::Handle<platform::SceneObject> mSceneObject;
};

// Hands every operation to the engine's animator on the scene object. Building one needs that animator.
class EngineAnimator final : public AnimatorBase {
 public:
  // Raises MissingObject when the object has no animator.
  explicit EngineAnimator(platform::SceneObject& sceneObject);

  void OnEnable() override {}
  void OnDisable() override {}
  void OnDestroy() override {}
  void RegisterAnimationEventCallback(AnimationStringEventCallback, AnimationIntEventCallback,
                                      AnimationFloatEventCallback) override {}
  void UnregisterAnimationEventCallback() override {}
  void UnregisterAnimationIntEventCallback() override {}
  void UnregisterAnimationFloatEventCallback() override {}
  void UnregisterAnimationStringEventCallback() override {}

  bool enableAnimationBlending() const override { return true; }
  float speed() const override { return Engine().speed; }
  void setSpeed(float value) override { Engine().speed = value; }
  InterruptionType interruptionType() const override { return mInterruptionType; }
  void setInterruptionType(InterruptionType value) override { mInterruptionType = value; }
  bool keepAnimatorControllerStateOnDisable() const override { return Engine().keepAnimatorControllerStateOnDisable; }
  void setKeepAnimatorControllerStateOnDisable(bool value) override {
    Engine().keepAnimatorControllerStateOnDisable = value;
  }
  int layerCount() const override { return Engine().layerCount(); }
  bool logWarnings() const override { return true; }
  // The snapshot of the constructor: initial values, not current ones.
  std::vector<AnimationParameterInfo> parameters() const override { return mParameters; }
  int parameterCount() const override { return Engine().parameterCount(); }
  std::optional<AnimationParameterInfo> GetParameter(int index) const override;

  void Play(std::string_view stateName) override { Engine().Play(stateName); }
  void Play(std::string_view stateName, int) override { Engine().Play(stateName); }
  void Play(std::string_view stateName, int, float normalizedTime) override {
    Engine().Play(stateName, normalizedTime);
  }
  void Play(std::int32_t stateNameHash) override { Engine().Play(stateNameHash); }
  void Play(std::int32_t stateNameHash, int) override { Engine().Play(stateNameHash); }
  void Play(std::int32_t stateNameHash, int, float normalizedTime) override {
    Engine().Play(stateNameHash, normalizedTime);
  }
  void PlayInFixedTime(std::string_view stateName) override { Engine().PlayInFixedTime(stateName); }
  void PlayInFixedTime(std::string_view stateName, int) override { Engine().PlayInFixedTime(stateName); }
  void PlayInFixedTime(std::string_view stateName, int, float fixedTime) override {
    Engine().PlayInFixedTime(stateName, fixedTime);
  }
  void PlayInFixedTime(std::int32_t stateNameHash) override { Engine().PlayInFixedTime(stateNameHash); }
  void PlayInFixedTime(std::int32_t stateNameHash, int) override { Engine().PlayInFixedTime(stateNameHash); }
  void PlayInFixedTime(std::int32_t stateNameHash, int, float fixedTime) override {
    Engine().PlayInFixedTime(stateNameHash, fixedTime);
  }
  void CrossFade(std::string_view stateName, float duration) override { Engine().CrossFade(stateName, duration); }
  void CrossFade(std::string_view stateName, float duration, int) override { Engine().CrossFade(stateName, duration); }
  void CrossFade(std::string_view stateName, float duration, int, float offset) override {
    Engine().CrossFade(stateName, duration, offset);
  }
  void CrossFade(std::string_view stateName, float duration, int, float offset, float) override {
    Engine().CrossFade(stateName, duration, offset);
  }
  void CrossFade(std::int32_t stateNameHash, float duration) override { Engine().CrossFade(stateNameHash, duration); }
  void CrossFade(std::int32_t stateNameHash, float duration, int) override {
    Engine().CrossFade(stateNameHash, duration);
  }
  void CrossFade(std::int32_t stateNameHash, float duration, int, float offset) override {
    Engine().CrossFade(stateNameHash, duration, offset);
  }
  void CrossFade(std::int32_t stateNameHash, float duration, int, float offset, float) override {
    Engine().CrossFade(stateNameHash, duration, offset);
  }
  void CrossFadeInFixedTime(std::string_view stateName, float duration) override {
    Engine().CrossFadeInFixedTime(stateName, duration);
  }
  void CrossFadeInFixedTime(std::string_view stateName, float duration, int) override {
    Engine().CrossFadeInFixedTime(stateName, duration);
  }
  void CrossFadeInFixedTime(std::string_view stateName, float duration, int, float offset) override {
    Engine().CrossFadeInFixedTime(stateName, duration, offset);
  }
  void CrossFadeInFixedTime(std::string_view stateName, float duration, int, float offset, float) override {
    Engine().CrossFadeInFixedTime(stateName, duration, offset);
  }
  void CrossFadeInFixedTime(std::int32_t stateNameHash, float duration) override {
    Engine().CrossFadeInFixedTime(stateNameHash, duration);
  }
  void CrossFadeInFixedTime(std::int32_t stateNameHash, float duration, int) override {
    Engine().CrossFadeInFixedTime(stateNameHash, duration);
  }
  void CrossFadeInFixedTime(std::int32_t stateNameHash, float duration, int, float offset) override {
    Engine().CrossFadeInFixedTime(stateNameHash, duration, offset);
  }
  void CrossFadeInFixedTime(std::int32_t stateNameHash, float duration, int, float offset, float) override {
    Engine().CrossFadeInFixedTime(stateNameHash, duration, offset);
  }

  bool GetBool(std::string_view name) const override { return Engine().GetBool(name); }
  bool GetBool(std::int32_t id) const override { return Engine().GetBool(id); }
  std::int32_t GetInteger(std::string_view name) const override { return Engine().GetInteger(name); }
  std::int32_t GetInteger(std::int32_t id) const override { return Engine().GetInteger(id); }
  float GetFloat(std::string_view name) const override { return Engine().GetFloat(name); }
  float GetFloat(std::int32_t id) const override { return Engine().GetFloat(id); }
  void SetBool(std::string_view name, bool value) override { Engine().SetBool(name, value); }
  void SetBool(std::int32_t id, bool value) override { Engine().SetBool(id, value); }
  void SetInteger(std::string_view name, std::int32_t value) override { Engine().SetInteger(name, value); }
  void SetInteger(std::int32_t id, std::int32_t value) override { Engine().SetInteger(id, value); }
  void SetFloat(std::string_view name, float value) override { Engine().SetFloat(name, value); }
  void SetFloat(std::int32_t id, float value) override { Engine().SetFloat(id, value); }
  void SetFloat(std::string_view name, float value, float dampTime, float deltaTime) override {
    Engine().SetFloat(name, value, dampTime, deltaTime);
  }
  void SetFloat(std::int32_t id, float value, float dampTime, float deltaTime) override {
    Engine().SetFloat(id, value, dampTime, deltaTime);
  }
  void SetTrigger(std::string_view name) override { Engine().SetTrigger(name); }
  void SetTrigger(std::int32_t id) override { Engine().SetTrigger(id); }
  void ResetTrigger(std::string_view name) override { Engine().ResetTrigger(name); }
  void ResetTrigger(std::int32_t id) override { Engine().ResetTrigger(id); }

  bool HasState(int, std::int32_t stateID) const override { return Engine().HasState(stateID); }
  bool IsInTransition(int layerIndex) const override { return Engine().IsInTransition(layerIndex); }
  platform::AnimatorStateInfo GetCurrentAnimatorStateInfo(int layerIndex) const override {
    return Engine().GetCurrentAnimatorStateInfo(layerIndex);
  }
  platform::AnimatorStateInfo GetNextAnimatorStateInfo(int layerIndex) const override {
    return Engine().GetNextAnimatorStateInfo(layerIndex);
  }
  platform::AnimatorTransitionInfo GetAnimatorTransitionInfo(int layerIndex) const override {
    return Engine().GetAnimatorTransitionInfo(layerIndex);
  }
  std::vector<platform::AnimatorClipInfo> GetCurrentAnimatorClipInfo(int layerIndex) const override {
    return Engine().GetCurrentAnimatorClipInfo(layerIndex);
  }
  void GetCurrentAnimatorClipInfo(int layerIndex, std::vector<platform::AnimatorClipInfo>& clips) const override {
    clips = Engine().GetCurrentAnimatorClipInfo(layerIndex);
  }
  int GetCurrentAnimatorClipInfoCount(int layerIndex) const override {
    return static_cast<int>(Engine().GetCurrentAnimatorClipInfo(layerIndex).size());
  }
  std::vector<platform::AnimatorClipInfo> GetNextAnimatorClipInfo(int layerIndex) const override {
    return Engine().GetNextAnimatorClipInfo(layerIndex);
  }
  void GetNextAnimatorClipInfo(int layerIndex, std::vector<platform::AnimatorClipInfo>& clips) const override {
    clips = Engine().GetNextAnimatorClipInfo(layerIndex);
  }
  int GetNextAnimatorClipInfoCount(int layerIndex) const override {
    return static_cast<int>(Engine().GetNextAnimatorClipInfo(layerIndex).size());
  }

  std::string GetLayerName(int layerIndex) const override { return Engine().GetLayerName(layerIndex); }
  int GetLayerIndex(std::string_view layerName) const override { return Engine().GetLayerIndex(layerName); }
  float GetLayerWeight(int layerIndex) const override { return Engine().GetLayerWeight(layerIndex); }
  void SetLayerWeight(int layerIndex, float weight) override { Engine().SetLayerWeight(layerIndex, weight); }

  bool applyRootMotion() const override { return Engine().applyRootMotion; }
  void setApplyRootMotion(bool value) override { Engine().applyRootMotion = value; }
  bool hasRootMotion() const override { return Engine().hasRootMotion(); }
  platform::Vector3 deltaPosition() const override { return Engine().deltaPosition(); }
  platform::Quaternion deltaRotation() const override { return Engine().deltaRotation(); }
  platform::Vector3 velocity() const override { return Engine().velocity(); }
  platform::Vector3 rootPosition() const override { return Engine().rootPosition(); }
  void setRootPosition(const platform::Vector3& value) override { Engine().setRootPosition(value); }
  platform::Quaternion rootRotation() const override { return Engine().rootRotation(); }
  void setRootRotation(const platform::Quaternion& value) override { Engine().setRootRotation(value); }
  bool isInitialized() const override { return static_cast<bool>(mAnimator); }
  void UpdateAnimator(float deltaTime) override { Engine().UpdateAnimator(deltaTime); }

  bool Update(GlobalAnimationBlendingState) override { return false; }
  std::vector<std::string> GetAnimationNames() const override;
  bool IsPlayingAnimation(std::string_view animStateName) const override;
  float GetCurrentNormalizedTime() const override { return Engine().GetCurrentNormalizedTime(); }
  // The engine gives no state name back through this interface: logged as an error.
  std::string GetCurrentStateName() const override;
  std::string GetNextStateName() const override;

 private:
  platform::Animator& Engine() const { return *mAnimator; }

  InterruptionType mInterruptionType = InterruptionType::WaitUntilFinishTransition;  // stored only
  std::vector<AnimationParameterInfo> mParameters;
  platform::Handle<platform::Animator> mAnimator;
};

}  // namespace HRX::Map
