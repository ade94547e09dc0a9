// Pictures of the screen as drawn: the screen target keeps the last frame until the next one is drawn, so a capture
// after a frame reads exactly what was shown.
#pragma once

#include <filesystem>

#include "platform/render/texture.h"

namespace platform {

class ScreenCapture {
 public:
  // A new texture with the last drawn frame.
  static Texture& CaptureAsTexture();
  // Writes the last drawn frame as a PNG file (beside the target and renamed); false when it cannot be written.
  static bool SavePng(const std::filesystem::path& path);
};

}  // namespace platform
