/*
 * Finds both animators once at creation, then writes each direction to its animator and keeps a
 * copy. OnEnable sends the kept copies again each time it runs, so the animators get the last
 * accepted directions. The y of each stored Vector2 holds the ground z, which is why it feeds the
 * "_z" parameters.
 */
#include "battle/act/actor_motion.h"

#include "framework/utils/hierarchy.h"

namespace HRX::Act {

HRX_REGISTER(ActorMotion);

void ActorMotion::Describe(platform::Type<ActorMotion>& type) {
  type.Field("m_MoveDirection", &ActorMotion::m_MoveDirection).Field("m_FireDirection", &ActorMotion::m_FireDirection);
}

void ActorMotion::OnCreate() {
  platform::SceneObject* self = &Owner();
  m_BaseAnimator =
      platform::Handle<platform::Animator>(Hierarchy::FindComponentInObjChild<platform::Animator>(self, "base"));
  m_GunAnimator =
      platform::Handle<platform::Animator>(Hierarchy::FindComponentInObjChild<platform::Animator>(self, "gun"));
  // Both directions start at x 0, z 1, replacing what the fields held before creation.
  m_MoveDirection = {0, 1};
  m_FireDirection = {0, 1};
}

void ActorMotion::OnEnable() {
  if (platform::Animator* base = m_BaseAnimator.Get()) {
    base->SetFloat("move_dir_x", m_MoveDirection.x);
    base->SetFloat("move_dir_z", m_MoveDirection.y);
  }
  if (platform::Animator* gun = m_GunAnimator.Get()) {
    gun->SetFloat("fire_dir_x", m_FireDirection.x);
    gun->SetFloat("fire_dir_z", m_FireDirection.y);
  }
}

void ActorMotion::SetMoveDirection(float x, float z) {
  platform::Animator* base = m_BaseAnimator.Get();
  // Returning before the store means a direction given without a base animator is dropped, and
  // OnEnable will not send it later.
  if (!base) return;
  base->SetFloat("move_dir_x", x);
  base->SetFloat("move_dir_z", z);
  m_MoveDirection = {x, z};
}

void ActorMotion::SetFireDirection(float x, float z) {
  platform::Animator* gun = m_GunAnimator.Get();
  if (!gun) return;
  gun->SetFloat("fire_dir_x", x);
  gun->SetFloat("fire_dir_z", z);
  m_FireDirection = {x, z};
}

}  // namespace HRX::Act
