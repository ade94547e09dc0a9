// The static entry through which the game side loads, switches and unloads world maps. The map list
// ("maplist.bytes" in the module's map list folder) is read on the first load; each entry names a map, the folder of
// its data files, its world origin and its camera defaults. Loading a map makes it current, reads its data file,
// builds one layer per layer record through a fixed table of record names, adds the layers every map has, and applies
// the camera defaults. Several maps may be loaded at once, each filed under its name. Main thread only.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/event.h"
#include "platform/math/math.h"

namespace HRX::Map {

namespace config {
class MapLayerData;
}  // namespace config

class Map;
class MapLayerBase;

// One entry of the map list.
struct MapSetting {
  std::optional<std::string> mapName = "";
  std::optional<std::string> dataFileFolder = "";
  platform::Vector3 origin{0, 0, 0};
  std::optional<std::string> defaultCameraSetting = "";
  bool loadAtStartup = true;  // for the game logic
  bool clampBorder = false;
  bool updateClipPlane = true;
};

class MapManager {
 public:
  using MapSetting = HRX::Map::MapSetting;

  struct MapSettings {
    std::vector<MapSetting> maps;
    std::optional<std::string> activeMapName = "";
  };

  struct LayerEntry {
    std::function<std::shared_ptr<MapLayerBase>()> createLayerFunc;
    bool enabled = true;
  };

  // Reads a map list; nothing but the release of the file when it cannot be loaded. A list that is not a JSON object
  // with a "maps" array raises FormatError.
  static void LoadSetting(const std::string& filePath);
  // The loaded map of the name, loading it first when needed; null when no name can be found. An empty name means
  // the list's "active_map". A name the list does not hold, or a data file that cannot be read, leaves no map.
  static Map* LoadMap(const std::string& mapName = {});
  static const MapSetting* GetSetting(const std::string& mapName);
  static platform::Vector3 GetMapOrigin(const std::string& mapName);
  static Map* FindMap(const std::string& mapName);
  static void SetMapActive(const std::string& mapName, bool active);
  // Makes the loaded map current and active, applies its entry and moves the camera there at once.
  static void SetCurrentMap(const std::string& mapName, const platform::Vector3& cameraPos);
  static void ApplyMapSetting(const MapSetting& setting);
  // Raises unloadMapEvent, then unloads and forgets the map; nothing when it is not loaded.
  static void UnloadMap(const std::string& mapName);
  // Unloads every map without events; no map is current afterwards.
  static void UnloadAllMaps();
  // The layer the table makes for the record, loaded; null for a record name without an enabled entry.
  static std::shared_ptr<MapLayerBase> LoadMapLayer(const config::MapLayerData& layerData, const MapSetting* setting);
  static void LoadSimpleBlendTerrainLayer(const std::vector<const config::MapLayerData*>& layers,
                                          const MapSetting* setting);
  static void LoadTileBlockTerrainLayer(const std::vector<const config::MapLayerData*>& layers,
                                        const MapSetting* setting);
  static void LoadSplineLayer(const MapSetting* setting);
  // The current map's look-at clamp from "CameraLookAtArea.bytes" of its data folder.
  static void LoadCameraLookAtArea();
  // Makes each plug-in layer the current map names (map_plugin.h) and has it load its game data; a name that
  // resolves to no class is skipped.
  static void LoadPluginLayers();

  static platform::Event<>& loadMapEvent();
  static platform::Event<>& unloadMapEvent();
  // The name the last LoadMap resolved to; the host files the assets loaded from then on under it.
  static const std::string& curLoadMapName();
  static const MapSettings& mapSettings();
  static std::map<std::string, LayerEntry>& layerList();
};

}  // namespace HRX::Map
