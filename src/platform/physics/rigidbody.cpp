/*
 * Collects what callers ask of a body until the physics step takes it up. Forces, torques and
 * velocity changes add up in separate sums by mode, while velocities, move targets and sleep
 * requests keep only the latest value, each with a flag or number saying that something waits. The
 * pose is not stored here: it is read from and written to the object's transform.
 */
#include "platform/physics/rigidbody.h"

#include <cmath>

#include "platform/physics/physics_world.h"

namespace platform {

HRX_REGISTER(Rigidbody);

// The world is told of the body for exactly the object's lifetime, so it must not be left holding
// one that is gone.
Rigidbody::Rigidbody() { detail::PhysicsWorldAdd(*this); }
Rigidbody::~Rigidbody() { detail::PhysicsWorldRemove(*this); }

void Rigidbody::Describe(Type<Rigidbody>& type) {
  type.Field("mass", &Rigidbody::mass)
      .Field("drag", &Rigidbody::drag)
      .Field("angularDrag", &Rigidbody::angularDrag)
      .Field("useGravity", &Rigidbody::useGravity)
      .Property("isKinematic", &Rigidbody::IsKinematic, &Rigidbody::SetIsKinematic)
      .Field("freezeRotation", &Rigidbody::freezeRotation)
      .Field("constraints", &Rigidbody::constraints);
}

void Rigidbody::SetIsKinematic(bool kinematic) {
  // Only the change from kinematic to dynamic asks for a restart; setting the same value again
  // leaves a moving body alone. Clearing velocityChanged_ drops a velocity set earlier, so only
  // one set after the switch counts.
  if (isKinematic_ && !kinematic) {
    restartFromRest_ = true;
    velocityChanged_ = false;
  }
  isKinematic_ = kinematic;
}

void Rigidbody::SetVelocity(Vector3 velocity) {
  if (isKinematic_) return;
  velocity_ = velocity;
  velocityChanged_ = true;
}

void Rigidbody::SetAngularVelocity(Vector3 velocity) {
  if (isKinematic_) return;
  angularVelocity_ = velocity;
  velocityChanged_ = true;
}

Vector3 Rigidbody::GetPointVelocity(Vector3 worldPoint) const {
  return velocity_ + Cross(angularVelocity_, worldPoint - WorldCenterOfMass());
}

void Rigidbody::AddForce(Vector3 force, ForceMode mode) {
  forcesWaiting_ = true;
  switch (mode) {
    case ForceMode::kForce:
      force_ += force;
      break;
    case ForceMode::kAcceleration:
      acceleration_ += force;
      break;
    case ForceMode::kImpulse:
      // Divided by the mass at the time of the call: an impulse of 10 on 2 kg adds 5 metres a
      // second. A mass of 0 or less takes the impulse as the velocity change itself.
      velocityChange_ += mass > 0 ? force / mass : force;
      break;
    case ForceMode::kVelocityChange:
      velocityChange_ += force;
      break;
  }
}

void Rigidbody::AddTorque(Vector3 torque, ForceMode mode) {
  forcesWaiting_ = true;
  switch (mode) {
    case ForceMode::kForce:
      torque_ += torque;
      break;
    case ForceMode::kAcceleration:
      angularAcceleration_ += torque;
      break;
    case ForceMode::kImpulse:
      // Kept apart from angularChange_, because it still has to go through the inertia, which is
      // zero until the body first steps.
      angularImpulse_ += torque;
      break;
    case ForceMode::kVelocityChange:
      angularChange_ += torque;
      break;
  }
}

void Rigidbody::AddForceAtPosition(Vector3 force, Vector3 position, ForceMode mode) {
  AddForce(force, mode);
  const Vector3 lever = position - WorldCenterOfMass();
  // A force of (0, 10, 0) at a lever of (1, 0, 0) gives a torque of (0, 0, 10); a force in line
  // with the centre gives none.
  const Vector3 torque = Cross(lever, force);
  if (mode == ForceMode::kForce || mode == ForceMode::kImpulse) {
    AddTorque(torque, mode);
    return;
  }
  // A velocity change or an acceleration at a point turns the body as the same change of a unit mass would.
  AddTorque(mass > 0 ? torque * mass : torque, mode == ForceMode::kVelocityChange ? ForceMode::kImpulse : ForceMode::kForce);
}

void Rigidbody::AddExplosionForce(float explosionForce, Vector3 explosionPosition, float explosionRadius,
                                  float upwardsModifier, ForceMode mode) {
  const Vector3 center = WorldCenterOfMass();
  const float distance = Distance(center, explosionPosition);
  if (explosionRadius > 0 && distance > explosionRadius) return;
  // With force 100 and radius 5, a body at distance 2 has a share of 0.6 and is pushed with 60.
  // The distance is to the real explosion point; only the direction uses the lowered one.
  const float share = explosionRadius > 0 ? 1 - distance / explosionRadius : 1;
  const Vector3 from = explosionPosition - vec::kUp * upwardsModifier;
  const Vector3 direction = Normalized(center - from);
  AddForce(direction * (explosionForce * share), mode);
}

void Rigidbody::MovePosition(Vector3 position) {
  hasMoveTarget_ = true;
  moveTarget_ = position;
}

void Rigidbody::MoveRotation(Quaternion rotation) {
  hasTurnTarget_ = true;
  turnTarget_ = glm::normalize(rotation);
}

void Rigidbody::SetPosition(Vector3 position) {
  // Drops a waiting MovePosition, which would otherwise carry the body off again at the next step;
  // a waiting MoveRotation stays.
  hasMoveTarget_ = false;
  Transform().SetPosition(position);
}

Vector3 Rigidbody::Position() const { return Transform().Position(); }
Quaternion Rigidbody::Rotation() const { return Transform().Rotation(); }

void Rigidbody::Sleep() {
  // The request waits for the next sync, while sleeping_ changes now so that IsSleeping answers at
  // once. A WakeUp before the sync replaces it.
  sleepRequest_ = 1;
  sleeping_ = true;
}

void Rigidbody::WakeUp() {
  sleepRequest_ = 2;
  sleeping_ = false;
}

}  // namespace platform
