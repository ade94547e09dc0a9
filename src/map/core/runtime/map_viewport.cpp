// The ground geometry of the map's camera: the viewport each frame, footprints of camera poses, and conversions
// between screen, camera and ground.
#include <algorithm>
#include <cmath>
#include <limits>

#include "map/core/layer/map_layer.h"
#include "map/core/layer/map_layer_lod.h"
#include "map/core/math/screen_projection.h"
#include "map/core/math/tolerance.h"
#include "map/core/runtime/map.h"
#include "map/core/runtime/map_data.h"
#include "map/core/runtime/map_view.h"
#include "map/view/camera/map_camera_mgr.h"
#include "map/view/camera/map_camera_setting.h"
#include "map/view/camera/map_cameras.h"
#include "platform/render/camera.h"

namespace HRX::Map {
namespace {

using platform::Rect;
using platform::Vector2;
using platform::Vector3;

// The ground plane y = 0.
const Plane kGround{{0, 1, 0}, 0};

bool NearlyZero(float value) { return Tolerance::EngineApproximately(value, 0.0f); }

}  // namespace

MapCameras* Map::camera() const { return mView ? mView->camera() : nullptr; }

// Read from the map data, not from the marker in the view; without data it is the origin.
Vector3 Map::viewCenter() const { return mData ? mData->viewCenter() : Vector3(0, 0, 0); }

// Solves dot(normal, p) + distance = 0 along the ray. From (0, 30, 0) with direction (0, -3, 4)
// onto the ground, the unit direction is (0, -0.6, 0.8), d is -0.6, t is 50 and the point is (0,
// 0, 40).
bool Map::GetRayPlaneIntersection(const Plane& plane, const platform::Ray& ray, Vector3& intersection) {
  const float length = glm::length(plane.normal);
  // A normal too short to normalise becomes zero, which makes d zero below and ends in a plain
  // miss.
  const Vector3 normal = length < 1e-5f ? Vector3(0, 0, 0) : plane.normal / length;
  // Cleared before the first exit, so a caller that ignores the result reads the origin and not a
  // stale point.
  intersection = Vector3(0, 0, 0);
  // The distance is measured along the unit direction, so a ray given with a longer direction meets the same point.
  const float directionLength = glm::length(ray.direction);
  // Written as a negated comparison so that a NaN length is rejected along with zero.
  if (!(directionLength > 0)) return false;
  const Vector3 direction = ray.direction / directionLength;
  const float d = glm::dot(direction, normal);
  // A ray parallel to the plane has no single meeting point; this test must stay ahead of the
  // division by d.
  if (NearlyZero(d)) return false;
  const float t = (-glm::dot(ray.origin, normal) - plane.distance) / d;
  // Points behind the ray's start, or at it, do not count as hits.
  if (t <= 0) return false;
  intersection = ray.origin + direction * t;
  return true;
}

// Borrows the live camera: it takes on the given field of view and position for the ray casts,
// keeps its own rotation, and gets both values back at the end. An early return added in between
// would have to restore them too, or the camera would stay moved.
Rect Map::GetViewportRect(platform::Camera& camera, float fov, const Vector3& cameraPos) const {
  platform::Transform& pose = camera.Transform();
  const float savedFov = camera.fieldOfView;
  const Vector3 savedPos = pose.Position();
  camera.fieldOfView = fov;
  pose.SetPosition(cameraPos);

  static constexpr Vector2 kCorners[4] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
  Vector3 points[4];
  for (int i = 0; i < 4; ++i) {
    const platform::Ray ray = camera.ViewportPointToRay(Vector3(kCorners[i].x, kCorners[i].y, 1));
    GetRayPlaneIntersection(kGround, ray, points[i]);  // a ray that misses leaves the zero point
  }
  const Vector3& nearLeft = points[0];
  const Vector3& nearRight = points[1];
  const Vector3& farLeft = points[2];
  const Vector3& farRight = points[3];

  // The rectangle's y and height hold ground z and depth. Unturned, a near edge from x -10 to 10
  // at z 5 and a far edge from x -25 to 25 at z 60 give {-25, 5, 50, 55}.
  Rect rect;
  if (pose.Rotation().y != 0) {
    // Turned about the vertical: the bounding rectangle of the four points.
    float minX = points[0].x, maxX = points[0].x, minZ = points[0].z, maxZ = points[0].z;
    for (const Vector3& p : points) {
      minX = std::min(minX, p.x);
      maxX = std::max(maxX, p.x);
      minZ = std::min(minZ, p.z);
      maxZ = std::max(maxZ, p.z);
    }
    rect = {minX, minZ, maxX - minX, maxZ - minZ};
  } else {
    // A trapezoid that widens with distance: the far edge gives the width.
    rect = {farLeft.x, nearLeft.z, farRight.x - farLeft.x, farRight.z - nearRight.z};
  }

  camera.fieldOfView = savedFov;
  pose.SetPosition(savedPos);
  return rect;
}

// The position comes from the camera container, not from the first camera itself. An empty
// rectangle means there is no camera.
Rect Map::GetViewportRect() const {
  MapCameras* group = camera();
  platform::Camera* first = group ? group->firstCamera() : nullptr;
  platform::Transform* container = group ? group->transform() : nullptr;
  if (!first || !container) return {};
  return GetViewportRect(*first, group->fieldOfView(), container->Position());
}

void Map::UpdateViewport() {
  // In the editor the viewport is set by SetEditorLookAtPosition, and this must not overwrite it.
  if (isEditorMode()) return;
  MapCameras* group = camera();
  platform::Transform* container = group ? group->transform() : nullptr;
  if (!container) return;

  const Vector3 position = container->Position();
  // Spares the ray casts while the container stands still; position is the only thing compared.
  if (Tolerance::Approximately(position, mLastUpdateCameraPos)) return;
  mLastUpdateCameraPos = position;

  const float pitch = platform::EulerAngles(container->Rotation()).x;
  const ViewportUpdateSetting& setting = mViewportUpdateSetting;
  // Both conditions must hold. With the container at x 100, z 200 and a strip of 60 by 80, the
  // result is {70, 195, 60, 80}, which begins 5 units behind the camera.
  if (pitch < setting.cameraRotationThreshold && MapCameraMgr::currentCameraHeight() < setting.cameraHeightThreshold) {
    // Almost flat and low: the footprint would run to the horizon, so a fixed strip ahead of the camera stands in.
    const Rect strip{position.x - setting.viewportWidth / 2, position.z - 5, setting.viewportWidth,
                     setting.viewportHeight};
    // The strip is stored in both fields as it is, without the margin added further down.
    viewport = strip;
    originalViewport = strip;
    return;
  }
  originalViewport = GetViewportRect();
  // A margin of 10 turns {-25, 5, 50, 55} into {-35, -5, 70, 75}. It counts twice in the size
  // because it is added on both sides; originalViewport keeps the bare footprint.
  const float margin = mData ? mData->backExtendedSize() : 0;
  viewport = {originalViewport.x - margin, originalViewport.y - margin, originalViewport.width + 2 * margin,
              originalViewport.height + 2 * margin};
}

Vector2 Map::GetViewportSize(float widthFactor, float heightFactor) const {
  const Rect rect = GetViewportRect();
  return {rect.width * widthFactor, rect.height * heightFactor};
}

// Measures the footprint as if the camera were at this height above its present x and z, with the
// field of view that belongs to that height. The camera is back in place on return.
Vector2 Map::CalculateViewportSizeFromHeight(float cameraHeight) const {
  MapCameras* group = camera();
  platform::Camera* first = group ? group->firstCamera() : nullptr;
  platform::Transform* container = group ? group->transform() : nullptr;
  if (!first || !container) return {0, 0};
  const Vector3 position = container->Position();
  const Rect rect = GetViewportRect(*first, GetCameraFOVAtHeight(cameraHeight), {position.x, cameraHeight, position.z});
  return rect.Size();
}

// Gives the smallest size that, centred on `center`, still covers the whole viewport. A viewport
// 50 wide centred on x 10, seen from x 4, needs 50 + 2 * 6 = 62, which spans -27 to 35 and so
// reaches the far side at 35.
Vector2 Map::CalculateViewSize(const Vector3& center) const {
  const Rect rect = GetViewportRect();
  const Vector2 rectCenter = rect.Center();
  return {rect.width + 2 * std::abs(rectCenter.x - center.x), rect.height + 2 * std::abs(rectCenter.y - center.z)};
}

float Map::GetCameraFOVAtHeight(float cameraHeight) const {
  const MapCameraSetting* setting = MapCameraMgr::cameraSetting();
  return setting ? setting->GetFOVAtHeight(cameraHeight) : 0;
}

// Follows `forward` until y is 0, so forward.y must not be zero. The length of `forward` does not
// matter, as it cancels out.
Vector3 Map::GetViewCenterFromCamera(const Vector3& forward, const Vector3& cameraPos) {
  return cameraPos + forward * (-cameraPos.y / forward.y);
}

// `cameraHeight` is measured above lookAtY. At a pitch of 30 degrees and a height of 10 the
// distance is 10 / 0.5 = 20, and stepping back 20 along the forward vector ends 10 above the
// target. The pitch must not be 0, since its sine is the divisor.
Vector3 Map::CalculateCameraPositionFromLookAtPosition(float lookAtX, float lookAtZ, float cameraHeight,
                                                       float lookAtY) const {
  MapCameras* group = camera();
  platform::Transform* container = group ? group->transform() : nullptr;
  // With no camera to take a pitch from, the answer is straight above the target.
  if (!container) return {lookAtX, lookAtY + cameraHeight, lookAtZ};
  const float pitch = platform::EulerAngles(container->Rotation()).x;
  const float distance = cameraHeight / std::sin(pitch * platform::kDeg2Rad);
  return Vector3(lookAtX, lookAtY, lookAtZ) - container->Forward() * distance;
}

Vector3 Map::FromScreenToWorldPosition(const Vector2& screenPos, float planeHeight) const {
  MapCameras* group = camera();
  return ScreenProjection::FromScreenToWorldPosition({screenPos.x, screenPos.y, 0}, group ? group->firstCamera() : nullptr,
                                          planeHeight);
}

Vector3 Map::FromScreenCenterToWorldPosition() const {
  MapCameras* group = camera();
  platform::Camera* first = group ? group->firstCamera() : nullptr;
  if (!first) return {0, 0, 0};
  const Rect pixels = first->PixelRect();
  return FromScreenToWorldPosition({pixels.width / 2, pixels.height / 2}, 0);
}

void Map::SetLookAtPosition(const Vector3& newViewCenter) {
  if (!mData) return;
  // Must be taken before the data moves, or it would be zero and the marker would stay behind.
  const Vector3 offset = newViewCenter - mData->viewCenter();
  mData->MoveViewport(offset);
  // Only the marker follows; passing false leaves the camera where it is.
  if (mView) mView->MoveViewport(offset, false);
}

void Map::SetEditorLookAtPosition(const Vector3& newViewCenter, const Vector2& viewportSize) {
  SetLookAtPosition(newViewCenter);
  const Rect rect{newViewCenter.x - viewportSize.x / 2, newViewCenter.z - viewportSize.y / 2, viewportSize.x,
                  viewportSize.y};
  viewport = rect;
  originalViewport = rect;
  // Iterates over a copy, so a layer that changes the map's list during its update does not
  // invalidate the loop.
  const auto layers = mMapLayers;
  for (const auto& layer : layers) layer->UpdateViewport(rect, 0);
}

// x is the lowest height and y the highest; both are 0 without a setting.
Vector2 Map::GetCameraMoveHeightRange() const {
  const MapCameraSetting* setting = MapCameraMgr::cameraSetting();
  if (!setting) return {0, 0};
  return {setting->cameraMinHeight(), setting->cameraMaxHeight()};
}

// Like the reverse conversion below, this gives 0 until the data and its LOD manager exist.
float Map::CalculateCameraZoom(float cameraHeight) const {
  return mData && mData->lodManager() ? mData->lodManager()->GetZoom(cameraHeight) : 0;
}

float Map::CalculateCameraHeightFromZoom(float zoom) const {
  return mData && mData->lodManager() ? mData->lodManager()->GetCameraHeight(zoom) : 0;
}

}  // namespace HRX::Map
