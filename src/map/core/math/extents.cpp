/*
 * Moves, builds and compares axis-aligned boxes and ground rectangles without shared state. The
 * rectangle transforms take one path: the rectangle becomes a box of zero height, the matrix
 * overload of TransformBounds moves it, and GroundExtent reads the x and z range back. Height is
 * lost on that way back. Overlap tests differ at the edges: RectOverlap and RectIntOverlap count
 * touching, GetRectIntersection does not.
 */
#include "map/core/math/extents.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "map/core/math/tolerance.h"
#include "platform/scene/scene_object.h"

namespace HRX::Map {

namespace {

constexpr float kLargest = std::numeric_limits<float>::max();

Bounds FlatBox(const Rect& rect) { return Bounds::FromMinMax({rect.x, 0, rect.y}, {rect.xMax(), 0, rect.yMax()}); }

Rect GroundExtent(const Bounds& b) {
  const Vector3 min = b.Min();
  const Vector3 max = b.Max();
  return MinMaxRect(min.x, min.z, max.x, max.z);
}

}  // namespace

// Each output axis sums the smallest and largest contribution of the three input axes, which gives
// the same box as transforming all eight corners. Under rotation that box encloses the turned one
// and can be larger. The fourth row is not read, so the matrix must be affine.
Bounds Extents::TransformBounds(const Bounds& box, const platform::Matrix4& mat) {
  const Vector3 inMin = box.Min();
  const Vector3 inMax = box.Max();
  Vector3 outMin;
  Vector3 outMax;
  for (int i = 0; i < 3; ++i) {
    outMin[i] = mat[3][i];
    outMax[i] = mat[3][i];
    for (int j = 0; j < 3; ++j) {
      const float m = mat[j][i];  // row i, column j
      const float a = m * inMin[j];
      const float b = m * inMax[j];
      // A negative factor swaps the ends: m = -2 over [1, 3] gives a = -2 and b = -6, so the
      // minimum must come from b.
      outMin[i] += std::min(a, b);
      outMax[i] += std::max(a, b);
    }
  }
  return Bounds::FromMinMax(outMin, outMax);
}

Bounds Extents::TransformBounds(const Bounds& box, const platform::Transform& transform) {
  return TransformBounds(box, transform.LocalToWorld());
}

Bounds Extents::TransformBounds(const Bounds& box, const Vector3& position, const Vector3& scale,
                                const Quaternion& rotation) {
  // TRS takes rotation before scale, the reverse of this signature.
  return TransformBounds(box, platform::TRS(position, rotation, scale));
}

Rect Extents::TransformRect(const Rect& rect, const Vector3& position, const Vector3& scale,
                            const Quaternion& rotation) {
  return GroundExtent(TransformBounds(FlatBox(rect), position, scale, rotation));
}

Rect Extents::TransformRect(const Rect& rect, const platform::Transform& transform) {
  return GroundExtent(TransformBounds(FlatBox(rect), transform));
}

bool Extents::FullContains(const Rect& a, const Rect& b) {
  return a.x <= b.x && a.y <= b.y && b.xMax() <= a.xMax() && b.yMax() <= a.yMax();
}

Bounds Extents::CreateBounds(const Vector3& a, const Vector3& b) {
  // Sorting per component keeps the extents non-negative even when a is lower on one axis and
  // higher on another.
  const Vector3 lo = glm::min(a, b);
  const Vector3 hi = glm::max(a, b);
  Bounds box;
  box.extents = (hi - lo) * 0.5f;
  box.center = lo + box.extents;
  return box;
}

Bounds Extents::CreateBounds(std::span<const Vector3> vertices) {
  Bounds box;
  for (const auto& v : vertices) box.Encapsulate(v);
  return box;
}

Bounds Extents::CreateBoundsOfPolygon(const std::vector<Vector3>& polygon) {
  Vector3 min(10000000, 10000000, 10000000);
  Vector3 max(-10000000, -10000000, -10000000);
  for (const auto& v : polygon) {
    min = glm::min(min, v);
    max = glm::max(max, v);
  }
  Bounds box;
  box.extents = (max - min) * 0.5f;
  box.center = min + box.extents;
  return box;
}

Bounds Extents::RectToBounds(const Rect& r) {
  Bounds box;
  box.center = {r.x + r.width / 2, 0, r.y + r.height / 2};
  box.extents = {r.width / 2, 0, r.height / 2};
  return box;
}

Rect Extents::BoundsToRect(const Bounds& b) {
  return {b.center.x - b.extents.x, b.center.z - b.extents.z, 2 * b.extents.x, 2 * b.extents.z};
}

bool Extents::RectOverlap(const Rect& a, const Rect& b) {
  return RectOverlap(a.x, a.y, a.xMax(), a.yMax(), b.x, b.y, b.xMax(), b.yMax());
}

bool Extents::RectOverlap(float minXA, float minYA, float maxXA, float maxYA, float minXB, float minYB, float maxXB,
                          float maxYB) {
  return !(minXA > maxXB || minXB > maxXA || minYA > maxYB || minYB > maxYA);
}

bool Extents::RectIntOverlap(const RectInt& a, const RectInt& b) {
  return !(a.xMin() > b.xMax() || b.xMin() > a.xMax() || a.yMin() > b.yMax() || b.yMin() > a.yMax());
}

bool Extents::GetRectIntersection(const Rect& a, const Rect& b, Rect& intersection) {
  // A zero-width or zero-height rectangle strictly inside the other passes too and gives an
  // overlap of zero area.
  if (a.x < b.xMax() && b.x < a.xMax() && a.y < b.yMax() && b.y < a.yMax()) {
    intersection =
        MinMaxRect(std::max(a.x, b.x), std::max(a.y, b.y), std::min(a.xMax(), b.xMax()), std::min(a.yMax(), b.yMax()));
    return true;
  }
  intersection = {};
  return false;
}

// size is the total growth per axis, half on each side: x = 0, width 10 and size 4 give x = -2 and
// width 14. The centre stays put.
Rect Extents::ExpandRect(const Rect& r, float size) {
  return {r.x - size / 2, r.y - size / 2, r.width + size, r.height + size};
}

bool Extents::RectEmpty(const Rect& r) {
  return Tolerance::EngineApproximately(r.width, 0) || Tolerance::EngineApproximately(r.height, 0);
}

// Needs at least one point; without any, the starting values would remain and the corners would be
// reversed.
Rect Extents::CalculateRect(std::span<const Vector3> points) {
  float minX = kLargest;
  float minZ = kLargest;
  float maxX = -kLargest;
  float maxZ = -kLargest;
  for (const auto& p : points) {
    minX = std::min(minX, p.x);
    minZ = std::min(minZ, p.z);
    maxX = std::max(maxX, p.x);
    maxZ = std::max(maxZ, p.z);
  }
  return MinMaxRect(minX, minZ, maxX, maxZ);
}

bool Extents::PointInRect2D(const Vector2& p, const Vector2& rectMin, const Vector2& rectMax) {
  return p.x >= rectMin.x && p.x <= rectMax.x && p.y >= rectMin.y && p.y <= rectMax.y;
}

// Both borders are excluded: with blockSize 10, x = 10 lies in neither block 0 nor block 1.
bool Extents::IsInBlock(const Vector3& pos, int x, int y, float blockSize) {
  return x * blockSize < pos.x && pos.x < (x + 1) * blockSize && y * blockSize < pos.z && pos.z < (y + 1) * blockSize;
}

bool Extents::IsHitRectangle(const Vector3& pos, const Vector3& center, float radius) {
  return std::fabs(pos.x - center.x) <= radius && std::fabs(pos.z - center.z) <= radius;
}

Vector3 Extents::ClampPoint(const Vector3& p, const Vector3& min, const Vector3& max) {
  Vector3 out = p;
  for (int i = 0; i < 3; ++i) {
    if (out[i] < min[i]) {
      out[i] = min[i];
    } else if (out[i] > max[i]) {
      out[i] = max[i];
    }
  }
  return out;
}

void Extents::ClampToRange(std::vector<Vector3>* polygon, float minX, float minZ, float maxX, float maxZ) {
  if (!polygon) return;
  for (auto& v : *polygon) {
    // std::clamp requires the minimum not to exceed the maximum on either axis; y keeps its value.
    v.x = std::clamp(v.x, minX, maxX);
    v.z = std::clamp(v.z, minZ, maxZ);
  }
}

}  // namespace HRX::Map
