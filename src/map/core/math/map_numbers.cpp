/*
 * Scales, clamps, packs, narrows and parses numbers in independent static functions. The
 * fixed-point pairs must be kept together, since F2I and UpScale differ by a factor of ten. Packed
 * 32-bit keys and narrowed grids keep only the bits that fit, so the callers' ranges decide
 * whether values survive.
 */
#include "map/core/math/map_numbers.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "platform/core/numbers.h"

namespace HRX::Map {

std::int32_t MapNumbers::F2I(float v) { return platform::SaturatingCast<std::int32_t>(v * 1000.0f); }
float MapNumbers::I2F(std::int32_t v) { return static_cast<float>(v) / 1000.0f; }
std::int32_t MapNumbers::UpScale(float v) { return platform::SaturatingCast<std::int32_t>(v * gScaleFactor); }
// The quotient is computed in float and only then widened, so magnitudes above 2^24 can lose low
// digits despite the double result.
double MapNumbers::DownScale(std::int64_t v) { return static_cast<float>(v) / gScaleFactor; }

// oldMax must differ from oldMin, or the division is by zero.
float MapNumbers::MapTo(float a, float oldMin, float oldMax, float newMin, float newMax) {
  return newMin + (newMax - newMin) * platform::Clamp01((a - oldMin) / (oldMax - oldMin));
}

Vector2Int MapNumbers::ClampCoordinate(const Vector2Int& coord, int rows, int cols) {
  Vector2Int out = coord;
  if (out.x < 0)
    out.x = 0;
  else if (out.x > cols - 1)
    out.x = cols - 1;
  if (out.y < 0)
    out.y = 0;
  else if (out.y > rows - 1)
    out.y = rows - 1;
  return out;
}

int MapNumbers::Mod(int x, int y) { return x < 0 ? x + y : x % y; }

std::int32_t MapNumbers::MakeInt32Key(std::int32_t a, std::int32_t b) {
  // Distinct keys need a within 0 to 65535, as higher bits of a mix with b; a = 3 and b = 2 give
  // 131075.
  return a | static_cast<std::int32_t>(static_cast<std::uint32_t>(b) << 16);
}

std::int64_t MapNumbers::MakeInt64Key(std::int32_t a, std::int32_t b) {
  return static_cast<std::int64_t>(static_cast<std::uint64_t>(static_cast<std::int64_t>(a)) << 32) |
         static_cast<std::int64_t>(b);
}

bool MapNumbers::IsPOT(int v) { return v > 0 && std::has_single_bit(static_cast<unsigned>(v)); }

Vector2Int MapNumbers::CalculateSmallestPOTTextureSize(int totalPixelsCount) {
  const int s = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(std::max(totalPixelsCount, 0)))));
  if (s == 0 || IsPOT(s)) return {s, s};
  // The width is the first power of two above the root; the height halves until the area is too
  // small, then goes back one step. 5 pixels give s = 3, w = 4 and areas 16, 8 and 4, so the
  // result is 4 by 2.
  int w = 1;
  while (w <= s) w <<= 1;
  for (int h = w; h >= 1; h /= 2) {
    // w can reach 65536, whose square does not fit in 32 bits.
    if (static_cast<std::int64_t>(w) * h < totalPixelsCount) return {w, 2 * h};
  }
  return {0, 0};
}

std::vector<std::int16_t> MapNumbers::ConvertToShortGrids(std::span<const std::int32_t> grids) {
  std::vector<std::int16_t> out(grids.size());
  // Only the low 16 bits stay: 40000 becomes -25536.
  for (std::size_t i = 0; i < grids.size(); ++i) out[i] = static_cast<std::int16_t>(grids[i]);
  return out;
}

std::vector<std::uint8_t> MapNumbers::ConvertToByteGrids(std::span<const std::int32_t> grids) {
  std::vector<std::uint8_t> out(grids.size());
  for (std::size_t i = 0; i < grids.size(); ++i) out[i] = static_cast<std::uint8_t>(grids[i]);
  return out;
}

bool MapNumbers::ParseFloat(std::optional<std::string_view> text, float& val) {
  val = 0;
  if (!text || text->empty()) return false;
  auto parsed = platform::ParseFloat(*text);
  if (!parsed) return false;
  val = *parsed;
  return true;
}

bool MapNumbers::ParseInt(std::optional<std::string_view> text, int& val) {
  val = 0;
  if (!text || text->empty()) return false;
  auto parsed = platform::ParseInt32(*text);
  if (!parsed) return false;
  val = *parsed;
  return true;
}

std::string MapNumbers::IntArrayToStringList(std::span<const std::int32_t> values) {
  std::string out = "[";
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (i > 0) out += ',';
    out += platform::FormatInt(values[i]);
  }
  return out + "]";
}

}  // namespace HRX::Map
