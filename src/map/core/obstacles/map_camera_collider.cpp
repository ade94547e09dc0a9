/*
 * Turns a vertex list and an index list into an engine mesh and a scene object that carries it as
 * a collider on the camera collider's layer. The constructor makes both and keeps handles to them,
 * through which OnDestroy releases them.
 */
#include "map/core/obstacles/map_camera_collider.h"

#include <string>

#include "map/core/map_core_def.h"
#include "platform/assets/asset.h"
#include "platform/core/console.h"
#include "platform/core/error.h"
#include "platform/scene/layers.h"

namespace HRX::Map {

namespace {

constexpr int kFirstUserLayer = 6;
constexpr int kLayerCount = 32;

// The engine layer of the camera collider; named in the first free user layer when the app has not named it.
int CameraColliderLayer() {
  const std::string name(MapCoreDef::CAMERA_COLLIDER_LAYER);
  if (const int layer = platform::Layers::NameToLayer(name); layer >= 0) return layer;
  // Walks layers 6 to 31 and takes the first without a name; once named, the layer is found by
  // NameToLayer on the next call.
  for (int layer = kFirstUserLayer; layer < kLayerCount; ++layer) {
    if (!platform::Layers::LayerToName(layer).empty()) continue;
    platform::Layers::SetName(layer, name);
    return layer;
  }
  platform::Console::Error("No free layer for \"" + name + "\": the camera collider stays on the default layer");
  return 0;
}

}  // namespace

MapCameraCollider::MapCameraCollider(std::vector<platform::Vector3> vertices, const std::vector<std::int32_t>& indices) {
  std::vector<std::uint32_t> triangles;
  triangles.reserve(indices.size());
  for (const std::int32_t i : indices) {
    // Checked before anything is created, so a throw leaves no mesh or object behind, and before
    // vertices is moved from. With 4 vertices, 0 to 3 pass while -1 and 4 throw.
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
  // Get gives null for something already destroyed, and the handles are cleared below, so a second
  // call does nothing.
  if (platform::Mesh* mesh = mMesh.Get()) platform::AssetStore::Release(mesh);
  if (platform::SceneObject* object = obj.Get()) platform::SceneObject::Destroy(object);
  if (platform::SceneObject* object = mGameObject.Get()) platform::SceneObject::Destroy(object);
  mMesh = nullptr;
  obj = nullptr;
  mGameObject = nullptr;
}

}  // namespace HRX::Map
