/*
 * Reads the test keys, collects console lines and records what the transport tells a message
 * handler. The transport calls the recording handler from its own threads while the test thread
 * waits or reads, so one mutex guards the lists and the connection, and the getters return copies.
 * Each new event or message wakes the waits on the condition variable, which look at everything
 * recorded since construction.
 */
#include "net_test_support.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <thread>

#include "platform/core/console.h"

namespace hrx::test {

// "pem" gives game_server_private.pem, and "public" gives game_server_public.xml. A file that
// cannot be opened yields an empty string, not an error.
std::string ReadNetKey(const std::string& name) {
  const std::string file = name == "pem" ? "game_server_private.pem" : "game_server_" + name + ".xml";
  std::ifstream in(std::string(HRX_NET_KEY_DIR) + "/" + file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

ConsoleCapture::ConsoleCapture() {
  id_ = platform::Console::Subscribe([this](const platform::ConsoleEntry& entry) {
    std::lock_guard guard(lock_);
    lines_.push_back(entry.message);
  });
}

// Unsubscribing in the body comes before the members are destroyed, which matters because the
// listener writes to them through this.
ConsoleCapture::~ConsoleCapture() { platform::Console::Unsubscribe(id_); }

bool ConsoleCapture::Contains(const std::string& text) const { return CountOf(text) > 0; }

int ConsoleCapture::CountOf(const std::string& text) const {
  std::lock_guard guard(lock_);
  return static_cast<int>(std::count_if(lines_.begin(), lines_.end(),
                                        [&](const std::string& line) { return line.find(text) != std::string::npos; }));
}

bool WaitUntil(const std::function<bool()>& condition, int timeoutMs) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  // Tested before the deadline, so the condition runs at least once even with a timeout of 0.
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

void RecordingHandler::Record(std::string event) {
  std::lock_guard guard(lock_);
  events_.push_back(std::move(event));
  changed_.notify_all();
}

void RecordingHandler::HandleInitialize(std::shared_ptr<HRX::IConnection> connection) {
  {
    std::lock_guard guard(lock_);
    // Stored before the event is recorded, so a test woken by "initialize" finds the connection
    // already set. The inner scope releases the lock, which Record takes again and which is not
    // recursive.
    connection_ = connection;
  }
  Record("initialize");
}

void RecordingHandler::HandleConnected(bool connected) { Record(connected ? "connected" : "connect-failed"); }

void RecordingHandler::Handle(platform::Bytes message) {
  {
    std::lock_guard guard(lock_);
    messages_.push_back(message);
    changed_.notify_all();
  }
  // Called without the lock, so the callback may use Messages() or the other getters.
  if (onMessage) onMessage(message);
}

void RecordingHandler::HandleDisconnected() { Record("disconnected"); }

void RecordingHandler::HandleClose() {
  {
    std::lock_guard guard(lock_);
    connection_.reset();
  }
  Record("close");
}

std::vector<std::string> RecordingHandler::Events() const {
  std::lock_guard guard(lock_);
  return events_;
}

std::vector<platform::Bytes> RecordingHandler::Messages() const {
  std::lock_guard guard(lock_);
  return messages_;
}

std::shared_ptr<HRX::IConnection> RecordingHandler::Connection() const {
  std::lock_guard guard(lock_);
  return connection_;
}

int RecordingHandler::Count(const std::string& event) const {
  std::lock_guard guard(lock_);
  return static_cast<int>(std::count(events_.begin(), events_.end(), event));
}

bool RecordingHandler::WaitFor(const std::string& event, int count, int timeoutMs) const {
  std::unique_lock guard(lock_);
  return changed_.wait_for(guard, std::chrono::milliseconds(timeoutMs), [&] {
    return std::count(events_.begin(), events_.end(), event) >= count;
  });
}

bool RecordingHandler::WaitForMessages(std::size_t count, int timeoutMs) const {
  std::unique_lock guard(lock_);
  return changed_.wait_for(guard, std::chrono::milliseconds(timeoutMs), [&] { return messages_.size() >= count; });
}

}  // namespace hrx::test
