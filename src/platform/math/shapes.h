// Axis-aligned shapes of the engine: the float rectangle (position and size, y is whatever the caller's second axis
// is), the integer rectangle and the 3D box kept as centre and extents.
#pragma once

#include <algorithm>

#include "platform/math/math.h"

namespace platform {

struct Rect {
  float x = 0, y = 0, width = 0, height = 0;

  static Rect MinMax(float xMin, float yMin, float xMax, float yMax) { return {xMin, yMin, xMax - xMin, yMax - yMin}; }
  float xMin() const { return std::min(x, x + width); }
  float yMin() const { return std::min(y, y + height); }
  float xMax() const { return std::max(x, x + width); }
  float yMax() const { return std::max(y, y + height); }
  Vector2 position() const { return {x, y}; }
  Vector2 size() const { return {width, height}; }
  Vector2 center() const { return {x + width / 2, y + height / 2}; }
  Vector2 min() const { return {xMin(), yMin()}; }
  Vector2 max() const { return {xMax(), yMax()}; }
  friend bool operator==(const Rect&, const Rect&) = default;
};

struct RectInt {
  int x = 0, y = 0, width = 0, height = 0;

  Vector2Int position() const { return {x, y}; }
  Vector2Int size() const { return {width, height}; }
  int xMin() const { return std::min(x, x + width); }
  int yMin() const { return std::min(y, y + height); }
  int xMax() const { return std::max(x, x + width); }
  int yMax() const { return std::max(y, y + height); }
  friend bool operator==(const RectInt&, const RectInt&) = default;
};

// A box as centre and extents (half the size).
struct Bounds {
  Vector3 center{0, 0, 0};
  Vector3 extents{0, 0, 0};

  Bounds() = default;
  Bounds(const Vector3& centre, const Vector3& size) : center(centre), extents(size * 0.5f) {}
  static Bounds FromMinMax(const Vector3& min, const Vector3& max) {
    Bounds b;
    b.SetMinMax(min, max);
    return b;
  }

  Vector3 min() const { return center - extents; }
  Vector3 max() const { return center + extents; }
  Vector3 size() const { return extents * 2.0f; }
  void SetMinMax(const Vector3& min, const Vector3& max) {
    extents = (max - min) * 0.5f;
    center = min + extents;
  }
  void Encapsulate(const Vector3& point) { SetMinMax(glm::min(min(), point), glm::max(max(), point)); }
  void Encapsulate(const Bounds& other) {
    Encapsulate(other.center - other.extents);
    Encapsulate(other.center + other.extents);
  }
  friend bool operator==(const Bounds&, const Bounds&) = default;
};

}  // namespace platform
