/*
 * Drives the ground layer through whole map loads and checks which pieces it shows, which type and
 * index its tiles hold and which heights it gives. The fixture registers the prefab areas and, on
 * request, a file of generated levels with the host, then adds a layer record to the small map;
 * the tests change state through viewports and pushes, then read it back from the layer's data and
 * view. What the host holds must be in place before the load. Later groups cover the debug label,
 * a record short of tiles and a refresh, the last again on the first fixture.
 */
#include <gtest/gtest.h>

#include "layers/layer_map_test.h"
#include "map/core/map_module.h"
#include "map/core/runtime/map_data.h"
#include "map/layers/ground/blend_terrain_debug.h"
#include "map/layers/ground/blend_terrain_layer.h"
#include "map/layers/ground/terrain_lod_file.h"

namespace {

using namespace HRX::Map;
using platform::Rect;
using platform::Vector3;

// These are group ids, not positions: sand is the second group added but has id 3, so a lookup by
// position in the list would not find it.
constexpr std::int32_t kGrass = 0;
constexpr std::int32_t kSand = 3;

// The same text serves as key in the host's grounds, as path in the prefab groups and as expected
// object name, so the three stay in step. Piece(kSand, 4) gives "g/3_4_0.prefab".
std::string Piece(std::int32_t type, std::int32_t index, std::int32_t subType = 0) {
  return platform::Format("g/{0}_{1}_{2}.prefab", type, index, subType);
}

// "LayerGround" over the small map: 10 x 10 tiles of 100 m with levels at zooms 0, 1 and 2, grass everywhere but a
// sand corner piece at (2, 0) and a sand tile with a 3 x 3 grid of heights at (4, 4).
class BlendTerrainLayerTest : public hrx::test::LayerMapTest {
 protected:
  // `generated` adds the file for levels 1 and 2, and `nearBlock` sets how many tiles a level 1
  // cell spans per side. With `keepHeights` false the record still carries the heights of tile (4,
  // 4), but the game is told not to keep them.
  Map& LoadGround(bool keepHeights = true, bool generated = false, int nearBlock = 5) {
    for (std::int32_t type : {kGrass, kSand}) {
      for (std::int32_t index = 1; index <= 17; ++index) {
        for (std::int32_t sub = 0; sub < 2; ++sub) host.grounds[Piece(type, index, sub)] = {0, 0, 100, 100};
      }
    }
    // Must come before LoadSmall, since the level file is read while the map loads.
    if (generated) PutGeneratedLevels(nearBlock);
    return LoadSmall([&](config::VellornData& data) {
      for (std::int32_t type : {kGrass, kSand}) {
        config::PrefabGroup group;
        group.id = type;
        // Entry 0 keeps an empty path so that a tile's index is also its position in the list.
        // Indices 1 to 14 get one alternative piece as sub-type 1, with an empty path at sub-type
        // 0, where the main prefab is used. The full pieces 15 to 17 have no alternatives.
        for (std::int32_t index = 0; index <= 17; ++index) {
          config::PrefabSubGroup entry;
          if (index > 0) entry.prefabPath = Piece(type, index);
          if (index > 0 && index < 15) entry.subGroupPrefabPaths = {"", Piece(type, index, 1)};
          group.prefabPaths.push_back(entry);
        }
        data.terrainPrefabManager.groups.push_back(group);
      }
      auto layer = std::make_unique<config::BlendTerrainLayerData>();
      layer->SetID(700);
      layer->name = "LayerGround";
      layer->rows = 10;
      layer->cols = 10;
      layer->tileWidth = 100;
      layer->tileHeight = 100;
      layer->getGroundHeightInGame = keepHeights;
      hrx::test::SetLevels(*layer, {0, 1, 2});
      // Cells run row by row, so cell = x + 10 * y: cell 2 is tile (2, 0) and cell 44 is tile (4,
      // 4).
      for (int cell = 0; cell < 100; ++cell) {
        auto tile = std::make_unique<config::BlendTerrainTileData>();
        tile->SetID(5000 + cell);
        tile->type = kGrass;
        tile->index = 15;
        if (cell == 2) {
          tile->type = kSand;
          tile->index = 4;
        }
        if (cell == 44) {
          tile->type = kSand;
          // Sample (i, j) at i + 3 j: a ridge rising along x, 0 / 10 / 20 on every row but the last, which adds 30.
          tile->heights = std::vector<float>{0, 10, 20, 0, 10, 20, 30, 40, 50};
        }
        layer->tiles.push_back(std::move(tile));
      }
      data.map.mapLayers.push_back(std::move(layer));
    });
  }

  // Two generated levels over the 10 x 10 tiles: blocks of `block` tiles for level 1 (5 gives 2 x 2 cells), of 10
  // (one cell) for level 2.
  void PutGeneratedLevels(int block) {
    TerrainLODFile file;
    file.paths = {"g/far_5.prefab", "g/far_10.prefab"};
    // `block` has to divide 10, or the integer division leaves part of the layer without cells: 5
    // gives 2 cells a side, 2 gives 5.
    const int n = 10 / block;
    const float size = 100.0f * static_cast<float>(block);
    TerrainLODFile::Grid near{n, n, {}};
    for (int y = 0; y < n; ++y) {
      // A cell's position is its centre. With blocks of 5 tiles the size is 500 m, so the centres
      // lie at 250 and 750. The trailing number is the index into `paths`.
      for (int x = 0; x < n; ++x) near.cells.push_back({{size / 2 + size * x, 0, size / 2 + size * y}, 0});
    }
    file.grids = {near, TerrainLODFile::Grid{1, 1, {{{500, 0, 500}, 1}}}};
    file.settings = {{200, block, block}, {400, 10, 10}};
    host.files["maps/small/Res/terrain_lod_data.bytes"] = file.Write();
    // The areas are centred on the object's position, unlike those of the tile pieces, which start
    // at the tile's lower-left corner. A 500 m piece placed at 250 therefore covers 0 to 500.
    host.grounds["g/far_5.prefab"] = {-250, -250, 500, 500};
    host.grounds["g/far_10.prefab"] = {-500, -500, 1000, 1000};
  }

  BlendTerrainLayer& Ground(Map& map) { return LayerNamed<BlendTerrainLayer>(map, "LayerGround"); }
};

TEST_F(BlendTerrainLayerTest, TilesTakeTheirPieceAndShowOnlyInTheViewport) {
  Map& map = LoadGround();
  BlendTerrainLayer& ground = Ground(map);
  ASSERT_EQ(map.blendTerrainLayer(), &ground);
  EXPECT_EQ(ground.GetTile(2, 0)->GetAssetPath(0), Piece(kSand, 4));
  EXPECT_EQ(ground.GetTile(0, 0)->GetAssetPath(0), Piece(kGrass, 15));
  EXPECT_EQ(ground.layerView()->ShownCount(), 0u) << "nothing shows before the first viewport";

  // The view ends at 150 m, so it touches tiles 0 and 1 on each axis, four in all.
  ground.UpdateViewport({0, 0, 150, 150}, 0.5f);
  EXPECT_EQ(ground.layerView()->ShownCount(), 4u);
  ASSERT_NE(ground.layerView()->ShownObject(1, 1, 0), nullptr);
  EXPECT_EQ(ground.layerView()->ShownObject(1, 1, 0)->Name(), Piece(kGrass, 15));
  EXPECT_EQ(ground.layerView()->ShownObject(1, 1, 0)->Transform().Position(), (Vector3{100, 0, 100}));

  // Across a border: the two columns on the left go, three on the right come; nothing doubles.
  ground.UpdateViewport({250, 0, 150, 150}, 0.5f);
  // x runs from 250 to 400 and the far border counts, so columns 2, 3 and 4 show over rows 0 and
  // 1: 3 x 2 = 6.
  EXPECT_EQ(ground.layerView()->ShownCount(), 6u);
  EXPECT_EQ(ground.layerView()->ShownObject(0, 0, 0), nullptr);
  EXPECT_NE(ground.layerView()->ShownObject(4, 1, 0), nullptr);
  // Outside the grid only the cells inside count.
  ground.UpdateViewport({-300, -300, 400, 400}, 0.5f);
  EXPECT_EQ(ground.layerView()->ShownCount(), 4u);
  // The second view needs the most grass pieces: six tiles less the sand one at (2, 0). Four come
  // from the pool and one is new. This holds only if leaving tiles are given back before entering
  // ones are fetched; the other order would need 4 + 5 = 9.
  EXPECT_EQ(host.instances[Piece(kGrass, 15)], 5) << "the pool reuses the instances it was given back";
}

TEST_F(BlendTerrainLayerTest, PushesBlendCornerBitsOrReplaceTheType) {
  Map& map = LoadGround();
  BlendTerrainLayer& ground = Ground(map);
  struct Case {
    const char* what;
    std::int32_t startType, startIndex, pushType, pushIndex;
    std::int32_t type, index, subType;
  };
  const Case cases[] = {
      {"corner bits add up", kSand, 4, kSand, 2, kSand, 6, 0},
      {"another type replaces", kSand, 4, kGrass, 2, kGrass, 2, 0},
      {"a full tile keeps its index", kSand, 15, kSand, 1, kSand, 15, 0},
      {"an alternative full tile too", kSand, 16, kSand, 8, kSand, 16, 0},
  };
  for (const Case& c : cases) {
    // The seventh argument set to true replaces whatever the tile holds, so every case starts from
    // its own state although all share tile (6, 6). The second push passes false and blends: 4 | 2
    // = 6 within one type. For a full tile the bits are not combined, as 16 | 8 = 24 would name no
    // piece.
    ground.PushTile(6, 6, c.startIndex, c.startType, 0, false, true, std::nullopt, false);
    ground.PushTile(6, 6, c.pushIndex, c.pushType, 0, false, false, std::nullopt, false);
    const BlendTerrainTileData* tile = ground.GetTile(6, 6);
    EXPECT_EQ(tile->type(), c.type) << c.what;
    EXPECT_EQ(tile->index(), c.index) << c.what;
    EXPECT_EQ(tile->subTypeIndex(), c.subType) << c.what;
    EXPECT_EQ(tile->GetAssetPath(0), Piece(c.type, c.index)) << c.what;
  }
  const std::size_t before = ground.layerData()->objects().size();
  // Column 10 is one past the last column, 9. The next push is inside the grid but has index 0,
  // which stands for no piece.
  ground.PushTile(10, 0, 15, kGrass, 0, false, true, std::nullopt, false);
  ground.PushTile(0, 0, 0, kGrass, 0, false, true, std::nullopt, false);
  EXPECT_EQ(ground.layerData()->objects().size(), before) << "outside the grid or index 0: nothing";
}

TEST_F(BlendTerrainLayerTest, RandomChangesPickValidVariations) {
  Map& map = LoadGround();
  BlendTerrainLayer& ground = Ground(map);
  std::set<std::int32_t> subTypes;
  for (int i = 0; i < 40; ++i) {
    // Starting again from sub-type 0 each round makes the rounds independent. The second push adds
    // bit 1 to 5, which already contains it, so the index stays 5 and only the sub-type can vary.
    // With even odds, 40 rounds miss one of the two variations about twice in 2^40 runs.
    ground.PushTile(7, 7, 5, kSand, 0, false, true, std::nullopt, false);  // replaces: sub-type 0
    ground.PushTile(7, 7, 1, kSand, 0, true, false, std::nullopt, false);  // same type: 5 | 1, then a variation
    EXPECT_EQ(ground.GetTile(7, 7)->index(), 5);
    subTypes.insert(ground.GetTile(7, 7)->subTypeIndex());
  }
  EXPECT_EQ(subTypes, (std::set<std::int32_t>{0, 1}));
}

TEST_F(BlendTerrainLayerTest, PastTheBasicPiecesARandomChangePicksAFullTile) {
  std::string config = hrx::test::ReadSample("mapconfig.json");
  // The setting is put right behind the first brace, which leaves the rest of the sample as it is.
  // The module is then initialised with this configuration before the map loads. A sample without
  // a brace would make `replace` throw.
  config.replace(config.find('{'), 1, R"({"use_15_ground_prefab": false, )");
  resources.Put("maps/mapconfig.bytes", config);
  MapModule::Init(MapConfig::CreateFromFile("maps/mapconfig.bytes", &resources, nullptr));
  MapModuleResourceMgr::SetResourceManagerImpl(&host);
  Map& map = LoadGround();
  BlendTerrainLayer& ground = Ground(map);
  std::set<std::int32_t> indices;
  // Each round goes back to 15 before the random push. With even odds among 15, 16 and 17, the
  // chance that 60 rounds miss one of them is below one in ten billion.
  for (int i = 0; i < 60; ++i) {
    ground.PushTile(7, 7, 15, kSand, 0, false, true, std::nullopt, false);
    ground.PushTile(7, 7, 15, kSand, 0, true, false, std::nullopt, false);
    indices.insert(ground.GetTile(7, 7)->index());
  }
  EXPECT_EQ(indices, (std::set<std::int32_t>{15, 16, 17}));
}

TEST_F(BlendTerrainLayerTest, HeightsFromTheTileGrid) {
  Map& map = LoadGround();
  BlendTerrainLayer& ground = Ground(map);
  // The resolution counts steps, not samples: 3 samples a side make 2 steps, so one step is 100 /
  // 2 = 50 m.
  ASSERT_EQ(ground.GetTile(4, 4)->resolution(), 2);
  struct Case {
    float x, z, height;
  };
  // Grid step 50 m from the corner (400, 400).
  const Case cases[] = {
      {400, 400, 0},     // sample (0, 0)
      {450, 400, 10},    // sample (1, 0)
      {425, 425, 5},     // on the diagonal: the triangle (0, 0), (0, g), (g, g) with 0, 0, 10
      {450, 425, 10},    // dx > dz: (0, 0), (g, 0), (g, g) with 0, 10, 10
      {475, 475, 30},    // the second cell's diagonal: halfway from 10 at (1, 1) to 50 at (2, 2)
      {495, 470, 31},    // dx > dz in the second cell: 0.1 x 10 + 0.5 x 20 + 0.4 x 50
      {300, 300, 0},     // a tile without heights
      {-50, 400, 0},     // outside the layer
  };
  // For (495, 470) the position inside the cell that starts at (450, 450) is 45 and 20 of 50, or
  // 0.9 and 0.4. The weights are 1 - 0.9, 0.9 - 0.4 and 0.4, on the heights 10, 20 and 50, which
  // gives 31. On a diagonal both triangles give the same height.
  for (const Case& c : cases) EXPECT_FLOAT_EQ(ground.GetHeightAtPos(c.x, c.z), c.height) << c.x << ", " << c.z;
}

TEST_F(BlendTerrainLayerTest, HeightsNotKeptGiveZeroButTheTileStillHasHeightData) {
  Map& map = LoadGround(false);
  BlendTerrainLayer& ground = Ground(map);
  EXPECT_FLOAT_EQ(ground.GetHeightAtPos(475, 475), 0);
  // Whether the record had heights is remembered apart from the values, so a caller that needs the
  // values has to check `heights()` itself.
  EXPECT_TRUE(ground.GetTile(4, 4)->hasHeightData());
  EXPECT_FALSE(ground.GetTile(4, 4)->heights().has_value());
}

TEST_F(BlendTerrainLayerTest, GeneratedLevelsSwitchInOneUpdate) {
  Map& map = LoadGround(true, true);
  BlendTerrainLayer& ground = Ground(map);
  RenderTextureBlendTerrainLayerData& data = *ground.layerData();
  // Of the three configured levels the file supplies two, which leaves level 0 as the only one
  // drawn from tiles.
  EXPECT_EQ(data.defaultLODCount(), 1);
  EXPECT_FALSE(data.IsOneTileLOD(1));
  EXPECT_TRUE(data.IsOneTileLOD(2));
  EXPECT_EQ(data.GetLODDimension(1), (platform::Vector2Int{2, 2}));

  const Rect view{0, 0, 150, 150};
  // The result tells whether the level changed, not whether something was shown: this first update
  // stays at level 0 and returns false, yet four tiles appear.
  EXPECT_FALSE(ground.UpdateViewport(view, 0.5f));
  EXPECT_EQ(ground.layerView()->ShownCount(), 4u);
  // To level 1: the four tiles go and the generated cells of the view's cell rectangle come, in the same update;
  // the rectangle reaches one cell past the view on its far side, so all four cells of the 2 x 2 grid show.
  EXPECT_TRUE(ground.UpdateViewport(view, 1.5f));
  EXPECT_EQ(ground.layerView()->ShownCount(), 4u);
  EXPECT_EQ(ground.layerView()->ShownObject(0, 0, 0), nullptr);
  platform::SceneObject* cell = ground.layerView()->ShownObject(1, 0, 1);
  ASSERT_NE(cell, nullptr);
  EXPECT_EQ(cell->Name(), "g/far_5.prefab");
  // The third argument of ShownObject is the level. Cell (1, 0) has its centre at 250 + 500 = 750
  // in x and at 250 in z.
  EXPECT_EQ(cell->Transform().Position(), (Vector3{750, 0, 250}));
  EXPECT_NEAR(cell->Transform().LocalEulerAngles().y, 180, 1e-3) << "the ground's far pieces are turned a half turn";
  // The one-cell level: one piece for the whole layer.
  EXPECT_TRUE(ground.UpdateViewport(view, 2.5f));
  EXPECT_EQ(ground.layerView()->ShownCount(), 1u);
  ASSERT_NE(ground.layerView()->ShownObject(0, 0, 2), nullptr);
  // Moving at a generated level shows nothing new while the cell rectangle stays inside the one cell.
  ground.UpdateViewport({400, 0, 150, 150}, 2.5f);
  EXPECT_EQ(ground.layerView()->ShownCount(), 1u);
  // And back down: the cell goes, the tiles of the view come.
  EXPECT_TRUE(ground.UpdateViewport({400, 0, 150, 150}, 0.5f));
  // x from 400 to 550 covers columns 4 and 5, and y covers rows 0 and 1.
  EXPECT_EQ(ground.layerView()->ShownCount(), 4u);
  EXPECT_NE(ground.layerView()->ShownObject(5, 1, 0), nullptr);
}

TEST_F(BlendTerrainLayerTest, MovingAtAGeneratedLevelSwitchesOnlyTheCellsThatEnterAndLeave) {
  Map& map = LoadGround(true, true, 2);  // level 1: 5 x 5 cells of 200 m
  BlendTerrainLayer& ground = Ground(map);
  ground.UpdateViewport({0, 0, 100, 100}, 1.5f);
  EXPECT_EQ(ground.layerView()->ShownCount(), 4u) << "cells (0, 0) to (1, 1): one past the view on the far side";
  platform::SceneObject* first = ground.layerView()->ShownObject(0, 0, 1);
  ground.UpdateViewport({10, 10, 100, 100}, 1.5f);
  EXPECT_EQ(ground.layerView()->ShownObject(0, 0, 1), first) << "the same cells: nothing changes";
  // In cells of 200 m the view runs from 2.25 to 2.75 in x. The near side is rounded down to 2 and
  // the far side up to 3, so columns 2 and 3 replace 0 and 1.
  ground.UpdateViewport({450, 0, 100, 100}, 1.5f);
  EXPECT_EQ(ground.layerView()->ShownCount(), 4u);
  EXPECT_EQ(ground.layerView()->ShownObject(0, 0, 1), nullptr);
  EXPECT_EQ(ground.layerView()->ShownObject(1, 1, 1), nullptr);
  EXPECT_NE(ground.layerView()->ShownObject(2, 0, 1), nullptr);
  EXPECT_NE(ground.layerView()->ShownObject(3, 1, 1), nullptr);
  // A rectangle past the grid's edge shows only the cells inside it.
  ground.UpdateViewport({850, 850, 300, 300}, 1.5f);
  // 850 to 1150 gives cells 4 to 6 on each axis, of which only 4 exists in a 5 x 5 grid.
  EXPECT_EQ(ground.layerView()->ShownCount(), 1u);
  EXPECT_NE(ground.layerView()->ShownObject(4, 4, 1), nullptr);
}

TEST_F(BlendTerrainLayerTest, AZoomWithinTheToleranceDoesNotReachTheLevels) {
  Map& map = LoadGround(true, true);
  RenderTextureBlendTerrainLayerData& data = *Ground(map).layerData();
  EXPECT_TRUE(data.UpdateLOD(1.5f));
  // The factor still yields a different float, a little above 1.5, so the two zooms are close but
  // not equal.
  EXPECT_FALSE(data.UpdateLOD(1.5f * (1 + 1e-7f)));
  EXPECT_FLOAT_EQ(data.lastZoom(), 1.5f);
  EXPECT_TRUE(data.UpdateLOD(0.5f));
}

TEST_F(BlendTerrainLayerTest, ADamagedGeneratedFileIsLoggedAndLeavesOnlyTileLevels) {
  const auto& errors = CatchErrors();
  // The bytes go in before the load, and `generated` stays false in LoadGround, because
  // PutGeneratedLevels would overwrite them with a valid file.
  host.files["maps/small/Res/terrain_lod_data.bytes"] = {1, 0, 0};
  Map& map = LoadGround();
  // With no generated level read, all three configured levels are drawn from tiles.
  EXPECT_EQ(Ground(map).layerData()->defaultLODCount(), 3);
  ASSERT_EQ(std::count_if(errors.begin(), errors.end(),
                          [](const std::string& e) { return e.find("terrain_lod_data.bytes") != std::string::npos; }),
            1);
}

// The cell rectangles of the generated levels over a layer of 10 m tiles.
TEST_F(BlendTerrainLayerTest, GeneratedCellRectangles) {
  // The data built below belongs to no layer, but it needs a current map, which is also what
  // destroys it at the end.
  LoadSmall([](config::VellornData&) {});
  const MapLayerDataHeader header(9000, "arithmetic", 40, 40, 10, 10, GridType::Rectangle, {0, 0, 0});
  auto data = std::make_shared<RenderTextureBlendTerrainLayerData>(header, nullptr, std::vector<GeneratedLODGrid>{},
                                                                   std::vector<TerrainRenderTextureLODSetting>{},
                                                                   BlendTerrainFlags{});
  // The second argument is the number of tiles in a cell, here 10 x 10 m = 100 m. The result holds
  // the first and last cell: 0 / 100 rounded down is 0, and 150 / 100 rounded up is 2.
  EXPECT_EQ(data->GetLODTileViewRect({0, 0, 150, 150}, 10), (Rect2D{0, 0, 2, 2}));
  EXPECT_EQ(data->GetLODTileViewRect({0, 0, 200, 200}, 10), (Rect2D{0, 0, 2, 2})) << "a border stays the edge";
  // x runs from -5 to 5 and gives -1 to 1; y runs from 95 to 105 and gives 0 to 2. Rounding goes
  // towards minus infinity rather than zero, and the rectangle is not cut to the grid, so callers
  // have to skip cells outside it.
  EXPECT_EQ(data->GetLODTileViewRect({-5, 95, 10, 10}, 10), (Rect2D{-1, 0, 1, 2}));
  EXPECT_EQ(data->GetViewRect({0, 0, 150, 150}), (Rect2D{0, 0, 15, 15}));
  EXPECT_EQ(data->WorldPosToCoordFloor({-1, 0, 101}, 10), (platform::Vector2Int{-1, 1}));
  EXPECT_EQ(data->WorldPosToCoordCeil({-1, 0, 101}, 10), (platform::Vector2Int{0, 2}));
  // No layer unloads this data, so the test takes it out of the map by hand.
  Map::currentMap()->DestroyObject(data.get());
}

}  // namespace

namespace {

using namespace HRX::Map;

class BlendTerrainDebugTest : public hrx::test::LayerMapTest {};

TEST_F(BlendTerrainDebugTest, TheLabelNamesTheLevelsWhileTheDataLives) {
  Map& map = LoadSmall([](config::VellornData& data) {
    auto layer = std::make_unique<config::BlendTerrainLayerData>();
    layer->SetID(701);
    layer->name = "LayerGround";
    layer->rows = 2;
    layer->cols = 2;
    layer->tileWidth = 100;
    layer->tileHeight = 100;
    hrx::test::SetLevels(*layer, {0, 1, 2});
    for (int cell = 0; cell < 4; ++cell) {
      auto tile = std::make_unique<config::BlendTerrainTileData>();
      tile->SetID(6000 + cell);
      layer->tiles.push_back(std::move(tile));
    }
    data.map.mapLayers.push_back(std::move(layer));
  });
  auto& ground = *map.blendTerrainLayer();
  platform::SceneObject& holder = platform::SceneObject::Create("debug");
  auto& debug = holder.AddComponent<RenderTextureBlendTerrainLayerDataDebug>();
  StepFrame();
  EXPECT_EQ(debug.lastLabel(), "") << "no data set";
  debug.set_layerData(ground.layerData());
  // Zoom 1.5 lies between the starts of levels 1 and 2, so the level moves from 0 to 1. The label
  // follows only with the next frame, hence the StepFrame before it is read.
  ground.UpdateViewport({0, 0, 50, 50}, 1.5f);
  StepFrame();
  EXPECT_EQ(debug.lastLabel(), "current lod: 1, last lod: 0");
  // Nothing resets the component's layer data here, so it has to notice by itself that the data
  // has ended.
  ground.Unload();
  map.Update();
  StepFrame();
  EXPECT_EQ(debug.lastLabel(), "") << "the data is gone";
}

}  // namespace

namespace {

using namespace HRX::Map;

class GroundRecordTest : public hrx::test::LayerMapTest {};

// The writer fills the cells a record leaves out, so a short record still makes a file that reads back.
TEST_F(GroundRecordTest, ARecordShortOfTilesReadsBackWithEmptyCells) {
  Map& map = LoadSmall([](config::VellornData& data) {
    auto layer = std::make_unique<config::BlendTerrainLayerData>();
    layer->SetID(702);
    layer->name = "LayerGround";
    layer->rows = 2;
    layer->cols = 2;
    layer->tileWidth = 100;
    layer->tileHeight = 100;
    hrx::test::SetLevels(*layer, {0});
    auto tile = std::make_unique<config::BlendTerrainTileData>();
    tile->SetID(6100);
    tile->index = 15;
    // Four samples are a 2 x 2 grid with a single step. They are all 1, so the middle of the tile
    // has height 1 as well. The height flag set next is needed too, since without it the height
    // would read as 0.
    tile->heights = std::vector<float>{1, 1, 1, 1};
    layer->getGroundHeightInGame = true;
    layer->tiles.push_back(std::move(tile));
    data.map.mapLayers.push_back(std::move(layer));
  });
  BlendTerrainLayer* ground = map.blendTerrainLayer();
  ASSERT_NE(ground, nullptr);
  EXPECT_NE(ground->GetTile(0, 0), nullptr);
  // An empty cell inside the grid gives null, so callers have to check the tile before they use
  // it.
  EXPECT_EQ(ground->GetTile(1, 1), nullptr);
  EXPECT_FLOAT_EQ(ground->GetHeightAtPos(50, 50), 1);
}

}  // namespace

namespace {

using namespace HRX::Map;

// A refresh shows what the map's viewport holds at the current level, once, at tile and at generated levels alike.
TEST_F(BlendTerrainLayerTest, ARefreshShowsTheViewportOnceAtEitherKindOfLevel) {
  Map& map = LoadGround(true, true, 2);
  BlendTerrainLayer& ground = Ground(map);
  // The refresh reads the map's own viewport, while UpdateViewport on the layer gets its rectangle
  // as an argument. The test therefore sets the map's field itself.
  map.viewport = {0, 0, 150, 150};
  ground.UpdateViewport(map.viewport, 0.5f);
  ground.RefreshObjectsInViewport();
  // Still 4, not 8: the refresh passes over tiles that are already shown.
  EXPECT_EQ(ground.layerView()->ShownCount(), 4u);
  ground.UpdateViewport(map.viewport, 1.5f);
  map.viewport = {450, 0, 100, 100};
  ground.RefreshObjectsInViewport();
  EXPECT_NE(ground.layerView()->ShownObject(2, 0, 1), nullptr) << "the generated cells of the map's viewport";
  EXPECT_NE(ground.layerView()->ShownObject(0, 0, 1), nullptr) << "those shown before stay";
  // The refresh adds cells 2 and 3 by 0 and 1 to the four already there and hides nothing, so 4 +
  // 4 = 8 are shown. Only a viewport update takes away those that left the view.
  EXPECT_EQ(ground.layerView()->ShownCount(), 8u);
}

}  // namespace
