// The mini-game toolkit's promises, as ratios of two measurements in one run: a plain FireAction to 10,000
// subscribers against a plain loop over 10,000 std::function calls (at most 2), a spawn and return from a warmed
// pool against making and destroying the template's copy (below 1), and the root's look-up of a registered manager
// against a std::unordered_map<std::string, void*> look-up by the class's short name (at most 1.5).
#include <benchmark/benchmark.h>

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "minigames/toolkit/bridge/zel.h"
#include "minigames/toolkit/lualib/zel.h"
#include "platform/audio/audio_source.h"
#include "platform/core/clock.h"
#include "platform/core/run_local.h"
#include "platform/scene/frame_loop.h"
#include "support/ratios.h"

namespace {

namespace Lib = RaruzaDevi::lib_Tavrin;
// Shared by both sides of the fire comparison, so that each makes the same number of calls per
// iteration.
constexpr int kSubscribers = 10000;

// Sets up the clock and a root with its bus and pools, and tears them down when it goes out of
// scope. The three raw pointers refer to components of scene objects and own nothing, so they are
// good only until the destructor ends the run.
struct Run {
  Run() {
    clock = std::make_shared<platform::ManualClock>();
    platform::SetClock(clock);
    auto& object = platform::SceneObject::Create("Game");
    // The object is inactive while its components and children are attached, so it becomes active
    // with the bus and the pools already in place.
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
    // Each subscriber is a behaviour on an object of its own, under one shared name. The text must
    // match the one fired below, or the loop would time a fire that reaches nobody.
    run.bus->SubAcion(
        suber, [&calls] { ++calls; }, "tick");
  }
  for (auto _ : state) run.bus->FireAction("tick");
  benchmark::DoNotOptimize(calls);
  // One complete fire adds 10,000 to the count, so a smaller total means that not everyone was
  // reached and the timing would say nothing.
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
  // The template ends up inactive, which is why the benchmark that clones it by hand switches each
  // copy on itself.
  templ.SetActive(false);
  return templ;
}

void BM_SpawnAndReturnFromAWarmedPool(benchmark::State& state) {
  Run run;
  auto& templ = Template();
  // Two are made ahead, and the loop has at most one out at a time because it releases each before
  // spawning the next. The timing is therefore of reuse, not of making copies.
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
    // Destroyed within the same iteration, so its cost is counted and copies do not pile up in the
    // scene from one iteration to the next.
    platform::SceneObject::DestroyImmediate(&made);
  }
}
BENCHMARK(BM_InstantiateAndDestroyTheTemplate)->Unit(benchmark::kMicrosecond);

namespace Bridge = RaruzaDevi::QoVedeRedodu;

// Managers of their own classes, so that the registry holds as many names as a game has managers.
template <int N>
class Manager : public Bridge::ZelG::ZelBehaviourSingleton<Manager<N>> {
  using Base = Bridge::ZelG::ZelBehaviourSingleton<Manager<N>>;
  // Builds the class's name at compile time: 14 characters of prefix and one letter, so Manager<0>
  // is bench::ManagerA and Manager<7> is bench::ManagerH. Being static, the array outlives the
  // view taken of it below. N must stay under 26 for the last character to be a letter.
  static constexpr auto kName = [] {
    std::array<char, 24> name{};
    const std::string_view prefix = "bench::Manager";
    for (std::size_t i = 0; i < prefix.size(); ++i) name[i] = prefix[i];
    name[prefix.size()] = static_cast<char>('A' + N);
    return name;
  }();

 public:
  using TypeBase = Base;
  // 15 is the prefix's 14 characters plus the letter; a different prefix needs a different length
  // here, or the names would be cut short or run into the zero padding.
  static constexpr std::string_view kTypeName{kName.data(), 15};
  const platform::TypeInfo& GetType() const override { return platform::TypeOf<Manager>(); }
};

template <int... N>
void RegisterManagers(std::integer_sequence<int, N...>) {
  (Bridge::ZelG::ZelGame::AddMgr<Manager<N>>(), ...);
}
// Must stay above 7, since both look-up benchmarks ask for Manager<7>. With the DelegateMgr added
// in BridgeRun, 13 managers are added.
constexpr int kManagers = 12;

struct BridgeRun {
  BridgeRun() {
    clock = std::make_shared<platform::ManualClock>();
    platform::SetClock(clock);
    auto& object = platform::SceneObject::Create("Game");
    root = &object.AddComponent<Bridge::ZelG::ZelGame>();
    // Comes before the AddMgr calls, which are static and take no root as an argument.
    root->SetAsInstance();
    Bridge::ZelG::ZelGame::AddMgr<Bridge::ZelG::DelegateMgr>();
    RegisterManagers(std::make_integer_sequence<int, kManagers>());
  }
  ~BridgeRun() {
    platform::EndRun();
    platform::SetClock(nullptr);
  }
  std::shared_ptr<platform::ManualClock> clock;
  Bridge::ZelG::ZelGame* root = nullptr;
};

void BM_GetMgrOfARegisteredManager(benchmark::State& state) {
  BridgeRun run;
  for (auto _ : state) {
    benchmark::DoNotOptimize(Bridge::ZelG::ZelGame::GetMgr<Manager<7>>());
  }
  // The timed loop throws its results away, so the look-up is repeated here to show that it timed
  // a hit and not a miss.
  if (Bridge::ZelG::ZelGame::GetMgr<Manager<7>>() == nullptr) state.SkipWithError("the manager was not found");
}
BENCHMARK(BM_GetMgrOfARegisteredManager);

void BM_UnorderedMapLookUpByShortName(benchmark::State& state) {
  BridgeRun run;
  std::unordered_map<std::string, void*> managers;
  // The map is filled from the root's own registry, so both look-ups choose among the same names.
  for (const auto& name : run.root->mgrNameList) {
    managers.emplace(name, run.root->mgrDict.At(name).object.Get());
  }
  // The key is made once, outside the timed loop, so that the loop measures hashing and finding
  // and not the building of a string.
  static const std::string name(zel::ShortTypeName(Manager<7>::kTypeName));
  for (auto _ : state) {
    auto it = managers.find(name);
    benchmark::DoNotOptimize(it == managers.end() ? nullptr : it->second);
  }
}
BENCHMARK(BM_UnorderedMapLookUpByShortName);

// The promises, printed after the runs by the shared main.
[[maybe_unused]] const bool g_ratios = [] {
  // The quoted names must equal the benchmark functions' names, with the measured one first and
  // its yardstick second.
  hrx::bench::TimeRatio("Fire to 10,000 subscribers against 10,000 std::function calls", "BM_FireTo10000Subscribers",
                        "BM_PlainLoopOf10000Functions", hrx::bench::AtMost(2));
  hrx::bench::TimeRatio("spawn and return from a warmed pool against instantiate and destroy",
                        "BM_SpawnAndReturnFromAWarmedPool", "BM_InstantiateAndDestroyTheTemplate",
                        hrx::bench::Below(1));
  hrx::bench::TimeRatio("GetMgr of a registered manager against an unordered_map look-up by its short name",
                        "BM_GetMgrOfARegisteredManager", "BM_UnorderedMapLookUpByShortName", hrx::bench::AtMost(1.5));
  return true;
}();

}  // namespace
