// The registry of baked-animation templates: the folder they live in and their names, read once per run from the
// baked-animation configuration file through the map resource facade. Main thread.
#pragma once

#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace HRX::Map {

class BakedAnimationDataManager {
 public:
  // Acts on the first call only, also when the file is missing. A damaged file raises FormatError or IndexError.
  static void Init(const std::string& configPath);
  // Keeps the folder (replacing an earlier one) and adds every non-empty name.
  static void DoInit(std::string bakedPrefabDirectory, const std::vector<std::string>& bakedPrefabNames);

  static const std::string& bakedPrefabDirectory();
  static const std::set<std::string>& bakedPrefabNames();
};

}  // namespace HRX::Map
