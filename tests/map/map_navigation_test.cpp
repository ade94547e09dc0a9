// The map's obstacle, grid-region and navigation queries on a map loaded from its data file.
#include <gtest/gtest.h>

#include "map/core/map_core_def.h"
#include "map/core/runtime/map.h"
#include "map/core/runtime/map_manager.h"
#include "map_runtime_fixture.h"
#include "nav_fixtures.h"

namespace {

using namespace HRX::Map;
using hrx::test::SmallMap;

class MapNavigationTest : public hrx::test::MapRuntimeTest {
 protected:
  Map* LoadObstacleMap() {
    resources.Put("maps/maplist.bytes", R"({"maps": [{"name": "a", "file_folder": "maps/a"}]})");
    auto data = SmallMap(100, 100);
    // Replaces the folder set by SmallMap, so that it agrees with the map list and with the key
    // PutMap writes under; the route test builds the path of its navigation file from it.
    data->setting.dataFolder = "maps/a";
    // A global obstacle triangle (10, 10), (10, 20), (20, 10); local regions of 50 with shape 3 in region (1, 0).
    data->globalObstacleManager.obstacleVertices = {{10, 0, 10}, {10, 0, 20}, {20, 0, 10}};
    data->globalObstacleManager.obstacleIndices = {0, 1, 2};
    // One bit for each 50 by 50 cell: bit 1 marks cell (1, 0), and bit 0 leaves cell (0, 0) free.
    data->globalObstacleManager.gridObstacles = std::vector<std::uint8_t>{0b10};
    data->globalObstacleManager.gridSize = 50;
    data->localObstacleManager.regionWidth = 50;
    data->localObstacleManager.regionHeight = 50;
    data->localObstacleManager.tiles = {0, 3, 0, 0};
    // The vertices are relative to the region. Region (1, 0) starts at x 50, so the query at (52,
    // 2) falls on the point (2, 2) of this triangle.
    data->localObstacleManager.obstacles = {{3, {{0, 0, 0}, {0, 0, 10}, {10, 0, 0}}, {0, 1, 2}}};
    config::GridRegionSetting grid;
    grid.horizontalGridCount = 2;
    grid.verticalGridCount = 2;
    grid.gridWidth = 50;
    grid.gridHeight = 50;
    // Stored row by row: position (75, 75) lies in cell (1, 1), index 1 * 2 + 1 = 3, which holds
    // the region 4.
    grid.gridData = {1, 2, 3, 4};
    data->gridRegionSetting = grid;
    PutMap("a", *data);
    return MapManager::LoadMap("a");
  }
};

TEST_F(MapNavigationTest, ObstaclesAndRegionsOfTheMapFile) {
  Map* map = LoadObstacleMap();
  ASSERT_TRUE(map);
  EXPECT_TRUE(map->IsIntersectedWithObstacles(12, 12, 0.5f));    // global
  EXPECT_TRUE(map->IsIntersectedWithObstacles(52, 2, 1, true));  // local, region (1, 0)
  EXPECT_FALSE(map->IsIntersectedWithObstacles(30, 30, 1));
  EXPECT_TRUE(map->IsIntersectedWithObstacles(0.5f, 50, 1));  // leaves the map
  EXPECT_TRUE(map->IsObstacleGrid(1, 0));
  EXPECT_FALSE(map->IsObstacleGrid(0, 0));
  EXPECT_EQ(map->GetRegionID({75, 0, 75}), 4);
  std::vector<std::int32_t> ids;
  // The circle reaches from x 49 to 51 and so touches both cells of the first row.
  map->GetIntersectedRegions({50, 0, 25}, 1, ids);
  EXPECT_EQ(ids, (std::vector<std::int32_t>{1, 2}));
  MapManager::UnloadMap("a");
}

TEST_F(MapNavigationTest, RoutesInWorldPositions) {
  Map* map = LoadObstacleMap();
  ASSERT_TRUE(map);
  const MeshCfg cfg = hrx::test::MakeCellMesh({{0, 0}, {1, 0}});
  resources.files["maps/a/NavMesh1.bytes"] =
      hrx::test::BinaryMesh{.version = 1, .indices = cfg.Triangles, .vertices = cfg.Vertices}.Write();
  // The stale point shows that a query without navigation empties the list instead of leaving it
  // alone.
  std::vector<platform::Vector3> path{{9, 9, 9}};
  map->FindPath(map->origin() + platform::Vector3{2, 0, 5}, map->origin() + platform::Vector3{18, 0, 5}, path);
  EXPECT_TRUE(path.empty());  // nothing built yet
  map->StartInitNavigation(map->dataFolder() + "/" + std::string(MapCoreDef::MAP_NAV_MESH_DATA_FILE_NAME));
  // The result of the start call may be queried only after this wait.
  map->WaitInitNavigation();
  map->FindPath(map->origin() + platform::Vector3{2, 0, 5}, map->origin() + platform::Vector3{18, 0, 5}, path);
  // Nothing bends the way between the two neighbouring cells, so the path is just its two ends,
  // given back in world positions.
  EXPECT_EQ(path, (std::vector<platform::Vector3>{map->origin() + platform::Vector3{2, 0, 5},
                                                  map->origin() + platform::Vector3{18, 0, 5}}));
  EXPECT_TRUE(map->GetRegionState(3));
  map->UninitNavigation();
  // The list still holds the two points of the last route, so an empty list shows that this query
  // cleared it.
  map->FindPath(map->origin() + platform::Vector3{2, 0, 5}, map->origin() + platform::Vector3{18, 0, 5}, path);
  EXPECT_TRUE(path.empty());
  MapManager::UnloadMap("a");
}

}  // namespace
