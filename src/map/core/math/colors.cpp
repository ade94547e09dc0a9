/*
 * Converts colours between hexadecimal text, byte channels and float channels from 0 to 1.
 */
#include "map/core/math/colors.h"

#include <array>
#include <cstdint>

#include "platform/core/encoding.h"
#include "platform/core/error.h"
#include "platform/core/numbers.h"

namespace HRX::Map {

namespace {

// One bad digit zeroes the whole pair. The caller must ensure that at + 1 is inside the text.
std::uint8_t HexPair(std::string_view text, std::size_t at) {
  const int hi = platform::HexDigit(text[at]);
  const int lo = platform::HexDigit(text[at + 1]);
  return hi < 0 || lo < 0 ? 0 : static_cast<std::uint8_t>(hi * 16 + lo);
}

}  // namespace

// "FF8000" gives 255, 128, 0 with full alpha. Characters after the sixth are ignored, and a
// leading # is not skipped but takes the place of a digit.
Color32 MapColors::ConvertToColor32(std::string_view text) {
  if (text.size() < 6) throw platform::FormatError("a colour needs six hexadecimal digits");
  return {HexPair(text, 0), HexPair(text, 2), HexPair(text, 4), 255};
}

// Alpha is dropped, so a round trip through text comes back opaque.
std::string MapColors::FormatColorRGBStr(const Color32& color) {
  const std::array<std::uint8_t, 3> rgb = {color.r, color.g, color.b};
  return platform::EncodeHex(rgb);
}

std::vector<Color> MapColors::Color32ToColorArray(std::span<const Color32> input) {
  std::vector<Color> out;
  out.reserve(input.size());
  for (const auto& c : input) out.push_back({c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f});
  return out;
}

std::vector<Color32> MapColors::ColorToColor32Array(std::span<const Color> input) {
  // Clamping first keeps the product within 0 to 255, so the cast fits a byte. An input of 0.5
  // gives 127.5, which rounds to the even 128.
  auto channel = [](float v) {
    return static_cast<std::uint8_t>(platform::RoundHalfEven(static_cast<double>(platform::Clamp01(v) * 255.0f)));
  };
  std::vector<Color32> out;
  out.reserve(input.size());
  for (const auto& c : input) out.push_back({channel(c.r), channel(c.g), channel(c.b), channel(c.a)});
  return out;
}

}  // namespace HRX::Map
