/*
 * Computes the size changes of the 2D camera and the position shifts that go with them, working on
 * the sizes and positions held by MapCameraMgr. The base runs a timed change in two calls: one
 * records start, end and times, then UpdateZooming writes an eased size each frame until the end
 * time. While that runs, ZoomAt and further animation requests return at once. The pinch derives
 * its size from the finger distance at its start, while the wheel turns each scroll into one
 * ZoomAt step. Both hand the resulting camera position out through GetTargetPosition.
 */
#include "map/view/camera/zoom_actions_2d.h"

#include <algorithm>
#include <cmath>

#include "map/core/math/screen_projection.h"
#include "map/core/runtime/map.h"
#include "map/view/camera/map_camera_mgr.h"
#include "map/view/camera/map_cameras.h"
#include "map/view/map_touch_manager.h"
#include "platform/core/numbers.h"
#include "platform/render/camera.h"
#include "platform/scene/frame_loop.h"

namespace HRX::Map {
namespace {

constexpr float kNormaliseMinLength = 1e-5f;
constexpr float kStillSquared = 1e-10f;
constexpr float kPinchMinStep = 1;  // pixels
constexpr float kScrollStep = 100;  // orthographic size units a wheel notch
constexpr float kEaseSplit = 0.7f;  // the animated change accelerates over this share of its time

// Prefers the current map's camera group and falls back to the manager's group when there is no
// map or the map has none. Null when neither gives a group.
platform::Camera* FirstCamera() {
  const Map* map = Map::currentMap();
  MapCameras* group = map && map->camera() ? map->camera() : MapCameraMgr::MapCamera();
  return group ? group->firstCamera() : nullptr;
}

std::int64_t RealMilliseconds() {
  return platform::SaturatingCast<std::int64_t>(platform::Time::RealSinceStartup() * 1000);
}

// The direction is either a unit vector or zero, so the dot product is about 1 or 0 and the test
// comes down to whether the finger moved more than 1e-5. A move of (3, 4) gives (0.6, 0.8) and 1,
// so it is not still. The zero branch also avoids dividing by a zero length.
bool Still(const IMapTouch& touch) {
  const platform::Vector2 d = touch.position() - touch.lastPosition();
  const float length = glm::length(d);
  const platform::Vector2 direction = length > kNormaliseMinLength ? d / length : platform::Vector2(0, 0);
  return glm::dot(direction, direction) < kStillSquared;
}

// The world point under the screen point with the first camera at that orthographic size.
platform::Vector3 WorldAt(const platform::Vector2& screen, float orthoSize) {
  return ScreenProjection::FromScreenToWorldPosition2D({screen.x, screen.y, 0}, FirstCamera(), orthoSize);
}

}  // namespace

// ---- ZoomActionBase2D ----

void ZoomActionBase2D::Init() {
  mIsAutoZooming = false;
  mZoomStartTime = 0;
  mZoomEndTime = 0;
  mZoomStartOrthoSize = 0;
  mZoomEndOrthoSize = 0;
  mCameraPos = MapCameraMgr::updatedCameraPosition();
}

// mZoomStartOrthoSize is also the start value of a running animation, so calling this in
// mid-animation changes the curve from that frame on.
void ZoomActionBase2D::Reset() {
  mCameraPos = MapCameraMgr::updatedCameraPosition();
  mZoomStartOrthoSize = GetCurrentCameraOrthoSize();
}

float ZoomActionBase2D::GetCurrentCameraOrthoSize() { return MapCameraMgr::updatedOrthographicSize(); }

void ZoomActionBase2D::AutoZoomToOrthoSize(float targetOrthoSize, float duration) {
  SetCameraTargetOrthoSize(FirstCamera(), targetOrthoSize, duration);
}

void ZoomActionBase2D::SetCameraTargetOrthoSize(platform::Camera*, float orthoSize, float interpolateTime) {
  // The first request wins: a second one neither retargets nor extends the running animation. The
  // camera argument is not read.
  if (mIsAutoZooming) return;
  mZoomStartTime = RealMilliseconds();
  mZoomEndTime = mZoomStartTime + platform::SaturatingCast<std::int64_t>(interpolateTime);
  mZoomStartOrthoSize = GetCurrentCameraOrthoSize();
  mZoomEndOrthoSize = orthoSize;
  mIsAutoZooming = true;
}

bool ZoomActionBase2D::UpdateZooming() {
  if (!mIsAutoZooming) return false;
  const std::int64_t now = RealMilliseconds();
  // Testing the end first also covers a zero or negative duration: the first update sets the end
  // size and returns, so the division below has a positive divisor.
  if (now >= mZoomEndTime) {
    MapCameraMgr::set_updatedOrthographicSize(mZoomEndOrthoSize);
    mIsAutoZooming = false;
    return true;
  }
  const float a = static_cast<float>(static_cast<double>(now - mZoomStartTime) /
                                     static_cast<double>(mZoomEndTime - mZoomStartTime));
  // Two curves that meet at 0.7: a square up to there, a square root after it. Halfway through the
  // first part, a = 0.35 gives 0.7 * 0.25 = 0.175; a = 0.7 gives 0.7 from either formula, so the
  // size does not jump; a = 1 gives 1.
  const float eased = a < kEaseSplit ? kEaseSplit * (a / kEaseSplit) * (a / kEaseSplit)
                                     : kEaseSplit + (1 - kEaseSplit) * std::sqrt((a - kEaseSplit) / (1 - kEaseSplit));
  MapCameraMgr::set_updatedOrthographicSize(mZoomStartOrthoSize + (mZoomEndOrthoSize - mZoomStartOrthoSize) * eased);
  return false;
}

void ZoomActionBase2D::ZoomAt(float zoomPivotX, float zoomPivotY, float deltaDistance) {
  if (mIsAutoZooming) return;
  const platform::Camera* camera = FirstCamera();
  if (!camera) return;
  const platform::Rect r = camera->PixelRect();
  const float w = r.width;
  const float h = r.height;
  // Written as negated comparisons so that NaN is refused along with zero and negative sizes; both
  // values are divisors below.
  if (!(w > 0) || !(h > 0)) return;
  const float a = camera->Aspect();
  const float s = MapCameraMgr::updatedOrthographicSize();
  // The lower bound wins when the bounds cross.
  const float bounded =
      std::max(MapCameraMgr::minOrthoSize(), std::min(MapCameraMgr::maxOrthoSize(), s + deltaDistance));
  // The change left after the bounds, not the one asked for: at the upper bound a positive delta
  // gives d = 0 and the size stays.
  const float d = bounded - s;
  const float w2 = w + a * d;
  const float h2 = h + d;
  MapCameraMgr::set_updatedOrthographicSize(s + d / 2);
  // Shifts the camera by the pivot's share of the change. With a 2000 x 1000 rect at the origin,
  // aspect 2, d = -100 and pivot (1500, 500), w2 is 1800 and x moves by 1500 - (1350 + 100) = 50,
  // towards the pivot. In z, h2 is 900 and the shift is 500 - (450 + 50) = 0, since the pivot is
  // at mid-height.
  mCameraPos.x += zoomPivotX - (zoomPivotX / w * w2 + (r.x + r.width / 2 - w2 / 2));
  mCameraPos.z += zoomPivotY - (zoomPivotY / h * h2 + (r.y + r.height / 2 - h2 / 2));
}

// ---- CameraZoom2D ----

CameraZoom2D::CameraZoom2D(CameraActionType type) : ZoomActionBase2D(type) { Init(); }

void CameraZoom2D::set_on(bool on) {
  mOn = on;
  if (!on) set_isFinished(true);
}

// Both distances start equal, so the OnZoom call that follows in the same frame sees no step and
// changes nothing. The ground point is taken at the size the pinch starts from, and later steps
// are measured against it.
void CameraZoom2D::InitZooming(float touchDelta, IMapTouch& touch0, IMapTouch& touch1) {
  mFirstTwoTouchDist = touchDelta;
  mLastTwoTouchDist = touchDelta;
  mIsTwoTouchZooming = true;
  mFirstTwoTouchOrthoSize = MapCameraMgr::updatedOrthographicSize();
  mZoomCenterStart = WorldAt((touch0.position() + touch1.position()) * 0.5f, mFirstTwoTouchOrthoSize);
  Reset();
}

void CameraZoom2D::Update(const platform::Vector3& currentCameraPos) {
  // Starts from the position passed in on every frame, so a frame without a pinch step returns it
  // unchanged.
  mTargetPosition = currentCameraPos;
  if (MapTouchManager::touchCount() != 2 || !mOn) {
    // Finishes the action once, when a pinch that had begun loses its two fingers or is switched
    // off. Without a pinch, nothing is marked.
    if (mIsTwoTouchZooming) {
      mIsTwoTouchZooming = false;
      set_isFinished(true);
    }
    return;
  }
  IMapTouch* touch0 = MapTouchManager::GetTouch(0);
  IMapTouch* touch1 = MapTouchManager::GetTouch(1);
  if (!touch0 || !touch1) return;
  // A finger that has just been pressed and has not moved holds the pinch back, so the start
  // distance is not taken yet.
  if (Still(*touch0) && touch0->state() == MapTouchState::Touch) return;
  if (Still(*touch1) && touch1->state() == MapTouchState::Touch) return;
  if (!mIsTwoTouchZooming) InitZooming(glm::distance(touch0->position(), touch1->position()), *touch0, *touch1);
  OnZoom(*touch0, *touch1);
}

void CameraZoom2D::OnZoom(IMapTouch& touch0, IMapTouch& touch1) {
  const float d = glm::distance(touch0.position(), touch1.position());
  const bool moving = touch0.state() == MapTouchState::Touching || touch1.state() == MapTouchState::Touching;
  if (!(std::abs(mLastTwoTouchDist - d) > kPinchMinStep) || !moving || !(mLastTwoTouchDist > 0) ||
      !(mFirstTwoTouchDist > 0)) {
    return;
  }
  set_enabled(true);
  // Scales the size at the pinch's start, not the previous size, so rounding does not build up
  // over many steps. Spreading the fingers shrinks the size: distances of 200 at first and 400
  // last with a start size of 600 give 300.
  const float size = mFirstTwoTouchDist / mLastTwoTouchDist * mFirstTwoTouchOrthoSize;
  MapCameraMgr::set_updatedOrthographicSize(size);
  const platform::Vector3 under = WorldAt((touch0.position() + touch1.position()) * 0.5f, size);
  // Moves the camera back by the distance the ground slid under the midpoint: if x = 12 is there
  // now and the pinch began on x = 10, the target moves by -2.
  mTargetPosition -= under - mZoomCenterStart;
  mLastTwoTouchDist = d;
}

// ---- CameraScroll2D ----

CameraScroll2D::CameraScroll2D(CameraActionType type) : ZoomActionBase2D(type) { Init(); }

void CameraScroll2D::Update(const platform::Vector3&) {
  if (MapTouchManager::touchCount() != 1 || !mOn) {
    // Takes over the working position again while no single touch is present, so that the next
    // wheel step shifts the current camera position and not the one left by an earlier scroll.
    Reset();
    set_isFinished(true);
    return;
  }
  IMapTouch* touch = MapTouchManager::GetTouch(0);
  const float w = touch ? touch->scrollDelta().y : 0;
  // Also the exit for a null touch, whose scroll counts as 0; the dereference below relies on it.
  if (w == 0) return;
  set_enabled(true);
  const platform::Vector2 at = touch->position();
  // A positive scroll passes a negative delta, which shrinks the view (zooms in).
  ZoomAt(at.x, at.y, w >= 0 ? -kScrollStep : kScrollStep);
}

}  // namespace HRX::Map
