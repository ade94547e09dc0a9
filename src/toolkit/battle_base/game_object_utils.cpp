/*
 * Reparents a transform and can reset its local placement.
 */
#include "toolkit/battle_base/game_object_utils.h"

namespace HRX::Act {

void GameObjectUtils::SetParent(platform::Transform* child, platform::Transform* parent, bool resetPos) {
  if (!platform::IsAlive(child) || !platform::IsAlive(parent) || child == parent) return;
  if (!child->SetParent(parent, true)) return;
  // A refused reparenting has already returned, so the child's local placement is overwritten only
  // under its new parent.
  if (!resetPos) return;
  child->SetLocalPosition(platform::Vector3(0, 0, 0));
  child->SetLocalScale(platform::Vector3(1, 1, 1));
  child->SetLocalRotation(platform::Quaternion(1, 0, 0, 0));
}

}  // namespace HRX::Act
