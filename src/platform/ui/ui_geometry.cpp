/*
 * Casts a ray from a screen point, meets it with a rect's plane and maps the hit into the rect's
 * own space. The rect queries build on each other: the containment test uses the local point,
 * which uses the world point, so a ray that misses the plane ends as false.
 */
#include "platform/ui/ui_geometry.h"

#include <cmath>

namespace platform {

namespace {
// Far enough in front of any overlay element.
constexpr float kOverlayEye = -1e5f;
}  // namespace

std::optional<Vector3> ScreenPointToWorldPointInRectangle(const UiRect& rect, Vector2 screenPoint,
                                                          const Camera* camera) {
  const Ray ray = camera ? camera->ScreenPointToRay({screenPoint.x, screenPoint.y, 0})
                         : Ray{{screenPoint.x, screenPoint.y, kOverlayEye}, vec::kForward};
  const Vector3 normal = rect.Forward();
  const float along = Dot(ray.direction, normal);
  // A nearly parallel ray would divide by almost zero.
  if (std::abs(along) < 1e-6f) return std::nullopt;
  // An overlay ray starts at z -1e5, so an unrotated rect at z 0 is met at distance 1e5.
  const float distance = Dot(rect.Position() - ray.origin, normal) / along;
  if (distance < 0) return std::nullopt;
  return ray.GetPoint(distance);
}

std::optional<Vector2> ScreenPointToLocalPointInRectangle(const UiRect& rect, Vector2 screenPoint,
                                                          const Camera* camera) {
  const auto world = ScreenPointToWorldPointInRectangle(rect, screenPoint, camera);
  if (!world) return std::nullopt;
  const Vector3 local = rect.InverseTransformPoint(*world);
  return Vector2(local.x, local.y);
}

bool RectangleContainsScreenPoint(const UiRect& rect, Vector2 screenPoint, const Camera* camera) {
  const auto local = ScreenPointToLocalPointInRectangle(rect, screenPoint, camera);
  return local && rect.LocalRect().Contains(*local);
}

Vector2 WorldToScreenPoint(const Camera* camera, Vector3 world) {
  if (!camera) return {world.x, world.y};
  const Vector3 s = camera->WorldToScreenPoint(world);
  return {s.x, s.y};
}

}  // namespace platform
