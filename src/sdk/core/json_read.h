// Reading the JSON answers of the maker's services. Every SDK reader goes through these, so a missing key, a value of
// the wrong type or text that is no JSON gives the same documented result everywhere: empty text, or a FormatError
// that the reader logs.
#pragma once

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace VSP {

using Json = nlohmann::ordered_json;

// The text form of `map[key]`: a text unchanged, a whole number in decimal, a boolean as "True" or "False", anything
// else as its JSON text. Empty text when `map` is null, no object, or lacks the key. A JSON null raises FormatError.
std::string SafeGetString(const Json* map, std::string_view key);

// Parses `text` as JSON; an object comes back, anything else (no JSON, an array, a number) is nullopt.
std::optional<Json> ParseObject(std::string_view text);

// Conversions of one value. Numbers come from JSON numbers or numeric text (a fraction rounds to the nearest whole
// number, halves to even); booleans from JSON booleans or "true"/"false" in any letter case. A value that does not
// convert, or lies outside the type's range, raises FormatError naming `key`.
std::int64_t ToInt64(const Json& value, std::string_view key);
std::int32_t ToInt32(const Json& value, std::string_view key);
bool ToBool(const Json& value, std::string_view key);
std::string ToText(const Json& value, std::string_view key);

// The value under `key`, or null when `object` lacks it. For a required key, At raises MissingKey naming it.
const Json* Find(const Json& object, std::string_view key);
const Json& At(const Json& object, std::string_view key);

}  // namespace VSP
