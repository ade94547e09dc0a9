// The act engine's frame against a plain loop of the same act updates, each a figure of one run:
// - BM_ActMgrUpdate: ActMgr::Update over 1,000 running sets of 10 live acts each.
// - BM_PlainVirtualUpdates: the same 10,000 acts, held the same way, updated by a plain loop of virtual calls.
// The ratio ActMgrUpdate / PlainVirtualUpdates is promised at most 2.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "battle/act/act.h"
#include "battle/act/act_mgr.h"
#include "battle/act/act_set.h"
#include "battle/act/data/act_set_data.h"
#include "support/ratios.h"

namespace {

constexpr int kSets = 1000;
constexpr int kActsPerSet = 10;

// Advances its own clock and never finishes.
class BenchAct : public HRX::Act::Act {
 public:
  BenchAct(HRX::Act::ActSet& set, HRX::Act::PropertiesParameter& para)
      : Act(set, para), duration(para.GetProperty<float>("duration", 1e9f)) {}
  bool Update(const HRX::Act::TimeDeltaInfo& info) override {
    elapsed += info.DeltaTime() + 0.001f;
    ++updates;
    return elapsed >= duration;
  }
  float duration;
  float elapsed = 0;
  long updates = 0;
};
HRX_ACT_KIND(BenchAct);

HRX::Act::ActSetData& BenchSetData() {
  auto& data = platform::AssetStore::Make<HRX::Act::ActSetData>("Bench/Set.asset");
  data.Name = "Bench";
  for (int i = 0; i < kActsPerSet; ++i) {
    HRX::Act::ActData entry;
    entry.type = "BenchAct";
    entry.RawStartTime = "Go";
    entry.RawProperties = {{"duration", "1e9", "float"}};
    data.AddActData(entry);
  }
  HRX::Act::ActMgr::Refresh(data);
  return data;
}

void BM_ActMgrUpdate(benchmark::State& state) {
  HRX::Act::ActSetData& data = BenchSetData();
  for (int i = 0; i < kSets; ++i) {
    auto set =
        std::make_unique<HRX::Act::ActSet>("set" + std::to_string(i), platform::Handle<HRX::Act::ActSetData>(&data),
                                           std::make_unique<HRX::Act::PropertiesParameter>(nullptr));
    set->Start();
    set->TriggerEvent("Go");
    HRX::Act::ActMgr::AddActSetDrive(std::move(set));
  }
  HRX::Act::ActMgr::Update();  // the sets join the running ones
  for (auto _ : state) HRX::Act::ActMgr::Update();
  state.counters["acts"] = HRX::Act::ActMgr::LiveActCount();
  HRX::Act::ActMgr::DestroyAllActSet();
  HRX::Act::ActMgr::Update();
  platform::AssetStore::ReleaseImmediate(&data);
}
BENCHMARK(BM_ActMgrUpdate);

void BM_PlainVirtualUpdates(benchmark::State& state) {
  HRX::Act::ActSetData& data = BenchSetData();
  std::vector<std::unique_ptr<HRX::Act::ActSet>> owners;
  std::vector<std::vector<std::unique_ptr<HRX::Act::Act>>> acts(kSets);
  for (int i = 0; i < kSets; ++i) {
    owners.push_back(std::make_unique<HRX::Act::ActSet>("set" + std::to_string(i),
                                                        platform::Handle<HRX::Act::ActSetData>(&data),
                                                        std::make_unique<HRX::Act::PropertiesParameter>(nullptr)));
    for (int a = 0; a < kActsPerSet; ++a) {
      owners.back()->Para().CurrentRefActData = &data.AllActData[static_cast<std::size_t>(a)];
      acts[static_cast<std::size_t>(i)].push_back(std::make_unique<BenchAct>(*owners.back(), owners.back()->Para()));
    }
  }
  HRX::Act::TimeDeltaInfo info(0, 1, 0);
  for (auto _ : state) {
    for (auto& set : acts) {
      for (auto& act : set) act->IsFinished = act->Update(info);
    }
    benchmark::ClobberMemory();
  }
  acts.clear();
  owners.clear();
  platform::AssetStore::ReleaseImmediate(&data);
}
BENCHMARK(BM_PlainVirtualUpdates);

// The promises, printed after the runs by the shared main.
[[maybe_unused]] const bool g_ratios = [] {
  hrx::bench::TimeRatio("act engine frame", "BM_ActMgrUpdate", "BM_PlainVirtualUpdates", hrx::bench::AtMost(2));
  return true;
}();

}  // namespace
