/*
 * Plays animation states by clip time and moves between them when conditions over named parameters
 * hold. A frame step goes from the machine to its updater and on to the current state, which
 * advances its time, fires events back through the machine and returns a request that the updater
 * carries out. A parameter setter takes a second path: a changed value looks for a transition at
 * once, without waiting for the frame step. Play requests skip the conditions and go to the
 * updater's SetState directly. A frame-cache slot may hold the playing time, so changes to the
 * machine drop that entry.
 */
#include "map/view/animation/custom_animation_state_machine.h"

#include <algorithm>
#include <cmath>

#include "map/core/math/tolerance.h"
#include "map/view/animation/baked_animator_frame_cache.h"
#include "map/view/animation/custom_animator_blend_state_transition_updater.h"
#include "platform/anim/animator.h"
#include "platform/core/console.h"
#include "platform/core/error.h"
#include "platform/core/numbers.h"
#include "platform/core/text_format.h"
#include "platform/scene/frame_loop.h"

namespace HRX::Map {

// ---- Transitions ----

bool CustomAnimStateTransition::MatchExitTimeOnly(float normalizedTime) const {
  // An exit time is a lower bound, not a moment to hit: with 0.75 on a 2 s clip, the test passes
  // from 1.5 s onward.
  return !(mHasExitTime && normalizedTime < mExitTime);
}

namespace {

// Equality goes through the tolerance, while Less and Greater are strict. The flag modes If and
// IfNot fall to the default and never hold for a number.
bool CompareNumber(TransitionConditionMode mode, float value, float threshold) {
  switch (mode) {
    case TransitionConditionMode::Equals:
      return Tolerance::EngineApproximately(value, threshold);
    case TransitionConditionMode::NotEqual:
      return !Tolerance::EngineApproximately(value, threshold);
    case TransitionConditionMode::Less:
      return value < threshold;
    case TransitionConditionMode::Greater:
      return value > threshold;
    default:
      return false;
  }
}

bool CompareFlag(TransitionConditionMode mode, bool value) {
  if (mode == TransitionConditionMode::If) return value;
  if (mode == TransitionConditionMode::IfNot) return !value;
  return false;
}

}  // namespace

namespace {

// The machine's parameter of the condition's name, looked up once.
AnimationParameterInfo* ParameterOf(CustomAnimStateTransitionCondition& condition,
                                    CustomAnimationStateMachine& statemachine) {
  // The flag is kept apart from the pointer so that a name the machine lacks is searched once, not
  // on every evaluation. The lookup goes through GetActiveParameter, so the first one also drops
  // the frame-cache entry.
  if (!condition.looked) {
    condition.found = statemachine.GetActiveParameter(condition.parameter);
    condition.looked = true;
  }
  return condition.found;
}

bool ConditionHolds(const CustomAnimStateTransitionCondition& condition, const AnimationParameterInfo* parameter) {
  // A condition on an unknown parameter fails, which blocks its whole transition.
  if (!parameter) return false;
  switch (parameter->type) {
    case AnimatorParameterKind::Float:
      // The default fields of the machine's own parameter copies hold the live values: the setters
      // write to them and conditions read them here.
      return CompareNumber(condition.mode, parameter->defaultFloat, condition.threshold);
    case AnimatorParameterKind::Int:
      return CompareNumber(condition.mode, static_cast<float>(parameter->defaultInt), condition.threshold);
    case AnimatorParameterKind::Bool:
    case AnimatorParameterKind::Trigger:
      return CompareFlag(condition.mode, parameter->defaultBool);
  }
  return false;
}

}  // namespace

// Changes no parameter; the one thing it may write is the lookup result kept in each condition.
bool CustomAnimStateTransition::WouldMatch(float normalizedTime, CustomAnimationStateMachine& statemachine) {
  if (mConditions.empty() || !MatchExitTimeOnly(normalizedTime)) return false;
  for (auto& condition : mConditions) {
    if (!ConditionHolds(condition, ParameterOf(condition, statemachine))) return false;
  }
  return true;
}

// Works in two passes: the first tests each condition and collects the triggers met, the second
// clears them. With trigger A set and bool B still false, the match fails and A stays set for a
// later try.
bool CustomAnimStateTransition::Match(float normalizedTime, CustomAnimationStateMachine& statemachine) {
  if (mConditions.empty() || !MatchExitTimeOnly(normalizedTime)) return false;
  mMatchedTriggers.clear();
  for (auto& condition : mConditions) {
    AnimationParameterInfo* parameter = ParameterOf(condition, statemachine);
    const bool holds = ConditionHolds(condition, parameter);
    if (holds && parameter->type == AnimatorParameterKind::Trigger) mMatchedTriggers.push_back(parameter);
    if (!holds) {
      mMatchedTriggers.clear();
      return false;
    }
  }
  // Clearing waits until the loop is over, so two conditions on the same trigger can both see it
  // set.
  for (AnimationParameterInfo* trigger : mMatchedTriggers) trigger->defaultBool = false;
  mMatchedTriggers.clear();
  return true;
}

// ---- States ----

CustomAnimationState::CustomAnimationState(const AnimationInfo& clip, const AnimationStateInfo& record,
                                           std::int32_t animationIndex)
    : mID(platform::Animator::StringToHash(record.stateName)),
      mAnimInfo(clip),
      mAnimStateInfo(record),
      mTimeStep(clip.lengthInSeconds / static_cast<float>(clip.totalFrames - 1)),
      mAnimationIndex(animationIndex),
      mTriggeredEvents(record.events.size(), false),
      mSpeedParameterActive(record.speedInfo.speedParameterActive),
      mSpeed(record.speedInfo.speed) {}

float CustomAnimationState::GetNormalizedCurrentTime() const {
  // The clamp matters because the time may run past the clip length for up to one sampled frame
  // before EndOfClip corrects it.
  return std::clamp(mCurrentTime / mAnimInfo.lengthInSeconds, 0.0f, 1.0f);
}

std::int32_t CustomAnimationState::GetFrame(float time) const {
  // The time step is the clip length over totalFrames - 1, so the first and last samples lie on
  // the clip's two ends. With 5 frames over 1 s the step is 0.25 s, and a time of 0.6 s gives 2.4,
  // hence frame 2.
  return platform::FloorToInt(static_cast<double>(time / mTimeStep));
}

void CustomAnimationState::Reset(float startTime) {
  if (mFrameSlot >= 0) BakedAnimatorFrameCache::Invalidate(mFrameSlot);  // first: it hands back the time it held
  mCurrentTime = startTime;
  mCurrentFrame = GetFrame(startTime);
  std::fill(mTriggeredEvents.begin(), mTriggeredEvents.end(), false);
  mPaused = false;
}

float CustomAnimationState::Speed(CustomAnimationStateMachine& statemachine) {
  if (!mSpeedParameterActive) return mSpeed;
  // Looked up late because the state's constructor has no machine to ask. The kept pointer stays
  // valid as long as the machine's parameter list is never resized.
  if (!mSpeedParameter) mSpeedParameter = statemachine.GetActiveParameter(mAnimStateInfo.speedInfo.speedParameter);
  // The parameter scales the state's own speed: speed 2 with a parameter of 0.5 advances one clip
  // second per second. If the parameter is not found, the plain speed applies.
  return mSpeedParameter ? mSpeed * mSpeedParameter->defaultFloat : mSpeed;
}

void CustomAnimationState::FireEvents(CustomAnimationStateMachine& statemachine) {
  const auto& events = mAnimStateInfo.events;
  for (std::size_t i = 0; i < events.size(); ++i) {
    if (mTriggeredEvents[i] || events[i].time > mCurrentTime) continue;
    // Marked before the call, so a callback that steps the machine again does not fire the same
    // event twice. The mark is set even when no callback is registered, so an event passed in
    // silence is not delivered later in the same run.
    mTriggeredEvents[i] = true;
    statemachine.FireEvent(events[i]);
  }
}

void CustomAnimationState::EndOfClip() {
  if (mAnimInfo.loop) {
    // The overshoot is dropped, not carried into the next round: a loop that ends at 1.3 s of a 1
    // s clip starts again at 0, not at 0.3.
    Reset(0);
    return;
  }
  // Holds the last sample at exactly the clip length. The state keeps being stepped, so its time
  // grows from there and comes back here once it passes another time step.
  mCurrentFrame = mAnimInfo.totalFrames - 1;
  mCurrentTime = mAnimInfo.lengthInSeconds;
}

StateTransitionRequest CustomAnimationState::Update(float animatorSpeed, bool useBlending,
                                                    CustomAnimationStateMachine& statemachine) {
  // Must come before the time is advanced: the cache may hold a newer time than this object, and
  // dropping the entry hands it back for the addition below.
  if (mFrameSlot >= 0) BakedAnimatorFrameCache::Invalidate(mFrameSlot);
  if (mPaused) return {};
  mCurrentTime += Speed(statemachine) * animatorSpeed * platform::Time::Delta();
  mCurrentFrame = platform::SaturatingCast<std::int32_t>(static_cast<double>(mCurrentTime / mTimeStep));
  // Events go before any end-of-clip handling, since a loop's reset clears the flags and rewinds
  // the time, and events near the clip's end would be missed.
  FireEvents(statemachine);
  if (useBlending) {
    // Transitions are checked before EndOfClip, because a loop would rewind the time to 0 and lose
    // both the exit time reached and the start time put in the request.
    const StateTransitionRequest found = CheckTransition(statemachine);
    if (mCurrentFrame >= mAnimInfo.totalFrames) EndOfClip();
    return found;
  }
  // Without blending, a frame step looks for transitions only once the frame index passes the last
  // sample. With 5 frames over 1 s that is at 1.25 s, not at 1 s. Parameter setters do not wait
  // for this; they check on their own.
  if (mCurrentFrame < mAnimInfo.totalFrames) return {};
  const StateTransitionRequest found = CheckTransition(statemachine);
  EndOfClip();
  return found;
}

StateTransitionRequest CustomAnimationState::CheckTransition(CustomAnimationStateMachine& statemachine) {
  // Left unclamped, unlike GetNormalizedCurrentTime, so it can exceed 1 when the clip has just run
  // over.
  const float normalizedTime = mCurrentTime / mAnimInfo.lengthInSeconds;
  // List order is priority: the first match wins, and only its triggers are consumed. Transitions
  // with conditions are tried before free ones, even when a free one stands earlier in the list.
  for (auto& transition : mTransitions) {
    if (transition.Match(normalizedTime, statemachine)) {
      return {transition.mTo, transition.mTransitionDuration, mCurrentTime};
    }
  }
  if (mAnimInfo.loop) return {};
  return CheckFreeTransition(normalizedTime);
}

StateTransitionRequest CustomAnimationState::CheckFreeTransition(float normalizedTime) const {
  for (const auto& transition : mTransitions) {
    // A free transition without an exit time passes at any time. A blended clip that does not loop
    // can therefore leave on its first step, while an unblended step gets here only at the clip's
    // end.
    if (transition.mConditions.empty() && transition.MatchExitTimeOnly(normalizedTime)) {
      return {transition.mTo, transition.mTransitionDuration, mCurrentTime};
    }
  }
  return {};
}

// ---- The simple updater ----

void CustomAnimatorSimpleStateTransitionUpdater::SwitchToNextState() {
  // The old state is rewound first because both pointers may name the same state; the second reset
  // then decides, and the start offset is kept. Callers make sure that a next state is set.
  if (mCurrentState) mCurrentState->Reset(0);
  mCurrentState = mNextState;
  mCurrentState->Reset(mNextStateStartOffset);
  mNextState = nullptr;
}

void CustomAnimatorSimpleStateTransitionUpdater::Update(float playSpeed, CustomAnimationStateMachine& statemachine) {
  // The switch comes before the step, so the new state already advances by this frame's time in
  // the frame in which it becomes current.
  if (mNextState) SwitchToNextState();
  if (!mCurrentState) return;
  const StateTransitionRequest found = mCurrentState->Update(playSpeed, false, statemachine);
  // The request normally waits for the next frame. If an event callback queued a state during the
  // step above, SetState finds it waiting and switches to this target at once.
  if (found.target) SetState(found.target, 0, 0, 0, statemachine.interruptionType);
}

void CustomAnimatorSimpleStateTransitionUpdater::SetState(CustomAnimationState* state, float nextStateStartOffset,
                                                          float, float, InterruptionType) {
  if (!state) return;
  mNextStateStartOffset = nextStateStartOffset;
  // A second request before the next frame replaces the waiting one and cuts immediately:
  // Play("A") followed by Play("B") makes B current at once, and A is never shown.
  if (mNextState) {
    mNextState = state;
    SwitchToNextState();
    return;
  }
  // With nothing waiting, a request for the state already playing is ignored and does not restart
  // it. The offset stored above is then harmless, as each later request overwrites it.
  if (state != mCurrentState) mNextState = state;
}

// ---- The machine ----

CustomAnimationStateMachine::CustomAnimationStateMachine(const std::vector<AnimationInfo>& animations,
                                                         const std::vector<AnimationStateInfo>& states,
                                                         const std::vector<AnimationParameterInfo>& parameters,
                                                         bool useAnimationBlendingWhenBaking)
    : mActiveParameters(parameters),
      mUseAnimationBlendingWhenBaking(useAnimationBlendingWhenBaking),
      mEnableAnimationBlendingNow(useAnimationBlendingWhenBaking) {
  mStates.reserve(states.size());
  for (const auto& record : states) {
    if (record.animationIndex < 0 || static_cast<std::size_t>(record.animationIndex) >= animations.size()) {
      throw platform::FormatError(platform::Format("state {0} plays clip {1} of {2}", record.stateName,
                                                   record.animationIndex, animations.size()));
    }
    mStates.push_back(std::make_unique<CustomAnimationState>(
        animations[static_cast<std::size_t>(record.animationIndex)], record, record.animationIndex));
  }
  // A second pass, since a transition may name a state that stands later in the list. The states
  // are held by pointer, so the addresses stored in transitions stay valid.
  for (auto& state : mStates) {
    for (const auto& record : state->mAnimStateInfo.transitions) {
      CustomAnimStateTransition transition;
      transition.mFrom = GetState(record.fromStateName);
      transition.mTo = GetState(record.toStateName);
      if (!transition.mFrom || !transition.mTo) {
        throw platform::FormatError(
            platform::Format("transition from {0} to {1} names no state", record.fromStateName, record.toStateName));
      }
      for (const auto& condition : record.conditions) {
        transition.mConditions.push_back({condition.mode, condition.parameter,
                                          platform::Animator::StringToHash(condition.parameter), condition.threshold});
      }
      // Taken from the state the record names as its source, which sets the scale for the offset
      // and for a relative duration. With a 2 s source clip, a duration of 0.25 becomes 0.5 s, or
      // stays 0.25 s when it is marked fixed.
      const float sourceLength = transition.mFrom->mAnimInfo.lengthInSeconds;
      transition.mHasExitTime = record.hasExitTime;
      transition.mExitTime = record.exitTime;
      transition.mTransitionOffset = record.transitionOffset * sourceLength;
      transition.mTransitionDuration =
          record.fixedDuration ? record.transitionDuration : record.transitionDuration * sourceLength;
      state->mTransitions.push_back(std::move(transition));
    }
  }
  // The first state in the list starts as the current one. Without states it is null, and the
  // simple updater's step then does nothing.
  CustomAnimationState* first = mStates.empty() ? nullptr : mStates.front().get();
  // The accessors use the updater without a null check, so it must exist before the constructor
  // ends.
  ChangeAnimationBlendStateTransitionUpdater(useAnimationBlendingWhenBaking, first);
}

CustomAnimationStateMachine::~CustomAnimationStateMachine() = default;

bool CustomAnimationStateMachine::IsAnimationBlendingEnabledNow(GlobalAnimationBlendingState state) const {
  return state == GlobalAnimationBlendingState::EnableAnimationBlending ||
         (state == GlobalAnimationBlendingState::Off && mUseAnimationBlendingWhenBaking);
}

bool CustomAnimationStateMachine::Update(GlobalAnimationBlendingState state) {
  const bool enable = IsAnimationBlendingEnabledNow(state);
  const bool changed = enable != mEnableAnimationBlendingNow;
  // Done before the step, so this frame already runs in the new mode. Only the current state is
  // passed on; a waiting state or a blend in progress is dropped.
  if (changed) ChangeAnimationBlendStateTransitionUpdater(enable, currentState());
  if (!HasEventCallbacks()) {
    // Nothing outside runs in this step, so nothing can drop the machine or its updater meanwhile.
    mStateTransitionUpdater->Update(mSpeed, *this);
    return changed;
  }
  // An event callback may drop the last owner of this machine, or switch its mode: both stay alive to the step's end.
  const auto keepSelf = weak_from_this().lock();
  // The lock above gives null for a machine that no shared_ptr owns, where shared_from_this would
  // throw, so such a machine can still be stepped.
  const auto updater = mStateTransitionUpdater;
  updater->Update(mSpeed, *this);
  return changed;
}

void CustomAnimationStateMachine::ChangeAnimationBlendStateTransitionUpdater(bool enableAnimationBlendingNow,
                                                                             CustomAnimationState* initState) {
  Touch();
  mEnableAnimationBlendingNow = enableAnimationBlendingNow;
  if (enableAnimationBlendingNow) {
    mStateTransitionUpdater = std::make_shared<CustomAnimatorBlendStateTransitionUpdaterWithInterruption>(initState);
  } else {
    mStateTransitionUpdater = std::make_shared<CustomAnimatorSimpleStateTransitionUpdater>(initState);
  }
}

// Common path of the Play and PlayInFixedTime overloads, with a name or a name hash as key. An
// unknown key is logged and what is playing goes on unchanged.
template <typename Key>
void CustomAnimationStateMachine::PlayRequest(Key key, float startOffset, float duration, bool normalized,
                                              bool fromCurrentTime) {
  CustomAnimationState* state = GetState(key);
  if (!state) {
    if constexpr (std::is_same_v<Key, std::string_view>) {
      platform::Console::Error("animation state " + std::string(key) + " not found!");
    } else {
      platform::Console::Error(platform::Format("animation state {0} not found!", key));
    }
    return;
  }
  // The scale is the clip of the state being entered, not of the one being left: offset 0.25 and
  // duration 0.1 on a 2 s target become 0.5 s and 0.2 s.
  if (normalized) {
    startOffset *= state->mAnimInfo.lengthInSeconds;
    duration *= state->mAnimInfo.lengthInSeconds;
  }
  const CustomAnimationState* current = currentState();
  const float currentTime = fromCurrentTime && current ? current->mCurrentTime : 0;
  SetState(state, startOffset, duration, currentTime);
}

void CustomAnimationStateMachine::Play(std::string_view name) { PlayRequest(name, 0, 0, false, false); }
void CustomAnimationStateMachine::Play(std::int32_t stateHashName) { PlayRequest(stateHashName, 0, 0, false, false); }
void CustomAnimationStateMachine::Play(std::string_view name, float offset, float duration) {
  PlayRequest(name, offset, duration, true, true);
}
void CustomAnimationStateMachine::Play(std::int32_t stateHashName, float offset, float duration) {
  PlayRequest(stateHashName, offset, duration, true, true);
}
void CustomAnimationStateMachine::PlayInFixedTime(std::string_view name, float offset, float duration) {
  PlayRequest(name, offset, duration, false, true);
}
void CustomAnimationStateMachine::PlayInFixedTime(std::int32_t stateHashName, float offset, float duration) {
  PlayRequest(stateHashName, offset, duration, false, true);
}

void CustomAnimationStateMachine::SetState(CustomAnimationState* state, float nextStateStartOffset,
                                           float transitionDuration, float curStateTransitionStartTime) {
  Touch();
  // The local copy keeps the updater alive until its call returns, even if the machine's own
  // pointer is replaced meanwhile.
  const auto updater = mStateTransitionUpdater;
  updater->SetState(state, nextStateStartOffset, transitionDuration, curStateTransitionStartTime, interruptionType);
}

// ---- Parameters ----

AnimationParameterInfo* CustomAnimationStateMachine::GetActiveParameter(std::string_view name) {
  Touch();  // the caller may change the value
  // A later write through a kept pointer neither tells the frame cache nor looks for a transition,
  // as the setters do.
  return const_cast<AnimationParameterInfo*>(Find(name));
}

AnimationParameterInfo* CustomAnimationStateMachine::GetActiveParameter(std::int32_t id) {
  Touch();
  return const_cast<AnimationParameterInfo*>(Find(id));
}

// A linear search in which the first entry wins if a name or hash occurs twice. The definition can
// stay in this file because only members defined here use it, directly or through
// MutableParameter.
template <typename Key>
const AnimationParameterInfo* CustomAnimationStateMachine::Find(Key key) const {
  for (const auto& parameter : mActiveParameters) {
    if constexpr (std::is_same_v<Key, std::string_view>) {
      if (parameter.name == key) return &parameter;
    } else {
      if (parameter.nameHash == key) return &parameter;
    }
  }
  return nullptr;
}

const AnimationParameterInfo* CustomAnimationStateMachine::GetParameter(std::int32_t index) const {
  if (index < 0 || static_cast<std::size_t>(index) >= mActiveParameters.size()) return nullptr;
  return &mActiveParameters[static_cast<std::size_t>(index)];
}

namespace {

// Treats a parameter of another kind like a missing one, so SetFloat on an Int parameter changes
// nothing and GetFloat on it returns 0.
AnimationParameterInfo* OfKind(AnimationParameterInfo* parameter, AnimatorParameterKind kind) {
  return parameter && parameter->type == kind ? parameter : nullptr;
}

const AnimationParameterInfo* OfKind(const AnimationParameterInfo* parameter, AnimatorParameterKind kind) {
  return parameter && parameter->type == kind ? parameter : nullptr;
}

}  // namespace

// The pattern of the value setters: an unchanged value returns early and starts no check. A
// changed one is stored first, then the cache entry is dropped, which brings the state's time up
// to date, and only then are transitions evaluated against both.
void CustomAnimationStateMachine::SetBool(std::string_view name, bool value) {
  auto* parameter = OfKind(MutableParameter(name), AnimatorParameterKind::Bool);
  if (!parameter || parameter->defaultBool == value) return;
  parameter->defaultBool = value;
  Touch();
  CheckTransition();
}

void CustomAnimationStateMachine::SetBool(std::int32_t id, bool value) {
  auto* parameter = OfKind(MutableParameter(id), AnimatorParameterKind::Bool);
  if (!parameter || parameter->defaultBool == value) return;
  parameter->defaultBool = value;
  Touch();
  CheckTransition();
}

void CustomAnimationStateMachine::SetInteger(std::string_view name, std::int32_t value) {
  auto* parameter = OfKind(MutableParameter(name), AnimatorParameterKind::Int);
  if (!parameter || parameter->defaultInt == value) return;
  parameter->defaultInt = value;
  Touch();
  CheckTransition();
}

void CustomAnimationStateMachine::SetInteger(std::int32_t id, std::int32_t value) {
  auto* parameter = OfKind(MutableParameter(id), AnimatorParameterKind::Int);
  if (!parameter || parameter->defaultInt == value) return;
  parameter->defaultInt = value;
  Touch();
  CheckTransition();
}

void CustomAnimationStateMachine::SetFloat(std::string_view name, float value) {
  auto* parameter = OfKind(MutableParameter(name), AnimatorParameterKind::Float);
  // Compared with the stored value, not with the last one requested, so a run of tiny changes
  // takes effect once their sum leaves the tolerance.
  if (!parameter || Tolerance::EngineApproximately(parameter->defaultFloat, value)) return;
  parameter->defaultFloat = value;
  Touch();
  CheckTransition();
}

void CustomAnimationStateMachine::SetFloat(std::int32_t id, float value) {
  auto* parameter = OfKind(MutableParameter(id), AnimatorParameterKind::Float);
  if (!parameter || Tolerance::EngineApproximately(parameter->defaultFloat, value)) return;
  parameter->defaultFloat = value;
  Touch();
  CheckTransition();
}

// The trigger may be consumed before this returns, if a transition matches at once. Otherwise it
// stays set until a later match or ResetTrigger clears it, and setting it again meanwhile starts
// no new check.
void CustomAnimationStateMachine::SetTrigger(std::string_view name) {
  auto* parameter = OfKind(MutableParameter(name), AnimatorParameterKind::Trigger);
  if (!parameter || parameter->defaultBool) return;
  parameter->defaultBool = true;
  Touch();
  CheckTransition();
}

void CustomAnimationStateMachine::SetTrigger(std::int32_t id) {
  auto* parameter = OfKind(MutableParameter(id), AnimatorParameterKind::Trigger);
  if (!parameter || parameter->defaultBool) return;
  parameter->defaultBool = true;
  Touch();
  CheckTransition();
}

// Starts no transition check, unlike the setters; a condition that wants the trigger unset is seen
// at the next regular check.
void CustomAnimationStateMachine::ResetTrigger(std::string_view name) {
  auto* parameter = OfKind(MutableParameter(name), AnimatorParameterKind::Trigger);
  if (!parameter || !parameter->defaultBool) return;
  parameter->defaultBool = false;
  Touch();
}

void CustomAnimationStateMachine::ResetTrigger(std::int32_t id) {
  auto* parameter = OfKind(MutableParameter(id), AnimatorParameterKind::Trigger);
  if (!parameter || !parameter->defaultBool) return;
  parameter->defaultBool = false;
  Touch();
}

// Reads Bool parameters only: a trigger gives false here even while it is set.
bool CustomAnimationStateMachine::GetBool(std::string_view name) const {
  const auto* parameter = OfKind(Find(name), AnimatorParameterKind::Bool);
  return parameter && parameter->defaultBool;
}

bool CustomAnimationStateMachine::GetBool(std::int32_t id) const {
  const auto* parameter = OfKind(Find(id), AnimatorParameterKind::Bool);
  return parameter && parameter->defaultBool;
}

std::int32_t CustomAnimationStateMachine::GetInteger(std::string_view name) const {
  const auto* parameter = OfKind(Find(name), AnimatorParameterKind::Int);
  // A missing parameter cannot be told from a stored 0; GetParameter or GetActiveParameter returns
  // null where there is none.
  return parameter ? parameter->defaultInt : 0;
}

std::int32_t CustomAnimationStateMachine::GetInteger(std::int32_t id) const {
  const auto* parameter = OfKind(Find(id), AnimatorParameterKind::Int);
  return parameter ? parameter->defaultInt : 0;
}

float CustomAnimationStateMachine::GetFloat(std::string_view name) const {
  const auto* parameter = OfKind(Find(name), AnimatorParameterKind::Float);
  return parameter ? parameter->defaultFloat : 0;
}

float CustomAnimationStateMachine::GetFloat(std::int32_t id) const {
  const auto* parameter = OfKind(Find(id), AnimatorParameterKind::Float);
  return parameter ? parameter->defaultFloat : 0;
}

bool CustomAnimationStateMachine::CheckTransition() {
  CustomAnimationState* current = currentState();
  if (!current) return false;
  // A match consumes its triggers here, before the updater decides what to do with the request.
  const StateTransitionRequest found = current->CheckTransition(*this);
  if (!found.target) return false;
  SetState(found.target, 0, found.transitionDuration, current->mCurrentTime);
  // True means that a transition was found and passed on, not that the state changed: the simple
  // updater ignores a request for the state already playing when nothing waits.
  return true;
}

// ---- Queries and callbacks ----

void CustomAnimationStateMachine::BindFrameSlot(std::int32_t slot) {
  mFrameSlot = slot;
  // Each state gets its own copy of the slot because Reset has no machine at hand through which to
  // drop the entry.
  for (auto& state : mStates) state->mFrameSlot = slot;
}

void CustomAnimationStateMachine::SyncFrameSlot() const {
  if (mFrameSlot >= 0) BakedAnimatorFrameCache::Sync(mFrameSlot);
}

void CustomAnimationStateMachine::Touch() {
  // Drops the entry, where SyncFrameSlot only fetches its time and frame; a machine without a slot
  // skips both.
  if (mFrameSlot >= 0) BakedAnimatorFrameCache::Invalidate(mFrameSlot);
}

CustomAnimationState* CustomAnimationStateMachine::GetState(std::string_view name) const {
  for (const auto& state : mStates) {
    if (state->mAnimStateInfo.stateName == name) return state.get();
  }
  return nullptr;
}

CustomAnimationState* CustomAnimationStateMachine::GetState(std::int32_t stateHashName) const {
  for (const auto& state : mStates) {
    // The ID is the hash of the state name, not of the clip name. If two names share a hash, the
    // earlier state is returned.
    if (state->mID == stateHashName) return state.get();
  }
  return nullptr;
}

std::vector<std::string> CustomAnimationStateMachine::GetAnimationNames() const {
  std::vector<std::string> names;
  names.reserve(mStates.size());
  // These are clip names, one per state in state order, so a clip used by two states appears
  // twice. Play looks up state names instead.
  for (const auto& state : mStates) names.push_back(state->mAnimInfo.clipName);
  return names;
}

bool CustomAnimationStateMachine::IsPlayingAnimation(std::string_view animStateName) const {
  const CustomAnimationState* current = currentState();
  const CustomAnimationState* next = nextState();
  // A state that waits or is being blended in counts as playing too, so two names can be true at
  // the same time.
  return (current && current->mAnimStateInfo.stateName == animStateName) ||
         (next && next->mAnimStateInfo.stateName == animStateName);
}

void CustomAnimationStateMachine::RegisterAnimationEventCallback(AnimationStringEventCallback stringEventCallback,
                                                                 AnimationIntEventCallback intEventCallback,
                                                                 AnimationFloatEventCallback floatEventCallback) {
  Touch();  // events of the short frame path need no callbacks
  // All three are replaced together; an empty argument clears the callback of that kind.
  mStringEventCallback = std::move(stringEventCallback);
  mIntEventCallback = std::move(intEventCallback);
  mFloatEventCallback = std::move(floatEventCallback);
}

void CustomAnimationStateMachine::UnregisterAnimationEventCallback() {
  Touch();
  mStringEventCallback = nullptr;
  mIntEventCallback = nullptr;
  mFloatEventCallback = nullptr;
}

// Each callback that is set gets the event, with the parameter of its own type: int first, then
// string, then float. Each is tested just before its turn, so an earlier callback can clear a
// later one for this same event.
void CustomAnimationStateMachine::FireEvent(const AnimationEventInfo& event) {
  // Copies, so a callback that replaces or clears itself is not destroyed while it runs.
  if (mIntEventCallback) {
    const auto callback = mIntEventCallback;
    callback(event.functionName, event.intParameter);
  }
  if (mStringEventCallback) {
    const auto callback = mStringEventCallback;
    callback(event.functionName, event.stringParameter);
  }
  if (mFloatEventCallback) {
    const auto callback = mFloatEventCallback;
    callback(event.functionName, event.floatParameter);
  }
}

}  // namespace HRX::Map
