/*
 * Brings the camera to a given position, mostly in two phases: a level glide and a zoom along the
 * view direction. StartMoving stores the start, the end and the durations, and each
 * GetTargetPosition call then adds the frame time and returns the next position until the action
 * marks itself finished. CameraMoveToTargetRev runs the zoom first, and
 * CameraMoveToTargetInstantly has no phases. The timed moves share the manager's isMovingToTarget
 * flag, raised at the start and lowered at the finish. The reach callback runs last, when the
 * move's own state is already cleared.
 */
#include "map/view/camera/camera_move_to_target.h"

#include <algorithm>
#include <utility>

#include "map/view/camera/camera_geometry.h"
#include "map/view/camera/map_camera_mgr.h"
#include "map/view/camera/map_camera_setting.h"
#include "platform/scene/frame_loop.h"

namespace HRX::Map {
namespace {

constexpr float kMillisecondsPerSecond = 1000;

// Without a camera setting the zoom goal is 0.
float VDFOfHeight(float height) {
  const MapCameraSetting* setting = MapCameraMgr::cameraSetting();
  return setting ? setting->GetCameraDXFFromHeight(height) : 0;
}

bool Reached(const platform::Vector3& a, const platform::Vector3& b) {
  const platform::Vector3 d = a - b;
  return glm::dot(d, d) < kReachedSquared;
}

// The eased share of a phase that has run `elapsed` of `duration` seconds.
float Progress(float elapsed, float duration) {
  // A phase without length is complete at once; this also avoids dividing by zero below.
  if (ApproximatelyEqual(duration, 0)) return 1;
  // Slow at both ends: a quarter of the time gives a share of about 0.16, half gives 0.5, and past
  // the end it stays 1.
  return Smoothstep01(std::clamp(elapsed, 0.0f, duration) / duration);
}

// With a zoom duration of 0 there is no second phase, and the glide itself covers any difference
// in height.
bool NeedZoom(const platform::Vector3& start, const platform::Vector3& target, float zoomDuration) {
  if (zoomDuration == 0) return false;
  return !ApproximatelyEqual(start.y, target.y);
}

// A move that starts while another runs gives back the drag and the zoom that the running one may have held.
void ReleaseInputOfRunningMove() {
  MapCameraMgr::EnableCameraDrag(true);
  MapCameraMgr::EnableCameraZoom(true);
}

// The callback is taken out first: it may start the next move.
void Call(std::function<void()>& callback) {
  auto call = std::move(callback);
  callback = nullptr;
  if (call) call();
}

}  // namespace

// Goes back from endPos against the view direction up to height startY, so both positions look at
// the same ground point. With endPos (0, 10, 0), direction (0, -0.6, 0.8) and startY 40 the way is
// 30 / 0.6 = 50, which gives (0, 40, -40). The direction's y must not be 0.
platform::Vector3 CalculateMoveEndPos(const platform::Vector3& endPos, const platform::Vector3& cameraDir,
                                      float startY) {
  return endPos - cameraDir * ((startY - endPos.y) / -cameraDir.y);
}

// ---- CameraMoveToTarget ----

CameraMoveToTarget::CameraMoveToTarget(CameraActionType type) : ZoomActionBase(type) { Init(); }

bool CameraMoveToTarget::NeedZoomCamera(const platform::Vector3& start, const platform::Vector3& target) const {
  return NeedZoom(start, target, mZoomDuration);
}

void CameraMoveToTarget::StartMoving(const platform::Vector3& targetPos, float moveDuration, float zoomDuration,
                                     std::function<void()> onCameraReachTarget, bool clampBorder, bool forceMoving) {
  if (MapCameraMgr::isMovingToTarget()) {
    ReleaseInputOfRunningMove();
    MapCameraMgr::set_clampBorder(mOriginalClampBorderValue);
  }
  if (enabled() && !forceMoving) return;
  // Keeps the arguments for RestoreState. The callback has to be copied here, before the std::move
  // below empties the parameter.
  mMoveState = {targetPos, moveDuration, zoomDuration, onCameraReachTarget, clampBorder, forceMoving};
  MapCameraMgr::set_isMovingToTarget(true);
  set_enabled(true);
  mState = State::PrepareMoving;
  mMoveDuration = moveDuration;
  mStartPos = MapCameraMgr::updatedCameraPosition();
  mEndPos = targetPos;
  mZoomDuration = zoomDuration;
  mCameraReachTarget = std::move(onCameraReachTarget);
  mClampBorder = clampBorder;
  // Reads mZoomDuration, so it has to come after the assignment above.
  if (NeedZoomCamera(mStartPos, mEndPos)) {
    // First a glide at the current height to where the camera looks at the end position's ground point.
    mMoveEndPos = CalculateMoveEndPos(mEndPos, MapCameraForward(), mStartPos.y);
  } else {
    mMoveEndPos = mEndPos;
    // Makes NeedZoomCamera answer false at the end of the glide too, so the move ends after one
    // phase.
    mZoomDuration = 0;
  }
}

void CameraMoveToTarget::Update(const platform::Vector3&) {
  switch (mState) {
    case State::Idle:
      set_enabled(false);
      return;
    case State::PrepareMoving:
      MapCameraMgr::InvokeStartMovingCallback();
      mState = State::Moving;
      Init();
      // Read before the override on the next line, because Finish puts this value back.
      mOriginalClampBorderValue = MapCameraMgr::clampBorder();
      MapCameraMgr::set_clampBorder(mClampBorder);
      // The clock starts with the first pass, so time between StartMoving and that pass does not
      // shorten the glide.
      mElapsedTime = 0;
      mIsZooming = false;
      return;
    case State::Moving:
      return;
  }
}

platform::Vector3 CameraMoveToTarget::GetTargetPosition() {
  // Nothing to travel: the move finishes on this pass, whatever its durations are.
  if (Reached(mStartPos, mEndPos)) {
    set_isFinished(true);
    return mEndPos;
  }
  mElapsedTime += platform::Time::Delta();
  if (mIsZooming) {
    // In this phase the position comes from the zoom base's mCameraPos and no longer from the
    // interpolation below.
    if (UpdateZooming()) set_isFinished(true);
    return mCameraPos;
  }
  const platform::Vector3 result = mStartPos + (mMoveEndPos - mStartPos) * Progress(mElapsedTime, mMoveDuration);
  if (mElapsedTime >= mMoveDuration) {
    // Tested while mStartPos still has the height of the glide; the lines below overwrite it.
    if (NeedZoomCamera(mStartPos, mEndPos)) {
      mElapsedTime = 0;
      mIsZooming = true;
      mStartPos = mMoveEndPos;
      mMoveEndPos = mEndPos;
      mMoveDuration = mZoomDuration;
      // The durations here are in seconds, while the zoom takes milliseconds: 0.5 becomes 500.
      AutoZoomToVDF(VDFOfHeight(mEndPos.y), mZoomDuration * kMillisecondsPerSecond);
    } else {
      set_isFinished(true);
    }
  }
  // On the pass that switches to the zoom this is still the end of the glide, as it was computed
  // before the fields changed.
  return result;
}

void CameraMoveToTarget::Finish(bool restoreState) {
  MapCameraMgr::set_isMovingToTarget(false);
  MapCameraMgr::set_clampBorder(mOriginalClampBorderValue);
  // Has to come before the callback: a move started there sets PrepareMoving, which a later Idle
  // would wipe out.
  mState = State::Idle;
  if (restoreState) {
    // RestoreState starts the move again with the saved copy of the callback, so calling it here
    // would report an arrival too early.
    mCameraReachTarget = nullptr;
    return;
  }
  // Last, so that a callback that starts the next move finds this one over.
  Call(mCameraReachTarget);
}

void CameraMoveToTarget::SaveState(bool keepOriginalDuration) {
  // Takes off the time the running phase has used: a zoom of 2 seconds that has run for 0.5 keeps
  // 1.5. It never goes below 0.
  if (!keepOriginalDuration) mMoveState.zoomDuration = std::max(0.0f, mMoveState.zoomDuration - mElapsedTime);
}

void CameraMoveToTarget::RestoreState(bool changeAngle) {
  set_isFinished(true);
  Finish(true);
  // A copy, since changeAngle rewrites the target and StartMoving assigns mMoveState anew.
  MoveState saved = mMoveState;
  if (changeAngle) {
    // Takes the saved x and z as a ground point and the saved y as the height to look from, so the
    // position fits the camera's present direction.
    saved.targetPos = CameraPositionLookingAt(saved.targetPos.x, 0, saved.targetPos.z, saved.targetPos.y);
  }
  // With a move duration of 0 the glide is over in one pass and only the rest of the zoom takes
  // time. It is forced so that an action still enabled does not refuse it.
  StartMoving(saved.targetPos, 0, saved.zoomDuration, saved.cameraReachTargetCallback, saved.clampBorder, true);
}

// ---- CameraMoveToTarget2D ----

CameraMoveToTarget2D::CameraMoveToTarget2D(CameraActionType type) : ZoomActionBase2D(type) { Init(); }

// Here a zoom changes the orthographic size, so the sizes are compared and not the heights.
bool CameraMoveToTarget2D::NeedZoomCamera() const {
  if (mZoomDuration == 0) return false;
  return !ApproximatelyEqual(mTargetOrthographicSize, MapCameraMgr::updatedOrthographicSize());
}

void CameraMoveToTarget2D::StartMoving(float targetX, float targetZ, float targetOrthoGraphicSize, float moveDuration,
                                       float zoomDuration, std::function<void()> onCameraReachTarget, bool clampBorder,
                                       bool forceMoving) {
  if (MapCameraMgr::isMovingToTarget()) ReleaseInputOfRunningMove();
  if (enabled() && !forceMoving) return;
  mMoveState = {targetX,     targetZ,    targetOrthoGraphicSize, moveDuration, zoomDuration, onCameraReachTarget,
                clampBorder, forceMoving};
  MapCameraMgr::set_isMovingToTarget(true);
  set_enabled(true);
  mState = State::PrepareMoving;
  mMoveDuration = moveDuration;
  mStartPos = MapCameraMgr::updatedCameraPosition();
  // The camera keeps its height, so the glide can go directly to the end position.
  mEndPos = {targetX, mStartPos.y, targetZ};
  mMoveEndPos = mEndPos;
  mTargetOrthographicSize = targetOrthoGraphicSize;
  mZoomDuration = zoomDuration;
  // Has to follow the two assignments above, which NeedZoomCamera reads.
  if (!NeedZoomCamera()) mZoomDuration = 0;
  mCameraReachTarget = std::move(onCameraReachTarget);
  mClampBorder = clampBorder;
}

void CameraMoveToTarget2D::Update(const platform::Vector3&) {
  switch (mState) {
    case State::Idle:
      set_enabled(false);
      return;
    case State::PrepareMoving:
      MapCameraMgr::InvokeStartMovingCallback();
      mState = State::Moving;
      Init();
      mOriginalClampBorderValue = MapCameraMgr::clampBorder();
      MapCameraMgr::set_clampBorder(mClampBorder);
      mElapsedTime = 0;
      mIsZooming = false;
      return;
    case State::Moving:
      return;
  }
}

platform::Vector3 CameraMoveToTarget2D::GetTargetPosition() {
  mElapsedTime += platform::Time::Delta();
  if (mIsZooming) {
    if (UpdateZooming()) set_isFinished(true);
    // Only the orthographic size changes in this phase; the camera stays where the manager has it.
    return MapCameraMgr::updatedCameraPosition();
  }
  const platform::Vector3 result = mStartPos + (mMoveEndPos - mStartPos) * Progress(mElapsedTime, mMoveDuration);
  if (mElapsedTime >= mMoveDuration) {
    if (NeedZoomCamera()) {
      mElapsedTime = 0;
      mIsZooming = true;
      mStartPos = mMoveEndPos;
      mMoveEndPos = mEndPos;
      mMoveDuration = mZoomDuration;
      AutoZoomToOrthoSize(mTargetOrthographicSize, mZoomDuration * kMillisecondsPerSecond);
    } else {
      set_isFinished(true);
    }
  }
  return result;
}

void CameraMoveToTarget2D::OnFinishImpl() {
  MapCameraMgr::set_isMovingToTarget(false);
  MapCameraMgr::set_clampBorder(mOriginalClampBorderValue);
  // Set before the callback for the same reason as in CameraMoveToTarget::Finish.
  mState = State::Idle;
  Call(mCameraReachTarget);
}

// ---- CameraMoveStraightToTarget ----

CameraMoveStraightToTarget::CameraMoveStraightToTarget(CameraActionType type) : CameraAction(type) {}

// Both phases are plain interpolations of the position, without a zoom animation. The last
// argument is ignored, and a call while the action is enabled starts nothing.
void CameraMoveStraightToTarget::StartMoving(const platform::Vector3& targetPos, float moveDuration, float zoomDuration,
                                             std::function<void()> onCameraReachTarget, bool) {
  if (MapCameraMgr::isMovingToTarget()) ReleaseInputOfRunningMove();
  if (enabled()) return;
  MapCameraMgr::set_isMovingToTarget(true);
  set_enabled(true);
  mStartPos = MapCameraMgr::updatedCameraPosition();
  mEndPos = targetPos;
  mZoomDuration = zoomDuration;
  mCameraReachTarget = std::move(onCameraReachTarget);
  if (NeedZoom(mStartPos, mEndPos, mZoomDuration)) {
    mMoveEndPos = CalculateMoveEndPos(mEndPos, MapCameraForward(), mStartPos.y);
  } else {
    mMoveEndPos = mEndPos;
    mZoomDuration = 0;
  }
  mElapsedTime = 0;
  mMoveDuration = moveDuration;
  mIsZooming = false;
}

platform::Vector3 CameraMoveStraightToTarget::GetTargetPosition() {
  if (Reached(mStartPos, mEndPos)) {
    set_isFinished(true);
    return mEndPos;
  }
  mElapsedTime += platform::Time::Delta();
  const bool done = ApproximatelyEqual(mMoveDuration, 0) || mElapsedTime >= mMoveDuration;
  // Serves both phases: the switch below exchanges the end points and the duration and sets the
  // clock back to 0.
  const platform::Vector3 result = mStartPos + (mMoveEndPos - mStartPos) * Progress(mElapsedTime, mMoveDuration);
  if (mIsZooming) {
    if (done) set_isFinished(true);
    return result;
  }
  if (mElapsedTime >= mMoveDuration) {
    if (NeedZoom(mStartPos, mEndPos, mZoomDuration)) {
      mElapsedTime = 0;
      mIsZooming = true;
      mStartPos = mMoveEndPos;
      // The zoom ends at the clamped position, which can differ from the mEndPos that was asked
      // for.
      mMoveEndPos = MapCameraMgr::ClampPosition(mEndPos, true);
      mMoveDuration = mZoomDuration;
    } else {
      set_isFinished(true);
    }
  }
  return result;
}

void CameraMoveStraightToTarget::OnFinishImpl() {
  MapCameraMgr::set_isMovingToTarget(false);
  Call(mCameraReachTarget);
}

// ---- CameraMoveToTargetRev ----

CameraMoveToTargetRev::CameraMoveToTargetRev(CameraActionType type) : ZoomActionBase(type) { Init(); }

// The counterpart of CalculateMoveEndPos: goes from the start along the view direction to height
// endY. From (0, 40, -40) with direction (0, -0.6, 0.8) to height 10 it gives (0, 10, 0). The
// direction's y must not be 0.
platform::Vector3 CameraMoveToTargetRev::CalculateZoomEndPos(const platform::Vector3& startPos,
                                                             const platform::Vector3& cameraDir, float endY) {
  return startPos - cameraDir * ((startPos.y - endY) / cameraDir.y);
}

void CameraMoveToTargetRev::StartMoving(const platform::Vector3& targetPos, float moveDuration, float zoomDuration,
                                        std::function<void()> onCameraReachTarget) {
  if (enabled()) return;
  // An earlier move cut short in its zoom leaves its animation behind: it must not steer this one.
  Init();
  Reset();
  // Called directly from StartMoving, not from the first Update as in CameraMoveToTarget.
  MapCameraMgr::InvokeStartMovingRevCallback();
  set_enabled(true);
  MapCameraMgr::set_isMovingToTarget(true);
  mStartPos = MapCameraMgr::updatedCameraPosition();
  mEndPos = targetPos;
  mZoomDuration = zoomDuration;
  mCameraReachTarget = std::move(onCameraReachTarget);
  if (NeedZoom(mStartPos, mEndPos, mZoomDuration)) {
    mIsZooming = true;
    mMoveEndPos = CalculateZoomEndPos(mStartPos, MapCameraForward(), mEndPos.y);
    AutoZoomToVDF(VDFOfHeight(mEndPos.y), mZoomDuration * kMillisecondsPerSecond);
  } else {
    mIsZooming = false;
    mZoomDuration = 0;
    mMoveEndPos = mEndPos;
  }
  mElapsedTime = 0;
  mMoveDuration = moveDuration;
}

platform::Vector3 CameraMoveToTargetRev::GetTargetPosition() {
  // Also ends the move when the zoom has landed on the end position, without waiting for the
  // glide's duration.
  if (Reached(mStartPos, mEndPos)) {
    set_isFinished(true);
    return mEndPos;
  }
  if (mIsZooming) {
    if (UpdateZooming()) {
      // The end of the zoom becomes the start of the glide, so it has to be taken before
      // mMoveEndPos changes. The clock did not run during the zoom, so the glide gets its full
      // duration.
      mStartPos = mMoveEndPos;
      mMoveEndPos = mEndPos;
      mIsZooming = false;
    }
    return mCameraPos;
  }
  mElapsedTime += platform::Time::Delta();
  if (mElapsedTime >= mMoveDuration) set_isFinished(true);
  return mStartPos + (mMoveEndPos - mStartPos) * Progress(mElapsedTime, mMoveDuration);
}

void CameraMoveToTargetRev::OnFinishImpl() {
  MapCameraMgr::set_isMovingToTarget(false);
  Call(mCameraReachTarget);
}

// ---- CameraMoveToTargetInstantly ----

CameraMoveToTargetInstantly::CameraMoveToTargetInstantly(CameraActionType type) : ZoomActionBase(type) {}

// Only stores the goal; the jump happens when GetTargetPosition is next read. A second call before
// the action is over is ignored, and so is its callback.
void CameraMoveToTargetInstantly::MoveTo(const platform::Vector3& targetPos,
                                         std::function<void()> onCameraReachTarget) {
  if (enabled()) return;
  Reset();
  set_enabled(true);
  mCameraReachTarget = std::move(onCameraReachTarget);
  mEndPos = targetPos;
}

platform::Vector3 CameraMoveToTargetInstantly::GetTargetPosition() {
  set_isFinished(true);
  return mEndPos;
}

void CameraMoveToTargetInstantly::OnFinishImpl() { Call(mCameraReachTarget); }

}  // namespace HRX::Map
