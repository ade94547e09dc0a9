#include "platform/core/run_local.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>

namespace platform {
namespace {

// A state whose destructor waits for a worker that asks for the same run-local.
struct WaitsForAWorker {
  std::unique_ptr<int> data = std::make_unique<int>(7);
  ~WaitsForAWorker();
};

RunLocal<WaitsForAWorker> g_waits;
std::atomic<int> g_seen{-1};
std::atomic<bool> g_workerStarted{false};

WaitsForAWorker::~WaitsForAWorker() {
  data.reset();
  if (g_workerStarted.exchange(true)) return;  // the fresh state the worker makes goes quietly
  std::thread([] { g_seen = g_waits->data ? *g_waits->data : 0; }).join();
}

TEST(RunLocalTest, AThreadAskingWhileTheStateIsDroppedGetsAFreshOneNotTheDyingOne) {
  EndRun();
  ASSERT_NE(g_waits->data, nullptr);
  EndRun();
  EXPECT_EQ(g_seen, 7);
  EXPECT_FALSE(g_waits.Exists());  // the state made while ending was dropped by the same EndRun
}

}  // namespace
}  // namespace platform
