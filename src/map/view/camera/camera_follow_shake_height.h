// Camera actions that the game drives rather than touches: following a moving target, shaking the camera container
// about its rest position, raising the camera as the view centre leaves a centre point, and the minimum camera height
// that the city level of detail reports frame by frame. Main thread only.
#pragma once

#include <optional>

#include "map/core/curve_config.h"
#include "map/view/camera/camera_action.h"
#include "map/view/camera/zoom_actions.h"
#include "platform/math/math.h"

namespace HRX::Map {

// Catches up with the target at a constant speed, then sticks to it. It never finishes by itself: Cancel, or an
// earlier action of the pass that owns its axes, ends it.
class CameraFollowTarget : public CameraAction {
 public:
  explicit CameraFollowTarget(CameraActionType type = CameraActionType::FollowTarget) : CameraAction(type) {}

  // Follows the ground point (x, 0, z) at the height the camera has now.
  void StartFollow(float x, float z, float catchDuration);
  // Looks at (x, y, z) from lookAtHeight above it, reached in catchDuration seconds (at once for 0).
  void StartFollow(float x, float y, float z, float catchDuration, float lookAtHeight);
  // Ignored while not following; a lookAtHeight of 0 keeps the stored one.
  void UpdateTarget(float x, float z);
  void UpdateTarget(float x, float y, float z, float lookAtHeight);
  // Stops without any callback.
  void Cancel();
  bool isFollowing() const { return mIsFollowing; }

  void Update(const platform::Vector3& currentCameraPos) override { mCurrentPos = currentCameraPos; }
  platform::Vector3 GetTargetPosition() override;

 protected:
  void OnFinishImpl() override { Cancel(); }

 private:
  platform::Vector3 mCurrentPos{0, 0, 0};
  platform::Vector3 mEndPos{0, 0, 0};
  float mCatchSpeed = 0;  // world units a second; 0 snaps
  float mLookAtHeight = 0;
  bool mIsFollowing = false;
};

// Random horizontal offsets of the camera container around its rest position, then back to rest. The manager's only
// local action: its target is the container's local position.
class CameraShake : public CameraAction {
 public:
  enum class ShakeState { Shaking = 0, Ending = 1, End = 2 };

  explicit CameraShake(CameraActionType type = CameraActionType::Shake) : CameraAction(type) {}

  // Curves over the shake's normalised time; a missing curve gives 0.
  void StartShaking(float duration, const AnimationCurve* rangeCurve, const AnimationCurve* speedCurve);
  void StartShaking(float duration, float range, float speed);
  // Seconds, world units of offset radius, world units a second.
  void StartShakingImpl(float duration, float range, float speed, const AnimationCurve* rangeCurve,
                        const AnimationCurve* speedCurve);
  ShakeState state() const { return mState; }
  const platform::Vector3& currentOffset() const { return mCurrentOffset; }

  void Update(const platform::Vector3& currentCameraPos) override;
  platform::Vector3 GetTargetPosition() override { return mCurrentOffset; }

 protected:
  void OnFinishImpl() override {}

 private:
  float RangeNow() const;
  float SpeedNow() const;
  platform::Vector3 RandomOffset() const;

  float mTime = 0;
  float mDuration = 0;
  float mSpeed = 0;
  std::optional<AnimationCurve> mSpeedCurve;
  float mRange = 0;
  std::optional<AnimationCurve> mRangeCurve;
  platform::Vector3 mCurrentOffset{0, 0, 0};
  platform::Vector3 mTargetOffset{0, 0, 0};
  ShakeState mState = ShakeState::End;
};

// Raises the camera by a ratio of how far the view centre moves away from a centre point (the player's city), faster
// near the lowest height, up to the highest; the manager's minimum height rises with it. No other action ends it.
class CameraHeightChange : public ZoomActionBase {
 public:
  explicit CameraHeightChange(CameraActionType type = CameraActionType::ChangeCameraHeight);

  // cameraHeightRange: (lowest, highest); xzDistanceAndHeightRatioRange and cameraRisingSpeedRange: (at the highest,
  // at the lowest height). The target height starts at the height of the last camera pass.
  void StartMoving(const platform::Vector3& center, float startDistance, const platform::Vector2& cameraHeightRange,
                   const platform::Vector2& xzDistanceAndHeightRatioRange,
                   const platform::Vector2& cameraRisingSpeedRange);
  void SetTargetHeight(float height) { mTargetHeight = height; }
  float targetHeight() const { return mTargetHeight; }
  void StopMoving() { set_isFinished(true); }

  void Update(const platform::Vector3& currentCameraPos) override;
  platform::Vector3 GetTargetPosition() override;

 protected:
  void OnFinishImpl() override {}

 private:
  // Where the incoming height lies between the highest (0) and the lowest (1).
  float LowShare() const;

  platform::Vector3 mTargetCenter{0, 0, 0};
  platform::Vector3 mCurrentCameraPos{0, 0, 0};
  platform::Vector2 mCameraHeightRange{0, 0};
  float mStartDistance = 0;
  float mTargetHeight = 0;
  platform::Vector2 mRisingSpeedRange{0, 0};
  platform::Vector2 mXZDistanceAndHeightRatioRange{0, 0};
};

// Sets the manager's minimum camera height every pass from what was reported in that frame: the city's lowest, the
// lowest transition height, or the open world's. It never moves the camera.
class CameraAutoUpdateHeight : public ZoomActionBase {
 public:
  explicit CameraAutoUpdateHeight(CameraActionType type = CameraActionType::AutoUpdateHeight);

  void SetMinimumHeight(float height, CameraAutoUpdateState state);
  void ResetHeight() {}

  void Update(const platform::Vector3& currentCameraPos) override;
  // A report holds for the frame it came in.
  void PostUpdate() override;
  platform::Vector3 GetTargetPosition() override { return mCurrentCameraPos; }

 protected:
  void OnFinishImpl() override {}

 private:
  bool mIsInCityRange = false;
  bool mIsInTransitionRange = false;
  float mMinimumTransitionHeight = 0;  // 0: none reported
  platform::Vector3 mCurrentCameraPos{0, 0, 0};
};

}  // namespace HRX::Map
