/*
 * Converts numbers and booleans to and from text with std::to_chars and std::from_chars, which
 * ignore the locale. Formatting adjusts the library's output to the engine's spelling of
 * exponents, NaN and infinities. Parsing trims blanks, takes off a leading plus, and then demands
 * that the whole remaining text be one value; failure is an empty optional, not an exception.
 */
#include "platform/core/numbers.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cctype>
#include <cmath>

namespace platform {
namespace {

std::string_view Trim(std::string_view text) {
  auto isBlank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
  return text;
}

template <typename T>
std::string ShortestFloat(T value) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
  std::array<char, 64> buf{};
  // Without a precision, to_chars writes the fewest digits that read back as the same T, in fixed
  // or exponent form, whichever is shorter.
  auto [end, ec] = std::to_chars(buf.data(), buf.data() + buf.size(), value);
  std::string text(buf.data(), end);
  // Exponent form as the engine writes it: 1E+20, 1E-07.
  auto e = text.find('e');
  if (e != std::string::npos) {
    std::string mantissa = text.substr(0, e);
    std::string exponent = text.substr(e + 1);
    char sign = '+';
    if (!exponent.empty() && (exponent[0] == '-' || exponent[0] == '+')) {
      sign = exponent[0];
      exponent.erase(0, 1);
    }
    while (exponent.size() < 2) exponent.insert(0, "0");
    text = mantissa + "E" + sign + exponent;
  }
  return text;
}

// Strips blanks and one leading '+'; a sign after the '+' ("+-5") is not a number.
bool StripSign(std::string_view& text) {
  text = Trim(text);
  // from_chars does not accept a leading '+', so it is removed here. Without the second test "+-5"
  // would then parse as -5.
  if (!text.empty() && text.front() == '+') {
    text.remove_prefix(1);
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) return false;
  }
  // False for blank text and for a lone "+", so callers may look at the first character once this
  // returns true.
  return !text.empty();
}

template <typename T>
std::optional<T> ParseIntegral(std::string_view text) {
  if (!StripSign(text)) return std::nullopt;
  T value{};
  auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The pointer test rejects trailing text such as "12abc"; the error code covers overflow, such
  // as "2147483648" read as 32 bits. For an unsigned T a minus sign fails too.
  if (ec != std::errc() || ptr != text.data() + text.size()) return std::nullopt;
  return value;
}

}  // namespace

// Formatting as float matters: 0.1f gives "0.1", while the same value widened to double would give
// "0.10000000149011612".
std::string FormatFloat(float value) { return ShortestFloat(value); }
std::string FormatDouble(double value) { return ShortestFloat(value); }

std::string FormatFixed(double value, int decimals) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
  // The upper limit also keeps the text within the buffer: the largest double has 309 integer
  // digits, so with sign, point and 30 decimals it needs 341 characters.
  decimals = std::clamp(decimals, 0, 30);
  std::array<char, 512> buf{};
  auto [end, ec] = std::to_chars(buf.data(), buf.data() + buf.size(), value, std::chars_format::fixed, decimals);
  std::string text(buf.data(), end);
  // "-0.00" reads as zero.
  if (text.front() == '-' && text.find_first_not_of("-0.") == std::string::npos) text.erase(0, 1);
  return text;
}

std::string FormatInt(std::int64_t value) { return std::to_string(value); }
std::string FormatUInt(std::uint64_t value) { return std::to_string(value); }

std::optional<std::int64_t> ParseInt64(std::string_view text) { return ParseIntegral<std::int64_t>(text); }
std::optional<std::int32_t> ParseInt32(std::string_view text) { return ParseIntegral<std::int32_t>(text); }
std::optional<std::uint64_t> ParseUInt64(std::string_view text) { return ParseIntegral<std::uint64_t>(text); }

std::optional<double> ParseDouble(std::string_view text) {
  if (!StripSign(text)) return std::nullopt;
  // These names are case-sensitive, and since the plus is already gone, "+Infinity" is accepted as
  // well.
  if (text == "NaN") return std::nan("");
  if (text == "Infinity") return HUGE_VAL;
  if (text == "-Infinity") return -HUGE_VAL;
  // Only digits make a number here: the library's own "inf" and "nan" spellings are not the engine's.
  const std::size_t first = text.front() == '-' ? 1 : 0;
  // Turns away a lone "-" as well as "-inf", while ".5" passes. A bare "." also gets past this
  // test, but from_chars then refuses it.
  if (first >= text.size() || !(std::isdigit(static_cast<unsigned char>(text[first])) || text[first] == '.')) {
    return std::nullopt;
  }
  double value = 0;
  auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::general);
  // A number too large for a double, such as "1e999", gives no value rather than infinity.
  if (ec == std::errc::result_out_of_range) return std::nullopt;
  if (ec != std::errc() || ptr != text.data() + text.size()) return std::nullopt;
  return value;
}

// Accepts the same spellings as ParseDouble, including NaN and the infinities, and narrows the
// result.
std::optional<float> ParseFloat(std::string_view text) {
  auto value = ParseDouble(text);
  if (!value) return std::nullopt;
  return static_cast<float>(*value);
}

std::optional<bool> ParseBool(std::string_view text) {
  text = Trim(text);
  std::string lower(text);
  // The unsigned char parameter matters: tolower is undefined for negative values, which a plain
  // char can hold for non-ASCII bytes.
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  if (lower == "true" || lower == "1") return true;
  if (lower == "false" || lower == "0") return false;
  return std::nullopt;
}

double RoundHalfEven(double value, int decimals) {
  const double scale = std::pow(10.0, decimals);
  const double scaled = value * scale;
  // Covers NaN and infinite input, and scaling that overflows: 1e300 with 10 decimals comes back
  // unchanged.
  if (!std::isfinite(scaled)) return value;
  // nearbyint follows the current rounding mode, which by default sends ties to the even
  // neighbour: 0.125 with 2 decimals scales to 12.5, rounds to 12 and gives 0.12.
  return std::nearbyint(scaled) / scale;
}

}  // namespace platform
