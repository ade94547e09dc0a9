/*
 * Converts between world, screen and canvas positions through a camera, and intersects a segment
 * with a circle on the ground plane. The conversions lean on the camera's own projection and add
 * what it leaves open, such as the facing test or the height of the target plane. LineInterCircle
 * uses no camera and works on x and z alone.
 */
#include "framework/utils/screen_points.h"

#include <cmath>

#include "platform/render/camera.h"
#include "platform/ui/canvas.h"
#include "platform/ui/ui_geometry.h"

namespace HRX {

bool ScreenPoints::IsInView(platform::Vector3 worldPos, const platform::Camera* c) {
  if (!c) return false;
  const platform::Vector3 viewport = c->WorldToViewportPoint(worldPos);
  const platform::Transform& t = c->Transform();
  // A point behind the camera can still project into the 0 to 1 range, so the viewport test alone
  // is not enough.
  const bool inFront = glm::dot(worldPos - t.Position(), t.Forward()) > 0;
  return viewport.x >= 0 && viewport.x <= 1 && viewport.y >= 0 && viewport.y <= 1 && inFront;
}

platform::Vector2 ScreenPoints::ConvertPixelOffsetToWorldOffset(platform::Vector2 pixelVec,
                                                                const platform::Camera& cam) {
  // World units per pixel for an orthographic camera: size 5 on a view 1000 pixels high gives
  // 0.01, so 100 pixels right becomes -1 in x.
  const float k = 2 * cam.orthographicSize / cam.PixelRect().height;
  return {-pixelVec.x * k, -pixelVec.y * k};
}

platform::Vector3 ScreenPoints::ScreenPointToWorldXZPlane(const platform::Camera& camera,
                                                          platform::Vector3 screenPosition, float y) {
  const platform::Ray ray = camera.ScreenPointToRay(screenPosition);
  // Ray length at which the height reaches y: from height 10 with direction.y -0.5 down to y 0 it
  // is 20. The ray must not run level with the plane.
  const float t = (y - ray.origin.y) / ray.direction.y;
  return {ray.origin.x + ray.direction.x * t, y, ray.origin.z + ray.direction.z * t};
}

void ScreenPoints::RectTransformSetWorldPositionWithScale(platform::UiRect& trans, const platform::Camera& cm,
                                                          platform::Vector2 scaler, platform::Vector3 pos,
                                                          float scale) {
  const platform::Vector3 s = cm.WorldToScreenPoint(pos);
  trans.SetAnchoredPosition({scaler.x * s.x, scaler.y * s.y});
  trans.SetLocalScale({scale, scale, scale});
}

platform::Vector2 ScreenPoints::WorldToCanvasPoint(const platform::Canvas& canvas, platform::Vector3 worldPosition,
                                                   const platform::Camera& camera) {
  const platform::Vector3 screen = camera.WorldToScreenPoint(worldPosition);
  const auto* rect = dynamic_cast<const platform::UiRect*>(&canvas.Transform());
  if (!rect) return {0, 0};
  const auto local =
      platform::ScreenPointToLocalPointInRectangle(*rect, {screen.x, screen.y}, canvas.worldCamera.Get());
  // A failed conversion gives the same (0, 0) as a real hit on the rectangle's origin.
  return local.value_or(platform::Vector2{0, 0});
}

int ScreenPoints::LineInterCircle(platform::Vector3 ptStart, platform::Vector3 ptEnd, platform::Vector3 ptCenter,
                                  double Radius2, platform::Vector3& ptInter1, platform::Vector3& ptInter2) {
  ptInter1 = {0, 0, 0};
  ptInter2 = {0, 0, 0};
  const platform::Vector2 start{ptStart.x, ptStart.z};
  const platform::Vector2 d{ptEnd.x - ptStart.x, ptEnd.z - ptStart.z};
  const float length = glm::length(d);
  // Leaves before the division by length below.
  if (length == 0) return 0;
  const platform::Vector2 u = d / length;
  const platform::Vector2 c{ptCenter.x - ptStart.x, ptCenter.z - ptStart.z};
  const float p = glm::dot(c, u);
  // Radius2 is squared here, so callers pass the plain radius. Segment (0,0) to (10,0), centre
  // (5,3), radius 5: p is 5, disc is 25 - 34 + 25 = 16, and the crossings lie at 1 and 9 along the
  // segment. A tangent gives two equal points.
  const double disc = Radius2 * Radius2 - double(glm::dot(c, c)) + double(p) * double(p);
  if (disc < 0) return 0;
  const float s = static_cast<float>(std::sqrt(disc));
  const float t1 = p - s;
  const float t2 = p + s;
  // The small tolerance keeps crossings that rounding pushes just past an end.
  auto onSegment = [length](float t) { return t > -0.0001f && t - length < 0.0001f; };
  auto at = [&](float t) {
    const platform::Vector2 q = start + u * t;
    return platform::Vector3{q.x, 0, q.y};
  };
  if (onSegment(t1)) {
    ptInter1 = at(t1);
    if (!onSegment(t2)) return 1;
    ptInter2 = at(t2);
    return 2;
  }
  // With the first crossing off the segment, as when it starts inside the circle, the second is
  // reported in ptInter1.
  if (!onSegment(t2)) return 0;
  ptInter1 = at(t2);
  return 1;
}

}  // namespace HRX
