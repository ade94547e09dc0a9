/*
 * Passes text to the shared reader; absent text yields an empty JsonValue.
 */
#include "map/core/json_parser.h"

#include "framework/json/json_text.h"

namespace HRX::Map {

JsonValue JSONParser::Deserialize(std::optional<std::string_view> json) {
  if (!json) return {};
  return JsonText::Deserialize(*json);
}

}  // namespace HRX::Map
