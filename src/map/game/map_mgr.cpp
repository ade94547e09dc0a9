#include "map/game/map_mgr.h"

#include "framework/root/map_lod_change_registry.h"
#include "map/game/map_mgr_state.h"
#include "platform/core/run_local.h"

namespace HRX::Map {
namespace {

platform::RunLocal<MapMgrState> g_map;

MapLayerLOD* LODLayerOfCurrentMap() {
  MapMgrState& s = *g_map;
  return s.hasCurrentMap ? s.mLODLayer.get() : nullptr;
}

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

bool MapMgr::IsLoaded() { return g_map->hasCurrentMap; }

int MapMgr::CurrentLod() {
  const MapLayerLOD* layer = g_map->mLODLayer.get();
  return layer ? layer->GetCurrentLOD() : 0;
}

platform::Camera* MapMgr::MapCamera() {
  platform::SceneObject* group = g_map->mapCameraGroup.Get();
  if (!group) return nullptr;
  const auto cameras = group->GetComponentsInChildren<platform::Camera>(true);
  return cameras.empty() ? nullptr : cameras.front();
}

}  // namespace HRX::Map
