#include "map/core/obstacles/map_camera_collider.h"

#include <cmath>
#include <string>

#include "map/core/map_core_def.h"
#include "platform/assets/asset.h"
#include "platform/core/console.h"
#include "platform/core/error.h"
#include "platform/scene/layers.h"

namespace HRX::Map {

HRX_REGISTER(MeshCollider);

namespace {

constexpr int kFirstUserLayer = 6;
constexpr int kLayerCount = 32;

// The engine layer of the camera collider; named in the first free user layer when the app has not named it.
int CameraColliderLayer() {
  const std::string name(MapCoreDef::CAMERA_COLLIDER_LAYER);
  if (const int layer = platform::Layers::NameToLayer(name); layer >= 0) return layer;
  for (int layer = kFirstUserLayer; layer < kLayerCount; ++layer) {
    if (!platform::Layers::LayerToName(layer).empty()) continue;
    platform::Layers::SetName(layer, name);
    return layer;
  }
  platform::Console::Error("No free layer for \"" + name + "\": the camera collider stays on the default layer");
  return 0;
}

// Distance along the ray to the triangle (a, b, c), either face, or nothing.
std::optional<float> RayTriangle(const platform::Ray& ray, const platform::Vector3& a, const platform::Vector3& b,
                                 const platform::Vector3& c) {
  constexpr float kParallel = 1e-9f;
  const platform::Vector3 ab = b - a;
  const platform::Vector3 ac = c - a;
  const platform::Vector3 p = glm::cross(ray.direction, ac);
  const float det = glm::dot(ab, p);
  if (std::abs(det) < kParallel) return std::nullopt;
  const float inv = 1 / det;
  const platform::Vector3 t = ray.origin - a;
  const float u = glm::dot(t, p) * inv;
  if (u < 0 || u > 1) return std::nullopt;
  const platform::Vector3 q = glm::cross(t, ab);
  const float v = glm::dot(ray.direction, q) * inv;
  if (v < 0 || u + v > 1) return std::nullopt;
  const float distance = glm::dot(ac, q) * inv;
  if (distance < 0) return std::nullopt;
  return distance;
}

}  // namespace

void MeshCollider::Describe(platform::Type<MeshCollider>& type) { type.Field("sharedMesh", &MeshCollider::sharedMesh); }

std::optional<MeshCollider::Hit> MeshCollider::Raycast(const platform::Ray& ray, float maxDistance) const {
  const platform::Mesh* mesh = sharedMesh.Get();
  if (!mesh || mesh->Topology() != platform::MeshTopology::kTriangles) return std::nullopt;
  const auto& vertices = mesh->Vertices();
  const auto& indices = mesh->Triangles();
  const platform::Matrix4 toWorld = Transform().LocalToWorld();
  std::vector<platform::Vector3> world;
  world.reserve(vertices.size());
  for (const platform::Vector3& v : vertices) world.push_back(platform::MultiplyPoint(toWorld, v));
  std::optional<Hit> nearest;
  for (std::size_t i = 0; i + 2 < indices.size(); i += 3) {
    const auto distance = RayTriangle(ray, world[indices[i]], world[indices[i + 1]], world[indices[i + 2]]);
    if (!distance || *distance > maxDistance || (nearest && *distance >= nearest->distance)) continue;
    nearest = Hit{ray.GetPoint(*distance), *distance};
  }
  return nearest;
}

MapCameraCollider::MapCameraCollider(std::vector<platform::Vector3> vertices, const std::vector<std::int32_t>& indices) {
  std::vector<std::uint32_t> triangles;
  triangles.reserve(indices.size());
  for (const std::int32_t i : indices) {
    if (i < 0 || static_cast<std::size_t>(i) >= vertices.size()) {
      throw platform::FormatError("camera collider names vertex " + std::to_string(i) + " of " +
                                 std::to_string(vertices.size()));
    }
    triangles.push_back(static_cast<std::uint32_t>(i));
  }
  platform::Mesh& mesh = platform::Mesh::Create(kObjectName);
  mMesh = &mesh;
  mesh.SetVertices(std::move(vertices));
  mesh.SetTriangles(std::move(triangles));
  platform::SceneObject& object = platform::SceneObject::Create(kObjectName);
  obj = &object;
  object.SetLayer(CameraColliderLayer());
  object.AddComponent<MeshCollider>().sharedMesh = &mesh;
}

void MapCameraCollider::OnDestroy() {
  if (platform::Mesh* mesh = mMesh.Get()) platform::AssetStore::Release(mesh);
  if (platform::SceneObject* object = obj.Get()) platform::SceneObject::Destroy(object);
  if (platform::SceneObject* object = mGameObject.Get()) platform::SceneObject::Destroy(object);
  mMesh = nullptr;
  obj = nullptr;
  mGameObject = nullptr;
}

}  // namespace HRX::Map
