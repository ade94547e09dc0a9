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

  static constexpr int kJpgQuality = 75;
  // Reads `area` (pixels from the bottom-left corner) of the current render target, the screen target unless another
  // is active, into `texture` at (0, 0), after sizing the texture to the area cut to the target: the read neither
  // runs past the texture nor leaves pixels of an earlier read. An RGB texture gets opaque pixels. Applies the
  // texture and returns the area read; an empty one, with the texture left as it was, when nothing of `area` lies
  // on the target.
  static Rect ReadInto(Texture& texture, Rect area);
  // The texture as a JPEG, written over `path` (beside it and renamed); returns the bytes. Raises Error when the file
  // cannot be written.
  static Bytes WriteJpg(const Texture& texture, const std::filesystem::path& path, int quality = kJpgQuality);
};

}  // namespace platform
