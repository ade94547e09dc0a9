/*
 * Checks how the map module's JSON configuration becomes settings and how those settings reach the
 * static accessors. Parsing is tested on strings made from a fixed set of required keys plus the
 * entries a test adds, covering defaults, conversions and errors. The last test takes the whole
 * path: a file is read through fake resources into a config, and Init then installs the touch
 * source, the resource manager and the baked-animation data. Init comes second because it is what
 * loads the baked file named by the config.
 */
#include <gtest/gtest.h>

#include "fake_resources.h"
#include "map/core/map_module.h"
#include "map/view/animation/baked_animation_data_manager.h"
#include "map/view/map_touch_manager.h"
#include "platform/core/binary_io.h"
#include "support/client_test.h"

namespace {

using HRX::Map::MapConfig;
using HRX::Map::MapModule;
using HRX::Map::MapSettings;

// Left without braces so that further entries can be joined on before the object is closed.
constexpr std::string_view kRequired =
    R"("map_dir": "maps", "config_dir": "cfg", "intuitive_zoom_file": "z", "navigation_mode": "island",
       "global_obstacle_mode": "island_ocean", "ground_baking_shader": "s", "obstacle_material": "m",
       "brush_folder": "b")";

// The extra entries go after the required ones, so a key given in both places appears twice and
// the later value counts. Tests override required values this way.
MapSettings Parse(std::string_view extra = {}) {
  std::string text = "{" + std::string(kRequired);
  if (!extra.empty()) text += ", " + std::string(extra);
  return MapConfig::ParseSettings(text + "}");
}

TEST(MapModuleConfigTest, RequiredKeysAloneGiveTheDefaults) {
  const MapSettings s = Parse();
  EXPECT_EQ(s.runtimeMapResDirectory, "maps");
  EXPECT_EQ(s.defaultNavmeshCreationMode, HRX::Map::NavigationCreateMode::CreateIslandNavigationMesh);
  EXPECT_EQ(s.defaultGlobalObstacleCreationMode, HRX::Map::NavigationCreateMode::CreateIslandAndOceanObstacles);
  for (float size : {s.defaultFrontTileSize, s.defaultGroundTileSize, s.defaultNPCRegionSize, s.defaultSplitFogTileSize}) {
    EXPECT_EQ(size, 180);
  }
  EXPECT_EQ(s.cameraBorderColliderRadius, 3670);
  EXPECT_EQ(s.obstacleGridSize, 0);
  EXPECT_EQ(s.frameActionMaxExecuteTime, 3);
  EXPECT_EQ(s.groundTileMakerDefaultTileSize, 180);
  EXPECT_EQ(s.groundTileMakerDefaultMaskTextureSize, 512);
  EXPECT_EQ(s.intuitiveConfigUnitName, "unit");
  EXPECT_EQ(s.defaultGroundBakingShaderTexturePropertyName, "_MainTex");
  EXPECT_FALSE(s.cameraSettingFilePaths.has_value());
  const bool trueByDefault[] = {s.useOnly15Prefab, s.enableCameraCollision, s.useFakePrefab,
                                s.enableUpdateClipPlane, s.useMapLargeTileForDecorationLayer,
                                s.wrongGroundLODOrientation, s.hideWallWhenMainBuildingAtFinalPosition,
                                s.generateRiverMaterial, s.supportGroundHeightChange};
  for (bool b : trueByDefault) EXPECT_TRUE(b);
  const bool falseByDefault[] = {s.usePrefabOutline, s.displayRailwayLayer, s.displayCircleBorderLayer,
                                 s.cameraClampBorder, s.cameraCheckCircleBorderCollision, s.showHorde,
                                 s.useNewCameraHeightAutoUpdateAlgorithm, s.showDemoFunction,
                                 s.groundTileMakerDefaultInitChannelData, s.groundTileMakerDefaultNormalizeColor,
                                 s.doNotExportFrontLayerModelTemplates, s.is2DGame, s.preloadGroundLayerTile,
                                 s.useNewConfigFormat, s.useCameraShakeByDistance, s.enableResizeMap};
  for (bool b : falseByDefault) EXPECT_FALSE(b);
}

TEST(MapModuleConfigTest, ValuesConvertByKind) {
  // Halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4. Truncating would give 3 for the
  // second, and rounding halves up would give 3 for the first.
  EXPECT_EQ(Parse(R"("frame_action_max_execute_time": 2.5)").frameActionMaxExecuteTime, 2);
  EXPECT_EQ(Parse(R"("frame_action_max_execute_time": 3.5)").frameActionMaxExecuteTime, 4);
  EXPECT_EQ(Parse(R"("frame_action_max_execute_time": "7")").frameActionMaxExecuteTime, 7);
  // One element that is not a string drops the whole list, not just that element.
  EXPECT_FALSE(Parse(R"("camera_settings": ["a", 5])").cameraSettingFilePaths.has_value());
  // An empty list is kept as a list, distinct from a missing one.
  EXPECT_EQ(Parse(R"("camera_settings": [])").cameraSettingFilePaths, std::vector<std::string>{});
  // This flag is true by default, so the false can only come from the number 0.
  EXPECT_FALSE(Parse(R"("use_15_ground_prefab": 0)").useOnly15Prefab);
  EXPECT_TRUE(Parse(R"("2d_game": "TRUE")").is2DGame);
  // A number is not turned into text: the setting stays unset.
  EXPECT_FALSE(Parse(R"("project": 12)").projectName.has_value());
  // A required key has to be present, but a value of the wrong kind does not raise; it leaves the
  // setting empty.
  EXPECT_FALSE(Parse(R"("map_dir": 3, "x": 0)").runtimeMapResDirectory.has_value());
  EXPECT_EQ(Parse(R"("front_tile_size": "90.5")").defaultFrontTileSize, 90.5f);
  // An unknown mode name falls back to the land mesh without an error, unlike the unreadable flags
  // and numbers in the next test.
  EXPECT_EQ(Parse(R"("navigation_mode": "nowhere")").defaultNavmeshCreationMode,
            HRX::Map::NavigationCreateMode::CreateLandNavigationMesh);
}

TEST(MapModuleConfigTest, BadFilesRaise) {
  EXPECT_THROW(MapConfig::ParseSettings(R"({"map_dir": "m"})"), platform::MissingKey);
  // Valid JSON is not enough: the top level has to be an object.
  EXPECT_THROW(MapConfig::ParseSettings("[1, 2]"), platform::FormatError);
  EXPECT_THROW(MapConfig::ParseSettings("{ not json"), platform::FormatError);
  EXPECT_THROW(Parse(R"("show_horde": "maybe")"), platform::FormatError);
  EXPECT_THROW(Parse(R"("front_tile_size": "wide")"), platform::FormatError);
  // 1e20 exceeds even a 64-bit integer, so it is refused rather than wrapped or clamped.
  EXPECT_THROW(Parse(R"("frame_action_max_execute_time": 1e20)"), platform::FormatError);
}

class CountingTouches : public HRX::Map::IMapTouchManager {
 public:
  // A fixed count that the test can recognise once it comes back through the static touch manager.
  std::int32_t touchCount() override { return 2; }
  HRX::Map::IMapTouch* GetTouch(std::int32_t) override { return nullptr; }
};

using MapModuleTest = hrx::test::ClientTest;

TEST_F(MapModuleTest, CreateFromFileReadsReleasesAndInstalls) {
  hrx::test::FakeMapResources resources;
  CountingTouches touches;
  EXPECT_EQ(MapConfig::CreateFromFile("missing.bytes", &resources, &touches), nullptr);
  // The path is unloaded even though nothing was found, so a failed load is still paired with a
  // release.
  EXPECT_EQ(resources.unloads, std::vector<std::string>{"missing.bytes"});

  resources.Put("mapconfig.bytes", "{" + std::string(kRequired) +
                                       R"(, "ground_tile_size": 90, "baked_anim_data_path": "baked.bytes"})");
  // Builds the baked file by hand; the fields carry no names, so order and width of the writes
  // must match the reader.
  platform::BinaryWriter baked;
  baked.WriteI32(0);
  baked.WriteI32(2);
  baked.WriteBool(true);
  baked.WriteI32(0);
  // Strings are a 32-bit length followed by the characters: 6 for the folder name below.
  baked.WriteI32(6);
  baked.WriteChars("Baked/");
  // Three names follow, with one empty and one repeated, to show what the reader keeps.
  baked.WriteI32(3);
  for (std::string_view name : {"horse", "", "horse"}) {
    baked.WriteI32(static_cast<std::int32_t>(name.size()));
    baked.WriteChars(name);
  }
  baked.WriteBool(false);
  resources.files["baked.bytes"] = baked.Take();

  auto config = MapConfig::CreateFromFile("mapconfig.bytes", &resources, &touches);
  ASSERT_NE(config, nullptr);
  // The baked file has not been touched yet; creating the config only reads its own file.
  EXPECT_EQ(resources.unloads.back(), "mapconfig.bytes");
  MapModule::Init(config);
  EXPECT_EQ(MapModule::mapConfig(), config);
  // The file's 90 replaces the default of 180.
  EXPECT_EQ(MapModule::defaultGroundTileSize(), 90);
  EXPECT_EQ(MapModule::defaultNavMeshCreateMode(), HRX::Map::NavigationCreateMode::CreateIslandNavigationMesh);
  EXPECT_EQ(MapModule::defaultGlobalObstacleCreateMode(), HRX::Map::NavigationCreateMode::CreateIslandAndOceanObstacles);
  EXPECT_EQ(MapModule::brushFolder(), "b");
  // A path the file does not give reads as an empty string here, so callers get no optional to
  // unwrap.
  EXPECT_EQ(MapModule::pluginListFilePath(), "");
  EXPECT_EQ(HRX::Map::MapTouchManager::touchCount(), 2);
  EXPECT_EQ(HRX::Map::MapModuleResourceMgr::resourceManagerImpl(), &resources);
  EXPECT_EQ(HRX::Map::BakedAnimationDataManager::bakedPrefabDirectory(), "Baked/");
  // Three names went in and one remains: the empty one is skipped and the repeated one merges in
  // the set.
  EXPECT_EQ(HRX::Map::BakedAnimationDataManager::bakedPrefabNames(), std::set<std::string>{"horse"});
  EXPECT_EQ(resources.unloads.back(), "baked.bytes");

  // The baked-animation data initialises once a run.
  const auto loads = resources.loads.size();
  MapModule::Init(config);
  EXPECT_EQ(resources.loads.size(), loads);
  EXPECT_THROW(MapModule::Init(nullptr), platform::MissingObject);
}

}  // namespace
