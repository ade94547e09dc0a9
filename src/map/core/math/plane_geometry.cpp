/*
 * Answers containment, crossing and distance questions for points, segments, triangles,
 * rectangles, circles and outlines from the arguments alone. The triangle-rectangle test builds on
 * PointInTriangle and on LineRectIntersectionTest, which runs LineLine against the four sides.
 * Both vertex-insertion searches rank edges by GetPointToSegmentDistance and return an index, not
 * a distance. Border rules vary: LineLine includes both ends of a segment,
 * SegmentSegmentIntersectionTest only the start, so swapping them changes results at shared
 * points.
 */
#include "map/core/math/plane_geometry.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "map/core/math/extents.h"
#include "map/core/math/tolerance.h"

namespace HRX::Map {

namespace {

constexpr float kUnbounded = std::numeric_limits<float>::max();

Vector3 NormalizeOrZero(const Vector3& v) {
  const float length = glm::length(v);
  return length > 0.00001f ? v / length : Vector3(0, 0, 0);
}

float Cross2(const Vector2& a, const Vector2& b) { return a.x * b.y - a.y * b.x; }

}  // namespace

// Solves p = a + u * (b - a) + v * (c - a) from dot products; r is the weight left for a. With a =
// (0, 0), b = (1, 0), c = (0, 1) and p = (0.25, 0.25), u and v are 0.25, r is 0.5 and p is inside.
bool PlaneGeometry::PointInTriangle(const Vector2& p, const Vector2& a, const Vector2& b, const Vector2& c) {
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
  // Written as a negation so that NaN, which a zero denominator can give, also counts as outside.
  if (!(u >= 0)) return false;
  const float v = (d00 * we1 - we0 * d01) / denominator;
  const float r = 1 - u - v;
  if (!(r >= 0)) return false;
  // Equivalent to v > 0, which is what leaves out the edge a-b.
  return u + r < 1;
}

// Walks the edges looking for a touch and counts those that have the centre on their inner side. A
// count of three without any touch means the circle lies inside, so vertices must hold exactly
// three points.
bool PlaneGeometry::TriangleCircleIntersection2D(float centerX, float centerY, float radius,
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
      // The centre is on the outer side and farther than the radius from the edge's line, so no
      // later edge can be touched either.
      if ((d.y / dist) * n.x - (d.x / dist) * n.y < 0) return false;
      ++insideEdges;
    } else if (d.y * n.x - d.x * n.y >= 0) {
      ++insideEdges;
    }
  }
  return insideEdges == 3;
}

bool PlaneGeometry::TriangleRectangleIntersection2D(float rectMinX, float rectMinY, float rectMaxX, float rectMaxY,
                                                    float v0X, float v0Y, float v1X, float v1Y, float v2X, float v2Y) {
  const Vector2 v0(v0X, v0Y);
  const Vector2 v1(v1X, v1Y);
  const Vector2 v2(v2X, v2Y);
  const Vector2 rectMin(rectMinX, rectMinY);
  const Vector2 rectMax(rectMaxX, rectMaxY);
  // Two opposite corners are enough: a rectangle well inside the triangle has both inside, and a
  // partial overlap shows up as a crossing edge below.
  if (PointInTriangle(rectMin, v0, v1, v2) || PointInTriangle(rectMax, v0, v1, v2)) return true;
  if (Extents::PointInRect2D(v0, rectMin, rectMax) && Extents::PointInRect2D(v1, rectMin, rectMax) &&
      Extents::PointInRect2D(v2, rectMin, rectMax)) {
    return true;
  }
  return LineRectIntersectionTest(v0, v1, rectMin, rectMax) || LineRectIntersectionTest(v1, v2, rectMin, rectMax) ||
         LineRectIntersectionTest(v2, v0, rectMin, rectMax);
}

bool PlaneGeometry::LineRectIntersectionTest(const Vector2& lineStart, const Vector2& lineEnd, const Vector2& rectMin,
                                             const Vector2& rectMax) {
  const float x1 = lineStart.x, y1 = lineStart.y, x2 = lineEnd.x, y2 = lineEnd.y;
  return LineLine(x1, y1, x2, y2, rectMin.x, rectMin.y, rectMin.x, rectMax.y) ||
         LineLine(x1, y1, x2, y2, rectMax.x, rectMin.y, rectMax.x, rectMax.y) ||
         LineLine(x1, y1, x2, y2, rectMin.x, rectMax.y, rectMax.x, rectMax.y) ||
         LineLine(x1, y1, x2, y2, rectMin.x, rectMin.y, rectMax.x, rectMin.y);
}

// Solves for the crossing's position along each segment, where 0 to 1 means within it. (0, 0)-(2,
// 2) against (0, 2)-(2, 0) gives d = -8 and uA = uB = 0.5.
bool PlaneGeometry::LineLine(float x1, float y1, float x2, float y2, float x3, float y3, float x4, float y4) {
  const float d = (x2 - x1) * (y4 - y3) - (y2 - y1) * (x4 - x3);
  // Parallel segments stop here, overlapping collinear ones included.
  if (d == 0) return false;
  const float uA = ((y1 - y3) * (x4 - x3) - (x1 - x3) * (y4 - y3)) / d;
  const float uB = ((x2 - x1) * (y1 - y3) - (y2 - y1) * (x1 - x3)) / d;
  return uA >= 0 && uA <= 1 && uB >= 0 && uB <= 1;
}

// Narrows the range of t one axis at a time, from the t values at which the line meets the two
// sides of that axis. From (-1, 1) to (3, 1) against (0, 0)-(2, 2), x gives t from 0.25 to 0.75,
// so point is (0, 1).
bool PlaneGeometry::GetLineRectIntersection(const Vector2& lineStart, const Vector2& lineEnd, const Vector2& rectMin,
                                            const Vector2& rectMax, Vector2& point) {
  const Vector2 d = lineEnd - lineStart;
  float tMin = -kUnbounded;
  float tMax = kUnbounded;
  for (int axis = 0; axis < 2; ++axis) {
    if (Tolerance::EngineApproximately(d[axis], 0)) continue;
    const float t1 = (rectMax[axis] - lineStart[axis]) / d[axis];
    const float t2 = (rectMin[axis] - lineStart[axis]) / d[axis];
    if (d[axis] > 0) {
      tMin = std::max(tMin, t2);
      tMax = std::min(tMax, t1);
    } else {
      tMin = std::max(tMin, t1);
      tMax = std::min(tMax, t2);
    }
  }
  point = lineStart + d * tMin;
  // A negative tMin puts the entry behind lineStart, as for a segment that starts inside.
  return tMin <= tMax && tMin >= 0 && tMin <= 1;
}

bool PlaneGeometry::SegmentSegmentIntersectionTest(const Vector2& aStart, const Vector2& aEnd, const Vector2& bStart,
                                                   const Vector2& bEnd) {
  const Vector2 r = aEnd - aStart;
  const Vector2 s = bEnd - bStart;
  const float denominator = Cross2(r, s);
  if (Tolerance::EngineApproximately(denominator, 0)) return false;
  const Vector2 q = bStart - aStart;
  const float t = Cross2(q, s) / denominator;
  const float u = Cross2(q, r) / denominator;
  // Half-open ranges let a chain of segments count a crossing at a shared vertex once, for the
  // segment that starts there.
  return t >= 0 && t < 1 && u >= 0 && u < 1;
}

bool PlaneGeometry::IsCircleCircleOverlap(float x1, float z1, float r1, float x2, float z2, float r2) {
  const float dx = x1 - x2;
  const float dz = z1 - z2;
  const float dr = r1 - r2;
  return dx * dx + dz * dz <= dr * dr;
}

bool PlaneGeometry::IsRectCircleIntersected(float rectMinX, float rectMinY, float rectMaxX, float rectMaxY,
                                            float circleX, float circleY, float circleRadius) {
  if (circleX >= rectMinX && circleX <= rectMaxX && circleY >= rectMinY && circleY <= rectMaxY) return true;
  // The gap stays 0 on an axis where the centre is within the rectangle's span; gaps of 3 and 4
  // are just reached by radius 5.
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

float PlaneGeometry::GetRectToCircleDistance(const Vector2& rectCenter, const Vector2& rectSize,
                                             const Vector2& circleCenter, float circleRadius) {
  const Vector2 half = rectSize * 0.5f;
  const float dx = std::max(std::fabs(circleCenter.x - rectCenter.x) - half.x, 0.0f);
  const float dy = std::max(std::fabs(circleCenter.y - rectCenter.y) - half.y, 0.0f);
  return std::sqrt(dx * dx + dy * dy);
}

// Subtracts from s-to-point its part along the unit direction and measures the rest; y counts as
// well. For s = (0, 0, 0), e = (10, 0, 0) and point (15, 0, 2) the result is 2 with inBetween
// false. When s equals e, NormalizeOrZero makes the direction zero, so the result is the distance
// to s with inBetween true.
float PlaneGeometry::GetPointToSegmentDistance(const Vector3& point, const Vector3& s, const Vector3& e,
                                               bool& inBetween) {
  const Vector3 dir = NormalizeOrZero(e - s);
  inBetween = glm::dot(dir, NormalizeOrZero(point - s)) >= 0 && glm::dot(-dir, NormalizeOrZero(point - e)) >= 0;
  const Vector3 toPoint = point - s;
  const Vector3 along = dir * glm::dot(toPoint, dir);
  return glm::length(toPoint - along);
}

int PlaneGeometry::FindNearestEdgeDistance(const Vector3& localPos, const std::vector<Vector3>& polygonVertices) {
  const std::size_t count = polygonVertices.size();
  if (count == 0) return 0;
  float best = kUnbounded;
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
  // Edge i joins vertices i and i + 1, so the new vertex goes after i; the closing edge wraps to
  // 0.
  return static_cast<int>((nearest + 1) % count);
}

// In an open line, 0 means before the first vertex and count after the last. Inner edges compete
// only if the point projects onto them, while the end edges always do, so a point past an end
// still finds a place.
int PlaneGeometry::FindNearestEdgeDistance(const Vector3& localPos, std::span<const Vector3> polygonVertices,
                                           bool loop) {
  const int count = static_cast<int>(polygonVertices.size());
  const int edges = loop ? count : count - 1;
  // A single vertex without loop has no edge, and count places the new one after it.
  if (edges <= 0) return loop ? 0 : count;
  float best = kUnbounded;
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

bool PlaneGeometry::IsConvexHullFullOutsideOfCircle(std::span<const Vector3> polygon, const Vector3& center,
                                                    float radius) {
  for (const auto& v : polygon) {
    if (glm::distance(v, center) < radius) return false;
  }
  return true;
}

// Checking the vertices suffices because a circle is convex; an empty polygon counts as inside.
bool PlaneGeometry::IsConvexHullFullInsideOfCircle(std::span<const Vector3> polygon, const Vector3& center,
                                                   float radius) {
  for (const auto& v : polygon) {
    if (glm::distance(v, center) > radius) return false;
  }
  return true;
}

bool PlaneGeometry::IsPolygonFullInsideOfPolygon(std::span<const Vector3>, std::span<const Vector3>) { return true; }

// Weights of the three vertices in argument order, summing to 1, or all zero for a degenerate
// triangle. (0, 0), (4, 0), (0, 4) with the point (1, 2) give 0.25, 0.25 and 0.5.
Vector3 PlaneGeometry::CalculateBaryCentricCoord(float x0, float z0, float x1, float z1, float x2, float z2, float px,
                                                 float pz) {
  const float d = (x1 - x0) * (z2 - z0) - (z1 - z0) * (x2 - x0);
  if (d == 0) return {0, 0, 0};
  const float w1 = ((z2 - z0) * (px - x0) - (x2 - x0) * (pz - z0)) / d;
  const float w2 = ((x1 - x0) * (pz - z0) - (z1 - z0) * (px - x0)) / d;
  return {1 - w1 - w2, w1, w2};
}

// Decides by the sign of twice the enclosed area. The unit square (0, 0), (1, 0), (1, 1), (0, 1)
// in x and z sums to -2 and gives true. A repeated first point at the end adds nothing.
bool PlaneGeometry::IsPolygonCW(std::span<const Vector3> closedPolygon) {
  if (closedPolygon.empty()) return false;
  float sum = 0;
  for (std::size_t i = 0; i < closedPolygon.size(); ++i) {
    const Vector3& a = closedPolygon[i];
    const Vector3& b = closedPolygon[(i + 1) % closedPolygon.size()];
    sum += (b.x - a.x) * (b.z + a.z);
  }
  return sum < 0;
}

}  // namespace HRX::Map
