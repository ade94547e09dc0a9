// The registry of a server's live connections. A connection is registered with its handler once its key exchange
// succeeded and leaves the registry through its own close notice; closing the registry closes every connection in it
// and turns later clients away. Any thread.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <mutex>

#include "transport/tcp/connection.h"

namespace HRX {

// Given a message handler and a close action, makes the connection of an accepted client.
using NewConnFunc =
    std::function<std::shared_ptr<IConnection>(std::shared_ptr<IHandlerMessage>, ConnectionCloseAction)>;

class IHandlerServer {
 public:
  virtual ~IHandlerServer() = default;
  virtual void Close() = 0;
  virtual void Add(const std::shared_ptr<IConnection>& connection) = 0;
  virtual void Remove(const std::shared_ptr<IConnection>& connection) = 0;
  // The new connection's handler, or null (and no connection) once the registry is closed.
  virtual std::shared_ptr<IHandlerMessage> HandleAcceptConnected(const NewConnFunc& newConn) = 0;
};

class TCPServerHandler final : public IHandlerServer, public std::enable_shared_from_this<TCPServerHandler> {
 public:
  // Makes the message handler of one accepted client.
  using HandlerFactory = std::function<std::shared_ptr<IHandlerMessage>()>;

  explicit TCPServerHandler(HandlerFactory factory) : makeHandler_(std::move(factory)) {}

  void Close() override;
  // A connection added after Close is closed instead.
  void Add(const std::shared_ptr<IConnection>& connection) override;
  void Remove(const std::shared_ptr<IConnection>& connection) override;
  std::shared_ptr<IHandlerMessage> HandleAcceptConnected(const NewConnFunc& newConn) override;

  std::size_t Count() const;
  bool Closed() const;

 private:
  HandlerFactory makeHandler_;
  mutable std::mutex m_Lock;
  bool m_Closed = false;
  std::map<std::shared_ptr<IConnection>, std::shared_ptr<IHandlerMessage>> m_Connections;
};

}  // namespace HRX
