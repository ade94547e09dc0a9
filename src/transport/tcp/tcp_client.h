// A TCP client: resolves and connects a host with a connect time-out, runs the client side of the key exchange and
// hands the socket to a connection that serves the client's handler. One connection at a time: a new Connect, or
// Close, ends the previous attempt or connection, and a superseded attempt never touches the current one.
// Connect, SetPack and Close come from the owner's thread; completions and handler callbacks from the transport's.
#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <semaphore>
#include <string>

#include "transport/codec/pack.h"
#include "transport/tcp/connection.h"
#include "transport/tcp/iocp.h"

namespace HRX {

class TCPConnection;

class TCPClient : public std::enable_shared_from_this<TCPClient> {
 public:
  static constexpr std::uint8_t kDefaultCCCFlag = 224;
  using Semaphore = std::counting_semaphore<1024>;

  // One connect attempt and, once the exchange completed, its connection.
  struct SocketArgs {
    SocketPtr m_Socket;
    std::shared_ptr<TCPConnection> m_Connection;
    bool IsConnected = false;
    std::shared_ptr<Semaphore> m_Semaphore = std::make_shared<Semaphore>(0);
    std::weak_ptr<TCPClient> m_NetClient;
    // Claimed by whichever of the connect completion and the time-out comes first.
    std::atomic<bool> completed{false};
    std::mutex lock;

    // Closes the connection of an established attempt and the attempt's socket in any case.
    void Close();
  };

  // The server's public key text used when a caller passes none: a setting of the deployment, installed from the
  // app's settings, never logged. Empty until set; the first connect that finds no key at all says so once.
  static void SetDefaultRsaPub(std::string key);
  static std::string DefaultRsaPub();

  // A client serving `handler` with a new CPack.
  static std::shared_ptr<TCPClient> Create(std::weak_ptr<IHandlerMessage> handler);
  explicit TCPClient(std::weak_ptr<IHandlerMessage> handler);
  virtual ~TCPClient();

  // Before the first connect only; otherwise logs "Please set before connect." and keeps the codec.
  void SetPack(std::shared_ptr<IPack> pack);

  std::shared_ptr<Semaphore> Connect(std::string_view addr, int port, std::string_view pub, int timeout) {
    return Connect(addr, port, pub, true, kDefaultCCCFlag, timeout);
  }
  // Raises "Unknown addr = " + addr when the host has no address. `timeout` in seconds covers the TCP connect only;
  // 0 waits as long as the system does. The semaphore is released when the TCP connect completes and again when an
  // established connection closes.
  std::shared_ptr<Semaphore> Connect(std::string_view addr, int port, std::string_view pub, bool async,
                                     std::uint8_t cccflag, int timeout);

  virtual std::shared_ptr<IHandlerMessage> Handler() const { return handler_.lock(); }
  virtual bool Running() const;
  virtual IPEndPoint RemoteEndPoint() const;
  virtual std::shared_ptr<IPack> Pack() const;
  virtual void Close();

  // The connection of the current attempt once the exchange completed.
  std::shared_ptr<TCPConnection> Connection() const;
  std::string RsaPub() const;
  // The frame option byte of the current attempt, handed to its connection.
  std::uint8_t CCCFlag() const;

 private:
  bool IsCurrent(const std::shared_ptr<SocketArgs>& args) const;
  void ConnectCallback(const std::shared_ptr<SocketArgs>& args);
  void OnConnected(const std::shared_ptr<SocketArgs>& args);
  void KIVHandleConnected(const std::shared_ptr<SocketArgs>& args, platform::Bytes serverKey);
  void KIVHandleClose(const std::shared_ptr<SocketArgs>& args);
  void ConnectionClose(const std::shared_ptr<IConnection>& connection);
  // Ends the attempt and tells the handler, unless a newer attempt has replaced it.
  void FailAttempt(const std::shared_ptr<SocketArgs>& args);
  void StartWaiters(const std::shared_ptr<SocketArgs>& args, int timeout);

  mutable std::mutex lock_;
  std::shared_ptr<SocketArgs> m_SocketArgs;
  std::weak_ptr<IHandlerMessage> handler_;
  std::string rsaPub_;
  std::uint8_t cccFlag_ = kDefaultCCCFlag;
  IPEndPoint remoteEndPoint_;
  std::shared_ptr<IPack> pack_ = std::make_shared<CPack>();
};

}  // namespace HRX
