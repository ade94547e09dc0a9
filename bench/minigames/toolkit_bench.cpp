// The mini-game toolkit's promises, as ratios of two measurements in one run: a plain FireAction to 10,000
// subscribers against a plain loop over 10,000 std::function calls (at most 2), and a spawn and return from a warmed
// pool against making and destroying the template's copy (below 1).
#include <benchmark/benchmark.h>

#include <functional>
#include <memory>
#include <vector>

#include "minigames/toolkit/lualib/zel.h"
#include "platform/audio/audio_source.h"
#include "platform/core/clock.h"
#include "platform/core/run_local.h"
#include "platform/scene/frame_loop.h"
#include "support/ratio_reporter.h"

namespace {

namespace Lib = RaruzaDevi::lib_Tavrin;
constexpr int kSubscribers = 10000;

struct Run {
  Run() {
    clock = std::make_shared<platform::ManualClock>();
    platform::SetClock(clock);
    auto& object = platform::SceneObject::Create("Game");
    object.SetActive(false);
    root = &object.AddComponent<Lib::ZelG::ZelGame>();
    bus = &platform::SceneObject::Create("Bus", &object.Transform()).AddComponent<Lib::ZelG::DelegateMgr>();
    pools = &platform::SceneObject::Create("Pools", &object.Transform()).AddComponent<Lib::ZelG::ZelPoolMgr>();
    object.SetActive(true);
    root->SetAsInstance();
  }
  ~Run() {
    platform::EndRun();
    platform::SetClock(nullptr);
  }
  std::shared_ptr<platform::ManualClock> clock;
  Lib::ZelG::ZelGame* root = nullptr;
  Lib::ZelG::DelegateMgr* bus = nullptr;
  Lib::ZelG::ZelPoolMgr* pools = nullptr;
};

void BM_FireTo10000Subscribers(benchmark::State& state) {
  Run run;
  std::int64_t calls = 0;
  for (int i = 0; i < kSubscribers; ++i) {
    auto& suber = platform::SceneObject::Create("Suber").AddComponent<Lib::ZelG::ZelBehaviour>();
    run.bus->SubAcion(suber, [&calls] { ++calls; }, "tick");
  }
  for (auto _ : state) run.bus->FireAction("tick");
  benchmark::DoNotOptimize(calls);
  if (calls < kSubscribers) state.SkipWithError("the subscribers were not called");
}
BENCHMARK(BM_FireTo10000Subscribers)->Unit(benchmark::kMicrosecond);

void BM_PlainLoopOf10000Functions(benchmark::State& state) {
  std::int64_t calls = 0;
  std::vector<std::function<void()>> functions;
  for (int i = 0; i < kSubscribers; ++i) functions.emplace_back([&calls] { ++calls; });
  for (auto _ : state) {
    for (const auto& f : functions) f();
  }
  benchmark::DoNotOptimize(calls);
}
BENCHMARK(BM_PlainLoopOf10000Functions)->Unit(benchmark::kMicrosecond);

// A small template: an object with two children, one of them with an audio source.
platform::SceneObject& Template() {
  auto& templ = platform::SceneObject::Create("Effect");
  platform::SceneObject::Create("Flash", &templ.Transform());
  platform::SceneObject::Create("Sound", &templ.Transform()).AddComponent<platform::AudioSource>();
  templ.SetActive(false);
  return templ;
}

void BM_SpawnAndReturnFromAWarmedPool(benchmark::State& state) {
  Run run;
  auto& templ = Template();
  run.pools->warmPool("Effect", &templ, 2);
  for (auto _ : state) {
    platform::Object* made = run.pools->spawnObject("Effect", {1, 2, 3}, {1, 0, 0, 0});
    run.pools->releaseObject(made);
  }
}
BENCHMARK(BM_SpawnAndReturnFromAWarmedPool)->Unit(benchmark::kMicrosecond);

void BM_InstantiateAndDestroyTheTemplate(benchmark::State& state) {
  Run run;
  auto& templ = Template();
  for (auto _ : state) {
    auto& made = platform::SceneObject::Clone(templ);
    made.Transform().SetPosition({1, 2, 3});
    made.SetActive(true);
    platform::SceneObject::DestroyImmediate(&made);
  }
}
BENCHMARK(BM_InstantiateAndDestroyTheTemplate)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  hrx::bench::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintRatio("Fire to 10,000 subscribers against 10,000 std::function calls", "BM_FireTo10000Subscribers",
                      "BM_PlainLoopOf10000Functions", "<= 2");
  reporter.PrintRatio("spawn and return from a warmed pool against instantiate and destroy",
                      "BM_SpawnAndReturnFromAWarmedPool", "BM_InstantiateAndDestroyTheTemplate", "< 1");
  benchmark::Shutdown();
  return 0;
}
