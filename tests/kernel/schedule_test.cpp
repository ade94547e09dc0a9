/*
 * Feeds a schedule frames by hand and checks when its reminders fire, in what order, and what a
 * callback may do while a check is running. StartAt sets the platform clock and builds the
 * schedule, Add hands over a reminder, and Frame moves time on until a minute of it has gathered
 * and the reminders are checked. The schedule owns what Add gives it, so a test may use the
 * returned reference only while that reminder lives. The last test instead checks that log lines
 * are stamped with the schedule's time.
 */
#include "kernel/schedule.h"

#include <gtest/gtest.h>

#include "kernel/engine_platform.h"
#include "kernel/log_manager.h"
#include "kernel_fixture.h"
#include "platform/core/console.h"

namespace {

using GameEngine::FrameEvent;
using GameEngine::Remind;
using GameEngine::Schedule;
using GameEngine::TimeCycleType;
using platform::DateTime;

// A reminder set up the way a game's reminder class does it.
class TestRemind : public Remind {
 public:
  TestRemind(TimeCycleType type, std::vector<DateTime> points, std::vector<std::uint16_t> days = {}) {
    mRepeatType = type;
    for (const DateTime& point : points) mTimePoints.push_back(point.Ticks());
    mTimeDays = std::move(days);
    // Captures this, so the reminder must stay at one address; the tests keep it behind a
    // unique_ptr. A later setCallback or dropCallback also ends the counting in fired and counter.
    mFunc = [this](Remind&) {
      ++fired;
      if (counter) ++*counter;
    };
  }
  void setEnable(bool enable) { mIsEnable = enable; }
  void dropCallback() { mFunc = nullptr; }
  void setCallback(onRemindFunc func) { mFunc = std::move(func); }
  int fired = 0;
  int* counter = nullptr;  // also counts after a one-off reminder is gone
};

class ScheduleTest : public hrx::test::ClientTest {
 protected:
  // A schedule whose clock starts at `start` (local time).
  Schedule& StartAt(const DateTime& start) {
    // The clock is set before the schedule is built, because the schedule takes its starting time
    // from it and afterwards advances by frame time.
    Clock().SetUtcTicks(start.Ticks());
    schedule = std::make_unique<Schedule>();
    return *schedule;
  }
  void Frame(float seconds) { schedule->frameStarted(FrameEvent{0, seconds}); }
  TestRemind& Add(std::unique_ptr<TestRemind> remind) {
    return static_cast<TestRemind&>(*schedule->addRemind(std::move(remind)));
  }

  std::unique_ptr<Schedule> schedule;
};

TEST_F(ScheduleTest, ClockAdvancesByWholeMillisecondsOfFrameTime) {
  const DateTime start(2024, 3, 1, 8, 0, 0);
  StartAt(start);
  EXPECT_EQ(schedule->getTime(), start);
  // A frame of 1/60 s is about 16.67 ms and counts as 17, so sixty frames move the clock by 1020
  // ms, not 1000.
  for (int i = 0; i < 60; ++i) Frame(1.0f / 60.0f);
  EXPECT_EQ(schedule->getTime().Ticks() - start.Ticks(), 60 * 17 * DateTime::kTicksPerMillisecond);
}

TEST_F(ScheduleTest, RemindersAreCheckedAfterAMinuteWithoutCarryingTheExcess) {
  const DateTime start(2024, 3, 1, 8, 0, 0);
  StartAt(start);
  // Due at 60 s and at 120 s; a check happens only when a minute of frame time has gathered.
  auto& first = Add(std::make_unique<TestRemind>(GameEngine::TC_Day, std::vector<DateTime>{start.AddSeconds(60.05)}));
  Frame(59.9f);
  EXPECT_EQ(first.fired, 0);  // in the window, but not checked yet
  // Brings the gathered time to 60.1 s, which triggers the check 0.05 s after the reminder's time
  // point.
  Frame(0.2f);
  EXPECT_EQ(first.fired, 1);
  auto& second = Add(std::make_unique<TestRemind>(GameEngine::TC_Day, std::vector<DateTime>{start.AddSeconds(120.05)}));
  Frame(59.95f);  // carrying the 0.1 s over would check here, at 120.05 s
  EXPECT_EQ(second.fired, 0);
  // 59.95 s and 0.1 s make 60.05 s since the last check, so the second check comes now, at 120.15
  // s on the clock.
  Frame(0.1f);
  EXPECT_EQ(second.fired, 1);
}

TEST_F(ScheduleTest, FiringRulesByRepeatType) {
  // 2024-01-01 is a Monday. Each case is checked once, with the clock at `check`.
  const DateTime noon(2024, 1, 1, 12, 0, 0);
  // fired is the number of callback calls in the single check, which can exceed one. removed tells
  // whether the schedule has dropped the reminder afterwards.
  struct Case {
    const char* name;
    TimeCycleType type;
    std::vector<DateTime> points;
    std::vector<std::uint16_t> days;
    DateTime check;
    int fired;
    bool removed;
  };
  // A point matches when the clock is less than a minute away on either side: 30 s early or late
  // fires, exactly 60 s late does not. A daily point dated five days ahead still fires 10 s before
  // its time of day, but not 10 s after it. Each matching point calls once, so two points in the
  // window give 2, while a weekday listed twice gives 1. Weekday 1 is Monday, and noon plus 14
  // days is the 15th.
  const std::vector<Case> cases{
      {"daily 30 s early", GameEngine::TC_Day, {noon}, {}, noon.AddSeconds(-30), 1, false},
      {"daily 30 s late", GameEngine::TC_Day, {noon}, {}, noon.AddSeconds(30), 1, false},
      {"daily a minute late", GameEngine::TC_Day, {noon}, {}, noon.AddSeconds(60), 0, false},
      {"daily, days before its date", GameEngine::TC_Day, {noon.AddDays(5)}, {}, noon.AddSeconds(-10), 1, false},
      {"daily, days before its date, after its time", GameEngine::TC_Day, {noon.AddDays(5)}, {}, noon.AddSeconds(10),
       0, false},
      {"daily, days after its date", GameEngine::TC_Day, {noon.AddDays(-5)}, {}, noon.AddSeconds(10), 1, false},
      {"daily, two points in the window", GameEngine::TC_Day, {noon, noon.AddSeconds(20)}, {},
       noon.AddSeconds(10), 2, false},
      {"once, on its day", GameEngine::TC_None, {noon}, {}, noon.AddSeconds(10), 1, true},
      {"once, a day later", GameEngine::TC_None, {noon.AddDays(-1)}, {}, noon.AddSeconds(10), 0, false},
      {"weekly, Monday listed twice", GameEngine::TC_Week, {noon}, {1, 1}, noon.AddSeconds(10), 1, false},
      {"weekly, Tuesday only", GameEngine::TC_Week, {noon}, {2}, noon.AddSeconds(10), 0, false},
      {"monthly, on the 15th", GameEngine::TC_Month, {noon}, {15}, noon.AddDays(14).AddSeconds(10), 1, false},
      {"monthly, not on the 1st", GameEngine::TC_Month, {noon}, {2, 3}, noon.AddSeconds(10), 0, false},
      {"yearly never fires", GameEngine::TC_Year, {noon}, {}, noon, 0, false},
  };
  for (const Case& c : cases) {
    // Starting a minute early makes the single 60 s frame land exactly on the wanted time and
    // trigger exactly one check.
    StartAt(c.check.AddSeconds(-60));
    int fired = 0;
    // Counts in a local variable, since the one-off reminder that fires is destroyed by the check
    // and its own fired field goes with it.
    Add(std::make_unique<TestRemind>(c.type, c.points, c.days)).counter = &fired;
    Frame(60);
    EXPECT_EQ(fired, c.fired) << c.name;
    EXPECT_EQ(schedule->getRemindCount(), c.removed ? 0u : 1u) << c.name;
  }
}

TEST_F(ScheduleTest, DisabledOrSilentRemindersNeverFireAndStay) {
  const DateTime noon(2024, 1, 1, 12, 0, 0);
  StartAt(noon.AddSeconds(-60));
  // Both reminders are one-off and exactly due at the check, so had either fired, it would have
  // been removed and the count would drop below 2.
  auto& disabled = Add(std::make_unique<TestRemind>(GameEngine::TC_None, std::vector<DateTime>{noon}));
  disabled.setEnable(false);
  auto& silent = Add(std::make_unique<TestRemind>(GameEngine::TC_None, std::vector<DateTime>{noon}));
  silent.dropCallback();
  Frame(60);
  EXPECT_EQ(disabled.fired, 0);
  EXPECT_EQ(schedule->getRemindCount(), 2u);
}

TEST_F(ScheduleTest, CallbacksMayRemoveRemindersDuringTheCheck) {
  const DateTime noon(2024, 1, 1, 12, 0, 0);
  StartAt(noon.AddSeconds(-60));
  const std::vector<DateTime> due{noon};
  // Reminders are checked from the newest to the oldest, so the order of these Add calls decides
  // which ones the remover finds already checked.
  auto& oldest = Add(std::make_unique<TestRemind>(GameEngine::TC_Day, due));
  auto& olderVictim = Add(std::make_unique<TestRemind>(GameEngine::TC_Day, due));
  auto& selfRemoving = Add(std::make_unique<TestRemind>(GameEngine::TC_Day, due));
  auto& remover = Add(std::make_unique<TestRemind>(GameEngine::TC_Day, due));
  auto& newest = Add(std::make_unique<TestRemind>(GameEngine::TC_Day, due));
  std::vector<std::string> order;
  newest.setCallback([&](Remind&) { order.push_back("newest"); });
  // Removes one reminder already checked and one not checked yet.
  remover.setCallback([&](Remind&) {
    order.push_back("remover");
    schedule->destroyRemind(&newest);
    schedule->destroyRemind(&olderVictim);
  });
  selfRemoving.setCallback([&](Remind& self) {
    order.push_back("selfRemoving");
    schedule->destroyRemind(&self);
  });
  olderVictim.setCallback([&](Remind&) { order.push_back("olderVictim"); });
  oldest.setCallback([&](Remind&) { order.push_back("oldest"); });
  Frame(60);
  // olderVictim is missing because it was removed before its turn, while the removals neither skip
  // nor repeat the others. Of five reminders three are removed, which leaves remover and oldest.
  EXPECT_EQ(order, (std::vector<std::string>{"newest", "remover", "selfRemoving", "oldest"}));
  EXPECT_EQ(schedule->getRemindCount(), 2u);
}

// A callback may tear the whole schedule down: the reminders still to be checked are not called, and the running
// one finishes its own check.
TEST_F(ScheduleTest, ACallbackMayDestroyTheSchedule) {
  const DateTime noon(2024, 1, 1, 12, 0, 0);
  StartAt(noon.AddSeconds(-60));
  auto& older = Add(std::make_unique<TestRemind>(GameEngine::TC_Day, std::vector<DateTime>{noon}));
  // Two time points: its check goes on after the first call.
  auto& destroyer = Add(std::make_unique<TestRemind>(GameEngine::TC_Day, std::vector<DateTime>{noon, noon}));
  auto& newer = Add(std::make_unique<TestRemind>(GameEngine::TC_Day, std::vector<DateTime>{noon}));
  // The reminders are gone after the check; their counters are not.
  int olderFired = 0;
  int newerFired = 0;
  older.counter = &olderFired;
  newer.counter = &newerFired;
  std::vector<std::string> heard;
  // Records the state before tearing down. A second call, for the second time point, would add
  // "after"; the expected single "before" shows that a destroyed reminder is not called again.
  destroyer.setCallback([this, &heard](Remind& self) {
    heard.push_back(self.isDestroy() ? "after" : "before");
    schedule->destroy();
  });
  Frame(60);
  EXPECT_EQ(newerFired, 1);
  EXPECT_EQ(heard, std::vector<std::string>{"before"});
  EXPECT_EQ(olderFired, 0);
  EXPECT_EQ(schedule->getRemindCount(), 0u);
  // The object is still held by the fixture, which is why its count can be read, but it no longer
  // serves as the singleton.
  EXPECT_EQ(Schedule::getSingletonPtr(), nullptr);
}

// A reminder may replace its own callback while it runs; the new one answers from the next time point on.
TEST_F(ScheduleTest, AReminderMayReplaceItsOwnCallback) {
  const DateTime noon(2024, 1, 1, 12, 0, 0);
  StartAt(noon.AddSeconds(-60));
  auto& remind = Add(std::make_unique<TestRemind>(GameEngine::TC_Day, std::vector<DateTime>{noon, noon}));
  std::vector<std::string> heard;
  // Long enough that common string implementations keep it on the heap, so a read from an already
  // destroyed capture is more likely to show up.
  const std::string first = "the first callback, replaced while it runs";
  // Captures the text by value and reads it after replacing itself. The running callable must
  // therefore outlive the replacement, or the push_back below would use a dead string.
  remind.setCallback([&remind, &heard, first](Remind&) {
    remind.setCallback([&heard](Remind&) { heard.push_back("second"); });
    heard.push_back(first);
  });
  Frame(60);
  // The check at noon covers both time points: the first is answered by the original callback, the
  // second by its replacement.
  EXPECT_EQ(heard, (std::vector<std::string>{first, "second"}));
}

TEST_F(ScheduleTest, DestroyDestroysEveryReminder) {
  StartAt(DateTime(2024, 1, 1));
  Add(std::make_unique<TestRemind>(GameEngine::TC_Day, std::vector<DateTime>{}));
  schedule->destroy();
  EXPECT_EQ(schedule->getRemindCount(), 0u);
  EXPECT_EQ(Schedule::getSingletonPtr(), nullptr);
}

using ScheduleLogTest = hrx::test::KernelTest;

TEST_F(ScheduleLogTest, LogLinesCarryTheScheduleClock) {
  Clock().SetUtcTicks(DateTime(2024, 5, 6, 7, 0, 0).Ticks());
  // The engine is rebuilt after the clock is set, so that its schedule starts at 07:00:00. Ninety
  // ticks of one second then give the 07:01:30 in the expected line.
  engine->destroy();
  engine = std::make_unique<GameEngine::Engine>();
  GameEngine::EnginePlatform host;
  engine->setPlatform(&host);
  GameEngine::LogManager::getSingletonPtr()->setLogDetail(GameEngine::LL_NORMAL);
  std::vector<std::string> lines;
  // Subscribed only after the engine is up, so lines logged during its start are not collected.
  const auto id = platform::Console::Subscribe([&](const platform::ConsoleEntry& e) { lines.push_back(e.message); });
  for (int i = 0; i < 90; ++i) Tick(1.0);
  GameEngine::LogManager::getSingletonPtr()->log("hello", "Sys");
  // The subscriber refers to the local lines, and the engine points at the local host; both ties
  // are cut before those variables go out of scope.
  platform::Console::Unsubscribe(id);
  engine->setPlatform(nullptr);
  EXPECT_EQ(lines, std::vector<std::string>{"[Sys][2024/05/06 07:01:30]hello"});
}

}  // namespace
