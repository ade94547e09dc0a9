// The framework's speed promises, each measured in one run:
//   budget: 10,000 queued automatic delayed calls, frame after frame on the real clock; the work of each frame, from
//           its start to the end of the delayed calls, against the frame budget plus 1 ms (at most 1). A frame in
//           which the system took the processor away (wall time ran ahead of the thread's own time by over 0.5 ms)
//           says nothing about the calls; such frames are counted and left out of the worst undisturbed frame;
//   registry: one pass of the per-frame registry with n callbacks (1,000, 10,000 and 100,000) against a plain loop
//             over n function objects, the two passes alternating (at most 1.5 at every size, so that the cost of a
//             callback is seen to stay flat as the list grows).
#include <benchmark/benchmark.h>

#include <time.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "framework/root/frame_update_registry.h"
#include "framework/routines/coroutine_mgr.h"
#include "framework/timing/performance_mgr.h"
#include "platform/core/clock.h"
#include "platform/core/run_local.h"
#include "platform/scene/frame_loop.h"
#include "platform/scene/scene.h"
#include "platform/scene/scene_object.h"
#include "support/ratios.h"

namespace {

constexpr int kCalls = 10000;

double ThreadCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}

constexpr double kDisturbedMs = 0.5;

// Reads how long the frame has worked, once the delayed calls of the frame are done.
class FrameEnd : public platform::Behaviour {
  HRX_OBJECT(FrameEnd, platform::Behaviour, "bench::FrameEnd")

 public:
  static inline platform::Stopwatch sinceStart;
  static inline double cpuAtStart = 0;
  static inline std::int64_t startedFrame = -1;
  std::vector<double> workMs;
  std::size_t disturbed = 0;

 private:
  void OnFrame() override {
    if (startedFrame != platform::Time::FrameCount()) return;
    const double wall = sinceStart.ElapsedMilliseconds();
    if (wall - (ThreadCpuMs() - cpuAtStart) > kDisturbedMs) {
      ++disturbed;
      return;
    }
    workMs.push_back(wall);
  }
};

void Spin(std::int64_t nanos) {
  const platform::Stopwatch watch;
  while (watch.ElapsedNanos() < nanos) {
  }
}

// Every call spins for `state.range(0)` microseconds.
void BM_AutomaticCallsKeepToTheBudget(benchmark::State& state) {
  const std::int64_t costNanos = state.range(0) * 1000;
  double worst = 0;
  double budget = 0;
  std::size_t frames = 0;
  std::size_t disturbed = 0;
  for (auto _ : state) {
    platform::Time::SetFixedDelta(0.001f);  // every frame has a fixed step, which takes the frame start
    platform::FrameLoop::Hook(platform::FramePhase::kFixedStep).Add([] {
      if (FrameEnd::startedFrame == platform::Time::FrameCount()) return;
      FrameEnd::startedFrame = platform::Time::FrameCount();
      FrameEnd::sinceStart.Restart();
      FrameEnd::cpuAtStart = ThreadCpuMs();
    });
    auto& managers = platform::SceneObject::Create("Managers");
    managers.AddComponent<HRX::PerformanceMgr>();
    managers.AddComponent<HRX::CoroutineMgr>();
    auto& end = managers.AddComponent<FrameEnd>();
    platform::FrameLoop::RunFrame();
    int done = 0;
    for (int i = 0; i < kCalls; ++i) {
      HRX::CoroutineMgr::DelayCall([costNanos, &done] {
        Spin(costNanos);
        ++done;
      });
    }
    while (done < kCalls) platform::FrameLoop::RunFrame();
    // On a busy machine every frame may have been disturbed; then there is no undisturbed frame to judge.
    worst = end.workMs.empty() ? -1 : *std::max_element(end.workMs.begin(), end.workMs.end());
    budget = HRX::PerformanceMgr::frameTimeBudget();
    frames = end.workMs.size();
    disturbed = end.disturbed;
    platform::Scene::DestroyAll();
    platform::EndRun();
  }
  state.counters["budget_ms"] = budget;
  state.counters["frames"] = static_cast<double>(frames);
  state.counters["disturbed"] = static_cast<double>(disturbed);
  // Without the ratio counter the promise's line says "not measured".
  if (worst < 0) return;
  state.counters["worst_ms"] = worst;
  state.counters["ratio"] = worst / (budget + 1);
}
BENCHMARK(BM_AutomaticCallsKeepToTheBudget)->Arg(100)->Arg(300)->Iterations(1)->Unit(benchmark::kMillisecond);

// The two passes alternate within each iteration, so that both meet the same state of a busy machine; the
// benchmark's time is the pair, and the counter is the ratio of their sums.
void BM_RegistryAgainstPlainLoop(benchmark::State& state) {
  const int callbacks = static_cast<int>(state.range(0));
  std::vector<int> listeners(static_cast<std::size_t>(callbacks));
  long sum = 0;
  for (int& listener : listeners) {
    HRX::FrameUpdateRegistry::RegisterUpdate(&listener, [&sum](float dt) { sum += static_cast<long>(dt); });
  }
  std::vector<std::function<void(float)>> plain(static_cast<std::size_t>(callbacks),
                                                [&sum](float dt) { sum += static_cast<long>(dt); });
  std::vector<platform::Delegate<void(float)>> delegates;
  for (int i = 0; i < callbacks; ++i) delegates.emplace_back([&sum](float dt) { sum += static_cast<long>(dt); });
  std::int64_t registryNanos = 0;
  std::int64_t plainNanos = 0;
  std::int64_t delegateNanos = 0;
  for (auto _ : state) {
    platform::Stopwatch watch;
    HRX::FrameUpdateRegistry::Update(1.0f);
    benchmark::ClobberMemory();
    registryNanos += watch.ElapsedNanos();
    watch.Restart();
    for (auto& callback : plain) callback(1.0f);
    benchmark::ClobberMemory();
    plainNanos += watch.ElapsedNanos();
    watch.Restart();
    for (auto& callback : delegates) callback(1.0f);
    benchmark::ClobberMemory();
    delegateNanos += watch.ElapsedNanos();
  }
  benchmark::DoNotOptimize(sum);
  state.counters["registry_us"] = static_cast<double>(registryNanos) * 1e-3 / static_cast<double>(state.iterations());
  state.counters["plain_us"] = static_cast<double>(plainNanos) * 1e-3 / static_cast<double>(state.iterations());
  state.counters["delegates_us"] = static_cast<double>(delegateNanos) * 1e-3 / static_cast<double>(state.iterations());
  state.counters["ratio"] = static_cast<double>(registryNanos) / static_cast<double>(plainNanos);
  platform::EndRun();
}
BENCHMARK(BM_RegistryAgainstPlainLoop)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

[[maybe_unused]] const bool g_ratios = [] {
  hrx::bench::CounterRatio("worst undisturbed frame / (budget + 1 ms)", "BM_AutomaticCallsKeepToTheBudget",
                           hrx::bench::AtMost(1));
  hrx::bench::CounterRatio("per-frame registry / plain loop", "BM_RegistryAgainstPlainLoop", hrx::bench::AtMost(1.5));
  return true;
}();

}  // namespace
