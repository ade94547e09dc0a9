// The map's camera collider: the mesh that the map file's camera-collider section describes, on a scene object of the
// engine layer "camera_collider", which the camera keeps above. The map data owns it and destroys it with the map.
// Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/math/math.h"
#include "platform/physics/collider.h"
#include "platform/render/mesh.h"
#include "platform/scene/scene_object.h"

namespace HRX::Map {

// The camera collider is a physics mesh collider, which the map's rays meet through the physics queries.
using platform::MeshCollider;

class MapCameraCollider {
 public:
  static constexpr const char* kObjectName = "Map Camera Collider";

  // Raises FormatError for an index outside the vertices. The object is not parented.
  MapCameraCollider(std::vector<platform::Vector3> vertices, const std::vector<std::int32_t>& indices);
  MapCameraCollider(const MapCameraCollider&) = delete;
  MapCameraCollider& operator=(const MapCameraCollider&) = delete;
  ~MapCameraCollider() { OnDestroy(); }

  // Destroys the mesh and the objects and forgets them.
  void OnDestroy();

  platform::Mesh* mesh() const { return mMesh.Get(); }
  platform::SceneObject* gameObject() const { return obj.Get(); }

 private:
  platform::Handle<platform::Mesh> mMesh;
  platform::Handle<platform::SceneObject> obj;
  platform::Handle<platform::SceneObject> mGameObject;  // a second slot, destroyed with the rest; nothing fills it
};

}  // namespace HRX::Map
