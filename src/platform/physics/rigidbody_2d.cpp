/*
 * Holds the 2D bodies' requests for the next step and makes bodies and joints known to the 2D
 * world. Setters store a value and raise a flag, forces add up, and the position is read from the
 * transform. The joint classes carry only settings here; their shared base does the joining and
 * leaving.
 */
#include "platform/physics/rigidbody_2d.h"

#include "platform/physics/physics_world.h"

namespace platform {

HRX_REGISTER(Rigidbody2D);
HRX_REGISTER(Joint2D);
HRX_REGISTER(FixedJoint2D);
HRX_REGISTER(DistanceJoint2D);
HRX_REGISTER(HingeJoint2D);
HRX_REGISTER(WheelJoint2D);

Rigidbody2D::Rigidbody2D() { detail::PhysicsWorld2DAdd(*this); }
Rigidbody2D::~Rigidbody2D() { detail::PhysicsWorld2DRemove(*this); }

void Rigidbody2D::Describe(Type<Rigidbody2D>& type) {
  type.Field("bodyType", &Rigidbody2D::bodyType)
      .Field("mass", &Rigidbody2D::mass)
      .Field("gravityScale", &Rigidbody2D::gravityScale)
      .Field("drag", &Rigidbody2D::drag)
      .Field("angularDrag", &Rigidbody2D::angularDrag)
      .Field("freezeRotation", &Rigidbody2D::freezeRotation)
      .Field("simulated", &Rigidbody2D::simulated);
}

void Rigidbody2D::SetVelocity(Vector2 velocity) {
  velocity_ = velocity;
  // One flag serves both the linear and the angular velocity, so setting either marks the pair as
  // changed.
  velocityChanged_ = true;
}

void Rigidbody2D::SetAngularVelocity(float degreesPerSecond) {
  angularVelocity_ = degreesPerSecond;
  velocityChanged_ = true;
}

// The mode picks which sum the vector is added to, so calls before a step build up: forces of 3
// and 4 along x wait as 7. Unlike in the 3D body, an impulse is stored undivided by the mass.
void Rigidbody2D::AddForce(Vector2 force, ForceMode2D mode) {
  (mode == ForceMode2D::kForce ? force_ : impulse_) += force;
}

void Rigidbody2D::MovePosition(Vector2 position) {
  // A second call before the step replaces the first target.
  hasMoveTarget_ = true;
  moveTarget_ = position;
}

Vector2 Rigidbody2D::Position() const {
  const Vector3 p = Transform().Position();
  return {p.x, p.y};
}

// Runs before the derived joint's own fields are set up, and the destructor after they are gone,
// so at both moments the world may use the joint only as a Joint2D.
Joint2D::Joint2D() { detail::PhysicsWorld2DAdd(*this); }
Joint2D::~Joint2D() { detail::PhysicsWorld2DRemove(*this); }

void Joint2D::Describe(Type<Joint2D>& type) {
  type.Field("enabled", &Joint2D::enabled)
      .Field("connectedBody", &Joint2D::connectedBody)
      .Field("breakForce", &Joint2D::breakForce);
}

void FixedJoint2D::Describe(Type<FixedJoint2D>& type) {}

void DistanceJoint2D::Describe(Type<DistanceJoint2D>& type) {
  type.Field("anchor", &DistanceJoint2D::anchor)
      .Field("connectedAnchor", &DistanceJoint2D::connectedAnchor)
      .Field("distance", &DistanceJoint2D::distance);
}

void HingeJoint2D::Describe(Type<HingeJoint2D>& type) {
  type.Field("anchor", &HingeJoint2D::anchor).Field("connectedAnchor", &HingeJoint2D::connectedAnchor);
}

}  // namespace platform

namespace platform {

// The motor's speed and torque are described whatever useMotor says, so they are kept while the
// motor is off.
void WheelJoint2D::Describe(Type<WheelJoint2D>& type) {
  type.Field("anchor", &WheelJoint2D::anchor)
      .Field("connectedAnchor", &WheelJoint2D::connectedAnchor)
      .Field("suspensionAngle", &WheelJoint2D::suspensionAngle)
      .Field("suspensionFrequency", &WheelJoint2D::suspensionFrequency)
      .Field("suspensionDampingRatio", &WheelJoint2D::suspensionDampingRatio)
      .Field("useMotor", &WheelJoint2D::useMotor)
      .Field("motorSpeed", &WheelJoint2D::motorSpeed)
      .Field("maxMotorTorque", &WheelJoint2D::maxMotorTorque);
}

}  // namespace platform
