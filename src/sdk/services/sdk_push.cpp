/*
 * Routes push calls by mode to a proxy found in a shared map, and posts a device registration
 * whose answer becomes a result code and a message. Init and the handler methods take the same
 * path: trace, stop in the editor, look up the proxy, call it. The registration goes through
 * SDKCore instead and needs no proxy. Calls are not queued, so a proxy has to be in the map before
 * the first call for its mode.
 */
#include "sdk/services/sdk_push.h"

#include <nlohmann/json.hpp>

#include <stdexcept>

#include "framework/sdk/sdk_mgr.h"
#include "platform/core/console.h"
#include "platform/core/run_local.h"
#include "sdk/auth/sdk_auth.h"
#include "sdk/core/json_read.h"
#include "sdk/core/sdk_core.h"

namespace VSP {

namespace {
struct State {
  std::map<SDKPush::Mode, std::shared_ptr<Push::Proxy>> proxies;
  bool debugMode = false;
};
platform::RunLocal<State> g_state;

// Only an absent value is refused; an empty string passes and is sent as it is. A missing device
// type raises "the push registration needs device_type".
void Required(SDKCore::Values& fields, const char* name, const std::optional<std::string>& value) {
  if (!value) throw std::invalid_argument(std::string("the push registration needs ") + name);
  fields.Set(name, *value);
}
void Optional(SDKCore::Values& fields, const char* name, const std::optional<std::string>& value) {
  if (value) fields.Set(name, *value);
}

// The text of `key`; empty when missing, or when its value has no text form.
std::string Field(const std::optional<Json>& answer, std::string_view key) {
  // The registration's answer handler reads through here, so an exception that got out would keep
  // the caller's callback from being answered.
  try {
    return SafeGetString(answer ? &*answer : nullptr, key);
  } catch (const std::exception&) {
    return {};
  }
}

// The trace comes before the editor check, so it shows there too. With no proxy for the mode the
// call is dropped: a handler added too early is not kept for a proxy put in later.
template <typename Call>
void Forward(SDKPush::Mode mode, const char* what, Call forward) {
  Push::SDKPushLogger::Log(std::string(what) + SDKPush::ModeName(mode));
  if (HRX::SDKMgr::InEditor()) return;
  if (auto proxy = Push::Proxy::P(mode)) forward(*proxy);
}
}  // namespace

std::string SDKPush::ModeName(Mode mode) {
  switch (mode) {
    case Mode::FCM: return "FCM";
    case Mode::APNS: return "APNS";
    case Mode::APNS_SANDBOX: return "APNS_SANDBOX";
  }
  // Reached only by a number cast to Mode that has no name: 7 gives "7".
  return std::to_string(static_cast<std::int32_t>(mode));
}

void SDKPush::Init(Mode mode, InitCallBack cb, const std::optional<std::string>& arg0,
                   const std::optional<std::string>& arg1, bool debugMode) {
  // Set before the first trace, so that the line below already obeys the new setting rather than
  // the one of an earlier Init.
  Push::SDKPushLogger::SetDebugMode(debugMode);
  Push::SDKPushLogger::Log("SDKPush Init with mode: " + ModeName(mode) + " debugMode: " + (debugMode ? "True" : "False"));
  if (HRX::SDKMgr::InEditor()) {
    if (cb) cb(ResultCode::OK, "", std::any());
    return;
  }
  // The callback is handed over with the call, so from here on answering it is the proxy's task.
  if (auto proxy = Push::Proxy::P(mode)) proxy->Init(std::move(cb), arg0, arg1, debugMode);
}

void SDKPush::AddTokenReceived(Mode mode, const OnTokenReceived& handler) {
  Forward(mode, "SDKPush AddTokenReceived with mode: ", [&](Push::Proxy& p) { p.AddTokenReceived(handler); });
}
void SDKPush::RemoveTokenReceived(Mode mode, const OnTokenReceived& handler) {
  Forward(mode, "SDKPush RemoveTokenReceived with mode: ", [&](Push::Proxy& p) { p.RemoveTokenReceived(handler); });
}
void SDKPush::AddMessageReceived(Mode mode, const OnMessageReceived& handler) {
  Forward(mode, "SDKPush AddMessageReceived with mode: ", [&](Push::Proxy& p) { p.AddMessageReceived(handler); });
}
void SDKPush::RemoveMessageReceived(Mode mode, const OnMessageReceived& handler) {
  Forward(mode, "SDKPush RemoveMessageReceived with mode: ", [&](Push::Proxy& p) { p.RemoveMessageReceived(handler); });
}

// The required fields are checked while the form is filled, so a missing one raises before
// anything is sent, and callBack is not called. Optional fields that are absent are left out of
// the form altogether.
void SDKPush::RegistPushTokenToSNS(const DeviceRegisterSNSArgs& args, InitCallBack callBack) {
  SDKCore::Values fields;
  fields.Set("access_token", SDKAuth::AccessToken());
  Required(fields, "device_type", args.DeviceType);
  Required(fields, "device_token", args.DeviceToken);
  Required(fields, "user_id", args.UserID);
  Required(fields, "for_user", args.UserAccount);
  Required(fields, "user_name", args.UserName);
  Required(fields, "language", args.Language);
  Optional(fields, "location", args.Location);
  Optional(fields, "baidu_appid", args.BaiduAppID);
  Optional(fields, "baidu_user", args.BaiduUserID);
  Optional(fields, "baidu_channel", args.BaiduChannel);
  Optional(fields, "appID", args.BundleID);
  Optional(fields, "device_id", args.DeviceID);
  SDKCore::VSPCharacterRequest(
      "message", "/device/register/aws", SDKCore::Method::Post, std::move(fields),
      [callBack](bool success, const std::string& message, const std::optional<std::string>& content) {
        const std::string text = content.value_or("");
        Push::SDKPushLogger::Log("RegistPushTokenToSNS content " + text);
        const auto answer = ParseObject(text);
        const std::string status = Field(answer, "status");
        Push::SDKPushLogger::Log("RegistPushTokenToSNS status = : " + status);
        // Both the transport and the service must agree. The comparison is case-sensitive: a
        // status text of "true" would be answered as Error.
        if (success && status == "True") {
          if (callBack) callBack(SDKPush::ResultCode::OK, "success", std::any());
          return;
        }
        Push::SDKPushLogger::Log("RegistPushTokenToSNS : " + message);
        if (callBack) {
          // A message of "success" means the transport worked and the service refused, so the
          // reason is in the body. With message "success" and "error_msg" "bad token" the caller
          // gets "bad token"; with message "timeout" it gets "timeout". The text is empty when the
          // body has no "error_msg".
          callBack(SDKPush::ResultCode::Error, message == "success" ? Field(answer, "error_msg") : message, std::any());
        }
      });
}

namespace Push {

bool SDKPushLogger::debugMode() { return g_state->debugMode; }
void SDKPushLogger::SetDebugMode(bool on) { g_state->debugMode = on; }
void SDKPushLogger::Log(const std::string& msg) {
  if (debugMode()) platform::Console::Info("SDKPush : " + msg);
}

std::map<SDKPush::Mode, std::shared_ptr<Proxy>>& Proxy::Proxies() { return g_state->proxies; }

std::shared_ptr<Proxy> Proxy::P(SDKPush::Mode mode) {
  const auto& proxies = g_state->proxies;
  const auto found = proxies.find(mode);
  // The caller gets a share in the ownership, so the proxy outlives the call even if its map entry
  // is replaced meanwhile.
  return found == proxies.end() ? nullptr : found->second;
}

}  // namespace Push

}  // namespace VSP
