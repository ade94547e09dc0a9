// Shared pieces of the network tests: the key pair made in the build folder, and a message handler that records what
// the transport tells it, with waits on the system's time (the transport's threads run in real time).
#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "transport/tcp/connection.h"

namespace hrx::test {

std::string ReadNetKey(const std::string& name);  // "private", "public" or "pem"
inline std::string ServerPrivateKey() { return ReadNetKey("private"); }
inline std::string ServerPublicKey() { return ReadNetKey("public"); }

// Lines written to the engine console while it lives.
class ConsoleCapture {
 public:
  ConsoleCapture();
  ~ConsoleCapture();
  bool Contains(const std::string& text) const;
  int CountOf(const std::string& text) const;

 private:
  mutable std::mutex lock_;
  std::vector<std::string> lines_;
  std::uint64_t id_;
};

bool WaitUntil(const std::function<bool()>& condition, int timeoutMs = 30000);

class RecordingHandler : public HRX::IHandlerMessage {
 public:
  void HandleInitialize(std::shared_ptr<HRX::IConnection> connection) override;
  void HandleConnected(bool connected) override;
  void Handle(platform::Bytes message) override;
  void HandleDisconnected() override;
  void HandleClose() override;

  std::vector<std::string> Events() const;
  std::vector<platform::Bytes> Messages() const;
  std::shared_ptr<HRX::IConnection> Connection() const;
  // Waits until `count` events equal to `event` were recorded.
  bool WaitFor(const std::string& event, int count = 1, int timeoutMs = 30000) const;
  bool WaitForMessages(std::size_t count, int timeoutMs = 30000) const;
  int Count(const std::string& event) const;

  // Called on the receive thread for each message, after it was recorded.
  std::function<void(const platform::Bytes&)> onMessage;

 private:
  void Record(std::string event);
  mutable std::mutex lock_;
  mutable std::condition_variable changed_;
  std::vector<std::string> events_;
  std::vector<platform::Bytes> messages_;
  std::shared_ptr<HRX::IConnection> connection_;
};

}  // namespace hrx::test
