/*
 * Checks how camera height becomes a zoom, how a zoom picks a detail level, and how layers follow
 * the view and map cells to world positions. The height tests load a small map and set the
 * camera's height range, which the zoom depends on. The level tables are mostly tested on their
 * own, with thresholds that keep a level from flickering near its boundary. The grid tests use a
 * bare layer data object and compare positions for rectangular and hexagonal cells.
 */
#include <gtest/gtest.h>

#include "map/core/layer/coordinate_converter.h"
#include "map/core/layer/map_layer.h"
#include "map/core/layer/map_layer_lod.h"
#include "map/core/layer/map_layer_viewport.h"
#include "map/core/runtime/map.h"
#include "map/core/runtime/map_data.h"
#include "map/core/runtime/map_manager.h"
#include "map/view/camera/map_camera_setting.h"
#include "map/layers/map_layers.h"
#include "map_runtime_fixture.h"

namespace {

using namespace HRX::Map;
using hrx::test::MapRuntimeTest;
using platform::Rect;
using platform::Vector2;
using platform::Vector2Int;
using platform::Vector3;

using LOD = MapLayerLODConfig::LOD;

LOD Level(float changeZoom, float threshold, MapLayerLODConfigFlag flag = MapLayerLODConfigFlag::None) {
  return LOD("", changeZoom, threshold, false, 100, false, flag, 0);
}

class MapLODTest : public MapRuntimeTest {
 protected:
  // A map whose levels start at 20, 60 and 150 m, with the sample camera's maximum height raised to 300 m.
  void SetUp() override {
    MapRuntimeTest::SetUp();
    InitCameras();
    // The upper limit also closes the last level: it starts at 150 m and runs to 300 m, so zoom 2
    // to 3 covers that stretch.
    MapCameraMgr::cameraSetting()->SetCustomCameraHeightRange(30, 300);
    map = std::make_unique<Map>("lod", Vector3(0, 0, 0), false, nullptr);
    auto data = hrx::test::SmallMap(100, 100);
    data->map.lodConfig.lods = {{"", 0, false, {}}, {"", 60, false, {}}, {"", 150, false, {}}};
    map->Load(*data, nullptr, {0, 0, 0}, {});
    data->OnDestroy();
  }

  std::unique_ptr<Map> map;
};

TEST_F(MapLODTest, ZoomFromHeightAndBack) {
  // Level 0 begins at the camera's minimum, 30 m.
  const MapLODManager& lods = *map->data()->lodManager();
  // Zoom is the level index plus the fraction of the way to the next level's start. For 105 m that
  // is 1 + (105 - 60) / (150 - 60) = 1.5, and for 225 m it is 2 + (225 - 150) / (300 - 150) = 2.5.
  // Heights under the minimum, such as 10, give 0.
  const std::pair<float, float> cases[] = {{10, 0}, {30, 0}, {45, 0.5f}, {60, 1}, {105, 1.5f}, {225, 2.5f}, {300, 3}};
  for (auto [height, zoom] : cases) EXPECT_FLOAT_EQ(lods.GetZoom(height), zoom) << height;
  for (float height : {30.0f, 41.0f, 60.0f, 99.0f, 150.0f, 222.0f, 300.0f}) {
    EXPECT_NEAR(lods.GetCameraHeight(lods.GetZoom(height)), height, 1e-3f) << height;
  }
  // Zooms outside the range end at the camera's limits instead of being extrapolated.
  EXPECT_FLOAT_EQ(lods.GetCameraHeight(-1), 30);
  EXPECT_FLOAT_EQ(lods.GetCameraHeight(9), 300);
}

TEST_F(MapLODTest, AtTheTopWithNoRoomLeftTheZoomIsTheLastLevel) {
  // With the maximum at 150 m the last level starts where the range ends, so its stretch has zero
  // length and no fraction can be computed. The map is already loaded, so the new limit has to be
  // picked up at lookup.
  MapCameraMgr::cameraSetting()->SetCustomCameraHeightRange(30, 150);
  const MapLODManager& lods = *map->data()->lodManager();
  EXPECT_FLOAT_EQ(lods.GetZoom(150), 2);
  EXPECT_FLOAT_EQ(lods.GetZoom(400), 2);
}

TEST(MapLayerLODConfigTest, NormalLookupWaitsForTheBand) {
  MapLayerLODConfig config({Level(0, 0), Level(1, 0.2f), Level(2, 0.2f)});
  struct Case {
    int from;
    float zoom;
    int to;
  };
  // Each level starts at its changeZoom, and a switch waits for changeZoom plus threshold. From
  // level 0, zoom 1.1 is short of 1.2 and stays, while 1.25 switches. From level 2, 1.1 is also
  // short of 1.2, so the result skips level 1 and is 0. Level -1 has nothing to hold on to and
  // takes the plain lookup. A zoom below the whole table keeps the current level.
  const Case cases[] = {{0, 1.1f, 0}, {0, 1.25f, 1}, {1, 1.1f, 1}, {1, 0.95f, 0}, {2, 1.1f, 0},
                        {0, 2.0f, 1}, {-1, 1.1f, 1}, {2, -0.5f, 2}, {1, -0.5f, 1}, {0, 9, 2}};
  for (const Case& c : cases) EXPECT_EQ(config.GetLODLevel(c.from, c.zoom), c.to) << c.from << " at " << c.zoom;
}

TEST(MapLayerLODConfigTest, SpecialLookupBuffersTheWayDownOnly) {
  // The band runs from 1 to 1.5. The config compares each zoom with the one from the previous
  // lookup, so these calls depend on their order and can't be rearranged.
  MapLayerLODConfig config({Level(0, 0), Level(1, 0.5f, MapLayerLODConfigFlag::UseSpecialHeightBuffer)});
  EXPECT_EQ(config.GetLODLevel(0, 0.9f), 0);
  EXPECT_EQ(config.GetLODLevel(0, 1.2f), 1);  // rising switches at changeZoom
  EXPECT_EQ(config.GetLODLevel(1, 1.4f), 1);
  EXPECT_EQ(config.GetLODLevel(1, 1.35f), 0);  // falling into the band switches down
  EXPECT_EQ(config.GetLODLevel(0, 1.36f), 1);
  EXPECT_EQ(config.GetLODLevel(1, 1.36f), 0);  // an unchanged zoom counts as falling
}

TEST(MapLayerLODConfigTest, TableOperations) {
  MapLayerLODConfig empty;
  ASSERT_EQ(empty.lodCount(), 1);
  EXPECT_EQ(empty.GetLOD(0)->name, "lod height 0");
  EXPECT_EQ(empty.GetLOD(0)->shaderLOD, 100);
  EXPECT_EQ(MapLayerLODConfig::GetDefaultLODName(2), "lod height 2");

  MapLayerLODConfig config({Level(0, 0), Level(1, 0.25f)});
  // Below the first level's start there is no match, which is reported as -1.
  EXPECT_EQ(config.GetLODFromZoom(-0.1f), -1);
  EXPECT_EQ(config.GetLODFromZoom(1), 1);  // inclusive
  // With the threshold included the change point is 1 + 0.25 = 1.25; an index past the table gives
  // 0.
  EXPECT_FLOAT_EQ(config.GetLODChangeZoom(1, true), 1.25f);
  EXPECT_FLOAT_EQ(config.GetLODChangeZoom(5, true), 0);
  EXPECT_EQ(config.GetLOD(2), nullptr);
  EXPECT_EQ(config.GetLOD("x"), nullptr);
  config.ChangeLODName("", "near");
  EXPECT_NE(config.GetLOD("near"), nullptr);
  // Level 0's name is not looked up; without a current map no later level names a map-wide one.
  EXPECT_TRUE(MapLayerLODConfig({Level(0, 0)}).CheckZoom());
  EXPECT_FALSE(config.CheckZoom());
  const MapLayerLODConfig copy = config.Clone();
  EXPECT_EQ(copy.lodCount(), 2);
  EXPECT_EQ(copy.lodConfigs()[1].nameIndex, -1);
}

TEST_F(MapLODTest, SetZoomTellsTheMapOnlyWhenTheLevelChanges) {
  config::MapLayerData record;
  record.name = "layer";
  record.config = config::MapLayerLODConfig{{{.name = "a", .changeZoom = 0, .changeZoomThreshold = 0},
                                             {.name = "b", .changeZoom = 1, .changeZoomThreshold = 0}}};
  auto layer = std::make_shared<LODLayer>();
  layer->Load(record, nullptr);
  std::vector<std::pair<std::string, int>> changes;
  map->MapLayerLODChangeEvent.Add([&](const std::string& name, int lod) { changes.emplace_back(name, lod); });

  MapLayerData& data = *layer->GetLayerData();
  // The zoom is stored even when the level stays the same; false only says that no level change
  // took place.
  EXPECT_FALSE(data.SetZoom(0.5f));
  EXPECT_FLOAT_EQ(data.currentZoom(), 0.5f);
  EXPECT_TRUE(data.SetZoom(1.5f));
  EXPECT_EQ(data.currentLOD(), 1);
  EXPECT_EQ(data.lastLOD(), 0);
  EXPECT_EQ(changes, (std::vector<std::pair<std::string, int>>{{"layer", 1}}));

  config::MapLayerData bare;
  // Without a level table SetZoom has nothing to look up: it returns false and leaves the stored
  // zoom at 0, not 5.
  bare.config.reset();
  auto plain = std::make_shared<LODLayer>();
  plain->Load(bare, nullptr);
  EXPECT_FALSE(plain->GetLayerData()->SetZoom(5));
  EXPECT_EQ(plain->GetCurrentLOD(), 0);
  EXPECT_FLOAT_EQ(plain->GetLayerData()->currentZoom(), 0);
}

TEST(MapLayerViewportTest, RefreshesOnlyWhenTheViewportLeavesTheBand) {
  const Rect start{0, 0, 100, 100};
  // The 20 unit margin is added on each side for the outer rectangle (100 + 2 * 20 = 140) and
  // taken off for the inner one (100 - 2 * 20 = 60).
  MapLayerViewport viewport(start, {20, 20}, {0, 0}, {150, 150});
  EXPECT_EQ(viewport.outerViewport(), (Rect{-20, -20, 140, 140}));
  EXPECT_EQ(viewport.innerViewport(), (Rect{20, 20, 60, 60}));
  // Starts as true so that the false below proves Update writes it even when nothing is refreshed.
  bool passOutline = true;
  EXPECT_FALSE(viewport.Update(start, passOutline));
  EXPECT_FALSE(passOutline);

  // Zoomed in: still inside the outer rectangle, no longer covering the inner one.
  EXPECT_TRUE(viewport.Update({30, 30, 40, 40}, passOutline));
  EXPECT_FALSE(passOutline);
  // Taking 20 off each side of a 40 unit view would leave nothing; the margin here is 10, giving
  // 20 inside and 60 outside around the same centre of 50.
  EXPECT_EQ(viewport.innerViewport(), (Rect{40, 40, 20, 20}));
  EXPECT_EQ(viewport.outerViewport(), (Rect{20, 20, 60, 60}));
  EXPECT_EQ(viewport.lastOuterViewport(), (Rect{-20, -20, 140, 140}));

  // Moved past the outer rectangle, and far larger than the bounds allow.
  EXPECT_TRUE(viewport.Update({500, 500, 400, 400}, passOutline));
  EXPECT_TRUE(passOutline);
  // Both rectangles are cut to 150 and stay centred on the view: 500 + 400 / 2 = 700, and 700 - 75
  // = 625.
  EXPECT_EQ(viewport.outerViewport(), (Rect{625, 625, 150, 150}));
  EXPECT_EQ(viewport.innerViewport(), (Rect{625, 625, 150, 150}));
}

// A layer data on a grid, for the converters.
class GridData : public MapLayerData {
 public:
  using MapLayerData::MapLayerData;
  void OnDestroy() override {}
  void RefreshObjectsInViewport() override {}
  bool UpdateViewport(const Rect&, float) override { return false; }
  bool Contains(std::int32_t) const override { return false; }
};

class ConverterTest : public MapRuntimeTest {
 protected:
  std::unique_ptr<GridData> Make(GridType type, Vector3 origin, float w, float h, int rows = 4, int cols = 5) {
    // The flag is static and so shared by all objects; it is off only while the grid data is
    // built.
    BaseObject::sAddObjects = false;
    auto data = std::make_unique<GridData>(MapLayerDataHeader(1, "grid", rows, cols, w, h, type, origin), nullptr);
    BaseObject::sAddObjects = true;
    return data;
  }
};

TEST_F(ConverterTest, RectangleCells) {
  auto data = Make(GridType::Rectangle, {100, 0, 50}, 10, 10);
  EXPECT_EQ(data->FromWorldPositionToCoordinate({100, 0, 50}), Vector2Int(0, 0));
  // Coordinates round down: -0.1 / 10 must give -1, where cutting off the fraction would give 0
  // and merge two cells.
  EXPECT_EQ(data->FromWorldPositionToCoordinate({99.9f, 0, 50}), Vector2Int(-1, 0));
  EXPECT_EQ(data->FromCoordinateToWorldPosition(2, 3), Vector3(120, 0, 80));
  EXPECT_EQ(data->FromCoordinateToWorldPositionCenter(2, 3), Vector3(125, 0, 85));
  // The argument is a number of columns, and 0 stands for the whole grid: 5 * 10 = 50.
  EXPECT_FLOAT_EQ(data->GetLayerWidthInMeter(0), 50);
  EXPECT_FLOAT_EQ(data->GetLayerWidthInMeter(2), 20);
  EXPECT_FLOAT_EQ(data->GetLayerHeightInMeter(0), 40);
}

TEST_F(ConverterTest, HexagonCellsRoundTrip) {
  auto data = Make(GridType::Hexagonal, {500, 0, 500}, 3, 2);
  EXPECT_EQ(data->FromCoordinateToWorldPosition(0, 0), Vector3(1.5f, 0, 1));  // the origin is not added
  const Vector3 next = data->FromCoordinateToWorldPosition(0, 1);
  // Odd rows are shifted by half a step. The hexagon has radius 1 (height 2 / 2), so a step is the
  // square root of 3, and rows lie 1.5 apart.
  EXPECT_FLOAT_EQ(next.x, 1.5f + 1.7320508f / 2);
  EXPECT_FLOAT_EQ(next.z, 2.5f);
  for (int row = -3; row <= 3; ++row) {
    for (int col = -3; col <= 3; ++col) {
      EXPECT_EQ(data->FromWorldPositionToCoordinate(data->FromCoordinateToWorldPosition(col, row)),
                Vector2Int(col, row));
    }
  }
  EXPECT_FLOAT_EQ(data->GetLayerHeightInMeter(1), 2);
  // The first row takes its full height of 2 and each further row adds 1.5: 2 + 3 * 1.5 = 6.5.
  EXPECT_FLOAT_EQ(data->GetLayerHeightInMeter(4), 6.5f);
  EXPECT_FLOAT_EQ(data->GetLayerWidthInMeter(2), 7.5f);
}

TEST(HexagonalUtilsTest, CubeCoordinates) {
  // Both halves must go to 0 here; rounding away from zero would give (1, -1, 0) instead.
  EXPECT_EQ(HexagonalUtils::cube_round(0.5f, -0.5f, 0), Vector3(0, 0, 0));
  EXPECT_EQ(HexagonalUtils::cube_round(1.4f, -0.3f, -1.1f), Vector3(1, 0, -1));
  EXPECT_EQ(HexagonalUtils::cube_distance(0, 0, 0, 2, -1, -1), 2);
  for (int row = -5; row <= 5; ++row) {
    for (int col = -3; col <= 3; ++col) {
      // Negative rows are covered too, because the row's parity sets the shift and -5 % 2 is -1 in
      // C++, not 1.
      const Vector3 cube = HexagonalUtils::oddr_to_cube(col, row);
      EXPECT_EQ(HexagonalUtils::cube_to_oddr(int(cube.x), int(cube.y), int(cube.z)), Vector2Int(col, row));
    }
  }
  // Corner 1 lies at 30 degrees: x = 2 * cos 30 = 1.732 and z = 2 * sin 30 = 1, with the centre's
  // height passed through.
  const Vector3 corner = HexagonalUtils::pointy_hex_corner_xz({0, 7, 0}, 2, 1);
  EXPECT_NEAR(corner.x, 1.7320508f, 1e-5f);
  EXPECT_NEAR(corner.z, 1, 1e-5f);
  EXPECT_EQ(corner.y, 7);
  // Corners are 60 degrees apart, so 7 comes round to 1; the tolerance absorbs the rounding of the
  // larger angle.
  EXPECT_NEAR(HexagonalUtils::flat_hex_corner_xy({0, 0, 0}, 1, 7).x, HexagonalUtils::flat_hex_corner_xy({0, 0, 0}, 1, 1).x, 1e-5f);
}

}  // namespace
