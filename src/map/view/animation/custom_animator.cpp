#include "map/view/animation/custom_animator.h"

#include <algorithm>

#include "map/view/animation/animator_wrapper.h"
#include "platform/core/console.h"

namespace HRX::Map {

namespace {

void NotImplemented() { platform::Console::Error("Not implemented"); }
void NotImplementedOperation() { platform::Console::Error("not implemented"); }

}  // namespace

void CustomAnimator::OnEnable() {
  if (mStateMachine) return;
  mWrapper = sceneObject().GetComponent<AnimatorWrapper>();
  const auto& data = mWrapper->animationData();
  if (!data) {
    platform::Console::Error("baked animator on " + sceneObject().Name() + " has no animation data");
    return;
  }
  mBlendType = data->blendType;
  mStateMachine = std::make_shared<CustomAnimationStateMachine>(data->animationInfo, data->animationStateInfo,
                                                                data->parameterInfo, data->useAnimationBlending);
}

// ---- Callbacks ----

void CustomAnimator::RegisterAnimationEventCallback(AnimationStringEventCallback stringEventCallback,
                                                    AnimationIntEventCallback intEventCallback,
                                                    AnimationFloatEventCallback floatEventCallback) {
  if (!mStateMachine) return;
  mStateMachine->RegisterAnimationEventCallback(std::move(stringEventCallback), std::move(intEventCallback),
                                                std::move(floatEventCallback));
}
void CustomAnimator::UnregisterAnimationEventCallback() {
  if (mStateMachine) mStateMachine->UnregisterAnimationEventCallback();
}
void CustomAnimator::UnregisterAnimationIntEventCallback() {
  if (mStateMachine) mStateMachine->UnregisterAnimationIntEventCallback();
}
void CustomAnimator::UnregisterAnimationFloatEventCallback() {
  if (mStateMachine) mStateMachine->UnregisterAnimationFloatEventCallback();
}
void CustomAnimator::UnregisterAnimationStringEventCallback() {
  if (mStateMachine) mStateMachine->UnregisterAnimationStringEventCallback();
}

// ---- Properties ----

bool CustomAnimator::enableAnimationBlending() const {
  return mStateMachine && mStateMachine->enableAnimationBlendingNow();
}
float CustomAnimator::speed() const { return mStateMachine ? mStateMachine->speed() : 0; }
void CustomAnimator::setSpeed(float value) {
  if (mStateMachine) mStateMachine->setSpeed(value);
}
InterruptionType CustomAnimator::interruptionType() const {
  return mStateMachine ? mStateMachine->interruptionType : InterruptionType::WaitUntilFinishTransition;
}
void CustomAnimator::setInterruptionType(InterruptionType value) {
  if (mStateMachine) mStateMachine->interruptionType = value;
}
bool CustomAnimator::keepAnimatorControllerStateOnDisable() const {
  NotImplemented();
  return false;
}
void CustomAnimator::setKeepAnimatorControllerStateOnDisable(bool) { NotImplemented(); }
std::vector<AnimationParameterInfo> CustomAnimator::parameters() const {
  return mStateMachine ? mStateMachine->parameters() : std::vector<AnimationParameterInfo>{};
}
int CustomAnimator::parameterCount() const {
  return mStateMachine ? static_cast<int>(mStateMachine->parameters().size()) : 0;
}
std::optional<AnimationParameterInfo> CustomAnimator::GetParameter(int index) const {
  const AnimationParameterInfo* parameter = mStateMachine ? mStateMachine->GetParameter(index) : nullptr;
  if (!parameter) return std::nullopt;
  return *parameter;
}

// ---- Play requests ----

void CustomAnimator::Play(std::string_view stateName) {
  if (mStateMachine) mStateMachine->Play(stateName);
}
void CustomAnimator::Play(std::string_view stateName, int) {
  if (mStateMachine) mStateMachine->Play(stateName);
}
void CustomAnimator::Play(std::string_view stateName, int, float normalizedTime) {
  if (mStateMachine) mStateMachine->Play(stateName, normalizedTime, 0);
}
void CustomAnimator::Play(std::int32_t stateNameHash) {
  if (mStateMachine) mStateMachine->Play(stateNameHash);
}
void CustomAnimator::Play(std::int32_t stateNameHash, int) {
  if (mStateMachine) mStateMachine->Play(stateNameHash, 0, 0);
}
void CustomAnimator::Play(std::int32_t stateNameHash, int, float normalizedTime) {
  if (mStateMachine) mStateMachine->Play(stateNameHash, normalizedTime, 0);
}
void CustomAnimator::Play(std::string_view stateName, float normalizedStartOffset, float normalizedTransitionDuration) {
  if (mStateMachine) mStateMachine->Play(stateName, normalizedStartOffset, normalizedTransitionDuration);
}
void CustomAnimator::Play(std::int32_t stateNameHash, float normalizedStartOffset, float normalizedTransitionDuration) {
  if (mStateMachine) mStateMachine->Play(stateNameHash, normalizedStartOffset, normalizedTransitionDuration);
}
void CustomAnimator::PlayInFixedTime(std::string_view stateName, int) {
  if (mStateMachine) mStateMachine->PlayInFixedTime(stateName, 0, 0);
}
void CustomAnimator::PlayInFixedTime(std::string_view stateName, int, float fixedTime) {
  if (mStateMachine) mStateMachine->PlayInFixedTime(stateName, fixedTime, 0);
}
void CustomAnimator::PlayInFixedTime(std::int32_t stateNameHash, int) {
  if (mStateMachine) mStateMachine->PlayInFixedTime(stateNameHash, 0, 0);
}
void CustomAnimator::PlayInFixedTime(std::int32_t stateNameHash, int, float fixedTime) {
  if (mStateMachine) mStateMachine->PlayInFixedTime(stateNameHash, fixedTime, 0);
}
void CustomAnimator::CrossFade(std::string_view stateName, float duration, int, float offset, float) {
  if (mStateMachine) mStateMachine->Play(stateName, offset, duration);
}
void CustomAnimator::CrossFade(std::int32_t stateNameHash, float duration, int, float offset, float) {
  if (mStateMachine) mStateMachine->Play(stateNameHash, offset, duration);
}
void CustomAnimator::CrossFadeInFixedTime(std::string_view stateName, float duration, int, float offset, float) {
  if (mStateMachine) mStateMachine->PlayInFixedTime(stateName, offset, duration);
}
void CustomAnimator::CrossFadeInFixedTime(std::int32_t stateNameHash, float duration, int, float offset, float) {
  if (mStateMachine) mStateMachine->PlayInFixedTime(stateNameHash, offset, duration);
}

// ---- Parameters ----

bool CustomAnimator::GetBool(std::string_view name) const { return mStateMachine && mStateMachine->GetBool(name); }
bool CustomAnimator::GetBool(std::int32_t id) const { return mStateMachine && mStateMachine->GetBool(id); }
std::int32_t CustomAnimator::GetInteger(std::string_view name) const {
  return mStateMachine ? mStateMachine->GetInteger(name) : 0;
}
std::int32_t CustomAnimator::GetInteger(std::int32_t id) const {
  return mStateMachine ? mStateMachine->GetInteger(id) : 0;
}
float CustomAnimator::GetFloat(std::string_view name) const {
  return mStateMachine ? mStateMachine->GetFloat(name) : 0;
}
float CustomAnimator::GetFloat(std::int32_t id) const { return mStateMachine ? mStateMachine->GetFloat(id) : 0; }
void CustomAnimator::SetBool(std::string_view name, bool value) {
  if (mStateMachine) mStateMachine->SetBool(name, value);
}
void CustomAnimator::SetBool(std::int32_t id, bool value) {
  if (mStateMachine) mStateMachine->SetBool(id, value);
}
void CustomAnimator::SetInteger(std::string_view name, std::int32_t value) {
  if (mStateMachine) mStateMachine->SetInteger(name, value);
}
void CustomAnimator::SetInteger(std::int32_t id, std::int32_t value) {
  if (mStateMachine) mStateMachine->SetInteger(id, value);
}
void CustomAnimator::SetFloat(std::string_view name, float value) {
  if (mStateMachine) mStateMachine->SetFloat(name, value);
}
void CustomAnimator::SetFloat(std::int32_t id, float value) {
  if (mStateMachine) mStateMachine->SetFloat(id, value);
}
void CustomAnimator::SetFloat(std::string_view name, float value, float, float) { SetFloat(name, value); }
void CustomAnimator::SetFloat(std::int32_t id, float value, float, float) { SetFloat(id, value); }
void CustomAnimator::SetTrigger(std::string_view name) {
  if (mStateMachine) mStateMachine->SetTrigger(name);
}
void CustomAnimator::SetTrigger(std::int32_t id) {
  if (mStateMachine) mStateMachine->SetTrigger(id);
}
void CustomAnimator::ResetTrigger(std::string_view name) {
  if (mStateMachine) mStateMachine->ResetTrigger(name);
}
void CustomAnimator::ResetTrigger(std::int32_t id) {
  if (mStateMachine) mStateMachine->ResetTrigger(id);
}

// ---- Queries ----

bool CustomAnimator::HasState(int, std::int32_t stateID) const {
  return mStateMachine && mStateMachine->HasState(stateID);
}
bool CustomAnimator::IsInTransition(int) const { return mStateMachine && mStateMachine->IsInTransitionDuration(); }
platform::AnimatorStateInfo CustomAnimator::GetCurrentAnimatorStateInfo(int) const {
  NotImplementedOperation();
  return {};
}
platform::AnimatorStateInfo CustomAnimator::GetNextAnimatorStateInfo(int) const {
  NotImplementedOperation();
  return {};
}

bool CustomAnimator::Update(GlobalAnimationBlendingState state) {
  if (!mStateMachine) return false;
  const auto machine = mStateMachine;  // a callback may drop this animator's facade
  return machine->Update(state);
}

std::vector<std::string> CustomAnimator::GetAnimationNames() const {
  return mStateMachine ? mStateMachine->GetAnimationNames() : std::vector<std::string>{};
}
bool CustomAnimator::IsPlayingAnimation(std::string_view animStateName) const {
  return mStateMachine && mStateMachine->IsPlayingAnimation(animStateName);
}
float CustomAnimator::GetCurrentNormalizedTime() const {
  const CustomAnimationState* current = mStateMachine ? mStateMachine->currentState() : nullptr;
  if (!current) return 0;
  return current->GetNormalizedCurrentTime();
}
std::string CustomAnimator::GetCurrentStateName() const {
  const CustomAnimationState* state = mStateMachine ? mStateMachine->currentState() : nullptr;
  return state ? state->animStateInfo().stateName : std::string();
}
std::string CustomAnimator::GetNextStateName() const {
  const CustomAnimationState* state = mStateMachine ? mStateMachine->nextState() : nullptr;
  return state ? state->animStateInfo().stateName : std::string();
}

}  // namespace HRX::Map
