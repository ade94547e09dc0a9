// The map's numbers: its fixed-point scales, packed keys, grid cells and power-of-two sizes, and the parsing and text
// of the numbers its tools show.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/math/math.h"

namespace HRX::Map {

using platform::Vector2Int;

class MapNumbers {
 public:
  // Fixed point: F2I and I2F keep thousandths, UpScale and DownScale ten-thousandths. To int with saturation.
  static constexpr float gScaleFactor = 10000;
  static std::int32_t F2I(float v);
  static float I2F(std::int32_t v);
  static std::int32_t UpScale(float v);
  static double DownScale(std::int64_t v);

  // `a` from [oldMin, oldMax] into [newMin, newMax], clamped to the new range.
  static float MapTo(float a, float oldMin, float oldMax, float newMin, float newMax);
  // The cell clamped into cols by rows: x to [0, cols - 1], y to [0, rows - 1].
  static Vector2Int ClampCoordinate(const Vector2Int& coord, int rows, int cols);
  // One addition for a negative x (no remainder): Mod(-7, 5) is -2.
  static int Mod(int x, int y);
  // a in the low 16 bits and b above them; a and b in the high and low 32 bits.
  static std::int32_t MakeInt32Key(std::int32_t a, std::int32_t b);
  static std::int64_t MakeInt64Key(std::int32_t a, std::int32_t b);
  static bool IsPOT(int v);
  // A power-of-two texture size that holds that many pixels, never higher than wide.
  static Vector2Int CalculateSmallestPOTTextureSize(int totalPixelsCount);
  // Each value narrowed to the element type; flattened with the first dimension outermost.
  static std::vector<std::int16_t> ConvertToShortGrids(std::span<const std::int32_t> grids);
  static std::vector<std::uint8_t> ConvertToByteGrids(std::span<const std::int32_t> grids);

  // False, with 0, for no text, empty text or text that is no number.
  static bool ParseFloat(std::optional<std::string_view> text, float& val);
  static bool ParseInt(std::optional<std::string_view> text, int& val);
  // "[1,2,3]".
  static std::string IntArrayToStringList(std::span<const std::int32_t> values);
};

}  // namespace HRX::Map
