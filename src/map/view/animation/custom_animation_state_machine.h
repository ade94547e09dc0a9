// The state machine of a baked model: frame by frame it advances the current state's clip time, fires the state's
// events, evaluates transitions over the animator parameters and carries out play requests, without the engine's
// animator. A transition updater decides how a change of state happens: the simple one cuts at the start of the next
// frame, the blend one mixes two states over the transition's duration. The mode follows the global blending state in
// every frame. Built from a data asset, which it only reads; it keeps its own parameter copies. Main thread.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "map/view/animation/baked_animation_data.h"

namespace HRX::Map {

enum class GlobalAnimationBlendingState : std::int32_t {
  Off = 0,                       // each model blends as it was baked
  EnableAnimationBlending = 1,   // all models blend
  DisableAnimationBlending = 2,  // no model blends
};

enum class InterruptionType : std::int32_t { PlayNextAnimationImmediatly = 0, WaitUntilFinishTransition = 1 };

class CustomAnimationState;
class CustomAnimationStateMachine;

struct CustomAnimStateTransitionCondition {
  TransitionConditionMode mode = TransitionConditionMode::If;
  std::string parameter;  // matching goes by name
  std::int32_t parameterHash = 0;
  float threshold = 0;
  // The machine's parameter of that name, found on first use and kept (the machine's parameters never move).
  AnimationParameterInfo* found = nullptr;
  bool looked = false;
};

class CustomAnimStateTransition {
 public:
  CustomAnimationState* mFrom = nullptr;
  CustomAnimationState* mTo = nullptr;
  std::vector<CustomAnimStateTransitionCondition> mConditions;
  bool mHasExitTime = false;
  float mExitTime = 0;            // normalized time of the owning state
  float mTransitionOffset = 0;    // seconds; kept, never applied
  float mTransitionDuration = 0;  // seconds

  CustomAnimationState* toState() const { return mTo; }
  const std::vector<CustomAnimStateTransitionCondition>& conditions() const { return mConditions; }
  float transitionDuration() const { return mTransitionDuration; }

  // True unless the transition has an exit time that `normalizedTime` has not reached yet.
  bool MatchExitTimeOnly(float normalizedTime) const;
  // All conditions hold at `normalizedTime`; a match consumes the triggers its conditions use. A transition without
  // conditions never matches here.
  bool Match(float normalizedTime, CustomAnimationStateMachine& statemachine);
  // Whether Match would be true now, with nothing consumed.
  bool WouldMatch(float normalizedTime, CustomAnimationStateMachine& statemachine);

 private:
  std::vector<AnimationParameterInfo*> mMatchedTriggers;  // triggers met in the running evaluation
};

// A transition found by a state: where to go, over how many seconds, from which time of the state being left.
struct StateTransitionRequest {
  CustomAnimationState* target = nullptr;
  float transitionDuration = 0;
  float transitionStartTime = 0;
};

class CustomAnimationState {
 public:
  CustomAnimationState(const AnimationInfo& clip, const AnimationStateInfo& record, std::int32_t animationIndex);

  std::int32_t mID = 0;  // name hash of the state name
  AnimationInfo mAnimInfo;
  AnimationStateInfo mAnimStateInfo;
  float mCurrentTime = 0;  // seconds since the clip start
  std::int32_t mCurrentFrame = 0;
  float mTimeStep = 0;  // seconds per sampled frame
  std::int32_t mAnimationIndex = 0;
  bool mPaused = false;  // cleared by every reset; nothing here sets it
  std::vector<bool> mTriggeredEvents;
  bool mSpeedParameterActive = false;
  float mSpeed = 1;
  AnimationParameterInfo* mSpeedParameter = nullptr;  // found on first use
  std::vector<CustomAnimStateTransition> mTransitions;
  // The frame-cache slot of the animator that steps this state (-1: none). While the cache holds, the time and frame
  // live in the cache and are copied here when the machine hands the state out or the entry is dropped; a reset or a
  // step through this object drops the entry first, so the next frame takes the full path. The other fields are read
  // when the entry is built and must not be written.
  std::int32_t mFrameSlot = -1;

  float currentFrame() const { return static_cast<float>(mCurrentFrame); }
  float currentTime() const { return mCurrentTime; }
  std::int32_t animationIndex() const { return mAnimationIndex; }
  const AnimationInfo& animInfo() const { return mAnimInfo; }
  const AnimationStateInfo& animStateInfo() const { return mAnimStateInfo; }
  std::int32_t id() const { return mID; }

  // Time over clip length, limited to 0..1.
  float GetNormalizedCurrentTime() const;
  // The sampled frame shown at `time`: floor(time / time step), saturated to the int32 range.
  std::int32_t GetFrame(float time) const;
  // To `startTime`, with every event flag and the paused flag cleared.
  void Reset(float startTime);
  // One frame: advances the time by the state's and the animator's speed, fires due events, and looks for a
  // transition (every frame with blending, at the clip's end without).
  StateTransitionRequest Update(float animatorSpeed, bool useBlending, CustomAnimationStateMachine& statemachine);
  // The first matching transition, else for a clip that does not loop the first free one whose exit time is reached.
  StateTransitionRequest CheckTransition(CustomAnimationStateMachine& statemachine);
  // The first transition without conditions whose exit time is reached at `normalizedTime`.
  StateTransitionRequest CheckFreeTransition(float normalizedTime) const;
  // Seconds of clip time per second of animator time: the state's speed, times its speed parameter when it has one.
  float Speed(CustomAnimationStateMachine& statemachine);

 private:
  void FireEvents(CustomAnimationStateMachine& statemachine);
  void EndOfClip();
};

class ICustomAnimatorStateTransitionUpdater {
 public:
  virtual ~ICustomAnimatorStateTransitionUpdater() = default;
  virtual void Update(float playSpeed, CustomAnimationStateMachine& statemachine) = 0;
  virtual void SetState(CustomAnimationState* state, float nextStateStartOffset, float transitionDuration,
                        float curStateTransitionStartTime, InterruptionType interruptionType) = 0;
  virtual CustomAnimationState* currentState() const = 0;
  virtual CustomAnimationState* nextState() const = 0;
  virtual float normalizedDurationRatio() const = 0;
  virtual float currentStateFrameInTransitionDuration() const = 0;
  virtual float nextStateFrameInTransitionDuration() const = 0;
  virtual bool IsInTransition() const = 0;
};

// Changes state by a cut: a requested state waits and becomes current at the start of the next frame.
class CustomAnimatorSimpleStateTransitionUpdater final : public ICustomAnimatorStateTransitionUpdater {
 public:
  explicit CustomAnimatorSimpleStateTransitionUpdater(CustomAnimationState* initState) : mCurrentState(initState) {}

  void Update(float playSpeed, CustomAnimationStateMachine& statemachine) override;
  void SetState(CustomAnimationState* state, float nextStateStartOffset, float transitionDuration,
                float curStateTransitionStartTime, InterruptionType interruptionType) override;
  CustomAnimationState* currentState() const override { return mCurrentState; }
  CustomAnimationState* nextState() const override { return mNextState; }
  float normalizedDurationRatio() const override { return 0; }
  float currentStateFrameInTransitionDuration() const override { return 0; }
  float nextStateFrameInTransitionDuration() const override { return 0; }
  bool IsInTransition() const override { return false; }

 private:
  void SwitchToNextState();

  CustomAnimationState* mCurrentState = nullptr;
  CustomAnimationState* mNextState = nullptr;
  float mNextStateStartOffset = 0;  // seconds
};

using AnimationStringEventCallback = std::function<void(const std::string&, const std::string&)>;
using AnimationIntEventCallback = std::function<void(const std::string&, std::int32_t)>;
using AnimationFloatEventCallback = std::function<void(const std::string&, float)>;

// Owned through a shared_ptr where callbacks may destroy its owner: a frame step then keeps it alive to its end.
class CustomAnimationStateMachine : public std::enable_shared_from_this<CustomAnimationStateMachine> {
 public:
  // Raises FormatError for a state whose clip index is out of range or a transition that names no state.
  CustomAnimationStateMachine(const std::vector<AnimationInfo>& animations,
                              const std::vector<AnimationStateInfo>& states,
                              const std::vector<AnimationParameterInfo>& parameters,
                              bool useAnimationBlendingWhenBaking);
  ~CustomAnimationStateMachine();
  CustomAnimationStateMachine(const CustomAnimationStateMachine&) = delete;
  CustomAnimationStateMachine& operator=(const CustomAnimationStateMachine&) = delete;

  InterruptionType interruptionType = InterruptionType::WaitUntilFinishTransition;

  // The frame-cache slot that describes this machine, told of every change made through the machine's operations;
  // -1 (the default) for a machine no animator steps.
  void BindFrameSlot(std::int32_t slot);

  // One frame with the global blending state; true when the blending mode changed in this call.
  bool Update(GlobalAnimationBlendingState state);
  bool IsAnimationBlendingEnabledNow(GlobalAnimationBlendingState state) const;

  // Changes to the state at its start, at once or over no time.
  void Play(std::string_view name);
  void Play(std::int32_t stateHashName);
  // Offset and duration as fractions of the target state's clip; the current state leaves from its present time.
  void Play(std::string_view name, float normalizedNextStateFixedStartOffset, float normalizedTransitionDuration);
  void Play(std::int32_t stateHashName, float normalizedNextStateFixedStartOffset, float normalizedTransitionDuration);
  // Offset and duration in seconds; the current state leaves from its present time.
  void PlayInFixedTime(std::string_view name, float nextStateFixedStartOffset, float fixedTransitionDuration);
  void PlayInFixedTime(std::int32_t stateHashName, float nextStateFixedStartOffset, float fixedTransitionDuration);
  void SetState(CustomAnimationState* state, float nextStateStartOffset, float transitionDuration,
                float curStateTransitionStartTime);

  void SetBool(std::string_view name, bool value);
  void SetBool(std::int32_t id, bool value);
  void SetInteger(std::string_view name, std::int32_t value);
  void SetInteger(std::int32_t id, std::int32_t value);
  void SetFloat(std::string_view name, float value);
  void SetFloat(std::int32_t id, float value);
  void SetTrigger(std::string_view name);
  void SetTrigger(std::int32_t id);
  void ResetTrigger(std::string_view name);
  void ResetTrigger(std::int32_t id);
  bool GetBool(std::string_view name) const;
  bool GetBool(std::int32_t id) const;
  std::int32_t GetInteger(std::string_view name) const;
  std::int32_t GetInteger(std::int32_t id) const;
  float GetFloat(std::string_view name) const;
  float GetFloat(std::int32_t id) const;
  AnimationParameterInfo* GetActiveParameter(std::string_view name);
  AnimationParameterInfo* GetActiveParameter(std::int32_t id);
  const AnimationParameterInfo* GetParameter(std::int32_t index) const;
  const std::vector<AnimationParameterInfo>& parameters() const { return mActiveParameters; }

  // Looks for a transition of the current state now and starts it; true when one was found.
  bool CheckTransition();

  CustomAnimationState* GetState(std::string_view name) const;
  CustomAnimationState* GetState(std::int32_t stateHashName) const;
  bool HasState(std::int32_t id) const { return GetState(id) != nullptr; }
  std::vector<std::string> GetAnimationNames() const;
  bool IsPlayingAnimation(std::string_view animStateName) const;

  // A state handed out holds its time and frame, which the frame cache may keep for it.
  CustomAnimationState* currentState() const {
    SyncFrameSlot();
    return mStateTransitionUpdater->currentState();
  }
  CustomAnimationState* nextState() const { return mStateTransitionUpdater->nextState(); }
  bool IsInTransitionDuration() const { return mStateTransitionUpdater->IsInTransition(); }
  float normalizedDurationRatio() const { return mStateTransitionUpdater->normalizedDurationRatio(); }
  float currentStateFrameInTransitionDuration() const {
    return mStateTransitionUpdater->currentStateFrameInTransitionDuration();
  }
  float nextStateFrameInTransitionDuration() const {
    return mStateTransitionUpdater->nextStateFrameInTransitionDuration();
  }

  float speed() const { return mSpeed; }
  void setSpeed(float value) {
    mSpeed = value;
    Touch();
  }
  bool enableAnimationBlendingNow() const { return mEnableAnimationBlendingNow; }

  void RegisterAnimationEventCallback(AnimationStringEventCallback stringEventCallback,
                                      AnimationIntEventCallback intEventCallback,
                                      AnimationFloatEventCallback floatEventCallback);
  void UnregisterAnimationEventCallback();
  // True while any event callback is set: only then can a frame step run code outside the machine.
  bool HasEventCallbacks() const {
    return static_cast<bool>(mIntEventCallback) || static_cast<bool>(mStringEventCallback) ||
           static_cast<bool>(mFloatEventCallback);
  }
  void UnregisterAnimationIntEventCallback() {
    mIntEventCallback = nullptr;
    Touch();
  }
  void UnregisterAnimationFloatEventCallback() {
    mFloatEventCallback = nullptr;
    Touch();
  }
  void UnregisterAnimationStringEventCallback() {
    mStringEventCallback = nullptr;
    Touch();
  }
  // The machine changed other than by a frame step: its frame-cache entry no longer holds.
  void Touch();
  // The current state gets the time and frame that the frame cache holds for it.
  void SyncFrameSlot() const;

  // Replaces the updater by a fresh one of the given mode, starting from `initState` with nothing waiting.
  void ChangeAnimationBlendStateTransitionUpdater(bool enableAnimationBlendingNow, CustomAnimationState* initState);

  // Calls the three callbacks for one event; they may change or clear themselves.
  void FireEvent(const AnimationEventInfo& event);

 private:
  template <typename Key>
  void PlayRequest(Key key, float startOffset, float duration, bool normalized, bool fromCurrentTime);
  template <typename Key>
  const AnimationParameterInfo* Find(Key key) const;
  // For the setters, which tell the frame cache themselves when a value changes.
  template <typename Key>
  AnimationParameterInfo* MutableParameter(Key key) {
    return const_cast<AnimationParameterInfo*>(Find(key));
  }

  std::int32_t mFrameSlot = -1;
  std::vector<std::unique_ptr<CustomAnimationState>> mStates;
  std::vector<AnimationParameterInfo> mActiveParameters;  // fixed size: states keep pointers into it
  float mSpeed = 1;
  bool mUseAnimationBlendingWhenBaking = false;
  bool mEnableAnimationBlendingNow = false;
  std::shared_ptr<ICustomAnimatorStateTransitionUpdater> mStateTransitionUpdater;
  AnimationIntEventCallback mIntEventCallback;
  AnimationStringEventCallback mStringEventCallback;
  AnimationFloatEventCallback mFloatEventCallback;
};

}  // namespace HRX::Map
