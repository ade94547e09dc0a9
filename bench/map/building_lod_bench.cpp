// The city and building level of detail of 100 cities of 30 buildings (a keep and 29 houses each) on the sample
// world while the camera climbs from 30 m to 260 m over the map's middle, a figure of one run:
// - "ratio": BuildingLODManagerController::Update for every frame of the climb over a plain loop that does the same
//   work on plain arrays: the camera cache, the viewport test of each city, and for each city in view whose zoom
//   changed the same scale, slide and collision-circle computations for every building and the same pairwise circle
//   tests with the same hiding by priority. Promised at most 2. "checked" is 1 when both ended with the same
//   buildings shown.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "map/core/map_module.h"
#include "map/core/map_resource_mgr.h"
#include "map/core/math/plane_geometry.h"
#include "map/core/math/screen_projection.h"
#include "map/core/runtime/map.h"
#include "map/core/runtime/map_manager.h"
#include "map/core/scale/keep_scale.h"
#include "map/view/camera/map_camera_mgr.h"
#include "map/view/lod/building_lod_control.h"
#include "map/view/lod/building_lod_manager.h"
#include "map/view/lod/city_lod_manager.h"
#include "map_writer.h"
#include "platform/core/clock.h"
#include "platform/core/console.h"
#include "platform/core/run_local.h"
#include "platform/render/camera.h"
#include "platform/render/renderers.h"
#include "sample_map.h"
#include "sample_world_host.h"
#include "support/ratios.h"

namespace {

using namespace HRX::Map;

constexpr int kCities = 100;
constexpr int kBuildings = 30;
constexpr int kFrames = 240;
constexpr float kLowest = 30;
constexpr float kHighest = 260;

using Host = hrx::bench::SampleWorldHost;

struct PlainBuilding {
  platform::Vector3 position;
  float templateScale;
  float colliderRadius;
  float increasedColliderRadius;
  int priority;
  bool main;
  platform::Vector3 start;  // the keep's slide
  float scale = 0;
  platform::Vector3 centre{0, 0, 0};
  float radius = 0;
  bool visible = true;
};

struct PlainCity {
  platform::Vector3 position;
  float lastZoom = 0;
  bool dirty = true;
  bool centreInView = false;
  std::vector<PlainBuilding> buildings;
};

// The same pass on plain arrays.
class PlainPass {
 public:
  void Run(Map& map, const KeepScaleConfig& config, float minFactor, float maxFactor, float centreHeight) {
    const float h = MapCameraMgr::currentCameraHeight();
    const float last = MapCameraMgr::lastCameraHeight();
    const float low = config.minimumCameraHeight;
    const float high = config.maximumCameraHeight;
    const bool validUpper = h <= high + 1e-4f || last <= high + 1e-4f;
    const bool validLower = h >= low - 1e-4f || last >= low - 1e-4f;
    const float fov = map.GetCameraFOVAtHeight(std::clamp(h, low, high));
    viewportWidth = ScreenProjection::CalculateViewportWidth(fov);
    const platform::Rect view = map.GetViewportRect();
    const float zoom = map.GetZoom();
    const float t = std::clamp((h - low) / (high - low), 0.0f, 1.0f);
    const float slide = std::clamp((h - low) / (centreHeight - low), 0.0f, 1.0f);
    for (PlainCity& city : cities) {
      const bool inView = PlaneGeometry::IsRectCircleIntersected(
          view.x, view.y, view.x + view.width, view.y + view.height, city.position.x, city.position.z, 10);
      // A city whose centre enters or leaves the view is refreshed at once, whatever the height.
      const bool centreInView = PlaneGeometry::IsRectCircleIntersected(
          view.x, view.y, view.x + view.width, view.y + view.height, city.position.x, city.position.z, 3);
      const bool crossed = !city.dirty && centreInView != city.centreInView;
      if (!city.dirty) city.centreInView = centreInView;
      const bool zoomed = !city.dirty && validUpper && validLower && inView && std::abs(zoom - city.lastZoom) > 1e-4f;
      if (zoomed) city.lastZoom = zoom;
      const bool refresh = city.dirty || crossed || zoomed;
      if (!refresh) continue;
      city.dirty = false;
      for (PlainBuilding& b : city.buildings) {
        const float lowScale = b.templateScale * minFactor;
        b.scale = lowScale + t * (b.templateScale * maxFactor - lowScale);
        if (b.main) b.position = b.start + slide * (city.position - b.start);
        b.centre = b.position;
        b.radius = b.scale * (b.colliderRadius + b.increasedColliderRadius * t) / b.templateScale;
      }
      Collide(city, h, last, high, low);
    }
  }

  static void Collide(PlainCity& city, float h, float last, float open, float collapse) {
    std::vector<PlainBuilding>& all = city.buildings;
    if (h >= open) {
      for (auto& b : all) b.visible = b.main;
      return;
    }
    if (h <= collapse + 1e-4f) {
      for (auto& b : all) b.visible = true;
      return;
    }
    const bool rising = h > last;
    for (std::size_t i = 0; i < all.size(); ++i) {
      PlainBuilding& a = all[i];
      bool hidden = false;
      for (std::size_t j = 0; j < all.size(); ++j) {
        PlainBuilding& b = all[j];
        if (i == j || !b.visible || a.radius == 0 || b.radius == 0) continue;
        const platform::Vector3 d = a.centre - b.centre;
        const float sum = a.radius + b.radius;
        if (sum * sum < d.x * d.x + d.y * d.y + d.z * d.z) continue;
        if (a.priority >= b.priority) {
          a.visible = false;
          hidden = true;
        } else if (a.visible) {
          b.visible = false;
        }
      }
      if (!hidden && !rising && !a.visible) a.visible = true;
    }
  }

  std::vector<PlainCity> cities;
  float viewportWidth = 0;
};

void BM_BuildingLOD(benchmark::State& state) {
  Host host;
  hrx::bench::PutSampleWorld(host);
  MapModule::Init(MapConfig::CreateFromFile("maps/mapconfig.bytes", &host, nullptr));
  MapModuleResourceMgr::SetResourceManagerImpl(&host);
  platform::SceneObject& root = hrx::bench::CreateCameraRoot();
  MapCameraMgr::Init(root);
  Map* map = MapManager::LoadMap("sample_world");
  const KeepScaleConfig* config = MapCameraMgr::buildingScaleConfig();
  if (!map || !config) {
    state.SkipWithError("the sample world or its building scale is missing");
    return;
  }
  const platform::Vector3 middle{map->mapWidth() / 2, 0, map->mapHeight() / 2};
  MapCameraMgr::SetCameraPositionChangingListener([map, &root](const platform::Vector3& centre, float h, float zoom) {
    root.Transform().SetPosition(map->CalculateCameraPositionFromLookAtPosition(centre.x, centre.z, h, 0));
    map->SetLookAtPosition(centre);
    map->SetZoom(zoom);
  });
  const auto climb = [&](int frame) {
    const float h = kLowest + (kHighest - kLowest) * static_cast<float>(frame) / (kFrames - 1);
    MapCameraMgr::MoveCamera(map->CalculateCameraPositionFromLookAtPosition(middle.x, middle.z, h, 0), true);
  };
  climb(0);
  climb(0);

  // Ten by ten cities 50 m apart around the middle; in each, a keep sliding to the centre and 29 houses around it.
  std::uint32_t seed = 777;
  const auto next = [&seed] {
    seed = seed * 1664525u + 1013904223u;
    return static_cast<float>(seed >> 8) / static_cast<float>(1u << 24);
  };
  PlainPass plain;
  std::vector<BuildingLODControl*> controls;
  for (int c = 0; c < kCities; ++c) {
    const platform::Vector3 at = middle + platform::Vector3((c % 10 - 4.5f) * 50, 0, (c / 10 - 4.5f) * 50);
    platform::SceneObject& city = platform::SceneObject::Create("City");
    city.Transform().SetPosition(at);
    auto& manager = city.AddComponent<CityLODManager>();
    PlainCity plainCity{at, 0, true, false, {}};
    platform::SceneObject* keep = nullptr;
    for (int b = 0; b < kBuildings; ++b) {
      const bool main = b == kBuildings - 1;
      const float angle = next() * 6.2831853f;
      const float distance = main ? 4 : 3 + next() * 14;
      const platform::Vector3 p = at + platform::Vector3(std::cos(angle) * distance, 0, std::sin(angle) * distance);
      platform::SceneObject& object = platform::SceneObject::Create("Building", &city.Transform());
      object.Transform().SetPosition(p);
      platform::SceneObject::Create("Body", &object.Transform()).AddComponent<platform::MeshRenderer>();
      auto& control = object.AddComponent<BuildingLODControl>();
      control.colliderRadius = main ? 2.5f : 0.6f + next();
      control.increasedColliderRadius = control.colliderRadius * 0.25f;
      control.hidePriority = main ? 0 : 1 + static_cast<int>(next() * 4);
      control.Init(&manager, 0, 1);
      controls.push_back(&control);
      plainCity.buildings.push_back(
          {p, 1, control.colliderRadius, control.increasedColliderRadius, control.hidePriority, main, p});
      if (main) keep = &object;
    }
    manager.SetCityInfo(keep, keep->Transform().Position(), {0, 0, 0}, 10);
    plain.cities.push_back(std::move(plainCity));
  }
  const float minFactor = controls.front()->GetObjectMinScale().x;
  float maxFactor = 0;
  {
    // The grid controls' shared top factor, as the plain loop needs it.
    auto& probe = *controls.front();
    const platform::Vector3 saved = probe.Transform().LocalScale();
    probe.SetScaleAtHeight(config->maximumCameraHeight);
    maxFactor = probe.Transform().LocalScale().x;
    probe.Transform().SetLocalScale(saved);
  }

  std::int64_t lodNanos = 0;
  std::int64_t plainNanos = 0;
  for (auto _ : state) {
    for (int frame = 0; frame < kFrames; ++frame) {
      climb(frame);
      platform::Stopwatch watch;
      BuildingLODManagerController::Update(false);
      lodNanos += watch.ElapsedNanos();
      watch.Restart();
      plain.Run(*map, *config, minFactor, maxFactor, config->maximumCameraHeightWhenCityIsInCenter);
      plainNanos += watch.ElapsedNanos();
    }
    benchmark::ClobberMemory();
  }
  // The camera ends between the two heights that decide by height alone only when kHighest is below the open
  // height; above it both sides show the keeps alone, which this compares.
  int same = 0;
  for (std::size_t c = 0; c < plain.cities.size(); ++c) {
    for (int b = 0; b < kBuildings; ++b) {
      same += controls[c * kBuildings + static_cast<std::size_t>(b)]->isVisible() ==
              plain.cities[c].buildings[static_cast<std::size_t>(b)].visible;
    }
  }
  state.counters["checked"] = same == kCities * kBuildings ? 1 : 0;
  state.counters["differing"] = kCities * kBuildings - same;
  int shown = 0;
  for (auto* control : controls) shown += control->isVisible();
  state.counters["shown"] = shown;
  state.counters["ms_per_climb"] = static_cast<double>(lodNanos) / 1e6 / static_cast<double>(state.iterations());
  state.counters["ratio"] = static_cast<double>(lodNanos) / static_cast<double>(plainNanos);
  MapCameraMgr::UnsetCameraPositionChangingListener();
  MapManager::UnloadAllMaps();
  MapModuleResourceMgr::SetResourceManagerImpl(nullptr);
  platform::EndRun();
}
BENCHMARK(BM_BuildingLOD)->Unit(benchmark::kMillisecond);

[[maybe_unused]] const bool g_ratios = [] {
  // The map's information lines would only fill the table; an error line still fails the run.
  hrx::bench::BeforeRuns([] {
    platform::Console::SetEcho(false);
    return true;
  });
  hrx::bench::CounterRatio("building level of detail over the climb / plain arrays", "BM_BuildingLOD",
                           hrx::bench::AtMost(2));
  return true;
}();

}  // namespace
