#include "map/view/camera/camera_action.h"

namespace HRX::Map {

void CameraAction::OnFinish() {
  if (mFinishedCallback) mFinishedCallback();
  OnFinishImpl();
}

void CameraAction::OnInterrupted(CameraActionType type) {
  if (mInterruptedCallback) mInterruptedCallback(type);
}

void CameraAction::set_enabled(bool enabled) {
  mEnabled = enabled;
  if (enabled) mIsFinished = false;
}

void CameraAction::set_isFinished(bool finished) {
  mIsFinished = finished;
  mEnabled = !finished;
}

void CameraMoveToTargetInstantly::MoveTo(const platform::Vector3& targetPos, std::function<void()> onCameraReachTarget) {
  if (enabled()) return;
  set_enabled(true);
  mCameraReachTarget = std::move(onCameraReachTarget);
  mEndPos = targetPos;
}

platform::Vector3 CameraMoveToTargetInstantly::GetTargetPosition() {
  set_isFinished(true);
  return mEndPos;
}

void CameraMoveToTargetInstantly::OnFinishImpl() {
  // The callback may start the next jump.
  auto reached = std::move(mCameraReachTarget);
  mCameraReachTarget = nullptr;
  if (reached) reached();
}

}  // namespace HRX::Map
