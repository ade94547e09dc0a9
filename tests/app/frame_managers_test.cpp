#include "app/frame_managers.h"

#include <gtest/gtest.h>

#include "framework/routines/coroutine_mgr.h"
#include "framework/timing/performance_mgr.h"
#include "platform/scene/scene.h"
#include "support/client_test.h"

namespace {

using FrameManagersTest = hrx::test::ClientTest;

// Without the measure no frame start is ever taken, the budget reads as used up and only the guaranteed six
// automatic calls run a frame; with it, a frame that has time left runs them all.
TEST_F(FrameManagersTest, TheHostTakesFrameStartsSoAutomaticCallsUseTheBudget) {
  Clock().AdvanceNanos(std::int64_t{60} * 1000 * 1000 * 1000);  // a minute into the run
  platform::SceneObject& managers = hrx::app::PlaceFrameManagers();
  EXPECT_TRUE(managers.IsPersistent());
  ASSERT_NE(managers.GetComponent<HRX::PerformanceMgr>(), nullptr);
  StepFrames(2);
  int ran = 0;
  for (int i = 0; i < 20; ++i) HRX::CoroutineMgr::DelayCall([&ran] { ++ran; });
  StepFrames(2);  // queued in this frame, run from the next
  EXPECT_GT(HRX::PerformanceMgr::realtimeFrameTimeBudget(), 0);
  EXPECT_EQ(ran, 20);
}

}  // namespace
