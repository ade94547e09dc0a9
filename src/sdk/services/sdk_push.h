// The push-notification facade of the service SDKs. Each push service (its mode) is served by a proxy that the game
// or a platform plug-in puts into Push::Proxy::Proxies; the facade forwards init and the token and message handlers
// to it. The facade also registers the device's push token with the maker's message service, authorised with the
// character token, so that pushes can address the current character. Inside the development editor nothing is
// forwarded and init answers at once. Main thread.
#pragma once

#include <any>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "platform/core/event.h"

namespace VSP {

struct PushTokenReceivedEventArgs {
  std::any Token;  // as the proxy delivers it
};
struct PushMessageReceivedEventArgs {};

// What a registration sends; the fields the service requires raise std::invalid_argument when absent.
struct DeviceRegisterSNSArgs {
  std::optional<std::string> DeviceType, DeviceToken, Language, UserID, UserName, UserAccount, BaiduAppID, BaiduUserID,
      BaiduChannel, Location, BundleID, DeviceID;
};

class SDKPush {
 public:
  enum class Mode : std::int32_t { FCM = 0, APNS = 1, APNS_SANDBOX = 2 };
  enum class ResultCode : std::int32_t { OK = 1, Error = 2 };
  using InitCallBack = std::function<void(ResultCode code, const std::string& msg, const std::any& data)>;
  // Delegates, so that a handler added can be removed by value.
  using OnTokenReceived = platform::Delegate<void(const std::any& sender, const PushTokenReceivedEventArgs& args)>;
  using OnMessageReceived =
      platform::Delegate<void(const std::any& sender, const PushMessageReceivedEventArgs& args)>;

  static void Init(Mode mode, InitCallBack cb = nullptr, const std::optional<std::string>& arg0 = std::nullopt,
                   const std::optional<std::string>& arg1 = std::nullopt, bool debugMode = false);
  static void AddTokenReceived(Mode mode, const OnTokenReceived& handler);
  static void RemoveTokenReceived(Mode mode, const OnTokenReceived& handler);
  static void AddMessageReceived(Mode mode, const OnMessageReceived& handler);
  static void RemoveMessageReceived(Mode mode, const OnMessageReceived& handler);

  // Registers the token at the message service's "/device/register/aws"; answers (OK, "success") when the service
  // says "status" true, else (Error, the service's "error_msg" or the transport's error text).
  static void RegistPushTokenToSNS(const DeviceRegisterSNSArgs& args, InitCallBack callBack);

  static std::string ModeName(Mode mode);
};

namespace Push {

// The push SDK's debug trace: "SDKPush : " lines, written only while debugMode is set (by SDKPush::Init).
struct SDKPushLogger {
  static bool debugMode();
  static void SetDebugMode(bool on);
  static void Log(const std::string& msg);
};

// A push service's proxy; every operation does nothing unless the proxy overrides it.
class Proxy {
 public:
  virtual ~Proxy() = default;
  virtual void Init(SDKPush::InitCallBack cb, const std::optional<std::string>& arg0,
                    const std::optional<std::string>& arg1, bool debugMode) {}
  virtual void AddTokenReceived(const SDKPush::OnTokenReceived& handler) {}
  virtual void RemoveTokenReceived(const SDKPush::OnTokenReceived& handler) {}
  virtual void AddMessageReceived(const SDKPush::OnMessageReceived& handler) {}
  virtual void RemoveMessageReceived(const SDKPush::OnMessageReceived& handler) {}

  // The proxies of this run, by mode; a proxy is put in directly.
  static std::map<SDKPush::Mode, std::shared_ptr<Proxy>>& Proxies();
  // The proxy of `mode`, or null.
  static std::shared_ptr<Proxy> P(SDKPush::Mode mode);
};

}  // namespace Push

}  // namespace VSP
