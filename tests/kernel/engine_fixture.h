// A client test with an engine root built the way the boot builds it, and a platform adapter that keeps every line
// the kernel logs.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "kernel/engine.h"
#include "kernel/engine_platform.h"
#include "kernel/log_manager.h"
#include "platform/core/date_time.h"
#include "support/client_test.h"

namespace hrx::test {

struct LoggedLine {
  std::string line;
  GameEngine::LogMessageLevel lml;
  std::string color;
};

class RecordingPlatform : public GameEngine::EnginePlatform {
 public:
  void log(const std::string& message, GameEngine::LogMessageLevel lml, const std::string& color) override {
    lines.push_back({message, lml, color});
    EnginePlatform::log(message, lml, color);
  }
  void destroy() override { ++destroyed; }

  std::vector<LoggedLine> lines;
  int destroyed = 0;
};

class EngineRootTest : public ClientTest {
 protected:
  // The wall clock at which the engine is built: 2 March 2024 09:05:07, local time equal to UTC.
  void SetUp() override {
    ClientTest::SetUp();
    Clock().SetUtcTicks(platform::DateTime(2024, 3, 2, 9, 5, 7).Ticks());
    engine_ = std::make_unique<GameEngine::Engine>();
    engine_->setPlatform(&platform_);
  }
  void TearDown() override {
    if (GameEngine::Engine::getSingletonPtr() == engine_.get()) engine_->destroy();
    engine_.reset();
    ClientTest::TearDown();
  }

  GameEngine::Engine& Engine() { return *engine_; }
  GameEngine::LogManager& Logs() { return *GameEngine::LogManager::getSingletonPtr(); }
  // Moves the run's clock by `seconds` and runs one engine update.
  bool Update(double seconds = 0.02) {
    Clock().AdvanceSeconds(seconds);
    return engine_->update();
  }

  RecordingPlatform platform_;

 private:
  std::unique_ptr<GameEngine::Engine> engine_;
};

}  // namespace hrx::test
