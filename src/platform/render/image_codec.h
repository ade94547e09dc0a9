// PNG and JPEG decoding and encoding of RGBA pictures (rows bottom-up), internal to the drawing library.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/core/binary_io.h"
#include "platform/math/math.h"

namespace platform::image {

struct Picture {
  int width = 0;
  int height = 0;
  std::vector<Color32> pixels;  // bottom row first
};

// Empty, with the decoder's complaint in `error`, for bytes that are not a picture it can read.
std::optional<Picture> Decode(std::span<const std::uint8_t> bytes, std::string& error);
Bytes EncodePng(const Picture& picture);
// Without alpha.
Bytes EncodeJpg(const Picture& picture, int quality);

}  // namespace platform::image
