/*
 * Looks up members of parsed JSON and converts single values to text, integers or booleans. Find,
 * ParseObject and SafeGetString report absence with an empty result, while At and the converters
 * throw. ToInt32 narrows what ToInt64 returns, so both share the same parsing and rounding.
 */
#include "sdk/core/json_read.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <limits>

#include "platform/core/error.h"
#include "platform/core/numbers.h"

namespace VSP {

namespace {
// The message carries the key and the reason but not the offending value. Being noreturn, it can
// end a converter that has nothing to return.
[[noreturn]] void Refuse(std::string_view key, std::string_view why) {
  throw platform::FormatError("the value of \"" + std::string(key) + "\" " + std::string(why));
}

// Rounds before checking the range, so 2.5 gives 2 and 3.5 gives 4. NaN must be refused first,
// since it would pass both range comparisons and make the cast undefined.
std::int64_t FromDouble(double value, std::string_view key) {
  if (!std::isfinite(value)) Refuse(key, "is not a finite number");
  const double rounded = platform::RoundHalfEven(value);
  // 2^63 is exactly representable; anything at or above it does not fit.
  if (rounded < -9223372036854775808.0 || rounded >= 9223372036854775808.0) Refuse(key, "is out of range");
  return static_cast<std::int64_t>(rounded);
}
}  // namespace

std::string SafeGetString(const Json* map, std::string_view key) {
  if (map == nullptr || !map->is_object()) return {};
  const auto found = map->find(key);
  if (found == map->end()) return {};
  return ToText(*found, key);
}

std::optional<Json> ParseObject(std::string_view text) {
  // The last argument turns parse exceptions off; bad text gives a discarded value, which fails
  // the object test below.
  Json parsed = Json::parse(text, nullptr, false);
  if (!parsed.is_object()) return std::nullopt;
  return parsed;
}

std::string ToText(const Json& value, std::string_view key) {
  if (value.is_null()) Refuse(key, "is null");
  if (value.is_string()) return value.get<std::string>();
  if (value.is_boolean()) return value.get<bool>() ? "True" : "False";
  // Unsigned comes first because is_number_integer is also true for unsigned values, and reading
  // those as signed would turn large ones negative.
  if (value.is_number_unsigned()) return platform::FormatUInt(value.get<std::uint64_t>());
  if (value.is_number_integer()) return platform::FormatInt(value.get<std::int64_t>());
  if (value.is_number_float()) return platform::FormatDouble(value.get<double>());
  return value.dump();
}

std::int64_t ToInt64(const Json& value, std::string_view key) {
  if (value.is_number_unsigned()) {
    const auto v = value.get<std::uint64_t>();
    if (v > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) Refuse(key, "is out of range");
    return static_cast<std::int64_t>(v);
  }
  if (value.is_number_integer()) return value.get<std::int64_t>();
  if (value.is_number_float()) return FromDouble(value.get<double>(), key);
  if (value.is_string()) {
    const auto& text = value.get_ref<const std::string&>();
    // Whole numbers are tried first because a double is exact only up to 2^53; 9007199254740993
    // would otherwise change.
    if (auto whole = platform::ParseInt64(text)) return *whole;
    if (auto fraction = platform::ParseDouble(text)) return FromDouble(*fraction, key);
    Refuse(key, "is not a number");
  }
  Refuse(key, "is not a number");
}

std::int32_t ToInt32(const Json& value, std::string_view key) {
  // Rounding has already happened here: 2147483647.4 fits, while 2147483647.5 becomes 2147483648
  // and is refused.
  const std::int64_t wide = ToInt64(value, key);
  if (wide < std::numeric_limits<std::int32_t>::min() || wide > std::numeric_limits<std::int32_t>::max()) {
    Refuse(key, "is out of range");
  }
  return static_cast<std::int32_t>(wide);
}

bool ToBool(const Json& value, std::string_view key) {
  if (value.is_boolean()) return value.get<bool>();
  if (value.is_string()) {
    const auto& text = value.get_ref<const std::string&>();
    // Refused before ParseBool sees them; the JSON numbers 1 and 0 are refused too, at the end.
    if (text == "1" || text == "0") Refuse(key, "is not a boolean");
    if (auto parsed = platform::ParseBool(text)) return *parsed;
  }
  Refuse(key, "is not a boolean");
}

const Json* Find(const Json& object, std::string_view key) {
  if (!object.is_object()) return nullptr;
  const auto found = object.find(key);
  // The pointer refers into `object`, so it is valid only while that object lives unchanged.
  return found == object.end() ? nullptr : &*found;
}

const Json& At(const Json& object, std::string_view key) {
  const Json* found = Find(object, key);
  if (found == nullptr) throw platform::MissingKey("the key \"" + std::string(key) + "\" is missing");
  return *found;
}

}  // namespace VSP
