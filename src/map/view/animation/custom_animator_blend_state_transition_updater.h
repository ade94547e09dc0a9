// The transition updater of the blending mode: a change of state mixes the current and the next state for the
// transition's duration, by a ratio from 0 to 1, and only then makes the next state current. A request during a
// transition either cuts to its state at once or waits for the running transition to end, by the interruption type.
// While a transition runs neither state's own time advances and no event fires. Main thread.
#pragma once

#include "map/view/animation/custom_animation_state_machine.h"

namespace HRX::Map {

class CustomAnimatorBlendStateTransitionUpdaterWithInterruption final : public ICustomAnimatorStateTransitionUpdater {
 public:
  enum class TransitionState : std::int32_t { NotInTransition = 0, InTransition = 1, FinishTransitionNextFrame = 2 };

  // The request waiting for the running transition to end.
  struct InterruptInfo {
    CustomAnimationState* interruptState = nullptr;
    float transitionDuration = 0;  // seconds
  };

  explicit CustomAnimatorBlendStateTransitionUpdaterWithInterruption(CustomAnimationState* initState)
      : mCurrentState(initState) {}

  void Update(float playSpeed, CustomAnimationStateMachine& statemachine) override;
  void SetState(CustomAnimationState* state, float nextStateStartOffset, float transitionDuration,
                float curStateTransitionStartTime, InterruptionType interruptionType) override;
  CustomAnimationState* currentState() const override { return mCurrentState; }
  CustomAnimationState* nextState() const override { return mNextState; }
  float normalizedDurationRatio() const override;
  float currentStateFrameInTransitionDuration() const override;
  float nextStateFrameInTransitionDuration() const override;
  bool IsInTransition() const override { return mState != TransitionState::NotInTransition; }

  TransitionState state() const { return mState; }
  const InterruptInfo& interruptInfo() const { return mInterruptInfo; }

  void UpdateTransition();
  void StopTransition();
  void StartTransition();
  void SwitchToNextState();

 private:
  CustomAnimationState* mCurrentState = nullptr;
  CustomAnimationState* mNextState = nullptr;
  InterruptInfo mInterruptInfo;
  TransitionState mState = TransitionState::NotInTransition;
  float mDurationTimer = 0;  // seconds since the transition started, held at the duration when it ends
  float mTransitionDuration = 0;
  float mCurrentStateTransitionStartTime = 0;
  float mNextStateTransitionStartTime = 0;  // the next state's start offset
  float mNextStateStartOffset = 0;          // of the request that started or cut the running transition
};

}  // namespace HRX::Map
