/*
 * Drives the blend from one animation state to the next, one step per Update call. While idle, the
 * current state advances and may ask for a transition, which goes through SetState just as outside
 * requests do. During a blend a single timer moves both clips and gives the blend ratio. The
 * switch to the target comes one Update after the timer fills, and a request that had to wait
 * starts right after it.
 */
#include "map/view/animation/custom_animator_blend_state_transition_updater.h"

#include <algorithm>

#include "platform/scene/frame_loop.h"

namespace HRX::Map {

namespace {

// Stops at the last frame: with 30 frames, a time that maps to frame 34 gives 29.
float HeldFrame(const CustomAnimationState& state, float time) {
  return static_cast<float>(std::min(state.GetFrame(time), state.mAnimInfo.totalFrames - 1));
}

}  // namespace

float CustomAnimatorBlendStateTransitionUpdaterWithInterruption::normalizedDurationRatio() const {
  // A zero duration would divide by zero, so it reads as 0; a timer of 0.1 in a blend of 0.4 gives
  // 0.25.
  return mTransitionDuration == 0 ? 0 : mDurationTimer / mTransitionDuration;
}

float CustomAnimatorBlendStateTransitionUpdaterWithInterruption::currentStateFrameInTransitionDuration() const {
  return mCurrentState ? HeldFrame(*mCurrentState, mCurrentStateTransitionStartTime + mDurationTimer) : 0;
}

float CustomAnimatorBlendStateTransitionUpdaterWithInterruption::nextStateFrameInTransitionDuration() const {
  return mNextState ? HeldFrame(*mNextState, mNextStateTransitionStartTime + mDurationTimer) : 0;
}

void CustomAnimatorBlendStateTransitionUpdaterWithInterruption::UpdateTransition() {
  mDurationTimer += platform::Time::Delta();
  if (mDurationTimer < mTransitionDuration) return;
  // The state stays in place for one more frame with the timer held at the full duration, so the
  // ratio reads exactly 1 before the switch.
  mState = TransitionState::FinishTransitionNextFrame;
  mDurationTimer = mTransitionDuration;
}

void CustomAnimatorBlendStateTransitionUpdaterWithInterruption::StopTransition() {
  mState = TransitionState::NotInTransition;
  mDurationTimer = mTransitionDuration;
}

void CustomAnimatorBlendStateTransitionUpdaterWithInterruption::StartTransition() {
  mState = TransitionState::InTransition;
  mDurationTimer = 0;
  mNextStateTransitionStartTime = mNextStateStartOffset;
}

void CustomAnimatorBlendStateTransitionUpdaterWithInterruption::SwitchToNextState() {
  // The old state is rewound first, so when a state blends into itself the second Reset decides
  // its time.
  if (mCurrentState) mCurrentState->Reset(0);
  mCurrentState = mNextState;
  // The target has already played for the length of the blend: offset 0.1 and duration 0.3 resume
  // it at 0.4. This needs the duration, so that is cleared last.
  if (mCurrentState) mCurrentState->Reset(mTransitionDuration + mNextStateTransitionStartTime);
  mNextState = nullptr;
  mTransitionDuration = 0;
}

void CustomAnimatorBlendStateTransitionUpdaterWithInterruption::Update(float playSpeed,
                                                                       CustomAnimationStateMachine& statemachine) {
  switch (mState) {
    case TransitionState::NotInTransition: {
      if (!mCurrentState) return;
      const StateTransitionRequest found = mCurrentState->Update(playSpeed, true, statemachine);
      if (found.target) {
        SetState(found.target, 0, found.transitionDuration, found.transitionStartTime, statemachine.interruptionType);
      }
      return;
    }
    case TransitionState::InTransition:
      UpdateTransition();
      return;
    case TransitionState::FinishTransitionNextFrame: {
      StopTransition();
      SwitchToNextState();
      const InterruptInfo waiting = mInterruptInfo;
      // Emptied before SetState, so the request runs only once.
      mInterruptInfo = {};
      if (waiting.interruptState) {
        const float currentTime = mCurrentState ? mCurrentState->mCurrentTime : 0;
        // StopTransition has left the machine idle, so this starts a new blend at once, from the
        // time the new current state has reached.
        SetState(waiting.interruptState, 0, waiting.transitionDuration, currentTime, statemachine.interruptionType);
      }
      return;
    }
  }
}

void CustomAnimatorBlendStateTransitionUpdaterWithInterruption::SetState(CustomAnimationState* state,
                                                                         float nextStateStartOffset,
                                                                         float transitionDuration,
                                                                         float curStateTransitionStartTime,
                                                                         InterruptionType interruptionType) {
  if (!state) return;
  // A request for the state being blended away from never waits; it cuts back to it.
  const bool waits = mState == TransitionState::InTransition &&
                     interruptionType != InterruptionType::PlayNextAnimationImmediatly && state != mCurrentState;
  if (waits) {
    // A waiting request leaves the running blend as it is: its duration and start times apply when it starts.
    if (interruptionType == InterruptionType::WaitUntilFinishTransition) mInterruptInfo = {state, transitionDuration};
    return;
  }
  mNextStateStartOffset = nextStateStartOffset;
  mTransitionDuration = transitionDuration;
  mCurrentStateTransitionStartTime = curStateTransitionStartTime;
  mNextState = state;
  if (mState == TransitionState::NotInTransition) {
    StartTransition();
    return;
  }
  // A cut: the requested state starts at its own offset, not at the one of the transition it replaces.
  mState = TransitionState::NotInTransition;
  mDurationTimer = transitionDuration;
  mNextStateTransitionStartTime = nextStateStartOffset;
  SwitchToNextState();
}

}  // namespace HRX::Map
