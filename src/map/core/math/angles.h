// Angles between directions of the map, in degrees.
#pragma once

#include "platform/math/math.h"

namespace HRX::Map {

using platform::Vector2;
using platform::Vector3;

class Angles {
 public:
  // Degrees between two 2D directions; a zero direction acts as the zero vector (90 degrees).
  static float GetAngleBetween(const Vector2& dir0, const Vector2& dir1);
  // Signed degrees, positive when A.z * B.x - A.x * B.z > 0.
  static float Angle(const Vector3& dirA, const Vector3& dirB);
  // A positive angle turns +z towards +x.
  static Vector3 RotateY(const Vector3& dir, float angle);
};

}  // namespace HRX::Map
