// The moving bodies of the 3D physics world and the joints between them. A Rigidbody moves the colliders of its own
// scene object; a dynamic one writes its pose to the object's transform after each physics step, and a transform
// moved by other code moves the body there before the next step. A kinematic body follows its transform (or
// MovePosition) and pushes dynamic bodies without being pushed. Main thread.
#pragma once

#include <limits>

#include "platform/math/math.h"
#include "platform/scene/scene_object.h"

namespace platform {

enum class ForceMode { kForce = 0, kImpulse = 1, kVelocityChange = 2, kAcceleration = 3 };

class Rigidbody : public Component {
  HRX_OBJECT(Rigidbody, Component, "platform::Rigidbody")

 public:
  static void Describe(Type<Rigidbody>& type);
  Rigidbody();
  ~Rigidbody() override;

  float mass = 1;  // kilograms
  float drag = 0;  // linear damping, 0 to 1 of the velocity lost a second
  float angularDrag = 0.05f;
  bool useGravity = true;
  bool isKinematic = false;
  bool freezeRotation = false;

  // The velocity at the last step, or as set since.
  Vector3 Velocity() const { return velocity_; }
  void SetVelocity(Vector3 velocity);
  // Radians a second about each world axis.
  Vector3 AngularVelocity() const { return angularVelocity_; }
  void SetAngularVelocity(Vector3 velocity);
  // Acts at the next step: a force or an acceleration over the step, an impulse or a velocity change at once.
  void AddForce(Vector3 force, ForceMode mode = ForceMode::kForce);
  // A kinematic body moves to the point at the next step; any other body is placed there.
  void MovePosition(Vector3 position);
  Vector3 Position() const;

 private:
  friend struct PhysicsAccess;
  Vector3 velocity_{0, 0, 0};
  Vector3 angularVelocity_{0, 0, 0};
  bool velocityChanged_ = false;
  Vector3 force_{0, 0, 0};         // newtons
  Vector3 velocityChange_{0, 0, 0};  // metres a second, what impulses and velocity changes add up to
  Vector3 acceleration_{0, 0, 0};
  bool hasMoveTarget_ = false;
  Vector3 moveTarget_{0, 0, 0};
};

// A joint between the body of its own object and `connectedBody` (the world when none). It gives way once the force
// it needs to hold exceeds `breakForce`: the behaviours of its object hear OnJointBreak with that force and the
// joint is destroyed.
class Joint : public Component {
  HRX_OBJECT(Joint, Component, "platform::Joint")

 public:
  static void Describe(Type<Joint>& type);
  ~Joint() override;

  Handle<Rigidbody> connectedBody;
  float breakForce = std::numeric_limits<float>::infinity();  // newtons
  bool enableCollision = false;  // whether the two bodies still collide with each other

 protected:
  Joint();
};

// Holds the two bodies where they stood, relative to each other, when the joint joined the world.
class FixedJoint : public Joint {
  HRX_OBJECT(FixedJoint, Joint, "platform::FixedJoint")

 public:
  static void Describe(Type<FixedJoint>& type);
};

}  // namespace platform
