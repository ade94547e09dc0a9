#include "chat/client/connection_mgr.h"

#include "chat/client/chat_implement.h"
#include "chat/utils/common_util.h"
#include "chat/utils/logger.h"
#include "chat/utils/thread_mgr.h"
#include "sdk/core/v3_sdk_manager.h"

namespace VSP::Chat {

using Utils::Logger;

ConnectionMgr::ConnectionMgr() = default;

ConnectionMgr::~ConnectionMgr() {
  // The timers end before the rest of the state goes.
  reconnectTimer.reset();
  netCheckTimer.reset();
  netDoubleCheckTimer.reset();
}

void ConnectionMgr::Init(bool reconnectAfterFailure, int heartbeat, int) {
  autoReconnect = reconnectAfterFailure;
  isOnline = false;
  if (!reconnectTimer) reconnectTimer = std::make_unique<Utils::ChatTimer>(reconnectInterval, [this] { OnReconnectTick(); });
  if (!netCheckTimer) netCheckTimer = std::make_unique<Utils::ChatTimer>(netCheckInterval, [this] { OnNetCheckTick(); });
  if (!netDoubleCheckTimer) {
    netDoubleCheckTimer = std::make_unique<Utils::ChatTimer>(netDoubleCheckInterval, [this] { OnDoubleCheckTick(); });
  }
  HeartBeat::Instance().SetHeartBeatInterval(heartbeat);
}

void ConnectionMgr::OnLoginSuccess() {
  isOnline = true;
  isReconnecting = false;
  HeartBeat::Instance().StartHeartBeat();
  Utils::ThreadMgr::RunInMainThread([] {
    if (Utils::Singleton<ConnectionMgr>::Exists()) Instance().ReadNetworkState();
  });
  StartNetCheck();
}

void ConnectionMgr::OnLoginFail() {
  isOnline = false;
  isReconnecting = false;
  if (autoReconnect) StartReconnect();
}

void ConnectionMgr::HeartBeatFailed() { OnDisconnect(); }

void ConnectionMgr::OnDisconnect() {
  Logger::Log("检测到网路连接已断开，尝试重新连接......");
  Utils::ThreadMgr::RunInMainThread([] { GlobalValues::chatClientHandler().OnDisconnect(); });
  Reconnect();
}

void ConnectionMgr::Reconnect() {
  Logger::Log("Reconnect");
  bool expected = false;
  if (!isReconnecting.compare_exchange_strong(expected, true)) {
    Logger::Log("Reconnect...return, do nothing");
    return;
  }
  isOnline = false;
  ++reconnects_;
  StopNetCheck();
  StopNetDoubleCheck();
  HeartBeat::Instance().StopHeartBeat();
  ChatImplement::Connect(false);
}

void ConnectionMgr::StopAll() {
  isOnline = false;
  StopReconnect();
  StopNetCheck();
  StopNetDoubleCheck();
  if (Utils::Singleton<HeartBeat>::Exists()) HeartBeat::Instance().StopHeartBeat();
}

void ConnectionMgr::StartReconnect() {
  if (reconnectTimer) reconnectTimer->Start();
}
void ConnectionMgr::StopReconnect() {
  if (reconnectTimer) reconnectTimer->Stop();
}
void ConnectionMgr::StartNetCheck() {
  if (netCheckTimer) netCheckTimer->Start();
}
void ConnectionMgr::StopNetCheck() {
  if (netCheckTimer) netCheckTimer->Stop();
}
void ConnectionMgr::StartNetDoubleCheck() {
  if (netDoubleCheckTimer) netDoubleCheckTimer->Start();
}
void ConnectionMgr::StopNetDoubleCheck() {
  netDoubleCheckCount = 0;
  if (netDoubleCheckTimer) netDoubleCheckTimer->Stop();
}

bool ConnectionMgr::ReconnectTimerRunning() const { return reconnectTimer && reconnectTimer->Running(); }
bool ConnectionMgr::NetCheckRunning() const { return netCheckTimer && netCheckTimer->Running(); }
bool ConnectionMgr::NetDoubleCheckRunning() const { return netDoubleCheckTimer && netDoubleCheckTimer->Running(); }

void ConnectionMgr::OnReconnectTick() {
  StopReconnect();
  if (!isOnline) Reconnect();
}

void ConnectionMgr::OnNetCheckTick() {
  Utils::ThreadMgr::RunInMainThread([] {
    if (Utils::Singleton<ConnectionMgr>::Exists()) Instance().CheckNetwork();
  });
}

void ConnectionMgr::ReadNetworkState() {
  try {
    const auto reachability = platform::NetworkState::Reachability();
    const std::string address = Utils::CommonUtil::GetIPAddress();
    std::lock_guard lock(stateMutex_);
    networkReachability = reachability;
    localIP = address;
  } catch (...) {
    // an unreadable network state is read again at the next login
  }
}

void ConnectionMgr::CheckNetwork() {
  try {
    const auto now = platform::NetworkState::Reachability();
    bool changed = false;
    bool lan = false;
    {
      std::lock_guard lock(stateMutex_);
      changed = now != networkReachability;
      if (changed) networkReachability = now;
      lan = networkReachability == platform::NetworkReachability::ReachableViaLocalAreaNetwork;
    }
    if (changed && now == platform::NetworkReachability::NotReachable) {
      DoubleCheckInternet();
      return;
    }
    if (lan) {
      const std::string address = Utils::CommonUtil::GetIPAddress();
      bool moved = false;
      {
        std::lock_guard lock(stateMutex_);
        moved = address != localIP;
        if (moved) localIP = address;
      }
      if (moved) {
        Reconnect();
        return;
      }
    }
    if (changed) Reconnect();
  } catch (...) {
    // a failed check waits for the next tick
  }
}

void ConnectionMgr::DoubleCheckInternet() {
  if (!Utils::CommonUtil::Instance().HeartBeatPending()) HeartBeat::Ping();
  StartNetDoubleCheck();
}

void ConnectionMgr::OnDoubleCheckTick() {
  try {
    const int count = ++netDoubleCheckCount;
    if (!Utils::CommonUtil::Instance().HeartBeatPending()) {
      StopNetDoubleCheck();
      return;
    }
    if (count < NET_DOUBLE_CHECK_MAX_COUNT) return;
    StopNetDoubleCheck();
    Reconnect();
  } catch (...) {
    StopNetDoubleCheck();
  }
}

HeartBeat::HeartBeat() : heartBeatTimer(std::make_unique<Utils::ChatTimer>(15000, [this] { OnTick(); })) {
  V3SDKManager::Manager().RegisterEvent(
      "OnApplicationQuit",
      [](const V3SDKManager::EventArgs&) {
        if (Utils::Singleton<HeartBeat>::Exists()) Instance().StopHeartBeat();
      },
      this);
}

HeartBeat::~HeartBeat() { heartBeatTimer.reset(); }

void HeartBeat::SetHeartBeatInterval(int seconds) {
  heartBeatInterval = seconds * 1000;
  heartBeatTimer->SetInterval(heartBeatInterval);
}

void HeartBeat::StartHeartBeat() { heartBeatTimer->Start(); }

void HeartBeat::StopHeartBeat() {
  heartBeatTimer->Stop();
  Utils::CommonUtil::Instance().ClearHeartBeatFiredList();
}

bool HeartBeat::Running() const { return heartBeatTimer->Running(); }

void HeartBeat::OnTick() {
  if (Utils::CommonUtil::Instance().HeartBeatPending()) {
    const std::int64_t silence = Utils::CommonUtil::CurrentTimeMillis() - Utils::CommonUtil::ReceiveStanzaUtcTime();
    if (silence <= heartBeatInterval) {
      Logger::Log("HeartBeatEventHandler...do nothing");
      return;
    }
    Logger::Log("HeartBeatEventHandler...failed");
    if (Utils::Singleton<ConnectionMgr>::Exists()) ConnectionMgr::Instance().HeartBeatFailed();
    return;
  }
  Logger::Log("HeartBeatEventHandler...do ping");
  Ping();
}

void HeartBeat::Ping() {
  XmlElement iq("iq");
  const std::string id = ChatImplement::NextStanzaId();
  iq.SetAttribute("type", "get").SetAttribute("id", id).SetAttribute("to", ChatImplement::XmppDomain());
  iq.Add("ping", "urn:xmpp:ping");
  Utils::CommonUtil::Instance().AddHeartBeatFiredId(id);
  Logger::Log("Send Ping Iq Async");
  ChatImplement::Send(iq);
}

}  // namespace VSP::Chat
