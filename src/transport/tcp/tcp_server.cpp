/*
 * Listens on a local address and passes accepted clients to the key exchange together with the
 * handler, codec, key text and option byte. Start binds and listens on the caller's thread, then a
 * detached thread repeats AcceptLoop, one short wait per call. running_ links the two: Stop clears
 * it and closes the listening socket, and the thread ends at its next check. endPointLock_ covers
 * the codec as well as the address, because the accept thread reads the codec while other threads
 * may ask for either.
 */
#include "transport/tcp/tcp_server.h"

#include <chrono>
#include <thread>

#include "platform/core/console.h"
#include "platform/core/text_format.h"
#include "transport/tcp/key_exchange.h"

namespace HRX {
namespace {

// A server without any key text fails every key exchange; the reason is told once, not for every server.
DefaultKeySetting& DefaultServerPrivateKey() {
  static DefaultKeySetting setting("TCPServer has no private key: the creator gave none and none is configured");
  return setting;
}

}  // namespace

void TCPServer::SetDefaultRsaKey(std::string key) { DefaultServerPrivateKey().Set(std::move(key)); }

std::string TCPServer::DefaultRsaKey() { return DefaultServerPrivateKey().Get(); }

TCPServer::TCPServer(std::shared_ptr<IHandlerServer> handler, const IPAddress& localIPAddress, int listenPort,
                     std::string_view rsaKey)
    : socket_(Socket::Create(localIPAddress.family)),
      handler_(std::move(handler)),
      endPoint_{localIPAddress, listenPort},
      rsaKey_(rsaKey.empty() ? DefaultRsaKey() : std::string(rsaKey)) {
  if (rsaKey_.empty()) DefaultServerPrivateKey().ReportMissing();
}

TCPServer::~TCPServer() { Stop(); }

std::shared_ptr<IPack> TCPServer::Pack() const {
  std::lock_guard guard(endPointLock_);
  return pack_;
}

void TCPServer::SetPack(std::shared_ptr<IPack> pack) {
  if (Running()) {
    platform::Console::Error("Please set before start.");
    return;
  }
  std::lock_guard guard(endPointLock_);
  pack_ = std::move(pack);
}

IPEndPoint TCPServer::EndPoint() const {
  std::lock_guard guard(endPointLock_);
  return endPoint_;
}

void TCPServer::Start(int backlog, std::uint8_t cccflag) {
  // Test and set in one atomic step, so of two simultaneous calls just one binds the socket.
  if (running_.exchange(true)) return;
  cccFlag_ = cccflag;
  const IPEndPoint local = EndPoint();
  try {
    socket_->Bind(local);
    socket_->Listen(backlog);
  } catch (...) {
    // A server that did not come up is not running.
    running_ = false;
    throw;
  }
  if (auto bound = socket_->LocalEndPoint()) {
    std::lock_guard guard(endPointLock_);
    endPoint_ = *bound;
  }
  const IPEndPoint ep = EndPoint();
  platform::Console::Info(
      platform::Format("NetServer Start {0}:{1},backlog:{2}", ep.address.ToString(), ep.port, backlog));
  std::weak_ptr<TCPServer> weak = weak_from_this();
  SocketPtr listening = socket_;
  std::thread([weak, listening] {
    for (;;) {
      // The strong reference lasts one round. Once the owners let go, lock() fails and the thread
      // ends; if they do so during a round, the destructor, and with it Stop, runs on this thread.
      auto self = weak.lock();
      if (!self || !self->Running() || listening->IsClosed()) return;
      self->AcceptLoop();
    }
  }).detach();
}

// One wait for a client and its hand-over to a key-exchange reader.
void TCPServer::AcceptLoop() {
  SocketPtr accepted;
  int error = 0;
  try {
    accepted = socket_->Accept(kAcceptPollMs, &error);
  } catch (const std::exception& e) {
    // Stop closes the socket under a waiting accept, so an error after that is the normal end and
    // is not logged.
    if (!Running()) return;
    platform::Console::Exception(e.what());
    return;
  }
  // A failed accept holds no socket; the loop goes on accepting after a pause, told once for each streak.
  if (!accepted) {
    if (error != 0 && Running()) {
      if (!acceptFailing_) {
        acceptFailing_ = true;
        platform::Console::Error(platform::Format("NetServer accept failed with error {0}; retrying", error));
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(kAcceptErrorPauseMs));
    }
    return;
  }
  acceptFailing_ = false;
  // Stop may have come during the wait; such a client is closed, not handed on.
  if (!Running()) {
    accepted->Close();
    return;
  }
  const IPEndPoint remote = accepted->RemoteEndPoint().value_or(IPEndPoint{});
  platform::Console::Info(platform::Format("NetServer ProcessAccept {0}:{1}", remote.address.ToString(), remote.port));
  try {
    AesKeyIVRsa::Start(accepted, handler_, Pack(), rsaKey_, cccFlag_);
  } catch (const std::exception& e) {
    platform::Console::Exception(e.what());
    accepted->Close();
  }
}

void TCPServer::Stop() {
  // A second Stop, such as the destructor's after an explicit one, does nothing.
  if (!running_.exchange(false)) return;
  handler_->Close();
  socket_->Close();
}

}  // namespace HRX
