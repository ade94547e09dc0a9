/*
 * Registers the 3D collider types and their fields, enters each collider in the physics world on
 * construction and takes it out on destruction, and looks up the body it moves with afresh on each
 * call.
 */
#include "platform/physics/collider.h"

#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"

namespace platform {

HRX_REGISTER(Collider);
HRX_REGISTER(BoxCollider);
HRX_REGISTER(MeshCollider);
HRX_REGISTER(SphereCollider);
HRX_REGISTER(CapsuleCollider);

Collider::Collider() { detail::PhysicsWorldAdd(*this); }

// The derived shape is already destroyed by now, just as it is not yet built in the constructor,
// so neither world call can reach an override of Kind().
Collider::~Collider() { detail::PhysicsWorldRemove(*this); }

void Collider::Describe(Type<Collider>& type) {
  type.Field("enabled", &Collider::enabled)
      .Field("isTrigger", &Collider::isTrigger)
      .Field("contactOffset", &Collider::contactOffset)
      .Field("material", &Collider::material);
}

Rigidbody* Collider::AttachedRigidbody() const {
  // The walk starts at the collider's own object, so a body there wins over a parent's.
  for (const platform::Transform* t = &Transform(); t; t = t->Parent()) {
    if (Rigidbody* body = t->Owner().GetComponent<Rigidbody>()) return body;
  }
  return nullptr;
}

void SphereCollider::Describe(Type<SphereCollider>& type) {
  type.Field("center", &SphereCollider::center).Field("radius", &SphereCollider::radius);
}

void BoxCollider::Describe(Type<BoxCollider>& type) {
  type.Field("center", &BoxCollider::center).Field("size", &BoxCollider::size);
}

void CapsuleCollider::Describe(Type<CapsuleCollider>& type) {
  type.Field("center", &CapsuleCollider::center)
      .Field("radius", &CapsuleCollider::radius)
      .Field("height", &CapsuleCollider::height)
      .Field("direction", &CapsuleCollider::direction);
}

void MeshCollider::Describe(Type<MeshCollider>& type) { type.Field("sharedMesh", &MeshCollider::sharedMesh); }

}  // namespace platform
