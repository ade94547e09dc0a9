/*
 * Works out camera positions for following a target, shaking and rising with distance, and picks
 * the manager's minimum height for the pass. A follow, shake or height change begins with a start
 * call that stores its goal and enables the action. Update then takes in the camera position or
 * advances the time, and GetTargetPosition answers from what Update stored, so Update has to run
 * first in a pass. Steps are scaled by the frame time, which keeps the speeds in units a second.
 * Both height actions write the same minimum height in MapCameraMgr.
 */
#include "map/view/camera/camera_follow_shake_height.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "map/core/runtime/map.h"
#include "map/view/camera/camera_geometry.h"
#include "map/view/camera/map_camera_mgr.h"
#include "map/view/camera/map_camera_setting.h"
#include "platform/core/random.h"
#include "platform/scene/frame_loop.h"

namespace HRX::Map {
namespace {

float FlatDistanceSquared(const platform::Vector3& a, const platform::Vector3& b) {
  const float dx = a.x - b.x;
  const float dz = a.z - b.z;
  return dx * dx + dz * dz;
}

// The limit of 1e-10 is a squared distance, so two points count as met when they are less than
// 0.00001 units apart.
bool Reached(const platform::Vector3& a, const platform::Vector3& b) {
  const platform::Vector3 d = a - b;
  return glm::dot(d, d) < kReachedSquared;
}

}  // namespace

// ---- CameraFollowTarget ----

void CameraFollowTarget::StartFollow(float x, float z, float catchDuration) {
  // The camera's present height above ground level 0 becomes the look-at height, so the catch
  // moves the camera level.
  StartFollow(x, 0, z, catchDuration, MapCameraMgr::updatedCameraPosition().y);
}

void CameraFollowTarget::StartFollow(float x, float y, float z, float catchDuration, float lookAtHeight) {
  set_enabled(false);
  mCatchSpeed = 0;
  mIsFollowing = false;
  mLookAtHeight = lookAtHeight;
  mCurrentPos = MapCameraMgr::updatedCameraPosition();
  mEndPos = CameraPositionLookingAt(x, y, z, lookAtHeight);
  // The speed is fixed once from the distance at the start: 100 units in 0.5 seconds give 200
  // units a second. A duration of 0 gives speed 0, which GetTargetPosition takes as a snap; this
  // also avoids the division by zero.
  mCatchSpeed = catchDuration > 0 ? glm::length(mEndPos - mCurrentPos) / catchDuration : 0;
  set_enabled(true);
}

void CameraFollowTarget::UpdateTarget(float x, float z) { UpdateTarget(x, 0, z, mLookAtHeight); }

void CameraFollowTarget::UpdateTarget(float x, float y, float z, float lookAtHeight) {
  if (!enabled()) return;
  if (lookAtHeight != 0) mLookAtHeight = lookAtHeight;
  // Only the goal moves. The catch speed stays as StartFollow set it, so a target that runs away
  // takes longer to catch than catchDuration.
  mEndPos = CameraPositionLookingAt(x, y, z, mLookAtHeight);
}

void CameraFollowTarget::Cancel() {
  mIsFollowing = false;
  set_enabled(false);
  mCatchSpeed = 0;
}

platform::Vector3 CameraFollowTarget::GetTargetPosition() {
  // Once mIsFollowing is set, each new end position is taken whole, without a capped step, so the
  // camera no longer lags behind the target.
  if (mIsFollowing || mCatchSpeed == 0) return mEndPos;
  mCurrentPos = MoveTowards(mCurrentPos, mEndPos, mCatchSpeed * platform::Time::Delta());
  if (Reached(mCurrentPos, mEndPos)) mIsFollowing = true;
  return mCurrentPos;
}

// ---- CameraShake ----

void CameraShake::StartShaking(float duration, const AnimationCurve* rangeCurve, const AnimationCurve* speedCurve) {
  StartShakingImpl(duration, 0, 0, rangeCurve, speedCurve);
}

void CameraShake::StartShaking(float duration, float range, float speed) {
  StartShakingImpl(duration, range, speed, nullptr, nullptr);
}

void CameraShake::StartShakingImpl(float duration, float range, float speed, const AnimationCurve* rangeCurve,
                                   const AnimationCurve* speedCurve) {
  mTime = 0;
  mDuration = duration;
  mRange = range;
  mSpeed = speed;
  // The curves are stored by value, so the caller's pointers are not needed after this call.
  mRangeCurve = rangeCurve ? std::optional<AnimationCurve>(*rangeCurve) : std::nullopt;
  mSpeedCurve = speedCurve ? std::optional<AnimationCurve>(*speedCurve) : std::nullopt;
  mCurrentOffset = {0, 0, 0};
  // Has to follow the assignments above: RandomOffset reads the time, the duration and the range
  // through RangeNow.
  mTargetOffset = RandomOffset();
  set_enabled(true);
  mState = ShakeState::Shaking;
}

float CameraShake::RangeNow() const {
  // Keeps mTime / mDuration from dividing by zero. A shake of 0 seconds gets range 0 and speed 0,
  // its first Update goes through Ending to End, and the next one finishes it.
  if (mDuration == 0) return 0;
  return mRangeCurve ? mRangeCurve->Evaluate(mTime / mDuration) : mRange;
}

float CameraShake::SpeedNow() const {
  if (mDuration == 0) return 0;
  return mSpeedCurve ? mSpeedCurve->Evaluate(mTime / mDuration) : mSpeed;
}

// A point on the circle of the present radius at a random angle, measured from the z axis: radius
// 2 and 90 degrees give (2, 0, 0). The height is never shaken.
platform::Vector3 CameraShake::RandomOffset() const {
  const float r = RangeNow();
  const float a = platform::Random::Shared().Range(0.0f, 360.0f) * platform::kDeg2Rad;
  return {r * std::sin(a), 0, r * std::cos(a)};
}

void CameraShake::Update(const platform::Vector3&) {
  if (!enabled()) return;
  // The finish comes one Update after rest was reached, so the zero offset can still be read and
  // applied in between.
  if (mState == ShakeState::End) {
    set_isFinished(true);
    return;
  }
  const float dt = platform::Time::Delta();
  mTime += dt;
  if (mTime >= mDuration) {
    mState = ShakeState::Ending;
    // Set again on each Update past the end, so the container heads for rest from wherever the
    // shake left it.
    mTargetOffset = {0, 0, 0};
  }
  mCurrentOffset = MoveTowards(mCurrentOffset, mTargetOffset, SpeedNow() * dt);
  if (!Reached(mCurrentOffset, mTargetOffset)) return;
  if (mState == ShakeState::Ending) {
    mCurrentOffset = mTargetOffset;
    mState = ShakeState::End;
  } else {
    mTargetOffset = RandomOffset();
  }
}

// ---- CameraHeightChange ----

CameraHeightChange::CameraHeightChange(CameraActionType type) : ZoomActionBase(type) { ignoreAxis = true; }

void CameraHeightChange::StartMoving(const platform::Vector3& center, float startDistance,
                                     const platform::Vector2& cameraHeightRange,
                                     const platform::Vector2& xzDistanceAndHeightRatioRange,
                                     const platform::Vector2& cameraRisingSpeedRange) {
  set_enabled(true);
  mTargetCenter = center;
  mStartDistance = startDistance;
  mCameraHeightRange = cameraHeightRange;
  mXZDistanceAndHeightRatioRange = xzDistanceAndHeightRatioRange;
  mRisingSpeedRange = cameraRisingSpeedRange;
  mTargetHeight = mCurrentCameraPos.y;
}

// With a height range of (100, 200), a camera at 150 gives 0.5, one at 120 gives 0.8, and one
// below 100 is held at 1. An empty range gives 0, which selects the values for the highest height.
float CameraHeightChange::LowShare() const {
  const float span = mCameraHeightRange.y - mCameraHeightRange.x;
  if (span == 0) return 0;
  return std::clamp((mCameraHeightRange.y - mCurrentCameraPos.y) / span, 0.0f, 1.0f);
}

void CameraHeightChange::Update(const platform::Vector3& currentCameraPos) {
  mCurrentCameraPos = currentCameraPos;
  if (!enabled()) return;
  const platform::Vector3 v = ViewCentreFrom(currentCameraPos);
  const float g = FlatDistanceSquared(v, mTargetCenter);
  // Both sides are squared, so no root is needed for the many passes that end here.
  if (g < mStartDistance * mStartDistance) return;
  const Map* map = Map::currentMap();
  // Compares the incoming view centre with the one the map holds. Without a map both distances are
  // equal, and the target height stays as it is.
  const float r = map ? FlatDistanceSquared(map->viewCenter(), mTargetCenter) : g;
  // Only a view centre that moved away from the centre raises the camera.
  if (!(g - r >= std::numeric_limits<float>::denorm_min())) return;
  if (currentCameraPos.y >= mCameraHeightRange.y) return;
  const float ratio = mXZDistanceAndHeightRatioRange.x +
                      (mXZDistanceAndHeightRatioRange.y - mXZDistanceAndHeightRatioRange.x) * LowShare();
  // Adds up over the passes. With ratios (0.2, 0.6) and a low share of 0.5 the ratio is 0.4, so
  // moving from 40 to 50 units away raises the target by 4.
  mTargetHeight += (std::sqrt(g) - std::sqrt(r)) * ratio;
}

platform::Vector3 CameraHeightChange::GetTargetPosition() {
  const platform::Vector3 p = mCurrentCameraPos;
  if (p.y >= mCameraHeightRange.y) return p;
  const float speed = mRisingSpeedRange.x + (mRisingSpeedRange.y - mRisingSpeedRange.x) * LowShare();
  float h = MoveTowards(p.y, mTargetHeight, speed * platform::Time::Delta());
  if (h >= mCameraHeightRange.y) {
    set_isFinished(true);
    h = mCameraHeightRange.y;
  }
  const platform::Vector3 v = ViewCentreFrom(p);
  // The minimum goes up to the same height that is returned, and the view centre is kept, so the
  // camera rises without the picture sliding sideways.
  MapCameraMgr::set_currentMinimumHeight(h);
  return CameraPositionLookingAt(v.x, 0, v.z, h);
}

// ---- CameraAutoUpdateHeight ----

CameraAutoUpdateHeight::CameraAutoUpdateHeight(CameraActionType type) : ZoomActionBase(type) { ignoreAxis = true; }

void CameraAutoUpdateHeight::SetMinimumHeight(float height, CameraAutoUpdateState state) {
  switch (state) {
    case CameraAutoUpdateState::InTransitionRange:
      mIsInTransitionRange = true;
      // Keeps the lowest of the frame's reports: 120, then 90, then 150 leave 90. The 0 for none
      // has to be replaced first, or the minimum would stay 0.
      mMinimumTransitionHeight = mMinimumTransitionHeight == 0 ? height : std::min(mMinimumTransitionHeight, height);
      return;
    case CameraAutoUpdateState::InCityRange:
      mIsInCityRange = true;
      return;
    case CameraAutoUpdateState::InWorld:
      return;
  }
}

void CameraAutoUpdateHeight::Update(const platform::Vector3& currentCameraPos) {
  if (mIsInTransitionRange) set_enabled(true);
  mCurrentCameraPos = currentCameraPos;
  const MapCameraSetting* setting = MapCameraMgr::cameraSetting();
  // A city report wins over transition reports of the same frame. Its own height is not used; the
  // value comes from the camera setting.
  if (mIsInCityRange) {
    if (setting) MapCameraMgr::set_currentMinimumHeight(setting->cameraMinHeight());
  } else if (mIsInTransitionRange) {
    MapCameraMgr::set_currentMinimumHeight(mMinimumTransitionHeight);
  } else if (setting) {
    MapCameraMgr::set_currentMinimumHeight(setting->cameraWorldMapMinHeight());
  }
}

// Without this reset an old city report would hold the city's minimum after the camera has left,
// and an old low transition height would win over later, higher ones.
void CameraAutoUpdateHeight::PostUpdate() {
  mIsInCityRange = false;
  mIsInTransitionRange = false;
  mMinimumTransitionHeight = 0;
}

}  // namespace HRX::Map
