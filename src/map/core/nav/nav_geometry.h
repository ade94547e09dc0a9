// The integer ground plane the navigation works in. One coordinate unit is a thousandth of a world unit: point
// location and edge crossing are exact, products of differences are formed in 64 bits and square roots in doubles.
// Triangles name their vertices by index into the vertex table of the mesh that owns them; each mesh has its own
// table, so meshes built on other threads never change what an existing mesh reads.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <span>
#include <vector>

#include "platform/math/math.h"

namespace HRX::Map {

struct Coord {
  std::int32_t X = 0;
  std::int32_t Z = 0;

  bool IsEqual(const Coord& other) const { return X == other.X && Z == other.Z; }
  bool operator==(const Coord&) const = default;
};

// The difference of two coordinates, or given components.
struct Vector {
  std::int32_t X = 0;
  std::int32_t Z = 0;

  Vector() = default;
  Vector(std::int32_t x, std::int32_t z) : X(x), Z(z) {}
  Vector(const Coord& start, const Coord& end) : X(end.X - start.X), Z(end.Z - start.Z) {}

  std::int64_t Cross(const Vector& v) const {
    return static_cast<std::int64_t>(X) * v.Z - static_cast<std::int64_t>(Z) * v.X;
  }
  double LengthSquared() const {
    return static_cast<double>(static_cast<std::int64_t>(X) * X + static_cast<std::int64_t>(Z) * Z);
  }
  double Length() const;
  Vector Trunc(double ratio) const;
  Coord ToCoord(const Coord& start) const { return {start.X + X, start.Z + Z}; }
};

struct Vertice {
  std::int32_t Index = 0;  // place in the mesh's vertex table; -1 or 0 for synthetic points
  Coord coord;
};

struct Edge {
  Coord WtCoord;  // where a path crosses the edge; the midpoint until a search moves it
  Vertice Vertice0;
  Vertice Vertice1;
  std::int32_t AdjacentTriangle0 = -1;
  std::int32_t AdjacentTriangle1 = -1;
  Vertice Inflect0;  // turning point one world unit inside the edge from Vertice0
  Vertice Inflect1;  // the same next to Vertice1

  Coord CalMidCoord() const;
  void AddAdjacentTriangle(std::int32_t t);
  std::int32_t GetAdjacentTriangleCount() const;
  // `setting` is indexed by triangle type; a type without a setting is walkable.
  template <typename Settings, typename Triangles>
  bool IsWalkable(const Settings& setting, const Triangles& triangles) const;
};

class Triangle {
 public:
  Triangle() = default;
  // `vertices` is the owning mesh's vertex table and must outlive the triangle.
  Triangle(std::int32_t index, std::int32_t v0, std::int32_t v1, std::int32_t v2, std::uint16_t customType,
           const Vertice* vertices)
      : mIndex(index), mV0(v0), mV1(v1), mV2(v2), mCustomType(customType), mVertices(vertices) {}

  std::int32_t GetIndex() const { return mIndex; }
  std::int32_t Index() const { return mIndex; }
  std::int32_t v0() const { return mV0; }
  std::int32_t v1() const { return mV1; }
  std::int32_t v2() const { return mV2; }
  std::uint16_t GetCustomType() const { return mCustomType; }
  // -1 for a number other than 0, 1 or 2.
  std::int32_t GetVertexIndex(std::int32_t i) const;
  std::int32_t GetEdgeID(std::int32_t idx) const;
  void SetEdgeIDs(std::int32_t e0, std::int32_t e1, std::int32_t e2) {
    mEdgeID0 = e0;
    mEdgeID1 = e1;
    mEdgeID2 = e2;
  }

  const Coord& Coord0() const { return mVertices[mV0].coord; }
  const Coord& Coord1() const { return mVertices[mV1].coord; }
  const Coord& Coord2() const { return mVertices[mV2].coord; }

  // Points on an edge count as inside.
  bool IsCoordInside(const Coord& p) const;
  // p lies in the closed bounding box of a and b.
  static bool IsOnSegment(const Coord& a, const Coord& b, const Coord& p);
  void ToRect(std::int32_t& minX, std::int32_t& minZ, std::int32_t& maxX, std::int32_t& maxZ) const;
  // Edge 0 joins vertices 0 and 1, edge 1 vertices 1 and 2, edge 2 vertices 2 and 0.
  std::vector<Coord> GetEdgeMidCoords() const;

 private:
  std::int32_t mIndex = 0;
  std::int32_t mV0 = 0, mV1 = 0, mV2 = 0;
  std::int32_t mEdgeID0 = -1, mEdgeID1 = -1, mEdgeID2 = -1;
  std::uint16_t mCustomType = 0;
  const Vertice* mVertices = nullptr;
};

// One side of the funnel: the vector from the current point to one turning point of an edge of a path.
struct Vector1 {
  Vector Vec;
  const Edge* edge = nullptr;
  std::int32_t EdgeIdx = 0;
  std::int32_t VerIdx = 0;

  Vector1() = default;
  Vector1(const Coord& start, const Edge& e, std::int32_t edgeIdx, std::int32_t verIdx);
  const Vertice& GetVertice() const { return VerIdx == 0 ? edge->Inflect0 : edge->Inflect1; }
};

class GeoUtils {
 public:
  static std::int64_t Cross(const Coord& p1, const Coord& p2, const Coord& p3);
  // Integer division toward zero.
  static Coord CalMidCoord(const Coord& p1, const Coord& p2);
  static double CalDstCoordToCoord(const Coord& c1, const Coord& c2);
  // The point one world unit from start toward end (beyond end for a shorter edge); start for a zero-length edge.
  static Coord TruncEdge(const Coord& start, const Coord& end);
  // b - a is at least the smallest positive float.
  static bool Smaller(double a, double b);
  // The bounding boxes of p0-p1 and u0-u1 overlap, borders included.
  static bool IsRectCross(const Coord& p0, const Coord& p1, const Coord& u0, const Coord& u1);
  static bool IsLineSegmentCross(const Coord& p0, const Coord& p1, const Coord& u0, const Coord& u1);
  // The point where p0-p1 meets u0-u1, on both segments; `exist` false and (0, 0) when they do not meet or are
  // parallel.
  static Coord GetCrossCoord(const Coord& p0, const Coord& p1, const Coord& u0, const Coord& u1, bool& exist);
  static void Copy(std::span<Edge> dst, std::span<const Edge> src);
  // Afterwards left.Vec x right.Vec <= 0.
  static void GenLeftAndRightVector(const Coord& curCoord, const Edge& edge, std::int32_t edgeIdx, Vector1& left,
                                    Vector1& right);
  // x and z times 1000, truncated toward zero.
  static Coord Vector3ToCoord(const platform::Vector3& v);
  static platform::Vector3 CoordToVector3(const Coord& c);
};

// The predicates the search calls for every edge it relaxes are defined here, so that they inline.

inline std::int64_t GeoUtils::Cross(const Coord& p1, const Coord& p2, const Coord& p3) {
  return (static_cast<std::int64_t>(p1.X) - p3.X) * (static_cast<std::int64_t>(p2.Z) - p3.Z) -
         (static_cast<std::int64_t>(p2.X) - p3.X) * (static_cast<std::int64_t>(p1.Z) - p3.Z);
}

inline double GeoUtils::CalDstCoordToCoord(const Coord& c1, const Coord& c2) {
  const double dx = static_cast<double>(c1.X) - c2.X;
  const double dz = static_cast<double>(c1.Z) - c2.Z;
  return std::sqrt(dx * dx + dz * dz);
}

inline bool GeoUtils::Smaller(double a, double b) { return b - a >= std::numeric_limits<float>::denorm_min(); }

inline bool GeoUtils::IsRectCross(const Coord& p0, const Coord& p1, const Coord& u0, const Coord& u1) {
  return std::max(p0.X, p1.X) >= std::min(u0.X, u1.X) && std::max(u0.X, u1.X) >= std::min(p0.X, p1.X) &&
         std::max(p0.Z, p1.Z) >= std::min(u0.Z, u1.Z) && std::max(u0.Z, u1.Z) >= std::min(p0.Z, p1.Z);
}

inline bool GeoUtils::IsLineSegmentCross(const Coord& p0, const Coord& p1, const Coord& u0, const Coord& u1) {
  const std::int64_t p0Side = Cross(p0, u1, u0);
  const std::int64_t p1Side = Cross(p1, u1, u0);
  const std::int64_t u0Side = Cross(u0, p1, p0);
  const std::int64_t u1Side = Cross(u1, p1, p0);
  if (p0Side == 0 || p1Side == 0 || u0Side == 0 || u1Side == 0) return true;
  return ((p0Side > 0) != (p1Side > 0)) && ((u0Side > 0) != (u1Side > 0));
}

inline Coord GeoUtils::GetCrossCoord(const Coord& p0, const Coord& p1, const Coord& u0, const Coord& u1, bool& exist) {
  exist = false;
  const Vector r(p0, p1);
  const Vector s(u0, u1);
  const std::int64_t rxs = r.Cross(s);
  if (rxs == 0 || !IsRectCross(p0, p1, u0, u1) || !IsLineSegmentCross(p0, p1, u0, u1)) return {};
  // Differences of int32 coordinates need 33 bits and their products 66: the tests on where the lines meet are made
  // exactly in 128 bits, so a segment that ends on the other is never lost to rounding.
  using Wide = __int128;
  const std::int64_t qpX = static_cast<std::int64_t>(u0.X) - p0.X;
  const std::int64_t qpZ = static_cast<std::int64_t>(u0.Z) - p0.Z;
  Wide denominator = rxs;
  Wide tNumerator = static_cast<Wide>(qpX) * s.Z - static_cast<Wide>(qpZ) * s.X;
  Wide uNumerator = static_cast<Wide>(qpX) * r.Z - static_cast<Wide>(qpZ) * r.X;
  if (denominator < 0) {
    denominator = -denominator;
    tNumerator = -tNumerator;
    uNumerator = -uNumerator;
  }
  // A point on the line through one segment but beyond the other's end touches neither.
  if (tNumerator < 0 || tNumerator > denominator || uNumerator < 0 || uNumerator > denominator) return {};
  exist = true;
  const double t = static_cast<double>(tNumerator) / static_cast<double>(denominator);
  return {p0.X + static_cast<std::int32_t>(std::trunc(t * r.X)), p0.Z + static_cast<std::int32_t>(std::trunc(t * r.Z))};
}

template <typename Settings, typename Triangles>
bool Edge::IsWalkable(const Settings& setting, const Triangles& triangles) const {
  for (const std::int32_t t : {AdjacentTriangle0, AdjacentTriangle1}) {
    if (t < 0 || static_cast<std::size_t>(t) >= triangles.size()) continue;
    const std::size_t type = triangles[static_cast<std::size_t>(t)].GetCustomType();
    if (type < setting.size() && setting[type] && !setting[type]->walkable) return false;
  }
  return true;
}

}  // namespace HRX::Map
