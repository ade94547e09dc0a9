/*
 * Runs MapManager through a map list, data files and cameras that the fixture supplies, and checks
 * what a caller sees afterwards. Most tests put a list at maps/maplist.bytes, put data for the
 * maps that should exist, and then load, switch or unload them by name. The manager, the current
 * map and the camera manager are reached through static calls and share state, so the order of
 * calls inside a test matters: cameras and files come first, then the load, then the checks.
 */
#include <gtest/gtest.h>

#include "map/core/runtime/map.h"
#include "map/core/runtime/map_data.h"
#include "map/core/runtime/map_manager.h"
#include "map/layers/map_layers.h"
#include "map/view/camera/map_camera_setting.h"
#include "map_runtime_fixture.h"
#include "platform/core/console.h"

namespace {

using namespace HRX::Map;
using hrx::test::MapRuntimeTest;
using hrx::test::SmallMap;

using MapManagerTest = MapRuntimeTest;

TEST_F(MapManagerTest, TheSampleWorldLoadsByNameWithOneLayerPerRecord) {
  InitCameras();
  PutSampleWorld();
  int loads = 0;
  // Subscribed before the load so that the count covers it. The repeated LoadMap at the end has to
  // leave it at 1.
  MapManager::loadMapEvent().Add([&] { ++loads; });

  Map* map = MapManager::LoadMap();  // the list's active map
  ASSERT_NE(map, nullptr);
  EXPECT_EQ(map->name(), "sample_world");
  EXPECT_EQ(Map::currentMap(), map);
  EXPECT_EQ(MapManager::curLoadMapName(), "sample_world");
  EXPECT_EQ(loads, 1);
  EXPECT_EQ(map->mapWidth(), 3600);

  // The sample is built a second time from its source to learn which layer records it holds. A
  // record whose name is missing from layerList() gives no layer, so only the others enter the
  // count that is compared with the map's own.
  auto data = HRX::Map::tools::BuildSampleMap(hrx::test::ReadSample("sample_world/map.json"));
  std::size_t tableRecords = 0;
  for (const auto& record : data->map.mapLayers) {
    const bool inTable = MapManager::layerList().contains(record->name);
    tableRecords += inTable;
    if (inTable) EXPECT_NE(map->GetMapLayer(record->name), nullptr) << record->name;
  }
  data->OnDestroy();
  // Every record of the table, and the spline layer every map gets.
  EXPECT_EQ(static_cast<std::size_t>(map->GetMapLayerCount()), tableRecords + 1);
  EXPECT_NE(map->splineLayer(), nullptr);
  EXPECT_NE(map->activeBlendTerrainLayer(), nullptr);
  EXPECT_EQ(map->frontLayer(), map->GetMapLayer("LayerFront"));
  // The entry's camera setting and border clamp.
  EXPECT_EQ(MapCameraMgr::cameraSetting(), MapCameraMgr::GetCameraSetting("default_camera"));
  EXPECT_TRUE(MapCameraMgr::clampBorder());

  // Loading a name that is already loaded returns the same Map and raises no second load event.
  EXPECT_EQ(MapManager::LoadMap("sample_world"), map);
  EXPECT_EQ(loads, 1);
}

// Entry B sets the optional keys and the first A leaves them out, so the two show parsed values
// next to defaults. A repeated name is kept in the list, but lookup by name stops at the first
// entry.
TEST_F(MapManagerTest, TheMapListAndItsDefaults) {
  resources.Put("maps/maplist.bytes", R"({"active_map": "B", "maps": [
      {"name": "A", "origin": [1, 2]},
      {"name": "B", "file_folder": "maps/B", "origin": [10, 0, 20], "load_at_startup": false,
       "camera_clamp_border": true, "enable_update_clip_plane": false},
      {"name": "A", "file_folder": "second"}]})");
  MapManager::LoadSetting("maps/maplist.bytes");
  const auto& maps = MapManager::mapSettings().maps;
  ASSERT_EQ(maps.size(), 3u);
  EXPECT_EQ(MapManager::mapSettings().activeMapName, "B");
  const MapSetting* a = MapManager::GetSetting("A");
  EXPECT_EQ(a, &maps[0]);  // the first of two entries of one name
  EXPECT_EQ(a->origin, platform::Vector3(0, 0, 0));  // two numbers are no origin
  // Keys left out of the entry: loading at startup defaults to true, while the border clamp and
  // the clip plane update take the module-wide settings.
  EXPECT_TRUE(a->loadAtStartup);
  EXPECT_EQ(a->clampBorder, MapModule::cameraClampBorder());
  EXPECT_EQ(a->updateClipPlane, MapModule::enableUpdateClipPlane());
  const MapSetting* b = MapManager::GetSetting("B");
  EXPECT_FALSE(b->loadAtStartup);
  EXPECT_TRUE(b->clampBorder);
  EXPECT_FALSE(b->updateClipPlane);
  EXPECT_EQ(MapManager::GetMapOrigin("B"), platform::Vector3(10, 0, 20));
  // An unknown name gives the zero origin, the same value as an entry without a usable one, so the
  // result cannot tell the two apart.
  EXPECT_EQ(MapManager::GetMapOrigin("none"), platform::Vector3(0, 0, 0));
  // The list's asset is released once it has been parsed; the settings do not depend on it
  // afterwards.
  EXPECT_EQ(resources.unloads.back(), "maps/maplist.bytes");

  // A list without "maps" is a format error, whereas a missing "active_map" is accepted, as the
  // next test shows.
  resources.Put("broken.bytes", R"({"active_map": "B"})");
  EXPECT_THROW(MapManager::LoadSetting("broken.bytes"), platform::FormatError);
}

TEST_F(MapManagerTest, NamesThatFindNoMapLeaveNothingLoaded) {
  // The list has no active map, and no data is put for "gone", so each of the three loads fails at
  // a different step.
  resources.Put("maps/maplist.bytes", R"({"maps": [{"name": "gone", "file_folder": "maps/gone"}]})");
  EXPECT_EQ(MapManager::LoadMap(), nullptr);  // no name and no active map
  EXPECT_EQ(MapManager::LoadMap("unlisted"), nullptr);
  EXPECT_EQ(MapManager::LoadMap("gone"), nullptr);  // listed, but its data file is missing
  EXPECT_EQ(MapManager::FindMap("gone"), nullptr);
  EXPECT_EQ(Map::currentMap(), nullptr);
}

TEST_F(MapManagerTest, UnloadRaisesItsEventOnceAndUnloadAllNone) {
  resources.Put("maps/maplist.bytes", R"({"maps": [{"name": "a", "file_folder": "maps/a"},
                                                   {"name": "b", "file_folder": "maps/b"}]})");
  PutMap("a", *SmallMap(100, 100));
  PutMap("b", *SmallMap(100, 100));
  int unloads = 0;
  MapManager::unloadMapEvent().Add([&] {
    ++unloads;
    // The listener can still look the map up by name. An unload that removed the map before
    // raising the event would fail here.
    EXPECT_NE(MapManager::FindMap("a"), nullptr);  // raised before the map goes
  });
  Map* a = MapManager::LoadMap("a");
  MapManager::LoadMap("b");
  MapManager::SetCurrentMap("a", {0, 50, 0});
  EXPECT_EQ(Map::currentMap(), a);
  MapManager::UnloadMap("a");
  // The name is no longer loaded, so this second call does nothing and the count stays at 1.
  MapManager::UnloadMap("a");
  EXPECT_EQ(unloads, 1);
  // Map "b" is still loaded, but it does not take over as the current map.
  EXPECT_EQ(Map::currentMap(), nullptr);
  // Loaded again so that UnloadAllMaps has both maps to remove; the count must still be 1 after
  // it.
  MapManager::LoadMap("a");
  MapManager::UnloadAllMaps();
  EXPECT_EQ(unloads, 1);
  EXPECT_EQ(Map::currentMap(), nullptr);
  EXPECT_EQ(MapManager::FindMap("b"), nullptr);
}

TEST_F(MapManagerTest, SwitchingMapsMovesTheCameraInTheNextPass) {
  // The starting height of 100 is what lastCameraHeight() reports after the jump.
  InitCameras(100);
  resources.Put("maps/maplist.bytes", R"({"maps": [{"name": "a", "file_folder": "maps/a",
                                                    "default_camera_setting": "default_camera"},
                                                   {"name": "b", "file_folder": "maps/b"}]})");
  PutMap("a", *SmallMap(100, 100));
  PutMap("b", *SmallMap(100, 100));
  Map* a = MapManager::LoadMap("a");
  MapManager::LoadMap("b");  // its entry names no camera setting: logged, the active one stays
  std::vector<std::pair<platform::Vector3, float>> moves;
  MapCameraMgr::SetCameraPositionChangingListener(
      [&](const platform::Vector3& center, float height, float) { moves.emplace_back(center, height); });

  // The y of the position is the camera height: 200 reaches the listener as the height, while the
  // centre it gets lies at y = 0. The current map changes at once, but the camera waits for
  // Update().
  MapManager::SetCurrentMap("a", {10, 200, 20});
  EXPECT_EQ(Map::currentMap(), a);
  EXPECT_TRUE(moves.empty());
  MapCameraMgr::Update();
  ASSERT_EQ(moves.size(), 1u);
  EXPECT_FLOAT_EQ(moves[0].second, 200);
  EXPECT_NEAR(moves[0].first.y, 0, 1e-3f);  // the look-at point lies on the ground
  EXPECT_EQ(MapCameraMgr::currentCameraHeight(), 200);
  EXPECT_EQ(MapCameraMgr::lastCameraHeight(), 100);
  MapCameraMgr::Update();
  EXPECT_EQ(moves.size(), 1u);  // the jump is over
}

// The ground layer is chosen by the class of its record, not by its name: "LayerGround" is also
// the name of the blend terrain record in the next test. The accessors for the other two ground
// classes stay null.
TEST_F(MapManagerTest, TheGroundRecordsClassPicksTheGroundLayer) {
  auto data = SmallMap(200, 200);
  auto ground = std::make_unique<config::TileBlockTerrainLayerData>();
  ground->name = "LayerGround";
  ground->SetID(50);
  ground->rows = 2;
  ground->cols = 2;
  ground->tileWidth = 100;
  ground->tileHeight = 100;
  // One entry for each tile of the 2 by 2 grid.
  ground->tiles = {0, 0, 0, 0};
  ground->tilePrefabPaths = {"ground/a"};
  data->map.mapLayers.push_back(std::move(ground));
  resources.Put("maps/maplist.bytes", R"({"maps": [{"name": "tiles", "file_folder": "maps/tiles"}]})");
  PutMap("tiles", *data);
  Map* map = MapManager::LoadMap("tiles");
  ASSERT_NE(map, nullptr);
  EXPECT_EQ(map->blendTerrainLayer(), nullptr);
  EXPECT_EQ(map->simpleBlendTerrainLayer(), nullptr);
  ASSERT_NE(map->tileBlockTerrainLayer(), nullptr);
  EXPECT_EQ(map->activeBlendTerrainLayer(), map->tileBlockTerrainLayer());
}

TEST_F(MapManagerTest, TerrainHeightOnlyWhenTheMapUsesIt) {
  auto data = SmallMap(200, 200);
  auto ground = std::make_unique<config::BlendTerrainLayerData>();
  ground->name = "LayerGround";
  ground->SetID(60);
  ground->rows = 1;
  ground->cols = 1;
  ground->tileWidth = 100;
  ground->tileHeight = 100;
  ground->getGroundHeightInGame = true;  // the layer keeps the heights it reads
  auto tile = std::make_unique<config::BlendTerrainTileData>();
  tile->index = 15;
  tile->heights = std::vector<float>{0, 10, 20, 30};  // resolution 1: the tile's four corners
  ground->tiles.push_back(std::move(tile));
  data->map.mapLayers.push_back(std::move(ground));
  resources.Put("maps/maplist.bytes", R"({"maps": [{"name": "hills", "file_folder": "maps/hills"}]})");
  PutMap("hills", *data);
  Map* map = MapManager::LoadMap("hills");
  ASSERT_NE(map->blendTerrainLayer(), nullptr);
  EXPECT_EQ(map->GetTerrainHeightAtPos(50, 50), 0);  // the map record does not use terrain height
  // The layer itself: corner (0, 0), and the diagonal's middle from the triangle with (0, 0), (0, g), (g, g).
  EXPECT_FLOAT_EQ(map->blendTerrainLayer()->GetHeightAtPos(0, 0), 0);
  // The middle of a diagonal is the mean of its two ends: (0 + 30) / 2 = 15.
  EXPECT_FLOAT_EQ(map->blendTerrainLayer()->GetHeightAtPos(50, 50), 15);
  // The far edge is excluded: x = 100 is already past the 100 wide tile, so the result is 0 and
  // not the height stored for that corner.
  EXPECT_FLOAT_EQ(map->blendTerrainLayer()->GetHeightAtPos(100, 0) , 0);  // outside the single tile
}

}  // namespace
