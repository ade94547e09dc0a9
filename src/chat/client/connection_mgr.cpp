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
  reconnectTimer_.reset();
  netCheckTimer_.reset();
  netDoubleCheckTimer_.reset();
}

void ConnectionMgr::Init(bool autoReconnect, int heartbeat, int) {
  autoReconnect_ = autoReconnect;
  isOnline_ = false;
  if (!reconnectTimer_) reconnectTimer_ = std::make_unique<Utils::ChatTimer>(reconnectInterval, [this] { OnReconnectTick(); });
  if (!netCheckTimer_) netCheckTimer_ = std::make_unique<Utils::ChatTimer>(netCheckInterval, [this] { OnNetCheckTick(); });
  if (!netDoubleCheckTimer_) {
    netDoubleCheckTimer_ = std::make_unique<Utils::ChatTimer>(netDoubleCheckInterval, [this] { OnDoubleCheckTick(); });
  }
  HeartBeat::Instance().SetHeartBeatInterval(heartbeat);
}

void ConnectionMgr::OnLoginSuccess() {
  isOnline_ = true;
  isReconnecting_ = false;
  HeartBeat::Instance().StartHeartBeat();
  Utils::ThreadMgr::RunInMainThread([] {
    if (Utils::Singleton<ConnectionMgr>::Exists()) Instance().ReadNetworkState();
  });
  StartNetCheck();
}

void ConnectionMgr::OnLoginFail() {
  isOnline_ = false;
  isReconnecting_ = false;
  if (autoReconnect_) StartReconnect();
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
  if (!isReconnecting_.compare_exchange_strong(expected, true)) {
    Logger::Log("Reconnect...return, do nothing");
    return;
  }
  isOnline_ = false;
  ++reconnects_;
  StopNetCheck();
  StopNetDoubleCheck();
  HeartBeat::Instance().StopHeartBeat();
  ChatImplement::Connect(false);
}

void ConnectionMgr::StopAll() {
  isOnline_ = false;
  StopReconnect();
  StopNetCheck();
  StopNetDoubleCheck();
  if (Utils::Singleton<HeartBeat>::Exists()) HeartBeat::Instance().StopHeartBeat();
}

void ConnectionMgr::StartReconnect() {
  if (reconnectTimer_) reconnectTimer_->Start();
}
void ConnectionMgr::StopReconnect() {
  if (reconnectTimer_) reconnectTimer_->Stop();
}
void ConnectionMgr::StartNetCheck() {
  if (netCheckTimer_) netCheckTimer_->Start();
}
void ConnectionMgr::StopNetCheck() {
  if (netCheckTimer_) netCheckTimer_->Stop();
}
void ConnectionMgr::StartNetDoubleCheck() {
  if (netDoubleCheckTimer_) netDoubleCheckTimer_->Start();
}
void ConnectionMgr::StopNetDoubleCheck() {
  netDoubleCheckCount_ = 0;
  if (netDoubleCheckTimer_) netDoubleCheckTimer_->Stop();
}

bool ConnectionMgr::ReconnectTimerRunning() const { return reconnectTimer_ && reconnectTimer_->Running(); }
bool ConnectionMgr::NetCheckRunning() const { return netCheckTimer_ && netCheckTimer_->Running(); }
bool ConnectionMgr::NetDoubleCheckRunning() const { return netDoubleCheckTimer_ && netDoubleCheckTimer_->Running(); }

void ConnectionMgr::OnReconnectTick() {
  StopReconnect();
  if (!isOnline_) Reconnect();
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
    networkReachability_ = reachability;
    localIP_ = address;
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
      changed = now != networkReachability_;
      if (changed) networkReachability_ = now;
      lan = networkReachability_ == platform::NetworkReachability::ReachableViaLocalAreaNetwork;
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
        moved = address != localIP_;
        if (moved) localIP_ = address;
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
    const int count = ++netDoubleCheckCount_;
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

HeartBeat::HeartBeat() : heartBeatTimer_(std::make_unique<Utils::ChatTimer>(15000, [this] { OnTick(); })) {
  V3SDKManager::Manager().RegisterEvent(
      "OnApplicationQuit",
      [](const V3SDKManager::EventArgs&) {
        if (Utils::Singleton<HeartBeat>::Exists()) Instance().StopHeartBeat();
      },
      this);
}

HeartBeat::~HeartBeat() { heartBeatTimer_.reset(); }

void HeartBeat::SetHeartBeatInterval(int seconds) {
  heartBeatInterval_ = seconds * 1000;
  heartBeatTimer_->SetInterval(heartBeatInterval_);
}

void HeartBeat::StartHeartBeat() { heartBeatTimer_->Start(); }

void HeartBeat::StopHeartBeat() {
  heartBeatTimer_->Stop();
  Utils::CommonUtil::Instance().ClearHeartBeatFiredList();
}

bool HeartBeat::Running() const { return heartBeatTimer_->Running(); }

void HeartBeat::OnTick() {
  if (Utils::CommonUtil::Instance().HeartBeatPending()) {
    const std::int64_t silence = Utils::CommonUtil::CurrentTimeMillis() - Utils::CommonUtil::ReceiveStanzaUtcTime();
    if (silence <= heartBeatInterval_) {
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
