// The plain records of the sectioned map data file (namespace config): map-wide settings, camera, model templates,
// ground template groups, obstacles, camera collider, grid regions, and every kind of layer record with its
// level-of-detail configuration. The root record VellornData owns them all; the map object and the layers build the
// run-time map from them and then drop them. Values not in the file keep the defaults given here.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "map/core/config/base_object.h"
#include "map/core/map_core_def.h"
#include "map/layers/layer_record_types.h"
#include "platform/math/math.h"
#include "platform/math/shapes.h"

namespace HRX::Map::config {

using platform::Bounds;
using platform::Color;
using platform::Color32;
using platform::Quaternion;
using platform::Rect;
using platform::Vector2;
using platform::Vector3;

// ---- Settings and camera ----

struct EditorSetting {
  Vector2 cameraMoveRange{1, 500};
  std::optional<std::string> dataFolder;  // none until the file sets it
  std::string exportFolder;
};

struct MapLODUnit {};

struct MapLOD {
  std::string name = "lod height 0";
  float cameraHeight = 0;
  bool showTerritory = false;
  std::vector<MapLODUnit> displayingUnits;
};

struct MapLODConfig {
  std::vector<MapLOD> lods{MapLOD{}};
};

struct Camera {
  Vector3 position{0, 50, 0};
  Quaternion rotation = platform::MakeQuaternion(0.3826834f, 0, 0, 0.9238795f);  // 45 degrees about x
  bool orthographic = false;
  float verticalFov = 51;
  float orthongonalSize = 0;
};

class MapLayerData;

struct MapData {
  float width = 0;
  float height = 0;
  float borderHeight = 0;
  bool isCircle = false;
  float backExtendedSize = 0;
  float farClipOffset = 0;
  float groundTileSize = 0;
  float frontTileSize = 0;
  bool useTerrainHeight = false;
  bool navMeshRegionVisible = false;
  Bounds mapDataGenerationRange;
  std::vector<std::unique_ptr<MapLayerData>> mapLayers;
  MapLODConfig lodConfig;
  Camera camera;
};

// ---- Model templates ----

struct TransformTable {
  std::vector<Vector3> scalings;
  std::vector<Quaternion> rotations;
};

// Six parallel arrays, one entry per child of a child group.
struct ModelTemplateChildrenPrefabInfo {
  std::vector<std::int16_t> childrenPrefabPathIndices;
  std::vector<TileObjectType> childrenPrefabTileObjectType;
  std::vector<Rect> childrenPrefabBounds;
  std::vector<Vector3> childrenPrefabPosition;
  std::vector<std::int16_t> childrenPrefabScalingIndex;
  std::vector<std::int16_t> childrenPrefabRotationIndex;
};

struct ModelTemplateLODInfo {
  std::vector<std::int32_t> existedLODs;           // ascending levels at which the template exists
  std::vector<std::int32_t> lodPrefabPathIndices;  // entry i: string-table index of the path of level i
};

class ModelTemplate : public NamedObject {
 public:
  std::string prefabPath;
  Bounds bounds;
  bool isTileModelTemplate = false;
  std::optional<std::vector<ModelTemplateChildrenPrefabInfo>> childrenPrefabs;  // tile templates only
  ModelTemplateLODInfo lodInfo;
  bool preload = false;
};

struct ModelTemplates {
  std::vector<std::string> stringTables;
  std::optional<TransformTable> transformTable;  // none in a section of version 1
  std::vector<std::unique_ptr<ModelTemplate>> modelTemplates;
};

// ---- Ground template groups ----

struct PrefabSubGroup {
  std::string prefabPath;
  std::vector<std::string> subGroupPrefabPaths;  // variant k >= 1 is entry k
  std::vector<std::string> decorationPrefabGuids;
};

struct PrefabGroup {
  std::int32_t id = -1;
  bool addPrefabSet = true;
  std::vector<PrefabSubGroup> prefabPaths;
};

struct PrefabManager {
  std::int32_t nextGroupID = -1;
  std::vector<PrefabGroup> groups;
};

// ---- Obstacles, camera collider, grid regions, detail sprites ----

struct MapPrefabObstacle {
  std::int32_t id = 0;
  std::vector<Vector3> vertices;
  std::vector<std::int32_t> triangleIndices;
};

struct MapLocalObstacleManager {
  float regionWidth = 0;
  float regionHeight = 0;
  std::vector<std::int32_t> tiles;  // per obstacle region: the obstacle id it holds, 0 or less for none
  std::vector<MapPrefabObstacle> obstacles;
  std::string obstacleMaterialPath;
};

struct MapGlobalObstacleManager {
  std::vector<Vector3> obstacleVertices;
  std::vector<std::int32_t> obstacleIndices;
  std::string obstacleMaterialPath;
  std::optional<std::vector<std::uint8_t>> gridObstacles;
  float gridSize = 0;
};

struct CameraCollider {
  std::optional<std::vector<Vector3>> vertices;
  std::optional<std::vector<std::int32_t>> indices;
};

struct GridRegionTemplate {
  Color32 color;
  std::uint8_t type = 0;
};

struct GridRegionSetting {
  std::int32_t horizontalGridCount = 0;
  std::int32_t verticalGridCount = 0;
  float gridWidth = 0;
  float gridHeight = 0;
  std::vector<std::uint8_t> gridData;  // int16 values, low byte first
  std::vector<GridRegionTemplate> templates;
};

struct DetailSpriteGroup {};

struct DetailSpritesSetting {
  float alpha0Height = 18;
  float alpha1Height = 17;
  bool crossfading = true;
  bool updateScale = true;
  std::vector<DetailSpriteGroup> groups;
};

struct BackgroundSetting {
  Vector3 position{0, -2, 0};
  Vector3 scale{1, 1, 1};
  std::string texturePath;
};

struct MapPluginLayerList {
  std::vector<std::string> pluginLayerNames;
};

// ---- Layer records ----

enum class MapLayerLODConfigFlag : std::int32_t {
  None = 0,
  UseSpecialHeightBuffer = 1,
  UseMeterThreshold = 2,
};

struct MapLayerLODConfigItem {
  std::string name;
  float changeZoom = 0;
  float changeZoomThreshold = 0.1f;
  bool hideObject = false;
  std::int32_t shaderLOD = 100;
  bool useRenderTexture = false;
  MapLayerLODConfigFlag flag = MapLayerLODConfigFlag::None;
  std::int32_t terrainLODTileCount = 0;
};

struct MapLayerLODConfig {
  // A configuration made without the file has one level; one read from the file has exactly its stored items.
  std::vector<MapLayerLODConfigItem> lodConfigs{MapLayerLODConfigItem{.name = "lod height 0"}};
};

struct ModelLODGroup : BaseObject {
  std::int32_t lod = -1;
  bool combineModels = false;
  std::int32_t leaderObjectID = 0;
};

struct ModelLODGroupManager {
  std::vector<std::unique_ptr<ModelLODGroup>> groups;
};

// The record base of every layer.
class MapLayerData : public NamedObject {
 public:
  Vector3 origin{0, 0, 0};
  std::optional<MapLayerLODConfig> config = MapLayerLODConfig{};  // none for the region layers
  std::unique_ptr<ModelLODGroupManager> lodGroupManager;  // the railway layer only
  bool active = true;
};

class MapObjectData : public NamedObject {
 public:
  std::int32_t flag = 0;
  Vector3 position{0, 0, 0};
  Vector3 scale{1, 1, 1};
  Quaternion rotation = platform::IdentityQuaternion();
};

class GridMapObjectData : public MapObjectData {
 public:
  bool isDefaultPosition = false;
};

class GridModelData : public GridMapObjectData {
 public:
  std::int32_t modelTemplateID = 0;
};

class ComplexGridModelData : public GridModelData {
 public:
  std::uint16_t occupiedGridCount = 0;
  std::string objectTag;
};

class ModelData : public MapObjectData {
 public:
  std::int32_t modelTemplateID = 0;
};

class CircleBorderData : public ModelData {
 public:
  bool isAlwaysVisibleAtHigherLODs = false;
};

class RailObjectData : public ModelData {
 public:
  RailObjectType type = RailObjectType::Rail;
  std::int32_t groupID = 0;
  bool isGroupLeader = false;
  std::int32_t railIndex = 0;
  std::int32_t segmentIndex = -1;
};

class RiverData : public MapObjectData {
 public:
  std::int32_t modelTemplateID = 0;
  std::int32_t hideLOD = -1;
};

enum class GridType : std::int32_t {
  Rectangle = 0,
  Hexagonal = 1,
};

class GridObjectLayerData : public MapLayerData {
 public:
  std::vector<std::unique_ptr<GridMapObjectData>> objects;  // one per cell, row by row; null for an empty cell
  float tileWidth = 0;
  float tileHeight = 0;
  std::int32_t xTileCount = 0;  // columns
  std::int32_t zTileCount = 0;  // rows
  GridType gridType = GridType::Rectangle;
};

class GridModelLayerData : public GridObjectLayerData {};

class GridModelLayerData2 : public GridObjectLayerData {
 public:
  std::vector<bool> tileIsNotEmpty;
};

class ComplexGridModelLayerData : public GridObjectLayerData {
 public:
  bool exportData = false;
  std::vector<ObjectTagSetting> objectTags;
  std::vector<std::vector<std::unique_ptr<GridMapObjectData>>> objectsInLODs;
  Vector3 localViewCenter{0, 0, 0};
  Vector2 localViewSize{0, 0};
  DecorationObjectPlacementSetting objectPlacementSetting;
};

class MapObjectLayerData : public MapLayerData {
 public:
  std::vector<std::unique_ptr<MapObjectData>> objects;
  float width = 0;
  float height = 0;
};

class ModelLayerData : public MapObjectLayerData {};

class RiverLayerData : public MapObjectLayerData {};

class CircleBorderLayerData : public ModelLayerData {
 public:
  std::int32_t combineBorderLOD = 0;
};

class RailwayLayerData : public MapObjectLayerData {
 public:
  float railWidth = 0;
  float railTotalLength = 0;
  float railPrefabLength = 0;
  std::int32_t count = 0;
  Vector3 center{0, 0, 0};
};

class LODLayerData : public MapLayerData {
 public:
  float mapWidth = 0;
  float mapHeight = 0;
};

class BlendTerrainTileData : public NamedObject {
 public:
  std::int32_t layerID = 0;
  std::int32_t index = 0;          // sub-group of the ground template group
  std::int32_t type = 0;           // ground template group id
  std::int32_t subTypeIndex = 0;   // variant
  std::int32_t templateID = 0;
  std::optional<std::vector<float>> heights;
};

class BlendTerrainLayerData : public MapLayerData {
 public:
  float tileWidth = 0;
  float tileHeight = 0;
  std::int32_t rows = 0;
  std::int32_t cols = 0;
  std::vector<std::unique_ptr<BlendTerrainTileData>> tiles;  // row by row; null for an empty cell
  bool useGeneratedLOD = true;
  bool useDecorationObject = false;
  bool useTileHeight = false;
  bool generateMeshCollider = false;
  bool getGroundHeightInGame = false;
  bool optimizeMesh = false;
  std::string texturePropertyName;
  std::string groundTileAtlasSettingGuid;
  std::optional<std::vector<std::string>> usedTilePrefabPaths;
  Vector3 layerPosition{0, 0, 0};
};

class SimpleBlendTerrainLayerData : public MapLayerData {
 public:
  float tileWidth = 0;
  float tileHeight = 0;
  std::int32_t rows = 0;
  std::int32_t cols = 0;
  std::vector<std::uint16_t> tiles;  // index into tilePrefabPaths, row by row
  std::vector<std::string> tilePrefabPaths;
  bool useGeneratedLOD = false;
  Vector3 layerPosition{0, 0, 0};
};

class TileBlockTerrainLayerData : public MapLayerData {
 public:
  float tileWidth = 0;
  float tileHeight = 0;
  std::int32_t rows = 0;
  std::int32_t cols = 0;
  std::vector<std::uint16_t> tiles;
  std::vector<std::string> tilePrefabPaths;
  bool useGeneratedLOD = false;
  std::vector<HRX::Map::TileBlock> tileBlocks;
  std::map<std::int32_t, std::vector<Vector2>> singleTileTypeAtlasUVMappings;
  std::map<std::int32_t, std::string> singleTileTypeAtlasMaterialMappings;
};

class SplitFogLayerData : public MapLayerData {
 public:
  float tileWidth = 0;
  float tileHeight = 0;
  std::int32_t rows = 0;
  std::int32_t cols = 0;
  std::vector<std::int32_t> tiles;
  std::vector<std::string> fogTilePrefabPaths;
  float fogHeight = 0;
  std::string fogLOD1PrefabPath;
  std::string selectionMaterialPath;
  std::string fogMaskTexPropertyName;
};

struct CityTerritoryData {
  std::int32_t territoryID = 0;
  std::string assetPath;
  Vector3 buildingPosition{0, 0, 0};
  Vector3 position{0, 0, 0};
  Rect worldBounds;
  Color color = Color::White();
};

class CityTerritoryLayerData : public MapLayerData {
 public:
  float tileWidth = 0;
  float tileHeight = 0;
  std::int32_t xTileCount = 0;  // columns
  std::int32_t zTileCount = 0;  // rows
  std::vector<std::int16_t> grids;  // [row, column] at row * xTileCount + column
  std::vector<CityTerritoryData> territories;

  std::int16_t Grid(std::int32_t row, std::int32_t column) const {
    return grids.at(static_cast<std::size_t>(row) * static_cast<std::size_t>(xTileCount) +
                    static_cast<std::size_t>(column));
  }
};

struct RuntimeRegionData {
  std::string assetPath;
  std::string borderLinePrefabPath;
  Rect worldBounds;
  std::int32_t number = 0;
};

class RuntimeRegionLayerData : public MapLayerData {
 public:
  RuntimeRegionLayerData() { config.reset(); }

  float layerWidth = 0;
  float layerHeight = 0;
  std::vector<RuntimeRegionData> regions;
  std::string borderPrefabPath;
};

struct RuntimeRegionColorData {
  std::int32_t id = 0;
  Color color;
};

struct RuntimeRegionColorSubLayerData {
  std::string name;
  std::int32_t horizontalTileCount = 0;
  std::int32_t verticalTileCount = 0;
  float tileWidth = 0;
  float tileHeight = 0;
  std::vector<std::int16_t> regionIDs;
  std::vector<RuntimeRegionColorData> regions;
};

class RuntimeRegionColorLayerData : public MapLayerData {
 public:
  RuntimeRegionColorLayerData() { config.reset(); }

  std::vector<RuntimeRegionColorSubLayerData> layers;
};

}  // namespace HRX::Map::config
