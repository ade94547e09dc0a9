/*
 * Turns finger and wheel input, or a timed request, into a camera position on the view line
 * through the map's view centre. A gesture or animation records a start VDF from the cached view
 * distance and the group's field of view; PlaceAtVDF then looks the wanted VDF up in the camera
 * setting and stores the new distance and position. The result waits in mCameraPos for the caller;
 * nothing here writes a camera's transform or field of view. Init or Reset has to run before a VDF
 * is read, because the cached distance starts at 0.
 */
#include "map/view/camera/zoom_actions.h"

#include <algorithm>
#include <cmath>

#include "map/core/math/screen_projection.h"
#include "map/core/runtime/map.h"
#include "map/view/camera/map_camera_mgr.h"
#include "map/view/camera/map_camera_setting.h"
#include "map/view/camera/map_cameras.h"
#include "map/view/map_touch_manager.h"
#include "platform/core/numbers.h"
#include "platform/render/camera.h"
#include "platform/scene/frame_loop.h"

namespace HRX::Map {
namespace {

constexpr float kNormaliseMinLength = 1e-5f;
// Direction() yields either a unit vector or exactly zero, so any threshold well between 0 and 1
// separates the two.
constexpr float kStillSquared = 1e-10f;
constexpr float kPanMaxAngle = 45;  // degrees between the fingers' directions
constexpr float kPinchMinStep = 1;  // pixels
// The animated zoom accelerates over this share of its time and settles over the rest.
constexpr float kEaseSplit = 0.7f;

platform::Vector3 ViewCentre() {
  const Map* map = Map::currentMap();
  return map ? map->viewCenter() : platform::Vector3(0, 0, 0);
}

// The current map's own group comes first; the manager's group stands in when there is no map or
// the map has no camera.
MapCameras* Group() {
  const Map* map = Map::currentMap();
  if (map && map->camera()) return map->camera();
  return MapCameraMgr::MapCamera();
}

platform::Camera* FirstCamera() {
  MapCameras* group = Group();
  return group ? group->firstCamera() : nullptr;
}

// Falls back from the camera to the container's direction, and last to straight down, which puts
// the camera directly above the view centre.
platform::Vector3 Forward(const platform::Camera* camera) {
  if (camera) return camera->Transform().Forward();
  MapCameras* group = Group();
  platform::Transform* container = group ? group->transform() : nullptr;
  return container ? container->Forward() : platform::Vector3(0, -1, 0);
}

std::int64_t RealMilliseconds() {
  return platform::SaturatingCast<std::int64_t>(platform::Time::RealSinceStartup() * 1000);
}

platform::Vector2 Direction(const IMapTouch& touch) {
  const platform::Vector2 d = touch.position() - touch.lastPosition();
  const float length = glm::length(d);
  return length > kNormaliseMinLength ? d / length : platform::Vector2(0, 0);
}

bool IsStill(const platform::Vector2& direction) { return glm::dot(direction, direction) < kStillSquared; }

// Expects unit vectors. Rounding can push their dot product slightly past 1 or -1, where acos
// gives NaN, so both ends are answered before it is called.
float AngleDegrees(const platform::Vector2& a, const platform::Vector2& b) {
  const float dot = glm::dot(a, b);
  if (dot >= 1) return 0;
  if (dot <= -1) return 180;
  return std::acos(dot) * platform::kRad2Deg;
}

platform::Vector3 Ground(const platform::Vector2& screen) {
  const Map* map = Map::currentMap();
  return map ? map->FromScreenToWorldPosition(screen, 0) : platform::Vector3(0, 0, 0);
}

}  // namespace

// ---- ZoomActionBase ----

void ZoomActionBase::Init() {
  mZoomStartTime = 0;
  mZoomEndTime = 0;
  mZoomStartVDF = 0;
  mZoomEndVDF = 0;
  mIsAutoZooming = false;
  mCameraPos = MapCameraMgr::updatedCameraPosition();
  mCameraViewDistance = Map::currentMap() ? glm::distance(mCameraPos, ViewCentre()) : 0;
}

void ZoomActionBase::Reset() {
  mCameraPos = MapCameraMgr::updatedCameraPosition();
  mCameraViewDistance = glm::distance(mCameraPos, ViewCentre());
  mZoomStartVDF = GetCurrentCameraVDF();
}

// Uses the distance cached by Init, Reset or PlaceAtVDF, not the camera's present one. A distance
// of 100 at 40 degrees gives 4000.
float ZoomActionBase::GetCurrentCameraVDF() const {
  MapCameras* group = Group();
  return mCameraViewDistance * (group ? group->fieldOfView() : 0);
}

void ZoomActionBase::AutoZoomToVDF(float targetVDF, float duration) {
  SetCameraVDFCurve(FirstCamera(), targetVDF, duration);
}

void ZoomActionBase::SetCameraVDF(float vdf, float interpolateTime) {
  SetCameraVDFCurve(FirstCamera(), vdf, interpolateTime);
}

// The duration is fixed when the animation starts, and the start VDF comes from the cached
// distance. The automatic target height is reset even when the request itself is ignored.
void ZoomActionBase::SetCameraVDFCurve(platform::Camera*, float vdf, float interpolateTime) {
  if (!mIsAutoZooming) {
    mZoomStartTime = RealMilliseconds();
    mZoomEndTime = mZoomStartTime + platform::SaturatingCast<std::int64_t>(interpolateTime);
    mZoomStartVDF = GetCurrentCameraVDF();
    mZoomEndVDF = vdf;
    mIsAutoZooming = true;
  }
  MapCameraMgr::ResetAutoUpdateTargetHeight();
}

// On failure the distance and position keep their previous values. The view centre's height is
// replaced by 0, and stepping back against the view direction lifts the camera: centre (10, 5,
// 20), forward (0, -0.6, 0.8) and distance 100 give (10, 60, -60).
bool ZoomActionBase::PlaceAtVDF(float vdf) {
  const MapCameraSetting* setting = MapCameraMgr::cameraSetting();
  float distance = 0;
  float fov = 0;
  if (!setting || !setting->GetDistFovByVDF(vdf, distance, fov)) return false;
  mCameraViewDistance = distance;
  const platform::Vector3 centre = ViewCentre();
  mCameraPos = platform::Vector3(centre.x, 0, centre.z) - Forward(FirstCamera()) * distance;
  return true;
}

bool ZoomActionBase::UpdateZooming() {
  if (!mIsAutoZooming) return false;
  const std::int64_t now = RealMilliseconds();
  // Testing the end first places the camera at the exact end VDF and also catches a duration of 0,
  // which would otherwise divide by zero below.
  if (now >= mZoomEndTime) {
    mIsAutoZooming = false;
    PlaceAtVDF(mZoomEndVDF);
    return true;
  }
  const float a = static_cast<float>(static_cast<double>(now - mZoomStartTime) /
                                     static_cast<double>(mZoomEndTime - mZoomStartTime));
  // Quadratic up to the split, square root after it; both parts give 0.7 at a = 0.7, so the
  // position does not jump. a = 0.35 gives 0.175 and a = 0.775 gives 0.85. From VDF 3000 to 5000,
  // 0.175 means 3350.
  const float eased = a < kEaseSplit ? kEaseSplit * (a / kEaseSplit) * (a / kEaseSplit)
                                     : kEaseSplit + (1 - kEaseSplit) * std::sqrt((a - kEaseSplit) / (1 - kEaseSplit));
  PlaceAtVDF(mZoomStartVDF + (mZoomEndVDF - mZoomStartVDF) * eased);
  return false;
}

void ZoomActionBase::TouchZoomed(float, float, float scrollRate) {
  if (mIsAutoZooming) return;
  // The start VDF is not changed here, so rates are relative to the gesture's start and do not
  // multiply up: from 4000, a rate of 0.9 and then 0.8 ends at 3200.
  PlaceAtVDF(mZoomStartVDF * scrollRate);
}

void ZoomActionBase::CalculateCameraPositionFromViewPosition(platform::Camera* camera, const platform::Vector3& pos) {
  const bool usable = !std::isnan(pos.x) && !std::isnan(pos.y) && !std::isnan(pos.z);
  mCameraPos = (usable ? pos : ViewCentre()) - Forward(camera) * mCameraViewDistance;
}

platform::Vector3 ZoomActionBase::FromScreenToWorldPosition(const platform::Vector3& screenPos,
                                                            platform::Camera* camera) {
  return ScreenProjection::FromScreenToWorldPosition(screenPos, camera, 0);
}

// ---- CameraZoomAndPan ----

CameraZoomAndPan::CameraZoomAndPan(CameraActionType type) : ZoomActionBase(type) {
  moveAxis = CameraMoveAxis::All;
  ownAxis = CameraMoveAxis::All;
  Init();
}

void CameraZoomAndPan::set_on(bool on) {
  mOn = on;
  if (!on) set_isFinished(true);
}

// Equal first and last distances make the first rate 1, and Reset() takes the VDF that all later
// rates of this pinch scale.
void CameraZoomAndPan::InitZooming(float touchDelta) {
  mFirstTwoTouchDist = touchDelta;
  mLastTwoTouchDist = touchDelta;
  mIsTwoTouchZooming = true;
  Reset();
}

void CameraZoomAndPan::Update(const platform::Vector3& currentCameraPos) {
  // Presets the result to the present position, so the early returns below leave the camera where
  // it is.
  mTargetPosition = currentCameraPos;
  if (MapTouchManager::touchCount() != 2 || !mOn) {
    if (mIsTwoTouchZooming) {
      mIsTwoTouchZooming = false;
      set_isFinished(true);
    }
    return;
  }
  IMapTouch* touch0 = MapTouchManager::GetTouch(0);
  IMapTouch* touch1 = MapTouchManager::GetTouch(1);
  if (!touch0 || !touch1) return;
  const platform::Vector2 dir0 = Direction(*touch0);
  const platform::Vector2 dir1 = Direction(*touch1);
  const bool still0 = IsStill(dir0);
  const bool still1 = IsStill(dir1);
  // A still finger in the Touch state makes the frame undecided; it returns without touching the
  // pan and pinch flags.
  if ((still0 && touch0->state() == MapTouchState::Touch) || (still1 && touch1->state() == MapTouchState::Touch)) {
    return;
  }
  const bool sameKind = still0 == still1;
  // When both fingers move, their angle decides: (1, 0) and (0.8, 0.6) are about 37 degrees apart
  // and pan. Two still fingers have zero directions, whose dot product of 0 counts as 90 degrees,
  // so they take the pinch path. With only one moving, the previous kind of gesture continues.
  const bool pan = sameKind ? AngleDegrees(dir0, dir1) <= kPanMaxAngle : mIsMoving;
  if (pan) {
    set_enabled(true);
    mTargetPosition = OnMove(*touch0, *touch1);
    // Dropping the pinch makes a later one start afresh, with a new finger distance and start VDF.
    mIsTwoTouchZooming = false;
    if (sameKind) mIsMoving = true;
    return;
  }
  if (!mIsTwoTouchZooming) InitZooming(glm::distance(touch0->position(), touch1->position()));
  OnZoom(*touch0, *touch1);
}

// The camera moves against the fingers so that the ground appears to follow them: a midpoint going
// from x = 10 to x = 13 moves the camera by -3.
platform::Vector3 CameraZoomAndPan::OnMove(IMapTouch& touch0, IMapTouch& touch1) {
  const platform::Vector3 last = (Ground(touch0.lastPosition()) + Ground(touch1.lastPosition())) * 0.5f;
  const platform::Vector3 now = (Ground(touch0.position()) + Ground(touch1.position())) * 0.5f;
  platform::Camera* camera = FirstCamera();
  const platform::Vector3 cameraPos = camera ? camera->Transform().Position() : mTargetPosition;
  return last - now + cameraPos;
}

void CameraZoomAndPan::OnZoom(IMapTouch& touch0, IMapTouch& touch1) {
  const float d = glm::distance(touch0.position(), touch1.position());
  // Spreading lowers the VDF and so brings the camera closer; only that direction is stopped at
  // the minimum, and pinching together still zooms out.
  if (mHasHeightLimit && d > mLastTwoTouchDist && MapCameraMgr::currentMinimumHeight() >= mTargetPosition.y) {
    set_enabled(false);
    return;
  }
  const bool moving = touch0.state() == MapTouchState::Touching || touch1.state() == MapTouchState::Touching;
  // Small steps return without storing the distance, so slow movement adds up: from 100, a
  // distance of 100.6 does nothing and 101.2 then zooms. The positive checks also keep the
  // division below from a zero divisor.
  if (!(std::abs(mLastTwoTouchDist - d) > kPinchMinStep) || !moving || !(mLastTwoTouchDist > 0) ||
      !(mFirstTwoTouchDist > 0)) {
    return;
  }
  set_enabled(true);
  // The ratio reached one step earlier.
  const float rate = mFirstTwoTouchDist / mLastTwoTouchDist;
  const platform::Vector2 middle = (touch0.position() + touch1.position()) * 0.5f;
  TouchZoomed(std::trunc(middle.x), std::trunc(middle.y), rate);
  MapCameraMgr::ResetAutoUpdateTargetHeight();
  mTargetPosition = mCameraPos;
  mLastTwoTouchDist = d;
  mIsMoving = false;
}

// The height target is passed on only above the current minimum; the position itself is returned
// unclamped.
platform::Vector3 CameraZoomAndPan::GetTargetPosition() {
  if (mTargetPosition.y > MapCameraMgr::currentMinimumHeight()) {
    MapCameraMgr::SetCameraHeightChangeTargetHeight(mTargetPosition.y);
  }
  return mTargetPosition;
}

// ---- CameraScroll ----

CameraScroll::CameraScroll(CameraActionType type) : ZoomActionBase(type) {
  moveAxis = CameraMoveAxis::All;
  ownAxis = CameraMoveAxis::All;
  Init();
}

void CameraScroll::set_on(bool on) {
  mOn = on;
  if (!on) set_isFinished(true);
}

void CameraScroll::Update(const platform::Vector3& currentCameraPos) {
  if (MapTouchManager::touchCount() != 1 || !mOn) {
    // Refreshing the start VDF in these frames gives the next wheel gesture the camera's present
    // state as its base.
    Reset();
    set_isFinished(true);
    return;
  }
  IMapTouch* touch = MapTouchManager::GetTouch(0);
  const float w = touch ? touch->scrollDelta().y : 0;
  if (w == 0) return;
  const float lo = MapCameraMgr::currentMinimumHeight();
  const MapCameraSetting* setting = MapCameraMgr::cameraSetting();
  const float hi = setting ? setting->cameraMaxHeight() : lo;
  if (mHasHeightLimit) {
    // A positive wheel delta zooms in, since it gives a rate below 1.
    if (currentCameraPos.y <= lo && w > 0) return;
    if (currentCameraPos.y >= hi && w < 0) return;
  }
  set_enabled(true);
  MapCameras* group = Group();
  platform::Transform* container = group ? group->transform() : nullptr;
  const float height = container ? container->Position().y : currentCameraPos.y;
  // The share of the height range, held to 0..1; an empty or reversed range counts as the lowest
  // height and avoids a division by zero.
  const float v = hi > lo ? std::clamp((height - lo) / (hi - lo), 0.0f, 1.0f) : 0.0f;
  // Smoothstep, flat at both ends, blends the step size. Halfway up, t = 0.5 and s = 0.1 + 0.025 +
  // 0.03 = 0.155, so the rate is 0.845 inwards or 1.155 outwards.
  const float t = 3 * v * v - 2 * v * v * v;
  const float s = 0.2f * t + 0.05f * (1 - t) + 0.03f;
  const float rate = w >= 0 ? 1 - s : 1 + s;
  const platform::Vector2 at = touch->position();
  TouchZoomed(std::trunc(at.x), std::trunc(at.y), rate);
  MapCameraMgr::ResetAutoUpdateTargetHeight();
}

// Unlike the two-finger action, this passes the height on without comparing it with the minimum.
platform::Vector3 CameraScroll::GetTargetPosition() {
  MapCameraMgr::SetCameraHeightChangeTargetHeight(mCameraPos.y);
  return mCameraPos;
}

// ---- CameraDollyZoom ----

CameraDollyZoom::CameraDollyZoom(CameraActionType type) : CameraAction(type) {
  moveAxis = CameraMoveAxis::All;
  ownAxis = CameraMoveAxis::All;
}

// Switching on again does not clear the finished mark here.
void CameraDollyZoom::set_on(bool on) {
  mOn = on;
  if (!on) set_isFinished(true);
}

}  // namespace HRX::Map
