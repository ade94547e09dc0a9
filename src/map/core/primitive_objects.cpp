/*
 * Builds a sphere as a grid of rings and segments, then hangs it on a new scene object. Each grid
 * point yields a unit normal, the same vector scaled to the radius as its vertex, and a texture
 * coordinate, so the three lists stay parallel and one index serves them all. The triangles are
 * then cut from the grid cells by index arithmetic alone.
 */
#include "map/core/primitive_objects.h"

#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

#include "platform/render/mesh.h"
#include "platform/render/renderers.h"
#include "platform/scene/scene_object.h"

namespace HRX::Map {

namespace {

constexpr int kSphereSegments = 24;  // around the y axis
constexpr int kSphereRings = 12;     // from pole to pole
constexpr float kSphereRadius = 0.5f;

}  // namespace

platform::Mesh& CreateSphereMesh() {
  std::vector<platform::Vector3> vertices;
  std::vector<platform::Vector3> normals;
  std::vector<platform::Vector2> uvs;
  for (int ring = 0; ring <= kSphereRings; ++ring) {
    const float v = static_cast<float>(ring) / kSphereRings;
    const float polar = v * std::numbers::pi_v<float>;
    // The end point is included: the last column repeats the first one's position with u = 1
    // instead of 0, so the texture does not run backwards across the seam.
    for (int segment = 0; segment <= kSphereSegments; ++segment) {
      const float u = static_cast<float>(segment) / kSphereSegments;
      const float azimuth = u * 2 * std::numbers::pi_v<float>;
      // From the south pole (y = -1) up, so that v runs with y.
      const platform::Vector3 n(std::sin(polar) * std::cos(azimuth), -std::cos(polar), std::sin(polar) * std::sin(azimuth));
      normals.push_back(n);
      vertices.push_back(n * kSphereRadius);
      uvs.emplace_back(u, v);
    }
  }
  std::vector<std::uint32_t> triangles;
  constexpr std::uint32_t kRow = kSphereSegments + 1;
  for (std::uint32_t ring = 0; ring < kSphereRings; ++ring) {
    for (std::uint32_t segment = 0; segment < kSphereSegments; ++segment) {
      // Ring 1, segment 2 gives a = 27 and b = 52, hence the triangles 27, 52, 28 and 28, 52, 53.
      const std::uint32_t a = ring * kRow + segment;
      const std::uint32_t b = a + kRow;
      // Clockwise seen from outside, like the engine's other meshes in its left-handed space.
      triangles.insert(triangles.end(), {a, b, a + 1, a + 1, b, b + 1});
    }
  }
  platform::Mesh& mesh = platform::Mesh::Create("Sphere");
  mesh.SetVertices(std::move(vertices));
  mesh.SetNormals(std::move(normals));
  mesh.SetUvs(std::move(uvs));
  mesh.SetTriangles(std::move(triangles));
  return mesh;
}

platform::SceneObject& CreateSpherePrimitive(const std::string& name, platform::Transform* parent) {
  platform::SceneObject& sphere = platform::SceneObject::Create(name, parent);
  sphere.AddComponent<platform::MeshRenderer>().mesh = CreateSphereMesh();
  return sphere;
}

}  // namespace HRX::Map
