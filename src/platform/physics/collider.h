// Colliders: the shapes of scene objects that physics queries meet. A collider takes part while it is enabled, not
// destroyed and its scene object is active in the hierarchy; it follows its object's transform (position, rotation
// and the lossy scale). The scene owns colliders like any component; the physics world only names them. Main thread.
#pragma once

#include "platform/math/math.h"
#include "platform/render/mesh.h"
#include "platform/scene/scene_object.h"

namespace platform {

class Collider : public Component {
  HRX_OBJECT(Collider, Component, "platform::Collider")

 public:
  static void Describe(Type<Collider>& type);
  ~Collider() override;

  bool enabled = true;

 protected:
  Collider();
};

// A box of `size` around `center`, both in the object's space.
class BoxCollider : public Collider {
  HRX_OBJECT(BoxCollider, Collider, "platform::BoxCollider")

 public:
  static void Describe(Type<BoxCollider>& type);

  Vector3 center{0, 0, 0};
  Vector3 size{1, 1, 1};
};

// The triangles of a shared mesh, in the object's space; either face is hit. A mesh of lines or without triangles
// has no shape. A change of the mesh's data is taken up by the next query.
class MeshCollider : public Collider {
  HRX_OBJECT(MeshCollider, Collider, "platform::MeshCollider")

 public:
  static void Describe(Type<MeshCollider>& type);

  Handle<Mesh> sharedMesh;
};

}  // namespace platform
