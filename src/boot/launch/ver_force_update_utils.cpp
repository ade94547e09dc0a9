#include "boot/launch/ver_force_update_utils.h"

#include "framework/localization/localization_mgr.h"
#include "identity/app_info/app_info.h"
#include "identity/app_info/version_code.h"
#include "identity/entrance/entrance.h"

namespace Launch {

bool VerForceUpdateUtils::CheckVersionUpdate(std::string_view localVerStr, std::string_view serverClientVerStr,
                                             bool isShowPanel) {
  std::string required(serverClientVerStr);
  if (required.empty()) {
    required = HRX::Entrance::GetEntranceInfo(kLowestVersionKey).value_or("");
    if (required.empty() || required.find('.') == std::string::npos) required = kDefaultLowestVersion;
  }
  if (HRX::VersionCode(localVerStr).Compare(HRX::VersionCode(required)) != -1) return false;
  if (isShowPanel) ShowVerUpdatePanel();
  return true;
}

bool VerForceUpdateUtils::IsNeedForceVerUpdate(bool isShowPanel) {
  return CheckVersionUpdate(HRX::AppInfo::Version().value_or(""), {}, isShowPanel);
}

void VerForceUpdateUtils::ShowVerUpdatePanel() { HRX::Localization::LocalizationMgr::Init("Res/i18n/", false); }

}  // namespace Launch
