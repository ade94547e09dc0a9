// The map's frame actions against the budget and against a plain queue of calls, each a figure of one run:
// - BM_FramesKeepTheBudget: 10,000 queued actions of 20 us each on the real clock; "ratio" is the worst frame's
//   time over (budget + 1 ms), which must stay at most 1.
// - BM_SchedulerAgainstPlainQueue/<n>: n trivial actions (1,000, 10,000 and 100,000) queued and run by the scheduler
//   against the same work as calls pushed to and popped from a deque, once as bare calls and once with the budget
//   test the scheduler makes after every step: the same step stopwatch read and compared after each call.
//   "ratio" is scheduler / bare calls, shown; "clocked_ratio" is scheduler / clocked calls, promised at most 1.5 at
//   every size, so that the cost of an action is seen to stay flat as the queue grows.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

#include "map/core/frame_action.h"
#include "map/core/map_module.h"
#include "platform/core/clock.h"
#include "platform/core/run_local.h"
#include "support/ratios.h"

namespace {

using HRX::Map::FrameAction;
using HRX::Map::FrameActionManager;
using HRX::Map::FrameActionType;

constexpr int kActions = 10000;

void Spin(std::int64_t nanos) {
  platform::Stopwatch watch;
  while (watch.ElapsedNanos() < nanos) {
  }
}

class WorkAction final : public FrameAction {
 public:
  std::int64_t id = 0;
  std::int64_t costNanos = 0;
  long* sum = nullptr;

  std::int64_t key() const override { return id; }
  FrameActionType type() const override { return FrameActionType::AddTileObject; }

 protected:
  void DoImpl() override {
    if (costNanos > 0) Spin(costNanos);
    ++*sum;
  }
  void OnDestroyImpl() override {}
};

void SetBudget(std::int32_t milliseconds) {
  HRX::Map::MapSettings settings;
  settings.frameActionMaxExecuteTime = milliseconds;
  HRX::Map::MapModule::Init(std::make_shared<const HRX::Map::MapConfig>(settings, nullptr, nullptr));
}

std::vector<WorkAction> MakeActions(int count, std::int64_t costNanos, long& sum) {
  std::vector<WorkAction> actions(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    actions[static_cast<std::size_t>(i)].id = i;
    actions[static_cast<std::size_t>(i)].costNanos = costNanos;
    actions[static_cast<std::size_t>(i)].sum = &sum;
    actions[static_cast<std::size_t>(i)].InitAction();
  }
  return actions;
}

void BM_FramesKeepTheBudget(benchmark::State& state) {
  double worst = 0;
  std::size_t frames = 0;
  for (auto _ : state) {
    SetBudget(3);
    long sum = 0;
    auto actions = MakeActions(kActions, 20'000, sum);
    FrameActionManager manager;
    const int queue = manager.AddQueue("work");
    for (auto& action : actions) manager.AddAction(queue, &action, false);
    frames = 0;
    while (sum < kActions) {
      platform::Stopwatch frame;
      manager.Update();
      worst = std::max(worst, frame.ElapsedMilliseconds());
      ++frames;
    }
    platform::EndRun();
  }
  state.counters["worst_ms"] = worst;
  state.counters["frames"] = static_cast<double>(frames);
  state.counters["ratio"] = worst / (3 + 1);
}
BENCHMARK(BM_FramesKeepTheBudget)->Iterations(1)->Unit(benchmark::kMillisecond);

// The two passes alternate within each iteration so that both meet the same state of the machine.
void BM_SchedulerAgainstPlainQueue(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  SetBudget(1'000'000);
  long sum = 0;
  auto actions = MakeActions(count, 0, sum);
  FrameActionManager manager;
  const int queue = manager.AddQueue("work");
  std::deque<std::function<void()>> plain;
  std::int64_t schedulerNanos = 0;
  std::int64_t plainNanos = 0;
  std::int64_t clockedNanos = 0;
  // Restarted every pass and read after every call, as the manager's own.
  platform::StepStopwatch budget;
  const std::int64_t budgetMilliseconds = HRX::Map::MapModule::frameActionMaxExecuteTime();
  for (auto _ : state) {
    platform::Stopwatch watch;
    for (auto& action : actions) manager.AddAction(queue, &action, false);
    manager.Update();
    benchmark::ClobberMemory();
    schedulerNanos += watch.ElapsedNanos();
    watch.Restart();
    for (int i = 0; i < count; ++i) plain.emplace_back([&sum] { ++sum; });
    while (!plain.empty()) {
      plain.front()();
      plain.pop_front();
    }
    benchmark::ClobberMemory();
    plainNanos += watch.ElapsedNanos();
    watch.Restart();
    for (int i = 0; i < count; ++i) plain.emplace_back([&sum] { ++sum; });
    budget.Restart();
    while (!plain.empty()) {
      plain.front()();
      plain.pop_front();
      if (budget.ElapsedNanos() / 1'000'000 >= budgetMilliseconds) break;
    }
    plain.clear();
    benchmark::ClobberMemory();
    clockedNanos += watch.ElapsedNanos();
  }
  benchmark::DoNotOptimize(sum);
  state.counters["ns_per_action"] =
      static_cast<double>(schedulerNanos) / static_cast<double>(state.iterations() * count);
  state.counters["ratio"] = static_cast<double>(schedulerNanos) / static_cast<double>(plainNanos);
  state.counters["clocked_ratio"] = static_cast<double>(schedulerNanos) / static_cast<double>(clockedNanos);
  platform::EndRun();
}
BENCHMARK(BM_SchedulerAgainstPlainQueue)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

[[maybe_unused]] const bool g_ratios = [] {
  hrx::bench::CounterRatio("worst frame / (budget + 1 ms)", "BM_FramesKeepTheBudget", hrx::bench::AtMost(1));
  hrx::bench::CounterRatio("scheduler / plain queue of calls", "BM_SchedulerAgainstPlainQueue", hrx::bench::kShownOnly);
  hrx::bench::CounterRatio("scheduler / plain queue of calls with the budget test after each",
                           "BM_SchedulerAgainstPlainQueue", hrx::bench::AtMost(1.5), "clocked_ratio");
  return true;
}();

}  // namespace
