// Internal to the physics library: how colliders, bodies, joints and puppets join and leave the run's two worlds,
// the private state of bodies and joints that the world reads and writes, and the sweeps that a character body
// moves by. The removes do nothing when the world is gone already (the end of the run may drop it before the scene).
#pragma once

#include <cmath>
#include <optional>

#include "platform/math/math.h"
#include "platform/physics/joints.h"
#include "platform/physics/rigidbody.h"

namespace platform {
class Collider;
class CharacterController;
class Puppet;
class Collider2D;
class Rigidbody2D;
class Joint2D;
class SceneObject;
struct RagdollPart;

struct PhysicsAccess {
  static Vector3& Velocity(Rigidbody& b) { return b.velocity_; }
  static Vector3& AngularVelocity(Rigidbody& b) { return b.angularVelocity_; }
  static bool& VelocityChanged(Rigidbody& b) { return b.velocityChanged_; }
  static bool& RestartFromRest(Rigidbody& b) { return b.restartFromRest_; }
  static bool& ForcesWaiting(Rigidbody& b) { return b.forcesWaiting_; }
  static Vector3& Force(Rigidbody& b) { return b.force_; }
  static Vector3& Torque(Rigidbody& b) { return b.torque_; }
  static Vector3& VelocityChange(Rigidbody& b) { return b.velocityChange_; }
  static Vector3& AngularImpulse(Rigidbody& b) { return b.angularImpulse_; }
  static Vector3& AngularChange(Rigidbody& b) { return b.angularChange_; }
  static Vector3& Acceleration(Rigidbody& b) { return b.acceleration_; }
  static Vector3& AngularAcceleration(Rigidbody& b) { return b.angularAcceleration_; }
  static bool& HasMoveTarget(Rigidbody& b) { return b.hasMoveTarget_; }
  static Vector3& MoveTarget(Rigidbody& b) { return b.moveTarget_; }
  static bool& HasTurnTarget(Rigidbody& b) { return b.hasTurnTarget_; }
  static Quaternion& TurnTarget(Rigidbody& b) { return b.turnTarget_; }
  static Vector3& Inertia(Rigidbody& b) { return b.inertia_; }
  static bool& Sleeping(Rigidbody& b) { return b.sleeping_; }
  static int& SleepRequest(Rigidbody& b) { return b.sleepRequest_; }
  static int& IgnoreGroup(Rigidbody& b) { return b.ignoreGroup_; }
  static Vector3& CurrentForce(Joint& j) { return j.currentForce_; }
  static Vector3& CurrentTorque(Joint& j) { return j.currentTorque_; }
  static float& HingeAngle(HingeJoint& j) { return j.angle_; }
  static float& HingeVelocity(HingeJoint& j) { return j.velocity_; }
};

namespace detail {
inline bool Finite(const Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

void PhysicsWorldAdd(Collider& collider);
void PhysicsWorldRemove(Collider& collider);
void PhysicsWorldAdd(Rigidbody& body);
void PhysicsWorldRemove(Rigidbody& body);
void PhysicsWorldAdd(Joint& joint);
void PhysicsWorldRemove(Joint& joint);
void PhysicsWorldAdd(Puppet& puppet);
// A character body moves: the world steps from then on.
void PhysicsWorldAdd(CharacterController& character);
void PhysicsWorldRemove(Puppet& puppet);
void PhysicsWorld2DAdd(Collider2D& collider);
void PhysicsWorld2DRemove(Collider2D& collider);
void PhysicsWorld2DAdd(Rigidbody2D& body);
void PhysicsWorld2DRemove(Rigidbody2D& body);
void PhysicsWorld2DAdd(Joint2D& joint);
void PhysicsWorld2DRemove(Joint2D& joint);

// Adds the collider that a rag-doll part describes.
Collider& AddPartCollider(SceneObject& object, const RagdollPart& part);

// The rotation whose x axis is `axis` and whose y axis is `secondary` made square to it (any square axis when the
// two are parallel): a joint's frame in its own body's space.
Quaternion JointFrameRotation(Vector3 axis, Vector3 secondary);

// What a character body's capsule meets when swept from `from` to `to` (its centre, world space): the nearest solid
// collider that its layer meets and that it does not ignore, its own collider left out.
struct SweepHit {
  Collider* collider = nullptr;
  Vector3 point{0, 0, 0};
  Vector3 normal{0, 0, 0};
  float fraction = 0;  // of the way from `from` to `to`
};
std::optional<SweepHit> SweepCapsule(const CharacterController& self, float radius, float height, Vector3 from,
                                     Vector3 to);
// How far the capsule at `center` must move to stand clear of what it overlaps (zero when it is clear).
Vector3 CapsulePenetration(const CharacterController& self, float radius, float height, Vector3 center);
}  // namespace detail
}  // namespace platform
