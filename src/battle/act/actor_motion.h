// Feeds a unit model's move and fire directions (x and z of a direction on the ground) to its two animators: the
// base animator (its own, else the one of its descendant "base") and the gun animator (its own, else the one of its
// descendant "gun"). Main thread only.
#pragma once

#include "platform/anim/animator.h"
#include "platform/math/math.h"
#include "platform/scene/scene_object.h"

namespace HRX::Act {

class ActorMotion : public platform::Behaviour {
  HRX_OBJECT(ActorMotion, platform::Behaviour, "HRX::Act::ActorMotion")

 public:
  static void Describe(platform::Type<ActorMotion>& type);

  ActorMotion() = default;

  // Sets "move_dir_x" and "move_dir_z" on the base animator and keeps the direction; nothing without one.
  void SetMoveDirection(float x, float z);
  // Sets "fire_dir_x" and "fire_dir_z" on the gun animator and keeps the direction; nothing without one.
  void SetFireDirection(float x, float z);

  platform::Handle<platform::Animator> m_BaseAnimator;
  platform::Handle<platform::Animator> m_GunAnimator;
  platform::Vector2 m_MoveDirection{0, 1};
  platform::Vector2 m_FireDirection{0, 1};

 private:
  void OnCreate() override;
  void OnEnable() override;
};

}  // namespace HRX::Act
