#include "platform/core/run_local.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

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

std::vector<std::string> g_drops;
struct Noted {
  std::string name;
  ~Noted() { g_drops.push_back(name); }
};
RunLocal<Noted> g_ordinary;
RunLocal<Noted> g_lender(kDropLast);
RunLocal<Noted> g_later;

TEST(RunLocalTest, AStateMarkedDropLastGoesAfterStatesMadeBeforeAndAfterIt) {
  EndRun();
  g_drops.clear();
  g_ordinary->name = "ordinary";
  g_lender->name = "lender";
  g_later->name = "later";
  EndRun();
  EXPECT_EQ(g_drops, (std::vector<std::string>{"later", "ordinary", "lender"}));
}

}  // namespace
}  // namespace platform
