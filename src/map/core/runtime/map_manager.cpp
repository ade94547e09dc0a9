/*
 * Holds one shared ManagerState and lets the static MapManager methods work on it: the map list,
 * the registry that owns the loaded maps, the two events and the layer table. LoadMap drives the
 * rest: it resolves a name to a list entry, registers a new Map, fills it from the data file,
 * hands each record to LoadMapLayer and then runs the fixed extra loaders. Several of those
 * loaders take no map and work on Map::currentMap(), so they must run after the new map has become
 * current. A failure while the data, layers or plug-in layers load goes through Discard, which
 * restores the previously current map.
 */
#include "map/core/runtime/map_manager.h"

#include <nlohmann/json.hpp>

#include "map/core/config/vellorn_data.h"
#include "map/core/file/map_binary_importer.h"
#include "map/core/json_helper.h"
#include "map/core/layer/map_layer.h"
#include "map/core/map_core_def.h"
#include "map/core/map_module.h"
#include "map/core/map_resource_mgr.h"
#include "map/core/plugin/map_plugin.h"
#include "map/core/runtime/map.h"
#include "map/core/runtime/map_data.h"
#include "map/layers/map_layers.h"
#include "map/view/camera/camera_clamp_in_region.h"
#include "map/view/camera/map_camera_mgr.h"
#include "platform/core/console.h"
#include "platform/core/error.h"
#include "platform/core/run_local.h"

namespace HRX::Map {
namespace {

using Json = nlohmann::ordered_json;

constexpr const char* kMapListFile = "maplist.bytes";
constexpr const char* kMapDataFile = "mapData1.bytes";
constexpr const char* kLookAtAreaFile = "CameraLookAtArea.bytes";
constexpr const char* kDecorationScaleConfig = "keep_decoration_size.asset";
constexpr const char* kGroundLayerName = "LayerGround";

// Builds an enabled table entry whose factory makes a new T on each call, so maps loaded side by
// side do not share layer objects. The cast gives every factory the one return type that
// LayerEntry stores.
template <typename T>
MapManager::LayerEntry Entry() {
  return {[] { return std::static_pointer_cast<MapLayerBase>(std::make_shared<T>()); }, true};
}

// The keys are compared as whole strings with the record names in the data file; a record whose
// name has no key here gets no layer from LoadMapLayer. "LayerGround" also feeds the two ground
// variants further down, which look the record up themselves.
std::map<std::string, MapManager::LayerEntry> MakeLayerTable() {
  return {
      {"LayerGround", Entry<BlendTerrainLayer>()},
      {"LayerFront", Entry<GridModelLayer>()},
      {"LayerRailway", Entry<RailwayLayer>()},
      {"LayerDynamicObject", Entry<DynamicObjectLayer>()},
      {"LayerLOD", Entry<LODLayer>()},
      {"LayerCircleBorder", Entry<CircleBorderLayer>()},
      {"LayerRiver", Entry<RiverLayer>()},
      {"LayerDecoration", Entry<GridModelLayer2>()},
      {"LayerSpline", Entry<SplineLayer>()},
      {"LayerSplitFog", Entry<SplitFogLayer>()},
      {"LayerCityTerritory", Entry<CityTerritoryLayer>()},
      {"LayerRegion", Entry<RuntimeRegionLayer>()},
      {"LayerRegionColor", Entry<RuntimeRegionColorLayer>()},
  };
}

// mMaps is the sole owner of the maps; the Map pointers given out by FindMap and LoadMap are
// borrowed and end with the unload. The layer table is filled when the state is constructed, so
// changes made through layerList() apply to later loads as well.
struct ManagerState {
  std::map<std::string, std::unique_ptr<Map>> mMaps;  // the loaded maps by name
  MapManager::MapSettings mMapSettings;              // the map list, empty until the first load
  platform::Event<> loadMapEvent;
  platform::Event<> unloadMapEvent;
  std::string curLoadMapName;
  std::map<std::string, MapManager::LayerEntry> layerList = MakeLayerTable();
};

platform::RunLocal<ManagerState> gManager;

// The separator is added in every case: "world" and "a.bytes" give "world/a.bytes", while an
// absent folder gives "/a.bytes".
std::string Join(const std::optional<std::string>& folder, const std::string& file) {
  return folder.value_or(std::string()) + "/" + file;
}

MapSetting ReadEntry(const Json& entry) {
  MapSetting setting;
  setting.mapName = JsonHelper::ReadString(entry, "name", "");
  setting.dataFileFolder = JsonHelper::ReadString(entry, "file_folder", "");
  setting.loadAtStartup = JsonHelper::ReadBoolean(entry, "load_at_startup", true);
  setting.defaultCameraSetting = JsonHelper::ReadString(entry, "default_camera_setting", "");
  setting.origin = JsonHelper::ReadVector3(entry, "origin", {0, 0, 0});
  // An entry without this key takes the module-wide value as it is when the list is read; a later
  // change of the module value does not reach entries already stored. The clip plane flag below
  // works the same way.
  setting.clampBorder = JsonHelper::ReadBoolean(entry, "camera_clamp_border", MapModule::cameraClampBorder());
  setting.updateClipPlane =
      JsonHelper::ReadBoolean(entry, "enable_update_clip_plane", MapModule::enableUpdateClipPlane());
  return setting;
}

// Unloads a map that failed half-way and forgets it.
void Discard(ManagerState& s, const std::string& name, Map* previous) {
  // Unload runs while the map is still registered, and the erase then destroys it. The current map
  // is set last, so the result is the previous one whatever the unload did to it. A name that is
  // not registered leaves the current map alone.
  auto it = s.mMaps.find(name);
  if (it == s.mMaps.end()) return;
  it->second->Unload();
  s.mMaps.erase(it);
  Map::set_currentMap(previous);
}

}  // namespace

void MapManager::LoadSetting(const std::string& filePath) {
  std::optional<platform::Bytes> bytes = MapModuleResourceMgr::LoadTextBytes(filePath);
  // Released ahead of the null check and the throws below, so every way out of the function has
  // given the text back.
  MapModuleResourceMgr::UnloadText(filePath);
  if (!bytes) return;
  // With exceptions turned off, malformed text yields a discarded value. That is not an object
  // either, so the next line reports both cases as a FormatError.
  const Json root = Json::parse(bytes->begin(), bytes->end(), nullptr, false);
  if (!root.is_object()) throw platform::FormatError("map list " + filePath + " is not a JSON object");
  auto maps = root.find("maps");
  if (maps == root.end() || !maps->is_array()) throw platform::FormatError("map list " + filePath + " has no \"maps\"");
  // Filled locally and moved into the shared state only at the end: a bad entry in the middle
  // throws and leaves the earlier list untouched.
  MapSettings settings;
  for (const Json& entry : *maps) {
    if (!entry.is_object()) throw platform::FormatError("map list " + filePath + " holds an entry that is no object");
    settings.maps.push_back(ReadEntry(entry));
  }
  settings.activeMapName = JsonHelper::ReadString(root, "active_map", "");
  gManager->mMapSettings = std::move(settings);
}

Map* MapManager::LoadMap(const std::string& requestedName) {
  ManagerState& s = *gManager;
  // The test is for an empty list, not for a first call, so a list that could not be loaded or
  // holds no entries is read again on the next LoadMap.
  if (s.mMapSettings.maps.empty()) LoadSetting(Join(MapModule::mapListDir(), kMapListFile));
  std::string name = requestedName.empty() ? s.mMapSettings.activeMapName.value_or(std::string()) : requestedName;
  if (name.empty()) {
    platform::Console::Error("LoadMap failed! Invalid map name");
    return nullptr;
  }
  // Set before the lookups, so it also changes when the map is already loaded or turns out not to
  // be in the list. A loaded map is returned as it stands, without an event and without applying
  // its camera settings.
  s.curLoadMapName = name;
  if (Map* loaded = FindMap(name)) return loaded;

  const MapSetting* setting = GetSetting(name);
  if (!setting) {
    platform::Console::Error("LoadMap failed! No map " + name + " in the map list");
    return nullptr;
  }
  MapStats::ResetLoadingTime();
  MapStats::BeginLoading();

  // Taken before the new Map is constructed, because Discard needs the map that was current until
  // then. No line of this function makes the new map current itself.
  Map* previous = Map::currentMap();
  auto made = std::make_unique<Map>(name, setting->origin, false, nullptr);
  Map* map = made.get();
  // Registered before loading, so FindMap already finds it while its layers load and Discard can
  // find it by name. The raw pointer stays valid, since moving the unique_ptr does not move the
  // Map.
  s.mMaps[name] = std::move(made);

  // Whatever fails from here on, no half-built map stays registered or current.
  try {
    std::unique_ptr<config::VellornData> data =
        MapBinaryImporterManager::Load(Join(setting->dataFileFolder, kMapDataFile));
    if (data->version.majorVersion() == 0) {
      // The reader has logged the missing file.
      Discard(s, name, previous);
      return nullptr;
    }
    map->Load(*data, MapCameraMgr::MapCamera(), {0, 0, 0}, {});
    // Borrowed pointers into data, which owns the records; they are used up before
    // data->OnDestroy() below. Null records are left out here, and the layer returned by
    // LoadMapLayer is not kept.
    std::vector<const config::MapLayerData*> records;
    for (const auto& record : data->map.mapLayers) {
      if (!record) continue;
      records.push_back(record.get());
      LoadMapLayer(*record, setting);
    }
    LoadSimpleBlendTerrainLayer(records, setting);
    LoadTileBlockTerrainLayer(records, setting);
    LoadSplineLayer(setting);
    LoadCameraLookAtArea();
    data->OnDestroy();
    // The directory and the file name are joined without a separator here, unlike in Join, so a
    // slash has to come from the directory string.
    map->LoadDetailSprites(MapCoreDef::GetDetailSpriteObjectPath(setting->dataFileFolder.value_or(std::string())),
                           MapCoreDef::GetDetailSpriteSpawnPointFilePath(setting->dataFileFolder.value_or(std::string())),
                           MapModule::configResDirectory().value_or(std::string()) + kDecorationScaleConfig);
  } catch (...) {
    Discard(s, name, previous);
    throw;
  }
  MapStats::EndLoading();
  // Plug-in layers load after the loading statistics have ended, but a failure still removes the
  // whole map.
  try {
    LoadPluginLayers();
  } catch (...) {
    Discard(s, name, previous);
    throw;
  }
  // Handlers find the map registered and complete with its plug-in layers. The entry's camera
  // settings follow, so they override what a handler set for the same three values.
  s.loadMapEvent.Invoke();
  ApplyMapSetting(*setting);
  return map;
}

// With duplicate names the first entry wins, and entries without a name are passed over. The
// pointer reaches into the stored list and is valid only until LoadSetting replaces that list.
const MapSetting* MapManager::GetSetting(const std::string& mapName) {
  for (const MapSetting& setting : gManager->mMapSettings.maps) {
    if (setting.mapName && *setting.mapName == mapName) return &setting;
  }
  return nullptr;
}

platform::Vector3 MapManager::GetMapOrigin(const std::string& mapName) {
  // An unlisted map and a map placed at the world origin both give (0, 0, 0); GetSetting tells
  // them apart.
  const MapSetting* setting = GetSetting(mapName);
  return setting ? setting->origin : platform::Vector3(0, 0, 0);
}

Map* MapManager::FindMap(const std::string& mapName) {
  auto& maps = gManager->mMaps;
  auto it = maps.find(mapName);
  return it == maps.end() ? nullptr : it->second.get();
}

void MapManager::SetMapActive(const std::string& mapName, bool active) {
  if (Map* map = FindMap(mapName)) map->SetActive(active);
}

// The registry and the list are consulted separately. A listed map that is not loaded still has
// its entry applied and the camera moved, and a loaded map missing from the list becomes current
// before the error is logged. The map that was current before is not deactivated here.
void MapManager::SetCurrentMap(const std::string& mapName, const platform::Vector3& cameraPos) {
  Map* map = FindMap(mapName);
  if (map) {
    Map::set_currentMap(map);
    map->SetActive(true);
  }
  const MapSetting* setting = GetSetting(mapName);
  if (!setting) {
    platform::Console::Error("SetCurrentMap: no map " + mapName + " in the map list");
    return;
  }
  ApplyMapSetting(*setting);
  MapCameraMgr::MoveCameraToTargetInstantly(cameraPos);
}

void MapManager::ApplyMapSetting(const MapSetting& setting) {
  MapCameraMgr::SetActiveCameraSetting(setting.defaultCameraSetting.value_or(std::string()));
  MapCameraMgr::set_clampBorder(setting.clampBorder);
  MapCameraMgr::set_enableUpdateClipPlane(setting.updateClipPlane);
}

void MapManager::UnloadMap(const std::string& mapName) {
  ManagerState& s = *gManager;
  // Looked up before the event, so an unknown name raises nothing.
  auto it = s.mMaps.find(mapName);
  if (it == s.mMaps.end()) return;
  s.unloadMapEvent.Invoke();
  // The event's handlers may have unloaded it meanwhile.
  it = s.mMaps.find(mapName);
  if (it == s.mMaps.end()) return;
  // Ownership leaves the registry before Unload runs: code called from the unload no longer finds
  // the map, and a nested UnloadMap of the same name returns at once. The Map is destroyed when
  // this function ends.
  std::unique_ptr<Map> map = std::move(it->second);
  s.mMaps.erase(it);
  map->Unload();
}

void MapManager::UnloadAllMaps() {
  ManagerState& s = *gManager;
  // Moved out so that the loop is not disturbed by changes to the registry during an unload. The
  // clear() is needed because a moved-from map has no guaranteed content. The Map objects are
  // destroyed on return, after the current map has been reset.
  auto maps = std::move(s.mMaps);
  s.mMaps.clear();
  for (auto& [name, map] : maps) map->Unload();
  Map::set_currentMap(nullptr);
}

std::shared_ptr<MapLayerBase> MapManager::LoadMapLayer(const config::MapLayerData& layerData,
                                                       const MapSetting* setting) {
  auto& table = gManager->layerList;
  auto it = table.find(layerData.name);
  // An empty factory is checked too, since calling an empty std::function throws; callers can edit
  // entries through layerList().
  if (it == table.end() || !it->second.enabled || !it->second.createLayerFunc) return nullptr;
  std::shared_ptr<MapLayerBase> layer = it->second.createLayerFunc();
  layer->Load(layerData, setting);
  return layer;
}

namespace {

// Loads a T from the first record named "LayerGround" and ignores further ones; without such a
// record nothing is created. The same record has by then also gone through the table.
template <typename T>
void LoadGroundVariant(const std::vector<const config::MapLayerData*>& layers, const MapSetting* setting) {
  for (const config::MapLayerData* record : layers) {
    if (record && record->name == kGroundLayerName) {
      std::make_shared<T>()->Load(*record, setting);
      return;
    }
  }
}

}  // namespace

void MapManager::LoadSimpleBlendTerrainLayer(const std::vector<const config::MapLayerData*>& layers,
                                             const MapSetting* setting) {
  LoadGroundVariant<SimpleBlendTerrainLayer>(layers, setting);
}

void MapManager::LoadTileBlockTerrainLayer(const std::vector<const config::MapLayerData*>& layers,
                                           const MapSetting* setting) {
  LoadGroundVariant<TileBlockTerrainLayer>(layers, setting);
}

void MapManager::LoadSplineLayer(const MapSetting* setting) {
  // A default-constructed record stands in, as this layer is loaded without one from the data
  // file. It is destroyed on return, so the layer must not hold on to its address.
  const config::MapLayerData noRecord;
  std::make_shared<SplineLayer>()->Load(noRecord, setting);
}

void MapManager::LoadCameraLookAtArea() {
  // Needs a current map whose data is set, which is why LoadMap calls it after map->Load;
  // otherwise it does nothing.
  Map* map = Map::currentMap();
  if (!map || !map->data()) return;
  map->data()->set_lookAtAreaClamp(CameraClampInRegion::Load(map->dataFolder() + "/" + kLookAtAreaFile));
}

void MapManager::LoadPluginLayers() {
  Map* map = Map::currentMap();
  if (!map || !map->data()) return;
  // A copy: a plug-in's load may reach the map data.
  const std::vector<std::string> names = map->data()->pluginLayerNames();
  for (const std::string& name : names) {
    if (std::shared_ptr<MapPluginLayerBase> layer = MapPlugin::CreatePluginLayer(name)) layer->LoadGameData();
  }
}

platform::Event<>& MapManager::loadMapEvent() { return gManager->loadMapEvent; }
platform::Event<>& MapManager::unloadMapEvent() { return gManager->unloadMapEvent; }
// A reference to the live value: the next LoadMap changes it, so copy it to remember a name.
const std::string& MapManager::curLoadMapName() { return gManager->curLoadMapName; }
const MapManager::MapSettings& MapManager::mapSettings() { return gManager->mMapSettings; }
std::map<std::string, MapManager::LayerEntry>& MapManager::layerList() { return gManager->layerList; }

}  // namespace HRX::Map
