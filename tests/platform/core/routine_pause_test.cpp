/*
 * Checks frame by frame that a paused routine resumes where it stopped, and that a routine
 * awaiting another's handle continues once that one is stopped. Both tests drive an endless
 * counter.
 */
#include <gtest/gtest.h>

#include "platform/async/task.h"
#include "platform/scene/scene_object.h"
#include "support/client_test.h"

namespace {

using RoutinePauseTest = hrx::test::ClientTest;

platform::Task<void> CountFrames(int& steps) {
  for (;;) {
    ++steps;
    co_await platform::NextFrame();
  }
}

platform::Task<void> WaitForOther(const platform::RoutineHandle& other, bool& done) {
  co_await other;
  done = true;
}

TEST_F(RoutinePauseTest, PausedRoutineHoldsItsPlaceUntilUnpaused) {
  auto& owner = platform::SceneObject::Create("owner");
  int steps = 0;
  auto handle = platform::Routines::Start(&owner, CountFrames(steps));
  // Start runs the body up to its first await, so the count is 1 before any frame passes.
  EXPECT_EQ(steps, 1);
  StepFrames(2);
  EXPECT_EQ(steps, 3);
  handle.SetPaused(true);
  StepFrames(3);
  EXPECT_EQ(steps, 3);
  EXPECT_TRUE(handle.IsRunning());
  handle.SetPaused(false);
  StepFrame();
  EXPECT_EQ(steps, 4);
}

TEST_F(RoutinePauseTest, HandleCanBeAwaitedUntilTheRoutineEnds) {
  auto& owner = platform::SceneObject::Create("owner");
  int steps = 0;
  auto counting = platform::Routines::Start(&owner, CountFrames(steps));
  bool done = false;
  platform::Routines::Start(&owner, WaitForOther(counting, done));
  StepFrames(2);
  EXPECT_FALSE(done);
  // The counter never returns by itself, so the test stops it. Its handle is done at once; the
  // waiter is checked a frame later.
  counting.Stop();
  EXPECT_TRUE(counting.IsDone());
  StepFrame();
  EXPECT_TRUE(done);
}

}  // namespace
