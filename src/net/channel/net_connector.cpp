#include "net/channel/net_connector.h"

#include "framework/boot_report/bi_log_info.h"
#include "framework/threads/thread_mgr.h"
#include "identity/entrance/entrance.h"
#include "net/channel/net_msg_data.h"
#include "net/channel/net_msg_mgr.h"
#include "platform/core/text_format.h"
#include "transport/tcp/net_utils.h"
#include "transport/tcp/tcp_connection.h"

namespace HRX {

std::atomic<bool> NetConnector::s_HandleDisconnectedDirectly{false};

std::shared_ptr<NetConnector> NetConnector::Create(std::string name) {
  // The main thread is the one that first reaches the main-thread queue: make sure it is this one, not a receive
  // thread reporting a result.
  ThreadMgr::IsMainThread();
  auto connector = std::make_shared<NetConnector>(std::move(name));
  connector->nc_ = TCPClient::Create(connector);
  connector->nc_->SetPack(std::make_shared<HRXPack>());
  return connector;
}

NetConnector::NetConnector(std::string name) : name_(std::move(name)) {}

bool NetConnector::ConnectToServer(std::string_view address, int port) {
  const std::string key = Entrance::GetEntranceInfo(EntranceKey::rsaPK).value_or("");
  // Set before the attempt starts: the transport's threads may end it, and clear this, before Connect returns.
  isConnecting_ = true;
  try {
    nc_->Connect(address, port, key, kConnectTimeoutSeconds);
  } catch (const std::exception& e) {
    isConnecting_ = false;
    Fire(&NetConnector::OnConnectResult, kNotConnected);
    BILogInfo::UpdateFTEStageParameter(
        platform::Format(" connect to server fail address:{0}, port:{1}, error{2}", address, port, e.what()));
    return false;
  }
  return true;
}

void NetConnector::DisconnectFromServer() {
  if (auto connection = Connection()) connection->Close();
  ForgetConnection();
  isConnecting_ = false;
  // Also the attempt that may still be connecting or exchanging keys: it is superseded and its socket closed, so a
  // dropped connector never connects later or feeds the shared message queue.
  nc_->Close();
}

void NetConnector::RegisterConnectResult(SocketErrorHandler fun) {
  std::lock_guard guard(lock_);
  OnConnectResult.Add(std::move(fun));
}

void NetConnector::RegisterDisconnected(SocketErrorHandler fun) {
  std::lock_guard guard(lock_);
  OnDisconnected.Add(std::move(fun));
}

void NetConnector::UnregisterConnectResult(const SocketErrorHandler& fun) {
  std::lock_guard guard(lock_);
  OnConnectResult.Remove(fun);
}

void NetConnector::UnregisterDisconnected(const SocketErrorHandler& fun) {
  std::lock_guard guard(lock_);
  OnDisconnected.Remove(fun);
}

bool NetConnector::SendToServerRaw(std::uint32_t msgNo, std::span<const std::uint8_t> data) {
  auto connection = Connection();
  if (!connection) return false;
  connection->Send(NetMsgData::MakeByte(msgNo, data));
  return true;
}

bool NetConnector::SendToServer(std::uint32_t msgNo, std::span<const std::uint8_t> data) {
  auto connection = Connection();
  if (!connection) return false;
  connection->Send(data);
  return true;
}

bool NetConnector::IsConnected() const { return Connection() != nullptr; }

bool NetConnector::IsConnectedByTest() const {
  auto connection = Connection();
  if (!connection) return false;
  if (auto tcp = std::dynamic_pointer_cast<TCPConnection>(connection)) return NetUtils::IsSocketConnected(tcp->Socket());
  return true;
}

std::shared_ptr<IConnection> NetConnector::Connection() const {
  std::lock_guard guard(lock_);
  return m_Connection;
}

void NetConnector::ForgetConnection() {
  std::lock_guard guard(lock_);
  m_Connection.reset();
}

void NetConnector::Fire(ErrorEvent NetConnector::*event, int code) {
  ErrorEvent handlers;
  {
    std::lock_guard guard(lock_);
    handlers = this->*event;
  }
  handlers.Invoke(code);
}

void NetConnector::Post(ErrorEvent NetConnector::*event, int code) {
  // The connector stays alive until the result is told, even when the game logic has dropped it meanwhile.
  auto self = shared_from_this();
  ThreadMgr::RunInMainThread([self, event, code] { self->Fire(event, code); });
}

void NetConnector::HandleInitialize(std::shared_ptr<IConnection> connection) {
  std::lock_guard guard(lock_);
  m_Connection = std::move(connection);
}

void NetConnector::HandleConnected(bool connected) {
  isConnecting_ = false;
  Post(&NetConnector::OnConnectResult, connected ? kSuccess : kNotConnected);
}

void NetConnector::Handle(platform::Bytes message) { NetMsgMgr::AddMsg(NetMsgData::FromByte(std::move(message))); }

// A disconnect or close leaves isConnecting_ alone: every attempt ends with HandleConnected, and the old connection
// closes inside a new ConnectToServer, whose attempt is connecting by then.
void NetConnector::HandleDisconnected() {
  ForgetConnection();
  if (ThreadMgr::IsMainThread() && s_HandleDisconnectedDirectly.load()) {
    Fire(&NetConnector::OnDisconnected, kDisconnecting);
  } else {
    Post(&NetConnector::OnDisconnected, kDisconnecting);
  }
}

void NetConnector::HandleClose() { ForgetConnection(); }

}  // namespace HRX
