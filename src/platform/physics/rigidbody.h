// The moving bodies of the 3D physics world. A Rigidbody moves the colliders of its own scene object; a dynamic one
// writes its pose to the object's transform after each physics step (bodies nested in one another's objects are
// written parents first, so a rag doll's bones each land where their body is), and a transform moved by other code
// moves the body there before the next step. A kinematic body follows its transform (or MovePosition) and pushes
// dynamic bodies without being pushed; its velocity reads what that following did over the last step. Forces,
// torques, impulses and velocity changes wait for the next step, so queries in between change nothing. The centre of
// mass is the object's origin and the inertia is what Bullet works out for the object's shapes. Main thread.
#pragma once

#include <cstdint>
#include <limits>

#include "platform/math/math.h"
#include "platform/scene/scene_object.h"

namespace platform {

// How AddForce, AddTorque and their kin read their vector: a force (newtons, or newton metres) over the next step,
// an impulse (newton seconds) at once, a velocity change at once whatever the mass, or an acceleration over the next
// step whatever the mass.
enum class ForceMode { kForce = 0, kImpulse = 1, kVelocityChange = 2, kAcceleration = 5 };

// Axes a body may not move along or turn about, in world axes, as flags.
enum class RigidbodyConstraints : std::uint32_t {
  kNone = 0,
  kFreezePositionX = 1u << 1,
  kFreezePositionY = 1u << 2,
  kFreezePositionZ = 1u << 3,
  kFreezeRotationX = 1u << 4,
  kFreezeRotationY = 1u << 5,
  kFreezeRotationZ = 1u << 6,
  kFreezePosition = (1u << 1) | (1u << 2) | (1u << 3),
  kFreezeRotation = (1u << 4) | (1u << 5) | (1u << 6),
  kFreezeAll = (1u << 1) | (1u << 2) | (1u << 3) | (1u << 4) | (1u << 5) | (1u << 6),
};
constexpr RigidbodyConstraints operator|(RigidbodyConstraints a, RigidbodyConstraints b) {
  return static_cast<RigidbodyConstraints>(static_cast<std::uint32_t>(a) | static_cast<std::uint32_t>(b));
}
constexpr RigidbodyConstraints operator&(RigidbodyConstraints a, RigidbodyConstraints b) {
  return static_cast<RigidbodyConstraints>(static_cast<std::uint32_t>(a) & static_cast<std::uint32_t>(b));
}
constexpr RigidbodyConstraints operator~(RigidbodyConstraints a) {
  return static_cast<RigidbodyConstraints>(~static_cast<std::uint32_t>(a) & 0x7Eu);
}
constexpr bool HasAny(RigidbodyConstraints set, RigidbodyConstraints flags) {
  return (static_cast<std::uint32_t>(set) & static_cast<std::uint32_t>(flags)) != 0;
}

class Rigidbody : public Component {
  HRX_OBJECT(Rigidbody, Component, "platform::Rigidbody")

 public:
  static void Describe(Type<Rigidbody>& type);
  Rigidbody();
  ~Rigidbody() override;

  float mass = 1;  // kilograms
  // Velocity lost in a step: it is divided by 1 + step × drag (so 0 keeps it, and any value above 0 may be set).
  float drag = 0;
  float angularDrag = 0.05f;
  bool useGravity = true;
  // The same as kFreezeRotation among the constraints.
  bool freezeRotation = false;
  RigidbodyConstraints constraints = RigidbodyConstraints::kNone;

  // Switching at run time keeps the pose. A body that becomes dynamic starts from rest (also when it was switched to
  // kinematic and back between two steps, which is how callers clear a body's motion); SetVelocity after the switch
  // starts it from that velocity instead.
  bool IsKinematic() const { return isKinematic_; }
  void SetIsKinematic(bool kinematic);

  // The velocity at the last step, or as set since. Setting the velocity of a kinematic body does nothing.
  Vector3 Velocity() const { return velocity_; }
  void SetVelocity(Vector3 velocity);
  // Radians a second about each world axis.
  Vector3 AngularVelocity() const { return angularVelocity_; }
  void SetAngularVelocity(Vector3 velocity);
  // The velocity of the body's point that is at `worldPoint` now, from its linear and angular velocity.
  Vector3 GetPointVelocity(Vector3 worldPoint) const;

  // Act through the centre of mass (AddForce) or turn the body (AddTorque, about world axes). A kinematic body takes
  // none of them.
  void AddForce(Vector3 force, ForceMode mode = ForceMode::kForce);
  void AddTorque(Vector3 torque, ForceMode mode = ForceMode::kForce);
  // A force acting at a world point: the force through the centre and the torque of its lever.
  void AddForceAtPosition(Vector3 force, Vector3 position, ForceMode mode = ForceMode::kForce);
  // A push away from `explosionPosition`: along the line from there (lowered by `upwardsModifier`, which tips the
  // push upwards) to the centre of mass, with the full `explosionForce` at the centre falling off linearly to 0 at
  // `explosionRadius`; nothing beyond the radius. A radius of 0 pushes with the full force at any distance.
  void AddExplosionForce(float explosionForce, Vector3 explosionPosition, float explosionRadius,
                         float upwardsModifier = 0, ForceMode mode = ForceMode::kForce);

  // A kinematic body moves to the pose at the next step (pushing what is in its way); any other body is placed
  // there.
  void MovePosition(Vector3 position);
  void MoveRotation(Quaternion rotation);
  // Places the body now: Position() reads it back at once and the next step starts from there, in place of a move
  // still waiting from MovePosition.
  void SetPosition(Vector3 position);
  Vector3 Position() const;
  Quaternion Rotation() const;
  Vector3 WorldCenterOfMass() const { return Position(); }
  // The principal moments of inertia, in kg·m², as the shapes give them (zero before the body first steps).
  Vector3 InertiaTensor() const { return inertia_; }

  // A resting body falls asleep and stops moving until something touches, pushes or moves it.
  bool IsSleeping() const { return sleeping_; }
  void Sleep();
  void WakeUp();

 private:
  friend struct PhysicsAccess;
  // What each step reads of every body comes first, so that a body with nothing waiting costs few cache lines.
  bool isKinematic_ = false;
  bool restartFromRest_ = false;
  bool velocityChanged_ = false;
  bool forcesWaiting_ = false;  // some force, torque or change below waits for the step
  bool hasMoveTarget_ = false;
  bool hasTurnTarget_ = false;
  bool sleeping_ = false;
  int sleepRequest_ = 0;             // 1 sleep, 2 wake, at the next sync
  int ignoreGroup_ = 0;              // bodies of one non-zero group never touch one another (a puppet's muscles)
  Vector3 force_{0, 0, 0};           // newtons
  Vector3 torque_{0, 0, 0};          // newton metres
  Vector3 velocityChange_{0, 0, 0};  // metres a second, what impulses and velocity changes add up to
  Vector3 angularImpulse_{0, 0, 0};  // newton metre seconds, turned into a spin through the inertia
  Vector3 angularChange_{0, 0, 0};   // radians a second
  Vector3 acceleration_{0, 0, 0};    // metres a second squared
  Vector3 angularAcceleration_{0, 0, 0};
  Vector3 velocity_{0, 0, 0};
  Vector3 angularVelocity_{0, 0, 0};
  Vector3 moveTarget_{0, 0, 0};
  Quaternion turnTarget_{1, 0, 0, 0};
  Vector3 inertia_{0, 0, 0};
};

}  // namespace platform

#include "platform/physics/joints.h"
