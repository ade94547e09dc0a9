// The animator of baked map models: it owns the model's state machine, built from the data asset of the model's
// facade at the first enable notification, and hands the animator operations to it. Each frame it tells every
// visible tagged renderer which clip and frame to show ("_AnimationParams": next frame, current clip offset, current
// frame, next clip offset; "_BlendParams": the blend ratio) through the renderer's own property block, or through the
// renderer's own material copies when the bake asks for them, and poses the bones left to the main processor.
// Operations that baked playback has no machinery for log "Not implemented" or "not implemented" and return neutral
// values. Main thread.
#pragma once

#include <memory>

#include "map/view/animation/animator_base.h"
#include "map/view/animation/baked_animator_frame_cache.h"
#include "map/view/animation/renderer_tag.h"
#include "platform/render/material_property_block.h"

namespace platform {
class Material;
class MeshRenderer;
class Transform;
}  // namespace platform

namespace HRX::Map {

class AnimatorWrapper;

class CustomAnimator final : public AnimatorBase {
 public:
  // Ids of the baked shaders' properties; the texture's two are the shaders' own and never written here.
  static const std::int32_t _AnimationParamsID;
  static const std::int32_t _BlendParamsID;
  static const std::int32_t _AnimationDataID;
  static const std::int32_t _AnimTextureSizeID;

  explicit CustomAnimator(platform::SceneObject& sceneObject) : AnimatorBase(sceneObject) {}
  ~CustomAnimator() override;

  // The first one builds the state machine from the facade's data asset; later ones do nothing.
  void OnEnable() override;
  void OnDisable() override {}
  // Releases the material copies made at set-up.
  void OnDestroy() override;

  void RegisterAnimationEventCallback(AnimationStringEventCallback stringEventCallback,
                                      AnimationIntEventCallback intEventCallback,
                                      AnimationFloatEventCallback floatEventCallback) override;
  void UnregisterAnimationEventCallback() override;
  void UnregisterAnimationIntEventCallback() override;
  void UnregisterAnimationFloatEventCallback() override;
  void UnregisterAnimationStringEventCallback() override;

  bool enableAnimationBlending() const override;
  float speed() const override;
  void setSpeed(float value) override;
  InterruptionType interruptionType() const override;
  void setInterruptionType(InterruptionType value) override;
  bool keepAnimatorControllerStateOnDisable() const override;
  void setKeepAnimatorControllerStateOnDisable(bool value) override;
  int layerCount() const override { return 1; }
  bool logWarnings() const override { return false; }
  std::vector<AnimationParameterInfo> parameters() const override;
  int parameterCount() const override;
  std::optional<AnimationParameterInfo> GetParameter(int index) const override;

  void Play(std::string_view stateName) override;
  void Play(std::string_view stateName, int layer) override;
  void Play(std::string_view stateName, int layer, float normalizedTime) override;
  void Play(std::int32_t stateNameHash) override;
  void Play(std::int32_t stateNameHash, int layer) override;
  void Play(std::int32_t stateNameHash, int layer, float normalizedTime) override;
  // Beyond the interface: the state machine's play with an offset and a duration, both fractions of the target.
  void Play(std::string_view stateName, float normalizedStartOffset, float normalizedTransitionDuration);
  void Play(std::int32_t stateNameHash, float normalizedStartOffset, float normalizedTransitionDuration);
  void PlayInFixedTime(std::string_view stateName) override;
  void PlayInFixedTime(std::string_view stateName, int layer) override;
  void PlayInFixedTime(std::string_view stateName, int layer, float fixedTime) override;
  void PlayInFixedTime(std::int32_t stateNameHash) override;
  void PlayInFixedTime(std::int32_t stateNameHash, int layer) override;
  void PlayInFixedTime(std::int32_t stateNameHash, int layer, float fixedTime) override;
  void CrossFade(std::string_view stateName, float duration) override { CrossFade(stateName, duration, 0, 0, 0); }
  void CrossFade(std::string_view stateName, float duration, int layer) override {
    CrossFade(stateName, duration, layer, 0, 0);
  }
  void CrossFade(std::string_view stateName, float duration, int layer, float offset) override {
    CrossFade(stateName, duration, layer, offset, 0);
  }
  void CrossFade(std::string_view stateName, float normalizedTransitionDuration, int layer, float normalizedTimeOffset,
                 float normalizedTransitionTime) override;
  void CrossFade(std::int32_t stateNameHash, float duration) override { CrossFade(stateNameHash, duration, 0, 0, 0); }
  void CrossFade(std::int32_t stateNameHash, float duration, int layer) override {
    CrossFade(stateNameHash, duration, layer, 0, 0);
  }
  void CrossFade(std::int32_t stateNameHash, float duration, int layer, float offset) override {
    CrossFade(stateNameHash, duration, layer, offset, 0);
  }
  void CrossFade(std::int32_t stateNameHash, float normalizedTransitionDuration, int layer, float normalizedTimeOffset,
                 float normalizedTransitionTime) override;
  void CrossFadeInFixedTime(std::string_view stateName, float duration) override {
    CrossFadeInFixedTime(stateName, duration, 0, 0, 0);
  }
  void CrossFadeInFixedTime(std::string_view stateName, float duration, int layer) override {
    CrossFadeInFixedTime(stateName, duration, layer, 0, 0);
  }
  void CrossFadeInFixedTime(std::string_view stateName, float duration, int layer, float offset) override {
    CrossFadeInFixedTime(stateName, duration, layer, offset, 0);
  }
  void CrossFadeInFixedTime(std::string_view stateName, float fixedTransitionDuration, int layer, float fixedTimeOffset,
                            float normalizedTransitionTime) override;
  void CrossFadeInFixedTime(std::int32_t stateNameHash, float duration) override {
    CrossFadeInFixedTime(stateNameHash, duration, 0, 0, 0);
  }
  void CrossFadeInFixedTime(std::int32_t stateNameHash, float duration, int layer) override {
    CrossFadeInFixedTime(stateNameHash, duration, layer, 0, 0);
  }
  void CrossFadeInFixedTime(std::int32_t stateNameHash, float duration, int layer, float offset) override {
    CrossFadeInFixedTime(stateNameHash, duration, layer, offset, 0);
  }
  void CrossFadeInFixedTime(std::int32_t stateNameHash, float fixedTransitionDuration, int layer, float fixedTimeOffset,
                            float normalizedTransitionTime) override;

  bool GetBool(std::string_view name) const override;
  bool GetBool(std::int32_t id) const override;
  std::int32_t GetInteger(std::string_view name) const override;
  std::int32_t GetInteger(std::int32_t id) const override;
  float GetFloat(std::string_view name) const override;
  float GetFloat(std::int32_t id) const override;
  void SetBool(std::string_view name, bool value) override;
  void SetBool(std::int32_t id, bool value) override;
  void SetInteger(std::string_view name, std::int32_t value) override;
  void SetInteger(std::int32_t id, std::int32_t value) override;
  void SetFloat(std::string_view name, float value) override;
  void SetFloat(std::int32_t id, float value) override;
  // Damping is ignored.
  void SetFloat(std::string_view name, float value, float dampTime, float deltaTime) override;
  void SetFloat(std::int32_t id, float value, float dampTime, float deltaTime) override;
  void SetTrigger(std::string_view name) override;
  void SetTrigger(std::int32_t id) override;
  void ResetTrigger(std::string_view name) override;
  void ResetTrigger(std::int32_t id) override;

  bool HasState(int layerIndex, std::int32_t stateID) const override;
  bool IsInTransition(int layerIndex) const override;
  platform::AnimatorStateInfo GetCurrentAnimatorStateInfo(int layerIndex) const override;
  platform::AnimatorStateInfo GetNextAnimatorStateInfo(int layerIndex) const override;
  platform::AnimatorTransitionInfo GetAnimatorTransitionInfo(int layerIndex) const override;
  std::vector<platform::AnimatorClipInfo> GetCurrentAnimatorClipInfo(int layerIndex) const override;
  void GetCurrentAnimatorClipInfo(int layerIndex, std::vector<platform::AnimatorClipInfo>& clips) const override;
  int GetCurrentAnimatorClipInfoCount(int layerIndex) const override;
  std::vector<platform::AnimatorClipInfo> GetNextAnimatorClipInfo(int layerIndex) const override;
  void GetNextAnimatorClipInfo(int layerIndex, std::vector<platform::AnimatorClipInfo>& clips) const override;
  int GetNextAnimatorClipInfoCount(int layerIndex) const override;
  std::string GetLayerName(int layerIndex) const override;
  int GetLayerIndex(std::string_view layerName) const override;
  float GetLayerWeight(int layerIndex) const override;
  void SetLayerWeight(int layerIndex, float weight) override;
  // Baked playback has no root motion: reads are false, zero or identity, writes do nothing, each logged.
  bool applyRootMotion() const override;
  void setApplyRootMotion(bool value) override;
  bool hasRootMotion() const override;
  platform::Vector3 deltaPosition() const override;
  platform::Quaternion deltaRotation() const override;
  platform::Vector3 velocity() const override;
  platform::Vector3 rootPosition() const override;
  void setRootPosition(const platform::Vector3& value) override;
  platform::Quaternion rootRotation() const override;
  void setRootRotation(const platform::Quaternion& value) override;
  // True once the facade is known, that is after the first enable notification.
  bool isInitialized() const override { return static_cast<bool>(mWrapper); }
  void UpdateAnimator(float) override {}

  // Baked playback has none of these: each logs "Not implemented" (properties) or "not implemented".
  bool hasTransformHierarchy() const override;
  platform::AnimatorUpdateMode updateMode() const override;
  void setUpdateMode(platform::AnimatorUpdateMode value) override;
  platform::AnimatorCullingMode cullingMode() const override;
  void setCullingMode(platform::AnimatorCullingMode value) override;
  bool fireEvents() const override;
  void setFireEvents(bool value) override;
  void setLogWarnings(bool value) override;
  platform::Vector3 bodyPosition() const override;
  void setBodyPosition(const platform::Vector3& value) override;
  platform::Quaternion bodyRotation() const override;
  void setBodyRotation(const platform::Quaternion& value) override;
  platform::Vector3 angularVelocity() const override;
  float humanScale() const override;
  bool isHuman() const override;
  bool isOptimizable() const override;
  bool stabilizeFeet() const override;
  void setStabilizeFeet(bool value) override;
  float gravityWeight() const override;
  float feetPivotActive() const override;
  void setFeetPivotActive(float value) override;
  bool layersAffectMassCenter() const override;
  void setLayersAffectMassCenter(bool value) override;
  platform::PlayableGraph playableGraph() const override;
  bool hasBoundPlayables() const override;
  std::vector<platform::StateMachineBehaviour*> GetBehaviours() const override;
  std::vector<platform::StateMachineBehaviour*> GetBehaviours(std::int32_t fullPathHash, int layerIndex) const override;
  using AnimatorBase::GetBehaviours;
  float leftFeetBottomHeight() const override;
  float rightFeetBottomHeight() const override;
  platform::Avatar* avatar() const override;
  void setAvatar(platform::Avatar* value) override;
  platform::AnimatorController* runtimeAnimatorController() const override;
  void setRuntimeAnimatorController(platform::AnimatorController* value) override;
  platform::Quaternion targetRotation() const override;
  platform::Vector3 targetPosition() const override;
  bool isMatchingTarget() const override;
  platform::Vector3 pivotPosition() const override;
  float pivotWeight() const override;
  void ApplyBuiltinRootMotion() override;
  platform::Transform* GetBoneTransform(platform::HumanBodyBones humanBoneId) const override;
  platform::Vector3 GetIKHintPosition(platform::AvatarIKHint hint) const override;
  float GetIKHintPositionWeight(platform::AvatarIKHint hint) const override;
  platform::Vector3 GetIKPosition(platform::AvatarIKGoal goal) const override;
  float GetIKPositionWeight(platform::AvatarIKGoal goal) const override;
  platform::Quaternion GetIKRotation(platform::AvatarIKGoal goal) const override;
  float GetIKRotationWeight(platform::AvatarIKGoal goal) const override;
  void InterruptMatchTarget() override;
  void InterruptMatchTarget(bool completeMatch) override;
  bool IsParameterControlledByCurve(std::int32_t id) const override;
  bool IsParameterControlledByCurve(std::string_view name) const override;
  void MatchTarget(const platform::Vector3& matchPosition, const platform::Quaternion& matchRotation,
                   platform::AvatarTarget targetBodyPart, const platform::MatchTargetWeightMask& weightMask,
                   float startNormalizedTime) override;
  void MatchTarget(const platform::Vector3& matchPosition, const platform::Quaternion& matchRotation,
                   platform::AvatarTarget targetBodyPart, const platform::MatchTargetWeightMask& weightMask,
                   float startNormalizedTime, float targetNormalizedTime) override;
  void Rebind() override;
  void SetBoneLocalRotation(platform::HumanBodyBones humanBoneId, const platform::Quaternion& rotation) override;
  void SetIKHintPosition(platform::AvatarIKHint hint, const platform::Vector3& hintPosition) override;
  void SetIKHintPositionWeight(platform::AvatarIKHint hint, float value) override;
  void SetIKPosition(platform::AvatarIKGoal goal, const platform::Vector3& goalPosition) override;
  void SetIKPositionWeight(platform::AvatarIKGoal goal, float value) override;
  void SetIKRotation(platform::AvatarIKGoal goal, const platform::Quaternion& goalRotation) override;
  void SetIKRotationWeight(platform::AvatarIKGoal goal, float value) override;
  void SetLookAtPosition(const platform::Vector3& lookAtPosition) override;
  void SetLookAtWeight(float weight) override;
  void SetLookAtWeight(float weight, float bodyWeight) override;
  void SetLookAtWeight(float weight, float bodyWeight, float headWeight) override;
  void SetLookAtWeight(float weight, float bodyWeight, float headWeight, float eyesWeight) override;
  void SetLookAtWeight(float weight, float bodyWeight, float headWeight, float eyesWeight, float clampWeight) override;
  void SetTarget(platform::AvatarTarget targetIndex, float targetNormalizedTime) override;
  void WriteDefaultValues() override;
  platform::AnimatorRecorderMode recorderMode() const override;
  float recorderStopTime() const override;
  void setRecorderStopTime(float value) override;
  float recorderStartTime() const override;
  void setRecorderStartTime(float value) override;
  float playbackTime() const override;
  void setPlaybackTime(float value) override;
  void StartPlayback() override;
  void StartRecording(int frameCount) override;
  void StopPlayback() override;
  void StopRecording() override;

  bool Update(GlobalAnimationBlendingState state) override;
  std::vector<std::string> GetAnimationNames() const override;
  bool IsPlayingAnimation(std::string_view animStateName) const override;
  float GetCurrentNormalizedTime() const override;
  std::string GetCurrentStateName() const override;
  std::string GetNextStateName() const override;

  // Null before the first enable notification.
  CustomAnimationStateMachine* stateMachine() const { return mStateMachine.get(); }
  // Its entry in the frame cache; -1 before the first enable notification.
  std::int32_t frameSlot() const { return mFrameSlot; }
  // The next frame takes the full path and reads the data asset anew (after the facade's data changed, say).
  void InvalidateFrameCache() const;

 private:
  struct RendererEntry {
    RendererShaderType shaderType = RendererShaderType::SkinShader;
    platform::Handle<platform::MeshRenderer> renderer;
    std::vector<platform::Handle<platform::Material>> sharedMaterials;  // the renderer's own copies, if made
    float currentOffset = 0;  // of the current state's clip, while the frame cache holds
  };

  void SetUpRenderers(const BakedAnimationData& data);
  // A frame through the machine and its objects, then the frame cache rebuilt; false when this animator is gone.
  bool FullUpdate(GlobalAnimationBlendingState state, bool& changed);
  void RefreshFrameCache(const BakedAnimationData& data);
  // The renderers' values after a frame that only moved the current state's time.
  void WriteSteady(const BakedAnimatorFrameCache::Step& step);
  void WriteUnblended(const BakedAnimationData& data);
  void WriteBlended(const BakedAnimationData& data);
  // Writes the values on every visible renderer; false when none was visible.
  bool Write(const BakedAnimationData& data, const CustomAnimationState* current, float currentFrame,
             const CustomAnimationState* next, float nextFrame, std::optional<float> ratio);
  void PoseBones(const BakedAnimationData& data, const CustomAnimationState& state, std::int32_t frame);
  void BlendBones(const BakedAnimationData& data, const CustomAnimationState& current, const CustomAnimationState& next,
                  float ratio);

  std::vector<RendererEntry> mRenderers;
  std::vector<platform::Handle<platform::Transform>> mCPUDrivenBones;
  std::shared_ptr<CustomAnimationStateMachine> mStateMachine;
  platform::Handle<AnimatorWrapper> mWrapper;
  AnimationBlendType mBlendType = AnimationBlendType::Fast;
  std::int32_t mFrameSlot = -1;
  bool mWriteMaterialCopies = false;  // the data asset's useMaterialCopies, while the frame cache holds
};

}  // namespace HRX::Map
