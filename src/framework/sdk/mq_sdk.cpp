#include "framework/sdk/mq_sdk.h"

#include "identity/entrance/entrance.h"
#include "platform/android/java_class.h"
#include "platform/core/clock.h"
#include "platform/core/console.h"
#include "platform/core/date_time.h"
#include "platform/core/encoding.h"
#include "platform/core/numbers.h"
#include "platform/core/run_local.h"
#include "platform/core/text_format.h"

namespace HRX {

namespace {

struct BridgeState {
  std::string className{MQSDK::kDefaultBridgeClass};
};
platform::RunLocal<BridgeState> g_bridge;

// The texts of a report are digits and plain words, but any text is escaped as JSON wants it.
std::string Quoted(std::string_view text) {
  std::string out = "\"";
  for (char c : text) {
    const auto u = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (u < 0x20) {
      out += "\\u00";
      out += platform::EncodeHex({&u, 1});
    } else {
      out += c;
    }
  }
  return out + "\"";
}

void CallBridge(std::string_view method, const platform::ValueList& args = {}) {
  platform::JavaClass::CallStatic(MQSDK::BridgeClass(), method, args);
}

}  // namespace

std::string MQCountReportInfo::ToJson() const {
  return "{\"start_name\":" + Quoted(start_name) + ",\"error_info\":" + Quoted(error_info) +
         ",\"time_stamps\":" + platform::FormatInt(time_stamps) + "}";
}

const std::string& MQSDK::BridgeClass() { return g_bridge->className; }
void MQSDK::SetBridgeClass(std::string_view className) { g_bridge->className = std::string(className); }

void MQSDK::GameStep(EGameStep step) {
  if (step == EGameStep::AssetUpdateFinish) CallBridge("TrackUpdateEnd");
  if (step == EGameStep::AssetUpdate) CallBridge("TrackUpdateBegin");
  MQCountReportInfo info;
  info.start_name = platform::FormatInt(static_cast<std::int32_t>(step));
  info.time_stamps = (platform::GetClock().UtcTicks() - platform::DateTime::kUnixEpochTicks) /
                     platform::DateTime::kTicksPerMillisecond;
  CountReportEvent("start_flow", info.ToJson());
}

void MQSDK::CountReportEvent(const std::string& name, const std::string& json_str) {
  CallBridge("CountReportEvent", {platform::Value(name), platform::Value(json_str)});
}

void MQSDK::CallSdk(const std::string& methName, const std::string& parm1, const std::string& parm2) {
  try {
    CallBridge("SdkCall", {platform::Value(methName), platform::Value(parm1), platform::Value(parm2)});
  } catch (const std::exception& e) {
    platform::Console::Error(platform::Format("CallSdk:{0}{1}{2} {3}", methName, parm1, parm2, e.what()));
  }
}

std::string MQSDK::GetDeviceID() {
  const auto id = platform::JavaClass::CallStatic<std::string>(BridgeClass(), "GetDeviceId");
  platform::JavaClass::CallStatic(BridgeClass(), "Test1");
  platform::Console::Info("deviceid:" + id);
  return id;
}

PackageType MQSDK::CurPackageType() {
  struct Entry {
    std::string_view channel;
    PackageType type;
  };
  static constexpr Entry kChannels[] = {
      {"mq_eu", PackageType::Europe},    {"mq_sea", PackageType::Asia},   {"tiru7", PackageType::America2},
      {"2060007", PackageType::Europe2}, {"2060008", PackageType::Asia2}, {"2060009", PackageType::Russia_HuaWei},
      {"2060010", PackageType::Russia},
  };
  const std::string channel = Entrance::GetChannel();
  for (const auto& entry : kChannels) {
    if (entry.channel == channel) return entry.type;
  }
  return PackageType::America;
}

}  // namespace HRX
