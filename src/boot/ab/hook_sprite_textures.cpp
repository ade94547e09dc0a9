/*
 * Fills the list once at creation, skipping images without a sprite; images sharing a texture each
 * add a handle.
 */
#include "boot/ab/hook_sprite_textures.h"

#include "platform/ui/image.h"

namespace AB {

HRX_REGISTER(HookSpriteTextures);

void HookSpriteTextures::OnCreate() {
  for (auto* image : Owner().GetComponentsInChildren<platform::Image>(true)) {
    if (image->sprite) textures.push_back(image->sprite->TextureHandle());
  }
}

}  // namespace AB
