#include "map/game/map_mgr.h"

#include "framework/root/map_lod_change_registry.h"
#include "map/core/runtime/map.h"
#include "map/game/map_mgr_state.h"
#include "map/view/camera/map_camera_mgr.h"
#include "map/view/camera/map_cameras.h"
#include "platform/core/run_local.h"

namespace HRX::Map {
namespace {

platform::RunLocal<MapMgrState> g_map;

MapLayerLOD* LODLayerOfCurrentMap() { return Map::currentMap() ? g_map->mLODLayer.get() : nullptr; }

// The framework's level-of-detail registry hears the map through this facade.
[[maybe_unused]] const bool g_installed = [] {
  MapLodChangeRegistry::InstallEventSource(
      {[](MapLodChangeRegistry::ChangeHandler handler) { MapMgr::MapLODChangeEvent().Add(handler); },
       [](const MapLodChangeRegistry::ChangeHandler& handler) { MapMgr::MapLODChangeEvent().Remove(handler); }});
  return true;
}();

}  // namespace

MapMgrState& GetMapMgrState() { return *g_map; }

void MapMgr::LODChangeEvent::Add(const MapLayerLOD::LODChangedHandler& handler) const {
  if (MapLayerLOD* layer = LODLayerOfCurrentMap()) layer->AddOnLODChanged(handler);
}

void MapMgr::LODChangeEvent::Remove(const MapLayerLOD::LODChangedHandler& handler) const {
  if (MapLayerLOD* layer = LODLayerOfCurrentMap()) layer->RemoveOnLODChanged(handler);
}

bool MapMgr::IsLoaded() { return Map::currentMap() != nullptr; }

int MapMgr::CurrentLod() {
  const MapLayerLOD* layer = g_map->mLODLayer.get();
  return layer ? layer->GetCurrentLOD() : 0;
}

platform::Camera* MapMgr::MapCamera() {
  const Map* map = Map::currentMap();
  MapCameras* group = map && map->camera() ? map->camera() : MapCameraMgr::MapCamera();
  return group ? group->firstCamera() : nullptr;
}

}  // namespace HRX::Map
