// A TCP server: listens on a local port, runs the server side of the key exchange for each client and gives every
// accepted connection a fresh message handler. Frames are CPack frames. The private key is a setting of the
// deployment (DefaultRsaKey) unless the creator passes one; it is never logged.
#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <string>

#include "transport/codec/pack.h"
#include "transport/tcp/iocp.h"
#include "transport/tcp/server_handler.h"

namespace HRX {

class IServer {
 public:
  virtual ~IServer() = default;
  virtual std::shared_ptr<IPack> Pack() const = 0;
  // Binds and listens with a backlog of 1024; a bind or listen failure is raised.
  virtual void Start() = 0;
  virtual void Stop() = 0;
};

class TCPServer final : public IServer, public std::enable_shared_from_this<TCPServer> {
 public:
  static constexpr int kDefaultBacklog = 1024;
  static constexpr std::uint8_t kDefaultCCCFlag = 224;
  // How long one wait of the accept loop lasts before it looks at Running again.
  static constexpr int kAcceptPollMs = 50;
  // After an accept that fails while the socket keeps reporting a client (out of descriptors, say), the loop waits
  // this long before the next try instead of spinning.
  static constexpr int kAcceptErrorPauseMs = 100;

  // The private key text used when a server is made without one: a setting of the deployment, installed from the
  // app's settings. Empty until set; the first server made with no key at all says so once.
  static void SetDefaultRsaKey(std::string key);
  static std::string DefaultRsaKey();

  // A server whose registry makes a new T for each accepted connection. It does not listen until Start.
  template <typename T>
  static std::shared_ptr<IServer> Create(int listenPort, std::string_view rsaKey,
                                         const IPAddress& localIPAddress = IPAddress::Any()) {
    auto registry = std::make_shared<TCPServerHandler>([] { return std::make_shared<T>(); });
    return std::make_shared<TCPServer>(registry, localIPAddress, listenPort, rsaKey);
  }

  // On the given address (every local address when it is the "any" address). An empty key selects DefaultRsaKey.
  TCPServer(std::shared_ptr<IHandlerServer> handler, const IPAddress& localIPAddress, int listenPort,
            std::string_view rsaKey);
  TCPServer(std::shared_ptr<IHandlerServer> handler, int listenPort, std::string_view rsaKey)
      : TCPServer(std::move(handler), IPAddress::Any(), listenPort, rsaKey) {}
  ~TCPServer() override;

  std::shared_ptr<IPack> Pack() const override;
  // The codec of the connections accepted from now on (a CPack unless set); before Start only, otherwise logs
  // "Please set before start." and keeps the codec. A game-server stand-in speaks HRXPack.
  void SetPack(std::shared_ptr<IPack> pack);
  void Start() override { Start(kDefaultBacklog, kDefaultCCCFlag); }
  void Start(int backlog) { Start(backlog, kDefaultCCCFlag); }
  // Nothing when running. A stopped server cannot run again: its socket is closed and Start raises.
  void Start(int backlog, std::uint8_t cccflag);
  void Stop() override;

  SocketPtr Socket() const { return socket_; }
  std::shared_ptr<IHandlerServer> Handler() const { return handler_; }
  bool Running() const { return running_.load(); }
  // The frame option byte of the connections accepted from now on.
  std::uint8_t CCCFlag() const { return cccFlag_.load(); }
  // The bound address and port (the port the system chose when 0 was asked for).
  IPEndPoint EndPoint() const;

 private:
  void AcceptLoop();

  SocketPtr socket_;
  std::shared_ptr<IHandlerServer> handler_;
  std::atomic<std::uint8_t> cccFlag_{kDefaultCCCFlag};
  std::atomic<bool> running_{false};
  mutable std::mutex endPointLock_;  // also guards pack_
  IPEndPoint endPoint_;
  std::shared_ptr<IPack> pack_ = std::make_shared<CPack>();
  std::string rsaKey_;
  bool acceptFailing_ = false;  // accept thread only: the current streak of failed accepts was logged
};

}  // namespace HRX
