// Collects the console's lines for one test; Text() joins them, so a test can search the whole log.
#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "platform/core/console.h"

namespace hrx::test {

class LogCapture {
 public:
  LogCapture() {
    id_ = platform::Console::Subscribe([this](const platform::ConsoleEntry& e) {
      std::lock_guard lock(mutex_);
      lines_.push_back(e.message);
    });
  }
  ~LogCapture() { platform::Console::Unsubscribe(id_); }

  std::string Text() const {
    std::lock_guard lock(mutex_);
    std::string all;
    for (const auto& line : lines_) all += line + "\n";
    return all;
  }
  bool Has(const std::string& part) const { return Text().find(part) != std::string::npos; }

 private:
  mutable std::mutex mutex_;
  std::vector<std::string> lines_;
  std::uint64_t id_ = 0;
};

}  // namespace hrx::test
