/*
 * Turns JSON configuration text into a MapSettings value and installs it as the state behind the
 * MapModule getters. CreateFromFile loads the bytes through the given resource adapter, passes
 * them to ParseSettings and bundles the result with both adapters. The caller then hands that
 * object to Init or InitEditor, which stores it in gModule together with a copy of its settings.
 * Until then mapConfig gives null and settings gives the defaults declared in MapSettings.
 */
#include "map/core/map_module.h"

#include <nlohmann/json.hpp>

#include "map/core/json_helper.h"
#include "map/core/map_resource_mgr.h"
#include "map/core/plugin/map_plugin.h"
#include "map/view/animation/baked_animation_data_manager.h"
#include "map/view/map_touch_manager.h"
#include "platform/core/error.h"
#include "platform/core/run_local.h"

namespace HRX::Map {

namespace {

// The settings are a copy beside the shared pointer, so settings() can return a reference even
// while config is null.
struct ModuleState {
  std::shared_ptr<const MapConfig> config;
  MapSettings settings;
};

platform::RunLocal<ModuleState> gModule;

using D = MapCoreDef;

}  // namespace

// Fills a local value, so a throw part way leaves the installed settings untouched. The default
// passed to an optional read repeats the field's initialiser in MapSettings; change both together,
// or an absent key and a module not yet initialised would give different values.
MapSettings MapConfig::ParseSettings(std::string_view jsonText) {
  // With parser exceptions switched off, malformed or empty text comes back as a discarded value.
  // Text such as [1, 2] parses but is not an object, so the same check refuses it.
  const auto json = nlohmann::ordered_json::parse(jsonText, nullptr, false);
  if (json.is_discarded() || !json.is_object()) {
    throw platform::FormatError("the map module configuration is not a JSON object");
  }
  using H = JsonHelper;
  MapSettings s;
  s.runtimeMapResDirectory = H::ReadRequiredString(json, D::MAP_DIR_NAME);
  s.configResDir = H::ReadRequiredString(json, D::MAP_CONFIG_DIR_NAME);
  s.intuitiveZoomConfigFilePath = H::ReadRequiredString(json, D::MAP_INTUITIVE_ZOOM_FILE_NAME);
  s.defaultNavmeshCreationMode = D::GetNavigationMode(H::ReadRequiredString(json, D::MAP_NAVIGATION_MODE_NAME));
  s.defaultGlobalObstacleCreationMode = D::GetObstacleMode(H::ReadRequiredString(json, D::MAP_GLOBAL_OBSTACLE_MODE_NAME));
  s.useOnly15Prefab = H::ReadBoolean(json, D::MAP_USE_15_GROUND_PREFAB_NAME, true);
  s.usePrefabOutline = H::ReadBoolean(json, D::MAP_USE_PREFAB_OUTLINE_NAME, false);
  s.defaultFrontTileSize = H::ReadFloat(json, D::MAP_FRONT_TILE_SIZE_NAME, 180);
  s.defaultGroundTileSize = H::ReadFloat(json, D::MAP_GROUND_TILE_SIZE_NAME, 180);
  s.defaultNPCRegionSize = H::ReadFloat(json, D::MAP_NPC_REGION_SIZE_NAME, 180);
  s.defaultSplitFogTileSize = H::ReadFloat(json, D::MAP_SPLIT_FOG_TILE_SIZE_NAME, 180);
  s.displayRailwayLayer = H::ReadBoolean(json, D::MAP_DISPLAY_RAILWAY_LAYER_NAME, false);
  s.displayCircleBorderLayer = H::ReadBoolean(json, D::MAP_DISPLAY_CIRCLE_BORDER_LAYER_NAME, false);
  s.cameraClampBorder = H::ReadBoolean(json, D::MAP_CAMERA_CLAMP_BORDER_NAME, false);
  s.cameraCheckCircleBorderCollision = H::ReadBoolean(json, D::MAP_CAMERA_CHECK_CIRCLE_BORDER_COLLISION_NAME, false);
  s.cameraBorderColliderRadius = H::ReadFloat(json, D::MAP_CAMERA_BORDER_COLLIDER_RADIUS_NAME, 3670);
  s.showHorde = H::ReadBoolean(json, D::MAP_SHOW_HORDE_NAME, false);
  s.useNewCameraHeightAutoUpdateAlgorithm = H::ReadBoolean(json, D::MAP_USE_NEW_CAMERA_HEIGHT_AUTO_UPDATE_ALGORITHM, false);
  s.obstacleGridSize = H::ReadFloat(json, D::MAP_OBSTACLE_GRID_SIZE_NAME, 0);
  s.showDemoFunction = H::ReadBoolean(json, D::MAP_SHOW_DEMO_FUNCTION_NAME, false);
  // No default is passed here, and readers of the field must allow for nullopt.
  s.cameraSettingFilePaths = H::ReadStringList(json, D::MAP_CAMERA_SETTINGS_NAME);
  s.enableCameraCollision = H::ReadBoolean(json, D::MAP_ENABLE_CAMERA_COLLISION_NAME, true);
  s.defaultGroundBakingShader = H::ReadRequiredString(json, D::MAP_GROUND_BAKING_SHADER_NAME);
  s.defaultObstacleMaterial = H::ReadRequiredString(json, D::MAP_OBSTACLE_MATERIAL_NAME);
  s.brushFolderPath = H::ReadRequiredString(json, D::MAP_BRUSH_FOLDER_NAME);
  s.useFakePrefab = H::ReadBoolean(json, D::MAP_USE_FAKE_PREFAB_NAME, true);
  s.intuitiveConfigUnitName = H::ReadString(json, D::MAP_INTUITIVE_ZOOM_UNIT_NAME, "unit");
  s.groundTileMakerDefaultRuntimeAssetFolder =
      H::ReadString(json, D::MAP_GROUND_TILE_MAKER_DEFAULT_RUNTIME_ASSET_FOLDER_NAME, "");
  s.groundTileMakerDefaultEditorAssetFolder = H::ReadString(json, D::MAP_GROUND_TILE_MAKER_DEFAULT_EDITOR_ASSET_FOLDER, "");
  s.groundTileMakerDefaultTileSize = H::ReadInt(json, D::MAP_GROUND_TILE_MAKER_DEFAULT_TILE_SIZE, 180);
  s.groundTileMakerDefaultMaskTextureSize = H::ReadInt(json, D::MAP_GROUND_TILE_MAKER_DEFAULT_MASK_TEXTURE_SIZE, 512);
  s.groundTileMakerDefaultMaskTextureName = H::ReadString(json, D::MAP_GROUND_TILE_MAKER_DEFAULT_MASK_TEXTURE_NAME, "");
  s.groundTileMakerDefaultInitChannelData = H::ReadBoolean(json, D::MAP_GROUND_TILE_MAKER_DEFAULT_INIT_CHANNEL_DATA, false);
  s.groundTileMakerDefaultNormalizeColor = H::ReadBoolean(json, D::MAP_GROUND_TILE_MAKER_DEFAULT_NORMALIZE_COLOR, false);
  s.groundTileMakerDefaultMaterialPath = H::ReadString(json, D::MAP_GROUND_TILE_MAKER_DEFAULT_MATERIAL_PATH, "");
  s.frameActionMaxExecuteTime = H::ReadInt(json, D::MAP_FRAME_ACTION_MAX_EXECUTE_TIME, 3);
  s.doNotExportFrontLayerModelTemplates = H::ReadBoolean(json, D::MAP_DONT_EXPORT_FRONT_LAYER_MODEL_TEMPLATES_NAME, false);
  s.mapListDir = H::ReadString(json, D::MAP_LIST_DIR_NAME, "");
  s.bakedAnimDataPath = H::ReadString(json, D::MAP_BAKED_ANIM_DATA_PATH, "");
  s.groundTileAtlasInfoDir = H::ReadString(json, D::MAP_GROUND_TILE_ATLAS_INFO_PATH, "");
  s.defaultTerritoryMaterialPath = H::ReadString(json, D::MAP_DEFAULT_TERRITORY_MATERIAL_PATH, "");
  s.enableUpdateClipPlane = H::ReadBoolean(json, D::MAP_ENABLE_UPDATE_CLIP_PLANE, true);
  s.is2DGame = H::ReadBoolean(json, D::MAP_IS_2D_GAME, false);
  s.projectName = H::ReadString(json, D::MAP_PROJECT_NAME, "");
  s.useMapLargeTileForDecorationLayer = H::ReadBoolean(json, D::MAP_USE_MAP_LARGE_TILE_FOR_DECORATION_LAYER, true);
  s.wrongGroundLODOrientation = H::ReadBoolean(json, D::MAP_WRONG_GROUND_LOD_ORIENTATION, true);
  s.preloadGroundLayerTile = H::ReadBoolean(json, D::MAP_PRELOAD_GROUND_LAYER_TILE, false);
  s.defaultGroundBakingShaderTexturePropertyName =
      H::ReadString(json, D::MAP_GROUND_BAKING_SHADER_TEXTURE_PROPERTY_NAME, "_MainTex");
  s.pluginList = H::ReadString(json, D::MAP_PLUGIN_LIST_NAME, "");
  s.useNewConfigFormat = H::ReadBoolean(json, D::MAP_USE_NEW_CONFIG_FORMAT, false);
  s.hideWallWhenMainBuildingAtFinalPosition =
      H::ReadBoolean(json, D::MAP_HIDE_WALL_WHEN_MAIN_BUILDING_AT_FINAL_POSITION, true);
  s.generateRiverMaterial = H::ReadBoolean(json, D::MAP_GENERATE_RIVER_MATERIAL, true);
  s.rotatedUVMeshPath = H::ReadString(json, D::MAP_ROTATED_UV_MESH_PATH, "");
  s.supportGroundHeightChange = H::ReadBoolean(json, D::MAP_SUPPORT_GROUND_HEIGHT_CHANGE, true);
  s.useCameraShakeByDistance = H::ReadBoolean(json, D::MAP_USE_CAMERA_SHAKE_BY_DISTANCE, false);
  s.enableResizeMap = H::ReadBoolean(json, D::MAP_ENABLE_RESIZE_MAP, false);
  return s;
}

// A null resMgr is turned away before the guard exists, because the guard's destructor calls
// through that pointer. touchManager is stored as given, null included. Check the result before
// installing it, since InitEditor throws on null.
std::shared_ptr<const MapConfig> MapConfig::CreateFromFile(const std::string& configFilePath, IMapResourceMgr* resMgr,
                                                           IMapTouchManager* touchManager) {
  if (!resMgr) return nullptr;
  // Pairs the load with its UnloadText on the early return, on a throw from ParseSettings and on
  // success. Declared before bytes, it is destroyed after it, so the release comes once the
  // content is no longer used.
  struct Release {
    IMapResourceMgr* mgr;
    const std::string& path;
    ~Release() { mgr->UnloadText(path); }
  } release{resMgr, configFilePath};
  auto bytes = resMgr->LoadTextBytes(configFilePath);
  if (!bytes) return nullptr;
  // The view carries its own length, so the bytes need no terminating zero.
  const std::string_view text(reinterpret_cast<const char*>(bytes->data()), bytes->size());
  return std::make_shared<const MapConfig>(ParseSettings(text), resMgr, touchManager);
}

// A null config makes InitEditor throw, so the dereference is reached only with an object. The
// pointer is copied, not moved, because pluginList is still read from it afterwards.
void MapModule::Init(std::shared_ptr<const MapConfig> config) {
  InitEditor(config);
  MapPlugin::LoadPluginList(config->pluginList);
}

// The null check precedes the first write, so a refused call keeps the previous configuration.
void MapModule::InitEditor(std::shared_ptr<const MapConfig> config) {
  if (!config) throw platform::MissingObject("the map module needs a configuration");
  auto& state = *gModule;
  state.config = config;
  // The adapters go in before the baked-animation step, so a load made there through
  // MapModuleResourceMgr reaches the new one.
  MapModuleResourceMgr::SetResourceManagerImpl(config->resourceManagerImpl);
  MapTouchManager::SetTouchManagerImpl(config->touchManagerImpl);
  // Copies only the MapSettings base of the MapConfig; the adapter pointers stay in config.
  state.settings = *config;
  // A non-string value in the file leaves nullopt here, which is folded into the same empty path
  // that an absent key gives.
  BakedAnimationDataManager::Init(config->bakedAnimDataPath.value_or(""));
}

std::shared_ptr<const MapConfig> MapModule::mapConfig() { return gModule->config; }

// The reference points into gModule, so a later InitEditor changes the values behind it. Hold the
// pointer from mapConfig to keep one configuration's values.
const MapSettings& MapModule::settings() { return gModule->settings; }

}  // namespace HRX::Map
