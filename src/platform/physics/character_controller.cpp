#include "platform/physics/character_controller.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/physics/contact_book.h"
#include "platform/physics/physics.h"
#include "platform/physics/physics_world.h"
#include "platform/scene/frame_loop.h"

namespace platform {

HRX_REGISTER(CharacterController);

namespace {

// Sweeps, and slides after a hit, at most this many times a pass.
constexpr int kSlides = 4;
// Overlaps are pushed out of at most this many times before a move.
constexpr int kRecoveries = 4;
constexpr float kTiny = 1e-6f;

enum class Pass { kUp, kAcross, kDown };

struct Mover {
  const CharacterController& self;
  float radius;
  float height;
  float skin;
  float walkable;  // the least normal y of a surface that can be walked on
  Vector3 position;
  CollisionFlags flags = CollisionFlags::kNone;
  std::vector<ControllerColliderHit> hits;

  void Note(Pass pass, const detail::SweepHit& hit, Vector3 direction, float length) {
    ControllerColliderHit record;
    record.controller = Handle<CharacterController>(const_cast<CharacterController*>(&self));
    record.collider = Handle<Collider>(hit.collider);
    record.point = hit.point;
    record.normal = hit.normal;
    record.moveDirection = direction;
    record.moveLength = length;
    hits.push_back(record);
    if (pass == Pass::kUp || hit.normal.y < -0.5f) {
      flags = flags | CollisionFlags::kAbove;
    } else if (pass == Pass::kDown || hit.normal.y >= walkable) {
      flags = flags | CollisionFlags::kBelow;
    } else {
      flags = flags | CollisionFlags::kSides;
    }
  }

  // Moves by `move` as far as the world lets it, sliding along what it meets; gives the distance gone upwards.
  float Slide(Vector3 move, Pass pass) {
    const float startY = position.y;
    for (int i = 0; i < kSlides; ++i) {
      const float length = glm::length(move);
      if (length <= kTiny) break;
      const Vector3 direction = move / length;
      // The sweep reaches a skin further, so that what lies within the skin counts as met.
      const auto hit = detail::SweepCapsule(self, radius, height, position, position + direction * (length + skin));
      if (!hit) {
        position += move;
        break;
      }
      const float reached = hit->fraction * (length + skin);
      const float travel = std::clamp(reached - skin, 0.0f, length);
      position += direction * travel;
      Note(pass, *hit, direction, travel);
      if (pass != Pass::kAcross) break;
      Vector3 normal = hit->normal;
      if (normal.y < walkable) {
        // A wall, or a slope too steep to climb: slide along it without going up.
        normal.y = 0;
        normal = Normalized(normal);
        if (normal == Vector3{0, 0, 0}) break;
      }
      Vector3 rest = direction * (length - travel);
      rest -= normal * Dot(rest, normal);
      if (glm::length(rest) <= kTiny) break;
      move = rest;
    }
    return position.y - startY;
  }

  void Recover() {
    for (int i = 0; i < kRecoveries; ++i) {
      const Vector3 push = detail::CapsulePenetration(self, radius, height, position);
      if (glm::length(push) <= 1e-4f) break;
      position += push;
    }
  }
};

}  // namespace

Rigidbody* ControllerColliderHit::rigidbody() const {
  const Collider* hit = collider.Get();
  return hit ? hit->AttachedRigidbody() : nullptr;
}

CharacterController::CharacterController() { detail::PhysicsWorldAdd(*this); }

void CharacterController::Describe(Type<CharacterController>& type) {
  type.Field("center", &CharacterController::center)
      .Field("radius", &CharacterController::radius)
      .Field("height", &CharacterController::height)
      .Field("slopeLimit", &CharacterController::slopeLimit)
      .Field("stepOffset", &CharacterController::stepOffset)
      .Field("skinWidth", &CharacterController::skinWidth)
      .Field("minMoveDistance", &CharacterController::minMoveDistance);
}

CollisionFlags CharacterController::Move(Vector3 motion) {
  if (IsDestroyed() || !enabled || !Owner().ActiveInHierarchy() || !detail::Finite(motion)) return flags_;
  if (glm::length(motion) < minMoveDistance) {
    velocity_ = {0, 0, 0};
    return flags_;
  }
  platform::Transform& transform = Transform();
  const Vector3 scale = glm::abs(transform.LossyScale());
  const float r = std::abs(radius) * std::max(scale.x, scale.z);
  const float h = std::max(std::abs(height) * scale.y, 2 * r);
  const bool wasGrounded = isGrounded();
  Mover mover{*this, r, h, std::max(skinWidth, 0.001f),
              std::cos(std::clamp(slopeLimit, 0.0f, 90.0f) * kDeg2Rad), transform.TransformPoint(center)};
  const Vector3 origin = mover.position;
  mover.Recover();
  const Vector3 start = mover.position;
  const Vector3 across{motion.x, 0, motion.z};
  const bool walks = glm::length(across) > kTiny;
  // From the ground, the capsule first rises by the step height so that it passes over low edges, and settles back
  // down after the move across. A step that lands on a surface too steep to walk is taken back: the move is made
  // again without it, so that steep slopes are not climbed a step at a time.
  const auto go = [&](float step) {
    const float risen = mover.Slide({0, std::max(0.0f, motion.y) + step, 0}, Pass::kUp);
    const float stepped = std::clamp(risen - std::max(0.0f, motion.y), 0.0f, step);
    mover.Slide(across, Pass::kAcross);
    const std::size_t before = mover.hits.size();
    mover.Slide({0, -(std::max(0.0f, -motion.y) + stepped), 0}, Pass::kDown);
    const bool landed = mover.hits.size() > before;
    return stepped <= 0 || !landed || mover.hits.back().normal.y >= mover.walkable;
  };
  const float step = wasGrounded && walks ? std::max(0.0f, stepOffset) : 0;
  if (!go(step)) {
    mover.position = start;
    mover.flags = CollisionFlags::kNone;
    mover.hits.clear();
    go(0);
  }
  flags_ = mover.flags;
  const Vector3 moved = mover.position - origin;
  transform.SetPosition(transform.Position() + moved);
  const float seconds = Time::Delta();
  velocity_ = seconds > 0 ? moved / seconds : Vector3{0, 0, 0};
  // Told after the move, so that a behaviour may move, disable or destroy the character.
  for (const ControllerColliderHit& hit : mover.hits) {
    if (IsDestroyed() || Owner().IsDestroyed()) break;
    detail::ForEachBehaviour(Owner(), "OnControllerColliderHit",
                             [&](Behaviour& behaviour) { behaviour.OnControllerColliderHit(hit); });
  }
  return flags_;
}

bool CharacterController::SimpleMove(Vector3 speed) {
  const float seconds = Time::Delta();
  fallSpeed_ = (isGrounded() ? 0 : fallSpeed_) + Physics::Gravity().y * seconds;
  Move({speed.x * seconds, fallSpeed_ * seconds, speed.z * seconds});
  if (isGrounded()) fallSpeed_ = 0;
  return isGrounded();
}

}  // namespace platform
