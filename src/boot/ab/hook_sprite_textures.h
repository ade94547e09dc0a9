// Holds the textures of the sprites shown by every image under its scene object (inactive ones too), as they were
// when the component was made, for as long as the object lives.
#pragma once

#include <vector>

#include "platform/render/texture.h"
#include "platform/scene/scene_object.h"

namespace AB {

class HookSpriteTextures : public platform::Behaviour {
  HRX_OBJECT(HookSpriteTextures, platform::Behaviour, "AB::HookSpriteTextures")

 public:
  HookSpriteTextures() = default;
  std::vector<platform::Handle<platform::Texture>> textures;

 private:
  void OnCreate() override;
  void OnDestroy() override { textures.clear(); }
};

}  // namespace AB
