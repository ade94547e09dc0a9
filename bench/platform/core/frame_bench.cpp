// One frame of the frame loop over n live behaviours (1,000, 10,000 and 100,000) against a plain loop of n virtual
// calls, at most 1.5 times as long at every size, so that the cost of a behaviour is seen to stay flat as they grow.
// Each loop calls code that lies near it, as the client's do (see counting_behaviour.h).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "counting_behaviour.h"
#include "plain_calls.h"
#include "platform/core/clock.h"
#include "platform/core/run_local.h"
#include "platform/scene/frame_loop.h"
#include "platform/scene/scene.h"
#include "platform/scene/scene_object.h"
#include "support/ratios.h"

namespace hrx::bench {
namespace {

constexpr double kFrameSeconds = 1.0 / 60.0;

void BM_FrameOverBehaviours(benchmark::State& state) {
  const int behaviours = static_cast<int>(state.range(0));
  auto clock = std::make_shared<platform::ManualClock>();
  platform::SetClock(clock);
  for (int i = 0; i < behaviours; ++i) platform::SceneObject::Create("b").AddComponent<Counting>();
  clock->AdvanceSeconds(kFrameSeconds);
  platform::FrameLoop::RunFrame();  // first frames of every behaviour
  for (auto _ : state) {
    clock->AdvanceSeconds(kFrameSeconds);
    platform::FrameLoop::RunFrame();
  }
  state.counters["behaviours"] = behaviours;
  platform::Scene::DestroyAll();
  platform::EndRun();
  platform::SetClock(nullptr);
}
BENCHMARK(BM_FrameOverBehaviours)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

void BM_PlainVirtualCalls(benchmark::State& state) {
  auto objects = MakePlainUpdatables(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    for (auto& object : objects) object->Update();
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_PlainVirtualCalls)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

[[maybe_unused]] const bool kRatios = [] {
  for (const char* size : {"1000", "10000", "100000"}) {
    TimeRatio(std::string("frame over ") + size + " behaviours / " + size + " virtual calls",
              std::string("BM_FrameOverBehaviours/") + size, std::string("BM_PlainVirtualCalls/") + size, AtMost(1.5),
              TimeOf::kCpu);
  }
  return true;
}();

}  // namespace
}  // namespace hrx::bench
