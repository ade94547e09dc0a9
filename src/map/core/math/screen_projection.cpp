/*
 * Turns screen and viewport positions into world points, directions and areas, by casting camera
 * rays onto a horizontal plane or by near-plane trigonometry. HitPlane serves the single-point
 * conversions, and GetViewportSizeFromScreen reaches it through FromScreenToWorldPosition; a miss
 * there becomes the world origin, so callers cannot tell it from a true hit at the origin.
 * GetXZPlaneRect casts its own rays and also refuses hits behind the camera. Angles arrive in
 * degrees.
 */
#include "map/core/math/screen_projection.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

#include "map/core/math/extents.h"
#include "map/core/math/tolerance.h"
#include "map/core/runtime/map.h"
#include "map/view/camera/map_cameras.h"
#include "platform/render/camera.h"

namespace HRX::Map {

namespace {

std::optional<Vector3> HitPlane(const platform::Ray& ray, float planeHeight) {
  if (Tolerance::EngineApproximately(ray.direction.y, 0)) return std::nullopt;
  // The factor may be negative, so a plane behind the ray's origin still gives a point.
  return ray.origin + ray.direction * ((planeHeight - ray.origin.y) / ray.direction.y);
}

}  // namespace

Vector3 ScreenProjection::FromScreenToWorldPosition(const Vector3& screenPos, const platform::Camera* camera,
                                                    float planeHeight) {
  if (!camera) return {0, 0, 0};
  return HitPlane(camera->ScreenPointToRay(screenPos), planeHeight).value_or(Vector3(0, 0, 0));
}

Vector3 ScreenProjection::FromViewportToWorldPosition(const Vector3& viewportPos, const platform::Camera& camera) {
  // An orthographic camera returns its own world point, which is not moved onto the ground plane.
  if (camera.orthographic) return camera.ViewportToWorldPoint(viewportPos);
  return HitPlane(camera.ViewportPointToRay(viewportPos), 0).value_or(Vector3(0, 0, 0));
}

Vector3 ScreenProjection::FromScreenToWorldPosition2D(const Vector3& screenPos, platform::Camera* camera,
                                                      float orthographicSize) {
  if (!camera) return {0, 0, 0};
  const float previous = camera->orthographicSize;
  // The size applies to this one conversion: it must be set before the call and restored after it,
  // as the camera belongs to the caller.
  camera->orthographicSize = orthographicSize;
  const Vector3 world = camera->ScreenToWorldPoint(screenPos);
  camera->orthographicSize = previous;
  return world;
}

Vector2 ScreenProjection::GetViewportSizeFromScreen(const platform::Camera& camera) {
  const Rect pixels = camera.PixelRect();
  const float w = pixels.width;
  const float h = pixels.height;
  const Vector3 corners[] = {{0, 0, 0}, {w, h, 0}, {w, 0, 0}, {0, h, 0}};
  // Starts at the first corner instead of a default box, so the origin does not enlarge the area
  // unless a corner misses the plane.
  Bounds box{FromScreenToWorldPosition(corners[0], &camera), {0, 0, 0}};
  for (int i = 1; i < 4; ++i) box.Encapsulate(FromScreenToWorldPosition(corners[i], &camera));
  const Vector3 size = box.Size();
  const float s = std::max(size.x, size.z);
  return {s, s};
}

Vector3 ScreenProjection::GetDirectionVectorFromScreenPoint(const platform::Camera& camera, float fov,
                                                            const Vector2& screenPoint) {
  const float n = camera.nearClipPlane;
  // Half the near plane's height for a vertical fov; x below is widened by the aspect. The screen
  // centre gives (0, 0, n), straight ahead.
  const float k = n * std::tan(fov * 0.5f * 0.017453292f);
  const Rect pixels = camera.PixelRect();
  const float halfW = pixels.width / 2;
  const float halfH = pixels.height / 2;
  const Vector3 local((screenPoint.x - halfW) / halfW * camera.Aspect() * k, (screenPoint.y - halfH) / halfH * k, n);
  return platform::Rotate(camera.Transform().Rotation(), platform::Normalized(local));
}

Rect ScreenProjection::GetXZPlaneRect(const Rect& screenRect, const platform::Camera& camera) {
  const Vector3 points[] = {{screenRect.x, screenRect.y, 0},
                            {screenRect.x, screenRect.y + screenRect.height, 0},
                            {screenRect.x + screenRect.width, screenRect.y + screenRect.height, 0},
                            {screenRect.x + screenRect.width, screenRect.y, 0}};
  float minX = std::numeric_limits<float>::max();
  float minZ = minX;
  float maxX = -minX;
  float maxZ = -minX;
  for (const Vector3& p : points) {
    const platform::Ray ray = camera.ScreenPointToRay(p);
    if (Tolerance::EngineApproximately(ray.direction.y, 0)) return {};
    const float distance = -ray.origin.y / ray.direction.y;
    // A single corner whose ray meets the ground only behind the camera makes the whole result
    // empty; the negated test also refuses NaN.
    if (!(distance > 0)) return {};
    const Vector3 hit = ray.GetPoint(distance);
    minX = std::min(minX, hit.x);
    minZ = std::min(minZ, hit.z);
    maxX = std::max(maxX, hit.x);
    maxZ = std::max(maxZ, hit.z);
  }
  return MinMaxRect(minX, minZ, maxX, maxZ);
}

// Width of the near plane for fov: aspect 2, near plane 1 and 90 degrees give 4. The fallback is 1
// when the map, its camera group or the first camera is absent.
float ScreenProjection::CalculateViewportWidth(float fov) {
  const Map* map = Map::currentMap();
  const MapCameras* group = map ? map->camera() : nullptr;
  const platform::Camera* first = group ? group->firstCamera() : nullptr;
  if (!first) return 1;
  return first->Aspect() * 2 * first->nearClipPlane * std::tan(fov * 0.5f * 0.017453292f);
}

// The height is the opposite side and the distance the hypotenuse: 30 degrees and height 10 give
// 20. xRot must not be 0, where the sine vanishes.
float ScreenProjection::HeightToViewDistance(float xRot, float height) {
  return static_cast<float>(static_cast<double>(height) / std::sin(static_cast<double>(xRot) * 0.017453292));
}

}  // namespace HRX::Map
