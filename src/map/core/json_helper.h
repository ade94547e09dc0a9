// Readers of one typed value from a parsed JSON object, shared by the module configuration, the map list and the
// plug-in list. A value that is present but does not convert raises FormatError.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/math/math.h"

namespace HRX::Map {

class JsonHelper {
 public:
  using Object = nlohmann::ordered_json;

  // Booleans, non-zero numbers and the texts "true" and "false" in any letter case.
  static bool ReadBoolean(const Object& configDict, std::string_view name, bool defaultValue);
  // The default when absent, the text when it is a string, nothing otherwise.
  static std::optional<std::string> ReadString(const Object& configDict, std::string_view name,
                                               std::optional<std::string> defaultValue);
  // A key that must be there: MissingKey when absent; the text when it is a string, nothing otherwise.
  static std::optional<std::string> ReadRequiredString(const Object& configDict, std::string_view name);
  static float ReadFloat(const Object& configDict, std::string_view name, float defaultVal);
  // A decimal goes to the nearest integer, halves to even.
  static std::int32_t ReadInt(const Object& configDict, std::string_view name, std::int32_t defaultVal);
  // Nothing when absent, not an array, or any element is not a string.
  static std::optional<std::vector<std::string>> ReadStringList(const Object& configDict, std::string_view name);
  // An array of exactly three numbers, else the default.
  static platform::Vector3 ReadVector3(const Object& configDict, std::string_view name,
                                       const platform::Vector3& defaultVal);
};

}  // namespace HRX::Map
