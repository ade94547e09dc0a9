// Colours of the map's data: hexadecimal "RRGGBB" text and the conversions between float and byte colours.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/math/math.h"

namespace HRX::Map {

using platform::Color;
using platform::Color32;

class MapColors {
 public:
  // "RRGGBB" in hexadecimal of either case; a pair that does not parse gives 0; alpha 255. Needs at least six
  // characters (FormatError otherwise).
  static Color32 ConvertToColor32(std::string_view text);
  // Lower-case "rrggbb".
  static std::string FormatColorRGBStr(const Color32& color);
  static std::vector<Color> Color32ToColorArray(std::span<const Color32> input);
  // Each channel clamped to [0, 1] and rounded to the nearest byte, halves to even.
  static std::vector<Color32> ColorToColor32Array(std::span<const Color> input);
};

}  // namespace HRX::Map
