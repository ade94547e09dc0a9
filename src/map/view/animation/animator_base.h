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

// Apart from sceneObject() and the typed behaviour searches, the operations are pure virtual, so
// one added here must be written in each implementation before that implementation can be created.
// Callers hold an AnimatorBase and should not assume both kinds answer alike: EngineAnimator, for
// example, ignores event callbacks and the global blending state.
class AnimatorBase {
 public:
  // Takes a reference, so the scene object must exist at construction. Only a handle to it is
  // kept; the animator does not own the object and does not keep it alive.
  explicit AnimatorBase(platform::SceneObject& sceneObject) : mSceneObject(&sceneObject) {}
  // Virtual so that an implementation can be deleted through an AnimatorBase pointer; without it
  // that would be undefined behaviour and the derived members might not be released.
  virtual ~AnimatorBase() = default;
  // Declaring the copies deleted also stops the compiler from generating moves, so an
  // implementation stays where it was created and is handed on by pointer or reference.
  AnimatorBase(const AnimatorBase&) = delete;
  AnimatorBase& operator=(const AnimatorBase&) = delete;

  // Raises MissingObject once the object is destroyed.
  platform::SceneObject& sceneObject() const { return *mSceneObject; }

  // Sent by the facade: enable once right after creating the implementation, disable and destroy with its component.
  virtual void OnEnable() = 0;
  virtual void OnDisable() = 0;
  virtual void OnDestroy() = 0;

  // Takes the callbacks for the three payload types in one call, while the removal forms below can
  // also name a single type. EngineAnimator ignores both registration and removal, so code that
  // must react to an event cannot count on these callbacks when the engine's animator plays the
  // model.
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
  // What happens to a running transition when another is asked for. The value can be set and read
  // back on either implementation, but EngineAnimator only stores it, so there it has no effect on
  // playback.
  virtual InterruptionType interruptionType() const = 0;
  virtual void setInterruptionType(InterruptionType value) = 0;
  virtual bool keepAnimatorControllerStateOnDisable() const = 0;
  virtual void setKeepAnimatorControllerStateOnDisable(bool value) = 0;
  virtual int layerCount() const = 0;
  // The matching setter stands further down, with the rest of the engine animator's operations.
  virtual bool logWarnings() const = 0;
  // Returned by value: each call builds a new vector with its own strings. A caller that loops
  // over the parameters should take the list once instead of calling this in the loop condition or
  // body.
  virtual std::vector<AnimationParameterInfo> parameters() const = 0;
  virtual int parameterCount() const = 0;
  // An optional instead of an exception or a default entry, so that a wrong index can be told from
  // a parameter whose defaults happen to be false and zero. Test it before reading it.
  virtual std::optional<AnimationParameterInfo> GetParameter(int index) const = 0;

  // Play forms: without a time the state starts at its start; the offsets are fractions of its clip or seconds.
  virtual void Play(std::string_view stateName) = 0;
  // The second argument is the layer, not a time. Play(name, 0.5f) still compiles, because the
  // float converts to int: it asks for layer 0 and starts the state at its beginning. To start
  // halfway, write Play(name, 0, 0.5f).
  virtual void Play(std::string_view stateName, int layer) = 0;
  virtual void Play(std::string_view stateName, int layer, float normalizedTime) = 0;
  // The overload is chosen by argument type: text goes to the string_view form and an integer to
  // the hash form. An index passed by mistake therefore compiles and is taken as a state hash.
  virtual void Play(std::int32_t stateNameHash) = 0;
  virtual void Play(std::int32_t stateNameHash, int layer) = 0;
  virtual void Play(std::int32_t stateNameHash, int layer, float normalizedTime) = 0;
  virtual void PlayInFixedTime(std::string_view stateName) = 0;
  virtual void PlayInFixedTime(std::string_view stateName, int layer) = 0;
  // The time is in seconds here. For a clip of 2 seconds, PlayInFixedTime(name, 0, 0.5f) starts at
  // the same place as Play(name, 0, 0.25f), since 0.25 of 2 seconds is 0.5 seconds.
  virtual void PlayInFixedTime(std::string_view stateName, int layer, float fixedTime) = 0;
  virtual void PlayInFixedTime(std::int32_t stateNameHash) = 0;
  virtual void PlayInFixedTime(std::int32_t stateNameHash, int layer) = 0;
  virtual void PlayInFixedTime(std::int32_t stateNameHash, int layer, float fixedTime) = 0;
  // Cross-fades: the state being left mixes into the new one over a duration, a fraction of the new state's clip or
  // seconds; the offset is where the new state starts. The transition time is accepted and not used.
  virtual void CrossFade(std::string_view stateName, float normalizedTransitionDuration) = 0;
  // As with Play, the third argument is the layer. CrossFade(name, 0.25f, 0.5f) turns 0.5 into
  // layer 0 and loses the intended offset without a compile error; the offset is the fourth
  // argument.
  virtual void CrossFade(std::string_view stateName, float normalizedTransitionDuration, int layer) = 0;
  // Both numbers are fractions of the new state's clip. With a clip of 2 seconds, a duration of
  // 0.25 and an offset of 0.5, the mix lasts 0.5 seconds and the new state starts 1 second in.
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
  // Duration and offset are in seconds here, so the length of the mix stays the same whatever the
  // length of the new clip. With the fraction forms, a duration of 0.25 is 0.25 seconds on a 1
  // second clip but 1 second on a 4 second clip.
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

  // Parameters are reached by text or by integer id, with the same overload choice as for states.
  // The getters return a plain value and no success flag, so a result of false or zero does not by
  // itself show that the parameter exists.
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
  // The four-argument form needs the step time from the caller, so it is meant to be called once
  // per step with that step's length, not once to set a final value.
  virtual void SetFloat(std::string_view name, float value, float dampTime, float deltaTime) = 0;
  virtual void SetFloat(std::int32_t id, float value, float dampTime, float deltaTime) = 0;
  // A trigger can be set and withdrawn but has no getter in this interface, so a caller that needs
  // to know whether it set one has to remember that itself.
  virtual void SetTrigger(std::string_view name) = 0;
  virtual void SetTrigger(std::int32_t id) = 0;
  virtual void ResetTrigger(std::string_view name) = 0;
  virtual void ResetTrigger(std::int32_t id) = 0;

  // The layer comes first here, while Play and CrossFade take the state first. Where int is 32
  // bits wide both arguments have the same type, so swapping them compiles without a warning and
  // asks about the wrong state.
  virtual bool HasState(int layerIndex, std::int32_t stateID) const = 0;
  virtual bool IsInTransition(int layerIndex) const = 0;
  // The information structures are returned by value: each is a picture of the moment of the call
  // and does not follow the animation afterwards. Ask again after a frame step instead of keeping
  // one.
  virtual platform::AnimatorStateInfo GetCurrentAnimatorStateInfo(int layerIndex) const = 0;
  virtual platform::AnimatorStateInfo GetNextAnimatorStateInfo(int layerIndex) const = 0;
  virtual platform::AnimatorTransitionInfo GetAnimatorTransitionInfo(int layerIndex) const = 0;
  virtual std::vector<platform::AnimatorClipInfo> GetCurrentAnimatorClipInfo(int layerIndex) const = 0;
  // Fills `clips` (replacing what it held) and leaves it unchanged where the implementation has no clips to give.
  virtual void GetCurrentAnimatorClipInfo(int layerIndex, std::vector<platform::AnimatorClipInfo>& clips) const = 0;
  // EngineAnimator builds the whole clip list to count it. A caller that needs the clips as well
  // should fetch them once and use the size of that list.
  virtual int GetCurrentAnimatorClipInfoCount(int layerIndex) const = 0;
  virtual std::vector<platform::AnimatorClipInfo> GetNextAnimatorClipInfo(int layerIndex) const = 0;
  // Follows the same rule for `clips` as the form for the current state. Because the vector may be
  // left unchanged, a caller that reuses one across calls should clear it first if old entries
  // would mislead it.
  virtual void GetNextAnimatorClipInfo(int layerIndex, std::vector<platform::AnimatorClipInfo>& clips) const = 0;
  virtual int GetNextAnimatorClipInfoCount(int layerIndex) const = 0;

  virtual std::string GetLayerName(int layerIndex) const = 0;
  virtual int GetLayerIndex(std::string_view layerName) const = 0;
  virtual float GetLayerWeight(int layerIndex) const = 0;
  virtual void SetLayerWeight(int layerIndex, float weight) = 0;

  // Root motion: what the clips do to the model's own position and rotation moves it instead.
  virtual bool applyRootMotion() const = 0;
  // Changes who moves the model, so switching it during a clip affects the model's placement from
  // then on. It is separate from hasRootMotion(), which is a query without a setter.
  virtual void setApplyRootMotion(bool value) = 0;
  virtual bool hasRootMotion() const = 0;
  virtual platform::Vector3 deltaPosition() const = 0;
  virtual platform::Quaternion deltaRotation() const = 0;
  virtual platform::Vector3 velocity() const = 0;
  virtual platform::Vector3 rootPosition() const = 0;
  virtual void setRootPosition(const platform::Vector3& value) = 0;
  virtual platform::Quaternion rootRotation() const = 0;
  virtual void setRootRotation(const platform::Quaternion& value) = 0;
  // For EngineAnimator this tells only whether the engine's animator still exists. It says nothing
  // about a controller being set or a state being played.
  virtual bool isInitialized() const = 0;
  // Advances by hand.
  virtual void UpdateAnimator(float deltaTime) = 0;

  // The rest of the engine animator's operations: update and culling modes, events, the body and humanoid bones,
  // inverse kinematics and look-at, target matching, rebinding. The baked side logs each as not implemented.
  virtual bool hasTransformHierarchy() const = 0;
  virtual platform::AnimatorUpdateMode updateMode() const = 0;
  virtual void setUpdateMode(platform::AnimatorUpdateMode value) = 0;
  virtual platform::AnimatorCullingMode cullingMode() const = 0;
  virtual void setCullingMode(platform::AnimatorCullingMode value) = 0;
  virtual bool fireEvents() const = 0;
  virtual void setFireEvents(bool value) = 0;
  // The getter is declared near the top, among the operations that both implementations support,
  // so the pair is split between two groups.
  virtual void setLogWarnings(bool value) = 0;
  virtual platform::Vector3 bodyPosition() const = 0;
  virtual void setBodyPosition(const platform::Vector3& value) = 0;
  virtual platform::Quaternion bodyRotation() const = 0;
  virtual void setBodyRotation(const platform::Quaternion& value) = 0;
  virtual platform::Vector3 angularVelocity() const = 0;
  virtual float humanScale() const = 0;
  virtual bool isHuman() const = 0;
  virtual bool isOptimizable() const = 0;
  virtual bool stabilizeFeet() const = 0;
  virtual void setStabilizeFeet(bool value) = 0;
  virtual float gravityWeight() const = 0;
  virtual float feetPivotActive() const = 0;
  virtual void setFeetPivotActive(float value) = 0;
  virtual bool layersAffectMassCenter() const = 0;
  virtual void setLayersAffectMassCenter(bool value) = 0;
  virtual platform::PlayableGraph playableGraph() const = 0;
  virtual bool hasBoundPlayables() const = 0;
  // The state behaviours: all of them, or those of the state of a full path hash in a layer. The typed forms below
  // pick those of one type.
  virtual std::vector<platform::StateMachineBehaviour*> GetBehaviours() const = 0;
  // The hash comes first and the layer second, the reverse of HasState. The same silent swap is
  // possible where int is 32 bits wide.
  virtual std::vector<platform::StateMachineBehaviour*> GetBehaviours(std::int32_t fullPathHash,
                                                                      int layerIndex) const = 0;
  // Finds the first behaviour of type T, in the order in which the implementation lists them, or
  // null when there is none. T may be a base class, in which case behaviours derived from it match
  // too. The search covers the full list; there is no typed form for a single state.
  template <typename T>
  T* GetBehaviour() const {
    // Without a template argument this call can only mean the virtual GetBehaviours(), since T of
    // the template form cannot be deduced. That is what keeps the typed form below, which makes
    // the same call, from calling itself. The returned list lives until the loop ends.
    for (platform::StateMachineBehaviour* behaviour : GetBehaviours()) {
      // A null entry is skipped like one of another type, because dynamic_cast of a null pointer
      // gives null.
      if (auto* typed = dynamic_cast<T*>(behaviour)) return typed;
    }
    return nullptr;
  }
  // Like GetBehaviour, but collects each match and keeps the list order; no match gives an empty
  // vector. The vector holds plain pointers, so it neither owns the behaviours nor tells when one
  // goes away. Use it at once instead of storing it.
  template <typename T>
  std::vector<T*> GetBehaviours() const {
    std::vector<T*> out;
    for (platform::StateMachineBehaviour* behaviour : GetBehaviours()) {
      if (auto* typed = dynamic_cast<T*>(behaviour)) out.push_back(typed);
    }
    return out;
  }
  virtual float leftFeetBottomHeight() const = 0;
  virtual float rightFeetBottomHeight() const = 0;
  // Objects pass through this interface as plain pointers, here and for the controller, the bones
  // and the behaviours. A pointer carries no ownership and does not notice when its object is
  // destroyed.
  virtual platform::Avatar* avatar() const = 0;
  virtual void setAvatar(platform::Avatar* value) = 0;
  virtual platform::AnimatorController* runtimeAnimatorController() const = 0;
  virtual void setRuntimeAnimatorController(platform::AnimatorController* value) = 0;
  virtual platform::Quaternion targetRotation() const = 0;
  virtual platform::Vector3 targetPosition() const = 0;
  virtual bool isMatchingTarget() const = 0;
  virtual platform::Vector3 pivotPosition() const = 0;
  virtual float pivotWeight() const = 0;
  virtual void ApplyBuiltinRootMotion() = 0;
  virtual platform::Transform* GetBoneTransform(platform::HumanBodyBones humanBoneId) const = 0;
  virtual platform::Vector3 GetIKHintPosition(platform::AvatarIKHint hint) const = 0;
  virtual float GetIKHintPositionWeight(platform::AvatarIKHint hint) const = 0;
  virtual platform::Vector3 GetIKPosition(platform::AvatarIKGoal goal) const = 0;
  virtual float GetIKPositionWeight(platform::AvatarIKGoal goal) const = 0;
  virtual platform::Quaternion GetIKRotation(platform::AvatarIKGoal goal) const = 0;
  virtual float GetIKRotationWeight(platform::AvatarIKGoal goal) const = 0;
  // The form without an argument leaves the choice of completing the match to the implementation.
  // EngineAnimator calls the engine's own form without an argument, so no default is fixed in this
  // interface.
  virtual void InterruptMatchTarget() = 0;
  virtual void InterruptMatchTarget(bool completeMatch) = 0;
  virtual bool IsParameterControlledByCurve(std::int32_t id) const = 0;
  virtual bool IsParameterControlledByCurve(std::string_view name) const = 0;
  // The start time is a fraction, as in Play. This form names no end for the matching, while the
  // next one also takes the fraction at which the target should be reached.
  virtual void MatchTarget(const platform::Vector3& matchPosition, const platform::Quaternion& matchRotation,
                           platform::AvatarTarget targetBodyPart, const platform::MatchTargetWeightMask& weightMask,
                           float startNormalizedTime) = 0;
  virtual void MatchTarget(const platform::Vector3& matchPosition, const platform::Quaternion& matchRotation,
                           platform::AvatarTarget targetBodyPart, const platform::MatchTargetWeightMask& weightMask,
                           float startNormalizedTime, float targetNormalizedTime) = 0;
  virtual void Rebind() = 0;
  virtual void SetBoneLocalRotation(platform::HumanBodyBones humanBoneId, const platform::Quaternion& rotation) = 0;
  virtual void SetIKHintPosition(platform::AvatarIKHint hint, const platform::Vector3& hintPosition) = 0;
  virtual void SetIKHintPositionWeight(platform::AvatarIKHint hint, float value) = 0;
  virtual void SetIKPosition(platform::AvatarIKGoal goal, const platform::Vector3& goalPosition) = 0;
  virtual void SetIKPositionWeight(platform::AvatarIKGoal goal, float value) = 0;
  virtual void SetIKRotation(platform::AvatarIKGoal goal, const platform::Quaternion& goalRotation) = 0;
  virtual void SetIKRotationWeight(platform::AvatarIKGoal goal, float value) = 0;
  virtual void SetLookAtPosition(const platform::Vector3& lookAtPosition) = 0;
  // The five forms differ only in how many weights the caller gives. What the omitted ones become
  // is not fixed here: EngineAnimator passes on just the given weights to the engine's form of the
  // same length. All are floats, so a wrong order goes unnoticed by the compiler.
  virtual void SetLookAtWeight(float weight) = 0;
  virtual void SetLookAtWeight(float weight, float bodyWeight) = 0;
  virtual void SetLookAtWeight(float weight, float bodyWeight, float headWeight) = 0;
  virtual void SetLookAtWeight(float weight, float bodyWeight, float headWeight, float eyesWeight) = 0;
  virtual void SetLookAtWeight(float weight, float bodyWeight, float headWeight, float eyesWeight,
                               float clampWeight) = 0;
  virtual void SetTarget(platform::AvatarTarget targetIndex, float targetNormalizedTime) = 0;
  virtual void WriteDefaultValues() = 0;
  virtual platform::AnimatorRecorderMode recorderMode() const = 0;
  virtual float recorderStopTime() const = 0;
  virtual void setRecorderStopTime(float value) = 0;
  virtual float recorderStartTime() const = 0;
  virtual void setRecorderStartTime(float value) = 0;
  virtual float playbackTime() const = 0;
  virtual void setPlaybackTime(float value) = 0;
  virtual void StartPlayback() = 0;
  virtual void StartRecording(int frameCount) = 0;
  virtual void StopPlayback() = 0;
  virtual void StopRecording() = 0;

  // One frame with the global blending state; true when the blending mode changed in it.
  virtual bool Update(GlobalAnimationBlendingState state) = 0;
  // A new vector of strings on each call, so better fetched once than in a frame loop.
  virtual std::vector<std::string> GetAnimationNames() const = 0;
  // The named state is the current or the next one.
  virtual bool IsPlayingAnimation(std::string_view animStateName) const = 0;
  // A single number without a layer argument, unlike the state queries above, which take a layer
  // index.
  virtual float GetCurrentNormalizedTime() const = 0;
  virtual std::string GetCurrentStateName() const = 0;
  virtual std::string GetNextStateName() const = 0;

 private:
  // A handle instead of a reference, because the scene object can be destroyed while this animator
  // still exists. The handle turns such a use into a MissingObject error, where a plain reference
  // would dangle. Private, so implementations reach the object through sceneObject() and get the
  // same check.
  platform::Handle<platform::SceneObject> mSceneObject;
};

// Hands every operation to the engine's animator on the scene object. Building one needs that animator.
class EngineAnimator final : public AnimatorBase {
 public:
  // Raises MissingObject when the object has no animator.
  explicit EngineAnimator(platform::SceneObject& sceneObject);

  // Nothing to do on the three lifecycle calls: this class only holds a handle to the engine's
  // animator, and neither starts nor stops it.
  void OnEnable() override {}
  void OnDisable() override {}
  void OnDestroy() override {}
  // The callbacks are dropped without being stored or logged, so removing them below has nothing
  // to undo.
  void RegisterAnimationEventCallback(AnimationStringEventCallback, AnimationIntEventCallback,
                                      AnimationFloatEventCallback) override {}
  void UnregisterAnimationEventCallback() override {}
  void UnregisterAnimationIntEventCallback() override {}
  void UnregisterAnimationFloatEventCallback() override {}
  void UnregisterAnimationStringEventCallback() override {}

  // Constant, so callers can take blended transitions for granted here whatever the global
  // blending state says. Update agrees with it by reporting no change of mode.
  bool enableAnimationBlending() const override { return true; }
  // Reads the engine's own field instead of a copy, so a speed set directly on the engine's
  // animator shows here too. The other settings that go through Engine() work the same way.
  float speed() const override { return Engine().speed; }
  void setSpeed(float value) override { Engine().speed = value; }
  // Answered from this object alone, so it works even after the engine's animator is gone, unlike
  // the neighbouring settings.
  InterruptionType interruptionType() const override { return mInterruptionType; }
  void setInterruptionType(InterruptionType value) override { mInterruptionType = value; }
  bool keepAnimatorControllerStateOnDisable() const override { return Engine().keepAnimatorControllerStateOnDisable; }
  void setKeepAnimatorControllerStateOnDisable(bool value) override {
    Engine().keepAnimatorControllerStateOnDisable = value;
  }
  int layerCount() const override { return Engine().layerCount(); }
  bool logWarnings() const override { return Engine().logWarnings; }
  // The snapshot of the constructor: initial values, not current ones.
  std::vector<AnimationParameterInfo> parameters() const override { return mParameters; }
  // Asked of the engine at the time of the call, whereas parameters() and GetParameter answer from
  // the constructor's copy. To walk that copy, use the size of parameters() as the limit.
  int parameterCount() const override { return Engine().parameterCount(); }
  std::optional<AnimationParameterInfo> GetParameter(int index) const override;

  void Play(std::string_view stateName) override { Engine().Play(stateName); }
  // The layer has no name because it is not used: Play(name, 3) does the same as Play(name). The
  // forms with a time drop it as well.
  void Play(std::string_view stateName, int) override { Engine().Play(stateName); }
  void Play(std::string_view stateName, int, float normalizedTime) override {
    Engine().Play(stateName, normalizedTime);
  }
  void Play(std::int32_t stateNameHash) override { Engine().Play(stateNameHash); }
  void Play(std::int32_t stateNameHash, int) override { Engine().Play(stateNameHash); }
  // The time is passed on as given, with no clamping or wrapping, so values outside 0 to 1 reach
  // the engine unchanged.
  void Play(std::int32_t stateNameHash, int, float normalizedTime) override {
    Engine().Play(stateNameHash, normalizedTime);
  }
  void PlayInFixedTime(std::string_view stateName) override { Engine().PlayInFixedTime(stateName); }
  void PlayInFixedTime(std::string_view stateName, int) override { Engine().PlayInFixedTime(stateName); }
  // Goes to the engine's own form for seconds, so no clip length is needed here to convert the
  // value.
  void PlayInFixedTime(std::string_view stateName, int, float fixedTime) override {
    Engine().PlayInFixedTime(stateName, fixedTime);
  }
  void PlayInFixedTime(std::int32_t stateNameHash) override { Engine().PlayInFixedTime(stateNameHash); }
  void PlayInFixedTime(std::int32_t stateNameHash, int) override { Engine().PlayInFixedTime(stateNameHash); }
  void PlayInFixedTime(std::int32_t stateNameHash, int, float fixedTime) override {
    Engine().PlayInFixedTime(stateNameHash, fixedTime);
  }
  void CrossFade(std::string_view stateName, float duration) override { Engine().CrossFade(stateName, duration); }
  void CrossFade(std::string_view stateName, float duration, int layer) override {
    Engine().CrossFade(stateName, duration, layer, 0);
  }
  void CrossFade(std::string_view stateName, float duration, int layer, float offset) override {
    Engine().CrossFade(stateName, duration, layer, offset);
  }
  void CrossFade(std::string_view stateName, float duration, int layer, float offset, float) override {
    Engine().CrossFade(stateName, duration, layer, offset);
  }
  void CrossFade(std::int32_t stateNameHash, float duration) override { Engine().CrossFade(stateNameHash, duration); }
  // Drops the layer and leaves the start offset to the engine's form with two arguments.
  void CrossFade(std::int32_t stateNameHash, float duration, int) override {
    Engine().CrossFade(stateNameHash, duration);
  }
  void CrossFade(std::int32_t stateNameHash, float duration, int, float offset) override {
    Engine().CrossFade(stateNameHash, duration, offset);
  }
  // The unnamed last float is the transition time, which is dropped together with the layer. The
  // call does the same as the form without it.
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
  // Here too the layer and the transition time are dropped; duration and offset stay in seconds
  // all the way to the engine.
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

  // Current values come straight from the engine, unlike those in parameters(), which are the
  // defaults. After SetBool(name, true) on a parameter whose default is false, the list still says
  // false.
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
  // Nothing is smoothed or remembered in this class. The damp time and the step go to the engine,
  // so whatever the parameter does between calls is decided there.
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

  bool HasState(int layerIndex, std::int32_t stateID) const override { return Engine().HasState(layerIndex, stateID); }
  bool IsInTransition(int layerIndex) const override { return Engine().IsInTransition(layerIndex); }
  platform::AnimatorStateInfo GetCurrentAnimatorStateInfo(int layerIndex) const override {
    // The layer index is passed on here, while Play drops it. No range check is made before the
    // call.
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
    // The engine's list is built completely before it is assigned, so old entries are replaced,
    // not added to. If the call raises because the animator is gone, `clips` keeps what it held.
    clips = Engine().GetCurrentAnimatorClipInfo(layerIndex);
  }
  int GetCurrentAnimatorClipInfoCount(int layerIndex) const override {
    // The list is made only for its size and then thrown away. The cast brings the unsigned size
    // to the int of the interface.
    return static_cast<int>(Engine().GetCurrentAnimatorClipInfo(layerIndex).size());
  }
  std::vector<platform::AnimatorClipInfo> GetNextAnimatorClipInfo(int layerIndex) const override {
    return Engine().GetNextAnimatorClipInfo(layerIndex);
  }
  void GetNextAnimatorClipInfo(int layerIndex, std::vector<platform::AnimatorClipInfo>& clips) const override {
    // Replaces the contents in the same way as the form for the current state.
    clips = Engine().GetNextAnimatorClipInfo(layerIndex);
  }
  int GetNextAnimatorClipInfoCount(int layerIndex) const override {
    return static_cast<int>(Engine().GetNextAnimatorClipInfo(layerIndex).size());
  }

  std::string GetLayerName(int layerIndex) const override { return Engine().GetLayerName(layerIndex); }
  int GetLayerIndex(std::string_view layerName) const override { return Engine().GetLayerIndex(layerName); }
  float GetLayerWeight(int layerIndex) const override { return Engine().GetLayerWeight(layerIndex); }
  // Neither index nor weight is checked or clamped on the way.
  void SetLayerWeight(int layerIndex, float weight) override { Engine().SetLayerWeight(layerIndex, weight); }

  bool applyRootMotion() const override { return Engine().applyRootMotion; }
  void setApplyRootMotion(bool value) override { Engine().applyRootMotion = value; }
  bool hasRootMotion() const override { return Engine().hasRootMotion(); }
  platform::Vector3 deltaPosition() const override { return Engine().deltaPosition(); }
  platform::Quaternion deltaRotation() const override { return Engine().deltaRotation(); }
  platform::Vector3 velocity() const override { return Engine().velocity(); }
  platform::Vector3 rootPosition() const override { return Engine().rootPosition(); }
  // Root values go through setter calls, while applyRootMotion is a plain field of the engine's
  // animator. Both act on the engine at once, and nothing is cached here.
  void setRootPosition(const platform::Vector3& value) override { Engine().setRootPosition(value); }
  platform::Quaternion rootRotation() const override { return Engine().rootRotation(); }
  void setRootRotation(const platform::Quaternion& value) override { Engine().setRootRotation(value); }
  // Tests the handle without following it, so it can be called after the animator is destroyed and
  // answers false then. Use it before the forwarding calls when the object's lifetime is
  // uncertain.
  bool isInitialized() const override { return static_cast<bool>(mAnimator); }
  // Moves the engine's animator on by the given time. This is a different path from Update, which
  // does nothing in this class, so calling both does not advance the animation twice.
  void UpdateAnimator(float deltaTime) override { Engine().UpdateAnimator(deltaTime); }

  bool hasTransformHierarchy() const override { return Engine().hasTransformHierarchy(); }
  platform::AnimatorUpdateMode updateMode() const override { return Engine().updateMode; }
  void setUpdateMode(platform::AnimatorUpdateMode value) override { Engine().updateMode = value; }
  platform::AnimatorCullingMode cullingMode() const override { return Engine().cullingMode; }
  void setCullingMode(platform::AnimatorCullingMode value) override { Engine().cullingMode = value; }
  bool fireEvents() const override { return Engine().fireEvents; }
  void setFireEvents(bool value) override { Engine().fireEvents = value; }
  // Written to the same engine field that logWarnings() reads.
  void setLogWarnings(bool value) override { Engine().logWarnings = value; }
  platform::Vector3 bodyPosition() const override { return Engine().bodyPosition(); }
  void setBodyPosition(const platform::Vector3& value) override { Engine().setBodyPosition(value); }
  platform::Quaternion bodyRotation() const override { return Engine().bodyRotation(); }
  void setBodyRotation(const platform::Quaternion& value) override { Engine().setBodyRotation(value); }
  platform::Vector3 angularVelocity() const override { return Engine().angularVelocity(); }
  float humanScale() const override { return Engine().humanScale(); }
  bool isHuman() const override { return Engine().isHuman(); }
  bool isOptimizable() const override { return Engine().isOptimizable(); }
  bool stabilizeFeet() const override { return Engine().stabilizeFeet; }
  void setStabilizeFeet(bool value) override { Engine().stabilizeFeet = value; }
  float gravityWeight() const override { return Engine().gravityWeight(); }
  float feetPivotActive() const override { return Engine().feetPivotActive; }
  void setFeetPivotActive(float value) override { Engine().feetPivotActive = value; }
  bool layersAffectMassCenter() const override { return Engine().layersAffectMassCenter; }
  void setLayersAffectMassCenter(bool value) override { Engine().layersAffectMassCenter = value; }
  platform::PlayableGraph playableGraph() const override { return Engine().playableGraph(); }
  bool hasBoundPlayables() const override { return Engine().hasBoundPlayables(); }
  // These overrides hide the base's typed templates, since a name declared in a derived class
  // hides all base functions of that name. The using-declaration after them brings
  // GetBehaviours<T>() back for calls made on an EngineAnimator itself.
  std::vector<platform::StateMachineBehaviour*> GetBehaviours() const override { return Engine().GetBehaviours(); }
  std::vector<platform::StateMachineBehaviour*> GetBehaviours(std::int32_t fullPathHash,
                                                              int layerIndex) const override {
    return Engine().GetBehaviours(fullPathHash, layerIndex);
  }
  using AnimatorBase::GetBehaviours;
  float leftFeetBottomHeight() const override { return Engine().leftFeetBottomHeight(); }
  float rightFeetBottomHeight() const override { return Engine().rightFeetBottomHeight(); }
  // The engine keeps the avatar in a holder of its own; Get() takes the plain pointer out of it,
  // and the setter below assigns a plain pointer to the same holder.
  platform::Avatar* avatar() const override { return Engine().avatar.Get(); }
  void setAvatar(platform::Avatar* value) override { Engine().avatar = value; }
  platform::AnimatorController* runtimeAnimatorController() const override {
    return Engine().runtimeAnimatorController();
  }
  // Changes the engine's controller only. The parameter copy in mParameters is filled in the
  // constructor and nowhere else, so it describes the controller that was set at that time.
  void setRuntimeAnimatorController(platform::AnimatorController* value) override {
    Engine().setRuntimeAnimatorController(value);
  }
  platform::Quaternion targetRotation() const override { return Engine().targetRotation(); }
  platform::Vector3 targetPosition() const override { return Engine().targetPosition(); }
  bool isMatchingTarget() const override { return Engine().isMatchingTarget(); }
  platform::Vector3 pivotPosition() const override { return Engine().pivotPosition(); }
  float pivotWeight() const override { return Engine().pivotWeight(); }
  void ApplyBuiltinRootMotion() override { Engine().ApplyBuiltinRootMotion(); }
  platform::Transform* GetBoneTransform(platform::HumanBodyBones humanBoneId) const override {
    // The pointer comes from the engine as it is, and this class keeps no copy of it. Test it
    // before use.
    return Engine().GetBoneTransform(humanBoneId);
  }
  platform::Vector3 GetIKHintPosition(platform::AvatarIKHint hint) const override {
    return Engine().GetIKHintPosition(hint);
  }
  float GetIKHintPositionWeight(platform::AvatarIKHint hint) const override {
    return Engine().GetIKHintPositionWeight(hint);
  }
  platform::Vector3 GetIKPosition(platform::AvatarIKGoal goal) const override { return Engine().GetIKPosition(goal); }
  float GetIKPositionWeight(platform::AvatarIKGoal goal) const override { return Engine().GetIKPositionWeight(goal); }
  platform::Quaternion GetIKRotation(platform::AvatarIKGoal goal) const override {
    return Engine().GetIKRotation(goal);
  }
  float GetIKRotationWeight(platform::AvatarIKGoal goal) const override { return Engine().GetIKRotationWeight(goal); }
  void InterruptMatchTarget() override { Engine().InterruptMatchTarget(); }
  // The flag goes to the engine unchanged, and no record of a running match is kept here;
  // isMatchingTarget() asks the engine as well.
  void InterruptMatchTarget(bool completeMatch) override { Engine().InterruptMatchTarget(completeMatch); }
  bool IsParameterControlledByCurve(std::int32_t id) const override {
    return Engine().IsParameterControlledByCurve(id);
  }
  bool IsParameterControlledByCurve(std::string_view name) const override {
    return Engine().IsParameterControlledByCurve(name);
  }
  void MatchTarget(const platform::Vector3& matchPosition, const platform::Quaternion& matchRotation,
                   platform::AvatarTarget targetBodyPart, const platform::MatchTargetWeightMask& weightMask,
                   float startNormalizedTime) override {
    Engine().MatchTarget(matchPosition, matchRotation, targetBodyPart, weightMask, startNormalizedTime);
  }
  void MatchTarget(const platform::Vector3& matchPosition, const platform::Quaternion& matchRotation,
                   platform::AvatarTarget targetBodyPart, const platform::MatchTargetWeightMask& weightMask,
                   float startNormalizedTime, float targetNormalizedTime) override {
    // The two times are passed on without checking that the start lies before the target.
    Engine().MatchTarget(matchPosition, matchRotation, targetBodyPart, weightMask, startNormalizedTime,
                         targetNormalizedTime);
  }
  void Rebind() override { Engine().Rebind(); }
  void SetBoneLocalRotation(platform::HumanBodyBones humanBoneId, const platform::Quaternion& rotation) override {
    Engine().SetBoneLocalRotation(humanBoneId, rotation);
  }
  void SetIKHintPosition(platform::AvatarIKHint hint, const platform::Vector3& hintPosition) override {
    Engine().SetIKHintPosition(hint, hintPosition);
  }
  void SetIKHintPositionWeight(platform::AvatarIKHint hint, float value) override {
    Engine().SetIKHintPositionWeight(hint, value);
  }
  void SetIKPosition(platform::AvatarIKGoal goal, const platform::Vector3& goalPosition) override {
    Engine().SetIKPosition(goal, goalPosition);
  }
  void SetIKPositionWeight(platform::AvatarIKGoal goal, float value) override {
    Engine().SetIKPositionWeight(goal, value);
  }
  void SetIKRotation(platform::AvatarIKGoal goal, const platform::Quaternion& goalRotation) override {
    Engine().SetIKRotation(goal, goalRotation);
  }
  void SetIKRotationWeight(platform::AvatarIKGoal goal, float value) override {
    // Each goal's weight is set apart from its position or rotation, so a caller that sets one has
    // to set the other in a call of its own.
    Engine().SetIKRotationWeight(goal, value);
  }
  void SetLookAtPosition(const platform::Vector3& lookAtPosition) override {
    Engine().SetLookAtPosition(lookAtPosition);
  }
  void SetLookAtWeight(float weight) override { Engine().SetLookAtWeight(weight); }
  void SetLookAtWeight(float weight, float bodyWeight) override { Engine().SetLookAtWeight(weight, bodyWeight); }
  void SetLookAtWeight(float weight, float bodyWeight, float headWeight) override {
    Engine().SetLookAtWeight(weight, bodyWeight, headWeight);
  }
  void SetLookAtWeight(float weight, float bodyWeight, float headWeight, float eyesWeight) override {
    Engine().SetLookAtWeight(weight, bodyWeight, headWeight, eyesWeight);
  }
  void SetLookAtWeight(float weight, float bodyWeight, float headWeight, float eyesWeight, float clampWeight) override {
    // Forwards all five weights in the declared order. The order matters, since the compiler
    // cannot tell one float from another.
    Engine().SetLookAtWeight(weight, bodyWeight, headWeight, eyesWeight, clampWeight);
  }
  void SetTarget(platform::AvatarTarget targetIndex, float targetNormalizedTime) override {
    Engine().SetTarget(targetIndex, targetNormalizedTime);
  }
  void WriteDefaultValues() override { Engine().WriteDefaultValues(); }
  platform::AnimatorRecorderMode recorderMode() const override { return Engine().recorderMode(); }
  float recorderStopTime() const override { return Engine().recorderStopTime(); }
  void setRecorderStopTime(float value) override { Engine().setRecorderStopTime(value); }
  float recorderStartTime() const override { return Engine().recorderStartTime(); }
  void setRecorderStartTime(float value) override { Engine().setRecorderStartTime(value); }
  float playbackTime() const override { return Engine().playbackTime(); }
  void setPlaybackTime(float value) override { Engine().setPlaybackTime(value); }
  // This class tracks neither playback nor recording and does not check the order of these calls;
  // the engine alone decides what a start without a stop, or a stop without a start, does.
  void StartPlayback() override { Engine().StartPlayback(); }
  void StartRecording(int frameCount) override { Engine().StartRecording(frameCount); }
  void StopPlayback() override { Engine().StopPlayback(); }
  void StopRecording() override { Engine().StopRecording(); }

  // Ignores the state and does not touch the animator, so it can be called after the animator is
  // gone. Callers that react to a change of blending mode see none here.
  bool Update(GlobalAnimationBlendingState) override { return false; }
  std::vector<std::string> GetAnimationNames() const override;
  bool IsPlayingAnimation(std::string_view animStateName) const override;
  // Follows the handle without a test and so raises MissingObject once the animator is gone, while
  // GetAnimationNames and IsPlayingAnimation answer empty or false in that case.
  float GetCurrentNormalizedTime() const override { return Engine().GetCurrentNormalizedTime(); }
  // The engine gives no state name back through this interface: logged as an error.
  std::string GetCurrentStateName() const override;
  std::string GetNextStateName() const override;

 private:
  // The single way from the forwarding methods to the engine's animator. The handle is followed
  // anew on each call, so a destroyed animator raises MissingObject instead of being used through
  // a stale reference. Do not store the result across frames. It returns a non-const reference
  // from a const method, which lets const getters call engine functions that are not const.
  platform::Animator& Engine() const { return *mAnimator; }

  InterruptionType mInterruptionType = InterruptionType::WaitUntilFinishTransition;  // stored only
  // Filled once in the constructor, in the engine's order, so an index into it is the position the
  // parameter had then. Nothing changes it later, which is why the getters can read it without the
  // engine's animator.
  std::vector<AnimationParameterInfo> mParameters;
  // Set from the constructor's argument before the constructor's body runs, which matters because
  // that body already calls Engine() to read the parameters. It does not own the animator: once
  // the animator is destroyed the handle tests false, which isInitialized() and the guarded
  // queries rely on.
  platform::Handle<platform::Animator> mAnimator;
};

}  // namespace HRX::Map
