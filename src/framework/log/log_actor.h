// One client of the debug log port. The log port's server makes one actor for each client that completed the key
// exchange; the actor is listed under the client's address and port while it is connected, receives every log entry
// with its severity prefix and queues the texts the client sends, which the game logic collects as commands. The
// texts are never interpreted here. Callbacks arrive on the transport's threads; the statics are for any thread.
#pragma once

#include <atomic>
#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "transport/tcp/connection.h"

namespace HRX {

class LogActor final : public IHandlerMessage, public std::enable_shared_from_this<LogActor> {
 public:
  // Longest text a client may send in one frame; a longer one, or one that is no UTF-8, drops the client.
  static constexpr std::size_t kMaxCommandBytes = 4096;

  // "E," + entry, "W," + entry and "I," + entry to every listed client.
  static void Error(const std::string& msg);
  static void Waring(const std::string& msg);
  static void Log(const std::string& msg);
  // Appends the pending texts of every client, client by client in key order, each in arrival order.
  static void LoadMessages(std::vector<std::string>& msgs);
  static std::size_t ActorCount();
  // Forgets every listed client without closing it (end of a run).
  static void ClearActors();

  // The line's UTF-8 bytes as one frame, when a connection is set.
  void Send(const std::string& msg);
  void ReadMessages(std::vector<std::string>& msgs);
  const std::string& Key() const { return m_Key; }

  void HandleInitialize(std::shared_ptr<IConnection> conn) override;
  void HandleConnected(bool v) override {}
  void Handle(platform::Bytes message) override;
  void HandleDisconnected() override;
  void HandleClose() override;

 private:
  static void Broadcast(const std::string& line);

  std::shared_ptr<IConnection> m_Conn;
  std::string m_Key;
  std::mutex m_QueueLock;
  std::deque<std::string> m_Queue;
  // Set once the connection is closing: no further line goes to it, so a failing send cannot feed itself.
  std::atomic<bool> closing_{false};
};

}  // namespace HRX
