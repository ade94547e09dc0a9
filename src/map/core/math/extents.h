// Rectangles and boxes of the map. The ground plane is XZ with y up: a ground rectangle's y axis is world z.
#pragma once

#include <span>
#include <vector>

#include "platform/math/math.h"
#include "platform/math/shapes.h"

namespace platform {
class Transform;
}  // namespace platform

namespace HRX::Map {

using platform::Bounds;
using platform::Quaternion;
using platform::Rect;
using platform::RectInt;
using platform::Vector2;
using platform::Vector3;

// The ground rectangle between two corners.
inline Rect MinMaxRect(float xMin, float yMin, float xMax, float yMax) {
  return {xMin, yMin, xMax - xMin, yMax - yMin};
}

class Extents {
 public:
  static Bounds TransformBounds(const Bounds& box, const platform::Matrix4& mat);
  static Bounds TransformBounds(const Bounds& box, const platform::Transform& transform);
  static Bounds TransformBounds(const Bounds& box, const Vector3& position, const Vector3& scale,
                                const Quaternion& rotation);
  static Rect TransformRect(const Rect& rect, const Vector3& position, const Vector3& scale,
                            const Quaternion& rotation);
  static Rect TransformRect(const Rect& rect, const platform::Transform& transform);
  // Edges included.
  static bool FullContains(const Rect& a, const Rect& b);
  // The box of two corners in either order.
  static Bounds CreateBounds(const Vector3& a, const Vector3& b);
  // Starts from the zero box at the origin, so the result always holds the origin.
  static Bounds CreateBounds(std::span<const Vector3> vertices);
  // Starts from +-10000000 per axis; an empty polygon gives extents of -10000000.
  static Bounds CreateBoundsOfPolygon(const std::vector<Vector3>& polygon);
  static Bounds RectToBounds(const Rect& r);
  static Rect BoundsToRect(const Bounds& b);
  // Touching edges overlap.
  static bool RectOverlap(const Rect& a, const Rect& b);
  static bool RectOverlap(float minXA, float minYA, float maxXA, float maxYA, float minXB, float minYB, float maxXB,
                          float maxYB);
  static bool RectIntOverlap(const RectInt& a, const RectInt& b);
  // Strict: touching rectangles do not intersect. `intersection` is the overlap, or all zero.
  static bool GetRectIntersection(const Rect& a, const Rect& b, Rect& intersection);
  static Rect ExpandRect(const Rect& r, float size);
  static bool RectEmpty(const Rect& r);
  // The ground rectangle around the points.
  static Rect CalculateRect(std::span<const Vector3> points);
  static bool PointInRect2D(const Vector2& p, const Vector2& rectMin, const Vector2& rectMax);
  static bool IsInBlock(const Vector3& pos, int x, int y, float blockSize);
  static bool IsHitRectangle(const Vector3& pos, const Vector3& center, float radius);
  static Vector3 ClampPoint(const Vector3& p, const Vector3& min, const Vector3& max);
  static void ClampToRange(std::vector<Vector3>* polygon, float minX, float minZ, float maxX, float maxZ);
};

}  // namespace HRX::Map
