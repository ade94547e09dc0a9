// The root record of one map data file: everything the reader produced, owned here until the map manager has built
// the map's layers from it and calls OnDestroy.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "map/core/config/map_records.h"
#include "map/core/map_core_def.h"

namespace HRX::Map::config {

// Section types: the index into the file's section table.
enum class MapDataSectionType : std::int32_t {
  BlendTerrainLayer = 0,
  CameraCollider = 1,
  Camera = 2,
  CircleBorderLayer = 3,
  GridModelLayer2 = 4,
  GlobalObstacles = 5,
  GridModelLayer = 6,
  GridRegionSetting = 7,
  LocalObstacles = 8,
  LODLayer = 9,
  ModelLayer = 10,
  ModelTemplate = 11,
  PolygonRiverLayer = 12,
  RailwayLayer = 13,
  Setting = 14,
  TerrainPrefabManager = 15,
  SplitFogLayer = 16,
  SimpleBlendTerrainLayer = 17,
  CityTerritoryLayer = 18,
  TileBlockTerrainLayer = 19,
  PluginLayerList = 20,
  RegionLayer = 21,
  RegionColorLayer = 22,
  Total = 23,
};

// The name of a section type as logs show it ("Setting"); "Section <n>" for a number outside the table.
std::string SectionTypeName(std::int32_t type);

// Map-wide values the root record is built with.
struct MapWideValues {
  float width = 0;
  float height = 0;
  float borderHeight = 0;
  bool isCircle = false;
  float backExtendedSize = 0;
  float farClipOffset = 0;
  bool navMeshRegionVisible = false;
  float groundTileSize = 0;
  float frontTileSize = 0;
  Bounds generationRange;
};

class VellornData {
 public:
  VellornData(const MapWideValues& values, BackgroundSetting background, Version fileVersion);

  std::vector<std::int64_t> sectionDataOffset;
  Version version;
  EditorSetting setting;
  ModelTemplates modelTemplates;
  PrefabManager terrainPrefabManager;
  MapLocalObstacleManager localObstacleManager;
  MapGlobalObstacleManager globalObstacleManager;
  CameraCollider cameraCollider;
  DetailSpritesSetting detailSpritesSetting;
  std::optional<GridRegionSetting> gridRegionSetting;
  MapData map;
  BackgroundSetting backgroundSetting;
  MapPluginLayerList pluginList;

  // Empties the record id registry.
  void OnDestroy();
};

}  // namespace HRX::Map::config
