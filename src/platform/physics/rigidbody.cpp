#include "platform/physics/rigidbody.h"

#include "platform/physics/physics_world.h"

namespace platform {

HRX_REGISTER(Rigidbody);
HRX_REGISTER(Joint);
HRX_REGISTER(FixedJoint);

Rigidbody::Rigidbody() { detail::PhysicsWorldAdd(*this); }
Rigidbody::~Rigidbody() { detail::PhysicsWorldRemove(*this); }

void Rigidbody::Describe(Type<Rigidbody>& type) {
  type.Field("mass", &Rigidbody::mass)
      .Field("drag", &Rigidbody::drag)
      .Field("angularDrag", &Rigidbody::angularDrag)
      .Field("useGravity", &Rigidbody::useGravity)
      .Field("isKinematic", &Rigidbody::isKinematic)
      .Field("freezeRotation", &Rigidbody::freezeRotation);
}

void Rigidbody::SetVelocity(Vector3 velocity) {
  velocity_ = velocity;
  velocityChanged_ = true;
}

void Rigidbody::SetAngularVelocity(Vector3 velocity) {
  angularVelocity_ = velocity;
  velocityChanged_ = true;
}

void Rigidbody::AddForce(Vector3 force, ForceMode mode) {
  switch (mode) {
    case ForceMode::kForce:
      force_ += force;
      break;
    case ForceMode::kAcceleration:
      acceleration_ += force;
      break;
    case ForceMode::kImpulse:
      velocityChange_ += mass > 0 ? force / mass : force;
      break;
    case ForceMode::kVelocityChange:
      velocityChange_ += force;
      break;
  }
}

void Rigidbody::MovePosition(Vector3 position) {
  hasMoveTarget_ = true;
  moveTarget_ = position;
}

Vector3 Rigidbody::Position() const { return Transform().Position(); }

Joint::Joint() { detail::PhysicsWorldAdd(*this); }
Joint::~Joint() { detail::PhysicsWorldRemove(*this); }

void Joint::Describe(Type<Joint>& type) {
  type.Field("connectedBody", &Joint::connectedBody)
      .Field("breakForce", &Joint::breakForce)
      .Field("enableCollision", &Joint::enableCollision);
}

void FixedJoint::Describe(Type<FixedJoint>& type) {}

}  // namespace platform
