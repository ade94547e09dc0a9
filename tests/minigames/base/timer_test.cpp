// The mini-game timer on the stepped clock: both clocks, repeats, time scale 0, jumps of the unscaled clock, the
// order of due items, errors in actions, actions that post or reset, wall-clock moments; the queue of one clock
// against a plain model; and the binary heap.
#include "minigames/base/timer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "log_capture.h"
#include "platform/core/random.h"
#include "platform/scene/frame_loop.h"
#include "support/client_test.h"

namespace mq::MiniGameBase {
namespace {

struct Keyed : IBinaryHeapElement {
  explicit Keyed(float key) : key(key) {}
  float SortScore() const override { return key; }
  void SetHeapIndex(int index) override { this->index = index; }
  float key;
  int index = 0;
};

TEST(BinaryHeapTest, PopsInOrderAndTellsEachElementItsPlace) {
  BinaryHeap<Keyed> heap(128, BinaryHeapSortMode::kMin);
  EXPECT_EQ(heap.Pop(), nullptr);
  EXPECT_EQ(heap.Top(), nullptr);
  std::vector<std::shared_ptr<Keyed>> items;
  for (float key : {5.0f, 1.0f, 3.0f, 1.0f}) {
    items.push_back(std::make_shared<Keyed>(key));
    heap.Insert(items.back());
  }
  EXPECT_EQ(heap.Top()->index, 1);
  for (const auto& item : items) EXPECT_GE(item->index, 1);
  std::vector<float> popped;
  while (auto top = heap.Pop()) popped.push_back(top->key);
  EXPECT_EQ(popped, (std::vector<float>{1, 1, 3, 5}));

  BinaryHeap<Keyed> max(4, BinaryHeapSortMode::kMax);
  for (float key : {2.0f, 9.0f, 4.0f, 7.0f, 1.0f}) max.Insert(std::make_shared<Keyed>(key));
  EXPECT_EQ(max.Pop()->key, 9);
  EXPECT_EQ(max.Pop()->key, 7);
  EXPECT_THROW(max.Insert(nullptr), platform::MissingObject);
}

TEST(BinaryHeapTest, ManyElementsPushedAndPoppedInTurnComeOutInOrder) {
  BinaryHeap<Keyed> heap(16, BinaryHeapSortMode::kMin);
  platform::Random random;
  random.Seed(7);
  for (int i = 0; i < 2000; ++i) heap.Insert(std::make_shared<Keyed>(random.Range(0.0f, 100.0f)));
  float last = -1;
  for (int i = 0; i < 5000; ++i) {
    auto top = heap.Pop();
    ASSERT_GE(top->key, last);
    last = top->key;
    top->key = last + random.Range(0.0f, 50.0f);  // back in, later
    heap.Insert(top);
    EXPECT_EQ(heap.Top()->index, 1);
  }
}

// The heap keeps one reference to each element while it holds it, and hands that one back with the element.
TEST(BinaryHeapTest, HoldsOneReferenceWhileItHoldsTheElement) {
  BinaryHeap<Keyed> heap(4, BinaryHeapSortMode::kMin);
  std::vector<std::shared_ptr<Keyed>> items;
  for (float key : {3.0f, 1.0f, 2.0f, 5.0f, 4.0f, 0.5f}) {
    items.push_back(std::make_shared<Keyed>(key));
    heap.Insert(items.back());
  }
  for (const auto& item : items) EXPECT_EQ(item.use_count(), 2);
  EXPECT_EQ(heap.Top().get(), items[5].get());
  auto top = heap.Pop();
  EXPECT_EQ(top.get(), items[5].get());
  EXPECT_EQ(top.use_count(), 2);  // `top` and `items`, none left in the heap
  heap.Insert(top);               // back in, into the place that the popped one left
  EXPECT_EQ(heap.Pop().get(), items[5].get());
  top.reset();
  heap.Clear();
  for (const auto& item : items) EXPECT_EQ(item.use_count(), 1);
  EXPECT_EQ(heap.Count(), 0);
  EXPECT_EQ(heap.Pop(), nullptr);
}

TEST(BinaryHeapTest, GrowsByItsFactorWithHalvesToEven) {
  BinaryHeap<Keyed> one(1, BinaryHeapSortMode::kMin);
  one.Insert(std::make_shared<Keyed>(1));
  EXPECT_EQ(one.Capacity(), 5);
  BinaryHeap<Keyed> heap(128, BinaryHeapSortMode::kMin);
  heap.Clear();
  std::vector<int> lengths{heap.Capacity()};
  for (int i = 0; i < 7; ++i) {
    heap.ResizeArray();
    lengths.push_back(heap.Capacity());
  }
  EXPECT_EQ(lengths, (std::vector<int>{10, 16, 26, 42, 67, 107, 171, 274}));
  BinaryHeap<Keyed> big(128, BinaryHeapSortMode::kMin);
  for (int expected : {205, 328, 525, 840}) {
    big.ResizeArray();
    EXPECT_EQ(big.Capacity(), expected);
  }
  EXPECT_THROW(big.ResizeArray((1 << 30) + 1), platform::Error);
}

// The queue of one clock against a plain list of pending due times: times in one bucket, across the ring, past its
// end, below its start and not numbers; moments that creep and that leap past the whole ring; items queued again
// by the pass and items that join it. Each pass must hand out exactly the items due before its moment, in order.
TEST(TimeItemQueueTest, EachPassHandsOutExactlyTheDueItemsInOrder) {
  TimeItemQueue queue;
  std::vector<float> pending;
  auto queued = [&](float key) {
    auto item = std::make_shared<TimeItem>();
    item->SetSortScore(key);
    pending.push_back(key);
    return item;
  };
  platform::Random random;
  random.Seed(11);
  for (int i = 0; i < 3000; ++i) queue.Insert(queued(random.Range(-1.0f, 100.0f)));
  for (float key : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                    -std::numeric_limits<float>::infinity(), 1e30f}) {
    queue.Insert(queued(key));
  }
  float now = 0;
  constexpr int kPasses = 300;
  for (int pass = 0; pass < kPasses; ++pass) {
    const bool last = pass == kPasses - 1;
    now = last ? 1e31f : now + (pass % 60 == 59 ? 40.0f : random.Range(0.0f, 0.05f));  // the last beyond any bucket
    std::vector<float> expected;
    std::erase_if(pending, [&](float key) { return key < now && (expected.push_back(key), true); });
    queue.BeginPass(now);
    std::vector<float> handed;
    while (auto item = queue.PopDue()) {
      const float key = item->SortScore();
      handed.push_back(key);
      if (last) continue;
      // Some again later, a few of them with a negative delay; now and then one that is due already.
      if (random.Value() < 0.5f) queue.Requeue(queued(now + random.Range(0.0f, 60.0f) - (pass % 7 == 0 ? 1 : 0)));
      if (random.Value() < 0.05f) {
        const float joining = key + (now - key) * random.Value();
        queue.Insert(queued(joining));
        if (joining < now) {
          pending.pop_back();
          expected.push_back(joining);
        }
      }
    }
    queue.EndPass();
    std::sort(expected.begin(), expected.end());
    ASSERT_EQ(handed, expected) << "pass " << pass << " at " << now;
    ASSERT_EQ(queue.Count(), static_cast<int>(pending.size()));
  }
  EXPECT_EQ(pending.size(), 2u);  // what is never due: not a number, and infinity
  queue.Clear();
  EXPECT_EQ(queue.Count(), 0);
}

class TimerTest : public hrx::test::ClientTest {
 protected:
  Timer& T() { return *Timer::Instance(); }
};

TEST_F(TimerTest, AScaledItemRunsOnceInTheFirstFrameAfterItsDelayAndGoesBackToThePool) {
  StepFrames(10);  // game time 0.2
  std::vector<float> ranAt;
  auto item = T().Post2Scale([&] { ranAt.push_back(static_cast<float>(platform::Time::SinceStart())); }, 1.0f);
  const float posted = T().currentScaleTime();
  StepFrames(49);
  EXPECT_TRUE(ranAt.empty());
  StepFrames(3);
  ASSERT_EQ(ranAt.size(), 1u);
  EXPECT_GT(ranAt[0], posted + 1.0f);
  StepFrames(60);
  EXPECT_EQ(ranAt.size(), 1u);
  EXPECT_EQ(T().PendingScaled(), 0);
  EXPECT_EQ(ObjectPoolOf<TimeItem>::Pool().Items().back(), item);  // recycled
}

TEST_F(TimerTest, RepeatCountsAndTimeScaleZero) {
  int three = 0;
  int ever = 0;
  int zero = 0;
  int really = 0;
  T().Post2Scale([&] { ++three; }, 0.1f, 3);
  T().Post2Scale([&] { ++ever; }, 0.1f, -1);
  T().Post2Scale([&] { ++zero; }, 0.1f, 0);
  T().Post2Really([&] { ++really; }, 0.1f, -1);
  StepFrames(100);  // two seconds
  EXPECT_EQ(three, 3);
  EXPECT_EQ(zero, 1);
  EXPECT_GE(ever, 15);  // every delay, measured from the frame it ran in
  const int everBefore = ever;
  const int reallyBefore = really;
  platform::Time::SetScale(0);
  StepFrames(50);
  EXPECT_EQ(ever, everBefore);  // the scaled clock stands still
  EXPECT_GT(really, reallyBefore + 5);
}

TEST_F(TimerTest, AJumpOfTheUnscaledClockRunsEachOverdueItemOnceThenAFullDelayLater) {
  std::vector<std::string> order;
  T().Post2Really([&] { order.push_back("a"); }, 0.5f, -1);
  T().Post2Really([&] { order.push_back("b"); }, 0.3f, 1);
  T().Post2Scale([&] { order.push_back("scaled"); }, 0.1f, 1);
  StepFrame(5.0);  // one frame of five seconds; scaled time moves by at most the frame-loop's cap
  EXPECT_EQ(order, (std::vector<std::string>{"b", "a", "scaled"}));
  StepFrames(20);  // 0.4 s: not yet a full delay
  EXPECT_EQ(order.size(), 3u);
  StepFrames(6);
  EXPECT_EQ(order.size(), 4u);
}

TEST_F(TimerTest, AnErrorEndsThePassAndTheRestRunNextFrame) {
  int later = 0;
  auto failing = T().Post2Really([] { throw std::runtime_error("broken action"); }, 0.1f, 1);
  T().Post2Really([&] { ++later; }, 0.105f, 1);
  T().Post2Really([&] { ++later; }, 0.15f, 1);
  T().Post2Scale([&] { ++later; }, 0.1f, 1);
  StepFrames(6);  // 0.12 s: the failing one, the one after it and the scaled one are due
  EXPECT_EQ(platform::FrameLoop::ErrorCount(), 1u);
  EXPECT_EQ(later, 0);
  StepFrames(3);
  EXPECT_EQ(later, 3);
  EXPECT_EQ(T().PendingUnscaled(), 0);
}

TEST_F(TimerTest, WallClockMomentsCountWholeSeconds) {
  hrx::test::LogCapture log;
  int ran = 0;
  const std::int64_t now = platform::DateTime::Now().Ticks();
  auto ahead = T().Post2Really([&] { ++ran; }, platform::DateTime(now + 29'000'000));
  EXPECT_EQ(ahead->DelayTime(), 2);
  auto justPast = T().Post2Really([&] { ++ran; }, platform::DateTime(now - 5'000'000));
  EXPECT_EQ(justPast->DelayTime(), 0);
  EXPECT_EQ(log.Count("Timer Set Pass Time...", platform::LogType::kWarning), 0);
  auto longPast = T().Post2Really([&] { ++ran; }, platform::DateTime(now - 30'000'000));
  EXPECT_EQ(longPast->DelayTime(), 0);
  EXPECT_EQ(log.Count("Timer Set Pass Time...", platform::LogType::kWarning), 1);
  platform::Time::SetScale(0);
  StepFrame();
  EXPECT_EQ(ran, 2);
  StepFrames(110);
  EXPECT_EQ(ran, 3);
}

TEST_F(TimerTest, ResetDropsWhatIsPending) {
  int ran = 0;
  T().Post2Scale([&] { ++ran; }, 0.1f);
  T().Post2Really([&] { ++ran; }, 0.1f);
  T().ResetMgr();
  StepFrames(20);
  EXPECT_EQ(ran, 0);
}

// An item posted by an action joins the pass when it is already due, in its place; one due now waits a frame; an
// item posted again waits for the next frame even with a negative delay (which used to run it for ever).
TEST_F(TimerTest, ActionsThatPostDuringAPass) {
  std::vector<std::string> order;
  int backwards = 0;
  T().Post2Really(
      [&] {
        order.push_back("first");
        T().Post2Really([&] { order.push_back("joined"); }, -0.05f);
        T().Post2Really([&] { order.push_back("next frame"); }, 0.0f);
      },
      0.01f);
  T().Post2Really([&] { order.push_back("second"); }, 0.015f);
  T().Post2Scale([&] { ++backwards; }, -1.0f, -1);
  StepFrame();
  EXPECT_EQ(order, (std::vector<std::string>{"first", "joined", "second"}));
  StepFrames(4);
  EXPECT_EQ(order.size(), 4u);
  EXPECT_EQ(backwards, 5);
}

TEST_F(TimerTest, AResetFromAnActionDropsTheRestOfThePass) {
  int ran = 0;
  T().Post2Really([&] { ++ran, T().ResetMgr(); }, 0.01f);
  T().Post2Really([&] { ++ran; }, 0.012f);
  T().Post2Scale([&] { ++ran; }, 0.01f);
  StepFrames(3);
  EXPECT_EQ(ran, 1);
  EXPECT_EQ(T().PendingUnscaled() + T().PendingScaled(), 0);
  EXPECT_THROW(T().Post2Scale(nullptr), platform::MissingObject);
}

}  // namespace
}  // namespace mq::MiniGameBase
