// Projection from the screen and the camera onto the map's ground plane (y up), and the view sizes the map's camera
// settings are made of. Main thread.
#pragma once

#include "platform/math/math.h"

namespace platform {
class Camera;
}  // namespace platform

namespace HRX::Map {

using platform::Rect;
using platform::Vector2;
using platform::Vector3;

class ScreenProjection {
 public:
  // Where the camera's ray through the screen point meets the plane y = planeHeight (also behind the camera); zero
  // without a camera or for a ray parallel to the plane.
  static Vector3 FromScreenToWorldPosition(const Vector3& screenPos, const platform::Camera* camera,
                                           float planeHeight = 0);
  static Vector3 FromViewportToWorldPosition(const Vector3& viewportPos, const platform::Camera& camera);
  // The screen point in the world as an orthographic camera of that size sees it; the camera's size is restored.
  static Vector3 FromScreenToWorldPosition2D(const Vector3& screenPos, platform::Camera* camera,
                                             float orthographicSize);
  // The larger ground extent of the screen's corners, as a square.
  static Vector2 GetViewportSizeFromScreen(const platform::Camera& camera);
  static Vector3 GetDirectionVectorFromScreenPoint(const platform::Camera& camera, float fov,
                                                   const Vector2& screenPoint);
  // The ground rectangle under a screen rectangle; all zero unless all four corner rays hit the ground ahead.
  static Rect GetXZPlaneRect(const Rect& screenRect, const platform::Camera& camera);
  // The width of the current map's first camera's near plane at that field of view (degrees); 1 without a current map
  // or camera.
  static float CalculateViewportWidth(float fov);
  // The distance along the view to the ground from a camera at that height, pitched xRot degrees down.
  static float HeightToViewDistance(float xRot, float height);
};

}  // namespace HRX::Map
