// The bridge to the partner SDK's Java side: the boot reports each of its steps to it as a count report, and the
// resource update is bracketed with the partner's update tracking. The bridge class is opened on first use and kept
// for the process; its name is a setting of the build. Errors of the Java calls reach the caller. Main thread.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace HRX {

// Boot steps as the partner SDK numbers them. The boot reports Loading to AssetUpdateFinish and the two privacy
// steps; the updatable logic the others.
enum class EGameStep : std::int32_t {
  None = 0,
  Loading = 1,
  Entrance_st = 2,
  Entrance_ed = 3,
  CheckVer = 4,
  VerDownFnish = 5,
  AssetUpdate = 6,
  AssetUpdateFinish = 7,
  AutoRoleLogin = 8,
  RoleLoginResult = 9,
  LoadingFinish = 10,
  CheckGateFail = 110,
  CheckLoginFail = 111,
  CheckNotice_1 = 112,
  CheckNotice_2 = 113,
  CheckPrivacySettiongs_st = 114,
  CheckPrivacySettiongs_ed = 115,
  CheckGamePfFail = 116,
  CheckGameSDKFail = 117,
  CheckGameServerId = 118,
  ReceiveSDKSessionMsg = 119,
  SizePackageBegin = 120,
  SizePackageProgress = 121,
  SizePackageEnd = 122,
  MainRestart = 123,
};

// The body of one count report, written as a JSON object with these members in this order.
struct MQCountReportInfo {
  std::string start_name;
  std::string error_info;
  std::int64_t time_stamps = 0;  // UTC milliseconds since 1970-01-01

  std::string ToJson() const;
};

class MQSDK {
 public:
  static constexpr std::string_view kDefaultBridgeClass = "com.kvx.partner.MQBridge";

  // The Java class of the partner's bridge; the setting is read when the bridge is first used.
  static const std::string& BridgeClass();
  static void SetBridgeClass(std::string_view className);

  // Update tracking for AssetUpdate and AssetUpdateFinish, then the count report "start_flow" of the step.
  static void GameStep(EGameStep step);
  static void CountReportEvent(const std::string& name, const std::string& json_str);
};

}  // namespace HRX
