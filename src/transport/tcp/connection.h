// A connection of the TCP layer as its users see it, and the callbacks of one connection's user.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>

#include "platform/core/binary_io.h"
#include "transport/tcp/socket.h"

namespace HRX {

class IHandlerMessage;

class IConnection {
 public:
  virtual ~IConnection() = default;
  virtual void Close() = 0;
  virtual void Initialize() = 0;
  // `buffer` is one complete message body; the connection frames it.
  virtual void Send(std::span<const std::uint8_t> buffer) = 0;
  virtual std::shared_ptr<IHandlerMessage> Handler() const = 0;
  virtual IPEndPoint EndPoint() const = 0;
};

// The callbacks of one connection's user. They arrive on the transport's threads: users that need the main thread
// hand over themselves.
class IHandlerMessage {
 public:
  virtual ~IHandlerMessage() = default;
  // The connection exists; the user keeps it to send on it.
  virtual void HandleInitialize(std::shared_ptr<IConnection> connection) = 0;
  // True when the connection is ready; false when a connect attempt failed.
  virtual void HandleConnected(bool connected) = 0;
  // One decoded message body, on the receive thread.
  virtual void Handle(platform::Bytes message) = 0;
  // The connection was closed.
  virtual void HandleDisconnected() = 0;
  // The user drops the connection; follows HandleDisconnected and also ends a failed connect attempt.
  virtual void HandleClose() = 0;
};

// The owner's close notice of a connection.
using ConnectionCloseAction = std::function<void(const std::shared_ptr<IConnection>&)>;

}  // namespace HRX
