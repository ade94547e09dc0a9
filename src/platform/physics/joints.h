// Joints between the body of their own object and `connectedBody` (the world when none), over Bullet's six-axis
// constraint. Every joint works in its own frame: x along `axis`, y along the secondary axis (`swingAxis` or the
// up axis), both in the own body's space at `anchor`. The connected body's side of that frame is fixed when the joint
// first joins the world, from how the two stand then; the angles of a joint are those of the own body against the
// connected one since that moment, in degrees. A joint gives way once the force it needs to hold exceeds
// `breakForce`, or its torque `breakTorque`: the behaviours of its object hear OnJointBreak with that force (or
// torque) and the joint is destroyed. Main thread.
#pragma once

#include <limits>

#include "platform/math/math.h"
#include "platform/scene/scene_object.h"

namespace platform {

class Rigidbody;

class Joint : public Component {
  HRX_OBJECT(Joint, Component, "platform::Joint")

 public:
  static void Describe(Type<Joint>& type);
  ~Joint() override;

  Handle<Rigidbody> connectedBody;
  Vector3 anchor{0, 0, 0};            // in the own body's space
  Vector3 axis{1, 0, 0};              // in the own body's space
  // With autoConfigureConnectedAnchor the connected anchor is taken from `anchor` when the joint joins; otherwise it
  // is this point, in the connected body's space (world space without one).
  bool autoConfigureConnectedAnchor = true;
  Vector3 connectedAnchor{0, 0, 0};
  float breakForce = std::numeric_limits<float>::infinity();   // newtons
  float breakTorque = std::numeric_limits<float>::infinity();  // newton metres
  bool enableCollision = false;  // whether the two bodies still collide with each other

  // What the joint did to hold its bodies in the last step, on the own body.
  Vector3 CurrentForce() const { return currentForce_; }
  Vector3 CurrentTorque() const { return currentTorque_; }

 protected:
  Joint();

 private:
  friend struct PhysicsAccess;
  Vector3 currentForce_{0, 0, 0};
  Vector3 currentTorque_{0, 0, 0};
};

// Holds the two bodies where they stood, relative to each other, when the joint joined the world.
class FixedJoint : public Joint {
  HRX_OBJECT(FixedJoint, Joint, "platform::FixedJoint")

 public:
  static void Describe(Type<FixedJoint>& type);
};

// Angle limits in degrees; `bounciness` 0 to 1 is how much of the speed at a limit comes back.
struct JointLimits {
  HRX_DESCRIBED(JointLimits, "platform::JointLimits")

 public:
  static void Describe(Type<JointLimits>& type);
  float min = 0;
  float max = 0;
  float bounciness = 0;
};

// Turns the joint at `targetVelocity` degrees a second with at most `force` newton metres.
struct JointMotor {
  HRX_DESCRIBED(JointMotor, "platform::JointMotor")

 public:
  static void Describe(Type<JointMotor>& type);
  float targetVelocity = 0;
  float force = 0;
  bool freeSpin = false;  // the motor only speeds up, never brakes
};

// Pulls the joint to `targetPosition` degrees with `spring` newton metres a radian, damped by `damper` a radian a
// second.
struct JointSpring {
  HRX_DESCRIBED(JointSpring, "platform::JointSpring")

 public:
  static void Describe(Type<JointSpring>& type);
  float spring = 0;
  float damper = 0;
  float targetPosition = 0;
};

// Turns about `axis` only; the angle is about it.
class HingeJoint : public Joint {
  HRX_OBJECT(HingeJoint, Joint, "platform::HingeJoint")

 public:
  static void Describe(Type<HingeJoint>& type);

  bool useLimits = false;
  JointLimits limits;
  bool useMotor = false;
  JointMotor motor;
  bool useSpring = false;
  JointSpring spring;

  // Degrees about the axis since the joint joined, and degrees a second.
  float Angle() const { return angle_; }
  float AngleVelocity() const { return velocity_; }

 private:
  friend struct PhysicsAccess;
  float angle_ = 0;
  float velocity_ = 0;
};

// A limit on one angle of a joint, in degrees.
struct SoftJointLimit {
  HRX_DESCRIBED(SoftJointLimit, "platform::SoftJointLimit")

 public:
  static void Describe(Type<SoftJointLimit>& type);
  float limit = 0;
  float bounciness = 0;
};

// A ball joint for limbs: twists about `axis` between the low and high twist limits and swings about `swingAxis`
// and the third axis up to the two swing limits (each at most 90 degrees about `swingAxis`).
class CharacterJoint : public Joint {
  HRX_OBJECT(CharacterJoint, Joint, "platform::CharacterJoint")

 public:
  static void Describe(Type<CharacterJoint>& type);

  Vector3 swingAxis{0, 1, 0};
  SoftJointLimit lowTwistLimit{-20};
  SoftJointLimit highTwistLimit{70};
  SoftJointLimit swing1Limit{40};
  SoftJointLimit swing2Limit{40};
};

enum class ConfigurableJointMotion { kLocked = 0, kLimited = 1, kFree = 2 };

// A drive that pulls towards a target: `positionSpring` per unit of error (newton metres a radian for angles),
// `positionDamper` per unit of speed, never more than `maximumForce`.
struct JointDrive {
  HRX_DESCRIBED(JointDrive, "platform::JointDrive")

 public:
  static void Describe(Type<JointDrive>& type);
  float positionSpring = 0;
  float positionDamper = 0;
  float maximumForce = std::numeric_limits<float>::max();
};

// A joint set axis by axis: each moves freely, within limits or not at all, and the angular drive pulls the own body
// to `targetRotation` against the connected one (identity: how they stood when the joint joined; without a
// connected body, against the world's axes as the own body stood then).
class ConfigurableJoint : public Joint {
  HRX_OBJECT(ConfigurableJoint, Joint, "platform::ConfigurableJoint")

 public:
  static void Describe(Type<ConfigurableJoint>& type);

  Vector3 secondaryAxis{0, 1, 0};
  ConfigurableJointMotion xMotion = ConfigurableJointMotion::kLocked;
  ConfigurableJointMotion yMotion = ConfigurableJointMotion::kLocked;
  ConfigurableJointMotion zMotion = ConfigurableJointMotion::kLocked;
  ConfigurableJointMotion angularXMotion = ConfigurableJointMotion::kFree;
  ConfigurableJointMotion angularYMotion = ConfigurableJointMotion::kFree;
  ConfigurableJointMotion angularZMotion = ConfigurableJointMotion::kFree;
  float linearLimit = 0;  // metres from the anchor, for limited linear axes
  SoftJointLimit lowAngularXLimit{-45};
  SoftJointLimit highAngularXLimit{45};
  SoftJointLimit angularYLimit{45};  // at most 90
  SoftJointLimit angularZLimit{45};
  Quaternion targetRotation{1, 0, 0, 0};  // in the joint's frame
  JointDrive angularDrive;
};

}  // namespace platform
