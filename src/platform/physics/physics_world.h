// Internal to the physics library: how colliders, bodies and joints join and leave the run's two worlds. The removes
// do nothing when the world is gone already (the end of the run may drop it before the scene).
#pragma once

namespace platform {
class Collider;
class Rigidbody;
class Joint;
class Collider2D;
class Rigidbody2D;
class Joint2D;
namespace detail {
void PhysicsWorldAdd(Collider& collider);
void PhysicsWorldRemove(Collider& collider);
void PhysicsWorldAdd(Rigidbody& body);
void PhysicsWorldRemove(Rigidbody& body);
void PhysicsWorldAdd(Joint& joint);
void PhysicsWorldRemove(Joint& joint);
void PhysicsWorld2DAdd(Collider2D& collider);
void PhysicsWorld2DRemove(Collider2D& collider);
void PhysicsWorld2DAdd(Rigidbody2D& body);
void PhysicsWorld2DRemove(Rigidbody2D& body);
void PhysicsWorld2DAdd(Joint2D& joint);
void PhysicsWorld2DRemove(Joint2D& joint);
}  // namespace detail
}  // namespace platform
