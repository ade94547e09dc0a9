/*
 * Builds a small front tile file in memory, loads a map with one grid layer over it and checks
 * what the layer creates, shows and drops as the view, zoom, NPCs and camera change. SetUp turns
 * the file into bytes, LoadFront hands them to the host before the map loads, and Show or Run then
 * steps frames until the layer's two queues are empty. Following a view is queued work, so objects
 * are looked up after frames have run. Expected object counts are visible cells times the children
 * of the record in that level. A separate test compares the sample world's obstacle outlines with
 * its tiles.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "layers/layer_map_test.h"
#include "map/core/map_module.h"
#include "map/core/obstacles/obstacle.h"
#include "map/core/obstacles/obstacle_managers.h"
#include "map/core/runtime/map_data.h"
#include "map/core/scale/keep_scale.h"
#include "map/layers/tile/grid_model_layer.h"
#include "map/layers/tile/tile_frame_actions.h"
#include "platform/assets/asset.h"
#include "platform/render/mesh.h"
#include "platform/render/renderers.h"
#include "sample_map.h"

namespace {

using namespace HRX::Map;
using platform::Rect;
using platform::Vector3;
using T = TileObjectType;

// Tile size in metres. Cell (x, z) starts at (100x, 100z), so the child at (20, 20) of cell (1, 1)
// stands at (120, 120).
constexpr float kTile = 100;

// Templates of the test file: a tree and a house at levels 0 and 1, a bush, a flower of scale 2, a rock wider than
// the cull grid's cells, a beacon seen from everywhere and a wall exactly one cull cell wide.
enum Template : std::int16_t { kTree0, kTree1, kHouse0, kHouse1, kBush, kFlower, kBigRock, kBeacon, kWall };

// Centres the footprint on the object's position: a width of 8 gives a smallest x of -4, so a tree
// at x = 20 covers 16 to 24. The view, NPC and cull tests rely on these extents.
PrefabInitInfo Info(const std::string& path, float width, float depth, float scale = 1) {
  PrefabInitInfo info;
  info.prefabPath = path;
  info.boundsWidth = width;
  info.boundsHeight = depth;
  info.boundsMinX = -width / 2;
  info.boundsMinZ = -depth / 2;
  info.scale = {scale, scale, scale};
  return info;
}

// "LayerFront" over the small map: 10 x 10 tiles of 100 m, levels at zooms 0, 1 and 2. Every cell but (5, 5) shows
// record 0 (level 0: a tree at (20, 20), a house at (60, 60), a bush at (50, 20), a flower at (20, 60); level 1: the
// tree and the house in their level-1 pieces); cell (9, 9) shows record 1 (a big rock and a wall in the middle and a
// beacon at (2, 2)).
class GridModelLayerTest : public hrx::test::LayerMapTest {
 protected:
  void SetUp() override {
    LayerMapTest::SetUp();
    OptimizedTileFile file;
    // The order must match the Template enum, because a child names its template by its index in
    // this list.
    file.templates = {Info("f/tree_lod0", 8, 8),      Info("f/tree_lod1", 8, 8),   Info("f/house_lod0", 16, 12),
                      Info("f/house_lod1", 16, 12),   Info("f/bush", 4, 4),        Info("f/flower", 2, 2, 2),
                      Info("f/big_rock", 100.5f, 10), Info("f/beacon", 2, 2),      Info("f/wall", 100, 100)};
    OptimizedTileFile::Tile common;
    // The layer has three levels but this record has two, which leaves level 2 without children;
    // the id test relies on that gap.
    common.lods.resize(2);
    // Child indices are positions in this list: 0 tree, 1 house, 2 bush, 3 flower. Tests pass them
    // to ObjectOf, so reordering the list changes which object they look at.
    common.lods[0].childPrefabs = {{20, 20, kTree0, T::StaticObject},
                                   {60, 60, kHouse0, T::BigObject},
                                   {50, 20, kBush, T::NoneScaleDecorationObject},
                                   {20, 60, kFlower, T::ScaleDecorationObject}};
    common.lods[1].childPrefabs = {{20, 20, kTree1, T::StaticObject}, {60, 60, kHouse1, T::BigObject}};
    OptimizedTileFile::Tile corner;
    corner.localId = 1;
    corner.lods.resize(1);
    corner.lods[0].childPrefabs = {{50, 50, kBigRock, T::StaticObject},
                                   {2, 2, kBeacon, T::AlwaysVisible},
                                   {50, 50, kWall, T::StaticObject}};
    file.tiles = {common, corner};
    // One entry per cell, indexed x + z * 10, holding an index into the tile list or -1 for an
    // empty cell. Entry 55 is therefore cell (5, 5) and entry 99 is cell (9, 9).
    file.cells.assign(100, 0);
    file.cells[55] = -1;
    file.cells[99] = 1;
    file.noObjectCulling.assign(100, false);
    // Kept as bytes so that loading goes through the real reader, and so that a test can damage
    // them before it calls LoadFront.
    tileFile = file.Write();
  }

  // Loads the map and points `front` at its layer. `more` can change the map data before the front
  // layer is added; the bytes are placed in the host first because the layer reads them while the
  // map loads.
  Map& LoadFront(const std::function<void(config::VellornData&)>& more = {}) {
    host.files["maps/small/OptimizedTiles/OptimizedTileData.bytes"] = tileFile;
    Map& map = LoadSmall([&more](config::VellornData& data) {
      if (more) more(data);
      auto layer = std::make_unique<config::GridModelLayerData>();
      layer->SetID(800);
      layer->name = "LayerFront";
      layer->zTileCount = 10;
      layer->xTileCount = 10;
      layer->tileWidth = kTile;
      layer->tileHeight = kTile;
      hrx::test::SetLevels(*layer, {0, 1, 2});
      layer->objects.resize(100);
      data.map.mapLayers.push_back(std::move(layer));
    });
    front = &LayerNamed<GridModelLayer>(map, "LayerFront");
    return map;
  }

  // The map's viewport becomes `view`, the layer is asked to follow it, and the queues run until the layer's
  // streaming is done (or `frames` frames have passed); the number of frames it took.
  int Show(Map& map, const Rect& view, float zoom = 0.5f, int frames = 200) {
    map.viewport = view;
    front->UpdateViewport(view, zoom);
    return Run(map, frames);
  }

  // Steps whole frames until both of the layer's queues are empty or the limit is reached. At
  // least one frame runs even with empty queues, so work done on each frame, such as an object's
  // update action, gets its turn.
  int Run(Map& map, int frames) {
    const FrameActionQueue& queue = map.frameActionManager()->Queue(front->layerData()->actionQueueIndex());
    const FrameActionQueue& overlap = map.frameActionManager()->Queue(front->layerData()->overlapActionQueueIndex());
    int frame = 0;
    while (frame < frames && (frame == 0 || !queue.Empty() || !overlap.Empty())) {
      StepFrame();
      map.LateUpdate();
      ++frame;
    }
    return frame;
  }

  // Finds the live object of one child in one cell, or null when the cell is empty or the object
  // is not created at the moment. The id depends on the cell index: cell (3, 0) passes 3 and cell
  // (1, 1) passes 11. Objects go back to a pool when their tile leaves, so look them up again
  // after the view moves far.
  TileObjectData* ObjectOf(Map& map, int x, int z, int lod, int child) {
    TileGridObjectLayerData& data = *front->layerData();
    const OptimizedTileData* tile = data.GetBigTileData(x, z);
    if (!tile) return nullptr;
    return data.GetTileObject(data.GetObjectID(lod, *tile, x + z * 10, child));
  }

  platform::Bytes tileFile;
  GridModelLayer* front = nullptr;
};

TEST_F(GridModelLayerTest, TheFileGivesBigTilesAndEachChildOneStableID) {
  Map& map = LoadFront();
  TileGridObjectLayerData& data = *front->layerData();
  EXPECT_EQ(map.frontLayer(), front);
  EXPECT_EQ(data.GetBigTileData(5, 5), nullptr);
  EXPECT_EQ(data.GetBigTileData(-1, 0), nullptr);
  EXPECT_EQ(data.GetBigTileData(10, 0), nullptr);
  const OptimizedTileData* tile = data.GetBigTileData(0, 0);
  ASSERT_NE(tile, nullptr);
  EXPECT_EQ(data.GetBigTileData(3, 7), tile) << "cells naming one record share it";
  EXPECT_NE(data.GetBigTileData(9, 9)->id, tile->id);
  const std::int32_t id = data.GetObjectID(0, *tile, 0, 1);
  EXPECT_LT(id, 0);
  // Asking again must give the same id, since objects are found by it across calls. Level -1 gives
  // the id of level 0 here, while a child index of 4 (the record has 0 to 3) and a level the
  // record lacks both give 0, which stands for no object.
  EXPECT_EQ(data.GetObjectID(0, *tile, 0, 1), id);
  EXPECT_EQ(data.GetObjectID(-1, *tile, 0, 1), id);
  EXPECT_NE(data.GetObjectID(0, *tile, 1, 1), id) << "ids are made per cell";
  EXPECT_NE(data.GetObjectID(1, *tile, 0, 1), id);
  EXPECT_EQ(data.GetObjectID(0, *tile, 0, 4), 0);
  EXPECT_EQ(data.GetObjectID(2, *tile, 0, 0), 0);
  EXPECT_THROW(front->Resize(10, 10, false), platform::NotImplemented);
}

// At most one view request waits in the queue: a newer one takes its place, and one that returns
// to the state already applied removes it altogether.
TEST_F(GridModelLayerTest, ALaterRequestReplacesOneThatHasNotStarted) {
  Map& map = LoadFront();
  const FrameActionQueue& queue = map.frameActionManager()->Queue(front->layerData()->actionQueueIndex());
  map.viewport = {0, 0, 150, 150};
  front->UpdateViewport({0, 0, 150, 150}, 0.5f);
  front->UpdateViewport({10, 0, 150, 150}, 0.5f);
  EXPECT_EQ(queue.Count(), 1u);
  Run(map, 200);
  EXPECT_EQ(front->layerData()->lastViewport(), (Rect{10, 0, 150, 150}));
  // This request is dropped by the next one before any frame runs, so the far view at (500, 500)
  // is never streamed in.
  front->UpdateViewport({500, 500, 10, 10}, 0.5f);
  front->UpdateViewport({10, 0, 150, 150}, 0.5f);
  EXPECT_TRUE(queue.Empty()) << "back to the state last applied: nothing to do";
  // A move within the same cells only moves the last viewport on.
  const std::size_t created = front->layerData()->activeTileChildren().size();
  Show(map, {20, 5, 150, 150});
  EXPECT_EQ(front->layerData()->activeTileChildren().size(), created);
  EXPECT_EQ(front->layerData()->lastViewport(), (Rect{20, 5, 150, 150}));
}

TEST_F(GridModelLayerTest, TilesStreamInAndOutAcrossBordersWithoutDoubles) {
  Map& map = LoadFront();
  TileGridObjectLayerData& data = *front->layerData();
  Show(map, {0, 0, 150, 150});
  // A view from 0 to 150 reaches cells 0 and 1 on both axes: 2 x 2 cells with four children each
  // make 16.
  EXPECT_EQ(data.activeTileChildren().size(), 16u) << "four tiles of four children";
  EXPECT_EQ(front->layerView()->shownCount(), data.visibleTileChildren().size());
  ASSERT_NE(ObjectOf(map, 1, 1, 0, 0), nullptr);
  EXPECT_EQ(ObjectOf(map, 1, 1, 0, 0)->GetPosition(), (Vector3{120, 0, 120}));
  platform::SceneObject* tree = front->layerView()->ViewOf(ObjectOf(map, 1, 1, 0, 0)->id());
  ASSERT_NE(tree, nullptr);
  EXPECT_EQ(tree->Name(), "f/tree_lod0");
  EXPECT_EQ(tree->Transform().Position(), (Vector3{120, 0, 120}));

  Show(map, {250, 0, 150, 150});
  // The view's far edge counts: x runs from 250 to 400, and 400 already lies in cell 4, so columns
  // 2 to 4 in rows 0 and 1 give 6 cells and 24 objects.
  EXPECT_EQ(data.activeTileChildren().size(), 24u) << "cells 2 to 4 of rows 0 and 1";
  EXPECT_EQ(ObjectOf(map, 1, 1, 0, 0), nullptr);
  EXPECT_NE(ObjectOf(map, 4, 1, 0, 0), nullptr);
  // Collects the scene objects by pointer; a failed insert would mean that two shown objects share
  // one after the pool handed it out again.
  std::set<platform::SceneObject*> views;
  for (const auto& [id, object] : data.visibleTileChildren()) {
    platform::SceneObject* view = front->layerView()->ViewOf(id);
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(views.insert(view).second) << "one scene object per shown object";
  }
  EXPECT_EQ(front->layerView()->shownCount(), views.size());
  // The empty cell and cells past the edge add nothing.
  Show(map, {450, 450, 150, 150});
  EXPECT_EQ(data.activeTileChildren().size(), 32u) << "cells 4 to 6 both ways but the empty (5, 5)";
  // Most of this view lies off the layer. It ends at 20 on both axes, so cell (0, 0) alone is
  // left, with its four children.
  Show(map, {-300, -300, 320, 320});
  EXPECT_EQ(data.activeTileChildren().size(), 4u);
}

// Instances cost time on the test clock, so the frame budget decides how many are made before the
// rest of the work waits for the next frame.
TEST_F(GridModelLayerTest, StreamingIsSpreadOverFramesWithinTheBudget) {
  Map& map = LoadFront();
  host.clock = &Clock();
  host.instanceCostNanos = 1'000'000;  // a new instance costs 1 ms; the budget is 3 ms
  map.viewport = {0, 0, 250, 250};
  front->UpdateViewport(map.viewport, 0.5f);
  std::vector<int> perFrame;
  int before = 0;
  for (int frame = 0; frame < 100; ++frame) {
    StepFrame();
    map.LateUpdate();
    int made = 0;
    // The host's counts grow over the whole test, so the total made before this frame is
    // subtracted to get this frame's share.
    for (const auto& [path, count] : host.instances) made += count;
    perFrame.push_back(made - before);
    before = made;
    if (map.frameActionManager()->Queue(front->layerData()->actionQueueIndex()).Empty()) break;
  }
  // A view of 250 m reaches cells 0 to 2 both ways, 9 cells with 36 objects. Objects count as
  // active once created, whether or not they are in view and have an instance.
  EXPECT_EQ(front->layerData()->activeTileChildren().size(), 36u);
  EXPECT_GT(perFrame.size(), 5u) << "the work took several frames";
  EXPECT_LE(*std::max_element(perFrame.begin(), perFrame.end()), 3) << "no frame went past its budget";
}

// Big objects are swapped at once when the level changes, so a house does not vanish for some
// frames or stand in both levels; trees and the other small objects take their turn in the queue.
TEST_F(GridModelLayerTest, ALevelSwitchChangesBigObjectsWithinTheFrame) {
  Map& map = LoadFront();
  Show(map, {0, 0, 150, 150});
  host.clock = &Clock();
  // At 50 ms an instance, ordinary streaming would stop after the first one. Four new houses in
  // one frame therefore show that the swap of big objects is not cut off by the budget.
  host.instanceCostNanos = 50'000'000;  // every new instance ends the frame's work
  front->UpdateViewport(map.viewport, 1.5f);
  StepFrame();
  map.LateUpdate();
  for (int x = 0; x < 2; ++x) {
    for (int z = 0; z < 2; ++z) {
      EXPECT_EQ(ObjectOf(map, x, z, 0, 1), nullptr) << "the old house went in the first frame";
      ASSERT_NE(ObjectOf(map, x, z, 1, 1), nullptr) << "the new house came in the first frame";
      EXPECT_EQ(ObjectOf(map, x, z, 1, 1)->prefabPath(), "f/house_lod1");
      EXPECT_NE(ObjectOf(map, x, z, 0, 0), nullptr) << "small objects follow over later frames";
    }
  }
  host.instanceCostNanos = 0;
  Run(map, 200);
  EXPECT_EQ(front->GetCurrentLOD(), 1);
  // Level 1 has a tree and a house and no bush or flower, so the four cells now hold 4 x 2
  // objects.
  EXPECT_EQ(front->layerData()->activeTileChildren().size(), 8u);
  EXPECT_EQ(ObjectOf(map, 0, 0, 0, 0), nullptr);
  EXPECT_NE(ObjectOf(map, 0, 0, 1, 0), nullptr);
  // A zoom that stays in the level moves only the zoom on.
  Show(map, map.viewport, 1.6f);
  EXPECT_FLOAT_EQ(front->layerData()->lastCameraZoom(), 1.6f);
  EXPECT_EQ(front->layerData()->activeTileChildren().size(), 8u);
}

// Covers the three ways visibility is decided: by the cull grid for objects that fit one of its
// cells, by an update action of the object's own for larger ones, and not at all for the always
// visible type.
TEST_F(GridModelLayerTest, CullGridUpdateActionsAndTheAlwaysVisible) {
  Map& map = LoadFront();
  Show(map, {960, 940, 30, 30});  // in cell (9, 9), over the rock, off the beacon at (902, 902)
  TileObjectData* rock = ObjectOf(map, 9, 9, 0, 0);
  TileObjectData* beacon = ObjectOf(map, 9, 9, 0, 1);
  TileObjectData* wall = ObjectOf(map, 9, 9, 0, 2);
  ASSERT_TRUE(rock && beacon && wall);
  EXPECT_FALSE(rock->useCullManager()) << "wider than one cull cell";
  EXPECT_TRUE(wall->useCullManager()) << "exactly one cull cell wide";
  EXPECT_NE(wall->cullObjectID(), 0);
  EXPECT_FALSE(beacon->useCullManager());
  EXPECT_TRUE(beacon->IsObjActive()) << "always visible, even outside the viewport";
  EXPECT_TRUE(rock->IsObjActive());
  // The rock's update action hides it once the map's viewport leaves its footprint while the tile stays in view.
  map.viewport = {985, 985, 10, 10};
  Run(map, 3);
  EXPECT_FALSE(rock->IsObjActive());
  EXPECT_TRUE(beacon->IsObjActive());
}

// An NPC's area is a square reaching the given distance to each side. The bush covers x from 48 to
// 52 and z from 18 to 22; NPC 1 covers 47 to 53 and hides it, while NPC 4 covers 52 to 60, and a
// shared edge does not count.
TEST_F(GridModelLayerTest, DecorationsUnderAnNPCHideUntilEveryNPCIsGone) {
  Map& map = LoadFront();
  Show(map, {0, 0, 150, 150});
  TileObjectData* bush = ObjectOf(map, 0, 0, 0, 2);
  TileObjectData* tree = ObjectOf(map, 0, 0, 0, 0);
  ASSERT_TRUE(bush && tree && bush->IsObjActive());
  front->OnShowNPC(1, {50, 0, 20}, 3);
  front->OnShowNPC(2, {51, 0, 21}, 3);
  front->OnShowNPC(3, {20, 0, 20}, 6);  // over the tree, which no NPC hides
  front->OnShowNPC(4, {56, 0, 20}, 4);  // its square only touches the bush's edge at x = 52
  // Showing an NPC queues its check, so frames must run before the bush is hidden. Hiding an NPC
  // acts at once, which is why no frame is stepped between the calls below.
  Run(map, 10);
  EXPECT_FALSE(bush->IsObjActive());
  EXPECT_TRUE(tree->IsObjActive());
  EXPECT_EQ(front->layerData()->InvadersOf(bush->id()), (std::vector<std::int64_t>{1, 2}));
  front->OnHideNPC(1);
  EXPECT_FALSE(bush->IsObjActive()) << "still under NPC 2";
  front->OnHideNPC(2);
  EXPECT_TRUE(bush->IsObjActive()) << "released in view: shown again at once";
  EXPECT_NE(front->layerView()->ViewOf(bush->id()), nullptr);
  front->OnHideNPC(7);  // hides nothing
}

// Both reports are recorded, so the bush lists NPC 1 twice. A single hide has to remove both
// entries, or the bush would stay hidden with no NPC left.
TEST_F(GridModelLayerTest, AnNPCReportedTwiceIsReleasedWhole) {
  Map& map = LoadFront();
  Show(map, {0, 0, 150, 150});
  TileObjectData* bush = ObjectOf(map, 0, 0, 0, 2);
  ASSERT_NE(bush, nullptr);
  front->OnShowNPC(1, {50, 0, 20}, 3);
  front->OnShowNPC(1, {50, 0, 20}, 3);  // before the first check ran: both run
  Run(map, 10);
  EXPECT_EQ(front->layerData()->InvadersOf(bush->id()), (std::vector<std::int64_t>{1, 1}));
  EXPECT_FALSE(bush->IsObjActive());
  front->OnHideNPC(1);
  EXPECT_TRUE(front->layerData()->InvadersOf(bush->id()).empty());
  EXPECT_TRUE(bush->IsObjActive());
}

// The NPC arrives while cell (3, 0) is out of view and its bush does not exist. The layer has to
// remember the NPC, so that the bush is created inactive and without a scene object when the view
// gets there.
TEST_F(GridModelLayerTest, AnNPCOutsideTheViewMarksDecorationsCreatedLater) {
  Map& map = LoadFront();
  Show(map, {0, 0, 150, 150});
  front->OnShowNPC(5, {350, 0, 20}, 5);  // over the bush of cell (3, 0), not yet shown
  Run(map, 10);
  Show(map, {300, 0, 150, 150});
  TileObjectData* bush = ObjectOf(map, 3, 0, 0, 2);
  ASSERT_NE(bush, nullptr);
  EXPECT_FALSE(bush->IsObjActive());
  EXPECT_EQ(front->layerView()->ViewOf(bush->id()), nullptr);
  EXPECT_TRUE(ObjectOf(map, 3, 0, 0, 0)->IsObjActive());
}

TEST_F(GridModelLayerTest, ScalableDecorationsFollowTheCameraHeight) {
  KeepScaleConfig& config = platform::AssetStore::Make<KeepScaleConfig>("maps/config/keep_decoration_size.asset");
  config.minimumCameraHeight = 30;
  config.maximumCameraHeight = 300;
  // The base height is 40, so a camera at 120, still inside the 30 to 300 range, has to give a
  // factor above 1.
  config.cameraHeightWhenScaleIsBaseScale = 40;
  host.assets["maps/config/keep_decoration_size.asset"] = &config;
  Map& map = LoadFront();
  front->UpdateObjectScale();
  EXPECT_FLOAT_EQ(front->layerData()->objectScale(), 1) << "no scalable decoration yet";
  Show(map, {0, 0, 150, 150});
  TileObjectData* flower = ObjectOf(map, 0, 0, 0, 3);
  ASSERT_NE(flower, nullptr);
  EXPECT_FLOAT_EQ(flower->GetScale().x, 2);
  MapCameraMgr::MoveCamera({500, 120, 500}, true);
  StepFrame();
  front->UpdateObjectScale();
  const float factor = front->layerData()->objectScale();
  EXPECT_GT(factor, 1);
  // The factor multiplies the template's own scale of 2 rather than replacing it, and both the
  // object's data and its scene object must carry the result.
  EXPECT_FLOAT_EQ(flower->GetScale().x, 2 * factor);
  EXPECT_FLOAT_EQ(front->layerView()->ViewOf(flower->id())->Transform().LocalScale().x, 2 * factor);
  EXPECT_FLOAT_EQ(ObjectOf(map, 0, 0, 0, 0)->GetScale().x, 1) << "other objects keep their scale";
  // Objects made afterwards take the factor at once.
  Show(map, {300, 0, 150, 150});
  EXPECT_FLOAT_EQ(ObjectOf(map, 3, 0, 0, 3)->GetScale().x, 2 * factor);
  platform::AssetStore::Release(&config);
}

// Without outlines in the map data, a call logs one line per tile id, not per cell. The missing
// outline is still remembered under its tile id, hence a count of 1 after two calls.
TEST_F(GridModelLayerTest, ObstacleOutlinesAreAskedOncePerTileAndMissingOnesLogged) {
  Map& map = LoadFront();
  const auto& errors = CatchErrors();
  map.viewport = {0, 0, 150, 150};
  front->ShowObstacles(true);
  front->ShowObstacles(true);
  EXPECT_EQ(errors.size(), 2u) << "the four cells in view share record 0: one tile id, one line a call";
  EXPECT_EQ(front->layerView()->obstacleCount(), 1u);
  front->ShowObstacles(false);
  EXPECT_EQ(front->layerView()->obstacleCount(), 0u);
}

// The map file names outlines by the tile record's local id; the tiles themselves carry run-time ids.
TEST_F(GridModelLayerTest, AFrontTileShowsTheOutlineItsRecordNames) {
  Map& map = LoadFront([](config::VellornData& data) {
    auto& local = data.localObstacleManager;
    // Regions are as large as the tiles, so the region list below is indexed like the cells and
    // entry 99 belongs to cell (9, 9).
    local.regionWidth = kTile;
    local.regionHeight = kTile;
    config::MapPrefabObstacle house;
    house.id = FrontTileObstacleShapeID(0);
    // The footprint of the level-0 house in coordinates local to the tile: centre (60, 60) and
    // size 16 x 12 give x from 52 to 68 and z from 54 to 66.
    house.vertices = {{52, 0, 54}, {52, 0, 66}, {68, 0, 66}, {68, 0, 54}};
    house.triangleIndices = {0, 1, 2, 0, 2, 3};
    local.obstacles.push_back(house);
    local.tiles.assign(100, house.id);
    local.tiles[99] = 0;
  });
  const auto& errors = CatchErrors();
  // Reaches cells 8 and 9 both ways: three cells of record 0 and cell (9, 9) with record 1. That
  // makes two tile ids, one with an outline and one remembered without.
  map.viewport = {850, 850, 100, 100};
  front->ShowObstacles(true);
  ASSERT_EQ(errors.size(), 1u) << "record 1, in cell (9, 9), has no outline";
  EXPECT_EQ(errors[0], "No obstacles are created! Please create obstacles in editor first!");
  const OptimizedTileData* tile = front->layerData()->GetBigTileData(8, 8);
  ASSERT_NE(tile, nullptr);
  EXPECT_LT(tile->id, 0);
  ASSERT_EQ(front->layerView()->obstacleCount(), 2u);
  platform::SceneObject* outline = front->layerView()->ObstacleOf(tile->id);
  ASSERT_NE(outline, nullptr);
  EXPECT_TRUE(outline->ActiveInHierarchy());
  // The outline object stands at the corner of cell (8, 8) while its mesh keeps tile-local
  // coordinates, so the house's low corner ends up at (852, 854).
  EXPECT_EQ(outline->Transform().Position(), Vector3(800, 0, 800)) << "at the corner of the first cell showing it";
  auto* renderer = outline->GetComponent<platform::MeshRenderer>();
  ASSERT_NE(renderer, nullptr);
  ASSERT_TRUE(renderer->mesh);
  EXPECT_EQ(renderer->mesh->GetBounds().Min(), Vector3(52, 0, 54)) << "the record's shape";
  EXPECT_EQ(front->layerView()->ObstacleOf(front->layerData()->GetBigTileData(9, 9)->id), nullptr);

  front->ShowObstacles(false);
  EXPECT_FALSE(outline->ActiveSelf());
  // Asking the manager for the same shape returns the very same scene object, which shows that
  // hiding released it instead of destroying it.
  EXPECT_EQ(map.data()->localObstacleManager()->RequireObstacleView(FrontTileObstacleShapeID(0)), outline)
      << "given back to the manager's pool";
}

// The sample world's obstacle regions are its front tiles: a cell whose tile has houses names that tile's outline,
// which holds a rectangle around each of its houses.
TEST(SampleFrontObstaclesTest, EveryTileWithHousesNamesItsOutlineByTheTileRule) {
  const std::string description = hrx::test::ReadSample("sample_world/map.json");
  auto data = HRX::Map::tools::BuildSampleMap(description);
  const OptimizedTileFile front = HRX::Map::tools::SampleFrontTiles(description);
  const auto& local = data->localObstacleManager;
  ASSERT_EQ(local.tiles.size(), front.cells.size());
  int housed = 0;
  for (std::size_t cell = 0; cell < front.cells.size(); ++cell) {
    SCOPED_TRACE(cell);
    const OptimizedTileFile::Tile* tile =
        front.cells[cell] >= 0 ? &front.tiles[static_cast<std::size_t>(front.cells[cell])] : nullptr;
    std::vector<platform::Vector2> houses;
    if (tile) {
      // Houses are taken from the first level only, as the outlines do not differ by level.
      // Vector2 holds the child's z in its y.
      for (const auto& child : tile->lods.front().childPrefabs) {
        if (child.objectType == T::BigObject) houses.emplace_back(child.x, child.z);
      }
    }
    if (houses.empty()) {
      EXPECT_EQ(local.tiles[cell], 0);
      continue;
    }
    ++housed;
    ASSERT_EQ(local.tiles[cell], FrontTileObstacleShapeID(tile->localId));
    const auto shape = std::find_if(local.obstacles.begin(), local.obstacles.end(),
                                    [&](const config::MapPrefabObstacle& o) { return o.id == local.tiles[cell]; });
    ASSERT_NE(shape, local.obstacles.end());
    ASSERT_EQ(shape->vertices.size(), 4 * houses.size());
    for (std::size_t h = 0; h < houses.size(); ++h) {
      // Four vertices per house, in the order of the houses in the tile. Vertex 0 of a group is
      // the low corner and vertex 2 the one diagonally opposite, so house 1 uses vertices 4 and 6.
      const Vector3& low = shape->vertices[4 * h];
      const Vector3& high = shape->vertices[4 * h + 2];
      EXPECT_TRUE(low.x < houses[h].x && houses[h].x < high.x && low.z < houses[h].y && houses[h].y < high.z);
    }
  }
  // Keeps the test from passing on a sample without houses, where the checks on outlines would not
  // run at all.
  EXPECT_GT(housed, 0);
  data->OnDestroy();
}

TEST_F(GridModelLayerTest, ADamagedTileFileIsLoggedOnceAndLeavesTheLayerEmpty) {
  // Errors have to be caught before the map loads, since the file is read during loading.
  const auto& errors = CatchErrors();
  tileFile.resize(tileFile.size() - 3);
  Map& map = LoadFront();
  ASSERT_EQ(std::count_if(errors.begin(), errors.end(),
                          [](const std::string& e) { return e.find("OptimizedTileData.bytes") != std::string::npos; }),
            1);
  Show(map, {0, 0, 150, 150});
  // A file cut short by three bytes yields no tiles at all, not the ones that could still be read;
  // showing a view over the empty layer must then do nothing.
  EXPECT_TRUE(front->layerData()->activeTileChildren().empty());
  EXPECT_EQ(front->layerData()->GetBigTileData(0, 0), nullptr);
}

TEST_F(GridModelLayerTest, AMapUnloadedMidStreamLeavesNothingQueued) {
  Map& map = LoadFront();
  host.clock = &Clock();
  host.instanceCostNanos = 10'000'000;
  // Two frames at 10 ms an instance leave most of the 9 cells' work waiting, and the NPC's check
  // is queued on top, so the unload meets both kinds of pending work.
  Show(map, {0, 0, 250, 250}, 0.5f, 2);
  front->OnShowNPC(9, {50, 0, 20}, 3);
  const std::size_t free = TileObjectDataPool::FreeCount();
  MapManager::UnloadMap("small");
  EXPECT_GT(TileObjectDataPool::FreeCount(), free) << "the created objects went back to their pool";
}

}  // namespace

namespace {

using namespace HRX::Map;

class GridModelLayerPanTest : public GridModelLayerTest {};

// A pan of 20 m a frame across several tile borders: once the queues are done, every created object whose footprint
// meets the view is shown (once), and every created object lies in a tile of the view's cells.
TEST_F(GridModelLayerPanTest, PanningLeavesNoGapsAndNoStrayObjects) {
  Map& map = LoadFront();
  Rect view{0, 300, 150, 150};
  Show(map, view);
  // One frame per step, so new requests keep arriving while earlier tiles are still streaming in
  // or out. The view ends at x from 600 to 750.
  for (int frame = 0; frame < 30; ++frame) {
    view.x += 20;
    map.viewport = view;
    front->UpdateViewport(view, 0.5f);
    StepFrame();
    map.LateUpdate();
  }
  Run(map, 200);
  Run(map, 3);  // the cull grid's keep-alive pass
  TileGridObjectLayerData& data = *front->layerData();
  const TileCellRect cells = data.GetViewRect(view);
  for (const auto& [id, object] : data.activeTileChildren()) {
    // Undoes x + z * 10: index 43 is cell (3, 4).
    const int x = object->tileIndex() % 10;
    const int z = object->tileIndex() / 10;
    EXPECT_TRUE(cells.Contains(x, z)) << "an object of tile " << x << ", " << z << " outlived its tile";
    const Rect b = object->GetBounds();
    // Touching edges count as meeting. In the final view the house of cell (7, 3) starts at x =
    // 752, past the edge at 750, so it must exist because its tile is in view but stay inactive.
    const bool meets = !(b.xMax() < view.x || view.xMax() < b.x || b.yMax() < view.y || view.yMax() < b.y);
    EXPECT_EQ(object->IsObjActive(), meets) << object->prefabPath() << " at " << b.x << ", " << b.y;
    EXPECT_EQ(front->layerView()->ViewOf(id) != nullptr, object->IsObjActive());
  }
  EXPECT_EQ(front->layerView()->shownCount(), data.visibleTileChildren().size());
}

}  // namespace
