// A running engine root on the test's manual clock, with the default log's lines recorded.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "kernel/engine.h"
#include "kernel/log.h"
#include "support/client_test.h"

namespace hrx::test {

class LogRecorder : public GameEngine::LogListener {
 public:
  struct Line {
    std::string message;
    GameEngine::LogMessageLevel level;
  };

  void messageLogged(const std::string& message, GameEngine::LogMessageLevel lml, bool, const std::string&,
                     bool) override {
    lines.push_back({message, lml});
  }
  // Lines whose message contains `text`.
  int Count(const std::string& text) const;

  std::vector<Line> lines;
};

class KernelTest : public ClientTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Advances the clock by `seconds` and runs one engine update.
  bool Tick(double seconds);

  std::unique_ptr<GameEngine::Engine> engine;
  LogRecorder log;
};

}  // namespace hrx::test
