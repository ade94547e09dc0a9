// The geometry under the ring-tower's ink dots: triangles clipped to the unit box of a decal, welded into a mesh
// with normals and box-mapped texture coordinates, the facing test, and the heightmap sample range a box covers.
// Pure arithmetic in the decal's own space.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "platform/math/math.h"
#include "platform/render/mesh.h"

namespace mq::RidoDevod {

struct DecalTriangle {
  DecalTriangle(platform::Vector3 v1, platform::Vector3 v2, platform::Vector3 v3) : V1(v1), V2(v2), V3(v3) {}
  platform::Vector3 V1, V2, V3;
};

// A plane through the unit box's face: a point p is kept when n · p + 0.5 > 0.
struct BoxPlane {
  platform::Vector3 normal;
};

class PolygonUtils {
 public:
  static const BoxPlane Right, Left, Top, Bottom, Front, Back;

  // The part of the polygon inside the unit box centred on the origin.
  static std::vector<platform::Vector3> Clip(std::vector<platform::Vector3> poly);
  static std::vector<platform::Vector3> Clip(const std::vector<platform::Vector3>& poly, const BoxPlane& plane);
  static platform::Vector3 PlaneLineCast(const BoxPlane& plane, platform::Vector3 a, platform::Vector3 b);
};

class MeshBuilder {
 public:
  static constexpr float kWeldDistance = 0.01f;

  // A fan around the polygon's first vertex; vertices closer than the weld distance are shared.
  void AddPolygon(const std::vector<platform::Vector3>& poly);
  // Fills `mesh` (a new one named "Decal" when null) with what was added: normals averaged over the welded
  // triangles, texture coordinates from the box's x and y into `uvRect`, vertices pushed `offset` along the normals.
  platform::Mesh* ToMesh(platform::Mesh* mesh, platform::Rect uvRect, float offset) const;
  void ToMesh_(platform::Mesh& mesh, platform::Rect uvRect, float offset) const;
  void Clear();
  int AddVertex_(platform::Vector3 vertex);
  int FindVertex(platform::Vector3 vertex) const;

  static std::vector<platform::Vector3> GetNormals(const std::vector<platform::Vector3>& vertices,
                                                   const std::vector<std::int32_t>& indices);
  static platform::Vector3 GetNormal(platform::Vector3 p, platform::Vector3 q, platform::Vector3 r);
  // The box's x and y mapped into `rect` (x, y, width, height).
  static platform::Vector2 GetUVs(platform::Vector3 p, platform::Rect rect);
  static std::vector<platform::Vector2> GetUVs(const std::vector<platform::Vector3>& vertices, platform::Rect rect);
  static void Push(std::vector<platform::Vector3>& vertices, const std::vector<platform::Vector3>& normals,
                   float offset);

  std::vector<platform::Vector3> vertices;
  std::vector<std::int32_t> indices;  // three per triangle
};

// Whether a triangle faces the box's back side within `maxAngle` degrees (degenerate triangles pass).
bool FacesDecal(const DecalTriangle& triangle, float maxAngle);
// Clips the triangle to the box and adds what is left.
void AddTriangle(MeshBuilder& builder, const DecalTriangle& triangle);

struct SampleRange {
  int minX, minZ, maxX, maxZ;  // inclusive cell corners; each cell also reads the samples one past it
};
// The heightmap cells under a box given in sample units, kept so that every sample read lies in 0..resolution − 1.
SampleRange GetMinMax(platform::Vector3 localMin, platform::Vector3 localMax, int resolution);

// A resolution × resolution heightmap, row by row along z; a vertex counts samples along x and z, y is the height.
platform::Vector3 GetVertex(std::span<const float> heights, int resolution, int x, int z);
// Two triangles per cell of the range, row by row: (A, C, D) then (A, D, B) with A at (x, z), B at (x + 1, z),
// C at (x, z + 1) and D at (x + 1, z + 1).
std::vector<DecalTriangle> TerrainTriangles(std::span<const float> heights, int resolution, SampleRange range);

}  // namespace mq::RidoDevod
