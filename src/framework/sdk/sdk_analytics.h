// SDKAnalytics is the game's facade over the outside analytics services. It talks to no service itself: each call
// goes to the proxy that was registered for the chosen service (its mode), and nothing happens for a mode without
// one. The facade acts only once its module exists (Bootstrap) and only on a device; inside the development editor
// an initialisation is answered OK at once. Proxies answer Init through the callback they are given. Main thread.
#pragma once

#include <any>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "framework/sdk/sdk_base.h"

namespace HRX {

class SDKAnalytics : public SDKBase {
 public:
  enum class Mode : std::int32_t { Firebase = 1, Facebook = 2, AWS = 3, Kinesis = 4, Adjust = 5, AppsFlyer = 6, Bugly = 7, TD = 8 };
  enum class ResultCode : std::int32_t { OK = 1, Error = 2 };
  using InitCallBack = std::function<void(ResultCode code, const std::string& msg, const std::any& data)>;

  SDKAnalytics() {
    _Order = 6;
    _IdentifyID = "SDKAnalytics";
  }

  // Makes the module and registers it with SDKMgr; any error on the way is swallowed.
  static void Bootstrap();
  static bool CheckInst();
  // The module exists and the app runs on a device (the mode is not looked at).
  static bool CheckSdkValid(Mode mode);
  // Forgets the module (a new run of the host logic bootstraps again).
  static void ResetInstance();

  static void Init(Mode mode, InitCallBack cb = {}, std::string arg1 = {}, std::string arg2 = {}, std::string arg3 = {},
                   bool debugMode = false, std::optional<std::vector<std::string>> extraInitArgs = std::nullopt);
  static void SetAnalyticsCollectionEnabled(Mode mode, bool enabled);
};

namespace Analytics {

// The base of one analytics service's proxy; every operation does nothing until a service overrides it.
class Proxy {
 public:
  explicit Proxy(SDKAnalytics::Mode mode) : mode_(mode) {}
  virtual ~Proxy() = default;

  SDKAnalytics::Mode mode() const { return mode_; }

  virtual void Init(const SDKAnalytics::InitCallBack& cb, const std::string& arg1, const std::string& arg2,
                    const std::string& arg3, bool debugMode, const std::optional<std::vector<std::string>>& extraInitArgs) {}
  virtual void SetAnalyticsCollectionEnabled(bool enabled) {}

  // Adds p under its own mode; a second proxy for a mode raises platform::DuplicateKey.
  static void Register(std::shared_ptr<Proxy> p);
  // The proxy of a mode, or null.
  // Shared, so that a proxy dropped while one of its calls runs lives until that call returns.
  static std::shared_ptr<Proxy> P(SDKAnalytics::Mode mode);
  // The registered proxies of this run, one per mode.
  static std::map<SDKAnalytics::Mode, std::shared_ptr<Proxy>>& Proxies();

 private:
  SDKAnalytics::Mode mode_;
};

}  // namespace Analytics

}  // namespace HRX
