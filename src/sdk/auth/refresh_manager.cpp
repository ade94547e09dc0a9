#include "sdk/auth/refresh_manager.h"

#include <nlohmann/json.hpp>

#include "platform/core/clock.h"
#include "platform/core/console.h"
#include "platform/core/date_time.h"
#include "platform/core/numbers.h"
#include "platform/core/run_local.h"
#include "sdk/auth/sdk_auth.h"
#include "sdk/auth/sdk_gateway.h"
#include "sdk/core/json_read.h"
#include "sdk/core/sdk_core.h"
#include "sdk/core/v3_sdk_manager.h"
#include "sdk/core/worker_timer.h"

namespace VSP {

namespace {
platform::RunLocal<SDKAuthRefreshManager> g_manager;

void Debug(const std::string& line) {
  if (SDKAuthRefreshManager::enableLog) platform::Console::Info("[SDKAuthRefreshManager] : " + line);
}

// Seconds since 1970-01-01 UTC on the run's clock.
std::int64_t NowSeconds() {
  constexpr std::int64_t kUnixEpochTicks = 621355968000000000;
  return (platform::GetClock().UtcTicks() - kUnixEpochTicks) / 10000000;
}

void RefreshCharacter() {
  auto& manager = V3SDKManager::Manager();
  if (manager.AccountToken().empty()) {
    platform::Console::Error("Account token is empty!");
    return;
  }
  const std::string characterId = manager.CharacterInfo().CharacterId;
  if (characterId.empty()) {
    platform::Console::Error("characterId is empty!");
    return;
  }
  // An account token that has run out cannot buy a character token; the next hour tries again.
  const std::int64_t expireAt = manager.AuthResultInfo().expire_at;
  if (expireAt != 0 && expireAt <= NowSeconds()) {
    platform::Console::Error("Account token expire_at " + platform::FormatInt(expireAt) + "!");
    return;
  }
  SDKGateway::GetJWTToken(characterId, SDKAuthImplement::SharedManager().Scope(),
                          [](bool ok, const std::string&, const std::optional<std::string>& content) {
                            Debug(std::string("character token refreshed: ") + (ok ? "true" : "false"));
                            if (ok && content) V3SDKManager::Manager().GateWayResultInfo().SetGateway2Info(content);
                          });
}
}  // namespace

bool SDKAuthRefreshManager::enableLog = false;

// The queue the ticks post to is made first, so it ends after the manager has joined its timer.
SDKAuthRefreshManager::SDKAuthRefreshManager() { ThreadManager::EnsureQueue(); }
SDKAuthRefreshManager::~SDKAuthRefreshManager() = default;

SDKAuthRefreshManager& SDKAuthRefreshManager::Manager() { return *g_manager; }

std::uint64_t SDKAuthRefreshManager::TickCount() const { return refreshTokenTimer ? refreshTokenTimer->TickCount() : 0; }
bool SDKAuthRefreshManager::Running() const { return refreshTokenTimer && refreshTokenTimer->Running(); }

void SDKAuthRefreshManager::Start() {
  auto& self = Manager();
  if (self.isInit) {
    self.refreshTokenTimer->Start();
    return;
  }
  self.refreshTokenTimer = std::make_unique<WorkerTimer>(kIntervalMillis, true, [] {
    ThreadManager::RunInMainThread([] { RefreshToken(); });
  });
  self.refreshTokenTimer->Start();
  V3SDKManager::Manager().RegisterEvent("OnApplicationQuit", &SDKAuthRefreshManager::OnDestroy, &self);
  self.isInit = true;
}

void SDKAuthRefreshManager::Stop() {
  Debug("stop");
  if (!g_manager.Exists()) return;
  auto& self = Manager();
  if (self.isInit) self.refreshTokenTimer->Stop();
}

void SDKAuthRefreshManager::OnDestroy(const std::vector<std::any>&) {
  Debug("OnDestroy");
  Stop();
}

void SDKAuthRefreshManager::RefreshToken() {
  Debug("RefreshToken");
  auto& manager = V3SDKManager::Manager();
  if (manager.AccountToken().empty()) {
    platform::Console::Error("VSPERROR : AccountToken is empty");
    return;
  }
  const auto& implement = SDKAuthImplement::SharedManager();
  Debug("service auth2, path /refresh/token, client id " + implement.ClientID() + ", scopes " + implement.Scope());
  SDKCore::Values params;
  params.Set("access_token", manager.AuthResultInfo().access_token);
  params.Set("client_id", implement.ClientID());
  params.Set("scopes", implement.Scope());
  SDKCore::VSPAccountRequest("auth2", "/refresh/token", SDKCore::Method::Get, std::move(params),
                             [](bool ok, const std::string&, const std::optional<std::string>& data) {
                               Debug(std::string("account token refreshed: ") + (ok ? "true" : "false"));
                               if (!ok) return;
                               const auto answer = ParseObject(data.value_or(""));
                               if (!answer) return;
                               auto& info = V3SDKManager::Manager().AuthResultInfo();
                               try {
                                 const std::string jwt = SafeGetString(&*answer, "jwt");
                                 if (!jwt.empty()) info.jwt = jwt;
                                 const std::string expireAt = SafeGetString(&*answer, "expire_at");
                                 if (!expireAt.empty()) {
                                   const auto parsed = platform::ParseInt64(expireAt);
                                   if (!parsed) return;
                                   info.expire_at = *parsed;
                                 }
                               } catch (const std::exception&) {
                                 return;  // a null value ends the tick like any other unreadable answer
                               }
                               RefreshCharacter();
                             });
}

}  // namespace VSP
