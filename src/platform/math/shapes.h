// Shapes beside Rect and Ray (math.h): the integer rectangle, the 3D box kept as centre and extents, and the plane.
#pragma once

#include <algorithm>

#include "platform/math/math.h"

namespace platform {

// Position and size; a negative size is allowed, so the edges are the smaller and larger of the two ends.
struct RectInt {
  int x = 0, y = 0, width = 0, height = 0;

  int xMin() const { return std::min(x, x + width); }
  int yMin() const { return std::min(y, y + height); }
  int xMax() const { return std::max(x, x + width); }
  int yMax() const { return std::max(y, y + height); }
  friend bool operator==(const RectInt&, const RectInt&) = default;
};

// A box as centre and extents (half the size). An aggregate: Bounds{centre, extents}.
struct Bounds {
  Vector3 center{0, 0, 0};
  Vector3 extents{0, 0, 0};

  static Bounds FromMinMax(const Vector3& min, const Vector3& max) {
    Bounds b;
    b.SetMinMax(min, max);
    return b;
  }

  Vector3 Min() const { return center - extents; }
  Vector3 Max() const { return center + extents; }
  Vector3 Size() const { return extents * 2.0f; }
  void SetMinMax(const Vector3& min, const Vector3& max) {
    extents = (max - min) * 0.5f;
    center = min + extents;
  }
  void Encapsulate(const Vector3& point) { SetMinMax(glm::min(Min(), point), glm::max(Max(), point)); }
  void Encapsulate(const Bounds& other) {
    Encapsulate(other.Min());
    Encapsulate(other.Max());
  }
  friend bool operator==(const Bounds&, const Bounds&) = default;
};

// A plane as a unit normal and its signed distance from the origin: points p on it have Dot(normal, p) + distance
// equal to 0.
struct Plane {
  Vector3 normal{0, 1, 0};
  float distance = 0;

  Plane() = default;
  Plane(Vector3 inNormal, float d) : normal(Normalized(inNormal)), distance(d) {}
  // Through `point`; a normal shorter than 1e-5 gives the zero normal.
  Plane(Vector3 inNormal, Vector3 point) : normal(Normalized(inNormal)), distance(-Dot(normal, point)) {}
};

}  // namespace platform
