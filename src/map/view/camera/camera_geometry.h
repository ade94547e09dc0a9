// Small pieces of camera geometry that several camera actions share: the map camera's forward direction, the camera
// position that looks at a ground point from a height, approximate equality and a capped step towards a goal.
// Main thread only.
#pragma once

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/math/math.h"

namespace HRX::Map {

// A moving point has reached its goal below this squared distance.
inline constexpr float kReachedSquared = 1e-10f;

inline bool ApproximatelyEqual(float a, float b) {
  const float tolerance =
      std::max(1e-6f * std::max(std::abs(a), std::abs(b)), 8 * std::numeric_limits<float>::denorm_min());
  return std::abs(a - b) < tolerance;
}

inline float Smoothstep01(float t) {
  const float c = std::clamp(t, 0.0f, 1.0f);
  return c * c * (3 - 2 * c);
}

// At most maxStep from `from` towards `to`, never past it.
inline platform::Vector3 MoveTowards(const platform::Vector3& from, const platform::Vector3& to, float maxStep) {
  const platform::Vector3 d = to - from;
  const float length = glm::length(d);
  if (length <= maxStep || length == 0) return to;
  return from + d / length * maxStep;
}

inline float MoveTowards(float from, float to, float maxStep) {
  if (std::abs(to - from) <= maxStep) return to;
  return from + std::copysign(maxStep, to - from);
}

// The forward direction of the map's camera container; straight down without one.
platform::Vector3 MapCameraForward();
// The camera position that looks at (x, y, z) from `height` above y along the camera's forward direction.
platform::Vector3 CameraPositionLookingAt(float x, float y, float z, float height);
// Where the view ray from the camera position meets the ground plane.
platform::Vector3 ViewCentreFrom(const platform::Vector3& cameraPos);

}  // namespace HRX::Map
