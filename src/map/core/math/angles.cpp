/*
 * Measures unsigned 2D and signed 3D angles in degrees and turns directions about the up axis.
 */
#include "map/core/math/angles.h"

#include <algorithm>
#include <cmath>

namespace HRX::Map {

namespace {

constexpr float kDegreesPerRadian = 57.29578f;

Vector2 NormalizeOrZero(const Vector2& v) {
  const float length = glm::length(v);
  return length > 0.00001f ? v / length : Vector2(0, 0);
}

}  // namespace

float Angles::GetAngleBetween(const Vector2& dir0, const Vector2& dir1) {
  // Rounding can push the dot product of unit vectors just past 1 or -1, where acos gives NaN,
  // hence the two early returns.
  const float dot = glm::dot(NormalizeOrZero(dir0), NormalizeOrZero(dir1));
  if (dot >= 1) return 0;
  if (dot <= -1) return 180;
  return std::acos(dot) * kDegreesPerRadian;
}

float Angles::Angle(const Vector3& dirA, const Vector3& dirB) {
  const float denominator = std::sqrt(glm::dot(dirA, dirA) * glm::dot(dirB, dirB));
  float unsignedAngle = 0;
  if (denominator >= 1e-15f) {
    const float cosine = std::clamp(glm::dot(dirA, dirB) / denominator, -1.0f, 1.0f);
    unsignedAngle = std::acos(cosine) * kDegreesPerRadian;
  }
  // From (0,0,1) to (1,0,0) the term is 1, giving 90; swapped it is -1, giving -90. Exactly
  // opposite directions along z give 0 and so -180.
  return dirA.z * dirB.x - dirA.x * dirB.z > 0 ? unsignedAngle : -unsignedAngle;
}

Vector3 Angles::RotateY(const Vector3& dir, float angle) {
  return platform::Rotate(platform::AngleAxis(angle, platform::vec::kUp), dir);
}

}  // namespace HRX::Map
