#include "transport/tcp/tcp_client.h"

#include <thread>

#include "platform/core/clock.h"
#include "platform/core/console.h"
#include "platform/core/text_format.h"
#include "transport/tcp/key_exchange.h"
#include "transport/tcp/net_helper.h"
#include "transport/tcp/tcp_connection.h"

namespace HRX {
namespace {

// How long one wait of the connect completion lasts before it looks whether the attempt was dropped.
constexpr int kConnectPollMs = 50;

// A connect without any key text fails in the key exchange; the reason is told once, not at every attempt.
DefaultKeySetting& DefaultServerPublicKey() {
  static DefaultKeySetting setting("TCPClient has no server public key: the caller gave none and none is configured");
  return setting;
}

}  // namespace

void TCPClient::SocketArgs::Close() {
  std::shared_ptr<TCPConnection> connection;
  std::shared_ptr<Semaphore> semaphore;
  SocketPtr socket;
  {
    std::lock_guard guard(lock);
    if (IsConnected) {
      IsConnected = false;
      connection = std::move(m_Connection);
      semaphore = std::move(m_Semaphore);
      m_Connection.reset();
      m_Semaphore.reset();
    }
    socket = m_Socket;
  }
  if (semaphore) semaphore->release();
  if (connection) connection->Close();
  // A pending connect or exchange ends here too: its socket goes, and its completion finds itself superseded.
  IOCPConn::Close(socket);
}

void TCPClient::SetDefaultRsaPub(std::string key) { DefaultServerPublicKey().Set(std::move(key)); }

std::string TCPClient::DefaultRsaPub() { return DefaultServerPublicKey().Get(); }

std::shared_ptr<TCPClient> TCPClient::Create(std::weak_ptr<IHandlerMessage> handler) {
  return std::make_shared<TCPClient>(std::move(handler));
}

TCPClient::TCPClient(std::weak_ptr<IHandlerMessage> handler) : handler_(std::move(handler)) {}

TCPClient::~TCPClient() {
  std::shared_ptr<SocketArgs> args = std::move(m_SocketArgs);
  if (args) args->Close();
}

void TCPClient::SetPack(std::shared_ptr<IPack> pack) {
  std::lock_guard guard(lock_);
  if (m_SocketArgs) {
    platform::Console::Error("Please set before connect.");
    return;
  }
  pack_ = std::move(pack);
}

bool TCPClient::Running() const {
  std::lock_guard guard(lock_);
  return m_SocketArgs != nullptr;
}

IPEndPoint TCPClient::RemoteEndPoint() const {
  std::lock_guard guard(lock_);
  return remoteEndPoint_;
}

std::shared_ptr<IPack> TCPClient::Pack() const {
  std::lock_guard guard(lock_);
  return pack_;
}

std::string TCPClient::RsaPub() const {
  std::lock_guard guard(lock_);
  return rsaPub_;
}

std::uint8_t TCPClient::CCCFlag() const {
  std::lock_guard guard(lock_);
  return cccFlag_;
}

std::shared_ptr<TCPConnection> TCPClient::Connection() const {
  std::lock_guard guard(lock_);
  if (!m_SocketArgs) return nullptr;
  std::lock_guard argsGuard(m_SocketArgs->lock);
  return m_SocketArgs->m_Connection;
}

bool TCPClient::IsCurrent(const std::shared_ptr<SocketArgs>& args) const {
  std::lock_guard guard(lock_);
  return args && args == m_SocketArgs;
}

void TCPClient::Close() {
  std::shared_ptr<SocketArgs> args;
  {
    std::lock_guard guard(lock_);
    args = std::move(m_SocketArgs);
    m_SocketArgs.reset();
  }
  if (args) args->Close();
}

std::shared_ptr<TCPClient::Semaphore> TCPClient::Connect(std::string_view addr, int port, std::string_view pub,
                                                         bool async, std::uint8_t cccflag, int timeout) {
  const auto address = NetHelper::ParseIpAddressV6(addr, port);
  if (!address) throw platform::Error("Unknown addr = " + std::string(addr));
  Close();

  auto args = std::make_shared<SocketArgs>();
  args->m_Socket = Socket::Create(address->family);
  args->m_NetClient = weak_from_this();
  std::shared_ptr<Semaphore> semaphore = args->m_Semaphore;
  const IPEndPoint remote{*address, port};
  std::string key = pub.empty() ? DefaultRsaPub() : std::string(pub);
  if (key.empty()) DefaultServerPublicKey().ReportMissing();
  {
    std::lock_guard guard(lock_);
    rsaPub_ = std::move(key);
    cccFlag_ = cccflag;
    remoteEndPoint_ = remote;
    m_SocketArgs = args;
  }
  platform::Console::Info(platform::Format("NetClient Connect {0}:{1}", address->ToString(), port));

  if (!async) {
    try {
      args->m_Socket->Connect(remote);
      platform::Console::Info(platform::Format("NetClient Connect {0}", "OK"));
      args->completed = true;
      OnConnected(args);
    } catch (const std::exception& e) {
      platform::Console::Exception(e.what());
      FailAttempt(args);
    }
    return semaphore;
  }

  bool done = false;
  try {
    done = args->m_Socket->BeginConnect(remote);
  } catch (const std::exception& e) {
    // Refused at once: the completion below finds the socket closed and reports a failed connect.
    platform::Console::Exception(e.what());
    args->m_Socket->Close();
  }
  StartWaiters(args, done ? 0 : timeout);
  return semaphore;
}

void TCPClient::StartWaiters(const std::shared_ptr<SocketArgs>& args, int timeout) {
  std::weak_ptr<TCPClient> weak = weak_from_this();
  // Both threads keep the clock they started with: a test may install another meanwhile.
  std::shared_ptr<platform::Clock> clock = platform::GetClockShared();
  // The completion: waits for the TCP connect until it ends or the attempt's socket is closed.
  std::thread([weak, args, clock] {
    while (!args->completed.load()) {
      const int result = args->m_Socket->PollConnect(kConnectPollMs);
      if (result == kSocketInProgress) continue;
      if (args->completed.exchange(true)) return;
      clock->WakeAll();  // the time-out thread has nothing left to wait for
      if (auto self = weak.lock()) {
        self->ConnectCallback(args);
      } else {
        args->m_Socket->Close();
      }
      return;
    }
  }).detach();
  if (timeout <= 0) return;
  // The time-out, on the run's clock, so that a test can step past it. It counts from the connect, not from whenever
  // its thread first runs.
  const std::int64_t deadline = clock->MonotonicNanos() + static_cast<std::int64_t>(timeout) * 1'000'000'000;
  std::thread([weak, args, deadline, clock] {
    while (!args->completed.load() && clock->MonotonicNanos() < deadline) {
      clock->SleepUntil(std::min(deadline, clock->MonotonicNanos() + std::int64_t{kConnectPollMs} * 1'000'000));
    }
    auto self = weak.lock();
    if (!self || !self->Running() || args->m_Socket->Connected()) return;
    if (args->completed.exchange(true)) return;
    self->ConnectCallback(args);
  }).detach();
}

void TCPClient::ConnectCallback(const std::shared_ptr<SocketArgs>& args) {
  if (!IsCurrent(args)) {
    // A superseded attempt: its connect is over; its socket goes.
    IOCPConn::Close(args->m_Socket);
    return;
  }
  try {
    if (!args->m_Socket->Connected()) throw SocketException(kSocketTimedOut, "connect failed or timed out");
    args->m_Socket->SetNoDelay(true);
    OnConnected(args);
  } catch (const std::exception& e) {
    platform::Console::Exception(e.what());
    FailAttempt(args);
  }
}

void TCPClient::FailAttempt(const std::shared_ptr<SocketArgs>& args) {
  {
    // Decided under the lock: a new Connect may have replaced the attempt since its caller looked.
    std::lock_guard guard(lock_);
    if (args != m_SocketArgs) {
      IOCPConn::Close(args->m_Socket);
      return;
    }
    m_SocketArgs.reset();
  }
  args->Close();
  if (auto handler = Handler()) {
    handler->HandleConnected(false);
    handler->HandleClose();
  }
}

void TCPClient::OnConnected(const std::shared_ptr<SocketArgs>& args) {
  {
    std::lock_guard guard(args->lock);
    if (args->m_Semaphore) args->m_Semaphore->release();
  }
  if (!IsCurrent(args)) return;
  platform::Bytes key = AesKeyIV::GenKeyIV();
  AesKeyIV::SendAesKeyIVRsa(args->m_Socket, RsaPub(), key);
  std::weak_ptr<TCPClient> weak = weak_from_this();
  AesKeyIVAes::Start(
      args->m_Socket,
      [weak, args](platform::Bytes serverKey) {
        if (auto self = weak.lock()) self->KIVHandleConnected(args, std::move(serverKey));
      },
      [weak, args] {
        if (auto self = weak.lock()) {
          self->KIVHandleClose(args);
        } else {
          IOCPConn::Close(args->m_Socket);
        }
      },
      std::move(key));
}

void TCPClient::KIVHandleConnected(const std::shared_ptr<SocketArgs>& args, platform::Bytes serverKey) {
  std::shared_ptr<TCPConnection> connection;
  {
    std::lock_guard guard(lock_);
    if (args != m_SocketArgs) return;
    std::weak_ptr<TCPClient> weak = weak_from_this();
    connection = TCPConnection::Create(
        args->m_Socket, handler_.lock(), pack_,
        [weak](const std::shared_ptr<IConnection>& closed) {
          if (auto self = weak.lock()) self->ConnectionClose(closed);
        },
        serverKey, cccFlag_);
    std::lock_guard argsGuard(args->lock);
    args->IsConnected = true;
    args->m_Connection = connection;
  }
  connection->Initialize();
}

void TCPClient::KIVHandleClose(const std::shared_ptr<SocketArgs>& args) {
  IOCPConn::Close(args->m_Socket);
  if (!IsCurrent(args)) return;
  platform::Console::Info("TCPClient::KIVHandleClose");
  FailAttempt(args);
}

void TCPClient::ConnectionClose(const std::shared_ptr<IConnection>& connection) {
  platform::Console::Info("TCPClient::ConnectionClose");
  bool current = false;
  {
    std::lock_guard guard(lock_);
    if (m_SocketArgs) {
      std::lock_guard argsGuard(m_SocketArgs->lock);
      current = m_SocketArgs->m_Connection == connection;
    }
  }
  if (current) Close();
}

}  // namespace HRX
