// The game's connection to its server: the message handler of one TCPClient that speaks game frames (HRXPack).
// The game logic connects it, sends messages by id and hears the connect result and the disconnect on the main
// thread; received messages go to NetMsgMgr's queue from the receive thread.
// Socket results: 0 connected, 10057 not connected (the connect failed), 10101 disconnected.
#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <string>

#include "platform/core/event.h"
#include "transport/tcp/tcp_client.h"

namespace HRX {

class NetConnector final : public IHandlerMessage, public std::enable_shared_from_this<NetConnector> {
 public:
  static constexpr int kSuccess = 0;
  static constexpr int kNotConnected = 10057;
  static constexpr int kDisconnecting = 10101;
  static constexpr int kConnectTimeoutSeconds = 10;

  using SocketErrorHandler = platform::Delegate<void(int)>;

  // With s_HandleDisconnectedDirectly set, a disconnect seen on the main thread is reported at once instead of
  // through the main-thread queue.
  static std::atomic<bool> s_HandleDisconnectedDirectly;

  // A connector with a new TCPClient that speaks HRXPack. Main thread.
  static std::shared_ptr<NetConnector> Create(std::string name);
  explicit NetConnector(std::string name);

  // Connects with the public key of the entrance entry "sign" (the configured key when it is empty) and a 10 s
  // connect time-out. When the connect call itself fails, OnConnectResult hears 10057 at once, the boot-stage report
  // gets the failure, and the answer is false.
  bool ConnectToServer(std::string_view address, int port);
  // Closes the connection and any connect still in progress; neither reports anything afterwards but the
  // disconnect of an open connection.
  void DisconnectFromServer();

  // Safe from any thread.
  void RegisterConnectResult(SocketErrorHandler fun);
  void RegisterDisconnected(SocketErrorHandler fun);
  void UnregisterConnectResult(const SocketErrorHandler& fun);
  void UnregisterDisconnected(const SocketErrorHandler& fun);

  // Sends the id and the payload as one body; false without a connection.
  bool SendToServerRaw(std::uint32_t msgNo, std::span<const std::uint8_t> data = {});
  // Sends `data` as the complete body (`msgNo` plays no part); false without a connection.
  bool SendToServer(std::uint32_t msgNo, std::span<const std::uint8_t> data);

  bool IsConnected() const;
  // For a TCP connection, whether its socket still answers; see NetUtils::IsSocketConnected.
  bool IsConnectedByTest() const;
  const std::string& Name() const { return name_; }
  const std::shared_ptr<TCPClient>& NC() const { return nc_; }
  bool IsConnecting() const { return isConnecting_.load(); }

  void HandleInitialize(std::shared_ptr<IConnection> connection) override;
  void HandleConnected(bool connected) override;
  void Handle(platform::Bytes message) override;
  void HandleDisconnected() override;
  void HandleClose() override;

 private:
  using ErrorEvent = platform::Event<int>;
  void Fire(ErrorEvent NetConnector::*event, int code);
  void Post(ErrorEvent NetConnector::*event, int code);
  std::shared_ptr<IConnection> Connection() const;
  void ForgetConnection();

  std::string name_;
  std::shared_ptr<TCPClient> nc_;
  std::atomic<bool> isConnecting_{false};
  mutable std::mutex lock_;  // the events and the connection, reached from the transport's threads
  ErrorEvent OnConnectResult;
  ErrorEvent OnDisconnected;
  std::shared_ptr<IConnection> m_Connection;
};

}  // namespace HRX
