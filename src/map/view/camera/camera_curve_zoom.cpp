/*
 * Plays a timed move between two recorded ends. StartZooming stores both ends and enables the
 * action; each GetTargetPosition then advances the clock, turns the root and returns the position,
 * so it has to be called once per frame. OnFinishImpl passes on the arrival callback.
 */
#include "map/view/camera/camera_curve_zoom.h"

#include <algorithm>

#include "map/view/camera/map_camera_mgr.h"
#include "platform/scene/frame_loop.h"
#include "platform/scene/scene_object.h"

namespace HRX::Map {

CameraCurveZoom::CameraCurveZoom(CameraActionType type) : CameraAction(type) {
  moveAxis = CameraMoveAxis::All;
  ownAxis = CameraMoveAxis::All;
  set_isFinished(true);
}

void CameraCurveZoom::StartZooming(float zDistance, float targetHeight, float targetAngle, float duration,
                                   std::function<void()> onReachTarget) {
  // A refused request loses its callback without a call; the running move keeps its own.
  if (enabled()) return;
  mOnReachTarget = std::move(onReachTarget);
  mTime = 0;
  mStartPos = MapCameraMgr::updatedCameraPosition();
  const platform::SceneObject* root = MapCameraMgr::MapCameraRoot();
  mStartAngle = root ? platform::EulerAngles(root->Transform().Rotation()).x : 0;
  mEndPos = {mStartPos.x, targetHeight, mStartPos.z + zDistance};
  mEndAngle = targetAngle;
  mDuration = duration;
  set_enabled(true);
}

float CameraCurveZoom::AngleAt(float time) const {
  // A duration of zero counts as complete, which avoids the division and jumps to the end.
  const float s = mDuration > 0 ? std::clamp(time / mDuration, 0.0f, 1.0f) : 1.0f;
  // A quarter of the way through, the factor is 0.1875 - 0.03125 = 0.15625, so a pitch going from
  // 30 to 50 stands at 33.125.
  return mStartAngle + (mEndAngle - mStartAngle) * (3 * s * s - 2 * s * s * s);
}

platform::Vector3 CameraCurveZoom::GetTargetPosition() {
  mTime = std::min(mTime + platform::Time::Delta(), mDuration);
  if (platform::SceneObject* root = MapCameraMgr::MapCameraRoot()) {
    root->Transform().SetRotation(platform::Euler(AngleAt(mTime), 0, 0));
  }
  const float f = mDuration > 0 ? std::clamp(mTime / mDuration, 0.0f, 1.0f) : 1.0f;
  const platform::Vector3 position = mStartPos + (mEndPos - mStartPos) * f;
  // Changes the flags only; the callback waits for OnFinish.
  if (mTime >= mDuration) set_isFinished(true);
  return position;
}

void CameraCurveZoom::OnFinishImpl() {
  // The callback may start the next move.
  auto reached = std::move(mOnReachTarget);
  // Cleared before the call: a new move started inside the callback stores its own callback here,
  // and clearing later would erase it.
  mOnReachTarget = nullptr;
  if (reached) reached();
}

}  // namespace HRX::Map
