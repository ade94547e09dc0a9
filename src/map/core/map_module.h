// The map module's configuration: read once a run from the JSON file "mapconfig.bytes" through the host's resource
// adapter (MapConfig::CreateFromFile), then installed for the whole module with MapModule::Init, which keeps every
// setting, installs the resource and touch adapters and initialises the baked-animation data. Main thread.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "map/core/map_core_def.h"

namespace HRX::Map {

class IMapResourceMgr;
class IMapTouchManager;

// Every setting of the configuration file, in the order the keys are read. A string setting whose value in the file
// is not a string is nothing (nullopt).
struct MapSettings {
  std::optional<std::string> runtimeMapResDirectory;       // "map_dir", required
  std::optional<std::string> configResDir;                 // "config_dir", required
  std::optional<std::string> intuitiveZoomConfigFilePath;  // "intuitive_zoom_file", required
  NavigationCreateMode defaultNavmeshCreationMode = NavigationCreateMode::CreateLandNavigationMesh;  // required
  NavigationCreateMode defaultGlobalObstacleCreationMode = NavigationCreateMode::CreateLandObstacles;  // required
  bool useOnly15Prefab = true;
  bool usePrefabOutline = false;
  float defaultFrontTileSize = 180;
  float defaultGroundTileSize = 180;
  float defaultNPCRegionSize = 180;
  float defaultSplitFogTileSize = 180;
  bool displayRailwayLayer = false;
  bool displayCircleBorderLayer = false;
  bool cameraClampBorder = false;
  bool cameraCheckCircleBorderCollision = false;
  float cameraBorderColliderRadius = 3670;
  bool showHorde = false;
  bool useNewCameraHeightAutoUpdateAlgorithm = false;
  float obstacleGridSize = 0;
  bool showDemoFunction = false;
  std::optional<std::vector<std::string>> cameraSettingFilePaths;
  bool enableCameraCollision = true;
  std::optional<std::string> defaultGroundBakingShader;  // required
  std::optional<std::string> defaultObstacleMaterial;    // required
  std::optional<std::string> brushFolderPath;            // required
  bool useFakePrefab = true;
  std::optional<std::string> intuitiveConfigUnitName = "unit";
  std::optional<std::string> groundTileMakerDefaultRuntimeAssetFolder = "";
  std::optional<std::string> groundTileMakerDefaultEditorAssetFolder = "";
  std::int32_t groundTileMakerDefaultTileSize = 180;
  std::int32_t groundTileMakerDefaultMaskTextureSize = 512;
  std::optional<std::string> groundTileMakerDefaultMaskTextureName = "";
  bool groundTileMakerDefaultInitChannelData = false;
  bool groundTileMakerDefaultNormalizeColor = false;
  std::optional<std::string> groundTileMakerDefaultMaterialPath = "";
  std::int32_t frameActionMaxExecuteTime = 3;  // milliseconds a frame for the map's frame actions
  bool doNotExportFrontLayerModelTemplates = false;
  std::optional<std::string> mapListDir = "";
  std::optional<std::string> bakedAnimDataPath = "";
  std::optional<std::string> groundTileAtlasInfoDir = "";
  std::optional<std::string> defaultTerritoryMaterialPath = "";
  bool enableUpdateClipPlane = true;
  bool is2DGame = false;
  std::optional<std::string> projectName = "";
  bool useMapLargeTileForDecorationLayer = true;
  bool wrongGroundLODOrientation = true;
  bool preloadGroundLayerTile = false;
  std::optional<std::string> defaultGroundBakingShaderTexturePropertyName = "_MainTex";
  std::optional<std::string> pluginList = "";
  bool useNewConfigFormat = false;
  bool hideWallWhenMainBuildingAtFinalPosition = true;
  bool generateRiverMaterial = true;
  std::optional<std::string> rotatedUVMeshPath = "";
  bool supportGroundHeightChange = true;
  bool useCameraShakeByDistance = false;
  bool enableResizeMap = false;
};

// One read configuration with the host's two adapters (not owned). Made only by its constructor; held as const.
struct MapConfig : MapSettings {
  MapConfig(MapSettings settings, IMapResourceMgr* resourceManager, IMapTouchManager* touchManager)
      : MapSettings(std::move(settings)), resourceManagerImpl(resourceManager), touchManagerImpl(touchManager) {}

  IMapResourceMgr* resourceManagerImpl;
  IMapTouchManager* touchManagerImpl;

  // Null when the adapter has no such file. A required key that is absent raises MissingKey; text that is not a
  // JSON object, or a value that does not convert, raises FormatError. The file is released in every case.
  static std::shared_ptr<const MapConfig> CreateFromFile(const std::string& configFilePath, IMapResourceMgr* resMgr,
                                                         IMapTouchManager* touchManager);
  // The settings of JSON text; raises like CreateFromFile.
  static MapSettings ParseSettings(std::string_view jsonText);
};

class MapModule {
 public:
  // InitEditor, then loads the plug-in layer list that the configuration names (map_plugin.h).
  static void Init(std::shared_ptr<const MapConfig> config);
  // Keeps the configuration, installs its adapters, copies its settings and initialises the baked-animation data.
  static void InitEditor(std::shared_ptr<const MapConfig> config);

  // The configuration last installed, or null.
  static std::shared_ptr<const MapConfig> mapConfig();
  // Every setting as last installed (the defaults before the first Init).
  static const MapSettings& settings();

  static const std::optional<std::string>& runtimeMapResDirectory() { return settings().runtimeMapResDirectory; }
  static const std::optional<std::string>& configResDirectory() { return settings().configResDir; }
  static bool useOnly15Prefab() { return settings().useOnly15Prefab; }
  static NavigationCreateMode defaultNavMeshCreateMode() { return settings().defaultNavmeshCreationMode; }
  static NavigationCreateMode defaultGlobalObstacleCreateMode() {
    return settings().defaultGlobalObstacleCreationMode;
  }
  static const std::optional<std::string>& brushFolder() { return settings().brushFolderPath; }
  static const std::optional<std::string>& pluginListFilePath() { return settings().pluginList; }
  static float defaultGroundTileSize() { return settings().defaultGroundTileSize; }
  static float defaultFrontTileSize() { return settings().defaultFrontTileSize; }
  static bool cameraClampBorder() { return settings().cameraClampBorder; }
  static bool cameraCheckCircleBorderCollision() { return settings().cameraCheckCircleBorderCollision; }
  static float cameraBorderColliderRadius() { return settings().cameraBorderColliderRadius; }
  static float obstacleGridSize() { return settings().obstacleGridSize; }
  static const std::optional<std::vector<std::string>>& cameraSettings() { return settings().cameraSettingFilePaths; }
  static bool enableCameraCollision() { return settings().enableCameraCollision; }
  static const std::optional<std::string>& defaultObstacleMaterial() { return settings().defaultObstacleMaterial; }
  static bool useNewCameraHeightAutoUpdateAlgorithm() { return settings().useNewCameraHeightAutoUpdateAlgorithm; }
  static std::int64_t frameActionMaxExecuteTime() { return settings().frameActionMaxExecuteTime; }
  static bool doNotExportFrontLayerModelTemplates() { return settings().doNotExportFrontLayerModelTemplates; }
  static const std::optional<std::string>& mapListDir() { return settings().mapListDir; }
  static bool enableUpdateClipPlane() { return settings().enableUpdateClipPlane; }
  static bool is2DGame() { return settings().is2DGame; }
  static bool wrongGroundLODOrientation() { return settings().wrongGroundLODOrientation; }
  static bool preloadGroundLayerTile() { return settings().preloadGroundLayerTile; }
  static bool hideWallWhenMainBuildingAtFinalPosition() { return settings().hideWallWhenMainBuildingAtFinalPosition; }
  static bool supportGroundHeightChange() { return settings().supportGroundHeightChange; }
};

// The viewport used instead of the frustum's footprint when the camera looks almost flat and is low: viewportWidth
// wide around the camera's x, viewportHeight deep from 5 units before its z.
struct ViewportUpdateSetting {
  float cameraRotationThreshold = 25;  // degrees of pitch
  float cameraHeightThreshold = 10;
  float viewportWidth = 100;
  float viewportHeight = 300;
};

}  // namespace HRX::Map
