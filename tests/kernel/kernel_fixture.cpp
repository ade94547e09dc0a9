/*
 * Gives each test its own engine root with the default log recorded at full detail; Tick moves the
 * clock first so that the update sees the new time.
 */
#include "kernel_fixture.h"

#include "kernel/log_manager.h"

namespace hrx::test {

int LogRecorder::Count(const std::string& text) const {
  int count = 0;
  for (const Line& line : lines) count += line.message.find(text) != std::string::npos ? 1 : 0;
  return count;
}

void KernelTest::SetUp() {
  ClientTest::SetUp();
  engine = std::make_unique<GameEngine::Engine>();
  GameEngine::LogManager* logs = GameEngine::LogManager::getSingletonPtr();
  logs->setLogDetail(GameEngine::LL_BOREME);
  logs->getDefaultLog()->addListener(&log);
}

void KernelTest::TearDown() {
  // A test may have reset the root itself, so none is accepted here.
  if (engine) engine->destroy();
  engine.reset();
  ClientTest::TearDown();
}

bool KernelTest::Tick(double seconds) {
  Clock().AdvanceSeconds(seconds);
  return engine->update();
}

}  // namespace hrx::test
