// Keeps the chat connection alive: knows whether the client is online, retries a failed login every 5 s, watches
// the network's reachability and the local address every 5 s, double-checks a lost network with a ping (1 s, five
// times), and reconnects when the heartbeat finds the server silent. Timer ticks run on worker threads; the
// reachability and address checks run on the main thread. The flags and the count are atomics.
#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <string>

#include "chat/utils/chat_timer.h"
#include "chat/utils/singleton.h"
#include "platform/network/network_state.h"

namespace VSP::Chat {

class ConnectionMgr {
 public:
  static constexpr std::int64_t reconnectInterval = 5000;
  static constexpr std::int64_t netCheckInterval = 5000;
  static constexpr std::int64_t netDoubleCheckInterval = 1000;
  static constexpr int NET_DOUBLE_CHECK_MAX_COUNT = 5;

  static ConnectionMgr& Instance() { return Utils::Singleton<ConnectionMgr>::Instance(); }

  ConnectionMgr();
  ~ConnectionMgr();

  void Init(bool autoReconnect, int heartbeat = 15, int longterm = 15);
  void OnLoginSuccess();
  void OnLoginFail();
  void HeartBeatFailed();
  void Reconnect();
  // Stops the retry, the net checks and the heartbeat, and goes offline (the game closed the chat).
  void StopAll();

  void StartReconnect();
  void StopReconnect();
  void StartNetCheck();
  void StopNetCheck();
  void StartNetDoubleCheck();
  void StopNetDoubleCheck();

  bool IsOnline() const { return isOnline.load(); }
  bool IsReconnecting() const { return isReconnecting.load(); }
  bool ReconnectTimerRunning() const;
  bool NetCheckRunning() const;
  bool NetDoubleCheckRunning() const;
  int NetDoubleCheckCount() const { return netDoubleCheckCount.load(); }
  // How many reconnections started (tests).
  int ReconnectCount() const { return reconnects_.load(); }

  // The net check's work, on the main thread.
  void CheckNetwork();

 private:
  void OnDisconnect();
  void DoubleCheckInternet();
  void OnReconnectTick();
  void OnNetCheckTick();
  void OnDoubleCheckTick();
  void ReadNetworkState();

  std::atomic<bool> isOnline{false};
  std::atomic<bool> autoReconnect{true};
  std::atomic<bool> isReconnecting{false};
  std::atomic<int> netDoubleCheckCount{0};
  std::atomic<int> reconnects_{0};
  std::mutex stateMutex_;  // the last seen network
  platform::NetworkReachability networkReachability = platform::NetworkReachability::NotReachable;
  std::string localIP;
  std::unique_ptr<Utils::ChatTimer> reconnectTimer;
  std::unique_ptr<Utils::ChatTimer> netCheckTimer;
  std::unique_ptr<Utils::ChatTimer> netDoubleCheckTimer;
};

class HeartBeat {
 public:
  static HeartBeat& Instance() { return Utils::Singleton<HeartBeat>::Instance(); }

  HeartBeat();
  ~HeartBeat();

  // In milliseconds; set in seconds.
  int HeartBeatInterval() const { return heartBeatInterval.load(); }
  void SetHeartBeatInterval(int seconds);
  void StartHeartBeat();
  // Also forgets the pings not yet answered.
  void StopHeartBeat();
  bool Running() const;
  static void Ping();

 private:
  void OnTick();
  std::atomic<int> heartBeatInterval{15000};
  std::unique_ptr<Utils::ChatTimer> heartBeatTimer;
};

}  // namespace VSP::Chat
