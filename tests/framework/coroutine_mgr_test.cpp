/*
 * Checks in which frame delayed calls run and how long named routines live. The tests queue work
 * through the static functions of CoroutineMgr, drive the frame loop by hand, and compare what the
 * calls and routines recorded in local variables with the expected frames or steps. The fixture
 * steps one frame after adding the managers, so they have started before a test queues its work.
 * Delayed calls come first, then routines, whose first step already runs while their task is being
 * made. That early step explains many of the counts.
 */
#include "framework/routines/coroutine_mgr.h"

#include <gtest/gtest.h>

#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "framework/timing/performance_mgr.h"
#include "platform/core/console.h"
#include "platform/core/date_time.h"
#include "platform/core/text_format.h"
#include "platform/scene/frame_loop.h"
#include "support/client_test.h"

namespace HRX {
namespace {

constexpr std::int64_t kNanosPerMs = 1000000;

// Both managers sit on one object, so destroying `managers_` ends them together.
class CoroutineMgrTest : public hrx::test::ClientTest {
 protected:
  void SetUp() override {
    ClientTest::SetUp();
    managers_ = &platform::SceneObject::Create("Managers");
    // Its budget ratio limits how long automatic calls may go on within a frame; tests change it
    // through this pointer.
    performance_ = &managers_->AddComponent<PerformanceMgr>();
    manager_ = &managers_->AddComponent<CoroutineMgr>();
    StepFrame();  // the behaviours start
  }

  static std::int64_t Frame() { return platform::Time::FrameCount(); }

  // Runs frames and returns how many of `ran` were added in each.
  std::vector<std::size_t> CountPerFrame(const std::vector<int>& ran, int frames) {
    std::vector<std::size_t> counts;
    // Entries already in `ran` are not counted. Sizes of 0, 6 and 12 after three frames give 0, 6,
    // 6.
    std::size_t before = ran.size();
    for (int i = 0; i < frames; ++i) {
      StepFrame();
      counts.push_back(ran.size() - before);
      before = ran.size();
    }
    return counts;
  }

  platform::SceneObject* managers_ = nullptr;
  PerformanceMgr* performance_ = nullptr;
  CoroutineMgr* manager_ = nullptr;
};

// Calls queued between frames join their lists at the end of the next frame, N, and are first looked at in N + 1.
TEST_F(CoroutineMgrTest, AutomaticCallsKeepToTheFrameBudget) {
  struct Case {
    const char* what;
    // A ratio of 0.5 leaves 8.333 ms, so the full budget is about 16.667 ms, one frame at 60 per
    // second.
    float budgetRatio;
    std::int64_t msPerCall;  // clock time each call uses
    std::vector<std::size_t> perFrame;  // from frame N on
  };
  // The counts in each row add up to 40, and the closing zero shows that no call runs twice. In
  // the last row 8 ms are used after eight calls, less than 8.333, so a ninth starts; after it 9
  // ms are used and the frame stops there.
  const Case cases[] = {
      {"no budget: the guaranteed six", 0.0f, 0, {0, 6, 6, 6, 6, 6, 6, 4, 0}},
      {"ample budget: at most 31", 1.0f, 0, {0, 31, 9, 0}},
      // 8.333 ms budget: calls 7 to 9 start while some is left, the 10th finds it spent
      {"calls of 1 ms", 0.5f, 1, {0, 9, 9, 9, 9, 4, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The same managers serve the three cases, so a case has to finish its 40 calls before the
    // next one starts; the size check below makes sure of it.
    performance_->frameTimeBudgetRatio = c.budgetRatio;
    std::vector<int> ran;
    for (int i = 0; i < 40; ++i) {
      CoroutineMgr::DelayCall([this, &ran, &c, i] {
        // The call itself moves the clock, which makes the time it uses exact and independent of
        // the machine.
        Clock().AdvanceNanos(c.msPerCall * kNanosPerMs);
        ran.push_back(i);
      });
    }
    EXPECT_EQ(CountPerFrame(ran, static_cast<int>(c.perFrame.size())), c.perFrame);
    ASSERT_EQ(ran.size(), 40u);
    // Calls run in the order they were queued, also across the frames they are spread over.
    for (int i = 0; i < 40; ++i) EXPECT_EQ(ran[i], i);
  }
}

TEST_F(CoroutineMgrTest, FrameAndTimeCallsRunWhenTheirCountRunsOut) {
  // `n` is the frame at whose end the calls join their lists, so a count of 1 runs out in n + 1.
  const std::int64_t n = Frame() + 1;
  std::vector<std::pair<std::string, std::int64_t>> ran;
  // `what` is copied into the action because the parameter is gone by the time the action runs;
  // `ran` is shared by reference and outlives the frames stepped here.
  auto record = [&ran](std::string what) { return [&ran, what] { ran.emplace_back(what, Frame()); }; };
  CoroutineMgr::DelayFrameCall(3, record("frame 3"));
  CoroutineMgr::DelayFrameCall(1, record("frame 1"));
  CoroutineMgr::DelayFrameCall(0, record("frame 0"));
  CoroutineMgr::DelayFrameCall(-2, record("frame -2"));
  CoroutineMgr::DelayFrameCall(2, record("frame 2"));
  CoroutineMgr::DelayTimeCall(0.05f, record("time 0.05"));  // frames of 0.02 s: spent in the third
  CoroutineMgr::DelayTimeCall(0, record("time 0"));
  StepFrames(5);
  // Counts of 0 and -2 act like 1. Within one frame the frame calls run before the time calls, and
  // calls of the same kind keep the order they were queued in.
  const std::vector<std::pair<std::string, std::int64_t>> expected = {
      {"frame 1", n + 1}, {"frame 0", n + 1}, {"frame -2", n + 1}, {"time 0", n + 1},
      {"frame 2", n + 2}, {"frame 3", n + 3}, {"time 0.05", n + 3}};
  EXPECT_EQ(ran, expected);
}

TEST_F(CoroutineMgrTest, TimeCallsWaitWhileTimeStands) {
  bool ran = false;
  CoroutineMgr::DelayTimeCall(0.5f, [&ran] { ran = true; });
  platform::Time::SetScale(0);
  // Fifty frames would be a full second at normal speed, twice the delay, yet the waiting time
  // does not shrink while the scale is 0.
  StepFrames(50);
  EXPECT_FALSE(ran);
  platform::Time::SetScale(1);
  StepFrames(24);  // 0.48 s of game time
  EXPECT_FALSE(ran);
  // One frame more brings the game time to 0.50 s, right at the limit; the second leaves room for
  // rounding.
  StepFrames(2);
  EXPECT_TRUE(ran);
}

TEST_F(CoroutineMgrTest, CallQueuedByACallWaitsForTheNextFrame) {
  std::vector<std::int64_t> frames;
  CoroutineMgr::DelayCall([&frames] {
    frames.push_back(Frame());
    // A call queued while the lists are being walked joins them at the end of that frame, so it
    // runs one frame later. Without this, a call that queues itself again could keep a frame from
    // ending.
    CoroutineMgr::DelayCall([&frames] { frames.push_back(Frame()); });
    CoroutineMgr::DelayFrameCall(0, [&frames] { frames.push_back(Frame()); });
  });
  StepFrames(4);
  ASSERT_EQ(frames.size(), 3u);
  EXPECT_EQ(frames[1], frames[0] + 1);
  EXPECT_EQ(frames[2], frames[0] + 1);
}

// A call may run a whole frame of its own, which walks the lists again while the outer frame is in the middle of
// them: every call still runs once, and none before its count of frames has passed.
TEST_F(CoroutineMgrTest, ACallThatRunsANestedFrameLeavesTheListsWhole) {
  // The frames are kept per label, so a call that ran twice shows as a list of two.
  std::map<std::string, std::vector<std::int64_t>> ran;
  auto record = [&ran](std::string what) { return [&ran, what] { ran[what].push_back(Frame()); }; };
  const std::int64_t n = Frame() + 1;
  for (DelayCallType type : {DelayCallType::Frame, DelayCallType::Time}) {
    const bool frames = type == DelayCallType::Frame;
    auto queue = [frames](int count, Action action) {
      if (frames) {
        CoroutineMgr::DelayFrameCall(count, std::move(action));
      } else {
        // The delay ends just before a frame boundary: a count of 2 gives 0.039 s, spent by the
        // second frame of 0.02 s. The missing millisecond keeps rounding from adding a frame.
        CoroutineMgr::DelayTimeCall(static_cast<float>(count) * 0.02f - 0.001f, std::move(action));
      }
    };
    const std::string kind = frames ? "frame " : "time ";
    // It is queued first with a count of 1, so the calls behind it are still in the list when the
    // nested frame walks it.
    queue(1, [&ran, kind] {
      ran[kind + "nests"].push_back(Frame());
      platform::FrameLoop::RunFrame();
    });
    for (int count = 1; count <= 3; ++count) queue(count, record(kind + std::to_string(count)));
  }
  CoroutineMgr::DelayCall(record("automatic"));
  StepFrames(6);
  // Two kinds with four calls each, the nesting one and counts 1 to 3, plus the automatic call.
  ASSERT_EQ(ran.size(), 9u);
  for (const auto& [what, frames] : ran) {
    ASSERT_EQ(frames.size(), 1u) << what;
    // "frame nests" has no number for stoi to read. For the others the text after "frame " is the
    // count: "frame 2" may not run before n + 2. This is only a lower bound, because the nested
    // frames raise the frame number as well.
    if (what.starts_with("frame ") && what != "frame nests") {
      EXPECT_GE(frames[0], n + std::stoi(what.substr(6))) << what;
    }
  }
}

TEST_F(CoroutineMgrTest, FailingCallIsLoggedAndTheRestStillRun) {
  // Counts are compared with the value at the start, so entries logged before do not matter.
  const auto exceptions = platform::Console::Count(platform::LogType::kException);
  std::vector<std::string> ran;
  CoroutineMgr::DelayFrameCall(1, [] { throw std::runtime_error("frame call fails"); });
  CoroutineMgr::DelayFrameCall(1, [&ran] { ran.push_back("frame"); });
  CoroutineMgr::DelayCall([] { throw std::runtime_error("automatic call fails"); });
  CoroutineMgr::DelayCall([&ran] { ran.push_back("automatic"); });
  // The calls join in the first frame and run in the second. Each failing call stands ahead of a
  // good one in its own list, so an error that broke off the walk would be noticed.
  StepFrames(2);
  EXPECT_EQ(ran, (std::vector<std::string>{"frame", "automatic"}));
  EXPECT_EQ(platform::Console::Count(platform::LogType::kException), exceptions + 2);
  StepFrames(2);
  EXPECT_EQ(ran.size(), 2u);  // the failed calls are gone
}

TEST_F(CoroutineMgrTest, NullActionIsRefusedAndNothingIsQueued) {
  // The error comes at the queueing call, where the caller can still be found, and not frames
  // later when the action would run.
  EXPECT_THROW(CoroutineMgr::DelayCall(Action()), std::invalid_argument);
  EXPECT_THROW(CoroutineMgr::DelayCall<int>(nullptr, 1), std::invalid_argument);
  EXPECT_THROW(CoroutineMgr::DelayFrameCall(1, nullptr), std::invalid_argument);
  EXPECT_THROW(CoroutineMgr::DelayTimeCall(1, nullptr), std::invalid_argument);
  int ran = 0;
  CoroutineMgr::DelayCall([&ran] { ++ran; });
  // Even without a budget a few calls are guaranteed per frame, so the good call still runs. It
  // also shows that the refused ones left nothing behind in the queue.
  performance_->frameTimeBudgetRatio = 0;
  StepFrames(2);
  EXPECT_EQ(ran, 1);
}

TEST_F(CoroutineMgrTest, CallWithAnArgumentGetsItsValue) {
  std::vector<std::string> got;
  // The type is given explicitly, so the literal becomes a std::string that is held until the call
  // runs in a later frame.
  CoroutineMgr::DelayCall<std::string>([&got](std::string text) { got.push_back(text); }, "first");
  CoroutineMgr::DelayCall<int>([&got](int number) { got.push_back(std::to_string(number)); }, 2);
  StepFrames(2);
  EXPECT_EQ(got, (std::vector<std::string>{"first", "2"}));
}

// A scene component as the target of bound calls, so that a call can outlive the object it was
// bound to.
class Listener : public platform::Behaviour {
  HRX_OBJECT(Listener, platform::Behaviour, "test::Listener")

 public:
  int heard = 0;
  void Hear() { ++heard; }
};

TEST_F(CoroutineMgrTest, CallsWaitForTheManagerAndSkipADestroyedTarget) {
  // The fixture's manager pointers belong to the ended run and must not be used from here on.
  hrx::test::EndTestRun();  // a client without the manager yet
  int ran = 0;
  CoroutineMgr::DelayCall([&ran] { ++ran; });
  auto& listener = platform::SceneObject::Create("listener").AddComponent<Listener>();
  auto& gone = platform::SceneObject::Create("gone").AddComponent<Listener>();
  CoroutineMgr::DelayFrameCall(2, platform::Bind(&listener, &Listener::Hear));
  CoroutineMgr::DelayFrameCall(2, platform::Bind(&gone, &Listener::Hear));
  // More frames pass than the calls ask for, but without a manager nothing counts them down.
  StepFrames(3);
  EXPECT_EQ(ran, 0);
  platform::SceneObject::Create("Managers").AddComponent<CoroutineMgr>();
  platform::SceneObject::Destroy(&gone.Owner());
  // The calls queued earlier are taken over by the new manager. The bound call whose target is
  // destroyed is dropped quietly, while the one queued beside it reaches its listener once.
  StepFrames(4);
  EXPECT_EQ(ran, 1);
  EXPECT_EQ(listener.heard, 1);
}

// A step-wise routine that records each step and waits a frame between steps.
platform::Task<void> Steps(std::vector<std::string>& log, std::string name, int count) {
  // `name` is a copy kept in the routine's frame, because the caller's string may be gone after
  // the first wait. `log` is a reference and has to outlive the routine.
  for (int i = 0; i < count; ++i) {
    log.push_back(name + " " + std::to_string(i));
    co_await platform::NextFrame();
  }
}

// It has no end of its own, so a count that stands still proves that the routine was stopped.
platform::Task<void> Forever(int& steps) {
  for (;;) {
    ++steps;
    co_await platform::NextFrame();
  }
}

TEST_F(CoroutineMgrTest, RoutineLeavesTheRegistryWhenItEnds) {
  std::vector<std::string> log;
  CoroutineMgr::StartCoroutine(Steps(log, "a", 3), "a");
  EXPECT_TRUE(CoroutineMgr::HasCoroutine("a"));
  // "a 0" is logged when the task is made, and two frames add "a 1" and "a 2". The routine then
  // still waits once more, so it takes a third frame to leave its loop and the registry.
  StepFrames(2);
  EXPECT_EQ(log, (std::vector<std::string>{"a 0", "a 1", "a 2"}));
  EXPECT_TRUE(CoroutineMgr::HasCoroutine("a"));
  StepFrame();
  EXPECT_FALSE(CoroutineMgr::HasCoroutine("a"));
}

TEST_F(CoroutineMgrTest, StartingUnderATakenNameReplacesTheRoutine) {
  int first = 0;
  int second = 0;
  const auto warnings = platform::Console::Count(platform::LogType::kWarning);
  CoroutineMgr::StartCoroutine(Forever(first), "walk");
  CoroutineMgr::StartCoroutine(Forever(second), "walk");
  EXPECT_EQ(platform::Console::Count(platform::LogType::kWarning), warnings + 1);
  StepFrames(3);
  // The first routine made its opening step and was replaced before a frame passed. The second
  // made that step and three more.
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 4);
  EXPECT_TRUE(CoroutineMgr::HasCoroutine("walk"));
  CoroutineMgr::StopCoroutine("walk");
  // Stopping takes the name out at once, without waiting for a frame.
  EXPECT_FALSE(CoroutineMgr::HasCoroutine("walk"));
  StepFrames(2);
  EXPECT_EQ(second, 4);
  CoroutineMgr::StopCoroutine("walk");  // no longer registered: nothing
}

TEST_F(CoroutineMgrTest, RoutineEndsWithItsOwner) {
  auto& owner = platform::SceneObject::Create("owner");
  int steps = 0;
  CoroutineMgr::StartCoroutine(Forever(steps), "owned", &owner);
  StepFrame();
  EXPECT_EQ(steps, 2);
  // The next frame must not resume the routine, since it may use its owner; the count stays at 2.
  platform::SceneObject::Destroy(&owner);
  StepFrame();
  EXPECT_EQ(steps, 2);
  EXPECT_FALSE(CoroutineMgr::HasCoroutine("owned"));
}

// A wait that the test can open from outside, at a moment of its choosing.
struct Gate : IYieldObject {
  bool open = false;
  bool IsDone() const override { return open; }
};

platform::Task<void> ThroughGate(const Gate& gate, std::vector<std::string>& log) {
  log.push_back("before");
  co_await gate;
  log.push_back("after");
}

TEST_F(CoroutineMgrTest, SuspendedRoutineWaitsEvenWhenItsYieldObjectIsDone) {
  Gate gate;
  std::vector<std::string> log;
  CoroutineMgr::StartCoroutine(ThroughGate(gate, log), "gate");
  StepFrames(2);
  EXPECT_EQ(log, std::vector<std::string>{"before"});
  // While the routine is suspended an open gate does not let it through. The state of the gate is
  // not lost, and the first frame after resuming finds it open.
  CoroutineMgr::SuspendCoroutine("gate");
  gate.open = true;
  StepFrames(3);
  EXPECT_EQ(log, std::vector<std::string>{"before"});
  CoroutineMgr::ResumeCoroutine("gate");
  CoroutineMgr::ResumeCoroutine("nothing");  // unknown names do nothing
  StepFrame();
  EXPECT_EQ(log, (std::vector<std::string>{"before", "after"}));
  EXPECT_FALSE(CoroutineMgr::HasCoroutine("gate"));
}

// A yield object that stops its own routine by name while it is asked; it lives in the routine's frame. The first
// ask comes in the routine's first step, before the routine is registered.
struct SelfStoppingGate : IYieldObject {
  explicit SelfStoppingGate(std::string routine) : name(std::move(routine)) {}
  bool IsDone() const override {
    // The first ask must answer false: the routine is not registered yet, so a stop would find
    // nothing.
    if (++asks < 2) return false;
    CoroutineMgr::StopCoroutine(name);
    // This reads a member after the stop. The object lives in the routine's frame, so the manager
    // has to keep that frame alive until the ask has returned.
    return !name.empty();
  }
  std::string name;
  // Mutable because IsDone is const and still has to count.
  mutable int asks = 0;
};

platform::Task<void> ThroughSelfStoppingGate(std::string name, std::vector<std::string>& log) {
  const SelfStoppingGate gate(std::move(name));
  log.push_back("before");
  co_await gate;
  log.push_back("after");
}

TEST_F(CoroutineMgrTest, AYieldObjectMayStopItsOwnRoutine) {
  std::vector<std::string> log;
  // Common std::string implementations keep a name of this length on the heap, so reading it after
  // the frame was freed would touch freed memory and not a small buffer inside the object.
  const std::string name = "a routine stopped by what it waits for";
  CoroutineMgr::StartCoroutine(ThroughSelfStoppingGate(name, log), name);
  StepFrames(3);
  // The second ask answers true, but the stop wins and "after" is not logged.
  EXPECT_EQ(log, std::vector<std::string>{"before"});
  EXPECT_FALSE(CoroutineMgr::HasCoroutine(name));
}

// The first step of a routine runs when its task is made, before StartCoroutine registers it: stopping its own name
// there finds nothing to stop. The routine is then registered and runs until its name is stopped; it never runs on
// unregistered.
TEST_F(CoroutineMgrTest, ARoutineStoppingItsNameInItsFirstStepIsRegisteredAfterIt) {
  int steps = 0;
  // The lambda is kept in a variable because its captures live in the lambda object, not in the
  // routine's frame; a temporary would be gone before the second step.
  auto early = [&steps]() -> platform::Task<void> {
    CoroutineMgr::StopCoroutine("early");
    for (;;) {
      ++steps;
      co_await platform::NextFrame();
    }
  };
  CoroutineMgr::StartCoroutine(early(), "early");
  EXPECT_TRUE(CoroutineMgr::HasCoroutine("early"));
  StepFrames(2);
  // One step when the task was made and one for each of the two frames.
  EXPECT_EQ(steps, 3);
  CoroutineMgr::StopCoroutine("early");
  EXPECT_FALSE(CoroutineMgr::HasCoroutine("early"));
  StepFrames(2);
  EXPECT_EQ(steps, 3);
}

TEST_F(CoroutineMgrTest, AnonymousRoutineGetsAUniqueName) {
  int steps = 0;
  // The name contains the ticks of the clock, so it can be foretold only because the test clock
  // stands still between this line and the start.
  const std::string expected = platform::Format("AnonymousCoroutine_0_{0}", platform::DateTime::Now().Ticks());
  CoroutineMgr::StartCoroutine(Forever(steps));
  EXPECT_TRUE(CoroutineMgr::HasCoroutine(expected));
  CoroutineMgr::StopAllCoroutines();
  EXPECT_FALSE(CoroutineMgr::HasCoroutine(expected));
  StepFrame();
  EXPECT_EQ(steps, 1);
}

platform::Task<void> Fails(int& steps) {
  ++steps;
  co_await platform::NextFrame();
  throw std::runtime_error("routine fails");
}

// A routine that ends by an error is logged by the routine runner; its name stays registered until it is stopped
// or taken by a new routine.
TEST_F(CoroutineMgrTest, FailedRoutineKeepsItsNameUntilStoppedOrReused) {
  // The expected total of one more exception shows that the error is reported once, not again in
  // later frames.
  const auto exceptions = platform::Console::Count(platform::LogType::kException);
  int steps = 0;
  CoroutineMgr::StartCoroutine(Fails(steps), "fails");
  StepFrames(2);
  EXPECT_EQ(steps, 1);
  EXPECT_EQ(platform::Console::Count(platform::LogType::kException), exceptions + 1);
  EXPECT_TRUE(CoroutineMgr::HasCoroutine("fails"));
  CoroutineMgr::StopCoroutine("fails");
  EXPECT_FALSE(CoroutineMgr::HasCoroutine("fails"));

  CoroutineMgr::StartCoroutine(Fails(steps), "fails again");
  StepFrames(2);
  // Counted after the failure, so that just the warning of the next start is measured. The failed
  // routine still holds the name, and the start treats it as taken.
  const auto warnings = platform::Console::Count(platform::LogType::kWarning);
  CoroutineMgr::StartCoroutine(Forever(steps), "fails again");
  EXPECT_EQ(platform::Console::Count(platform::LogType::kWarning), warnings + 1);  // "fails again, 失败!"
  StepFrames(2);
  EXPECT_TRUE(CoroutineMgr::HasCoroutine("fails again"));  // the new routine holds the name
}

platform::Task<void> WaitFor(platform::RoutineHandle handle, std::vector<std::string>& log) {
  co_await handle;
  log.push_back("waited");
}

TEST_F(CoroutineMgrTest, AnotherRoutineCanWaitForTheHandle) {
  std::vector<std::string> log;
  auto handle = CoroutineMgr::StartCoroutine(Steps(log, "a", 2), "a");
  CoroutineMgr::StartCoroutine(WaitFor(handle, log), "waiter");
  // "a 0" comes at the start, "a 1" in the first frame, and the routine ends in the second. Four
  // frames leave room for the waiter to notice it.
  StepFrames(4);
  EXPECT_EQ(log, (std::vector<std::string>{"a 0", "a 1", "waited"}));
}

TEST_F(CoroutineMgrTest, ManyRoutinesWarnButStillStart) {
  int steps = 0;
  // The loop starts 1001 routines. The warnings are counted after it, so the one measured belongs
  // to the next start, which is warned about but not refused.
  for (int i = 0; i <= 1000; ++i) CoroutineMgr::StartCoroutine(Forever(steps));
  const auto warnings = platform::Console::Count(platform::LogType::kWarning);
  CoroutineMgr::StartCoroutine(Forever(steps), "one more");
  EXPECT_EQ(platform::Console::Count(platform::LogType::kWarning), warnings + 1);
  EXPECT_TRUE(CoroutineMgr::HasCoroutine("one more"));
}

TEST_F(CoroutineMgrTest, RoutinesNeedAStartedManagerAndEndWithIt) {
  int steps = 0;
  CoroutineMgr::StartCoroutine(Forever(steps), "runs");
  platform::SceneObject::Destroy(managers_);
  StepFrame();
  EXPECT_FALSE(CoroutineMgr::HasCoroutine("runs"));
  // This has to be checked before the next start: making the task for "late" runs its first step
  // and raises `steps`, even though the start itself then throws.
  EXPECT_EQ(steps, 1);
  EXPECT_THROW(CoroutineMgr::StartCoroutine(Forever(steps), "late"), platform::Error);
  EXPECT_FALSE(CoroutineMgr::HasCoroutine("late"));
}

}  // namespace
}  // namespace HRX
