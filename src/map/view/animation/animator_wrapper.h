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

// An enabled facade sits in one of two places. If its baked animator has a frame slot, the slot
// cache steps it or lists it for its own step; otherwise it holds an entry in a run-wide list of
// handles that FrameStep walks. Run moves it between them and leaves the old place before taking a
// new one. Code that replaces the animator must therefore call Run(false) before the swap and
// Run(true) after it, or the cache would keep a pointer to a destroyed animator.
class AnimatorWrapper : public platform::Behaviour {
  HRX_OBJECT(AnimatorWrapper, platform::Behaviour, "HRX::Map::AnimatorWrapper")

 public:
  // Describes just the two fields that OnEnable needs to choose and feed the animator. The loaded
  // data and the running state are left out because they are rebuilt at run time: the data from
  // the path, the place among the running facades by Run.
  static void Describe(platform::Type<AnimatorWrapper>& type) {
    type.Field("useCustomAnimator", &AnimatorWrapper::useCustomAnimator)
        .Field("mAnimationDataPath", &AnimatorWrapper::mAnimationDataPath);
  }

  // True makes a CustomAnimator, false an EngineAnimator. The field is read when the first enable
  // builds the animator, so writing to it later swaps nothing; InitInEditor changes the field and
  // the animator together. InitInGame leaves it alone, so it can be true while an engine animator
  // is in use. Step also reads it, and leaves the materials alone when it is false.
  bool useCustomAnimator = false;
  // Read by the first enable, and then only if useCustomAnimator is set, no data was given in code
  // and the path is not empty. Facades that name the same path share one loaded asset. If the
  // asset is missing or damaged, an error is logged, the data stays null and the animator is made
  // all the same.
  std::string mAnimationDataPath;

  // Stores the value and touches no model. Each running facade meets it at its next frame step,
  // where it is passed to the animator's update, so of two calls between frames only the later one
  // has an effect.
  static void SetGlobalAnimationBlendingState(GlobalAnimationBlendingState state);
  static GlobalAnimationBlendingState globalAnimationBlendingState();

  // Null before the first enable.
  AnimatorBase* animator() const { return mAnimator.get(); }
  // Null until data is set or loaded, and still null after a failed load or when the facade was
  // first enabled with useCustomAnimator false and given no data. The result refers to the member
  // itself, so a later SetAnimationData shows through it; copy the shared_ptr to keep the old data
  // alive.
  const std::shared_ptr<const BakedAnimationData>& animationData() const { return mAnimationData; }
  // A path that is not empty does not prove that data is present: it keeps its value when the load
  // fails, and also while the facade has not been enabled yet.
  const std::string& animationDataPath() const { return mAnimationDataPath; }
  // Takes over both values without loading anything; the path is merely recorded beside the data.
  // If a baked animator exists, its frame cache is invalidated so that the next frame builds its
  // entry anew. Called before the first enable, it makes that enable skip the load, provided the
  // data is not null.
  void SetAnimationData(std::shared_ptr<const BakedAnimationData> data, std::string path);

  // Switches to the other kind of animator for `sceneObject`, without an enable notification; nothing when the kind
  // is already `useCustomAnimator`.
  void InitInEditor(bool useCustomAnimator, platform::SceneObject& sceneObject);
  // Turns the model into an engine-animated one, whatever useCustomAnimator says.
  void InitInGame();
  // Switches "ENABLE_SKIN_ANIM_BLENDING" on the shared materials of the model's baked renderers.
  void ApplyAnimationBlendingStateChange(bool enable);

  // The frame step of every enabled facade, run once a frame by the frame loop after the behaviours' frame: each
  // facade runs its animator with the global blending state (switching its materials' blending keyword when a baked
  // model's blending changed). The steady frames of plain baked models go in one pass over flat arrays.
  static void FrameStep();
  // One facade's step, as FrameStep runs it.
  void Step();

  // The animator, raising MissingObject before the first enable.
  AnimatorBase& Animator() const;

  // Event callbacks, handed to the animator; before it is made they do nothing.
  void RegisterAnimationEventCallback(AnimationStringEventCallback stringEventCallback,
                                      AnimationIntEventCallback intEventCallback,
                                      AnimationFloatEventCallback floatEventCallback);
  // The facade keeps no copy of the callbacks. When InitInEditor or InitInGame puts a new animator
  // in place, nothing hands them over, so they have to be registered again. In the same way, a
  // registration made before the animator exists is dropped, not held back for it.
  void UnregisterAnimationEventCallback();
  void UnregisterAnimationIntEventCallback();
  void UnregisterAnimationFloatEventCallback();
  void UnregisterAnimationStringEventCallback();

  // Every other operation of the animator, handed on unchanged; each raises MissingObject before the animator is made.
  bool enableAnimationBlending() const { return Animator().enableAnimationBlending(); }
  // The getters can be const because Animator() returns a mutable reference from a const method:
  // const on a unique_ptr does not extend to the object it points to.
  float speed() const { return Animator().speed(); }
  // Setters reach the current animator alone. The facade stores none of these values and copies
  // none across when InitInEditor or InitInGame replaces the animator.
  void setSpeed(float value) { Animator().setSpeed(value); }
  InterruptionType interruptionType() const { return Animator().interruptionType(); }
  void setInterruptionType(InterruptionType value) { Animator().setInterruptionType(value); }
  bool keepAnimatorControllerStateOnDisable() const { return Animator().keepAnimatorControllerStateOnDisable(); }
  void setKeepAnimatorControllerStateOnDisable(bool value) {
    Animator().setKeepAnimatorControllerStateOnDisable(value);
  }
  int layerCount() const { return Animator().layerCount(); }
  bool logWarnings() const { return Animator().logWarnings(); }
  std::vector<AnimationParameterInfo> parameters() const { return Animator().parameters(); }
  int parameterCount() const { return Animator().parameterCount(); }
  // The optional can be empty, so test it before reading the parameter.
  std::optional<AnimationParameterInfo> GetParameter(int index) const { return Animator().GetParameter(index); }
  // Each overload calls the animator's overload with the same number of arguments. The layer and
  // start time that a short call leaves out are thus settled by the animator, and no defaults are
  // kept here that could drift from it.
  void Play(std::string_view stateName) { Animator().Play(stateName); }
  // The second argument is an int. A time passed here by mistake still converts: Play(name, 0.5f)
  // asks for layer 0, not for a start halfway through. Give the layer as well to reach the
  // overload with a time.
  void Play(std::string_view stateName, int layer) { Animator().Play(stateName, layer); }
  void Play(std::string_view stateName, int layer, float normalizedTime) {
    Animator().Play(stateName, layer, normalizedTime);
  }
  // Overloads taking an integer select the state by hash. The facade neither computes nor checks
  // the hash, it just passes the number on.
  void Play(std::int32_t stateNameHash) { Animator().Play(stateNameHash); }
  void Play(std::int32_t stateNameHash, int layer) { Animator().Play(stateNameHash, layer); }
  void Play(std::int32_t stateNameHash, int layer, float normalizedTime) {
    Animator().Play(stateNameHash, layer, normalizedTime);
  }
  void PlayInFixedTime(std::string_view stateName) { Animator().PlayInFixedTime(stateName); }
  void PlayInFixedTime(std::string_view stateName, int layer) { Animator().PlayInFixedTime(stateName, layer); }
  // This takes a fixed time where Play takes a normalized one. Both are plain floats in the same
  // position, so the compiler will not notice when the two are mixed up.
  void PlayInFixedTime(std::string_view stateName, int layer, float fixedTime) {
    Animator().PlayInFixedTime(stateName, layer, fixedTime);
  }
  void PlayInFixedTime(std::int32_t stateNameHash) { Animator().PlayInFixedTime(stateNameHash); }
  void PlayInFixedTime(std::int32_t stateNameHash, int layer) { Animator().PlayInFixedTime(stateNameHash, layer); }
  void PlayInFixedTime(std::int32_t stateNameHash, int layer, float fixedTime) {
    Animator().PlayInFixedTime(stateNameHash, layer, fixedTime);
  }
  // The duration comes before the layer here, whereas Play has the layer directly after the state.
  // Swapped arguments still convert: CrossFade(name, 1, 0.25f) means a duration of 1 on layer 0,
  // because 0.25 is cut to 0, and not a duration of 0.25 on layer 1.
  void CrossFade(std::string_view stateName, float normalizedTransitionDuration) {
    Animator().CrossFade(stateName, normalizedTransitionDuration);
  }
  void CrossFade(std::string_view stateName, float normalizedTransitionDuration, int layer) {
    Animator().CrossFade(stateName, normalizedTransitionDuration, layer);
  }
  void CrossFade(std::string_view stateName, float normalizedTransitionDuration, int layer,
                 float normalizedTimeOffset) {
    Animator().CrossFade(stateName, normalizedTransitionDuration, layer, normalizedTimeOffset);
  }
  // The two trailing floats are easy to confuse: first the time offset, then the transition time.
  // To give the second, the layer and the offset must be given too.
  void CrossFade(std::string_view stateName, float normalizedTransitionDuration, int layer, float normalizedTimeOffset,
                 float normalizedTransitionTime) {
    Animator().CrossFade(stateName, normalizedTransitionDuration, layer, normalizedTimeOffset,
                         normalizedTransitionTime);
  }
  void CrossFade(std::int32_t stateNameHash, float normalizedTransitionDuration) {
    Animator().CrossFade(stateNameHash, normalizedTransitionDuration);
  }
  void CrossFade(std::int32_t stateNameHash, float normalizedTransitionDuration, int layer) {
    Animator().CrossFade(stateNameHash, normalizedTransitionDuration, layer);
  }
  void CrossFade(std::int32_t stateNameHash, float normalizedTransitionDuration, int layer,
                 float normalizedTimeOffset) {
    Animator().CrossFade(stateNameHash, normalizedTransitionDuration, layer, normalizedTimeOffset);
  }
  void CrossFade(std::int32_t stateNameHash, float normalizedTransitionDuration, int layer, float normalizedTimeOffset,
                 float normalizedTransitionTime) {
    Animator().CrossFade(stateNameHash, normalizedTransitionDuration, layer, normalizedTimeOffset,
                         normalizedTransitionTime);
  }
  void CrossFadeInFixedTime(std::string_view stateName, float fixedTransitionDuration) {
    Animator().CrossFadeInFixedTime(stateName, fixedTransitionDuration);
  }
  void CrossFadeInFixedTime(std::string_view stateName, float fixedTransitionDuration, int layer) {
    Animator().CrossFadeInFixedTime(stateName, fixedTransitionDuration, layer);
  }
  void CrossFadeInFixedTime(std::string_view stateName, float fixedTransitionDuration, int layer,
                            float fixedTimeOffset) {
    Animator().CrossFadeInFixedTime(stateName, fixedTransitionDuration, layer, fixedTimeOffset);
  }
  // The duration and the offset are in fixed time, but the last argument stays normalized, as it
  // is in CrossFade. Do not convert all three alike when changing a call from one form to the
  // other.
  void CrossFadeInFixedTime(std::string_view stateName, float fixedTransitionDuration, int layer, float fixedTimeOffset,
                            float normalizedTransitionTime) {
    Animator().CrossFadeInFixedTime(stateName, fixedTransitionDuration, layer, fixedTimeOffset,
                                    normalizedTransitionTime);
  }
  void CrossFadeInFixedTime(std::int32_t stateNameHash, float fixedTransitionDuration) {
    Animator().CrossFadeInFixedTime(stateNameHash, fixedTransitionDuration);
  }
  void CrossFadeInFixedTime(std::int32_t stateNameHash, float fixedTransitionDuration, int layer) {
    Animator().CrossFadeInFixedTime(stateNameHash, fixedTransitionDuration, layer);
  }
  void CrossFadeInFixedTime(std::int32_t stateNameHash, float fixedTransitionDuration, int layer,
                            float fixedTimeOffset) {
    Animator().CrossFadeInFixedTime(stateNameHash, fixedTransitionDuration, layer, fixedTimeOffset);
  }
  void CrossFadeInFixedTime(std::int32_t stateNameHash, float fixedTransitionDuration, int layer, float fixedTimeOffset,
                            float normalizedTransitionTime) {
    Animator().CrossFadeInFixedTime(stateNameHash, fixedTransitionDuration, layer, fixedTimeOffset,
                                    normalizedTransitionTime);
  }
  bool GetBool(std::string_view name) const { return Animator().GetBool(name); }
  bool GetBool(std::int32_t id) const { return Animator().GetBool(id); }
  std::int32_t GetInteger(std::string_view name) const { return Animator().GetInteger(name); }
  std::int32_t GetInteger(std::int32_t id) const { return Animator().GetInteger(id); }
  float GetFloat(std::string_view name) const { return Animator().GetFloat(name); }
  float GetFloat(std::int32_t id) const { return Animator().GetFloat(id); }
  // The parameter's type is part of the method name, and arguments convert silently to it:
  // SetInteger(id, 2.7f) passes on 2, and SetBool(id, 3) passes on true.
  void SetBool(std::string_view name, bool value) { Animator().SetBool(name, value); }
  void SetBool(std::int32_t id, bool value) { Animator().SetBool(id, value); }
  void SetInteger(std::string_view name, std::int32_t value) { Animator().SetInteger(name, value); }
  void SetInteger(std::int32_t id, std::int32_t value) { Animator().SetInteger(id, value); }
  void SetFloat(std::string_view name, float value) { Animator().SetFloat(name, value); }
  void SetFloat(std::int32_t id, float value) { Animator().SetFloat(id, value); }
  // The caller supplies deltaTime; the facade does not fill in the frame's own delta. This form is
  // chosen by its four arguments, and the form with two passes on neither a damping time nor a
  // delta.
  void SetFloat(std::string_view name, float value, float dampTime, float deltaTime) {
    Animator().SetFloat(name, value, dampTime, deltaTime);
  }
  void SetFloat(std::int32_t id, float value, float dampTime, float deltaTime) {
    Animator().SetFloat(id, value, dampTime, deltaTime);
  }
  void SetTrigger(std::string_view name) { Animator().SetTrigger(name); }
  void SetTrigger(std::int32_t id) { Animator().SetTrigger(id); }
  void ResetTrigger(std::string_view name) { Animator().ResetTrigger(name); }
  void ResetTrigger(std::int32_t id) { Animator().ResetTrigger(id); }
  // The layer comes first and the state second, the reverse of Play(stateNameHash, layer). Both
  // are integers, so swapped arguments compile without complaint.
  bool HasState(int layerIndex, std::int32_t stateID) const { return Animator().HasState(layerIndex, stateID); }
  bool IsInTransition(int layerIndex) const { return Animator().IsInTransition(layerIndex); }
  platform::AnimatorStateInfo GetCurrentAnimatorStateInfo(int layerIndex) const {
    return Animator().GetCurrentAnimatorStateInfo(layerIndex);
  }
  platform::AnimatorStateInfo GetNextAnimatorStateInfo(int layerIndex) const {
    return Animator().GetNextAnimatorStateInfo(layerIndex);
  }
  platform::AnimatorTransitionInfo GetAnimatorTransitionInfo(int layerIndex) const {
    return Animator().GetAnimatorTransitionInfo(layerIndex);
  }
  std::vector<platform::AnimatorClipInfo> GetCurrentAnimatorClipInfo(int layerIndex) const {
    return Animator().GetCurrentAnimatorClipInfo(layerIndex);
  }
  // Hands the caller's vector straight to the animator, which lets a caller reuse one buffer from
  // frame to frame where the overload above returns a new vector. The facade itself neither clears
  // nor resizes it.
  void GetCurrentAnimatorClipInfo(int layerIndex, std::vector<platform::AnimatorClipInfo>& clips) const {
    Animator().GetCurrentAnimatorClipInfo(layerIndex, clips);
  }
  int GetCurrentAnimatorClipInfoCount(int layerIndex) const {
    return Animator().GetCurrentAnimatorClipInfoCount(layerIndex);
  }
  std::vector<platform::AnimatorClipInfo> GetNextAnimatorClipInfo(int layerIndex) const {
    return Animator().GetNextAnimatorClipInfo(layerIndex);
  }
  void GetNextAnimatorClipInfo(int layerIndex, std::vector<platform::AnimatorClipInfo>& clips) const {
    Animator().GetNextAnimatorClipInfo(layerIndex, clips);
  }
  int GetNextAnimatorClipInfoCount(int layerIndex) const { return Animator().GetNextAnimatorClipInfoCount(layerIndex); }
  std::string GetLayerName(int layerIndex) const { return Animator().GetLayerName(layerIndex); }
  int GetLayerIndex(std::string_view layerName) const { return Animator().GetLayerIndex(layerName); }
  float GetLayerWeight(int layerIndex) const { return Animator().GetLayerWeight(layerIndex); }
  void SetLayerWeight(int layerIndex, float weight) { Animator().SetLayerWeight(layerIndex, weight); }
  bool applyRootMotion() const { return Animator().applyRootMotion(); }
  void setApplyRootMotion(bool value) { Animator().setApplyRootMotion(value); }
  bool hasRootMotion() const { return Animator().hasRootMotion(); }
  platform::Vector3 deltaPosition() const { return Animator().deltaPosition(); }
  platform::Quaternion deltaRotation() const { return Animator().deltaRotation(); }
  platform::Vector3 velocity() const { return Animator().velocity(); }
  platform::Vector3 rootPosition() const { return Animator().rootPosition(); }
  void setRootPosition(const platform::Vector3& value) { Animator().setRootPosition(value); }
  platform::Quaternion rootRotation() const { return Animator().rootRotation(); }
  void setRootRotation(const platform::Quaternion& value) { Animator().setRootRotation(value); }
  bool isInitialized() const { return Animator().isInitialized(); }
  // Not the call that the frame step makes: Step goes through Update with the blending state. This
  // one takes a time from the caller and returns nothing about blending, so no material keyword
  // follows from it.
  void UpdateAnimator(float deltaTime) { Animator().UpdateAnimator(deltaTime); }
  bool hasTransformHierarchy() const { return Animator().hasTransformHierarchy(); }
  platform::AnimatorUpdateMode updateMode() const { return Animator().updateMode(); }
  void setUpdateMode(platform::AnimatorUpdateMode value) { Animator().setUpdateMode(value); }
  platform::AnimatorCullingMode cullingMode() const { return Animator().cullingMode(); }
  void setCullingMode(platform::AnimatorCullingMode value) { Animator().setCullingMode(value); }
  bool fireEvents() const { return Animator().fireEvents(); }
  void setFireEvents(bool value) { Animator().setFireEvents(value); }
  void setLogWarnings(bool value) { Animator().setLogWarnings(value); }
  platform::Vector3 bodyPosition() const { return Animator().bodyPosition(); }
  void setBodyPosition(const platform::Vector3& value) { Animator().setBodyPosition(value); }
  platform::Quaternion bodyRotation() const { return Animator().bodyRotation(); }
  void setBodyRotation(const platform::Quaternion& value) { Animator().setBodyRotation(value); }
  platform::Vector3 angularVelocity() const { return Animator().angularVelocity(); }
  float humanScale() const { return Animator().humanScale(); }
  bool isHuman() const { return Animator().isHuman(); }
  bool isOptimizable() const { return Animator().isOptimizable(); }
  bool stabilizeFeet() const { return Animator().stabilizeFeet(); }
  void setStabilizeFeet(bool value) { Animator().setStabilizeFeet(value); }
  float gravityWeight() const { return Animator().gravityWeight(); }
  float feetPivotActive() const { return Animator().feetPivotActive(); }
  void setFeetPivotActive(float value) { Animator().setFeetPivotActive(value); }
  bool layersAffectMassCenter() const { return Animator().layersAffectMassCenter(); }
  void setLayersAffectMassCenter(bool value) { Animator().setLayersAffectMassCenter(value); }
  platform::PlayableGraph playableGraph() const { return Animator().playableGraph(); }
  bool hasBoundPlayables() const { return Animator().hasBoundPlayables(); }
  std::vector<platform::StateMachineBehaviour*> GetBehaviours(std::int32_t fullPathHash, int layerIndex) const {
    return Animator().GetBehaviours(fullPathHash, layerIndex);
  }
  // T occurs only in the return type and cannot be deduced, so callers must name it. A member
  // template cannot be virtual, so this calls a template of AnimatorBase itself, not one
  // overridden by the concrete animator.
  template <typename T>
  T* GetBehaviour() const {
    return Animator().GetBehaviour<T>();
  }
  // Shares its name with the lookup by path hash and layer above; the empty argument list and the
  // explicit T tell them apart.
  template <typename T>
  std::vector<T*> GetBehaviours() const {
    return Animator().GetBehaviours<T>();
  }
  float leftFeetBottomHeight() const { return Animator().leftFeetBottomHeight(); }
  float rightFeetBottomHeight() const { return Animator().rightFeetBottomHeight(); }
  platform::Avatar* avatar() const { return Animator().avatar(); }
  void setAvatar(platform::Avatar* value) { Animator().setAvatar(value); }
  platform::AnimatorController* runtimeAnimatorController() const { return Animator().runtimeAnimatorController(); }
  // The facade does not remember the controller it passes on, so it has nothing to give to an
  // animator that InitInEditor or InitInGame makes later.
  void setRuntimeAnimatorController(platform::AnimatorController* value) {
    Animator().setRuntimeAnimatorController(value);
  }
  platform::Quaternion targetRotation() const { return Animator().targetRotation(); }
  platform::Vector3 targetPosition() const { return Animator().targetPosition(); }
  bool isMatchingTarget() const { return Animator().isMatchingTarget(); }
  platform::Vector3 pivotPosition() const { return Animator().pivotPosition(); }
  float pivotWeight() const { return Animator().pivotWeight(); }
  void ApplyBuiltinRootMotion() { Animator().ApplyBuiltinRootMotion(); }
  platform::Transform* GetBoneTransform(platform::HumanBodyBones humanBoneId) const {
    return Animator().GetBoneTransform(humanBoneId);
  }
  platform::Vector3 GetIKHintPosition(platform::AvatarIKHint hint) const { return Animator().GetIKHintPosition(hint); }
  float GetIKHintPositionWeight(platform::AvatarIKHint hint) const { return Animator().GetIKHintPositionWeight(hint); }
  platform::Vector3 GetIKPosition(platform::AvatarIKGoal goal) const { return Animator().GetIKPosition(goal); }
  float GetIKPositionWeight(platform::AvatarIKGoal goal) const { return Animator().GetIKPositionWeight(goal); }
  platform::Quaternion GetIKRotation(platform::AvatarIKGoal goal) const { return Animator().GetIKRotation(goal); }
  float GetIKRotationWeight(platform::AvatarIKGoal goal) const { return Animator().GetIKRotationWeight(goal); }
  void InterruptMatchTarget() { Animator().InterruptMatchTarget(); }
  void InterruptMatchTarget(bool completeMatch) { Animator().InterruptMatchTarget(completeMatch); }
  bool IsParameterControlledByCurve(std::int32_t id) const { return Animator().IsParameterControlledByCurve(id); }
  bool IsParameterControlledByCurve(std::string_view name) const {
    return Animator().IsParameterControlledByCurve(name);
  }
  // Without a target time, the choice of where the match ends is left to the animator. The
  // overload below, with one more float, states it.
  void MatchTarget(const platform::Vector3& matchPosition, const platform::Quaternion& matchRotation,
                   platform::AvatarTarget targetBodyPart, const platform::MatchTargetWeightMask& weightMask,
                   float startNormalizedTime) {
    Animator().MatchTarget(matchPosition, matchRotation, targetBodyPart, weightMask, startNormalizedTime);
  }
  void MatchTarget(const platform::Vector3& matchPosition, const platform::Quaternion& matchRotation,
                   platform::AvatarTarget targetBodyPart, const platform::MatchTargetWeightMask& weightMask,
                   float startNormalizedTime, float targetNormalizedTime) {
    Animator().MatchTarget(matchPosition, matchRotation, targetBodyPart, weightMask, startNormalizedTime,
                           targetNormalizedTime);
  }
  void Rebind() { Animator().Rebind(); }
  void SetBoneLocalRotation(platform::HumanBodyBones humanBoneId, const platform::Quaternion& rotation) {
    Animator().SetBoneLocalRotation(humanBoneId, rotation);
  }
  void SetIKHintPosition(platform::AvatarIKHint hint, const platform::Vector3& hintPosition) {
    Animator().SetIKHintPosition(hint, hintPosition);
  }
  void SetIKHintPositionWeight(platform::AvatarIKHint hint, float value) {
    Animator().SetIKHintPositionWeight(hint, value);
  }
  void SetIKPosition(platform::AvatarIKGoal goal, const platform::Vector3& goalPosition) {
    Animator().SetIKPosition(goal, goalPosition);
  }
  void SetIKPositionWeight(platform::AvatarIKGoal goal, float value) { Animator().SetIKPositionWeight(goal, value); }
  void SetIKRotation(platform::AvatarIKGoal goal, const platform::Quaternion& goalRotation) {
    Animator().SetIKRotation(goal, goalRotation);
  }
  void SetIKRotationWeight(platform::AvatarIKGoal goal, float value) { Animator().SetIKRotationWeight(goal, value); }
  void SetLookAtPosition(const platform::Vector3& lookAtPosition) { Animator().SetLookAtPosition(lookAtPosition); }
  // The five overloads add weights in a fixed order: overall, body, head, eyes, clamp. A later one
  // cannot be given without those before it. SetLookAtWeight(1, 0.2f, 0.8f) sends body 0.2 and
  // head 0.8, and leaves eyes and clamp to the animator.
  void SetLookAtWeight(float weight) { Animator().SetLookAtWeight(weight); }
  void SetLookAtWeight(float weight, float bodyWeight) { Animator().SetLookAtWeight(weight, bodyWeight); }
  void SetLookAtWeight(float weight, float bodyWeight, float headWeight) {
    Animator().SetLookAtWeight(weight, bodyWeight, headWeight);
  }
  void SetLookAtWeight(float weight, float bodyWeight, float headWeight, float eyesWeight) {
    Animator().SetLookAtWeight(weight, bodyWeight, headWeight, eyesWeight);
  }
  void SetLookAtWeight(float weight, float bodyWeight, float headWeight, float eyesWeight, float clampWeight) {
    Animator().SetLookAtWeight(weight, bodyWeight, headWeight, eyesWeight, clampWeight);
  }
  void SetTarget(platform::AvatarTarget targetIndex, float targetNormalizedTime) {
    Animator().SetTarget(targetIndex, targetNormalizedTime);
  }
  void WriteDefaultValues() { Animator().WriteDefaultValues(); }
  platform::AnimatorRecorderMode recorderMode() const { return Animator().recorderMode(); }
  float recorderStopTime() const { return Animator().recorderStopTime(); }
  void setRecorderStopTime(float value) { Animator().setRecorderStopTime(value); }
  float recorderStartTime() const { return Animator().recorderStartTime(); }
  void setRecorderStartTime(float value) { Animator().setRecorderStartTime(value); }
  float playbackTime() const { return Animator().playbackTime(); }
  void setPlaybackTime(float value) { Animator().setPlaybackTime(value); }
  void StartPlayback() { Animator().StartPlayback(); }
  void StartRecording(int frameCount) { Animator().StartRecording(frameCount); }
  void StopPlayback() { Animator().StopPlayback(); }
  void StopRecording() { Animator().StopRecording(); }
  // Runs the animator with the caller's state instead of the global one and returns whether its
  // blending changed. Unlike Step it does not switch the materials' keyword, so on true the caller
  // has to pass enableAnimationBlending() to ApplyAnimationBlendingStateChange. On a running
  // facade the frame step still comes as well, so this is an additional update.
  bool Update(GlobalAnimationBlendingState state) { return Animator().Update(state); }
  std::vector<std::string> GetAnimationNames() const { return Animator().GetAnimationNames(); }
  bool IsPlayingAnimation(std::string_view animStateName) const { return Animator().IsPlayingAnimation(animStateName); }
  float GetCurrentNormalizedTime() const { return Animator().GetCurrentNormalizedTime(); }
  std::string GetCurrentStateName() const { return Animator().GetCurrentStateName(); }
  std::string GetNextStateName() const { return Animator().GetNextStateName(); }

 private:
  // The first call loads the data, makes the animator, notifies it and only then joins the frame
  // step. It checks IsActiveAndEnabled() before joining, because the notification may have
  // switched the object off, and joining regardless would leave a disabled facade running. Later
  // calls just join again with the animator they find.
  void OnEnable() override;
  // Leaves the frame step before telling the animator, so no step can reach it once it has been
  // told. The animator itself is kept for the next enable.
  void OnDisable() override;
  // Calls Run(false) again even if OnDisable already did. That is harmless: with runningAnimator_
  // null and running_ at -1 there is no place to give up, and no second hole is recorded.
  void OnDestroy() override;
  // Joins (or leaves) the facades that the frame step runs.
  void Run(bool on);

  // Sole owner. Replacing it destroys the old animator at once, so a pointer from animator() or a
  // reference from Animator() must not be kept across InitInEditor, InitInGame or the first
  // enable.
  std::unique_ptr<AnimatorBase> mAnimator;
  // For data loaded by path, the run-wide table holds just a weak pointer, and this member is what
  // keeps the asset in memory. When the last holder lets go, the next facade naming that path
  // reads it again.
  std::shared_ptr<const BakedAnimationData> mAnimationData;
  // Set before the loading and making begin, so an enable that arrives during them takes the short
  // path and does not build a second animator.
  bool created_ = false;
  // At -1 the facade is not running. Otherwise it is an index into the list, which stays valid
  // because entries are emptied and not erased: with three entries, leaving index 1 records a hole
  // there, and the next facade to join gets 1 while the size stays 3. The 0 of a batch facade is a
  // mere mark and may equal another facade's real index, so Run tests runningAnimator_ first.
  std::int32_t running_ = -1;              // the facade's place among the running ones (0 for a batch slot's)
  // Not null exactly while the facade is in the batch. It is passed back to SetRunning to give up
  // the slot and is not dereferenced here, hence the untyped pointer.
  const void* runningAnimator_ = nullptr;  // the baked animator whose slot was set running
  // Recorded on joining, so that leaving names the same slot that was set running and does not
  // depend on what frameSlot() would return by then.
  std::int32_t runningSlot_ = -1;          // and that slot
};

}  // namespace HRX::Map
