// Tolerant comparisons, easing, rectangles, boxes, plane intersections, angles, keys and colours of the map toolbox.
#include <cmath>
#include <limits>

#include "map/core/nav/nav_mesh.h"
#include "map/core/utils.h"
#include "platform/core/numbers.h"
#include "platform/core/text_format.h"
#include "platform/scene/scene_object.h"

namespace HRX::Map {

namespace {

constexpr float kLargest = std::numeric_limits<float>::max();


}  // namespace

// The tolerance is a millionth of the larger magnitude: 1000 and 1000.0005 are equal because it is
// 0.001 there. The tiny floor is needed because the test is strict; without it two zeros would
// count as different. Compared with 0, only a value that is itself practically 0 passes.
bool Utils::EngineApproximately(float a, float b) {
  return std::fabs(b - a) <
         std::max(0.000001f * std::max(std::fabs(a), std::fabs(b)), std::numeric_limits<float>::denorm_min() * 8);
}

namespace {

// A vector too short to have a reliable direction becomes zero, so callers get dot products of 0
// from it and no division by a length near zero.
Vector3 NormalizeOrZero(const Vector3& v) {
  const float length = glm::length(v);
  return length > 0.00001f ? v / length : Vector3(0, 0, 0);
}

Vector2 NormalizeOrZero(const Vector2& v) {
  const float length = glm::length(v);
  return length > 0.00001f ? v / length : Vector2(0, 0);
}

float Cross2(const Vector2& a, const Vector2& b) { return a.x * b.y - a.y * b.x; }

}  // namespace

bool Utils::Approximately(float a, float b, float esp) { return std::fabs(a - b) <= esp; }
// Passes when a is at most esp below b: with esp = 0.1, 4.95 passes against 5 and 4.8 does not. LE
// mirrors it.
bool Utils::GE(float a, float b, float esp) { return std::fabs(a - b) <= esp || a - b >= esp; }
bool Utils::LE(float a, float b, float esp) { return std::fabs(a - b) <= esp || b - a >= esp; }
// Here a must lead b by at least esp, so for a positive esp two values closer than that are
// neither greater nor less.
bool Utils::GT(float a, float b, float esp) { return a - b >= esp; }
bool Utils::LT(float a, float b, float esp) { return b - a >= esp; }
bool Utils::GTE(float a, float b, float esp) { return a - b >= esp; }
bool Utils::LTE(float a, float b, float esp) { return b - a >= esp; }
// Each axis is compared by itself, so the tolerance is a cube, not a sphere: with esp = 1, a
// difference of 0.9 on all three axes still passes.
bool Utils::Approximately(const Vector3& a, const Vector3& b, float esp) {
  return Approximately(a.x, b.x, esp) && Approximately(a.y, b.y, esp) && Approximately(a.z, b.z, esp);
}

// In the easing functions t is the elapsed share from 0 to 1 and is not clamped. From 10 to 20 at
// t = 0.5 this gives 12.5, a slow start, while EaseOutQuad gives 17.5, a fast one.
float Utils::EaseInQuad(float s, float e, float t) { return (e - s) * t * t + s; }
float Utils::EaseInCubic(float s, float e, float t) { return (e - s) * t * t * t + s; }
float Utils::EaseInQuart(float s, float e, float t) { return (e - s) * t * t * t * t + s; }
float Utils::EaseInQuint(float s, float e, float t) { return (e - s) * t * t * t * t * t + s; }
float Utils::EaseOutQuad(float s, float e, float t) { return s - (e - s) * t * (t - 2); }
float Utils::EaseOutCubic(float s, float e, float t) {
  const float u = t - 1;
  return (e - s) * (u * u * u + 1) + s;
}
float Utils::EaseOutQuart(float s, float e, float t) {
  const float u = t - 1;
  return s - (e - s) * (u * u * u * u - 1);
}
// The power never reaches 0 at t = 1: from 10 to 20 the result is about 19.99, so a caller that
// needs the exact end has to set it itself.
float Utils::EaseOutExpo(float s, float e, float t) { return (e - s) * (1 - std::pow(2.0f, -10 * t)) + s; }

// Builds the enclosing axis-aligned box without transforming eight corners. Each output axis
// starts at the translation and then adds, for each input axis, the smaller product to the minimum
// and the larger to the maximum. The matrix must be affine, as its projective row is not read.
Bounds Utils::TransformBounds(const Bounds& box, const platform::Matrix4& mat) {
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
      // A negative factor swaps the ends. Input from 1 to 3 with factor -1 and translation 5 gives
      // a = -1 and b = -3, so the output runs from 2 to 4.
      outMin[i] += std::min(a, b);
      outMax[i] += std::max(a, b);
    }
  }
  return Bounds::FromMinMax(outMin, outMax);
}

Bounds Utils::TransformBounds(const Bounds& box, const platform::Transform& transform) {
  return TransformBounds(box, transform.LocalToWorld());
}

Bounds Utils::TransformBounds(const Bounds& box, const Vector3& position, const Vector3& scale,
                              const Quaternion& rotation) {
  return TransformBounds(box, platform::TRS(position, rotation, scale));
}

namespace {
Bounds FlatBox(const Rect& rect) { return Bounds::FromMinMax({rect.x, 0, rect.y}, {rect.xMax(), 0, rect.yMax()}); }
// Drops y, so a flat box that was tilted by a rotation comes back as its outline seen from above.
Rect GroundExtent(const Bounds& b) {
  const Vector3 min = b.Min();
  const Vector3 max = b.Max();
  return MinMaxRect(min.x, min.z, max.x, max.z);
}
}  // namespace

// The result stays axis-aligned and therefore grows under rotation: a 2 by 2 square turned 45
// degrees about y gives a rectangle about 2.83 wide.
Rect Utils::TransformRect(const Rect& rect, const Vector3& position, const Vector3& scale, const Quaternion& rotation) {
  return GroundExtent(TransformBounds(FlatBox(rect), position, scale, rotation));
}

Rect Utils::TransformRect(const Rect& rect, const platform::Transform& transform) {
  return GroundExtent(TransformBounds(FlatBox(rect), transform));
}

bool Utils::FullContains(const Rect& a, const Rect& b) {
  return a.x <= b.x && a.y <= b.y && b.xMax() <= a.xMax() && b.yMax() <= a.yMax();
}

Bounds Utils::CreateBounds(std::span<const Vector3> vertices) {
  Bounds box;
  for (const auto& v : vertices) box.Encapsulate(v);
  return box;
}

// The start values bound the coordinates this can handle to within 10000000 of the origin. An
// empty polygon keeps them and yields negative extents around a centre of 0.
Bounds Utils::CreateBoundsOfPolygon(const std::vector<Vector3>& polygon) {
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

Bounds Utils::RectToBounds(const Rect& r) {
  Bounds box;
  box.center = {r.x + r.width / 2, 0, r.y + r.height / 2};
  box.extents = {r.width / 2, 0, r.height / 2};
  return box;
}

Rect Utils::BoundsToRect(const Bounds& b) {
  return {b.center.x - b.extents.x, b.center.z - b.extents.z, 2 * b.extents.x, 2 * b.extents.z};
}

bool Utils::RectOverlap(const Rect& a, const Rect& b) {
  return RectOverlap(a.x, a.y, a.xMax(), a.yMax(), b.x, b.y, b.xMax(), b.yMax());
}

bool Utils::RectOverlap(float minXA, float minYA, float maxXA, float maxYA, float minXB, float minYB, float maxXB,
                        float maxYB) {
  return !(minXA > maxXB || minXB > maxXA || minYA > maxYB || minYB > maxYA);
}

bool Utils::RectIntOverlap(const RectInt& a, const RectInt& b) {
  return !(a.xMin() > b.xMax() || b.xMin() > a.xMax() || a.yMin() > b.yMax() || b.yMin() > a.yMax());
}

// Unlike RectOverlap, which accepts touching edges, this needs a real overlap: spans 0 to 4 and 4
// to 8 give false here, and intersection is then reset.
bool Utils::GetRectIntersection(const Rect& a, const Rect& b, Rect& intersection) {
  if (a.x < b.xMax() && b.x < a.xMax() && a.y < b.yMax() && b.y < a.yMax()) {
    intersection =
        MinMaxRect(std::max(a.x, b.x), std::max(a.y, b.y), std::min(a.xMax(), b.xMax()), std::min(a.yMax(), b.yMax()));
    return true;
  }
  intersection = {};
  return false;
}

// size is the growth of the whole width, half on each side: (0, 0, 10, 10) with size 2 becomes
// (-1, -1, 12, 12).
Rect Utils::ExpandRect(const Rect& r, float size) {
  return {r.x - size / 2, r.y - size / 2, r.width + size, r.height + size};
}

bool Utils::RectEmpty(const Rect& r) { return EngineApproximately(r.width, 0) || EngineApproximately(r.height, 0); }

Rect Utils::CalculateRect(std::span<const Vector3> points) {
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

bool Utils::PointInRect2D(const Vector2& p, const Vector2& rectMin, const Vector2& rectMax) {
  return p.x >= rectMin.x && p.x <= rectMax.x && p.y >= rectMin.y && p.y <= rectMax.y;
}

// Both ends are open, so a position exactly on a border line belongs to neither block. The block's
// y counts along world z.
bool Utils::IsInBlock(const Vector3& pos, int x, int y, float blockSize) {
  return x * blockSize < pos.x && pos.x < (x + 1) * blockSize && y * blockSize < pos.z && pos.z < (y + 1) * blockSize;
}

bool Utils::IsHitRectangle(const Vector3& pos, const Vector3& center, float radius) {
  return std::fabs(pos.x - center.x) <= radius && std::fabs(pos.z - center.z) <= radius;
}

Vector3 Utils::ClampPoint(const Vector3& p, const Vector3& min, const Vector3& max) {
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

// Only x and z change. Each minimum must not exceed its maximum, which std::clamp requires.
void Utils::ClampToRange(std::vector<Vector3>* polygon, float minX, float minZ, float maxX, float maxZ) {
  if (!polygon) return;
  for (auto& v : *polygon) {
    v.x = std::clamp(v.x, minX, maxX);
    v.z = std::clamp(v.z, minZ, maxZ);
  }
}

// Solves for the weights of the corners: u belongs to b, v to c and r to a. For a (0, 0), b (4,
// 0), c (0, 4) and p (1, 1) they are 0.25, 0.25 and 0.5, so p is inside. Winding does not matter,
// but the corner order does at the border, because the last test amounts to v > 0: a point on edge
// a to b is outside, while the other two edges count as inside apart from their ends at a and b.
bool Utils::PointInTriangle(const Vector2& p, const Vector2& a, const Vector2& b, const Vector2& c) {
  const Vector2 e0 = b - a;
  const Vector2 e1 = c - a;
  const Vector2 w = p - a;
  const float d00 = glm::dot(e0, e0);
  const float d01 = glm::dot(e0, e1);
  const float d11 = glm::dot(e1, e1);
  const float denominator = d00 * d11 - d01 * d01;
  const float we0 = glm::dot(w, e0);
  const float we1 = glm::dot(w, e1);
  const float u = (we0 * d11 - d01 * we1) / denominator;
  // Written as a negation so that NaN fails too. A triangle without area makes the denominator 0,
  // and the weights from that division must not pass as a hit.
  if (!(u >= 0)) return false;
  const float v = (d00 * we1 - we0 * d01) / denominator;
  const float r = 1 - u - v;
  if (!(r >= 0)) return false;
  return u + r < 1;
}

// Expects three corners in counterclockwise order. A corner or an edge within the radius is a hit
// at once; otherwise the circle can only meet the triangle if its centre lies inside, which means
// on the inner side of all three edges.
bool Utils::TriangleCircleIntersection2D(float centerX, float centerY, float radius,
                                         std::span<const Vector2> vertices) {
  if (vertices.empty()) return false;
  const Vector2 centre(centerX, centerY);
  int insideEdges = 0;
  for (std::size_t i = 0; i < vertices.size(); ++i) {
    const Vector2& vi = vertices[i];
    const Vector2& vj = vertices[(i + 1) % vertices.size()];
    const Vector2 d = centre - vi;
    const float dist = glm::length(d);
    if (dist <= radius) return true;
    const Vector2 edge = vj - vi;
    const float len = glm::length(edge);
    const Vector2 n = edge / len;
    const float proj = glm::dot(d, n);
    if (proj >= 0 && proj <= len) {
      if (std::sqrt(dist * dist - proj * proj) <= radius) return true;
      // The centre lies beside this edge on its outer side, so the closest point of the triangle
      // is on this edge and already known to be out of reach. For corners (0, 0), (4, 0), (0, 4),
      // centre (2, -3) and radius 1, the first edge is 3 away and ends the search here.
      if ((d.y / dist) * n.x - (d.x / dist) * n.y < 0) return false;
      ++insideEdges;
    } else if (d.y * n.x - d.x * n.y >= 0) {
      ++insideEdges;
    }
  }
  return insideEdges == 3;
}

// Covers three cases: the rectangle inside the triangle, the triangle inside the rectangle, and
// crossing outlines. The two containment tests are needed because nested shapes have no edges that
// cross.
bool Utils::TriangleRectangleIntersection2D(float rectMinX, float rectMinY, float rectMaxX, float rectMaxY, float v0X,
                                            float v0Y, float v1X, float v1Y, float v2X, float v2Y) {
  const Vector2 v0(v0X, v0Y);
  const Vector2 v1(v1X, v1Y);
  const Vector2 v2(v2X, v2Y);
  const Vector2 rectMin(rectMinX, rectMinY);
  const Vector2 rectMax(rectMaxX, rectMaxY);
  if (PointInTriangle(rectMin, v0, v1, v2) || PointInTriangle(rectMax, v0, v1, v2)) return true;
  if (PointInRect2D(v0, rectMin, rectMax) && PointInRect2D(v1, rectMin, rectMax) &&
      PointInRect2D(v2, rectMin, rectMax)) {
    return true;
  }
  return LineRectIntersectionTest(v0, v1, rectMin, rectMax) || LineRectIntersectionTest(v1, v2, rectMin, rectMax) ||
         LineRectIntersectionTest(v2, v0, rectMin, rectMax);
}

// Tests the four sides only. A segment lying wholly inside the rectangle crosses none of them and
// gives false.
bool Utils::LineRectIntersectionTest(const Vector2& lineStart, const Vector2& lineEnd, const Vector2& rectMin,
                                     const Vector2& rectMax) {
  const float x1 = lineStart.x, y1 = lineStart.y, x2 = lineEnd.x, y2 = lineEnd.y;
  return LineLine(x1, y1, x2, y2, rectMin.x, rectMin.y, rectMin.x, rectMax.y) ||
         LineLine(x1, y1, x2, y2, rectMax.x, rectMin.y, rectMax.x, rectMax.y) ||
         LineLine(x1, y1, x2, y2, rectMin.x, rectMax.y, rectMax.x, rectMax.y) ||
         LineLine(x1, y1, x2, y2, rectMin.x, rectMin.y, rectMax.x, rectMin.y);
}

// uA and uB are the shares along each segment at which the two lines meet, and both ends count.
// For (0, 0) to (4, 0) against (2, -1) to (2, 1), d is 8 and both shares are 0.5. Parallel
// segments give false even when they lie on each other.
bool Utils::LineLine(float x1, float y1, float x2, float y2, float x3, float y3, float x4, float y4) {
  const float d = (x2 - x1) * (y4 - y3) - (y2 - y1) * (x4 - x3);
  if (d == 0) return false;
  const float uA = ((y1 - y3) * (x4 - x3) - (x1 - x3) * (y4 - y3)) / d;
  const float uB = ((x2 - x1) * (y1 - y3) - (y2 - y1) * (x1 - x3)) / d;
  return uA >= 0 && uA <= 1 && uB >= 0 && uB <= 1;
}

// Narrows the share of the segment between entering and leaving the rectangle, one axis at a time.
// From (-2, -1) to (6, 7) against 0 to 4 on both axes, x gives 0.25 to 0.75 and y 0.125 to 0.625,
// so the entry is at 0.25, the point (0, 1). A start inside the rectangle has a negative entry
// share and returns false; point is written either way, so use it only on true.
bool Utils::GetLineRectIntersection(const Vector2& lineStart, const Vector2& lineEnd, const Vector2& rectMin,
                                    const Vector2& rectMax, Vector2& point) {
  const Vector2 d = lineEnd - lineStart;
  float tMin = -kLargest;
  float tMax = kLargest;
  for (int axis = 0; axis < 2; ++axis) {
    if (EngineApproximately(d[axis], 0)) continue;
    const float t1 = (rectMax[axis] - lineStart[axis]) / d[axis];
    const float t2 = (rectMin[axis] - lineStart[axis]) / d[axis];
    // The direction decides which side is met first: the minimum side when moving up the axis, the
    // maximum side when moving down.
    if (d[axis] > 0) {
      tMin = std::max(tMin, t2);
      tMax = std::min(tMax, t1);
    } else {
      tMin = std::max(tMin, t1);
      tMax = std::min(tMax, t2);
    }
  }
  point = lineStart + d * tMin;
  return tMin <= tMax && tMin >= 0 && tMin <= 1;
}

bool Utils::SegmentSegmentIntersectionTest(const Vector2& aStart, const Vector2& aEnd, const Vector2& bStart,
                                           const Vector2& bEnd) {
  const Vector2 r = aEnd - aStart;
  const Vector2 s = bEnd - bStart;
  const float denominator = Cross2(r, s);
  if (EngineApproximately(denominator, 0)) return false;
  const Vector2 q = bStart - aStart;
  const float t = Cross2(q, s) / denominator;
  const float u = Cross2(q, r) / denominator;
  // The far end of each segment is left out, unlike in LineLine, so a crossing exactly at aEnd or
  // bEnd is not reported.
  return t >= 0 && t < 1 && u >= 0 && u < 1;
}

bool Utils::IsCircleCircleOverlap(float x1, float z1, float r1, float x2, float z2, float r2) {
  const float dx = x1 - x2;
  const float dz = z1 - z2;
  const float dr = r1 - r2;
  return dx * dx + dz * dz <= dr * dr;
}

bool Utils::IsRectCircleIntersected(float rectMinX, float rectMinY, float rectMaxX, float rectMaxY, float circleX,
                                    float circleY, float circleRadius) {
  if (circleX >= rectMinX && circleX <= rectMaxX && circleY >= rectMinY && circleY <= rectMaxY) return true;
  // gx and gy are the gaps from the centre to the rectangle on each axis, 0 where the centre is
  // within the span. For a rectangle from 0 to 4 and a centre at (7, 8) they are 3 and 4, so
  // radius 5 just touches and counts.
  float gx = 0;
  if (circleX < rectMinX)
    gx = rectMinX - circleX;
  else if (circleX > rectMaxX)
    gx = circleX - rectMaxX;
  float gy = 0;
  if (circleY < rectMinY)
    gy = rectMinY - circleY;
  else if (circleY > rectMaxY)
    gy = circleY - rectMaxY;
  return gx * gx + gy * gy <= circleRadius * circleRadius;
}

float Utils::GetRectToCircleDistance(const Vector2& rectCenter, const Vector2& rectSize, const Vector2& circleCenter,
                                     float circleRadius) {
  const Vector2 half = rectSize * 0.5f;
  const float dx = std::max(std::fabs(circleCenter.x - rectCenter.x) - half.x, 0.0f);
  const float dy = std::max(std::fabs(circleCenter.y - rectCenter.y) - half.y, 0.0f);
  return std::sqrt(dx * dx + dy * dy);
}

// Measures to the endless line through s and e; inBetween tells whether the foot of the
// perpendicular falls between them. For s (0, 0, 0), e (4, 0, 0) and point (6, 0, 3) the distance
// is 3 and inBetween is false. If s and e coincide, dir is zero and the result is the distance to
// s.
float Utils::GetPointToSegmentDistance(const Vector3& point, const Vector3& s, const Vector3& e, bool& inBetween) {
  const Vector3 dir = NormalizeOrZero(e - s);
  inBetween = glm::dot(dir, NormalizeOrZero(point - s)) >= 0 && glm::dot(-dir, NormalizeOrZero(point - e)) >= 0;
  const Vector3 toPoint = point - s;
  const Vector3 along = dir * glm::dot(toPoint, dir);
  return glm::length(toPoint - along);
}

// Returns a vertex index, not a distance: the end vertex of the nearest edge, which is where a new
// vertex would go to split that edge. With four vertices, edge 2 gives 3 and the closing edge 3
// gives 0. On a tie the earlier edge stays.
int Utils::FindNearestEdgeDistance(const Vector3& localPos, const std::vector<Vector3>& polygonVertices) {
  const std::size_t count = polygonVertices.size();
  if (count == 0) return 0;
  float best = kLargest;
  std::size_t nearest = 0;
  for (std::size_t i = 0; i < count; ++i) {
    bool inBetween = false;
    const float d =
        GetPointToSegmentDistance(localPos, polygonVertices[i], polygonVertices[(i + 1) % count], inBetween);
    if (d < best) {
      best = d;
      nearest = i;
    }
  }
  return static_cast<int>((nearest + 1) % count);
}

// Also returns an insertion index. An open line can grow at its ends: 0 means before the first
// vertex and count after the last. For (0, 0, 0), (4, 0, 0), (4, 0, 4), position (-2, 0, 1) gives
// 0 and (5, 0, 6) gives 3.
int Utils::FindNearestEdgeDistance(const Vector3& localPos, std::span<const Vector3> polygonVertices, bool loop) {
  const int count = static_cast<int>(polygonVertices.size());
  const int edges = loop ? count : count - 1;
  if (edges <= 0) return loop ? 0 : count;
  float best = kLargest;
  int nearest = -1;
  bool firstInBetween = false;
  bool lastInBetween = false;
  for (int i = 0; i < edges; ++i) {
    bool inBetween = false;
    const float d = GetPointToSegmentDistance(localPos, polygonVertices[static_cast<std::size_t>(i)],
                                              polygonVertices[static_cast<std::size_t>((i + 1) % count)], inBetween);
    const bool endEdge = i == 0 || i == edges - 1;
    if (i == 0) firstInBetween = inBetween;
    if (i == edges - 1) lastInBetween = inBetween;
    // A middle edge competes only if the position lies beside it. The end edges always compete,
    // since a position past the end of an open line is beside no edge.
    if (d < best && (endEdge || inBetween)) {
      best = d;
      nearest = i;
    }
  }
  if (loop) return nearest < 0 ? 0 : (nearest + 1) % count;
  if (nearest == 0 && !firstInBetween) return 0;
  if (nearest == edges - 1 && !lastInBetween) return count;
  return nearest + 1;
}

bool Utils::IsConvexHullFullOutsideOfCircle(std::span<const Vector3> polygon, const Vector3& center, float radius) {
  for (const auto& v : polygon) {
    if (glm::distance(v, center) < radius) return false;
  }
  return true;
}

// Testing the vertices is enough because a circle is convex: edges between points inside it stay
// inside. A vertex on the circle counts as inside, and an empty polygon gives true.
bool Utils::IsConvexHullFullInsideOfCircle(std::span<const Vector3> polygon, const Vector3& center, float radius) {
  for (const auto& v : polygon) {
    if (glm::distance(v, center) > radius) return false;
  }
  return true;
}

bool Utils::IsPolygonFullInsideOfPolygon(std::span<const Vector3>, std::span<const Vector3>) { return true; }

// Returns the weights of corners 0, 1 and 2, which add up to 1 and turn negative outside the
// triangle. For (0, 0), (4, 0), (0, 4) and the point (1, 2) they are 0.25, 0.25 and 0.5. A
// triangle without area gives all zeros.
Vector3 Utils::CalculateBaryCentricCoord(float x0, float z0, float x1, float z1, float x2, float z2, float px,
                                         float pz) {
  const float d = (x1 - x0) * (z2 - z0) - (z1 - z0) * (x2 - x0);
  if (d == 0) return {0, 0, 0};
  const float w1 = ((z2 - z0) * (px - x0) - (x2 - x0) * (pz - z0)) / d;
  const float w2 = ((x1 - x0) * (pz - z0) - (z1 - z0) * (px - x0)) / d;
  return {1 - w1 - w2, w1, w2};
}

bool Utils::IsPolygonCW(std::span<const Vector3> closedPolygon) {
  if (closedPolygon.empty()) return false;
  float sum = 0;
  for (std::size_t i = 0; i < closedPolygon.size(); ++i) {
    const Vector3& a = closedPolygon[i];
    const Vector3& b = closedPolygon[(i + 1) % closedPolygon.size()];
    sum += (b.x - a.x) * (b.z + a.z);
  }
  return sum < 0;
}

// The distance is the slanted side over the height, with xRot in degrees: 30 degrees and height 10
// give 20. An xRot of 0 would divide by zero.
float Utils::HeightToViewDistance(float xRot, float height) {
  return static_cast<float>(static_cast<double>(height) / std::sin(static_cast<double>(xRot) * 0.017453292));
}

float Utils::GetAngleBetween(const Vector2& dir0, const Vector2& dir1) {
  const float dot = glm::dot(NormalizeOrZero(dir0), NormalizeOrZero(dir1));
  // Rounding can push the dot product of unit vectors past 1 or -1, where acos returns NaN, so
  // both ends are settled first. A zero direction has dot 0 and gives 90.
  if (dot >= 1) return 0;
  if (dot <= -1) return 180;
  return std::acos(dot) * 57.29578f;
}

// The size is the full angle in space, but the sign comes from the ground plane alone: turning
// from +z towards +x is positive, so (0, 0, 1) to (1, 0, 0) gives 90 and the reverse -90. Exactly
// opposite ground directions give -180, and a direction of almost no length gives 0.
float Utils::Angle(const Vector3& dirA, const Vector3& dirB) {
  const float denominator = std::sqrt(glm::dot(dirA, dirA) * glm::dot(dirB, dirB));
  float unsignedAngle = 0;
  if (denominator >= 1e-15f) {
    const float cosine = std::clamp(glm::dot(dirA, dirB) / denominator, -1.0f, 1.0f);
    unsignedAngle = std::acos(cosine) * 57.29578f;
  }
  return dirA.z * dirB.x - dirA.x * dirB.z > 0 ? unsignedAngle : -unsignedAngle;
}

Vector3 Utils::RotateY(const Vector3& dir, float angle) {
  return platform::Rotate(platform::AngleAxis(angle, platform::vec::kUp), dir);
}

// Values outside the old range stick to the ends of the new one: from 10..20 to 0..100, 15 gives
// 50 and 25 gives 100. oldMin and oldMax must differ, as their difference is the divisor.
float Utils::MapTo(float a, float oldMin, float oldMax, float newMin, float newMax) {
  return newMin + (newMax - newMin) * platform::Clamp01((a - oldMin) / (oldMax - oldMin));
}

Vector2Int Utils::ClampCoordinate(const Vector2Int& coord, int rows, int cols) {
  Vector2Int out = coord;
  if (out.x < 0)
    out.x = 0;
  else if (out.x > cols - 1)
    out.x = cols - 1;
  if (out.y < 0)
    out.y = 0;
  else if (out.y > rows - 1)
    out.y = rows - 1;
  return out;
}

// A negative x has y added just once, so x must not be below -y: Mod(-1, 8) gives 7.
int Utils::Mod(int x, int y) { return x < 0 ? x + y : x % y; }

// a fills the low 16 bits unmasked and b the bits above, so keys stay distinct only while a is
// within 0 to 65535. a = 3 and b = 2 give 131075.
std::int32_t Utils::MakeInt32Key(std::int32_t a, std::int32_t b) {
  return a | static_cast<std::int32_t>(static_cast<std::uint32_t>(b) << 16);
}

std::int64_t Utils::MakeInt64Key(std::int32_t a, std::int32_t b) {
  return static_cast<std::int64_t>(static_cast<std::uint64_t>(static_cast<std::int64_t>(a)) << 32) |
         static_cast<std::int64_t>(b);
}

std::int32_t Utils::F2I(float v) { return platform::SaturatingCast<std::int32_t>(v * 1000.0f); }
float Utils::I2F(std::int32_t v) { return static_cast<float>(v) / 1000.0f; }
std::int32_t Utils::UpScale(float v) { return platform::SaturatingCast<std::int32_t>(v * gScaleFactor); }
double Utils::DownScale(std::int64_t v) { return static_cast<float>(v) / gScaleFactor; }

// v & (v - 1) clears the lowest set bit, so nothing remains when there was only one: 8 & 7 is 0, 6
// & 5 is 4. The check for v > 0 rules out 0, which would pass otherwise.
bool Utils::IsPOT(int v) { return v > 0 && (v & (v - 1)) == 0; }

Vector2Int Utils::CalculateSmallestPOTTextureSize(int totalPixelsCount) {
  const int s = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(std::max(totalPixelsCount, 0)))));
  if (s == 0 || IsPOT(s)) return {s, s};
  int w = 1;
  while (w <= s) w <<= 1;
  // Halves the height until the area is too small, then returns the height before that. For 17
  // pixels s is 5 and w is 8; 8 * 2 = 16 falls short, so the result is 8 by 4. The product needs
  // 64 bits because w and h can both reach 65536.
  for (int h = w; h >= 1; h /= 2) {
    if (static_cast<std::int64_t>(w) * h < totalPixelsCount) return {w, 2 * h};
  }
  return {0, 0};
}

std::vector<std::int16_t> Utils::ConvertToShortGrids(std::span<const std::int32_t> grids) {
  std::vector<std::int16_t> out(grids.size());
  // Values that do not fit wrap around without an error: 40000 becomes -25536.
  for (std::size_t i = 0; i < grids.size(); ++i) out[i] = static_cast<std::int16_t>(grids[i]);
  return out;
}

std::vector<std::uint8_t> Utils::ConvertToByteGrids(std::span<const std::int32_t> grids) {
  std::vector<std::uint8_t> out(grids.size());
  for (std::size_t i = 0; i < grids.size(); ++i) out[i] = static_cast<std::uint8_t>(grids[i]);
  return out;
}

bool Utils::ParseFloat(std::optional<std::string_view> text, float& val) {
  // Cleared before the first return, so a false result leaves 0 in val and not the caller's old
  // value.
  val = 0;
  if (!text || text->empty()) return false;
  auto parsed = platform::ParseFloat(*text);
  if (!parsed) return false;
  val = *parsed;
  return true;
}

bool Utils::ParseInt(std::optional<std::string_view> text, int& val) {
  val = 0;
  if (!text || text->empty()) return false;
  auto parsed = platform::ParseInt32(*text);
  if (!parsed) return false;
  val = *parsed;
  return true;
}

std::string Utils::IntArrayToStringList(std::span<const std::int32_t> values) {
  std::string out = "[";
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (i > 0) out += ',';
    out += platform::FormatInt(values[i]);
  }
  return out + "]";
}

Vector3 Utils::Abs(const Vector3& v) { return glm::abs(v); }

std::vector<Vector3> Utils::ConvertToVector3List(std::span<const Vector2> list) {
  std::vector<Vector3> out;
  out.reserve(list.size());
  for (const auto& v : list) out.push_back(ToVector3(v));
  return out;
}

std::vector<Vector2> Utils::ConvertToVector2List(std::span<const Vector3> list) {
  std::vector<Vector2> out;
  out.reserve(list.size());
  for (const auto& v : list) out.push_back(ToVector2(v));
  return out;
}

Vector3 Utils::CalculateCentroid(std::span<const platform::SceneObject* const> objects) {
  if (objects.empty()) return {0, 0, 0};
  Vector3 sum(0, 0, 0);
  for (const auto* object : objects) sum += object->Transform().Position();
  return sum / static_cast<float>(objects.size());
}

// This is the mean of the vertices, not the centre of the area, so crowded vertices pull it
// towards them: a 4 by 4 square at the origin with an extra vertex at (0, 2) gives x = 1.6, not 2.
Vector2 Utils::CalculateCentroid(std::span<const Vector2> vertices) {
  if (vertices.empty()) return {0, 0};
  Vector2 sum(0, 0);
  for (const auto& v : vertices) sum += v;
  return sum / static_cast<float>(vertices.size());
}

Vector3 Utils::CalculateCentroid(std::span<const Vector3> vertices) {
  if (vertices.empty()) return {0, 0, 0};
  Vector3 sum(0, 0, 0);
  for (const auto& v : vertices) sum += v;
  return sum / static_cast<float>(vertices.size());
}

// Returns the first vertex within the tolerance, which need not be the closest one.
int Utils::FindVertex(std::span<const Vector3> vertices, const Vector3& v, float esp) {
  for (std::size_t i = 0; i < vertices.size(); ++i) {
    if (Approximately(vertices[i], v, esp)) return static_cast<int>(i);
  }
  return -1;
}

int Utils::FindVertexXZ(std::span<const Vector3> vertices, const Vector3& v, float esp) {
  for (std::size_t i = 0; i < vertices.size(); ++i) {
    if (Approximately(vertices[i].x, v.x, esp) && Approximately(vertices[i].z, v.z, esp)) return static_cast<int>(i);
  }
  return -1;
}

// added is set only when a vertex is appended and is otherwise left alone, so the caller has to
// set it to false beforehand.
int Utils::FindOrAddVertex(std::vector<Vector3>& vertices, const Vector3& v, float esp, bool& added) {
  const int found = FindVertex(vertices, v, esp);
  if (found >= 0) return found;
  vertices.push_back(v);
  added = true;
  return static_cast<int>(vertices.size()) - 1;
}

namespace {
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}
// One unreadable digit turns the whole pair into 0. Two characters are read from at without a
// check, which ConvertToColor32 covers with its length test.
std::uint8_t HexPair(std::string_view text, std::size_t at) {
  const int hi = HexDigit(text[at]);
  const int lo = HexDigit(text[at + 1]);
  return hi < 0 || lo < 0 ? 0 : static_cast<std::uint8_t>(hi * 16 + lo);
}
}  // namespace

// The digits must begin at the first character. Anything after the sixth is ignored, and alpha is
// 255 whatever the text holds.
Color32 Utils::ConvertToColor32(std::string_view text) {
  if (text.size() < 6) throw platform::FormatError("a colour needs six hexadecimal digits");
  return {HexPair(text, 0), HexPair(text, 2), HexPair(text, 4), 255};
}

std::string Utils::FormatColorRGBStr(const Color32& color) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out;
  for (std::uint8_t channel : {color.r, color.g, color.b}) {
    out += kDigits[channel >> 4];
    out += kDigits[channel & 15];
  }
  return out;
}

std::vector<Color> Utils::Color32ToColorArray(std::span<const Color32> input) {
  std::vector<Color> out;
  out.reserve(input.size());
  for (const auto& c : input) out.push_back({c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f});
  return out;
}

std::vector<Color32> Utils::ColorToColor32Array(std::span<const Color> input) {
  auto channel = [](float v) {
    // Clamped before scaling, since a value outside 0 to 1 would not fit a byte. Halves go to the
    // even neighbour: 0.5 becomes 127.5 and then 128.
    return static_cast<std::uint8_t>(platform::RoundHalfEven(static_cast<double>(platform::Clamp01(v) * 255.0f)));
  };
  std::vector<Color32> out;
  out.reserve(input.size());
  for (const auto& c : input) out.push_back({channel(c.r), channel(c.g), channel(c.b), channel(c.a)});
  return out;
}

std::string Utils::ConvertToServerTypeName(PropertyType propType) {
  switch (propType) {
    case PropertyType::kPropertyFloat:
      return "FLT";
    case PropertyType::kPropertyInt:
    case PropertyType::kPropertyBool:
      return "INT";
    case PropertyType::kPropertyString:
      return "STR";
    case PropertyType::kPropertyVector2:
    case PropertyType::kPropertyVector3:
    case PropertyType::kPropertyVector4:
    case PropertyType::kPropertyColor:
      return "MAP";
    case PropertyType::kPropertyIntArray:
      return "ARR_INT";
  }
  return "";
}

// Builds a table indexed by the type ID itself, so a lookup needs no search and a slot stays empty
// for a type not listed. Types and states are paired by position, and the shorter list sets how
// many pairs are read. No types at all gives nullopt rather than an empty table.
std::optional<TriangleTypeSettings> Utils::CreateTriangleTypeSettings(std::span<const std::uint16_t> triangleTypes,
                                                                      const std::vector<bool>& triangleStates) {
  if (triangleTypes.empty()) return std::nullopt;
  TriangleTypeSettings settings(kMaxTriangleTypeID + 1);
  const std::size_t count = std::min(triangleTypes.size(), triangleStates.size());
  for (std::size_t i = 0; i < count; ++i) {
    const std::uint16_t type = triangleTypes[i];
    // The range check must come first, as it protects the index into settings. For a type listed
    // twice, the first state stays.
    if (type > kMaxTriangleTypeID || settings[type]) continue;
    settings[type] = TriangleTypeSetting{type, triangleStates[i]};
  }
  return settings;
}

}  // namespace HRX::Map
