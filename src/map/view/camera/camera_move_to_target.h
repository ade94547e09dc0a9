// The actions that take the camera to a requested camera position: the glide at the current height followed by a zoom
// along the view line, the glide followed by a straight line, the zoom followed by a glide, the jump in one pass, and
// on orthographic maps the glide followed by a change of the orthographic size. A move holds the manager's
// isMovingToTarget flag while it runs (the jump does not). Callbacks run in the camera pass and may start the next
// move. Main thread only.
#pragma once

#include <functional>

#include "map/view/camera/camera_action.h"
#include "map/view/camera/zoom_actions.h"
#include "map/view/camera/zoom_actions_2d.h"
#include "platform/math/math.h"

namespace HRX::Map {

// The point at height startY on the line through endPos along cameraDir.
platform::Vector3 CalculateMoveEndPos(const platform::Vector3& endPos, const platform::Vector3& cameraDir,
                                      float startY);

class CameraMoveToTarget : public ZoomActionBase {
 public:
  enum class State { Idle = 0, PrepareMoving = 1, Moving = 2 };
  // The last request, kept so that a move can be resumed.
  struct MoveState {
    platform::Vector3 targetPos{0, 0, 0};
    float moveDuration = 0;
    float zoomDuration = 0;
    std::function<void()> cameraReachTargetCallback;
    bool clampBorder = false;
    bool forceMoving = false;
  };

  explicit CameraMoveToTarget(CameraActionType type = CameraActionType::MoveToTarget);

  // Durations in seconds. Ignored while a move of this action runs, unless forceMoving; the ignored request's
  // callback is never called.
  void StartMoving(const platform::Vector3& targetPos, float moveDuration, float zoomDuration,
                   std::function<void()> onCameraReachTarget, bool clampBorder, bool forceMoving);
  // False when the zoom duration is 0, else whether the two heights differ.
  bool NeedZoomCamera(const platform::Vector3& start, const platform::Vector3& target) const;
  // Ends the move; unless restoring, the caller's callback runs.
  void Finish(bool restoreState);
  // Unless keepOriginalDuration, the saved zoom time shrinks by the time this phase has run.
  void SaveState(bool keepOriginalDuration);
  // Ends the move without its callback and starts the saved one again with no glide; with changeAngle the target
  // is placed anew for the camera's current direction.
  void RestoreState(bool changeAngle);

  State state() const { return mState; }
  const MoveState& moveState() const { return mMoveState; }
  bool isZooming() const { return mIsZooming; }

  void Update(const platform::Vector3& currentCameraPos) override;
  platform::Vector3 GetTargetPosition() override;

 protected:
  void OnFinishImpl() override { Finish(false); }

 private:
  platform::Vector3 mStartPos{0, 0, 0};
  platform::Vector3 mEndPos{0, 0, 0};
  platform::Vector3 mMoveEndPos{0, 0, 0};
  float mElapsedTime = 0;
  float mMoveDuration = 0;
  float mZoomDuration = 0;
  bool mOriginalClampBorderValue = false;
  bool mIsZooming = false;
  std::function<void()> mCameraReachTarget;
  State mState = State::Idle;
  MoveState mMoveState;
  bool mClampBorder = false;
};

// Orthographic maps: a glide on the plane, then an animated change of the orthographic size. It has no save and
// resume, and a request to where the camera stands still runs its full time.
class CameraMoveToTarget2D : public ZoomActionBase2D {
 public:
  using State = CameraMoveToTarget::State;
  struct MoveState {
    float targetX = 0;
    float targetZ = 0;
    float targetOrthographicSize = 0;
    float moveDuration = 0;
    float zoomDuration = 0;
    std::function<void()> cameraReachTargetCallback;
    bool clampBorder = false;
    bool forceMoving = false;
  };

  explicit CameraMoveToTarget2D(CameraActionType type = CameraActionType::MoveToTarget);

  void StartMoving(float targetX, float targetZ, float targetOrthoGraphicSize, float moveDuration, float zoomDuration,
                   std::function<void()> onCameraReachTarget, bool clampBorder, bool forceMoving);
  // Whether the target size differs from the pass's working size (never with a zoom duration of 0).
  bool NeedZoomCamera() const;
  State state() const { return mState; }

  void Update(const platform::Vector3& currentCameraPos) override;
  platform::Vector3 GetTargetPosition() override;

 protected:
  void OnFinishImpl() override;

 private:
  platform::Vector3 mStartPos{0, 0, 0};
  platform::Vector3 mEndPos{0, 0, 0};
  platform::Vector3 mMoveEndPos{0, 0, 0};
  float mElapsedTime = 0;
  float mMoveDuration = 0;
  float mZoomDuration = 0;
  float mTargetOrthographicSize = 0;
  bool mOriginalClampBorderValue = false;
  bool mIsZooming = false;
  std::function<void()> mCameraReachTarget;
  State mState = State::Idle;
  MoveState mMoveState;
  bool mClampBorder = false;
};

// A glide at the current height, then a straight eased line to the end position as the border clamp admits it.
class CameraMoveStraightToTarget : public CameraAction {
 public:
  explicit CameraMoveStraightToTarget(CameraActionType type = CameraActionType::MoveToTargetStraight);

  // Ignored while a move of this action runs; clampBorder has no effect.
  void StartMoving(const platform::Vector3& targetPos, float moveDuration, float zoomDuration,
                   std::function<void()> onCameraReachTarget, bool clampBorder);

  void Update(const platform::Vector3&) override {}
  platform::Vector3 GetTargetPosition() override;

 protected:
  void OnFinishImpl() override;

 private:
  platform::Vector3 mStartPos{0, 0, 0};
  platform::Vector3 mEndPos{0, 0, 0};
  platform::Vector3 mMoveEndPos{0, 0, 0};
  float mElapsedTime = 0;
  float mMoveDuration = 0;
  float mZoomDuration = 0;
  bool mIsZooming = false;
  std::function<void()> mCameraReachTarget;
};

// The zoom along the view line first, then the glide at the end height.
class CameraMoveToTargetRev : public ZoomActionBase {
 public:
  explicit CameraMoveToTargetRev(CameraActionType type = CameraActionType::MoveToTargetRev);

  // Ignored while a move of this action runs.
  void StartMoving(const platform::Vector3& targetPos, float moveDuration, float zoomDuration,
                   std::function<void()> onCameraReachTarget);
  // The point at height endY on the line through startPos along cameraDir.
  static platform::Vector3 CalculateZoomEndPos(const platform::Vector3& startPos, const platform::Vector3& cameraDir,
                                               float endY);
  bool isZooming() const { return mIsZooming; }

  void Update(const platform::Vector3&) override {}
  platform::Vector3 GetTargetPosition() override;

 protected:
  void OnFinishImpl() override;

 private:
  platform::Vector3 mStartPos{0, 0, 0};
  platform::Vector3 mEndPos{0, 0, 0};
  platform::Vector3 mMoveEndPos{0, 0, 0};
  float mElapsedTime = 0;
  float mMoveDuration = 0;
  float mZoomDuration = 0;
  bool mIsZooming = false;
  std::function<void()> mCameraReachTarget;
};

// Jumps to a camera position in one pass: its target is taken and the action finished in the same frame.
class CameraMoveToTargetInstantly : public ZoomActionBase {
 public:
  explicit CameraMoveToTargetInstantly(CameraActionType type = CameraActionType::MoveToTargetInstantly);

  // Ignored while a jump is pending.
  void MoveTo(const platform::Vector3& targetPos, std::function<void()> onCameraReachTarget);

  void Update(const platform::Vector3&) override {}
  platform::Vector3 GetTargetPosition() override;

 protected:
  void OnFinishImpl() override;

 private:
  platform::Vector3 mEndPos{0, 0, 0};
  std::function<void()> mCameraReachTarget;
};

}  // namespace HRX::Map
