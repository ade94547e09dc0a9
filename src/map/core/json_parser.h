// The map core's JSON reader: an object becomes a map from name to value in the order of the text, an array a list,
// a string a string, a number with a "." a double and any other number a 64-bit integer, true and false booleans and
// null nothing. It is the client's one tolerant reader (framework/json) with its limits; callers check the kinds they
// expect. Any thread.
#pragma once

#include <optional>
#include <string_view>

#include "framework/json/json_value.h"

namespace HRX::Map {

class JSONParser {
 public:
  // Nothing for no text, empty text or a document that cannot be read; JsonOverflowError past the reader's limits.
  static JsonValue Deserialize(std::optional<std::string_view> json);
};

}  // namespace HRX::Map
