// The moving bodies of the 2D physics world and the joints between them. A Rigidbody2D moves the colliders of its own
// scene object and writes its pose (x, y and the rotation about z) to the object's transform after each physics
// step; a transform moved by other code moves the body there before the next step. Main thread.
#pragma once

#include <limits>
#include <vector>

#include "platform/math/math.h"
#include "platform/scene/scene_object.h"

namespace platform {

enum class RigidbodyType2D { kDynamic = 0, kKinematic = 1, kStatic = 2 };
enum class ForceMode2D { kForce = 0, kImpulse = 1 };

class Rigidbody2D : public Component {
  HRX_OBJECT(Rigidbody2D, Component, "platform::Rigidbody2D")

 public:
  static void Describe(Type<Rigidbody2D>& type);
  Rigidbody2D();
  ~Rigidbody2D() override;

  // Dynamic bodies fall and are pushed; kinematic ones move by their velocity alone and push dynamic ones; static
  // ones stay.
  RigidbodyType2D bodyType = RigidbodyType2D::kDynamic;
  float mass = 1;          // kilograms, spread over the body's shapes
  float gravityScale = 1;  // times the world's gravity
  float drag = 0;          // linear damping
  float angularDrag = 0.05f;
  bool freezeRotation = false;
  // Whether the body takes part in the world: one held out stays where it is, touches nothing and is not cast
  // against, until it is let in again.
  bool simulated = true;

  // The velocity at the last step, or as set since.
  Vector2 Velocity() const { return velocity_; }
  void SetVelocity(Vector2 velocity);
  // Degrees a second, counter-clockwise.
  float AngularVelocity() const { return angularVelocity_; }
  void SetAngularVelocity(float degreesPerSecond);
  // A force acts over the next step; an impulse changes the velocity at once (at the next step).
  void AddForce(Vector2 force, ForceMode2D mode = ForceMode2D::kForce);
  // Newton metres, counter-clockwise, acting over the next step like a force.
  void AddTorque(float torque) { torque_ += torque; }
  // The points where the body's colliders touch others after the last step (triggers left out), written into the
  // list, which is emptied first; the count.
  int GetContacts(std::vector<struct ContactPoint2D>& contacts) const;
  // Moves a kinematic body to the point over the next step, so it pushes what lies in its way; any other body is
  // placed there at the next step.
  void MovePosition(Vector2 position);
  Vector2 Position() const;

 private:
  friend struct Physics2DAccess;
  Vector2 velocity_{0, 0};
  float angularVelocity_ = 0;
  bool velocityChanged_ = false;
  Vector2 force_{0, 0};
  Vector2 impulse_{0, 0};
  float torque_ = 0;
  bool hasMoveTarget_ = false;
  Vector2 moveTarget_{0, 0};
};

// One point of a body's current contacts.
struct ContactPoint2D {
  Vector2 point{0, 0};
  Vector2 normal{0, 0};  // from the other collider towards the body
  float separation = 0;
  Handle<Component> collider;       // the body's own
  Handle<Component> otherCollider;  // the one it touches
};

// A joint between the body of its own object and `connectedBody` (the world when none). It gives way once the force
// it needs to hold exceeds `breakForce`: the behaviours of its object hear OnJointBreak2D and the joint is destroyed.
class Joint2D : public Component {
  HRX_OBJECT(Joint2D, Component, "platform::Joint2D")

 public:
  static void Describe(Type<Joint2D>& type);
  ~Joint2D() override;

  bool enabled = true;
  Handle<Rigidbody2D> connectedBody;
  float breakForce = std::numeric_limits<float>::infinity();  // newtons
  // The force the joint applied at the last step.
  float ReactionForce() const { return reactionForce_; }

 protected:
  Joint2D();

 private:
  friend struct Physics2DAccess;
  float reactionForce_ = 0;
};

// Holds the two bodies where they stood, relative to each other, when the joint joined the world.
class FixedJoint2D : public Joint2D {
  HRX_OBJECT(FixedJoint2D, Joint2D, "platform::FixedJoint2D")

 public:
  static void Describe(Type<FixedJoint2D>& type);
};

// Keeps the two anchors (each in its own object's space, so scaled with it) at `distance` from each other.
class DistanceJoint2D : public Joint2D {
  HRX_OBJECT(DistanceJoint2D, Joint2D, "platform::DistanceJoint2D")

 public:
  static void Describe(Type<DistanceJoint2D>& type);

  Vector2 anchor{0, 0};
  Vector2 connectedAnchor{0, 0};  // in the world when there is no connected body
  float distance = 1;
};

// Pins the two anchors (each in its own object's space, so scaled with it; the connected one in the world when there
// is no connected body) to one point and lets the bodies turn about it freely.
class HingeJoint2D : public Joint2D {
  HRX_OBJECT(HingeJoint2D, Joint2D, "platform::HingeJoint2D")

 public:
  static void Describe(Type<HingeJoint2D>& type);

  Vector2 anchor{0, 0};
  Vector2 connectedAnchor{0, 0};
};

// A wheel on a suspension: the connected body (the wheel) turns freely about the joint's point and slides along
// the axis at `suspensionAngle` degrees (in the own body's space) on a spring of `suspensionFrequency` hertz and
// `suspensionDampingRatio`; with `useMotor` it is driven at `motorSpeed` degrees a second with at most
// `maxMotorTorque`. Anchors are in their objects' space, as for the hinge.
class WheelJoint2D : public Joint2D {
  HRX_OBJECT(WheelJoint2D, Joint2D, "platform::WheelJoint2D")

 public:
  static void Describe(Type<WheelJoint2D>& type);

  Vector2 anchor{0, 0};
  Vector2 connectedAnchor{0, 0};
  float suspensionAngle = 90;
  float suspensionFrequency = 2;
  float suspensionDampingRatio = 0.7f;
  bool useMotor = false;
  float motorSpeed = 0;
  float maxMotorTorque = 10000;
};

}  // namespace platform
