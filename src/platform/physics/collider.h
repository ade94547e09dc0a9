// Colliders: the shapes of scene objects that physics queries and the physics world meet. A collider takes part while
// it is enabled, not destroyed and its scene object is active in the hierarchy; it follows its object's transform
// (position, rotation and the lossy scale). A collider joins the nearest Rigidbody up its parent chain (its own
// object's first) as one shape of that body, moving with it wherever it sits below it; without one it stands where
// its object stands. The scene owns colliders like any component; the physics world only names them. Main thread.
#pragma once

#include "platform/math/math.h"
#include "platform/physics/physics_material.h"
#include "platform/render/mesh.h"
#include "platform/scene/scene_object.h"

namespace platform {

class Rigidbody;

class Collider : public Component {
  HRX_OBJECT(Collider, Component, "platform::Collider")

 public:
  static void Describe(Type<Collider>& type);
  ~Collider() override;

  bool enabled = true;
  // Senses what enters and leaves it (trigger moments) instead of pushing back (collision moments). A body whose
  // colliders are all triggers passes through everything.
  bool isTrigger = false;
  // Colliders closer than this (metres) count as touching and raise contact moments; a new collider takes
  // Physics::DefaultContactOffset() as it stands when the collider is made.
  float contactOffset = 0.01f;
  // How it rubs and bounces (see PhysicsMaterial); none uses the world's own friction.
  Handle<PhysicsMaterial> material;

  // The body the collider moves with: the Rigidbody of its own object or, failing that, of the nearest parent that
  // has one; null for one that stands still.
  Rigidbody* AttachedRigidbody() const;

  // Which shape this is, so the physics world need not ask the type at every step.
  enum class ShapeKind { kBox, kSphere, kMesh, kCapsule };
  virtual ShapeKind Kind() const = 0;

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
  ShapeKind Kind() const override { return ShapeKind::kBox; }
};

// A ball of `radius` (times the largest axis of the lossy scale) around `center`, in the object's space.
class SphereCollider : public Collider {
  HRX_OBJECT(SphereCollider, Collider, "platform::SphereCollider")

 public:
  static void Describe(Type<SphereCollider>& type);

  Vector3 center{0, 0, 0};
  float radius = 0.5f;
  ShapeKind Kind() const override { return ShapeKind::kSphere; }
};

// A capsule around `center`: a cylinder along `direction` (0 x, 1 y, 2 z of the object's space) capped by half balls,
// `height` from end to end (at least twice the radius). The radius scales with the larger of the two other axes of
// the lossy scale, the height with its own axis.
class CapsuleCollider : public Collider {
  HRX_OBJECT(CapsuleCollider, Collider, "platform::CapsuleCollider")

 public:
  static void Describe(Type<CapsuleCollider>& type);

  Vector3 center{0, 0, 0};
  float radius = 0.5f;
  float height = 2;
  int direction = 1;
  ShapeKind Kind() const override { return ShapeKind::kCapsule; }
};

// The triangles of a shared mesh, in the object's space; either face is hit. A mesh of lines or without triangles
// has no shape, and so has one on a dynamic body (a mesh holds no volume to weigh). A change of the mesh's data is
// taken up by the next query or step.
class MeshCollider : public Collider {
  HRX_OBJECT(MeshCollider, Collider, "platform::MeshCollider")

 public:
  static void Describe(Type<MeshCollider>& type);

  Handle<Mesh> sharedMesh;
  ShapeKind Kind() const override { return ShapeKind::kMesh; }
};

}  // namespace platform
