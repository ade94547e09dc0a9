// Names and texts the framework and the game share: unique names, pattern replacement, joins, the key-value text
// maps of configuration values, and the indented lists of the logs. Any thread, except GetUniqueName (main thread).
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/ordered_map.h"

namespace HRX {

class Texts {
 public:
  // prefix + "_" + a counter that starts at 100000 in each run.
  static std::string GetUniqueName(std::string_view prefix);
  static bool IsEmpty(const std::optional<std::string>& str) { return !str || str->empty(); }
  static bool IsEmpty(std::string_view str) { return str.empty(); }
  // Regular expressions in the platform's pattern syntax; a bad pattern raises platform::FormatError.
  static std::string StringReplace(std::string_view source, std::string_view pattern, std::string_view rep);
  static std::vector<std::string> Scanf(std::string_view inputStr, std::string_view pattern);
  static std::string Concat(const std::vector<std::string>& parts, std::string_view seperator);
  // Pieces with fewer than two parts are skipped and parts past the second ignored; a repeated key raises
  // platform::DuplicateKey.
  static platform::OrderedMap<std::string, std::string> SplitStringStringMap(std::string_view ssm, char sep, char kvSep,
                                                                             bool isTrim);
  // As above with decimal 32-bit keys (white space around them allowed); a key that is no such number raises
  // platform::FormatError.
  static platform::OrderedMap<std::int32_t, std::string> SplitIntStringMap(std::string_view ssm, char sep, char kvSep,
                                                                           bool isTrim);
  static std::string ConcatStringStringMap(const platform::OrderedMap<std::string, std::string>& desc, char sep,
                                           char kvSep);
  // True when the text holds a character outside the Basic Multilingual Plane (most emoji).
  static bool IsStringIllegal(std::string_view str);
  static std::string GetIndentByLeven(int indentLevel, std::string_view indentBase);
  // indent + item + ",\n" for each item (indent: four spaces a level).
  static std::string LogCollectionString(const std::vector<std::optional<std::string>>& obList, int indentLevel);
  static std::string LogDictionaryString(const std::vector<std::pair<std::string, std::string>>& map, int indentLevel,
                                         const std::function<std::string(const std::string&)>& valueStringFun = {});
};

}  // namespace HRX
