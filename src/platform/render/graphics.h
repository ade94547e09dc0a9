// Drawing outside the cameras: copying a texture into a render target, stretched over all of it. Main thread only.
#pragma once

#include "platform/render/texture.h"

namespace platform {

class Graphics {
 public:
  // Draws the whole source over the whole target (the screen for null), replacing what was there, alpha included.
  // The active target is the same afterwards.
  static void Blit(Texture& source, RenderTexture* target);
};

}  // namespace platform
