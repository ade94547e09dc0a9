// Renews the account token and then the character token once an hour while a character is in play. The hour is
// timed on a worker thread on the run's clock; each tick only hands the refresh to the main thread
// (ThreadManager::RunInMainThread), where it reads the shared state and sends its requests. Started when a
// character's token has been obtained, stopped while another character is set and when the game fires
// "OnApplicationQuit". Main thread.
#pragma once

#include <any>
#include <memory>
#include <vector>

namespace VSP {

class WorkerTimer;

class SDKAuthRefreshManager {
 public:
  static constexpr std::int64_t kIntervalMillis = 3600000;

  static SDKAuthRefreshManager& Manager();
  static void Start();
  static void Stop();
  // The "OnApplicationQuit" listener.
  static void OnDestroy(const std::vector<std::any>& args);
  // One refresh, as each tick runs it on the main thread.
  static void RefreshToken();

  static bool enableLog;
  bool isInit = false;
  // Ticks so far (diagnostics).
  std::uint64_t TickCount() const;
  bool Running() const;

  SDKAuthRefreshManager();
  ~SDKAuthRefreshManager();

 private:
  std::unique_ptr<WorkerTimer> refreshTokenTimer;
};

}  // namespace VSP
