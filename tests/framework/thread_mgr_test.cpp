/*
 * Exercises the hand-over of work between worker threads and the main thread. Actions posted with
 * RunInMainThread wait in a queue until FixedUpdate drains it on the main thread, and OpenThread
 * starts workers that stay counted until they end or are closed. The main thread has to touch the
 * manager first, which the fixture's set-up sees to. Workers end at their own pace, so the tests
 * poll with a condition instead of expecting a count at once.
 */
#include "framework/threads/thread_mgr.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "framework/core/common.h"
#include "platform/core/console.h"
#include "support/client_test.h"
#include "support/step_until.h"

namespace HRX {
namespace {

using namespace std::chrono_literals;

class ThreadMgrTest : public hrx::test::ClientTest {
 protected:
  void SetUp() override {
    ClientTest::SetUp();
    ASSERT_TRUE(ThreadMgr::IsMainThread());  // this thread touches the manager first
  }

  // Drains until the registry is down to `count` workers; workers end on their own time.
  static bool SweepUntil(std::size_t count) {
    return hrx::test::PollUntil([count] {
      ThreadMgr::FixedUpdate();
      return ThreadMgr::ThreadCount() == count;
    });
  }
};

TEST_F(ThreadMgrTest, DrainRunsInOrderAndTakesWorkQueuedByItsOwnActions) {
  std::vector<std::string> ran;
  ThreadMgr::FixedUpdate();  // an empty queue runs nothing
  ThreadMgr::RunInMainThread([&] {
    ran.push_back("a");
    ThreadMgr::RunInMainThread([&] { ran.push_back("queued by a"); });
  });
  ThreadMgr::RunInMainThread(nullptr);
  ThreadMgr::RunInMainThread([&] { ran.push_back("b"); });
  EXPECT_TRUE(ran.empty());
  ThreadMgr::FixedUpdate();
  // The nested action joins the end of the queue, behind "b", but still runs in the same drain.
  // The null action leaves no trace.
  EXPECT_EQ(ran, (std::vector<std::string>{"a", "b", "queued by a"}));
  ThreadMgr::FixedUpdate();
  EXPECT_EQ(ran.size(), 3u);
}

TEST_F(ThreadMgrTest, FailingActionEndsTheDrainAndLeavesTheRestQueued) {
  std::vector<int> ran;
  ThreadMgr::RunInMainThread([&] { ran.push_back(1); });
  ThreadMgr::RunInMainThread([] { throw std::runtime_error("second fails"); });
  ThreadMgr::RunInMainThread([&] { ran.push_back(3); });
  EXPECT_THROW(ThreadMgr::FixedUpdate(), std::runtime_error);
  EXPECT_EQ(ran, std::vector<int>{1});
  ThreadMgr::FixedUpdate();
  // The throwing action was removed before its error got out, so the second drain goes straight on
  // to 3.
  EXPECT_EQ(ran, (std::vector<int>{1, 3}));
}

TEST_F(ThreadMgrTest, WorkersAreKnownUntilTheirBodyReturns) {
  std::promise<void> release;
  // The worker blocks on this future until the test releases it, so the count of one below does
  // not depend on timing.
  std::shared_future<void> released = release.get_future().share();
  std::atomic<bool> onMain{true};
  const std::int32_t id = ThreadMgr::OpenThread(
      [released, &onMain] {
        onMain = ThreadMgr::IsMainThread();
        released.wait();
      },
      /*isBackground=*/false);
  EXPECT_NE(id, 0);
  EXPECT_NE(id, CurrentThreadNumber());
  ThreadMgr::FixedUpdate();
  EXPECT_EQ(ThreadMgr::ThreadCount(), 1u);  // still running
  release.set_value();
  ASSERT_TRUE(SweepUntil(0));
  // The flag started as true, so false shows that the worker's body ran and saw itself off the
  // main thread.
  EXPECT_FALSE(onMain);
  ThreadMgr::CloseThread(id);  // no longer known: nothing happens
  EXPECT_EQ(ThreadMgr::ThreadCount(), 0u);
}

TEST_F(ThreadMgrTest, CloseAsksTheWorkerToStopAndForgetsItAtOnce) {
  std::atomic<int> stopped{0};
  // Stopping is cooperative: closing only sets a request, and a body that never asked for it would
  // run on.
  auto worker = [&stopped] {
    while (!ThreadMgr::IsStopRequested()) std::this_thread::sleep_for(1ms);
    ++stopped;
  };
  const std::int32_t a = ThreadMgr::OpenThread(worker);
  const std::int32_t b = ThreadMgr::OpenThread(worker);
  const std::int32_t c = ThreadMgr::OpenThread(worker);
  ASSERT_TRUE(a && b && c);
  EXPECT_EQ(ThreadMgr::ThreadCount(), 3u);
  ThreadMgr::CloseThread(b);
  EXPECT_EQ(ThreadMgr::ThreadCount(), 2u);
  ThreadMgr::CloseThreadAll();
  // The count drops when a worker is closed, not when its body ends, so zero here does not mean
  // the three have finished.
  EXPECT_EQ(ThreadMgr::ThreadCount(), 0u);
  // The manager has forgotten these workers, so the test waits on its own counter. They write to
  // this local variable, which must outlive them.
  hrx::test::PollUntil([&stopped] { return stopped >= 3; });
  EXPECT_EQ(stopped, 3);
  EXPECT_FALSE(ThreadMgr::IsStopRequested());  // the main thread is never asked
}

TEST_F(ThreadMgrTest, ThreadThatCannotBeSetUpGivesZeroAndAWarning) {
  const auto warnings = platform::Console::Count(platform::LogType::kWarning);
  // A null body gives the id 0, so callers can take any other value as a started thread.
  EXPECT_EQ(ThreadMgr::OpenThread(nullptr), 0);
  EXPECT_EQ(platform::Console::Count(platform::LogType::kWarning), warnings + 1);
  EXPECT_EQ(ThreadMgr::ThreadCount(), 0u);
}

TEST_F(ThreadMgrTest, WorkerErrorIsLoggedAndTheThreadEnds) {
  const auto exceptions = platform::Console::Count(platform::LogType::kException);
  // The id is valid because the thread did start; the error arises later in its body and does not
  // reach the caller of OpenThread.
  ASSERT_NE(ThreadMgr::OpenThread([] { throw std::runtime_error("worker fails"); }), 0);
  ASSERT_TRUE(SweepUntil(0));
  EXPECT_EQ(platform::Console::Count(platform::LogType::kException), exceptions + 1);
}

// Many workers post numbered actions while the main thread drains: every action runs once, on the main thread, and
// the actions of one worker keep their order.
TEST_F(ThreadMgrTest, HandOverFromManyWorkersLosesAndDoublesNothing) {
  constexpr int kWorkers = 8;
  constexpr int kActionsEach = 5000;
  // Neither this nor allOnMain needs a lock, because only the drained actions touch them while the
  // workers run. The workers themselves write only to the atomic counter.
  std::vector<std::vector<int>> seen(kWorkers);
  std::atomic<int> finished{0};
  bool allOnMain = true;
  for (int w = 0; w < kWorkers; ++w) {
    ASSERT_NE(ThreadMgr::OpenThread([w, &seen, &finished, &allOnMain] {
      for (int i = 0; i < kActionsEach; ++i) {
        ThreadMgr::RunInMainThread([w, i, &seen, &allOnMain] {
          allOnMain = allOnMain && ThreadMgr::IsMainThread();
          seen[w].push_back(i);
        });
        if (i % 512 == 0) std::this_thread::yield();
      }
      ++finished;
    }), 0);
  }
  while (finished < kWorkers) ThreadMgr::FixedUpdate();
  // The last worker may post and finish after the loop's final drain. The sweep drains again, so
  // those actions run before the checks.
  ASSERT_TRUE(SweepUntil(0));
  EXPECT_TRUE(allOnMain);
  for (int w = 0; w < kWorkers; ++w) {
    ASSERT_EQ(seen[w].size(), static_cast<std::size_t>(kActionsEach)) << "worker " << w;
    // Index i must hold the value i, so besides loss and doubling this also catches a swapped
    // order.
    for (int i = 0; i < kActionsEach; ++i) ASSERT_EQ(seen[w][i], i) << "worker " << w;
  }
}

TEST(CommonTest, UniqueNamesCountFromZero) {
  const std::string first = Platform::Common::GetUniqueName("AnonymousCoroutine");
  const std::string second = Platform::Common::GetUniqueName("AnonymousCoroutine");
  // The number follows the given name and counts from 0, so the test relies on the count not
  // having been used before it starts.
  EXPECT_EQ(first.rfind("AnonymousCoroutine_0_", 0), 0u) << first;
  EXPECT_EQ(second.rfind("AnonymousCoroutine_1_", 0), 0u) << second;
  EXPECT_NE(first, second);
}

}  // namespace
}  // namespace HRX
