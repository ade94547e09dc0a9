/*
 * Drives a timer on a hand-moved clock and checks which event callbacks run, in what order and
 * with what elapsed seconds. Step() moves the clock before it updates the timer, so a callback
 * already sees the new reading. Callbacks made by Record() append to the shared list calls, which
 * the tests compare afterwards. Several tests remove, add or throw from inside a callback, while
 * the timer is still walking its events. The last test compares events held by the timer with
 * twins stepped by hand.
 */
#include "kernel/timer.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "kernel_fixture.h"
#include "platform/core/random.h"

namespace {

using GameEngine::Timer;
using GameEngine::TimerEvent;

// What one callback was given, plus the timer's reading at that moment. The two times can differ:
// after a pause an event may be given 15.5 s while the timer reads 20 s.
struct Call {
  float e;
  std::string tag;
  bool pass;
  float reading;
};

// A timer on the manual clock whose events record their calls.
class TimerTest : public hrx::test::ClientTest {
 protected:
  // The timer reads the clock installed by the fixture from here on.
  void SetUp() override {
    ClientTest::SetUp();
    // The timer is a member, so it was constructed before the base SetUp() ran and has to take its
    // start again.
    timer.reset();
  }
  // The cast throws std::bad_any_cast unless the event's data is a std::string, so events that use
  // this callback need a std::string tag, not a bare literal.
  TimerEvent::onEventFunc Record() {
    return [this](float e, const std::any& data, bool pass) {
      calls.push_back({e, std::any_cast<std::string>(data), pass, timer.getSeconds()});
    };
  }
  std::shared_ptr<TimerEvent> Add(GameEngine::TimerEventType type, float second, float span, std::string tag) {
    return timer.addTimerEvent(type, second, span, Record(), std::move(tag));
  }
  // Advances the clock by whole milliseconds and updates the timer.
  bool Step(int milliseconds) {
    // Widened before the multiplication, because a 32-bit int would overflow from 2148 ms on.
    Clock().AdvanceNanos(std::int64_t{milliseconds} * 1000000);
    return timer.update();
  }
  std::vector<std::string> Tags() const {
    std::vector<std::string> tags;
    for (const Call& call : calls) tags.push_back(call.tag);
    return tags;
  }

  Timer timer;
  std::vector<Call> calls;
};

TEST_F(TimerTest, NoneAndZeroOnceCallAtOnceWithoutAnEvent) {
  // The delay of 5 is ignored for this kind: the callback runs inside the add, with 0 elapsed.
  EXPECT_EQ(Add(GameEngine::TEVE_NONE, 5, 0, "none"), nullptr);
  EXPECT_EQ(Add(GameEngine::TEVE_ONCE, 0, 0, "once"), nullptr);
  // An empty callback is accepted and leaves no record, hence two calls from three adds.
  EXPECT_EQ(timer.addTimerEvent(GameEngine::TEVE_NONE, 1, 0, nullptr), nullptr);
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(Tags(), (std::vector<std::string>{"none", "once"}));
  for (const Call& call : calls) {
    EXPECT_EQ(call.e, 0);
    EXPECT_FALSE(call.pass);
  }
  EXPECT_EQ(timer.getEventCount(), 0u);
}

TEST_F(TimerTest, OnceFiresAtItsDelayAndLeaves) {
  auto event = Add(GameEngine::TEVE_ONCE, 0.5f, 0, "once");
  ASSERT_NE(event, nullptr);
  // One millisecond short of the delay; the next step reaches exactly 500 ms.
  Step(499);
  EXPECT_TRUE(calls.empty());
  Step(1);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_FLOAT_EQ(calls[0].e, 0.5f);
  EXPECT_FALSE(calls[0].pass);
  EXPECT_EQ(timer.getEventCount(), 0u);
  // The test's own pointer keeps the event readable after it has left the timer.
  EXPECT_TRUE(event->isNeedUnload());
  Step(1000);
  EXPECT_EQ(calls.size(), 1u);
}

TEST_F(TimerTest, EventsDueTogetherRunNewestFirst) {
  Add(GameEngine::TEVE_ONCE, 1, 0, "first");
  Add(GameEngine::TEVE_ONCE, 1, 0, "second");
  Add(GameEngine::TEVE_ONCE, 1, 0, "third");
  // All three fall due in this one update, so their order comes from the walk alone. The removal
  // and error tests below build on it.
  Step(1000);
  EXPECT_EQ(Tags(), (std::vector<std::string>{"third", "second", "first"}));
}

TEST_F(TimerTest, UntilFiresPeriodicallyThenOncePassing) {
  Add(GameEngine::TEVE_UNTIL, 3, 1, "until");
  // 200 frames of 20 ms make 4 s, a second past the end, so a surplus call would show. The first
  // frame at least 0.95 s after a firing comes 0.96 s later, which gives 0.02, 0.98, 1.94 and
  // 2.90.
  for (int frame = 0; frame < 200; ++frame) Step(20);
  // Readings: the first update, then each first frame 0.95 s to 1 s after the previous firing, then past 3 s: 3000 ms
  // reads as 3.0000002 s, so the passing call comes at 3 s.
  const std::vector<float> readings{0.02f, 0.98f, 1.94f, 2.90f, 3.0f};
  ASSERT_EQ(calls.size(), readings.size());
  for (std::size_t i = 0; i < calls.size(); ++i) {
    EXPECT_FLOAT_EQ(calls[i].reading, readings[i]) << i;
    EXPECT_FLOAT_EQ(calls[i].e, readings[i]) << i;
    // The flag is set on the closing call alone.
    EXPECT_EQ(calls[i].pass, i + 1 == calls.size()) << i;
  }
  EXPECT_EQ(timer.getEventCount(), 0u);
}

TEST_F(TimerTest, DelayWaitsThenRunsUntilRemoved) {
  struct Case {
    float span;
    std::vector<float> readings;  // over 3 s of 20 ms frames
    bool firstPass;
  };
  std::vector<float> everyFrame;
  // Both ends count, which makes 51 readings.
  for (int ms = 2000; ms <= 3000; ms += 20) everyFrame.push_back(static_cast<float>(ms) * 0.001f);
  const std::vector<Case> cases{
      {0, everyFrame, false},     // every update from 2 s on
      {1, {2.0f, 2.96f}, true},   // at 2 s, then at the first frame within 0.05 s below one period
  };
  for (const Case& c : cases) {
    calls.clear();
    auto event = Add(GameEngine::TEVE_DELAY, 2, c.span, "delay");
    // 150 frames of 20 ms end at 3 s. With a span of 1 the next firing would come at 3.92 s,
    // outside the window.
    for (int frame = 0; frame < 150; ++frame) Step(20);
    ASSERT_EQ(calls.size(), c.readings.size()) << "span " << c.span;
    for (std::size_t i = 0; i < calls.size(); ++i) {
      EXPECT_FLOAT_EQ(calls[i].reading, c.readings[i]) << "span " << c.span << " call " << i;
      // With a span the first call, which ends the wait, carries the flag; without one no call
      // does.
      EXPECT_EQ(calls[i].pass, i == 0 && c.firstPass) << "span " << c.span << " call " << i;
    }
    // A delay event does not end by itself, so it is still listed and has to be removed.
    EXPECT_EQ(timer.getEventCount(), 1u);
    timer.removeTimerEvent(event);
    EXPECT_EQ(timer.getEventCount(), 0u);
    // The next case expects readings counted from zero again.
    timer.reset();
  }
}

TEST_F(TimerTest, AlwaysCallsEveryUpdate) {
  Add(GameEngine::TEVE_ALWAYS, 0, 0, "always");
  Step(10);
  Step(10);
  Step(10);
  ASSERT_EQ(calls.size(), 3u);
  // The callback gets the time since the event was added, not the 0.01 s of the last frame.
  EXPECT_FLOAT_EQ(calls[2].e, 0.03f);
}

TEST_F(TimerTest, PausedTimerDispatchesNothingAndCatchesUpAfter) {
  Add(GameEngine::TEVE_ONCE, 1, 0, "once");
  timer.setPaused(true);
  // Two seconds pass while paused, twice the event's delay, and update() returns false each time.
  for (int frame = 0; frame < 20; ++frame) EXPECT_FALSE(Step(100));
  EXPECT_TRUE(calls.empty());
  // The frame time is still measured during a pause.
  EXPECT_NEAR(timer.getTimeSinceLastFrame(), 0.1f, 1e-6f);
  timer.setPaused(false);
  EXPECT_TRUE(Step(10));
  ASSERT_EQ(calls.size(), 1u);
  // Paused time counts for the event: it fires at 2.01 s although its delay was 1 s.
  EXPECT_GT(calls[0].e, 2.0f);
}

TEST_F(TimerTest, PausedEventLeavesOutTheTimeBetweenItsPausedUpdates) {
  auto event = Add(GameEngine::TEVE_ALWAYS, 0, 0, "always");
  for (int frame = 0; frame < 20; ++frame) Step(500);  // reading 10
  event->setPause(true);
  const std::size_t before = calls.size();
  for (int frame = 0; frame < 10; ++frame) Step(500);  // paused updates at 10.5 to 15
  EXPECT_EQ(calls.size(), before);
  event->setPause(false);
  for (int frame = 0; frame < 10; ++frame) Step(500);  // reading 20
  EXPECT_FLOAT_EQ(calls.back().reading, 20.0f);
  // Ten paused updates have nine gaps of 0.5 s between them, so 4.5 s are left out and 15.5 s
  // remain. The half seconds before the first and after the last paused update still count.
  EXPECT_FLOAT_EQ(calls.back().e, 20.0f - 4.5f);
}

TEST_F(TimerTest, EventRemovedByACallbackIsNotCalledAgain) {
  // Whether the removed event was already updated in this frame (newer) or not yet (older).
  for (bool victimIsOlder : {true, false}) {
    calls.clear();
    std::shared_ptr<TimerEvent> victim;
    // Captures by reference, because the victim may be added only after this callback is.
    auto remover = [&](float, const std::any&, bool) {
      calls.push_back({0, "remover", false, 0});
      timer.removeTimerEvent(victim);
    };
    std::shared_ptr<TimerEvent> removerEvent;
    // The walk runs newest first. An older victim is removed before its turn and never runs; a
    // newer one has run once by then.
    if (victimIsOlder) {
      victim = Add(GameEngine::TEVE_ALWAYS, 0, 0, "victim");
      removerEvent = timer.addTimerEvent(GameEngine::TEVE_ALWAYS, 0, 0, remover);
    } else {
      removerEvent = timer.addTimerEvent(GameEngine::TEVE_ALWAYS, 0, 0, remover);
      victim = Add(GameEngine::TEVE_ALWAYS, 0, 0, "victim");
    }
    Step(10);
    // The remover names the same victim again here, and removing it twice changes nothing.
    Step(10);
    const std::vector<std::string> expected =
        victimIsOlder ? std::vector<std::string>{"remover", "remover"}
                      : std::vector<std::string>{"victim", "remover", "remover"};
    EXPECT_EQ(Tags(), expected) << victimIsOlder;
    EXPECT_TRUE(victim->isDestroy());
    EXPECT_FALSE(victim->getFunction());
    EXPECT_EQ(timer.getEventCount(), 1u);
    // The remover's callback refers to locals of this loop turn, so it must leave the timer before
    // they go out of scope.
    timer.removeTimerEvent(removerEvent);
  }
}

// Removing its own event drops the callback it runs; what the callback captured stays until it returns.
TEST_F(TimerTest, ACallbackMayRemoveItsOwnEvent) {
  std::shared_ptr<TimerEvent> self;
  // Long enough to live on the heap in common string implementations, so a callback freed while
  // running would lose it.
  const std::string tag = "a delay event that removes itself while it runs";
  self = timer.addTimerEvent(GameEngine::TEVE_DELAY, 0.05f, 0, [this, &self, tag](float, const std::any&, bool) {
    // The removal comes first on purpose: the next line still reads the captured tag and this.
    timer.removeTimerEvent(self);
    calls.push_back({0, tag, false, 0});
  });
  // The event fires at 60 ms, the first frame past 50 ms, and two more frames would show a second
  // call.
  for (int frame = 0; frame < 5; ++frame) Step(20);
  EXPECT_EQ(Tags(), std::vector<std::string>{tag});
  EXPECT_TRUE(self->isDestroy());
  EXPECT_EQ(timer.getEventCount(), 0u);
}

TEST_F(TimerTest, EventAddedByACallbackWaitsForTheNextFrame) {
  bool added = false;
  timer.addTimerEvent(GameEngine::TEVE_ALWAYS, 0, 0, [&](float, const std::any&, bool) {
    if (added) return;
    added = true;
    Add(GameEngine::TEVE_ALWAYS, 0, 0, "late");
  });
  Step(10);
  EXPECT_TRUE(calls.empty());
  Step(10);
  EXPECT_EQ(Tags(), std::vector<std::string>{"late"});
}

TEST_F(TimerTest, CallbackErrorEndsTheWalkAndTheNextUpdateCarriesOn) {
  auto older = Add(GameEngine::TEVE_ALWAYS, 0, 0, "older");
  auto doomed = Add(GameEngine::TEVE_ALWAYS, 0, 0, "doomed");
  bool raise = true;
  TimerEvent* current = nullptr;
  // Added last, so it runs first and its error stops the walk before the other two events.
  timer.addTimerEvent(GameEngine::TEVE_ALWAYS, 0, 0, [&](float, const std::any&, bool) {
    current = timer.getCurrentEvent();
    if (!raise) return;
    raise = false;
    throw std::runtime_error("callback failed");
  });
  EXPECT_THROW(Step(10), std::runtime_error);
  EXPECT_TRUE(calls.empty());
  ASSERT_NE(current, nullptr);
  EXPECT_EQ(current->getType(), GameEngine::TEVE_ALWAYS);
  // Still in the broken walk: the removal only marks the event.
  timer.removeTimerEvent(doomed);
  EXPECT_EQ(timer.getEventCount(), 3u);
  Step(10);
  // The marked event is dropped without a call, and the older one gets its turn.
  EXPECT_EQ(Tags(), std::vector<std::string>{"older"});
  EXPECT_EQ(timer.getEventCount(), 2u);
}

TEST_F(TimerTest, RemovingAnEventOutsideTheListOnlyMarksIt) {
  Timer other;
  // Wrapped in std::string because Record() casts the data to exactly that type.
  auto foreign = other.addTimerEvent(GameEngine::TEVE_ALWAYS, 0, 0, Record(), std::string("foreign"));
  Add(GameEngine::TEVE_ALWAYS, 0, 0, "own");
  timer.removeTimerEvent(foreign);
  timer.removeTimerEvent(nullptr);
  EXPECT_TRUE(foreign->isDestroy());
  EXPECT_EQ(timer.getEventCount(), 1u);
  Step(10);
  // The mark is enough to keep the event from being called by its own timer.
  other.update();
  EXPECT_EQ(Tags(), std::vector<std::string>{"own"});
}

TEST_F(TimerTest, ReadingsAreWholeMillisecondsScaledForEvents) {
  Clock().AdvanceNanos(1234567890);
  // The remaining 567890 ns are cut off, not rounded.
  EXPECT_EQ(timer.getMilliseconds(), 1234u);
  EXPECT_FLOAT_EQ(timer.getSeconds(), 1.234f);
  timer.reset();
  EXPECT_EQ(timer.getMilliseconds(), 0u);
  Add(GameEngine::TEVE_ALWAYS, 0, 0, "scaled");
  timer.setScale(2);
  Step(1000);
  ASSERT_EQ(calls.size(), 1u);
  // The scale doubles the time given to the event, while the timer's own reading stays at 1000 ms.
  EXPECT_FLOAT_EQ(calls[0].e, 2.0f);
  timer.destroy();
  Clock().AdvanceSeconds(5);
  // After destroy() the reading stands still, although the clock moved on by 5 s.
  EXPECT_EQ(timer.getMilliseconds(), 1000u);
}

using EngineTimerTest = hrx::test::KernelTest;

TEST_F(EngineTimerTest, EngineUpdateFiresTheTimerAndStopsWhilePaused) {
  int fired = 0;
  engine->getTimer()->addTimerEvent(GameEngine::TEVE_ALWAYS, 0, 0, [&](float, const std::any&, bool) { ++fired; });
  EXPECT_TRUE(Tick(0.02));
  engine->getTimer()->setPaused(true);
  EXPECT_FALSE(Tick(0.02));
  EXPECT_EQ(fired, 1);
}

}  // namespace

namespace {

// The timer passes over events that cannot act yet. Whatever happens to the events, each must see the same calls as
// an event stepped at every single update.
TEST_F(TimerTest, PassingOverWaitingEventsChangesNoCall) {
  // A fixed seed makes each run draw the same events, steps and changes.
  platform::Random random(7);
  struct Pair {
    std::shared_ptr<TimerEvent> live;  // in the timer
    std::unique_ptr<TimerEvent> alone;  // stepped by hand at every update
    std::vector<Call> liveCalls;
    std::vector<Call> aloneCalls;
  };
  // Held by pointer, because the callbacks keep the address of their pair while the vector grows.
  std::vector<std::unique_ptr<Pair>> pairs;
  const GameEngine::TimerEventType kinds[] = {GameEngine::TEVE_ALWAYS, GameEngine::TEVE_ONCE, GameEngine::TEVE_UNTIL,
                                              GameEngine::TEVE_DELAY};
  const float spans[] = {0, 0.04f, 0.5f, 1, 2.5f};
  for (int i = 0; i < 200; ++i) {
    auto pair = std::make_unique<Pair>();
    Pair* raw = pair.get();
    // Range() leaves out its upper bound, so this draws an index from 0 to 3.
    const auto kind = kinds[random.Range(0, 4)];
    const float dest = static_cast<float>(random.Range(1, 80)) * 0.1f;
    const float span = spans[random.Range(0, 5)];
    // Read before the add with no step between, so both twins start at the same time.
    const float source = timer.getSeconds();
    raw->live = timer.addTimerEvent(kind, dest, span, [raw, this](float e, const std::any&, bool pass) {
      raw->liveCalls.push_back({e, {}, pass, timer.getSeconds()});
    });
    raw->alone = std::make_unique<TimerEvent>(kind, source, dest, span,
                                              [raw, this](float e, const std::any&, bool pass) {
                                                raw->aloneCalls.push_back({e, {}, pass, timer.getSeconds()});
                                              });
    pairs.push_back(std::move(pair));
    Step(random.Range(5, 400));
    for (auto& p : pairs) {
      if (!p->alone->isNeedUnload()) p->alone->update(timer.getSeconds());
    }
    // Now and then an owner changes a waiting event, on both sides alike.
    Pair& changed = *pairs[random.Range(0, static_cast<std::int32_t>(pairs.size()))];
    switch (random.Range(0, 6)) {
      case 0:
        changed.live->setPause(!changed.live->isPause());
        // Copies the state instead of toggling it, so the twins cannot drift apart.
        changed.alone->setPause(changed.live->isPause());
        break;
      case 1:
        changed.live->setEnabled(!changed.live->isEnabled());
        changed.alone->setEnabled(changed.live->isEnabled());
        break;
      case 2:
        // Halving the destination can make a waiting event due earlier, so a wait worked out from
        // the old value would come out too long.
        changed.live->setDestination(changed.live->getDestination() * 0.5f);
        changed.alone->setDestination(changed.live->getDestination());
        break;
      default:
        break;
    }
  }
  for (int frame = 0; frame < 300; ++frame) {
    Step(random.Range(5, 200));
    for (auto& p : pairs) {
      if (!p->alone->isNeedUnload()) p->alone->update(timer.getSeconds());
    }
  }
  int calls = 0;
  for (std::size_t i = 0; i < pairs.size(); ++i) {
    const Pair& p = *pairs[i];
    ASSERT_EQ(p.liveCalls.size(), p.aloneCalls.size()) << "event " << i;
    for (std::size_t c = 0; c < p.liveCalls.size(); ++c) {
      // Exact comparison is right here, since both twins compute from the same readings.
      EXPECT_EQ(p.liveCalls[c].e, p.aloneCalls[c].e) << "event " << i << " call " << c;
      EXPECT_EQ(p.liveCalls[c].pass, p.aloneCalls[c].pass) << "event " << i << " call " << c;
      EXPECT_EQ(p.liveCalls[c].reading, p.aloneCalls[c].reading) << "event " << i << " call " << c;
    }
    calls += static_cast<int>(p.liveCalls.size());
  }
  // Without a lower bound, two sets of empty lists would pass as well.
  EXPECT_GT(calls, 1000);
}

}  // namespace
