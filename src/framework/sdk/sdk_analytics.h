// SDKAnalytics is the game's facade over the outside analytics services. It talks to no service itself: each call
// goes to the proxy that was registered for the chosen service (its mode), and nothing happens for a mode without
// one. The facade acts only once its module exists (Bootstrap) and only on a device; inside the development editor
// an initialisation is answered OK at once. Proxies answer Init through the callback they are given. Main thread.
#pragma once

#include <any>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "framework/sdk/sdk_base.h"

namespace HRX {

// A parameter handed through to the proxies unchanged; its fields are the proxies' business.
struct SDKAnalyticsParameter {};

class SDKAnalytics : public SDKBase {
 public:
  enum class Mode : std::int32_t {
    Firebase = 1,
    Facebook = 2,
    AWS = 3,
    Kinesis = 4,
    Adjust = 5,
    AppsFlyer = 6,
    Bugly = 7,
    TD = 8
  };
  enum class ResultCode : std::int32_t { OK = 1, Error = 2 };
  using InitCallBack = std::function<void(ResultCode code, const std::string& msg, const std::any& data)>;
  using TimeSpan = std::chrono::milliseconds;
  using ParameterMap = std::map<std::string, std::any>;
  using ParameterList = std::vector<SDKAnalyticsParameter>;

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
  static void TraceEvent(Mode mode, const std::string& name);
  static void TraceEventI(Mode mode, const std::string& name, const std::string& parameterName, std::int32_t value);
  static void TraceEventL(Mode mode, const std::string& name, const std::string& parameterName, std::int64_t value);
  static void TraceEventD(Mode mode, const std::string& name, const std::string& parameterName, double value);
  static void TraceEventS(Mode mode, const std::string& name, const std::string& parameterName,
                          const std::string& value);
  static void TraceEventList(Mode mode, const std::string& name,
                             const std::optional<ParameterList>& list = std::nullopt);
  static void TraceEventDic(Mode mode, const std::string& name, const std::optional<ParameterMap>& map = std::nullopt);
  static void AddSessionPartnerParameter(Mode mode, const std::string& key, const std::string& value);
  static void AddSessionCallbackParameter(Mode mode, const std::string& key, const std::string& value);
  static void RemoveSessionPartnerParameter(Mode mode, const std::string& key);
  static void RemoveSessionCallbackParameter(Mode mode, const std::string& key);
  static void ResetSessionPartnerParameters(Mode mode);
  static void ResetSessionCallbackParameters(Mode mode);
  static void ResetAnalyticsData(Mode mode);
  static void SetAnalyticsCollectionEnabled(Mode mode, bool enabled);
  static void SetMinimumSessionDuration(Mode mode, TimeSpan duration);
  static void SetSessionTimeoutDuration(Mode mode, TimeSpan duration);
  static void SetUserId(Mode mode, const std::string& userId);
  static void SetUserProperty(Mode mode, const std::string& name, const std::string& property);
  // Empty text when the facade does not act (before Bootstrap, in the editor); nullopt for a mode without a proxy.
  static std::optional<std::string> GetADID(Mode mode);
  static bool ModeSupportEditor(Mode) { return false; }

  // Every registered proxy's Update / OnAppPauseChange, in mode order, while the facade acts.
  void SDKUpdate() override;
  void SDKAppPauseChange(bool isPause) override;
};

namespace Analytics {

// The base of one analytics service's proxy; every operation does nothing until a service overrides it.
class Proxy {
 public:
  explicit Proxy(SDKAnalytics::Mode mode) : mode_(mode) {}
  virtual ~Proxy() = default;

  SDKAnalytics::Mode mode() const { return mode_; }

  virtual void Init(const SDKAnalytics::InitCallBack& cb, const std::string& arg1, const std::string& arg2,
                    const std::string& arg3, bool debugMode,
                    const std::optional<std::vector<std::string>>& extraInitArgs) {}
  virtual void TraceEvent(const std::string& name) {}
  virtual void TraceEvent(const std::string& name, const std::string& parameterName, std::int32_t parameterValue) {}
  virtual void TraceEvent(const std::string& name, const std::string& parameterName, std::int64_t value) {}
  virtual void TraceEvent(const std::string& name, const std::string& parameterName, double value) {}
  virtual void TraceEvent(const std::string& name, const std::string& parameterName, const std::string& value) {}
  virtual void TraceEvent(const std::string& name, const std::optional<SDKAnalytics::ParameterMap>& parameterValue) {}
  virtual void TraceEvent(const std::string& name, const std::optional<SDKAnalytics::ParameterList>& value) {}
  virtual void AddSessionPartnerParameter(const std::string& key, const std::string& value) {}
  virtual void AddSessionCallbackParameter(const std::string& key, const std::string& value) {}
  virtual void RemoveSessionPartnerParameter(const std::string& key) {}
  virtual void RemoveSessionCallbackParameter(const std::string& key) {}
  virtual void ResetSessionPartnerParameters() {}
  virtual void ResetSessionCallbackParameters() {}
  virtual void ResetAnalyticsData() {}
  virtual void SetAnalyticsCollectionEnabled(bool enabled) {}
  virtual void SetMinimumSessionDuration(SDKAnalytics::TimeSpan duration) {}
  virtual void SetSessionTimeoutDuration(SDKAnalytics::TimeSpan duration) {}
  virtual void SetUserId(const std::string& userId) {}
  virtual void SetUserProperty(const std::string& name, const std::string& property) {}
  virtual std::string GetADID() { return {}; }
  virtual void Update() {}
  virtual void OnAppPauseChange(bool isPause) {}

  // Adds p under its own mode; a second proxy for a mode raises platform::DuplicateKey.
  static void Register(std::shared_ptr<Proxy> p);
  // The proxy of a mode, or null.
  // Shared, so that a proxy dropped while one of its calls runs lives until that call returns.
  static std::shared_ptr<Proxy> P(SDKAnalytics::Mode mode);
  // The registered proxies of this run, one per mode.
  static std::map<SDKAnalytics::Mode, std::shared_ptr<Proxy>>& Proxies();
  // Update / OnAppPauseChange of every registered proxy in mode order; an error ends the pass and reaches the caller.
  static void SDKUpdate();
  static void SDKAppPauseChange(bool isPause);

 private:
  SDKAnalytics::Mode mode_;
};

}  // namespace Analytics

}  // namespace HRX
