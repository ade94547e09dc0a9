// The map's camera collider: the mesh that the map file's camera-collider section describes, on a scene object of the
// engine layer "camera_collider", which the camera keeps above. The map data owns it and destroys it with the map.
// Main thread only.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/math/math.h"
#include "platform/render/mesh.h"
#include "platform/scene/scene_object.h"

namespace HRX::Map {

// A collider of the triangles of a shared mesh, in the space of its object.
class MeshCollider : public platform::Component {
  HRX_OBJECT(MeshCollider, platform::Component, "HRX::Map::MeshCollider")

 public:
  static void Describe(platform::Type<MeshCollider>& type);

  struct Hit {
    platform::Vector3 point;  // world space
    float distance = 0;       // along the ray, world units
  };

  // The nearest triangle the ray meets within maxDistance; either face counts.
  std::optional<Hit> Raycast(const platform::Ray& ray, float maxDistance) const;

  platform::Handle<platform::Mesh> sharedMesh;
};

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
