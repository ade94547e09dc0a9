// The ground and front tile layers of the sample world, each a figure of one run:
// - BM_FrontPanKeepsTheBudget: the camera pans across the sample world 20 m a frame at the lowest level; "ratio" is the
//   worst frame's front-tile work (the map's frame actions) on the real clock over (budget + 1 ms), promised at most 1.
// - BM_GroundMoveAgainstPlainPool: the ground's viewport steps back and forth across a tile border; "ratio" is the
//   layer's update over a plain loop that takes and gives back the same scene objects from the map view's pool for
//   the cells that enter and leave, promised at most 2. "ratio_to_placed" compares it with the same loop that also
//   hangs each taken object under the layer's root, as every view of the map must.
#include <benchmark/benchmark.h>

#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>

#include "map/core/map_module.h"
#include "map/core/map_resource_mgr.h"
#include "map/core/object_pools.h"
#include "map/core/runtime/map.h"
#include "map/core/runtime/map_manager.h"
#include "map/core/runtime/map_view.h"
#include "map/layers/ground/blend_terrain_layer.h"
#include "map/layers/tile/grid_model_layer.h"
#include "map/view/camera/map_camera_mgr.h"
#include "map_writer.h"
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

// Loads the sample world over the host, with the map module's settings and a camera.
Map* LoadSampleWorld(Host& host) {
  hrx::bench::PutSampleWorld(host);
  MapModule::Init(MapConfig::CreateFromFile("maps/mapconfig.bytes", &host, nullptr));
  MapModuleResourceMgr::SetResourceManagerImpl(&host);
  MapCameraMgr::Init(hrx::bench::CreateCameraRoot());
  return MapManager::LoadMap("sample_world");
}

void BM_FrontPanKeepsTheBudget(benchmark::State& state) {
  double worst = 0;
  int frames = 0;
  for (auto _ : state) {
    Host host;
    Map* map = LoadSampleWorld(host);
    GridModelLayer* front = map ? map->frontLayer() : nullptr;
    if (!front) {
      state.SkipWithError("the sample world has no front layer");
      break;
    }
    const float budget = static_cast<float>(MapModule::frameActionMaxExecuteTime());
    const float zoom = 0.2f;
    // Across the map's north half, clear of the hill, from west to east.
    for (frames = 0; frames < 160; ++frames) {
      const platform::Rect view{60 + 20.0f * static_cast<float>(frames), 2500, 320, 240};
      map->viewport = view;
      front->UpdateViewport(view, zoom);
      platform::Stopwatch watch;
      map->LateUpdate();
      worst = std::max(worst, watch.ElapsedMilliseconds());
    }
    state.counters["budget_ms"] = budget;
    state.counters["objects_at_end"] = static_cast<double>(front->layerData()->activeTileChildren().size());
    state.counters["ratio"] = worst / (budget + 1);
    MapManager::UnloadAllMaps();
    MapModuleResourceMgr::SetResourceManagerImpl(nullptr);
    platform::EndRun();
  }
  state.counters["worst_ms"] = worst;
  state.counters["frames"] = frames;
}
BENCHMARK(BM_FrontPanKeepsTheBudget)->Iterations(1)->Unit(benchmark::kMillisecond);

// The two passes alternate in every iteration so that both meet the same state of the machine.
void BM_GroundMoveAgainstPlainPool(benchmark::State& state) {
  Host host;
  Map* map = LoadSampleWorld(host);
  BlendTerrainLayer* ground = map ? map->blendTerrainLayer() : nullptr;
  if (!ground) {
    state.SkipWithError("the sample world has no ground layer");
    return;
  }
  GameObjectPool& pool = *map->view()->reusableGameObjectPool();
  // Two views a tile apart in the west, clear of the hill: a 3 x 3 block of 180 m tiles moving one column.
  const platform::Rect a{200, 1820, 500, 500};
  const platform::Rect b{380, 1820, 500, 500};
  const float zoom = 0.2f;
  ground->UpdateViewport(a, zoom);
  RenderTextureBlendTerrainLayerData& data = *ground->layerData();
  const Rect2D rectA = data.GetViewRect(a);
  const Rect2D rectB = data.GetViewRect(b);
  // The plain loop: the same paths, taken for the cells that enter and given back for those that leave.
  std::vector<std::string> entering;
  std::vector<std::string> leaving;
  for (std::int32_t y = rectB.minY; y <= rectB.maxY; ++y) {
    for (std::int32_t x = rectB.minX; x <= rectB.maxX; ++x) {
      if (!rectA.Contains(x, y) && data.GetTile(x, y)) entering.push_back(data.GetTile(x, y)->GetAssetPath(0));
    }
  }
  for (std::int32_t y = rectA.minY; y <= rectA.maxY; ++y) {
    for (std::int32_t x = rectA.minX; x <= rectA.maxX; ++x) {
      if (!rectB.Contains(x, y) && data.GetTile(x, y)) leaving.push_back(data.GetTile(x, y)->GetAssetPath(0));
    }
  }
  std::vector<platform::SceneObject*> taken;
  std::int64_t layerNanos = 0;
  std::int64_t plainNanos = 0;
  std::int64_t placedNanos = 0;
  platform::Transform& root = ground->gameObject()->Transform();
  constexpr int kMoves = 200;
  for (auto _ : state) {
    platform::Stopwatch watch;
    for (int i = 0; i < kMoves; ++i) ground->UpdateViewport(i % 2 == 0 ? b : a, zoom);
    layerNanos += watch.ElapsedNanos();
    watch.Restart();
    for (int i = 0; i < kMoves; ++i) {
      const auto& in = i % 2 == 0 ? entering : leaving;
      for (const std::string& path : in) taken.push_back(pool.Require(path));
      const auto& out = i % 2 == 0 ? leaving : entering;
      for (std::size_t k = 0; k < out.size() && !taken.empty(); ++k) {
        pool.Release(out[k], taken.back());
        taken.pop_back();
      }
    }
    plainNanos += watch.ElapsedNanos();
    watch.Restart();
    for (int i = 0; i < kMoves; ++i) {
      const auto& in = i % 2 == 0 ? entering : leaving;
      for (const std::string& path : in) {
        platform::SceneObject* object = pool.Require(path);
        object->Transform().SetParent(&root, false);
        taken.push_back(object);
      }
      const auto& out = i % 2 == 0 ? leaving : entering;
      for (std::size_t k = 0; k < out.size() && !taken.empty(); ++k) {
        pool.Release(out[k], taken.back());
        taken.pop_back();
      }
    }
    placedNanos += watch.ElapsedNanos();
    benchmark::ClobberMemory();
  }
  state.counters["cells_per_move"] = static_cast<double>(entering.size() + leaving.size()) / 2;
  state.counters["ns_per_move"] = static_cast<double>(layerNanos) / static_cast<double>(state.iterations() * kMoves);
  state.counters["ratio"] = static_cast<double>(layerNanos) / static_cast<double>(plainNanos);
  state.counters["ratio_to_placed"] = static_cast<double>(layerNanos) / static_cast<double>(placedNanos);
  MapManager::UnloadAllMaps();
  MapModuleResourceMgr::SetResourceManagerImpl(nullptr);
  platform::EndRun();
}
BENCHMARK(BM_GroundMoveAgainstPlainPool)->Unit(benchmark::kMillisecond);

[[maybe_unused]] const bool g_ratios = [] {
  // The map's information lines would only fill the table; an error line still fails the run.
  hrx::bench::BeforeRuns([] {
    platform::Console::SetEcho(false);
    return true;
  });
  hrx::bench::CounterRatio("front pan: worst frame's front-tile work / (budget + 1 ms)", "BM_FrontPanKeepsTheBudget",
                           hrx::bench::AtMost(1));
  hrx::bench::CounterRatio("ground viewport move / plain pool take and give back", "BM_GroundMoveAgainstPlainPool",
                           hrx::bench::AtMost(2));
  return true;
}();

}  // namespace
