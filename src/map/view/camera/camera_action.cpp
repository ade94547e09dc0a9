/*
 * Runs the callbacks and keeps the two flags linked, so that no setter leaves an action both
 * enabled and finished.
 */
#include "map/view/camera/camera_action.h"

namespace HRX::Map {

void CameraAction::OnFinish() {
  if (mFinishedCallback) mFinishedCallback();
  OnFinishImpl();
}

void CameraAction::OnInterrupted(CameraActionType type) {
  if (mInterruptedCallback) mInterruptedCallback(type);
}

// Disabling leaves the finished flag as it was, so an action can be neither enabled nor finished.
void CameraAction::set_enabled(bool enabled) {
  mEnabled = enabled;
  if (enabled) mIsFinished = false;
}

void CameraAction::set_isFinished(bool finished) {
  mIsFinished = finished;
  mEnabled = !finished;
}

}  // namespace HRX::Map
