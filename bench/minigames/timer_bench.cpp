// The timer's promise, as a ratio of two measurements in one run: a frame of the mini-game timer with 100,000 pending
// repeating items of which 1,000 fall due (each run and posted again) against a std::priority_queue doing the same
// pops and pushes (at most 1.5).
#include <benchmark/benchmark.h>

#include <functional>
#include <memory>
#include <queue>
#include <vector>

#include "minigames/base/timer.h"
#include "platform/core/clock.h"
#include "platform/core/run_local.h"
#include "platform/scene/frame_loop.h"
#include "support/ratios.h"

namespace {

constexpr int kPending = 100'000;
constexpr int kDuePerFrame = 1'000;
constexpr int kFramesPerCycle = kPending / kDuePerFrame;
constexpr double kFrame = 1.0 / 64;  // a binary fraction, so the due times fall exactly into frames
constexpr float kDelay = static_cast<float>(kFramesPerCycle * kFrame);

void BM_TimerFrame(benchmark::State& state) {
  auto clock = std::make_shared<platform::ManualClock>();
  platform::SetClock(clock);
  auto& timer = *mq::MiniGameBase::Timer::Instance();
  std::int64_t runs = 0;
  // Due times spread evenly over one cycle of frames, a thousand in each; each then repeats every cycle.
  for (int i = 0; i < kPending; ++i) {
    auto item = mq::MiniGameBase::TimeItem::Acquire([&runs] { ++runs; },
                                                    static_cast<float>((i / kDuePerFrame) * kFrame + kFrame / 2), -1);
    timer.Post2Really(item);
    item->Set([&runs] { ++runs; }, kDelay, -1);
  }
  std::int64_t frames = 0;
  for (auto _ : state) {
    clock->AdvanceSeconds(kFrame);
    timer.UpdateMgr();
    ++frames;
  }
  // A re-posted item is due a full delay after the frame it ran in, so each cycle takes one frame more: 990 a frame.
  if (frames > kFramesPerCycle && runs < frames * kDuePerFrame * 9 / 10) state.SkipWithError("items did not fall due");
  state.counters["due"] = benchmark::Counter(static_cast<double>(runs) / static_cast<double>(frames));
  platform::EndRun();
  platform::SetClock(nullptr);
}
BENCHMARK(BM_TimerFrame)->Unit(benchmark::kMicrosecond);

void BM_PriorityQueueFrame(benchmark::State& state) {
  using Entry = std::pair<float, int>;
  std::priority_queue<Entry, std::vector<Entry>, std::greater<>> queue;
  std::vector<std::function<void()>> actions(kPending);
  std::int64_t runs = 0;
  for (int i = 0; i < kPending; ++i) {
    actions[static_cast<std::size_t>(i)] = [&runs] { ++runs; };
    queue.emplace(static_cast<float>((i / kDuePerFrame) * kFrame + kFrame / 2), i);
  }
  double now = 0;
  std::int64_t frames = 0;
  for (auto _ : state) {
    now += kFrame;
    const float sample = static_cast<float>(now);
    while (!queue.empty() && queue.top().first < sample) {
      const Entry top = queue.top();
      queue.pop();
      actions[static_cast<std::size_t>(top.second)]();
      queue.emplace(sample + kDelay, top.second);
    }
    ++frames;
  }
  state.counters["due"] = benchmark::Counter(static_cast<double>(runs) / static_cast<double>(frames));
}
BENCHMARK(BM_PriorityQueueFrame)->Unit(benchmark::kMicrosecond);

// The promises, printed after the runs by the shared main.
[[maybe_unused]] const bool g_ratios = [] {
  hrx::bench::TimeRatio("100,000 pending timers, 1,000 due a frame", "BM_TimerFrame", "BM_PriorityQueueFrame",
                        hrx::bench::AtMost(1.5));
  return true;
}();

}  // namespace
