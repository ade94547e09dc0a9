// Intersection and distance in the map's ground plane, and the polygon tests of outlines. 2D points (x, y) stand for
// the ground points (x, 0, y); 3D points are taken on their x and z.
#pragma once

#include <span>
#include <vector>

#include "platform/math/math.h"

namespace HRX::Map {

using platform::Vector2;
using platform::Vector3;

class PlaneGeometry {
 public:
  // Points on the edges a-c and b-c are inside, points on a-b are not; a degenerate triangle holds nothing.
  static bool PointInTriangle(const Vector2& p, const Vector2& a, const Vector2& b, const Vector2& c);
  // Touching counts; the vertices must be counter-clockwise.
  static bool TriangleCircleIntersection2D(float centerX, float centerY, float radius,
                                           std::span<const Vector2> vertices);
  static bool TriangleRectangleIntersection2D(float rectMinX, float rectMinY, float rectMaxX, float rectMaxY, float v0X,
                                              float v0Y, float v1X, float v1Y, float v2X, float v2Y);
  // A segment wholly inside the rectangle does not cross it.
  static bool LineRectIntersectionTest(const Vector2& lineStart, const Vector2& lineEnd, const Vector2& rectMin,
                                       const Vector2& rectMax);
  static bool LineLine(float x1, float y1, float x2, float y2, float x3, float y3, float x4, float y4);
  // True only when the segment enters the rectangle from outside; `point` is the entry point (written always).
  static bool GetLineRectIntersection(const Vector2& lineStart, const Vector2& lineEnd, const Vector2& rectMin,
                                      const Vector2& rectMax, Vector2& point);
  // Start points count, end points do not; parallel segments never intersect.
  static bool SegmentSegmentIntersectionTest(const Vector2& aStart, const Vector2& aEnd, const Vector2& bStart,
                                             const Vector2& bEnd);
  // Whether one circle lies inside the other (the difference of the radii, not their sum).
  static bool IsCircleCircleOverlap(float x1, float z1, float r1, float x2, float z2, float r2);
  static bool IsRectCircleIntersected(float rectMinX, float rectMinY, float rectMaxX, float rectMaxY, float circleX,
                                      float circleY, float circleRadius);
  // The radius takes no part: the distance from the circle's centre to the rectangle.
  static float GetRectToCircleDistance(const Vector2& rectCenter, const Vector2& rectSize, const Vector2& circleCenter,
                                       float circleRadius);
  // Distance to the infinite line through s and e; `inBetween` tells whether the point projects onto the segment.
  static float GetPointToSegmentDistance(const Vector3& point, const Vector3& s, const Vector3& e, bool& inBetween);
  // Where to insert a vertex near `localPos` into a closed polygon.
  static int FindNearestEdgeDistance(const Vector3& localPos, const std::vector<Vector3>& polygonVertices);
  // Where to insert a vertex near `localPos` into a closed (`loop`) or open polyline.
  static int FindNearestEdgeDistance(const Vector3& localPos, std::span<const Vector3> polygonVertices, bool loop);
  static bool IsConvexHullFullOutsideOfCircle(std::span<const Vector3> polygon, const Vector3& center, float radius);
  static bool IsConvexHullFullInsideOfCircle(std::span<const Vector3> polygon, const Vector3& center, float radius);
  static bool IsPolygonFullInsideOfPolygon(std::span<const Vector3> innerRegion, std::span<const Vector3> outerRegion);
  static Vector3 CalculateBaryCentricCoord(float x0, float z0, float x1, float z1, float x2, float z2, float px,
                                           float pz);
  static bool IsPolygonCW(std::span<const Vector3> closedPolygon);
};

}  // namespace HRX::Map
