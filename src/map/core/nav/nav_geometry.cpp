/*
 * Implements the integer plane geometry under the navigation mesh: point-in-triangle tests, edge
 * midpoints, turning points and the conversion to and from world positions. Triangle and Edge hold
 * the mesh's topology, while GeoUtils supplies the arithmetic they share. Vector1 measures from a
 * current point to an edge's turning points, and GenLeftAndRightVector orders two of them into the
 * sides of a funnel.
 */
#include "map/core/nav/nav_geometry.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "map/core/math/map_numbers.h"
#include "platform/core/numbers.h"

namespace HRX::Map {

namespace {

// Rounds toward zero and limits the result to the 32-bit range, so a large scaled component cannot
// overflow the conversion.
std::int32_t TruncToInt(double v) { return platform::SaturatingCast<std::int32_t>(std::trunc(v)); }

}  // namespace

double Vector::Length() const { return std::sqrt(LengthSquared()); }

Vector Vector::Trunc(double ratio) const { return {TruncToInt(X * ratio), TruncToInt(Z * ratio)}; }

Coord Edge::CalMidCoord() const { return GeoUtils::CalMidCoord(Vertice0.coord, Vertice1.coord); }

// Fills the first free side, with -1 meaning free. A third call would overwrite the second
// triangle, so callers must offer at most two.
void Edge::AddAdjacentTriangle(std::int32_t t) {
  if (AdjacentTriangle0 == -1) {
    AdjacentTriangle0 = t;
  } else {
    AdjacentTriangle1 = t;
  }
}

std::int32_t Edge::GetAdjacentTriangleCount() const {
  return (AdjacentTriangle0 >= 0 ? 1 : 0) + (AdjacentTriangle1 >= 0 ? 1 : 0);
}

std::int32_t Triangle::GetVertexIndex(std::int32_t i) const {
  switch (i) {
    case 0:
      return mV0;
    case 1:
      return mV1;
    case 2:
      return mV2;
    default:
      return -1;
  }
}

std::int32_t Triangle::GetEdgeID(std::int32_t idx) const {
  switch (idx) {
    case 0:
      return mEdgeID0;
    case 1:
      return mEdgeID1;
    case 2:
      return mEdgeID2;
    default:
      return -1;
  }
}

bool Triangle::IsOnSegment(const Coord& a, const Coord& b, const Coord& p) {
  return std::min(a.X, b.X) <= p.X && p.X <= std::max(a.X, b.X) && std::min(a.Z, b.Z) <= p.Z &&
         p.Z <= std::max(a.Z, b.Z);
}

// The three cross products have the same sign for an inside point, positive or negative depending
// on the winding, so both windings work. A zero product only puts p on the line through an edge,
// hence the extra bounding-box test.
bool Triangle::IsCoordInside(const Coord& p) const {
  const Coord& a = Coord0();
  const Coord& b = Coord1();
  const Coord& c = Coord2();
  const std::int64_t d1 = Vector(b, a).Cross(Vector(p, a));
  const std::int64_t d2 = Vector(c, b).Cross(Vector(p, b));
  const std::int64_t d3 = Vector(a, c).Cross(Vector(p, c));
  if (d1 == 0 && IsOnSegment(a, b, p)) return true;
  if (d2 == 0 && IsOnSegment(b, c, p)) return true;
  if (d3 == 0 && IsOnSegment(c, a, p)) return true;
  return (d1 > 0 && d2 > 0 && d3 > 0) || (d1 < 0 && d2 < 0 && d3 < 0);
}

void Triangle::ToRect(std::int32_t& minX, std::int32_t& minZ, std::int32_t& maxX, std::int32_t& maxZ) const {
  const Coord& a = Coord0();
  const Coord& b = Coord1();
  const Coord& c = Coord2();
  minX = std::min({a.X, b.X, c.X});
  minZ = std::min({a.Z, b.Z, c.Z});
  maxX = std::max({a.X, b.X, c.X});
  maxZ = std::max({a.Z, b.Z, c.Z});
}

std::vector<Coord> Triangle::GetEdgeMidCoords() const {
  return {GeoUtils::CalMidCoord(Coord0(), Coord1()), GeoUtils::CalMidCoord(Coord1(), Coord2()),
          GeoUtils::CalMidCoord(Coord2(), Coord0())};
}

// Vec is set in the body because GetVertice reads edge and VerIdx, which must be in place first.
// The edge is kept by pointer and has to outlive this object.
Vector1::Vector1(const Coord& start, const Edge& e, std::int32_t edgeIdx, std::int32_t verIdx)
    : edge(&e), EdgeIdx(edgeIdx), VerIdx(verIdx) {
  Vec = Vector(start, GetVertice().coord);
}

// The sum is formed in 64 bits, so two large coordinates cannot overflow before the halving.
Coord GeoUtils::CalMidCoord(const Coord& p1, const Coord& p2) {
  return {static_cast<std::int32_t>((static_cast<std::int64_t>(p1.X) + p2.X) / 2),
          static_cast<std::int32_t>((static_cast<std::int64_t>(p1.Z) + p2.Z) / 2)};
}

// For (0, 0) to (3000, 4000) the length is 5000 and the ratio 0.2, which gives (600, 800). The
// zero test avoids dividing by zero.
Coord GeoUtils::TruncEdge(const Coord& start, const Coord& end) {
  const Vector v(start, end);
  const double length = v.Length();
  if (length == 0) return start;
  return v.Trunc(1000.0 / length).ToCoord(start);
}

// Copies only as many edges as both spans hold; surplus destination entries keep their values.
void GeoUtils::Copy(std::span<Edge> dst, std::span<const Edge> src) {
  std::copy_n(src.begin(), std::min(dst.size(), src.size()), dst.begin());
}

void GeoUtils::GenLeftAndRightVector(const Coord& curCoord, const Edge& edge, std::int32_t edgeIdx, Vector1& left,
                                     Vector1& right) {
  left = Vector1(curCoord, edge, edgeIdx, 0);
  right = Vector1(curCoord, edge, edgeIdx, 1);
  // Vectors (1000, 0) and (0, 1000) have a positive cross product and are swapped. The whole
  // Vector1 moves, so VerIdx still names the matching turning point.
  if (left.Vec.Cross(right.Vec) > 0) std::swap(left, right);
}

Coord GeoUtils::Vector3ToCoord(const platform::Vector3& v) { return {MapNumbers::F2I(v.x), MapNumbers::F2I(v.z)}; }

platform::Vector3 GeoUtils::CoordToVector3(const Coord& c) { return {MapNumbers::I2F(c.X), 0, MapNumbers::I2F(c.Z)}; }

}  // namespace HRX::Map
