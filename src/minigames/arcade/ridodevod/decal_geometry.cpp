/*
 * Cuts triangles to the unit box around the origin, fans and welds what remains into shared
 * vertices, then derives normals and texture coordinates and lifts the points off the surface.
 * Heightmaps take an extra route first: a sample range, then two triangles per cell. The facing
 * test stands apart, because adding a triangle does not apply it. MeshBuilder holds the only
 * changing state, and it accumulates until Clear.
 */
#include "minigames/arcade/ridodevod/decal_geometry.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/core/numbers.h"

namespace mq::RidoDevod {
namespace {

constexpr float kHalf = 0.5f;
constexpr float kTiny = 1e-5f;
constexpr float kDegenerate = 1e-15f;
constexpr float kRadToDeg = 57.29578f;

platform::Vector3 NormalOrZero(platform::Vector3 v) {
  const float length = glm::length(v);
  return length > kTiny ? v / length : platform::Vector3(0, 0, 0);
}

bool Kept(const BoxPlane& plane, platform::Vector3 p) { return glm::dot(plane.normal, p) + kHalf > 0; }

// The relative term can never make this true, since no number is below a millionth of itself. In
// effect it catches just zero and the few smallest floats.
bool NearlyZero(float v) {
  return std::fabs(v) < std::max(1e-6f * std::fabs(v), 8 * std::numeric_limits<float>::denorm_min());
}

}  // namespace

// Normals point into the box: Right, with (1, 0, 0), keeps x > -0.5 and so cuts at the face on the
// negative x side.
const BoxPlane PolygonUtils::Right{{1, 0, 0}};
const BoxPlane PolygonUtils::Left{{-1, 0, 0}};
const BoxPlane PolygonUtils::Top{{0, 1, 0}};
const BoxPlane PolygonUtils::Bottom{{0, -1, 0}};
const BoxPlane PolygonUtils::Front{{0, 0, 1}};
const BoxPlane PolygonUtils::Back{{0, 0, -1}};

std::vector<platform::Vector3> PolygonUtils::Clip(std::vector<platform::Vector3> poly) {
  for (const BoxPlane* plane : {&Right, &Left, &Top, &Bottom, &Front, &Back}) poly = Clip(poly, *plane);
  return poly;
}

// Walks the edges in order, wrapping at the end, so the winding survives. A triangle with one
// corner outside comes back with four points. A corner exactly on the plane counts as outside, yet
// returns as the crossing of each edge to a kept neighbour; AddVertex_ welds such duplicates.
std::vector<platform::Vector3> PolygonUtils::Clip(const std::vector<platform::Vector3>& poly, const BoxPlane& plane) {
  std::vector<platform::Vector3> out;
  const std::size_t n = poly.size();
  for (std::size_t i = 0; i < n; ++i) {
    const platform::Vector3 a = poly[i];
    const platform::Vector3 b = poly[(i + 1) % n];
    const bool keepA = Kept(plane, a);
    if (keepA) out.push_back(a);
    if (keepA != Kept(plane, b)) out.push_back(PlaneLineCast(plane, a, b));
  }
  return out;
}

platform::Vector3 PolygonUtils::PlaneLineCast(const BoxPlane& plane, platform::Vector3 a, platform::Vector3 b) {
  // The direction is a unit vector, so t is a distance from a. For Right, a = (0, 0, 0) and b =
  // (-2, 0, 0) give v = -1 and t = 0.5, a cut at x = -0.5. A tiny edge has no direction, so a is
  // returned instead of dividing by zero.
  const platform::Vector3 d = NormalOrZero(b - a);
  const float v = glm::dot(d, plane.normal);
  const float t = NearlyZero(v) ? 0.0f : (-glm::dot(a, plane.normal) - kHalf) / v;
  return a + d * t;
}

void MeshBuilder::AddPolygon(const std::vector<platform::Vector3>& poly) {
  if (poly.empty()) return;
  const int e0 = AddVertex_(poly[0]);
  // Four points give (0, 1, 2) and (0, 2, 3). Welding may make two indices equal; that triangle
  // stays listed but has a zero normal.
  for (std::size_t i = 1; i + 1 < poly.size(); ++i) {
    const int e1 = AddVertex_(poly[i]);
    const int e2 = AddVertex_(poly[i + 1]);
    indices.insert(indices.end(), {e0, e1, e2});
  }
}

platform::Mesh* MeshBuilder::ToMesh(platform::Mesh* mesh, platform::Rect uvRect, float offset) const {
  if (mesh == nullptr) mesh = &platform::Mesh::Create("Decal");
  ToMesh_(*mesh, uvRect, offset);
  return mesh;
}

void MeshBuilder::ToMesh_(platform::Mesh& mesh, platform::Rect uvRect, float offset) const {
  mesh.Clear();
  if (indices.empty()) return;
  // The copy leaves the builder unchanged, so it can be built again. Texture coordinates must be
  // read before Push moves the points.
  std::vector<platform::Vector3> points = vertices;
  const std::vector<platform::Vector3> normals = GetNormals(points, indices);
  std::vector<platform::Vector2> uvs = GetUVs(points, uvRect);
  Push(points, normals, offset);
  mesh.SetVertices(std::move(points));
  mesh.SetNormals(normals);
  mesh.SetUvs(std::move(uvs));
  mesh.SetTriangles({indices.begin(), indices.end()});
}

void MeshBuilder::Clear() {
  vertices.clear();
  indices.clear();
}

int MeshBuilder::AddVertex_(platform::Vector3 vertex) {
  const int found = FindVertex(vertex);
  if (found >= 0) return found;
  vertices.push_back(vertex);
  return static_cast<int>(vertices.size()) - 1;
}

int MeshBuilder::FindVertex(platform::Vector3 vertex) const {
  // The first match wins, not the nearest, and the earlier position is kept.
  for (std::size_t i = 0; i < vertices.size(); ++i) {
    if (glm::distance(vertices[i], vertex) < kWeldDistance) return static_cast<int>(i);
  }
  return -1;
}

platform::Vector3 MeshBuilder::GetNormal(platform::Vector3 p, platform::Vector3 q, platform::Vector3 r) {
  return NormalOrZero(glm::cross(q - p, r - p));
}

std::vector<platform::Vector3> MeshBuilder::GetNormals(const std::vector<platform::Vector3>& vertices,
                                                       const std::vector<std::int32_t>& indices) {
  std::vector<platform::Vector3> normals(vertices.size(), platform::Vector3(0, 0, 0));
  for (std::size_t i = 0; i + 2 < indices.size(); i += 3) {
    const auto a = static_cast<std::size_t>(indices[i]);
    const auto b = static_cast<std::size_t>(indices[i + 1]);
    const auto c = static_cast<std::size_t>(indices[i + 2]);
    if (a >= vertices.size() || b >= vertices.size() || c >= vertices.size()) continue;
    // Unit normals are summed, so triangle size carries no weight: (0, 0, -1) and (1, 0, 0)
    // average to about (0.71, 0, -0.71). Opposite normals cancel to zero, and Push then leaves
    // that vertex in place.
    const platform::Vector3 n = GetNormal(vertices[a], vertices[b], vertices[c]);
    normals[a] += n;
    normals[b] += n;
    normals[c] += n;
  }
  for (auto& n : normals) n = NormalOrZero(n);
  return normals;
}

platform::Vector2 MeshBuilder::GetUVs(platform::Vector3 p, platform::Rect rect) {
  return {rect.x + rect.width * std::clamp(p.x + kHalf, 0.0f, 1.0f),
          rect.y + rect.height * std::clamp(p.y + kHalf, 0.0f, 1.0f)};
}

std::vector<platform::Vector2> MeshBuilder::GetUVs(const std::vector<platform::Vector3>& vertices,
                                                   platform::Rect rect) {
  std::vector<platform::Vector2> uvs;
  uvs.reserve(vertices.size());
  for (const auto& p : vertices) uvs.push_back(GetUVs(p, rect));
  return uvs;
}

void MeshBuilder::Push(std::vector<platform::Vector3>& vertices, const std::vector<platform::Vector3>& normals,
                       float offset) {
  for (std::size_t i = 0; i < vertices.size() && i < normals.size(); ++i) vertices[i] += normals[i] * offset;
}

bool FacesDecal(const DecalTriangle& triangle, float maxAngle) {
  const platform::Vector3 n = MeshBuilder::GetNormal(triangle.V1, triangle.V2, triangle.V3);
  const platform::Vector3 back{0, 0, -1};
  const float scale = std::sqrt(glm::dot(n, n) * glm::dot(back, back));
  // A degenerate triangle has a zero normal and gets angle 0, which passes for any maxAngle from 0
  // up. The clamp stops rounding just past 1 from making acos return NaN.
  const float angle =
      scale < kDegenerate ? 0.0f : std::acos(std::clamp(glm::dot(n, back) / scale, -1.0f, 1.0f)) * kRadToDeg;
  return angle <= maxAngle;
}

void AddTriangle(MeshBuilder& builder, const DecalTriangle& triangle) {
  const auto poly = PolygonUtils::Clip({triangle.V1, triangle.V2, triangle.V3});
  if (!poly.empty()) builder.AddPolygon(poly);
}

SampleRange GetMinMax(platform::Vector3 localMin, platform::Vector3 localMax, int resolution) {
  // Each cell reads the samples at x + 1 and z + 1 as well, so the last cell starts one before the last sample.
  const int last = std::max(resolution - 2, 0);
  auto whole = [](float v) { return platform::SaturatingCast<int>(static_cast<double>(v)); };
  // With resolution 5, last is 3, and a box from x = 1.2 to 2.7 gives cells 1 to 3. A box well off
  // the map ends with min above max, which yields no triangles.
  SampleRange range{whole(std::floor(localMin.x)), whole(std::floor(localMin.z)), whole(std::ceil(localMax.x)),
                    whole(std::ceil(localMax.z))};
  range.minX = std::max(range.minX, 0);
  range.minZ = std::max(range.minZ, 0);
  range.maxX = std::min(range.maxX, last);
  range.maxZ = std::min(range.maxZ, last);
  return range;
}

platform::Vector3 GetVertex(std::span<const float> heights, int resolution, int x, int z) {
  // An x equal to resolution would land on the next row's first sample, hence the separate x test
  // below. Negative coordinates wrap here but are rejected before the read.
  const auto at = static_cast<std::size_t>(z) * static_cast<std::size_t>(resolution) + static_cast<std::size_t>(x);
  // A short heightmap reads as flat rather than past its end.
  const float height = x >= 0 && z >= 0 && x < resolution && at < heights.size() ? heights[at] : 0.0f;
  return {static_cast<float>(x), height, static_cast<float>(z)};
}

std::vector<DecalTriangle> TerrainTriangles(std::span<const float> heights, int resolution, SampleRange range) {
  std::vector<DecalTriangle> triangles;
  for (int z = range.minZ; z <= range.maxZ; ++z) {
    for (int x = range.minX; x <= range.maxX; ++x) {
      const platform::Vector3 a = GetVertex(heights, resolution, x, z);
      const platform::Vector3 b = GetVertex(heights, resolution, x + 1, z);
      const platform::Vector3 c = GetVertex(heights, resolution, x, z + 1);
      const platform::Vector3 d = GetVertex(heights, resolution, x + 1, z + 1);
      // Both triangles share the a to d diagonal and wind so that GetNormal gives +y on flat
      // ground. Points are in sample units, not the box space that Clip expects.
      triangles.emplace_back(a, c, d);
      triangles.emplace_back(a, d, b);
    }
  }
  return triangles;
}

}  // namespace mq::RidoDevod
