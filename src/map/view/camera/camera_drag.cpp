/*
 * Moves the camera against a single finger's movement over the ground and carries the motion on
 * after release. Update reads the touch and chooses the state; GetTargetPosition advances that
 * state by the frame time. On release a view centre outside the map bounces back; otherwise recent
 * samples can start a glide, which passes into a slow-down and then Finish. The states share the
 * inertia timer, speed and direction, which OnFinishImpl resets.
 */
#include "map/view/camera/camera_drag.h"

#include <algorithm>
#include <cmath>

#include "map/core/runtime/map.h"
#include "map/view/camera/camera_geometry.h"
#include "map/view/camera/map_camera_mgr.h"
#include "map/view/camera/map_cameras.h"
#include "map/view/map_touch_manager.h"
#include "platform/scene/frame_loop.h"

namespace HRX::Map {
namespace {

// Room reserved in advance, not a limit: AddSample drops samples by age alone.
constexpr std::size_t kSampleCapacity = 100;
constexpr float kNormaliseMinLength = 1e-5f;
// The glide slows towards this share of its first speed, where the slow-down takes over.
constexpr float kSlowSpeedFraction = 0.01f;

// Gives a zero vector for a tiny length, where dividing would yield huge or undefined components.
platform::Vector3 Normalised(const platform::Vector3& v) {
  const float length = glm::length(v);
  return length > kNormaliseMinLength ? v / length : platform::Vector3(0, 0, 0);
}

// Ease-out exponential on [0, 1].
float EaseOutExpo(float t) { return std::clamp(1.0f - std::pow(2.0f, -10.0f * t), 0.0f, 1.0f); }

}  // namespace

CameraDrag::CameraDrag(CameraActionType updateOrder, float inertiaDuration, float endingDuration)
    : CameraAction(updateOrder), mInertiaDuration(inertiaDuration), mSlowTime(endingDuration) {
  moveAxis = CameraMoveAxis::Horizontal;
  ownAxis = CameraMoveAxis::Horizontal;
  affectViewCenter = true;
  ignoreAxis = false;
  set_isFinished(true);
  mTouchies.reserve(kSampleCapacity);
}

// Switching off here changes only the flags. TurnOn(false) also runs the finished callback and
// resets the motion.
void CameraDrag::set_on(bool on) {
  mOn = on;
  if (!on) set_isFinished(true);
}

void CameraDrag::TurnOn(bool on) {
  mOn = on;
  if (!on) Finish();
}

void CameraDrag::SetRange(const platform::Rect& range) {
  mRange = range;
  // A rectangle without area switches the clamping off.
  mEnableClampRange = range.width > 0 && range.height > 0;
}

void CameraDrag::Finish() {
  // Set before OnFinish, so the finished callback already sees the action as finished.
  set_isFinished(true);
  OnFinish();
}

void CameraDrag::OnFinishImpl() {
  // A bounce cut short gives the zoom back, as one that reaches its end does.
  if (mCameraState == CameraState::BouncingBack) {
    MapCameraMgr::set_bounceRange(0);
    MapCameraMgr::EnableCameraZoom(true);
  }
  set_isFinished(true);
  mInertiaElapsedTime = 0;
  mInertiaVelocity = {0, 0, 0};
  mDragDir = {0, 0, 0};
  mDragMoveOffset = {0, 0, 0};
  mCameraState = CameraState::Invalid;
}

void CameraDrag::AddSample(float movedDistance, double now, platform::Vector2 screenPos) {
  // Old samples go first, so the list describes only the latest stretch of the drag.
  std::erase_if(mTouchies, [now](const TouchItem& item) { return item.timeStamp < now - kSampleWindow; });
  mTouchies.push_back({movedDistance, now, screenPos});
}

void CameraDrag::Update(const platform::Vector3& currentCameraPos) {
  mTargetPosition = currentCameraPos;
  mDragMoveOffset = {0, 0, 0};
  const std::int32_t count = MapTouchManager::touchCount();
  // One finger while the drag is off takes the early return further down; two fingers reach the
  // Finish at the end and stop any motion.
  if (count == 1 && mOn) {
    // A running bounce cannot be grabbed; the touch is ignored until it ends.
    if (mCameraState == CameraState::BouncingBack) return;
    IMapTouch* touch = MapTouchManager::GetTouch(0);
    const Map* map = Map::currentMap();
    if (!touch || !map) return;
    const platform::Vector3 last = map->FromScreenToWorldPosition(touch->lastPosition(), 0);
    const platform::Vector3 now = map->FromScreenToWorldPosition(touch->position(), 0);
    // Last minus now, because the camera moves against the finger: a finger that travels 3 to the
    // right over the ground shifts the camera 3 to the left.
    mDragMoveOffset = last - now;
    switch (touch->state()) {
      case MapTouchState::Touch:
        mTouchStartWorldPos = now;
        mCameraState = CameraState::Dragging;
        mInertiaVelocity = {0, 0, 0};
        // Decided at first contact and kept for the whole touch.
        mCanDrag = !touch->blockUIDrag();
        ClearTouchies();
        return;
      case MapTouchState::Touching: {
        mCameraState = CameraState::Dragging;
        const platform::Vector2 moved = touch->position() - touch->lastPosition();
        // The threshold filters only samples and direction; smaller movements still drag the
        // camera through the offset above.
        if (std::abs(moved.x) > kSampleMinPixels || std::abs(moved.y) > kSampleMinPixels) {
          // Points from the finger's present ground position back to where the touch began, so a
          // glide follows the drag as a whole, not its last twitch.
          mDragDir = Normalised(mTouchStartWorldPos - now);
          AddSample(glm::length(last - now), platform::Time::SinceStart(), touch->position());
        }
        if (mCanDrag) {
          set_enabled(true);
        } else {
          Finish();
        }
        if (mBounceAreaRange != 0) MapCameraMgr::set_bounceRange(mBounceAreaRange);
        return;
      }
      case MapTouchState::Release:
        // The bounce is tested first, since a glide could carry a centre already outside the map
        // still further away.
        if (CheckBouncing(currentCameraPos)) return;
        if (StartInertia()) return;
        break;
    }
  } else if (count != 2) {
    // No finger, or several: a running glide, slow-down or bounce goes on.
    return;
  }
  Finish();
}

bool CameraDrag::StartInertia() {
  const double now = platform::Time::SinceStart();
  // Pruned again at release: a finger that rested longer than the window has no samples left, so
  // the camera stops without a glide.
  std::erase_if(mTouchies, [now](const TouchItem& item) { return item.timeStamp < now - kSampleWindow; });
  if (mTouchies.size() < 2) return false;
  const double span = now - mTouchies.front().timeStamp;
  if (!(span > 0)) return false;
  double moved = 0;
  for (const TouchItem& item : mTouchies) moved += item.movedDistance;
  // Path length over time since the oldest sample: steps of 1, 2 and 3 within 0.1 seconds give a
  // speed of 60, and a slow speed of 0.6.
  const platform::Vector3 velocity = mDragDir * static_cast<float>(moved / span);
  mInertiaSpeed = glm::length(velocity);
  // Holds only the direction from here on; the speed is kept in mInertiaSpeed.
  mInertiaVelocity = Normalised(velocity);
  mInertiaElapsedTime = 0;
  mCameraState = CameraState::MovingByInertia;
  mSlowSpeed = mInertiaSpeed * kSlowSpeedFraction;
  return true;
}

bool CameraDrag::CheckBouncing(const platform::Vector3& q) {
  const Map* map = Map::currentMap();
  MapCameras* cameras = MapCameraMgr::MapCamera();
  platform::Transform* container = cameras ? cameras->transform() : nullptr;
  if (!map || !container) return false;
  const platform::Vector3 centre = Map::GetViewCenterFromCamera(container->Forward(), q);
  const platform::Vector3& origin = map->origin();
  const float maxX = origin.x + map->mapWidth();
  const float maxZ = origin.z + map->mapHeight();
  if (centre.x >= origin.x && centre.x <= maxX && centre.z >= origin.z && centre.z <= maxZ) {
    MapCameraMgr::set_bounceRange(0);
    return false;
  }
  mBounceStartPos = q;
  mCameraState = CameraState::BouncingBack;
  // The look-at point moves to the nearest point of the map and the camera keeps its height. With
  // a map from x 0 to 100, a centre at 108 returns to 100.
  mBounceEndPos = map->CalculateCameraPositionFromLookAtPosition(std::clamp(centre.x, origin.x, maxX),
                                                                 std::clamp(centre.z, origin.z, maxZ), q.y, 0);
  // Long bounces take the set duration, short ones run at the minimum speed. A distance of 10 in
  // 0.5 seconds gives 20, unless the minimum is higher.
  mBounceSpeed = std::max(mBounceMinSpeed, glm::distance(q, mBounceEndPos) / mBounceDuration);
  MapCameraMgr::EnableCameraZoom(false);
  // A bounce can start from a release the drag itself did not drive (after two fingers, or a drag that began on UI
  // blocking drags): it must run, or the state would hold every later touch and the zoom would stay off.
  set_enabled(true);
  return true;
}

platform::Vector3 CameraDrag::GetTargetPosition() {
  platform::Vector3 result = mTargetPosition;
  if (mOn) {
    switch (mCameraState) {
      case CameraState::Dragging:
        // Added to the pass's working position, so moves made by earlier actions are kept.
        result = MapCameraMgr::updatedCameraPosition() + mDragMoveOffset;
        break;
      case CameraState::MovingByInertia:
        result = MovingByInertia();
        break;
      case CameraState::SlowMovement:
        result = SlowMovement();
        break;
      case CameraState::BouncingBack:
        result = Bounce();
        break;
      case CameraState::Invalid:
        break;
    }
  }
  // Applied last, so it binds every state. It limits the camera's own position, not the view
  // centre, and the rectangle's y stands for z.
  if (mEnableClampRange) {
    result.x = std::clamp(result.x, mRange.x, mRange.x + mRange.width);
    result.z = std::clamp(result.z, mRange.y, mRange.y + mRange.height);
  }
  return result;
}

platform::Vector3 CameraDrag::MovingByInertia() {
  const float dt = platform::Time::Delta();
  mInertiaElapsedTime += dt;
  const bool ended = mInertiaElapsedTime >= mInertiaDuration;
  if (ended) mInertiaElapsedTime = mInertiaDuration;
  const float t = mInertiaDuration > 0 ? std::clamp(mInertiaElapsedTime / mInertiaDuration, 0.0f, 1.0f) : 1.0f;
  // The speed falls steeply at first: from 100 towards 1 it is already about 4.1 at half the time.
  const float speed = mInertiaSpeed + EaseOutExpo(t) * (mSlowSpeed - mInertiaSpeed);
  // The state changes for the next frame; this frame still moves at the speed just computed. The
  // timer restarts because the slow-down uses it too.
  if (ended) {
    mCameraState = CameraState::SlowMovement;
    mInertiaElapsedTime = 0;
  }
  return MapCameraMgr::updatedCameraPosition() + mInertiaVelocity * speed * dt;
}

platform::Vector3 CameraDrag::SlowMovement() {
  const float dt = platform::Time::Delta();
  const float elapsed = mInertiaElapsedTime + dt;
  mInertiaElapsedTime = std::min(elapsed, mSlowTime);
  const float f = mSlowTime > 0 ? std::clamp(mInertiaElapsedTime / mSlowTime, 0.0f, 1.0f) : 1.0f;
  // Falls to zero as a square: halfway through, a quarter of the slow speed is left.
  const float speed = mSlowSpeed * (1 - f) * (1 - f);
  const platform::Vector3 result = MapCameraMgr::updatedCameraPosition() + mInertiaVelocity * speed * dt;
  // Comes after the result is computed, because finishing clears the direction it depends on.
  if (elapsed >= mSlowTime) Finish();
  return result;
}

platform::Vector3 CameraDrag::Bounce() {
  // mBounceStartPos is the moving point of the bounce, not its fixed origin, so the gap shrinks
  // each frame.
  const platform::Vector3 gap = mBounceEndPos - mBounceStartPos;
  if (glm::dot(gap, gap) < kReachedSquared) {
    // Leaving the bouncing state lets Update accept touches again and keeps OnFinishImpl from
    // giving the zoom back a second time.
    mCameraState = CameraState::Invalid;
    MapCameraMgr::set_bounceRange(0);
    MapCameraMgr::EnableCameraZoom(true);
  }
  const float step = mBounceSpeed * platform::Time::Delta();
  const float left = glm::length(gap);
  // Lands exactly on the end when one step would reach or pass it, which also avoids dividing by a
  // zero length. With 10 left and a step of 2, a fifth of the gap is covered.
  mBounceStartPos = left <= step ? mBounceEndPos : mBounceStartPos + gap * (step / left);
  return mBounceStartPos;
}

}  // namespace HRX::Map
