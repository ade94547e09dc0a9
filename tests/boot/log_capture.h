// Collects the console lines written while it lives.
#pragma once

#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/console.h"

namespace hrx::test {

// Subscribes on construction and unsubscribes on destruction, so its scope decides which lines are
// seen. The mutex guards `lines_`, since a line may be written on another thread while a test
// reads.
class LogCapture {
 public:
  LogCapture() {
    id_ = platform::Console::Subscribe([this](const platform::ConsoleEntry& entry) {
      std::lock_guard lock(mutex_);
      lines_.push_back(entry);
    });
  }
  ~LogCapture() { platform::Console::Unsubscribe(id_); }
  // The subscription captures `this`, and a copy would also end the same subscription a second
  // time.
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  // How many lines of the kind contain `text`.
  int Count(std::string_view text, platform::LogType type) const {
    std::lock_guard lock(mutex_);
    int n = 0;
    // The condition adds 1 or 0, so a line counts once however often the text occurs in it.
    for (const auto& line : lines_) n += line.type == type && line.message.find(text) != std::string::npos;
    return n;
  }
  bool Has(std::string_view text) const {
    std::lock_guard lock(mutex_);
    for (const auto& line : lines_) {
      if (line.message.find(text) != std::string::npos) return true;
    }
    return false;
  }
  // Returns a copy, so the caller can walk through it without the lock.
  std::vector<std::string> Messages() const {
    std::lock_guard lock(mutex_);
    std::vector<std::string> out;
    for (const auto& line : lines_) out.push_back(line.message);
    return out;
  }

 private:
  mutable std::mutex mutex_;
  std::vector<platform::ConsoleEntry> lines_;
  std::uint64_t id_ = 0;
};

}  // namespace hrx::test
