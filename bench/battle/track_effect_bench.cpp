// Projectiles on their tracks against the bare curve work, each a figure of one run:
// - BM_TrackEffectStep: 10,000 track acts (their objects under an effect root, turned along their flight) each
//   stepping one frame.
// - BM_PlainCurveLoop: the same tracks' four curves (route, then the three axis offsets) evaluated for each of the
//   10,000 at the same progress, in a plain loop.
// The ratio TrackEffectStep / PlainCurveLoop is promised at most 2.
#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "battle/act/act_mgr.h"
#include "battle/act/act_set.h"
#include "battle/act/act_track_effect.h"
#include "battle/act/data/act_set_data.h"
#include "battle/act/properties_parameter.h"
#include "battle/act/track/track_mgr.h"
#include "battle/actors/actor_mgr.h"
#include "framework/resources/asset_bundle_layer.h"
#include "platform/assets/template.h"
#include "support/ratios.h"
#include "toolkit/battle_base/track_info.h"

namespace {

constexpr int kProjectiles = 10000;
constexpr int kKinds = 16;  // entries of different tracks and targets, taken round robin
constexpr float kFrame = 1.0f / 60;
constexpr float kFlight = 1e5f;  // seconds: no projectile lands while the benchmark runs
const char* const kTracks[] = {"StraightLine", "Arc", "Wave", "Spiral"};

// Serves the track list, the tracks and the projectile's template by path, as the archives do.
class BenchLayer final : public HRX::IAssetBundleLayer {
 public:
  BenchLayer() {
    auto& list = platform::AssetStore::Make<HRX::Act::TrackAssetList>("Tracks/list.asset");
    assets_["Tracks/list.asset"] = &list;
    for (int i = 0; i < 4; ++i) {
      const std::string path = std::string("Tracks/") + kTracks[i] + ".asset";
      auto& track = platform::AssetStore::Make<HRX::Act::TrackInfo>(path);
      track.RouteCurve = platform::KeyframeCurve({{0, 0, 1, 1}, {1, 1, 1, 1}});
      if (i >= 1) track.YMoveCurve = platform::KeyframeCurve({{0, 0, 56, 56}, {1, 0, -56, -56}});
      if (i >= 2) {
        track.ZMoveCurve = platform::KeyframeCurve(
            {{0, 0, 31, 31}, {0.25f, 5, 0, 0}, {0.5f, 0, -31, -31}, {0.75f, -5, 0, 0}, {1, 0, 31, 31}});
      }
      if (i >= 3) track.XMoveCurve = platform::KeyframeCurve({{0, 0, 0, 0}, {0.5f, 3, 0, 0}, {1, 0, 0, 0}});
      list.assets.push_back(path);
      assets_[path] = &track;
    }
    auto& ball = platform::AssetStore::Make<platform::Template>("Fx/ball.prefab");
    platform::TemplateNode root;
    root.name = "Ball";
    ball.SetNodes({root});
    assets_["Fx/ball.prefab"] = &ball;
  }
  std::shared_ptr<HRX::IAssetRecord> LoadAssetT(const std::string& path, const platform::TypeInfo&,
                                                HRX::LoadAssetReq* request, bool, bool, bool) override {
    const auto it = assets_.find(path);
    if (request && it != assets_.end()) request->asset = it->second;
    return nullptr;
  }
  std::shared_ptr<HRX::IAssetRecord> LoadDynamicAssetT(const std::string&, const platform::TypeInfo&,
                                                       HRX::LoadAssetReq*, bool, bool, bool) override {
    return nullptr;
  }
  void Unload(const std::string&, bool) override {}
  bool Exists(const std::string& path, bool) override { return assets_.contains(path); }
  std::optional<HRX::BundleName> GetBundleName(const std::string&, bool) override { return std::nullopt; }
  std::string GetText(const platform::Object&) override { return {}; }
  platform::Bytes GetBytes(const platform::Object&) override { return {}; }
  std::shared_ptr<HRX::IWebAssetRecord> LoadWebAsset(HRX::WebAssetKind, const std::string&, const std::string&,
                                                     std::function<void(HRX::IWebAssetRecord&)>) override {
    return nullptr;
  }

 private:
  std::map<std::string, platform::Object*> assets_;
};

// The projectiles, started, and what the plain loop needs of each: its track, its ends and its own clock.
struct Flight {
  std::unique_ptr<HRX::Act::ActSet> set;
  std::vector<std::unique_ptr<HRX::Act::ActTrackEffect>> acts;
  platform::Handle<platform::SceneObject> root;
  platform::Handle<HRX::Act::ActSetData> data;

  Flight() {
    HRX::AssetBundleLayer::Install(std::make_shared<BenchLayer>());
    HRX::Act::TrackMgr::Init("Tracks/list.asset");
    root = &platform::SceneObject::Create("MapView");
    HRX::Act::ActorMgr::SetActorRootLookup([r = root] { return r ? &r->Transform() : nullptr; });
    auto& made = platform::AssetStore::Make<HRX::Act::ActSetData>("Bench/Flights.asset");
    made.Name = "Flights";
    for (int k = 0; k < kKinds; ++k) {
      HRX::Act::ActData entry;
      entry.type = "ActTrackEffect";
      entry.RawStartTime = "0";
      const float side = static_cast<float>(k % 4) * 8;
      entry.RawProperties = {{"prefab", "Fx/ball.prefab", "string"},
                             {"start_pos", "-15,10," + std::to_string(side), "vector3"},
                             {"target_pos", "15,10," + std::to_string(-side), "vector3"},
                             {"track_id", kTracks[k % 4], "string"},
                             {"time", std::to_string(kFlight), "float"},
                             {"direction_type", "tangent", "track_dir"}};
      made.AddActData(entry);
    }
    HRX::Act::ActMgr::Refresh(made);
    data = &made;
    set = std::make_unique<HRX::Act::ActSet>("flights", data, std::make_unique<HRX::Act::PropertiesParameter>(nullptr));
    for (int i = 0; i < kProjectiles; ++i) {
      set->Para().CurrentRefActData = &made.AllActData[static_cast<std::size_t>(i % kKinds)];
      acts.push_back(std::make_unique<HRX::Act::ActTrackEffect>(*set, set->Para()));
      acts.back()->Start();
    }
  }
  ~Flight() {
    acts.clear();
    set.reset();
    HRX::Act::TrackMgr::DeInit();
    HRX::Act::ActorMgr::SetActorRootLookup({});
    platform::SceneObject::DestroyImmediate(root.Get());
    HRX::AssetBundleLayer::Install(nullptr);
  }
};

void BM_TrackEffectStep(benchmark::State& state) {
  Flight flight;
  const HRX::Act::TimeDeltaInfo info(kFrame, 1, kFrame);
  for (auto _ : state) {
    for (auto& act : flight.acts) act->IsFinished = act->Update(info);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_TrackEffectStep);

void BM_PlainCurveLoop(benchmark::State& state) {
  Flight flight;
  struct Plain {
    const HRX::Act::TrackInfo* track;
    float elapsed;
    float inverseTime;
  };
  std::vector<Plain> plain;
  for (const auto& act : flight.acts) plain.push_back({act->Track(), 0, 1 / act->time});
  platform::Vector3 sum(0);
  for (auto _ : state) {
    for (Plain& p : plain) {
      p.elapsed += kFrame;
      const float s = p.track->RouteCurve.Evaluate(p.elapsed * p.inverseTime);
      sum += platform::Vector3(p.track->XMoveCurve.Evaluate(s), p.track->YMoveCurve.Evaluate(s),
                               p.track->ZMoveCurve.Evaluate(s));
    }
    benchmark::DoNotOptimize(sum);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_PlainCurveLoop);

// The promises, printed after the runs by the shared main.
[[maybe_unused]] const bool g_ratios = [] {
  hrx::bench::TimeRatio("projectiles along their tracks", "BM_TrackEffectStep", "BM_PlainCurveLoop",
                        hrx::bench::AtMost(2));
  return true;
}();

}  // namespace
