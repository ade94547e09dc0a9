// The registry of baked-animation templates: the folder they live in and their names, read once per run from the
// baked-animation configuration file through the map resource facade. Main thread.
#pragma once

#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/binary_io.h"

namespace HRX::Map {

// What the baked-animation configuration file gives: the folder of the baked templates and their names.
struct BakedAnimationConfig {
  std::string bakedPrefabDirectory;
  std::vector<std::string> bakedPrefabNames;
};

class BakedAnimationDataManager {
 public:
  // Reads the configuration file (little-endian: a word and a version that are not interpreted, a presence flag,
  // a string array that is not interpreted, the folder, the names, and from version 2 one more flag). None when the
  // presence flag is clear. Data that ends early raises IndexError, a negative or oversized count FormatError.
  static std::optional<BakedAnimationConfig> ReadConfig(platform::BinaryReader& reader);
  // Acts on the first call only, also when the file is missing. A damaged file raises FormatError or IndexError.
  static void Init(const std::string& configPath);
  // Keeps the folder (replacing an earlier one) and adds every non-empty name.
  static void DoInit(std::string bakedPrefabDirectory, const std::vector<std::string>& bakedPrefabNames);

  static const std::string& bakedPrefabDirectory();
  static const std::set<std::string>& bakedPrefabNames();
};

}  // namespace HRX::Map
