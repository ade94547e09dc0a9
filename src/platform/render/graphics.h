// Drawing outside the cameras: copying a texture into a render target, stretched over all of it. Main thread only.
#pragma once

#include "platform/render/texture.h"

namespace platform {
class Material;
}

namespace platform {

class Graphics {
 public:
  // Draws the whole source over the whole target (the screen for null), replacing what was there, alpha included.
  // The active target is the same afterwards.
  static void Blit(Texture& source, RenderTexture* target);
  // The same through a material's shader (pass -1 for its only code, else pass n), which gets the source as _MainTex.
  static void Blit(Texture& source, RenderTexture* target, Material& material, int pass = -1);
};

// Colour values between the gamma space that content is authored in and the linear space that light adds up in
// (the standard piecewise sRGB curve).
float GammaToLinearSpace(float value);
float LinearToGammaSpace(float value);

}  // namespace platform
