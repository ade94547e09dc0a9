/*
 * Enters each joint into the physics world for as long as it lives and names its settings for the
 * type system. Nothing is simulated here: a step builds the constraint from these fields, and most
 * changes made later count from the next step on.
 */
#include "platform/physics/joints.h"

#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"

namespace platform {

HRX_REGISTER(Joint);
HRX_REGISTER(FixedJoint);
HRX_REGISTER(HingeJoint);
HRX_REGISTER(CharacterJoint);
HRX_REGISTER(ConfigurableJoint);

// While this base constructor runs the object is still a plain Joint, so the world only files its
// address; which kind it is gets asked when a step first builds the constraint.
Joint::Joint() { detail::PhysicsWorldAdd(*this); }
// The derived part is already gone here; removal needs just the address and drops the constraint
// with it.
Joint::~Joint() { detail::PhysicsWorldRemove(*this); }

// The anchor and axis are read only when the frames are made, enableCollision only when the
// constraint is.
void Joint::Describe(Type<Joint>& type) {
  type.Field("connectedBody", &Joint::connectedBody)
      .Field("anchor", &Joint::anchor)
      .Field("axis", &Joint::axis)
      .Field("autoConfigureConnectedAnchor", &Joint::autoConfigureConnectedAnchor)
      .Field("connectedAnchor", &Joint::connectedAnchor)
      .Field("breakForce", &Joint::breakForce)
      .Field("breakTorque", &Joint::breakTorque)
      .Field("enableCollision", &Joint::enableCollision);
}

void FixedJoint::Describe(Type<FixedJoint>& type) {}

// Order does not matter: min 60 with max -30 limits the hinge to -30 up to 60.
void JointLimits::Describe(Type<JointLimits>& type) {
  type.Field("min", &JointLimits::min).Field("max", &JointLimits::max).Field("bounciness", &JointLimits::bounciness);
}

void JointMotor::Describe(Type<JointMotor>& type) {
  type.Field("targetVelocity", &JointMotor::targetVelocity)
      .Field("force", &JointMotor::force)
      .Field("freeSpin", &JointMotor::freeSpin);
}

void JointSpring::Describe(Type<JointSpring>& type) {
  type.Field("spring", &JointSpring::spring)
      .Field("damper", &JointSpring::damper)
      .Field("targetPosition", &JointSpring::targetPosition);
}

void SoftJointLimit::Describe(Type<SoftJointLimit>& type) {
  type.Field("limit", &SoftJointLimit::limit).Field("bounciness", &SoftJointLimit::bounciness);
}

// The cap works by softening the spring: positionSpring 100 at an error of 0.5 radians would pull
// with 50, so a maximumForce of 20 lowers the stiffness to 40.
void JointDrive::Describe(Type<JointDrive>& type) {
  type.Field("positionSpring", &JointDrive::positionSpring)
      .Field("positionDamper", &JointDrive::positionDamper)
      .Field("maximumForce", &JointDrive::maximumForce);
}

void HingeJoint::Describe(Type<HingeJoint>& type) {
  type.Field("useLimits", &HingeJoint::useLimits)
      .Field("limits", &HingeJoint::limits)
      .Field("useMotor", &HingeJoint::useMotor)
      .Field("motor", &HingeJoint::motor)
      .Field("useSpring", &HingeJoint::useSpring)
      .Field("spring", &HingeJoint::spring);
}

// The swing limits count by size, sign ignored, and swing1Limit stops at 89 degrees; the twist
// limits keep their signs.
void CharacterJoint::Describe(Type<CharacterJoint>& type) {
  type.Field("swingAxis", &CharacterJoint::swingAxis)
      .Field("lowTwistLimit", &CharacterJoint::lowTwistLimit)
      .Field("highTwistLimit", &CharacterJoint::highTwistLimit)
      .Field("swing1Limit", &CharacterJoint::swing1Limit)
      .Field("swing2Limit", &CharacterJoint::swing2Limit);
}

void ConfigurableJoint::Describe(Type<ConfigurableJoint>& type) {
  type.Field("secondaryAxis", &ConfigurableJoint::secondaryAxis)
      .Field("xMotion", &ConfigurableJoint::xMotion)
      .Field("yMotion", &ConfigurableJoint::yMotion)
      .Field("zMotion", &ConfigurableJoint::zMotion)
      .Field("angularXMotion", &ConfigurableJoint::angularXMotion)
      .Field("angularYMotion", &ConfigurableJoint::angularYMotion)
      .Field("angularZMotion", &ConfigurableJoint::angularZMotion)
      .Field("linearLimit", &ConfigurableJoint::linearLimit)
      .Field("lowAngularXLimit", &ConfigurableJoint::lowAngularXLimit)
      .Field("highAngularXLimit", &ConfigurableJoint::highAngularXLimit)
      .Field("angularYLimit", &ConfigurableJoint::angularYLimit)
      .Field("angularZLimit", &ConfigurableJoint::angularZLimit)
      .Field("targetRotation", &ConfigurableJoint::targetRotation)
      .Field("angularDrive", &ConfigurableJoint::angularDrive);
}

}  // namespace platform
