// The platform's TCP socket as the transport uses it: IPv4 and IPv6 addresses and end points, and a stream socket
// that can connect with or without waiting, listen and accept, poll, receive and send.
//
// Close() shuts the socket down and marks it closed at once, from any thread; the descriptor itself is released when
// the last holder lets go, so a receive thread still polling it never touches a descriptor reused by someone else.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/core/error.h"

namespace HRX {

// Socket error codes as the transport reports them.
enum SocketError : int {
  kSocketSuccess = 0,
  kSocketInterrupted = 10004,
  kSocketAccessDenied = 10013,
  kSocketInvalidArgument = 10022,
  kSocketWouldBlock = 10035,
  kSocketInProgress = 10036,
  kSocketMessageSize = 10040,
  kSocketAddressInUse = 10048,
  kSocketAddressNotAvailable = 10049,
  kSocketNetworkUnreachable = 10051,
  kSocketConnectionAborted = 10053,
  kSocketConnectionReset = 10054,
  kSocketNoBuffers = 10055,
  kSocketIsConnected = 10056,
  kSocketNotConnected = 10057,
  kSocketShutdown = 10058,
  kSocketTimedOut = 10060,
  kSocketConnectionRefused = 10061,
  kSocketHostUnreachable = 10065,
  kSocketDisconnecting = 10101,
  kSocketOtherError = -1,
};

int SocketErrorFromErrno(int err);

class SocketException : public platform::Error {
 public:
  explicit SocketException(int code, const std::string& what = {});
  int ErrorCode() const { return code_; }

 private:
  int code_;
};

// Raised by operations on a socket that was closed meanwhile.
class SocketClosed : public platform::Error {
 public:
  SocketClosed() : platform::Error("Cannot access a closed socket.") {}
};

enum class AddressFamily { kInterNetwork, kInterNetworkV6 };

struct IPAddress {
  AddressFamily family = AddressFamily::kInterNetwork;
  std::array<std::uint8_t, 16> bytes{};  // the first four for IPv4

  static std::optional<IPAddress> Parse(std::string_view text);
  static IPAddress Any(AddressFamily family = AddressFamily::kInterNetwork);
  static IPAddress Loopback(AddressFamily family = AddressFamily::kInterNetwork);
  std::string ToString() const;
  bool operator==(const IPAddress&) const = default;
};

struct IPEndPoint {
  IPAddress address;
  int port = 0;
  // "address:port" ("[v6]:port" for IPv6).
  std::string ToString() const;
  bool operator==(const IPEndPoint&) const = default;
};

class Socket {
 public:
  static std::shared_ptr<Socket> Create(AddressFamily family);
  ~Socket();
  Socket(const Socket&) = delete;
  Socket& operator=(const Socket&) = delete;

  AddressFamily Family() const { return family_; }
  // True once a connect or accept completed, until Close.
  bool Connected() const { return connected_.load() && !closed_.load(); }
  bool IsClosed() const { return closed_.load(); }

  // Connects, waiting for the result; raises SocketException.
  void Connect(const IPEndPoint& remote);
  // Starts a connect without waiting. True when it completed at once.
  bool BeginConnect(const IPEndPoint& remote);
  // Waits up to `timeoutMs` for a started connect: kSocketSuccess when it completed (the socket is then
  // connected), kSocketInProgress while it is still going on, or the error that ended it.
  int PollConnect(int timeoutMs);

  void Bind(const IPEndPoint& local);
  void Listen(int backlog);
  // Waits up to `timeoutMs` for a client; null when none came. Raises SocketException when the accept failed.
  std::shared_ptr<Socket> Accept(int timeoutMs, int* error = nullptr);

  void SetNonBlocking(bool nonBlocking);
  void SetNoDelay(bool noDelay);
  // True when a read would not wait (data, end of stream or an error). Raises SocketClosed when closed.
  bool PollRead(int timeoutMicros);
  int Available();
  // Reads up to `buffer.size()` bytes: the count, 0 at end of stream, or -1 with `error` set.
  int Receive(std::span<std::uint8_t> buffer, int& error);
  // Sends every byte, waiting while the socket's send buffer is full; raises SocketException or SocketClosed.
  void SendAll(std::span<const std::uint8_t> bytes);
  // Sends what the socket's send buffer takes now, without waiting: the count, 0 when the buffer is full. Raises
  // SocketException or SocketClosed.
  std::size_t TrySend(std::span<const std::uint8_t> bytes);
  // True when a send would not wait. Raises SocketClosed when closed.
  bool PollWrite(int timeoutMs);

  // Shuts both directions down; errors are ignored.
  void Shutdown();
  // Shuts down and marks the socket closed.
  void Close();

  std::optional<IPEndPoint> RemoteEndPoint() const;
  std::optional<IPEndPoint> LocalEndPoint() const;

 private:
  Socket(int fd, AddressFamily family);
  void ThrowIfClosed() const;

  int fd_;
  AddressFamily family_;
  std::atomic<bool> connected_{false};
  std::atomic<bool> closed_{false};
};

}  // namespace HRX
