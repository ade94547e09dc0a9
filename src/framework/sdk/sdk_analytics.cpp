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

void SDKAnalytics::SetAnalyticsCollectionEnabled(Mode mode, bool enabled) {
  if (const auto proxy = Target(mode)) proxy->SetAnalyticsCollectionEnabled(enabled);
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

}  // namespace Analytics

}  // namespace HRX
