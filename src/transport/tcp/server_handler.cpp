#include "transport/tcp/server_handler.h"

#include <vector>

namespace HRX {

void TCPServerHandler::Close() {
  std::vector<std::shared_ptr<IConnection>> open;
  {
    std::lock_guard guard(m_Lock);
    m_Closed = true;
    for (const auto& [connection, handler] : m_Connections) open.push_back(connection);
    m_Connections.clear();
  }
  // Outside the lock: each close notice calls Remove.
  for (const auto& connection : open) connection->Close();
}

void TCPServerHandler::Add(const std::shared_ptr<IConnection>& connection) {
  if (!connection) return;
  {
    std::lock_guard guard(m_Lock);
    if (!m_Closed) {
      m_Connections.try_emplace(connection, connection->Handler());
      return;
    }
  }
  connection->Close();
}

void TCPServerHandler::Remove(const std::shared_ptr<IConnection>& connection) {
  std::lock_guard guard(m_Lock);
  m_Connections.erase(connection);
}

std::shared_ptr<IHandlerMessage> TCPServerHandler::HandleAcceptConnected(const NewConnFunc& newConn) {
  if (Closed()) return nullptr;
  std::shared_ptr<IHandlerMessage> handler = makeHandler_();
  std::weak_ptr<TCPServerHandler> registry = weak_from_this();
  auto connection = newConn(handler, [registry](const std::shared_ptr<IConnection>& closed) {
    if (auto self = registry.lock()) self->Remove(closed);
  });
  if (!connection) return nullptr;
  Add(connection);
  connection->Initialize();
  return handler;
}

std::size_t TCPServerHandler::Count() const {
  std::lock_guard guard(m_Lock);
  return m_Connections.size();
}

bool TCPServerHandler::Closed() const {
  std::lock_guard guard(m_Lock);
  return m_Closed;
}

}  // namespace HRX
