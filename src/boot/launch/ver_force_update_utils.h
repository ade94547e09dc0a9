// The forced-update test: the app's version against the lowest version the entrance still admits.
#pragma once

#include <string>
#include <string_view>

namespace Launch {

class VerForceUpdateUtils {
 public:
  static constexpr std::string_view kLowestVersionKey = "min_compatible_version";
  static constexpr std::string_view kDefaultLowestVersion = "1.0.0";

  // True when localVerStr is below the required version: serverClientVerStr, or when that is empty the entrance's
  // "min_compatible_version", or 1.0.0 when that is empty or has no point. With isShowPanel the panel's texts are
  // prepared first.
  static bool CheckVersionUpdate(std::string_view localVerStr, std::string_view serverClientVerStr, bool isShowPanel);
  static bool IsNeedForceVerUpdate(bool isShowPanel);
  // Makes sure the current language's texts are loaded; the panel itself is the updatable logic's.
  static void ShowVerUpdatePanel();
};

}  // namespace Launch
