#include "transport/tcp/socket.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace HRX {
namespace {

// A blocked send looks again this often whether the socket was closed meanwhile.
constexpr int kSendPollMs = 50;

sockaddr_storage ToSockaddr(const IPEndPoint& ep, socklen_t& len) {
  sockaddr_storage storage{};
  if (ep.address.family == AddressFamily::kInterNetwork) {
    auto* in = reinterpret_cast<sockaddr_in*>(&storage);
    in->sin_family = AF_INET;
    in->sin_port = htons(static_cast<std::uint16_t>(ep.port));
    std::memcpy(&in->sin_addr, ep.address.bytes.data(), 4);
    len = sizeof(sockaddr_in);
  } else {
    auto* in6 = reinterpret_cast<sockaddr_in6*>(&storage);
    in6->sin6_family = AF_INET6;
    in6->sin6_port = htons(static_cast<std::uint16_t>(ep.port));
    std::memcpy(&in6->sin6_addr, ep.address.bytes.data(), 16);
    len = sizeof(sockaddr_in6);
  }
  return storage;
}

std::optional<IPEndPoint> FromSockaddr(const sockaddr_storage& storage) {
  IPEndPoint ep;
  if (storage.ss_family == AF_INET) {
    const auto* in = reinterpret_cast<const sockaddr_in*>(&storage);
    ep.address.family = AddressFamily::kInterNetwork;
    std::memcpy(ep.address.bytes.data(), &in->sin_addr, 4);
    ep.port = ntohs(in->sin_port);
    return ep;
  }
  if (storage.ss_family == AF_INET6) {
    const auto* in6 = reinterpret_cast<const sockaddr_in6*>(&storage);
    ep.address.family = AddressFamily::kInterNetworkV6;
    std::memcpy(ep.address.bytes.data(), &in6->sin6_addr, 16);
    ep.port = ntohs(in6->sin6_port);
    return ep;
  }
  return std::nullopt;
}

int PollFd(int fd, short events, int timeoutMs) {
  pollfd p{fd, events, 0};
  for (;;) {
    const int r = ::poll(&p, 1, timeoutMs);
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) return r;
    return p.revents;
  }
}

}  // namespace

int SocketErrorFromErrno(int err) {
  switch (err) {
    case 0:
      return kSocketSuccess;
    case EINTR:
      return kSocketInterrupted;
    case EACCES:
      return kSocketAccessDenied;
    case EINVAL:
      return kSocketInvalidArgument;
    case EAGAIN:
      return kSocketWouldBlock;
    case EINPROGRESS:
    case EALREADY:
      return kSocketInProgress;
    case EMSGSIZE:
      return kSocketMessageSize;
    case EADDRINUSE:
      return kSocketAddressInUse;
    case EADDRNOTAVAIL:
      return kSocketAddressNotAvailable;
    case ENETUNREACH:
      return kSocketNetworkUnreachable;
    case ECONNABORTED:
      return kSocketConnectionAborted;
    case ECONNRESET:
    case EPIPE:
      return kSocketConnectionReset;
    case ENOBUFS:
      return kSocketNoBuffers;
    case EISCONN:
      return kSocketIsConnected;
    case ENOTCONN:
      return kSocketNotConnected;
    case ESHUTDOWN:
      return kSocketShutdown;
    case ETIMEDOUT:
      return kSocketTimedOut;
    case ECONNREFUSED:
      return kSocketConnectionRefused;
    case EHOSTUNREACH:
      return kSocketHostUnreachable;
    default:
      return kSocketOtherError;
  }
}

SocketException::SocketException(int code, const std::string& what)
    : platform::Error(what.empty() ? "socket error " + std::to_string(code) : what + " (" + std::to_string(code) + ")"),
      code_(code) {}

std::optional<IPAddress> IPAddress::Parse(std::string_view text) {
  const std::string s(text);
  IPAddress a;
  if (::inet_pton(AF_INET, s.c_str(), a.bytes.data()) == 1) {
    a.family = AddressFamily::kInterNetwork;
    return a;
  }
  std::string v6 = s;
  if (v6.size() > 2 && v6.front() == '[' && v6.back() == ']') v6 = v6.substr(1, v6.size() - 2);
  if (::inet_pton(AF_INET6, v6.c_str(), a.bytes.data()) == 1) {
    a.family = AddressFamily::kInterNetworkV6;
    return a;
  }
  return std::nullopt;
}

IPAddress IPAddress::Any(AddressFamily family) {
  IPAddress a;
  a.family = family;
  return a;
}

IPAddress IPAddress::Loopback(AddressFamily family) {
  IPAddress a;
  a.family = family;
  if (family == AddressFamily::kInterNetwork) {
    a.bytes[0] = 127;
    a.bytes[3] = 1;
  } else {
    a.bytes[15] = 1;
  }
  return a;
}

std::string IPAddress::ToString() const {
  char text[INET6_ADDRSTRLEN] = {};
  ::inet_ntop(family == AddressFamily::kInterNetwork ? AF_INET : AF_INET6, bytes.data(), text, sizeof text);
  return text;
}

std::string IPEndPoint::ToString() const {
  if (address.family == AddressFamily::kInterNetworkV6) return "[" + address.ToString() + "]:" + std::to_string(port);
  return address.ToString() + ":" + std::to_string(port);
}

std::shared_ptr<Socket> Socket::Create(AddressFamily family) {
  const int domain = family == AddressFamily::kInterNetwork ? AF_INET : AF_INET6;
  const int fd = ::socket(domain, SOCK_STREAM | SOCK_CLOEXEC, IPPROTO_TCP);
  if (fd < 0) throw SocketException(SocketErrorFromErrno(errno), std::strerror(errno));
  return std::shared_ptr<Socket>(new Socket(fd, family));
}

Socket::Socket(int fd, AddressFamily family) : fd_(fd), family_(family) {}

Socket::~Socket() { ::close(fd_); }

void Socket::ThrowIfClosed() const {
  if (closed_.load()) throw SocketClosed();
}

void Socket::Connect(const IPEndPoint& remote) {
  ThrowIfClosed();
  socklen_t len = 0;
  const sockaddr_storage addr = ToSockaddr(remote, len);
  int r;
  do {
    r = ::connect(fd_, reinterpret_cast<const sockaddr*>(&addr), len);
  } while (r < 0 && errno == EINTR);
  if (r < 0) throw SocketException(SocketErrorFromErrno(errno), std::strerror(errno));
  connected_ = true;
}

bool Socket::BeginConnect(const IPEndPoint& remote) {
  ThrowIfClosed();
  SetNonBlocking(true);
  socklen_t len = 0;
  const sockaddr_storage addr = ToSockaddr(remote, len);
  const int r = ::connect(fd_, reinterpret_cast<const sockaddr*>(&addr), len);
  if (r == 0) {
    connected_ = true;
    return true;
  }
  if (errno == EINPROGRESS || errno == EINTR) return false;
  throw SocketException(SocketErrorFromErrno(errno), std::strerror(errno));
}

int Socket::PollConnect(int timeoutMs) {
  if (closed_.load()) return kSocketShutdown;
  if (connected_.load()) return kSocketSuccess;
  const int revents = PollFd(fd_, POLLOUT, timeoutMs);
  if (revents < 0) return SocketErrorFromErrno(errno);
  if (revents == 0) return kSocketInProgress;
  if (closed_.load()) return kSocketShutdown;
  int err = 0;
  socklen_t len = sizeof err;
  if (::getsockopt(fd_, SOL_SOCKET, SO_ERROR, &err, &len) < 0) return SocketErrorFromErrno(errno);
  if (err != 0) return SocketErrorFromErrno(err);
  connected_ = true;
  return kSocketSuccess;
}

void Socket::Bind(const IPEndPoint& local) {
  ThrowIfClosed();
  const int yes = 1;
  ::setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  socklen_t len = 0;
  const sockaddr_storage addr = ToSockaddr(local, len);
  if (::bind(fd_, reinterpret_cast<const sockaddr*>(&addr), len) < 0) {
    throw SocketException(SocketErrorFromErrno(errno), std::string("bind: ") + std::strerror(errno));
  }
}

void Socket::Listen(int backlog) {
  ThrowIfClosed();
  if (::listen(fd_, backlog) < 0) {
    throw SocketException(SocketErrorFromErrno(errno), std::string("listen: ") + std::strerror(errno));
  }
}

std::shared_ptr<Socket> Socket::Accept(int timeoutMs, int* error) {
  ThrowIfClosed();
  const int revents = PollFd(fd_, POLLIN, timeoutMs);
  if (revents <= 0 || closed_.load()) return nullptr;
  sockaddr_storage addr{};
  socklen_t len = sizeof addr;
  const int fd = ::accept4(fd_, reinterpret_cast<sockaddr*>(&addr), &len, SOCK_CLOEXEC);
  if (fd < 0) {
    if (error) *error = SocketErrorFromErrno(errno);
    return nullptr;
  }
  auto accepted = std::shared_ptr<Socket>(
      new Socket(fd, addr.ss_family == AF_INET6 ? AddressFamily::kInterNetworkV6 : AddressFamily::kInterNetwork));
  accepted->connected_ = true;
  return accepted;
}

void Socket::SetNonBlocking(bool nonBlocking) {
  ThrowIfClosed();
  const int flags = ::fcntl(fd_, F_GETFL, 0);
  ::fcntl(fd_, F_SETFL, nonBlocking ? (flags | O_NONBLOCK) : (flags & ~O_NONBLOCK));
}

void Socket::SetNoDelay(bool noDelay) {
  ThrowIfClosed();
  const int v = noDelay ? 1 : 0;
  ::setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &v, sizeof v);
}

bool Socket::PollRead(int timeoutMicros) {
  ThrowIfClosed();
  const int revents = PollFd(fd_, POLLIN, (timeoutMicros + 999) / 1000);
  return revents > 0;
}

int Socket::Available() {
  ThrowIfClosed();
  int n = 0;
  if (::ioctl(fd_, FIONREAD, &n) < 0) return 0;
  return n;
}

int Socket::Receive(std::span<std::uint8_t> buffer, int& error) {
  ThrowIfClosed();
  for (;;) {
    const ssize_t n = ::recv(fd_, buffer.data(), buffer.size(), MSG_DONTWAIT);
    if (n >= 0) {
      error = kSocketSuccess;
      return static_cast<int>(n);
    }
    if (errno == EINTR) continue;
    error = SocketErrorFromErrno(errno);
    return -1;
  }
}

void Socket::SendAll(std::span<const std::uint8_t> bytes) {
  ThrowIfClosed();
  std::size_t sent = 0;
  while (sent < bytes.size()) {
    const ssize_t n = ::send(fd_, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
    if (n > 0) {
      sent += static_cast<std::size_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      ThrowIfClosed();
      PollFd(fd_, POLLOUT, kSendPollMs);
      continue;
    }
    throw SocketException(SocketErrorFromErrno(errno), std::string("send: ") + std::strerror(errno));
  }
}

std::size_t Socket::TrySend(std::span<const std::uint8_t> bytes) {
  ThrowIfClosed();
  std::size_t sent = 0;
  while (sent < bytes.size()) {
    const ssize_t n = ::send(fd_, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
    if (n > 0) {
      sent += static_cast<std::size_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
    throw SocketException(SocketErrorFromErrno(errno), std::string("send: ") + std::strerror(errno));
  }
  return sent;
}

bool Socket::PollWrite(int timeoutMs) {
  ThrowIfClosed();
  return PollFd(fd_, POLLOUT, timeoutMs) > 0;
}

void Socket::Shutdown() { ::shutdown(fd_, SHUT_RDWR); }

void Socket::Close() {
  if (closed_.exchange(true)) return;
  Shutdown();
  connected_ = false;
}

std::optional<IPEndPoint> Socket::RemoteEndPoint() const {
  sockaddr_storage addr{};
  socklen_t len = sizeof addr;
  if (::getpeername(fd_, reinterpret_cast<sockaddr*>(&addr), &len) < 0) return std::nullopt;
  return FromSockaddr(addr);
}

std::optional<IPEndPoint> Socket::LocalEndPoint() const {
  sockaddr_storage addr{};
  socklen_t len = sizeof addr;
  if (::getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len) < 0) return std::nullopt;
  return FromSockaddr(addr);
}

}  // namespace HRX
