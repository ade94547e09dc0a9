// The insertion-ordered map, the any-value, the seedable random source and the replaceable clock.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/clock.h"
#include "platform/core/ordered_map.h"
#include "platform/core/random.h"
#include "platform/reflect/value.h"
#include "support/client_test.h"

namespace platform {
namespace {

std::vector<std::string> Keys(const OrderedMap<std::string, int>& map) {
  std::vector<std::string> keys;
  for (const auto& [key, value] : map) keys.push_back(key);
  return keys;
}

TEST(OrderedMapTest, KeepsInsertionOrderThroughChanges) {
  OrderedMap<std::string, int> map;
  map.Add("c", 1);
  map.Add("a", 2);
  map.Add("b", 3);
  map.Set("a", 20);  // keeps its place
  EXPECT_TRUE(map.Erase("c"));
  map["c"] = 4;  // comes back at the end
  EXPECT_EQ(Keys(map), (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_EQ(map.At("a"), 20);

  EXPECT_THROW(map.Add("b", 9), DuplicateKey);
  EXPECT_EQ(map.At("b"), 3);
  EXPECT_EQ(map.size(), 3u);
  EXPECT_THROW(map.At("zz"), MissingKey);
  EXPECT_EQ(map.Find("zz"), nullptr);
  EXPECT_FALSE(map.Erase("zz"));

  int& kept = map.At("b");
  map.Erase("a");
  kept = 30;  // a reference stays valid while its own entry lives
  EXPECT_EQ(map.At("b"), 30);

  const OrderedMap<std::string, int> copy = map;
  map.Clear();
  EXPECT_EQ(Keys(copy), (std::vector<std::string>{"b", "c"}));
  EXPECT_TRUE(map.empty());
}

TEST(ValueTest, ConvertsNumbersAndRefusesOtherKinds) {
  EXPECT_EQ(Value(3).As<double>(), 3.0);
  EXPECT_EQ(Value(2.9).As<std::int64_t>(), 2);
  EXPECT_EQ(Value(true).As<std::int64_t>(), 1);
  // Numbers from outside data never make an undefined conversion.
  EXPECT_EQ(Value(1e300).As<std::int64_t>(), std::numeric_limits<std::int64_t>::max());
  EXPECT_EQ(Value(std::nan("")).As<std::int64_t>(), 0);
  EXPECT_THROW(Value("text").As<double>(), FormatError);
  EXPECT_THROW(Value(1).As<std::string>(), FormatError);
  EXPECT_EQ(Value(Vector3(1, 2, 3)).As<Vector3>(), Vector3(1, 2, 3));
  EXPECT_TRUE(Value().IsEmpty());
}

TEST(RandomTest, AStateTakenAndPutBackAfterASeededSideDrawContinuesTheSequence) {
  Random plain(5), interrupted(5);
  plain.NextU64();
  interrupted.NextU64();
  const Random::RandomState saved = interrupted.State();
  interrupted.Seed(1);
  const float side = interrupted.Range(0.0f, 10.0f);
  interrupted.SetState(saved);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(interrupted.NextU64(), plain.NextU64());
  Random again(1);
  EXPECT_EQ(again.Range(0.0f, 10.0f), side);
}

TEST(RandomTest, SeedRepeatsTheSequenceAndRangesHold) {
  Random a(42), b(42), c(43);
  std::vector<std::uint64_t> first, second, third;
  for (int i = 0; i < 8; ++i) {
    first.push_back(a.NextU64());
    second.push_back(b.NextU64());
    third.push_back(c.NextU64());
  }
  EXPECT_EQ(first, second);
  EXPECT_NE(first, third);
  a.Seed(42);
  EXPECT_EQ(a.NextU64(), first[0]);

  Random r(7);
  bool sawMin = false, sawMax = false;
  for (int i = 0; i < 2000; ++i) {
    const int v = r.Range(-2, 3);
    ASSERT_GE(v, -2);
    ASSERT_LT(v, 3);
    sawMin |= v == -2;
    sawMax |= v == 2;
    const float f = r.Range(1.0f, 2.0f);
    ASSERT_GE(f, 1.0f);
    ASSERT_LE(f, 2.0f);
    const double d = r.NextDouble();
    ASSERT_GE(d, 0.0);
    ASSERT_LT(d, 1.0);
  }
  EXPECT_TRUE(sawMin && sawMax);
  EXPECT_EQ(r.Range(5, 5), 5);
  EXPECT_EQ(r.Range(std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::min() + 1),
            std::numeric_limits<std::int32_t>::min());
}

using ClockTest = hrx::test::ClientTest;

TEST_F(ClockTest, ManualClockDrivesStopwatchesAndWakesSleepers) {
  Stopwatch watch;
  Clock().AdvanceSeconds(1.25);
  EXPECT_DOUBLE_EQ(watch.ElapsedSeconds(), 1.25);

  std::atomic<bool> woke{false};
  const std::int64_t deadline = GetClock().MonotonicNanos() + 500'000'000;
  std::thread sleeper([&] {
    GetClock().SleepUntil(deadline);
    woke = true;
  });
  Clock().AdvanceSeconds(0.1);
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_FALSE(woke);  // simulated time has not reached the deadline, however long the real wait
  Clock().AdvanceSeconds(0.4);
  sleeper.join();
  EXPECT_TRUE(woke);

  // A capped frame loop on a manual clock moves the clock instead of waiting.
  const std::int64_t before = GetClock().MonotonicNanos();
  GetClock().PaceUntil(before + 16'000'000);
  EXPECT_EQ(GetClock().MonotonicNanos(), before + 16'000'000);
}

TEST_F(ClockTest, StepStopwatchReadsTheRunsClock) {
  StepStopwatch step;
  Clock().AdvanceNanos(1'500'000);
  EXPECT_EQ(step.ElapsedNanos(), 1'500'000);
  step.Restart();
  Clock().AdvanceNanos(7);
  EXPECT_EQ(step.ElapsedNanos(), 7);

  // On the system clock the readings between Restarts may come from the cycle counter: each must lie between the
  // clock's own readings since just after and since just before the Restart.
  SetClock(nullptr);
  const auto spin = [](std::int64_t nanos) {
    const Stopwatch watch;
    while (watch.ElapsedNanos() < nanos) {
    }
  };
  step.Restart();
  for (int i = 0; i < 4; ++i) {
    spin(3'000'000);  // a span over which the counter's rate can be measured
    const Stopwatch before;
    step.Restart();
    const Stopwatch after;
    spin(500'000);
    const std::int64_t low = after.ElapsedNanos();
    const std::int64_t reading = step.ElapsedNanos();
    const std::int64_t high = before.ElapsedNanos();
    constexpr std::int64_t kSlack = 2'000;  // nanoseconds
    EXPECT_GE(reading, low - low / 100 - kSlack) << i;
    EXPECT_LE(reading, high + high / 100 + kSlack) << i;
  }
}

// The limit test must agree with the readings around it, on a test's clock and on the cycle counter alike.
TEST_F(ClockTest, StepStopwatchLimitAgreesWithItsReadings) {
  StepStopwatch step;
  step.Restart(3'000'000);
  Clock().AdvanceNanos(2'999'999);
  EXPECT_FALSE(step.LimitReached());
  Clock().AdvanceNanos(1);
  EXPECT_TRUE(step.LimitReached());
  step.Restart();
  Clock().AdvanceNanos(std::int64_t{1} << 62);
  EXPECT_FALSE(step.LimitReached());  // no limit given

  SetClock(nullptr);
  step.Restart();
  const Stopwatch rate;
  while (rate.ElapsedNanos() < 3'000'000) {
  }  // a span over which the counter's rate can be measured
  for (const std::int64_t limit : {std::int64_t{0}, std::int64_t{1}, std::int64_t{20'000}, std::int64_t{300'001}}) {
    step.Restart(limit);
    for (;;) {
      const std::int64_t before = step.ElapsedNanos();
      const bool reached = step.LimitReached();
      const std::int64_t after = step.ElapsedNanos();
      if (before >= limit) ASSERT_TRUE(reached) << limit << " at " << before;
      if (reached) {
        ASSERT_GE(after, limit);
        break;
      }
    }
  }
}

}  // namespace
}  // namespace platform
