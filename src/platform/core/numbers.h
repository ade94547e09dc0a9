// Number formatting and parsing free of the locale, rounding halves to even, and safe conversions between floats and
// integers. Every number the client shows, stores or reads from text goes through here.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

namespace platform {

// Shortest text that reads back to the same value ("1.5", "0.1", "1E+20", "NaN", "Infinity", "-Infinity").
std::string FormatFloat(float value);
std::string FormatDouble(double value);
// Fixed number of decimals, halves to even on the exact binary value ("F2").
std::string FormatFixed(double value, int decimals);
std::string FormatInt(std::int64_t value);
std::string FormatUInt(std::uint64_t value);

// Whole text must be a number; leading and trailing blanks are allowed; a leading '+' is allowed.
std::optional<std::int64_t> ParseInt64(std::string_view text);
std::optional<std::int32_t> ParseInt32(std::string_view text);
std::optional<std::uint64_t> ParseUInt64(std::string_view text);
std::optional<double> ParseDouble(std::string_view text);
std::optional<float> ParseFloat(std::string_view text);
std::optional<bool> ParseBool(std::string_view text);  // "true"/"false" in any case, "1"/"0"

// Rounds to the nearest whole number, halves to the even neighbour (2.5 -> 2, 3.5 -> 4, -2.5 -> -2).
inline double RoundHalfEven(double value) { return std::nearbyint(value); }  // default FE_TONEAREST
double RoundHalfEven(double value, int decimals);

// Converts with saturation: NaN gives 0, values beyond the range give the nearest limit. Truncates toward zero.
template <typename Int>
Int SaturatingCast(double value) {
  static_assert(std::is_integral_v<Int>);
  if (std::isnan(value)) return 0;
  constexpr double lo = static_cast<double>(std::numeric_limits<Int>::min());
  constexpr double hi = static_cast<double>(std::numeric_limits<Int>::max());
  if (value <= lo) return std::numeric_limits<Int>::min();
  if (value >= hi) return std::numeric_limits<Int>::max();
  return static_cast<Int>(value);
}

// Rounds halves to even, then converts with saturation.
inline std::int32_t RoundToInt(double value) { return SaturatingCast<std::int32_t>(RoundHalfEven(value)); }
inline std::int32_t FloorToInt(double value) { return SaturatingCast<std::int32_t>(std::floor(value)); }
inline std::int32_t CeilToInt(double value) { return SaturatingCast<std::int32_t>(std::ceil(value)); }

// Two's-complement arithmetic that wraps instead of overflowing.
template <typename Int>
Int WrappingAdd(Int a, Int b) {
  using U = std::make_unsigned_t<Int>;
  return static_cast<Int>(static_cast<U>(a) + static_cast<U>(b));
}
template <typename Int>
Int WrappingSub(Int a, Int b) {
  using U = std::make_unsigned_t<Int>;
  return static_cast<Int>(static_cast<U>(a) - static_cast<U>(b));
}
template <typename Int>
Int WrappingMul(Int a, Int b) {
  using U = std::make_unsigned_t<Int>;
  return static_cast<Int>(static_cast<U>(a) * static_cast<U>(b));
}

}  // namespace platform
