// Task<T> as frame-stepped routines and as awaitable work.
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/async/task.h"
#include "platform/core/console.h"
#include "platform/core/run_local.h"
#include "platform/scene/frame_loop.h"
#include "scene_probe.h"

namespace platform {
namespace {

using Strings = std::vector<std::string>;
using TaskTest = hrx::test::SceneTest;

// Sets a flag when the coroutine frame that holds it goes.
struct Guard {
  bool* gone;
  ~Guard() { *gone = true; }
};

Task<int> AfterFrames(int frames, int result) {
  for (int i = 0; i < frames; ++i) co_await NextFrame();
  co_return result;
}

Task<int> Failing() {
  co_await NextFrame();
  throw std::runtime_error("no luck");
}

TEST_F(TaskTest, WaitsForFramesEndOfFrameAndSeconds) {
  std::vector<std::string> log;
  auto routine = [&]() -> Task<void> {
    log.push_back("start " + std::to_string(Time::FrameCount()));
    co_await NextFrame();
    log.push_back("next " + std::to_string(Time::FrameCount()));
    co_await EndOfFrame();
    log.push_back("end " + std::to_string(Time::FrameCount()));
    co_await WaitSeconds(0.1);
    log.push_back("seconds " + std::to_string(Time::FrameCount()));
    co_await WaitUntil([] { return true; });  // holds already: no wait at all
    log.push_back("until at once " + std::to_string(Time::FrameCount()));
  };
  Task<void> task = routine();
  EXPECT_EQ(log, (Strings{"start 0"}));  // the first step runs inside the call
  StepFrames(8);
  EXPECT_EQ(log, (Strings{"start 0", "next 1", "end 1", "seconds 7", "until at once 7"}));
  EXPECT_TRUE(task.IsDone());
}

TEST_F(TaskTest, ScaledAndRealWaits) {
  int scaled = 0, real = 0;
  auto waitScaled = [&]() -> Task<void> {
    co_await WaitSeconds(0.05);
    ++scaled;
  };
  auto waitReal = [&]() -> Task<void> {
    co_await WaitRealSeconds(0.05);
    ++real;
  };
  Time::SetScale(0);
  Task<void> a = waitScaled();
  Task<void> b = waitReal();
  StepFrames(5);
  EXPECT_EQ(scaled, 0);
  EXPECT_EQ(real, 1);
  Time::SetScale(1);
  StepFrames(3);
  EXPECT_EQ(scaled, 1);
}

TEST_F(TaskTest, ConditionsAreTestedOnceAFrame) {
  int tests = 0;
  bool open = false;
  auto routine = [&]() -> Task<void> {
    co_await WaitUntil([&] {
      ++tests;
      return open;
    });
  };
  Task<void> task = routine();
  StepFrames(3);
  EXPECT_EQ(tests, 4);  // once at the call, then once a frame
  open = true;
  StepFrame();
  EXPECT_TRUE(task.IsDone());
  StepFrame();
  EXPECT_EQ(tests, 5);
}

TEST_F(TaskTest, AwaitsOtherTasksWithTheirResultsAndErrors) {
  std::vector<std::string> log;
  auto routine = [&]() -> Task<int> {
    const int value = co_await AfterFrames(2, 7);
    log.push_back("value " + std::to_string(value) + " at " + std::to_string(Time::FrameCount()));
    const int ready = co_await AfterFrames(0, 3);  // finished at once: no wait
    try {
      co_await Failing();
    } catch (const std::runtime_error& e) {
      log.push_back(e.what());
    }
    Completion<std::string> reply;
    auto answer = [&]() -> Task<void> {
      co_await NextFrame();
      reply.SetResult("reply");
    };
    Task<void> answering = answer();
    co_await reply;
    log.push_back(reply.Result());
    co_return value + ready;
  };
  Task<int> task = routine();
  StepFrames(6);
  ASSERT_TRUE(task.IsDone());
  EXPECT_EQ(task.Result(), 10);
  EXPECT_EQ(log, (Strings{"value 7 at 2", "no luck", "reply"}));

  Task<int> failed = Failing();
  StepFrame();
  EXPECT_TRUE(failed.Failed());
  EXPECT_THROW(failed.Result(), std::runtime_error);
  Task<int> running = AfterFrames(1, 1);
  EXPECT_THROW(running.Result(), Error);
}

TEST_F(TaskTest, RoutinesEndWithTheirOwnerOrWhenStopped) {
  SceneObject& object = SceneObject::Create("owner");
  Behaviour& owner = hrx::test::AddProbe(object, "owner");
  bool ownedGone = false, stoppedGone = false, selfStopped = false;
  int ownedSteps = 0, stoppedSteps = 0;
  auto owned = [&]() -> Task<void> {
    Guard guard{&ownedGone};
    for (;;) {
      co_await NextFrame();
      ++ownedSteps;
    }
  };
  auto stopped = [&]() -> Task<void> {
    Guard guard{&stoppedGone};
    for (;;) {
      co_await NextFrame();
      ++stoppedSteps;
    }
  };
  RoutineHandle ownedHandle = Routines::Start(&owner, owned(), "owned");
  RoutineHandle stoppedHandle = Routines::Start(nullptr, stopped(), "stopped");
  RoutineHandle selfHandle;
  auto stopsItself = [&]() -> Task<void> {
    co_await NextFrame();
    selfHandle.Stop();  // ends at its next wait
    selfStopped = true;
    co_await NextFrame();
    ADD_FAILURE() << "resumed after Stop";
  };
  selfHandle = Routines::Start(nullptr, stopsItself());
  EXPECT_EQ(Routines::RunningCount(), 3u);
  StepFrames(2);
  EXPECT_EQ(ownedSteps, 2);
  EXPECT_TRUE(selfStopped);
  EXPECT_FALSE(selfHandle.IsRunning());

  stoppedHandle.Stop();
  EXPECT_TRUE(stoppedGone);  // the frame goes at once, with its locals
  EXPECT_FALSE(stoppedHandle.IsRunning());
  SceneObject::Destroy(&object);
  EXPECT_TRUE(ownedGone);
  EXPECT_FALSE(ownedHandle.IsRunning());
  StepFrames(2);
  EXPECT_EQ(ownedSteps, 2);
  EXPECT_EQ(stoppedSteps, 2);
  EXPECT_EQ(Routines::RunningCount(), 0u);
}

// A routine's wait condition may stop the routine, or destroy its owner, while it is asked: the routine is not
// resumed, and its frame goes only once the condition has returned.
TEST_F(TaskTest, AConditionMayEndItsOwnRoutine) {
  for (bool byOwner : {false, true}) {
    SceneObject& object = SceneObject::Create("owner");
    Behaviour& owner = hrx::test::AddProbe(object, "owner");
    bool gone = false, resumed = false, goneWhileAsked = false;
    int asks = 0;
    RoutineHandle handle;
    auto routine = [&]() -> Task<void> {
      Guard guard{&gone};
      co_await WaitUntil([&] {
        if (++asks < 2) return false;  // the first ask comes before the routine is started
        if (byOwner) {
          SceneObject::Destroy(&object);
        } else {
          handle.Stop();
        }
        goneWhileAsked = gone;
        return true;
      });
      resumed = true;
    };
    handle = Routines::Start(&owner, routine());
    StepFrames(2);
    EXPECT_EQ(asks, 2) << byOwner;
    EXPECT_FALSE(goneWhileAsked) << byOwner;
    EXPECT_FALSE(resumed) << byOwner;
    EXPECT_TRUE(gone) << byOwner;
    EXPECT_FALSE(handle.IsRunning()) << byOwner;
  }
  EXPECT_EQ(Routines::RunningCount(), 0u);
}

TEST_F(TaskTest, AnEndingRoutineLogsItsErrorAndADroppedTaskEnds) {
  const std::uint64_t errors = FrameLoop::ErrorCount();
  const std::uint64_t exceptions = Console::Count(LogType::kException);
  auto breaks = []() -> Task<void> {
    co_await NextFrame();
    throw std::runtime_error("routine broke");
  };
  Routines::Start(nullptr, breaks());
  StepFrame();
  EXPECT_EQ(FrameLoop::ErrorCount(), errors + 1);
  EXPECT_EQ(Console::Count(LogType::kException), exceptions + 1);

  bool gone = false;
  {
    auto waiting = [&]() -> Task<void> {
      Guard guard{&gone};
      co_await NextFrame();
      ADD_FAILURE() << "a dropped task resumed";
    };
    Task<void> dropped = waiting();
  }
  EXPECT_TRUE(gone);
  StepFrame();
}

TEST_F(TaskTest, ATaskHeldElsewhereOutlivesTheRoutineThatAwaitedIt) {
  // A lambda that is a coroutine keeps its captures in the closure, so each closure here outlives its task.
  Task<int> held = AfterFrames(2, 5);
  auto awaitHeld = [&held]() -> Task<void> {
    (void)co_await held;
    ADD_FAILURE() << "a stopped routine resumed";
  };
  RoutineHandle handle = Routines::Start(nullptr, awaitHeld());
  handle.Stop();
  StepFrames(3);  // the held task finishes; it must not resume the routine that went
  EXPECT_TRUE(held.IsDone());
  EXPECT_EQ(held.Result(), 5);

  // One awaiter at a time.
  Task<int> shared = AfterFrames(2, 1);
  std::string second;
  auto awaitShared = [&]() -> Task<void> { (void)co_await shared; };
  auto awaitSharedAgain = [&]() -> Task<void> {
    try {
      (void)co_await shared;
    } catch (const Error& e) {
      second = e.what();
    }
  };
  Task<void> first = awaitShared();
  Task<void> other = awaitSharedAgain();
  EXPECT_EQ(second, "task awaited twice");
  StepFrames(3);
  EXPECT_TRUE(first.IsDone());
}

Task<void> WaitLong(bool* gone) {
  Guard guard{gone};
  co_await WaitSeconds(1000);
}

TEST_F(TaskTest, RoutinesStillWaitingWhenTheRunEndsAreFreed) {
  // An owner that is no scene object is not stopped by the scene; the end of the run must still free the routine.
  bool ownedGone = false;
  bool freeGone = false;
  Lifetime owner;
  Routines::Start(&owner, WaitLong(&ownedGone));
  Routines::Start(nullptr, WaitLong(&freeGone));
  StepFrame();
  EXPECT_FALSE(ownedGone || freeGone);
  EndRun();
  EXPECT_TRUE(ownedGone);
  EXPECT_TRUE(freeGone);
}

}  // namespace
}  // namespace platform
