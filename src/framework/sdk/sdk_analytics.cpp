#include "framework/sdk/sdk_analytics.h"

#include "framework/sdk/sdk_mgr.h"
#include "platform/core/console.h"
#include "platform/core/error.h"
#include "platform/core/numbers.h"
#include "platform/core/run_local.h"

namespace HRX {

namespace {

struct AnalyticsState {
  std::shared_ptr<SDKAnalytics> inst;
  std::map<SDKAnalytics::Mode, std::shared_ptr<Analytics::Proxy>> proxies;
};

platform::RunLocal<AnalyticsState> g_analytics;

// The proxy a call goes to: none before Bootstrap, inside the editor, or for a mode nobody registered.
std::shared_ptr<Analytics::Proxy> Target(SDKAnalytics::Mode mode) {
  if (!SDKAnalytics::CheckSdkValid(mode)) return nullptr;
  return Analytics::Proxy::P(mode);
}

}  // namespace

void SDKAnalytics::Bootstrap() {
  try {
    auto inst = std::make_shared<SDKAnalytics>();
    g_analytics->inst = inst;
    SDKMgr::RegisterSDK(inst);
  } catch (const std::exception& e) {
    platform::Console::Warning(std::string("SDKAnalytics Bootstrap failed: ") + e.what());
  }
}

bool SDKAnalytics::CheckInst() { return g_analytics->inst != nullptr; }
bool SDKAnalytics::CheckSdkValid(Mode) { return CheckInst() && !SDKMgr::InEditor(); }
void SDKAnalytics::ResetInstance() { g_analytics->inst.reset(); }

void SDKAnalytics::Init(Mode mode, InitCallBack cb, std::string arg1, std::string arg2, std::string arg3,
                        bool debugMode, std::optional<std::vector<std::string>> extraInitArgs) {
  if (!CheckInst()) return;
  if (SDKMgr::InEditor()) {
    if (cb) cb(ResultCode::OK, {}, std::any());
    return;
  }
  if (const auto proxy = Target(mode)) proxy->Init(cb, arg1, arg2, arg3, debugMode, extraInitArgs);
}

void SDKAnalytics::TraceEvent(Mode mode, const std::string& name) {
  if (const auto proxy = Target(mode)) proxy->TraceEvent(name);
}
void SDKAnalytics::TraceEventI(Mode mode, const std::string& name, const std::string& parameterName,
                               std::int32_t value) {
  if (const auto proxy = Target(mode)) proxy->TraceEvent(name, parameterName, value);
}
void SDKAnalytics::TraceEventL(Mode mode, const std::string& name, const std::string& parameterName,
                               std::int64_t value) {
  if (const auto proxy = Target(mode)) proxy->TraceEvent(name, parameterName, value);
}
void SDKAnalytics::TraceEventD(Mode mode, const std::string& name, const std::string& parameterName, double value) {
  if (const auto proxy = Target(mode)) proxy->TraceEvent(name, parameterName, value);
}
void SDKAnalytics::TraceEventS(Mode mode, const std::string& name, const std::string& parameterName,
                               const std::string& value) {
  if (const auto proxy = Target(mode)) proxy->TraceEvent(name, parameterName, value);
}
void SDKAnalytics::TraceEventList(Mode mode, const std::string& name, const std::optional<ParameterList>& list) {
  if (const auto proxy = Target(mode)) proxy->TraceEvent(name, list);
}
void SDKAnalytics::TraceEventDic(Mode mode, const std::string& name, const std::optional<ParameterMap>& map) {
  if (const auto proxy = Target(mode)) proxy->TraceEvent(name, map);
}
void SDKAnalytics::AddSessionPartnerParameter(Mode mode, const std::string& key, const std::string& value) {
  if (const auto proxy = Target(mode)) proxy->AddSessionPartnerParameter(key, value);
}
void SDKAnalytics::AddSessionCallbackParameter(Mode mode, const std::string& key, const std::string& value) {
  if (const auto proxy = Target(mode)) proxy->AddSessionCallbackParameter(key, value);
}
void SDKAnalytics::RemoveSessionPartnerParameter(Mode mode, const std::string& key) {
  if (const auto proxy = Target(mode)) proxy->RemoveSessionPartnerParameter(key);
}
void SDKAnalytics::RemoveSessionCallbackParameter(Mode mode, const std::string& key) {
  if (const auto proxy = Target(mode)) proxy->RemoveSessionCallbackParameter(key);
}
void SDKAnalytics::ResetSessionPartnerParameters(Mode mode) {
  if (const auto proxy = Target(mode)) proxy->ResetSessionPartnerParameters();
}
void SDKAnalytics::ResetSessionCallbackParameters(Mode mode) {
  if (const auto proxy = Target(mode)) proxy->ResetSessionCallbackParameters();
}
void SDKAnalytics::ResetAnalyticsData(Mode mode) {
  if (const auto proxy = Target(mode)) proxy->ResetAnalyticsData();
}
void SDKAnalytics::SetAnalyticsCollectionEnabled(Mode mode, bool enabled) {
  if (const auto proxy = Target(mode)) proxy->SetAnalyticsCollectionEnabled(enabled);
}
void SDKAnalytics::SetMinimumSessionDuration(Mode mode, TimeSpan duration) {
  if (const auto proxy = Target(mode)) proxy->SetMinimumSessionDuration(duration);
}
void SDKAnalytics::SetSessionTimeoutDuration(Mode mode, TimeSpan duration) {
  if (const auto proxy = Target(mode)) proxy->SetSessionTimeoutDuration(duration);
}
void SDKAnalytics::SetUserId(Mode mode, const std::string& userId) {
  if (const auto proxy = Target(mode)) proxy->SetUserId(userId);
}
void SDKAnalytics::SetUserProperty(Mode mode, const std::string& name, const std::string& property) {
  if (const auto proxy = Target(mode)) proxy->SetUserProperty(name, property);
}

std::optional<std::string> SDKAnalytics::GetADID(Mode mode) {
  if (!CheckSdkValid(mode)) return std::string();
  const auto proxy = Analytics::Proxy::P(mode);
  if (!proxy) return std::nullopt;
  return proxy->GetADID();
}

void SDKAnalytics::SDKUpdate() {
  if (CheckSdkValid(Mode::Firebase)) Analytics::Proxy::SDKUpdate();
}

void SDKAnalytics::SDKAppPauseChange(bool isPause) {
  if (CheckSdkValid(Mode::Firebase)) Analytics::Proxy::SDKAppPauseChange(isPause);
}

namespace Analytics {

void Proxy::Register(std::shared_ptr<Proxy> p) {
  if (!p) return;
  const auto mode = p->mode();
  if (!Proxies().emplace(mode, std::move(p)).second) {
    throw platform::DuplicateKey("an analytics proxy is registered already for mode " +
                                 platform::FormatInt(static_cast<std::int32_t>(mode)));
  }
}

std::shared_ptr<Proxy> Proxy::P(SDKAnalytics::Mode mode) {
  auto& proxies = Proxies();
  auto it = proxies.find(mode);
  return it == proxies.end() ? nullptr : it->second;
}

std::map<SDKAnalytics::Mode, std::shared_ptr<Proxy>>& Proxy::Proxies() { return g_analytics->proxies; }

// The loops walk a copy, so a proxy may register another or be dropped while it runs; each lives until its call ends.
void Proxy::SDKUpdate() {
  const auto proxies = Proxies();
  for (const auto& [mode, proxy] : proxies) proxy->Update();
}

void Proxy::SDKAppPauseChange(bool isPause) {
  const auto proxies = Proxies();
  for (const auto& [mode, proxy] : proxies) proxy->OnAppPauseChange(isPause);
}

}  // namespace Analytics

}  // namespace HRX
