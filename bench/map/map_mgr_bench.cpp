// The map facade's frame on the sample world with every wrapper of the registry:
// - BM_FacadeFrameAgainstDirectCalls: "ratio" is one MapMgr::LateUpdate over the same frame made of direct calls
//   (the touch pump, the camera pass, the map's update and its late update), the camera still, both after the load's
//   frame actions have drained; promised at most 1.2. The two alternate within each iteration.
#include <benchmark/benchmark.h>

#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>

#include "framework/resources/asset_bundle_layer.h"
#include "map/core/map_module.h"
#include "map/core/map_resource_mgr.h"
#include "map/core/runtime/map.h"
#include "map/core/runtime/map_manager.h"
#include "map/game/map_mgr.h"
#include "map/game/map_mgr_state.h"
#include "map/view/camera/map_camera_mgr.h"
#include "map/view/input/touch_manager.h"
#include "map_writer.h"
#include "platform/assets/template.h"
#include "platform/core/clock.h"
#include "platform/core/console.h"
#include "platform/core/run_local.h"
#include "platform/render/camera.h"
#include "platform/render/mesh.h"
#include "platform/render/renderers.h"
#include "sample_ground.h"
#include "sample_map.h"
#include "sample_world_host.h"
#include "support/ratios.h"

namespace {

using namespace HRX::Map;

using Host = hrx::bench::SampleWorldHost;
using hrx::bench::ReadSample;

// The asset layer under the resource manager: the map root template and nothing else.
class RootOnly : public HRX::IAssetBundleLayer {
 public:
  struct Record : HRX::IAssetRecord {
    std::string path;
    platform::Handle<platform::Object> asset;
    const std::string& AssetPath() const override { return path; }
    platform::Object* LoadedAsset() const override { return asset.Get(); }
    bool Done() const override { return true; }
    std::int32_t References() const override { return 1; }
  };

  explicit RootOnly(platform::Template& root) : root_(&root) {}
  std::shared_ptr<HRX::IAssetRecord> LoadAssetT(const std::string& path, const platform::TypeInfo& type,
                                                HRX::LoadAssetReq* request, bool, bool, bool) override {
    auto record = std::make_shared<Record>();
    record->path = path;
    if (path == MapDef::MAP_ROOT_RES) record->asset = root_.Get();
    if (request) {
      request->asset = record->asset.Get();
      if (request->action) request->action(*request);
    }
    return record;
  }
  std::shared_ptr<HRX::IAssetRecord> LoadDynamicAssetT(const std::string& path, const platform::TypeInfo& type,
                                                       HRX::LoadAssetReq* request, bool asyncMode, bool fixExt,
                                                       bool returnOnCacheHit) override {
    return LoadAssetT(path, type, request, asyncMode, fixExt, returnOnCacheHit);
  }
  void Unload(const std::string&, bool) override {}
  bool Exists(const std::string& path, bool) override { return path == MapDef::MAP_ROOT_RES; }
  std::optional<HRX::BundleName> GetBundleName(const std::string&, bool) override { return std::nullopt; }
  std::string GetText(const platform::Object&) override { return {}; }
  platform::Bytes GetBytes(const platform::Object&) override { return {}; }
  std::shared_ptr<HRX::IWebAssetRecord> LoadWebAsset(HRX::WebAssetKind, const std::string&, const std::string&,
                                                     std::function<void(HRX::IWebAssetRecord&)>) override {
    return nullptr;
  }

 private:
  platform::Handle<platform::Template> root_;
};

platform::TemplateNode Node(std::string name, std::int32_t parent) {
  platform::TemplateNode node;
  node.name = std::move(name);
  node.parent = parent;
  return node;
}

// The content's map root: the camera root with its border clamp and one camera, and a node per wrapper key.
platform::Template& MapRoot() {
  auto& root = platform::AssetStore::Make<platform::Template>("MapRoot.prefab");
  std::vector<platform::TemplateNode> nodes{Node("MapRoot", -1), Node("MapCamera", 0), Node("MapCameraContainer", 1),
                                            Node("Camera", 2), Node("MapLayer", 0)};
  nodes[1].position = {1800, 200, 1800};
  nodes[1].components = {{"HRX::Map::MapCameraBorderClampByCurve", {}}};
  nodes[3].components = {{"platform::Camera", {}}};
  for (const auto& [name, entry] : GetMapMgrState().layerList) nodes.push_back(Node(name, 4));
  root.SetNodes(std::move(nodes));
  return root;
}

void BM_FacadeFrameAgainstDirectCalls(benchmark::State& state) {
  Host host;
  hrx::bench::PutSampleWorld(host);
  MapModule::Init(MapConfig::CreateFromFile("maps/mapconfig.bytes", &host, nullptr));
  HRX::AssetBundleLayer::Install(std::make_shared<RootOnly>(MapRoot()));
  MapMgr::SetMapSize(3600);
  MapMgr::Init();
  if (!MapMgr::LoadMap("sample_world", 1800, 1800)) {
    state.SkipWithError("the sample world did not load");
    return;
  }
  MapCameraMgr::SetCameraMoveLookAtRange(0, 0, 3600, 3600);
  MapCameraMgr::SetCameraPositionChangingListener([](const platform::Vector3& lookAt, float height, float zoom) {
    MapMgr::SetLookAtPosition(lookAt.x, lookAt.z, height);
    MapMgr::SetZoom(zoom);
  });
  // The load's frame actions drain first, so that both passes meet the same steady map.
  for (int i = 0; i < 2000; ++i) MapMgr::LateUpdate();
  Map* map = Map::currentMap();
  constexpr int kFrames = 500;
  std::int64_t facadeNanos = 0;
  std::int64_t directNanos = 0;
  for (auto _ : state) {
    platform::Stopwatch watch;
    for (int i = 0; i < kFrames; ++i) MapMgr::LateUpdate();
    facadeNanos += watch.ElapsedNanos();
    watch.Restart();
    for (int i = 0; i < kFrames; ++i) {
      RawMapMgr::Update();
      MapCameraMgr::Update();
      map->Update();
      map->LateUpdate();
    }
    directNanos += watch.ElapsedNanos();
    benchmark::ClobberMemory();
  }
  state.counters["wrappers"] = static_cast<double>(GetMapMgrState().layerMap.size());
  state.counters["us_per_frame"] =
      static_cast<double>(facadeNanos) / 1000.0 / static_cast<double>(state.iterations() * kFrames);
  state.counters["ratio"] = static_cast<double>(facadeNanos) / static_cast<double>(directNanos);
  MapCameraMgr::UnsetCameraPositionChangingListener();
  MapMgr::UnloadAllMaps();
  MapMgr::DeInit();
  HRX::AssetBundleLayer::Install(nullptr);
  MapModuleResourceMgr::SetResourceManagerImpl(nullptr);
  platform::EndRun();
}
BENCHMARK(BM_FacadeFrameAgainstDirectCalls)->Unit(benchmark::kMillisecond);

[[maybe_unused]] const bool g_ratios = [] {
  // The map's information lines would only fill the table; an error line still fails the run.
  hrx::bench::BeforeRuns([] {
    platform::Console::SetEcho(false);
    return true;
  });
  hrx::bench::CounterRatio("map facade frame / direct calls", "BM_FacadeFrameAgainstDirectCalls",
                           hrx::bench::AtMost(1.2));
  return true;
}();

}  // namespace
