#include "framework/timing/performance_mgr.h"

#include <gtest/gtest.h>

#include "platform/scene/frame_loop.h"
#include "support/client_test.h"

namespace HRX {
namespace {

constexpr std::int64_t kMs = 1000000;

class PerformanceMgrTest : public hrx::test::ClientTest {
 protected:
  PerformanceMgr& Start() {
    auto& manager = platform::SceneObject::Create("PerformanceMgr").AddComponent<PerformanceMgr>();
    StepFrames(2);  // the loop's first frame has no time of its own, the second takes a frame start
    return manager;
  }
};

TEST_F(PerformanceMgrTest, BeforeAnyFrameStartTheBudgetCountsFromTickZero) {
  Clock().AdvanceNanos(3 * kMs);
  EXPECT_FLOAT_EQ(PerformanceMgr::frameTimeBudget(), 1.0f / 60 * 1000 * 0.5f);  // defaults without a behaviour
  EXPECT_EQ(PerformanceMgr::realtimeFrameTime(), 3);
  EXPECT_NEAR(PerformanceMgr::realtimeFrameTimeBudget(), 8.333f - 3, 0.001);
}

TEST_F(PerformanceMgrTest, BudgetLeftAfterTheFrameStart) {
  Start();
  struct Case {
    std::int64_t elapsedMs;
    float budget;
  };
  for (const Case& c : {Case{0, 8.333f}, Case{5, 3.333f}, Case{9, -0.667f}}) {
    StepFrame();  // takes a frame start in its fixed step
    Clock().AdvanceNanos(c.elapsedMs * kMs);
    EXPECT_NEAR(PerformanceMgr::realtimeFrameTimeBudget(), c.budget, 0.001) << c.elapsedMs << " ms";
  }
}

TEST_F(PerformanceMgrTest, SettingsOfTheStartedBehaviourApply) {
  PerformanceMgr& manager = Start();
  manager.targetFrameRate = 30;
  manager.frameTimeBudgetRatio = 0.25f;
  EXPECT_NEAR(PerformanceMgr::targetFrameTime(), 33.333f, 0.001);
  EXPECT_NEAR(PerformanceMgr::frameTimeBudget(), 8.333f, 0.001);
}

TEST_F(PerformanceMgrTest, FrameWithoutFixedStepMeasuresFromAnEarlierStart) {
  Start();
  platform::Time::SetFixedDelta(0.03f);
  StepFrame(0.03);  // has a fixed step
  Clock().AdvanceNanos(2 * kMs);
  EXPECT_EQ(PerformanceMgr::realtimeFrameTime(), 2);
  StepFrame(0.01);  // none: scaled time has not reached the next step
  EXPECT_EQ(PerformanceMgr::realtimeFrameTime(), 12);
  EXPECT_LT(PerformanceMgr::realtimeFrameTimeBudget(), 0);
}

// Frames of 40 ms have two fixed steps each, but take one frame start: the 1000 ms interval closes at the 26th start
// (the first adds no time), and the next one starts from nothing.
TEST_F(PerformanceMgrTest, FrameRateCountsOneStartPerFrameOverTheInterval) {
  StepFrame();  // the loop's first frame has no time of its own
  platform::SceneObject::Create("PerformanceMgr").AddComponent<PerformanceMgr>();
  StepFrames(25, 0.04);
  EXPECT_FLOAT_EQ(PerformanceMgr::frameRate(), 60);
  StepFrame(0.04);
  EXPECT_FLOAT_EQ(PerformanceMgr::frameRate(), 26);
  StepFrames(24, 0.04);
  EXPECT_FLOAT_EQ(PerformanceMgr::frameRate(), 26);
  StepFrame(0.04);
  EXPECT_FLOAT_EQ(PerformanceMgr::frameRate(), 25);
}

TEST_F(PerformanceMgrTest, TickDifferencesSurviveTheWrap) {
  Clock().AdvanceNanos((std::int64_t{1} << 32) * kMs - 45 * kMs);  // the frame starts 5 ms before the wrap
  Start();
  Clock().AdvanceNanos(10 * kMs);
  EXPECT_EQ(PerformanceMgr::realtimeFrameTime(), 10);
}

}  // namespace
}  // namespace HRX
