// Points between the screen, the UI and the ground (the x-z plane, y up), and a segment's crossings with a circle on
// the ground. Main thread, except LineInterCircle (any thread).
#pragma once

#include "platform/math/math.h"

namespace platform {
class Camera;
class Canvas;
class UiRect;
}  // namespace platform

namespace HRX {

class ScreenPoints {
 public:
  // Inside the camera's viewport and in front of it; false without a camera.
  static bool IsInView(platform::Vector3 worldPos, const platform::Camera* c);
  // The world offset an orthographic camera sees for a pixel offset, both axes reversed.
  static platform::Vector2 ConvertPixelOffsetToWorldOffset(platform::Vector2 pixelVec, const platform::Camera& cam);
  // Where the camera's ray through the screen point meets the plane at height y.
  static platform::Vector3 ScreenPointToWorldXZPlane(const platform::Camera& camera, platform::Vector3 screenPosition,
                                                     float y);
  // Puts the UI rect at the screen point of `pos`, scaled per axis by `scaler`, with a uniform local scale.
  static void RectTransformSetWorldPositionWithScale(platform::UiRect& trans, const platform::Camera& cm,
                                                     platform::Vector2 scaler, platform::Vector3 pos, float scale);
  // The screen point of worldPosition in the camera as a local point of the canvas's own rect, seen through the
  // canvas's world camera; (0, 0) when that fails.
  static platform::Vector2 WorldToCanvasPoint(const platform::Canvas& canvas, platform::Vector3 worldPosition,
                                              const platform::Camera& camera);
  // Crossings of the segment with the circle in the x-z plane (y ignored, results at y 0): 0, 1 or 2.
  static int LineInterCircle(platform::Vector3 ptStart, platform::Vector3 ptEnd, platform::Vector3 ptCenter,
                             double Radius2, platform::Vector3& ptInter1, platform::Vector3& ptInter2);
};

}  // namespace HRX
