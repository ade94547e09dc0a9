// The bridge to the partner SDK's Java side: the boot reports each of its steps to it as a count report, and the
// resource update is bracketed with the partner's update tracking; the game passes free count reports and SDK calls
// through, reads the partner's device id and tells the regional package from the channel. The bridge class is
// opened on first use and kept for the process; its name is a setting of the build. Errors of the Java calls reach
// the caller, except those of CallSdk. Main thread.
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

// The regional package a build was made for.
enum class PackageType : std::int32_t {
  America = 0,
  Europe = 1,
  Asia = 2,
  America2 = 3,
  Europe2 = 4,
  Asia2 = 5,
  Russia = 6,
  Russia_HuaWei = 7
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
  // "SdkCall" on the bridge; a failure is logged as an error and goes no further.
  static void CallSdk(const std::string& methName, const std::string& parm1, const std::string& parm2 = {});
  // The partner's device id (logged at information level).
  static std::string GetDeviceID();
  // From the channel of the installed package; America for any channel not listed.
  static PackageType CurPackageType();
};

}  // namespace HRX
