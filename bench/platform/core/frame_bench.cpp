// One frame of the frame loop over 10,000 live behaviours against a plain loop of 10,000 virtual calls.
#include <benchmark/benchmark.h>

#include <memory>

#include "plain_calls.h"
#include "platform/core/clock.h"
#include "platform/core/run_local.h"
#include "platform/scene/frame_loop.h"
#include "platform/scene/scene.h"
#include "platform/scene/scene_object.h"
#include "support/ratio_report.h"

namespace hrx::bench {
namespace {

constexpr int kBehaviours = 10000;
constexpr double kFrameSeconds = 1.0 / 60.0;

class Counting : public platform::Behaviour {
  HRX_OBJECT(Counting, platform::Behaviour, "bench::Counting")

 public:
  std::uint64_t count = 0;

 private:
  void OnFrame() override { ++count; }
};

void BM_FrameOverBehaviours(benchmark::State& state) {
  auto clock = std::make_shared<platform::ManualClock>();
  platform::SetClock(clock);
  for (int i = 0; i < kBehaviours; ++i) platform::SceneObject::Create("b").AddComponent<Counting>();
  clock->AdvanceSeconds(kFrameSeconds);
  platform::FrameLoop::RunFrame();  // first frames of every behaviour
  for (auto _ : state) {
    clock->AdvanceSeconds(kFrameSeconds);
    platform::FrameLoop::RunFrame();
  }
  state.counters["behaviours"] = kBehaviours;
  platform::Scene::DestroyAll();
  platform::EndRun();
  platform::SetClock(nullptr);
}
BENCHMARK(BM_FrameOverBehaviours)->Unit(benchmark::kMicrosecond);

void BM_PlainVirtualCalls(benchmark::State& state) {
  auto objects = MakePlainUpdatables(kBehaviours);
  for (auto _ : state) {
    for (auto& object : objects) object->Update();
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_PlainVirtualCalls)->Unit(benchmark::kMicrosecond);

[[maybe_unused]] const bool kRatio = AddRatio(
    {"frame over 10,000 behaviours / 10,000 virtual calls", "BM_FrameOverBehaviours", "BM_PlainVirtualCalls", 1.5});

}  // namespace
}  // namespace hrx::bench
