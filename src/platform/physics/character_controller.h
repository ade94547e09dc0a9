// A character body: an upright capsule that code moves by displacement instead of by forces. Move sweeps the capsule
// through the world, stops short of what it meets and slides along it: along walls, up slopes no steeper than
// `slopeLimit`, up steps no higher than `stepOffset`, and down onto the ground below. Other bodies bump into it as
// into a kinematic one; it does not push them itself: each collider it met in a move is told to the behaviours of
// its object (OnControllerColliderHit, after the move), whose code pushes what it wants to push. It raises trigger
// and collision moments like any collider. Main thread.
#pragma once

#include <cstdint>

#include "platform/physics/collider.h"

namespace platform {

class Rigidbody;

// Where a move met something: below (the ground), at the sides, above.
enum class CollisionFlags : std::uint32_t { kNone = 0, kSides = 1, kAbove = 2, kBelow = 4 };
constexpr CollisionFlags operator|(CollisionFlags a, CollisionFlags b) {
  return static_cast<CollisionFlags>(static_cast<std::uint32_t>(a) | static_cast<std::uint32_t>(b));
}
constexpr bool HasAny(CollisionFlags set, CollisionFlags flags) {
  return (static_cast<std::uint32_t>(set) & static_cast<std::uint32_t>(flags)) != 0;
}

class CharacterController;

// One collider that a move met.
struct ControllerColliderHit {
  Handle<CharacterController> controller;
  Handle<Collider> collider;
  Vector3 point{0, 0, 0};          // world space
  Vector3 normal{0, 0, 0};         // of the surface met, towards the character
  Vector3 moveDirection{0, 0, 0};  // unit direction of the part of the move that met it
  float moveLength = 0;            // how far that part of the move went
  // The body the collider moves with; null for one that stands still.
  Rigidbody* rigidbody() const;
};

class CharacterController : public Collider {
  HRX_OBJECT(CharacterController, Collider, "platform::CharacterController")

 public:
  static void Describe(Type<CharacterController>& type);
  CharacterController();

  Vector3 center{0, 0, 0};
  float radius = 0.5f;
  float height = 2;        // end to end, at least twice the radius
  float slopeLimit = 45;   // degrees: steeper surfaces are walls
  float stepOffset = 0.3f; // metres: higher edges are walls
  float skinWidth = 0.08f; // the gap kept to what the capsule meets
  float minMoveDistance = 0.001f;  // shorter moves do nothing

  ShapeKind Kind() const override { return ShapeKind::kCapsule; }

  // Moves by `motion` (world metres) as far as the world lets it, and tells where it met something.
  CollisionFlags Move(Vector3 motion);
  // Moves at `speed` (metres a second, y ignored) for this frame's time, falling with gravity; true when grounded.
  bool SimpleMove(Vector3 speed);

  // As found by the last move.
  bool isGrounded() const { return HasAny(flags_, CollisionFlags::kBelow); }
  CollisionFlags collisionFlags() const { return flags_; }
  // How far the last move went over the frame's time, metres a second.
  Vector3 velocity() const { return velocity_; }

 private:
  CollisionFlags flags_ = CollisionFlags::kNone;
  Vector3 velocity_{0, 0, 0};
  float fallSpeed_ = 0;  // of SimpleMove
};

}  // namespace platform
