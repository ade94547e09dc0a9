/*
 * Turns a group index and a sprite index into one sprite assignment: the component picks the
 * group, which sets its renderer, and a bad index leaves the shown sprite as it was.
 */
#include "battle/actors/actor_sprite_anim.h"

namespace HRX::Act {

HRX_REGISTER(ActorSpriteAnim);

void ActorSpriteGroup::SetSprite(int spriteIdx) {
  platform::SpriteRenderer* renderer = m_SpriteRenderer.Get();
  if (!renderer || spriteIdx < 0 || spriteIdx >= static_cast<int>(m_Sprites.size())) return;
  renderer->sprite = m_Sprites[static_cast<std::size_t>(spriteIdx)];
}

void ActorSpriteAnim::SetSpriteGroup(int groupIdx, int spriteIdx) {
  if (groupIdx < 0 || groupIdx >= static_cast<int>(m_SpriteGroups.size())) return;
  m_SpriteGroups[static_cast<std::size_t>(groupIdx)].SetSprite(spriteIdx);
}

}  // namespace HRX::Act
