// Sprite frames of a model, switched by index: groups of sprites, each shown on its own sprite renderer.
#pragma once

#include <vector>

#include "platform/reflect/type.h"
#include "platform/render/renderers.h"
#include "platform/render/sprite.h"
#include "platform/scene/scene_object.h"

namespace HRX::Act {

// Filled by the logic that builds the model; templates do not describe it.
struct ActorSpriteGroup {
  std::vector<platform::Handle<platform::Sprite>> m_Sprites;
  platform::Handle<platform::SpriteRenderer> m_SpriteRenderer;

  // Shows sprite `spriteIdx` on the renderer; nothing without a renderer or for an index outside the sprites.
  void SetSprite(int spriteIdx);
};

class ActorSpriteAnim : public platform::Component {
  HRX_OBJECT(ActorSpriteAnim, platform::Component, "HRX::Act::ActorSpriteAnim")

 public:
  std::vector<ActorSpriteGroup> m_SpriteGroups;

  // Nothing for a group index outside the groups.
  void SetSpriteGroup(int groupIdx, int spriteIdx);
};

}  // namespace HRX::Act
