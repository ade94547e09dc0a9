/*
 * Each reader looks its key up with Find and handles absence first, by default, by nothing or by
 * raising. A present value is then converted by its JSON kind. The boolean and number readers
 * convert across kinds and end in NotConvertible for what is left; the string, list and vector
 * readers give nothing or the default for a wrong kind. No state is kept between calls.
 */
#include "map/core/json_helper.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "platform/core/error.h"
#include "platform/core/numbers.h"
#include "platform/core/text_format.h"

namespace HRX::Map {

namespace {

// A dict that is not an object counts as lacking the key. A key holding null is still found, so
// callers see null and absent as different cases. The pointer refers into dict.
const JsonHelper::Object* Find(const JsonHelper::Object& dict, std::string_view name) {
  if (!dict.is_object()) return nullptr;
  auto it = dict.find(name);
  return it == dict.end() ? nullptr : &*it;
}

[[noreturn]] void NotConvertible(std::string_view name, std::string_view kind) {
  throw platform::FormatError(platform::Format("the value of \"{0}\" is not a {1}", name, kind));
}

// Null reads as 0 here, so a key set to null does not get the caller's default. Arrays, objects
// and text that does not parse raise.
double ToDouble(const JsonHelper::Object& value, std::string_view name, std::string_view kind) {
  if (value.is_number()) return value.get<double>();
  if (value.is_boolean()) return value.get<bool>() ? 1 : 0;
  if (value.is_null()) return 0;
  if (value.is_string()) {
    if (auto parsed = platform::ParseDouble(value.get_ref<const std::string&>())) return *parsed;
  }
  NotConvertible(name, kind);
}

}  // namespace

bool JsonHelper::ReadBoolean(const Object& configDict, std::string_view name, bool defaultValue) {
  const Object* value = Find(configDict, name);
  if (!value) return defaultValue;
  if (value->is_boolean()) return value->get<bool>();
  if (value->is_number()) return value->get<double>() != 0;
  if (value->is_null()) return false;
  if (value->is_string()) {
    std::string text = value->get<std::string>();
    // The cast to unsigned char is needed because tolower is undefined for negative char values,
    // as in non-ASCII text.
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (text == "true") return true;
    if (text == "false") return false;
  }
  NotConvertible(name, "boolean");
}

std::optional<std::string> JsonHelper::ReadString(const Object& configDict, std::string_view name,
                                                  std::optional<std::string> defaultValue) {
  const Object* value = Find(configDict, name);
  if (!value) return defaultValue;
  if (value->is_string()) return value->get<std::string>();
  return std::nullopt;
}

std::optional<std::string> JsonHelper::ReadRequiredString(const Object& configDict, std::string_view name) {
  const Object* value = Find(configDict, name);
  if (!value) throw platform::MissingKey(platform::Format("the key \"{0}\" is missing", name));
  if (value->is_string()) return value->get<std::string>();
  return std::nullopt;
}

float JsonHelper::ReadFloat(const Object& configDict, std::string_view name, float defaultVal) {
  const Object* value = Find(configDict, name);
  if (!value) return defaultVal;
  return static_cast<float>(ToDouble(*value, name, "number"));
}

std::int32_t JsonHelper::ReadInt(const Object& configDict, std::string_view name, std::int32_t defaultVal) {
  const Object* value = Find(configDict, name);
  if (!value) return defaultVal;
  // Text goes through ParseInt32 alone and never reaches the rounding below.
  if (value->is_string()) {
    if (auto parsed = platform::ParseInt32(value->get_ref<const std::string&>())) return *parsed;
    NotConvertible(name, "32-bit integer");
  }
  // 2.5 gives 2 and 3.5 gives 4.
  const double number = platform::RoundHalfEven(ToDouble(*value, name, "32-bit integer"));
  // Checked before the cast, which is undefined out of range; the negated form also rejects NaN.
  if (!(number >= -2147483648.0 && number <= 2147483647.0)) NotConvertible(name, "32-bit integer");
  return static_cast<std::int32_t>(number);
}

std::optional<std::vector<std::string>> JsonHelper::ReadStringList(const Object& configDict, std::string_view name) {
  const Object* value = Find(configDict, name);
  if (!value || !value->is_array()) return std::nullopt;
  std::vector<std::string> list;
  list.reserve(value->size());
  for (const auto& element : *value) {
    // One wrong element discards the whole list, while an empty array gives an empty list.
    if (!element.is_string()) return std::nullopt;
    list.push_back(element.get<std::string>());
  }
  return list;
}

platform::Vector3 JsonHelper::ReadVector3(const Object& configDict, std::string_view name,
                                          const platform::Vector3& defaultVal) {
  const Object* value = Find(configDict, name);
  if (!value || !value->is_array() || value->size() != 3) return defaultVal;
  platform::Vector3 v;
  for (std::size_t i = 0; i < 3; ++i) {
    // Elements are not converted: [1, "2", 3] gives the default.
    if (!(*value)[i].is_number()) return defaultVal;
    v[static_cast<int>(i)] = (*value)[i].get<float>();
  }
  return v;
}

}  // namespace HRX::Map
