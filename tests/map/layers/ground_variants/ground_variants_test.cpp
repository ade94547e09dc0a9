/*
 * Loads maps with the simple ground and the tile-block ground and checks which objects stand in
 * the scene as the viewport moves. The first fixture puts a small hand-made record into the map
 * data, and the second builds the sample world, writes it to bytes and loads it by name. In both,
 * UpdateViewport turns a rectangle in metres into a range of cells, and the layer's view then
 * shows or hides tiles and blocks, which the tests count.
 */
#include <gtest/gtest.h>

#include "layers/layer_map_test.h"
#include "map/layers/ground_variants/tile_block_terrain_layer.h"

namespace {

using namespace HRX::Map;
using platform::Rect;
using platform::Vector3;

// Both grounds over a 10 x 10 grid of 100 m tiles with one level. Types: 0 none, 1 "g/grass", 2 "g/sand".
class GroundVariantsTest : public hrx::test::LayerMapTest {
 protected:
  // Columns 0 to 4 grass, 5 to 9 sand, row 9 none.
  static std::vector<std::uint16_t> Tiles() {
    // Row by row, so cell (x, y) is at x + y * 10. The loop stops before row 9, which keeps type 0
    // and must show nothing.
    std::vector<std::uint16_t> tiles(100, 0);
    for (int y = 0; y < 9; ++y) {
      for (int x = 0; x < 10; ++x) tiles[static_cast<std::size_t>(x + y * 10)] = x < 5 ? 1 : 2;
    }
    return tiles;
  }

  // A template, because the two record types have these fields in common but are filled as
  // separate types.
  template <typename Record>
  static void Fill(Record& record) {
    record.name = "LayerGround";
    record.rows = 10;
    record.cols = 10;
    record.tileWidth = 100;
    record.tileHeight = 100;
    // A tile's value is an index into this table, so type 0 needs the empty entry in front. The
    // length of 3 makes 3 the first value that names a block.
    record.tilePrefabPaths = {"", "g/grass", "g/sand"};
    record.tiles = Tiles();
  }

  SimpleBlendTerrainLayer& LoadSimple() {
    Map& map = LoadSmall([](config::VellornData& data) {
      auto record = std::make_unique<config::SimpleBlendTerrainLayerData>();
      record->SetID(820);
      Fill(*record);
      data.map.mapLayers.push_back(std::move(record));
    });
    // The local reference hides the member of the same name, hence this->.
    this->map = &map;
    // A missing layer raises an error here, before a null pointer could be turned into the
    // returned reference.
    if (!map.simpleBlendTerrainLayer()) throw platform::MissingObject("no simple ground");
    return *map.simpleBlendTerrainLayer();
  }

  // A block of 4 x 3 sand tiles at (5, 2) to (8, 4) with the value 3 (block 0 of a table of three paths).
  TileBlockTerrainLayer& LoadBlocks() {
    Map& map = LoadSmall([](config::VellornData& data) {
      auto record = std::make_unique<config::TileBlockTerrainLayerData>();
      record->SetID(821);
      Fill(*record);
      // Runs after Fill, which sets the whole tile table and would wipe out the block's values.
      // The first one lands at 5 + 2 * 10 = 25.
      for (int y = 2; y <= 4; ++y) {
        for (int x = 5; x <= 8; ++x) record->tiles[static_cast<std::size_t>(x + y * 10)] = 3;
      }
      // Both corners are part of the block, so 5 to 8 and 2 to 4 make 4 x 3 tiles. The last
      // argument, 2, is the tile type, the key of the atlas entry below.
      record->tileBlocks = {TileBlock(5, 2, 8, 4, 2)};
      record->singleTileTypeAtlasUVMappings[2] = {{0.5f, 0.25f}, {0.5f, 0.5f}, {0.75f, 0.5f}, {0.75f, 0.25f}};
      data.map.mapLayers.push_back(std::move(record));
    });
    this->map = &map;
    if (!map.tileBlockTerrainLayer()) throw platform::MissingObject("no tile-block ground");
    return *map.tileBlockTerrainLayer();
  }

  Map* map = nullptr;
};

TEST_F(GroundVariantsTest, PanningAColumnReusesTheLeavingObjectsForTilesOfTheSameType) {
  SimpleBlendTerrainLayer& ground = LoadSimple();
  SimpleBlendTerrainLayerView& view = *ground.layerView();
  // 350 m reaches into the fourth column and 250 m into the third row: 4 x 3 = 12 tiles.
  ground.UpdateViewport({0, 0, 350, 250}, 0);  // columns 0 to 3, rows 0 to 2
  EXPECT_EQ(view.lod0Count(), 12u);
  EXPECT_EQ(host.instances["g/grass"], 12);
  platform::SceneObject* moved = view.ShownLOD0(0, 0);
  ASSERT_NE(moved, nullptr);
  ground.UpdateViewport({100, 0, 350, 250}, 0);  // column 0 leaves, column 4 (grass) enters
  EXPECT_EQ(view.lod0Count(), 12u);
  EXPECT_EQ(host.instances["g/grass"], 12) << "the leaving grass serves the entering grass";
  EXPECT_EQ(view.ShownLOD0(0, 0), nullptr);
  // The three grass tiles that leave cannot stand in for sand, so three sand objects are made
  // while the number shown stays 12.
  ground.UpdateViewport({200, 0, 350, 250}, 0);  // column 1 leaves, column 5 (sand) enters
  EXPECT_EQ(host.instances["g/sand"], 3);
  EXPECT_EQ(view.lod0Count(), 12u);
  // A viewport past the grid shows only the cells inside it; row 9 has no tiles.
  ground.UpdateViewport({850, 850, 400, 400}, 0);
  EXPECT_EQ(view.lod0Count(), 2u) << "cells (8, 8) and (9, 8) only";
  EXPECT_NE(view.ShownLOD0(9, 8), nullptr);
  // An object stands at its tile's lower corner: column 9 and row 8 at 100 m give (900, 800).
  EXPECT_EQ(view.ShownLOD0(9, 8)->Transform().Position(), (Vector3{900, 0, 800}));
  EXPECT_FALSE(ground.Resize(10, 10, false));
}

TEST_F(GroundVariantsTest, ABlockIsShownWhileAnyOfItsTilesIsInView) {
  TileBlockTerrainLayer& ground = LoadBlocks();
  TileBlockTerrainLayerData& data = *ground.layerData();
  TileBlockTerrainLayerView& view = *ground.layerView();
  ASSERT_NE(data.GetTileBlock(3), nullptr) << "a value equal to the path table's length names block 0";
  // The far edges fall exactly on tile borders, x = 600 and z = 400, and the tiles starting there
  // still count. That gives columns 5 and 6 of the block over three rows, 6 visible tiles.
  ground.UpdateViewport({350, 250, 250, 150}, 0);  // columns 3 to 6, rows 2 to 4: two block columns
  EXPECT_EQ(data.VisibleTileCount(3), 6);
  ASSERT_NE(view.ShownBlock(3), nullptr);
  EXPECT_EQ(view.blockCount(), 1u);
  // The block is placed at its first corner, (5, 2) times 100 m, even though that corner is one of
  // several tiles in view.
  EXPECT_EQ(view.ShownBlock(3)->Transform().Position(), (Vector3{500, 0, 200}));
  ground.UpdateViewport({250, 250, 250, 150}, 0);  // columns 2 to 5: one block column stays
  EXPECT_EQ(data.VisibleTileCount(3), 3);
  EXPECT_NE(view.ShownBlock(3), nullptr);
  ground.UpdateViewport({0, 250, 250, 150}, 0);  // columns 0 to 2
  // The count has to come down to exactly 0 before the block is hidden, so tiles entering and
  // leaving must be counted evenly.
  EXPECT_EQ(data.VisibleTileCount(3), 0);
  EXPECT_EQ(view.ShownBlock(3), nullptr);
  ground.UpdateViewport({350, 250, 250, 150}, 0);
  EXPECT_NE(view.ShownBlock(3), nullptr);
  EXPECT_EQ(view.meshCount(), 1u) << "the block's mesh is made once";
}

TEST_F(GroundVariantsTest, TheBlockMeshCoversItsTilesAndCarriesItsAtlasRectangle) {
  TileBlockTerrainLayer& ground = LoadBlocks();
  TileBlockTerrainLayerView& view = *ground.layerView();
  // A few of the block's tiles are enough, since the mesh spans the whole block however much of it
  // is in view.
  ground.UpdateViewport({500, 200, 100, 100}, 0);
  platform::SceneObject* block = view.ShownBlock(3);
  ASSERT_NE(block, nullptr);
  // The four atlas corners are reduced to minimum x, minimum y, maximum x, maximum y: (0.5, 0.25)
  // to (0.75, 0.5).
  EXPECT_EQ(view.AtlasRect(3), (platform::Vector4{0.5f, 0.25f, 0.75f, 0.5f}));
  auto* renderer = block->GetComponent<platform::MeshRenderer>();
  ASSERT_NE(renderer, nullptr);
  EXPECT_EQ(renderer->PropertyBlock().GetVector("_AtlasRect"), (platform::Vector4{0.5f, 0.25f, 0.75f, 0.5f}));
  // Extents are half sizes: 4 * 100 / 2 = 200 and 3 * 100 / 2 = 150, with no height because the
  // mesh is flat.
  EXPECT_EQ(renderer->mesh->GetBounds().extents, (Vector3{200, 0, 150})) << "4 x 3 tiles of 100 m";
}

}  // namespace

#include <fstream>
#include <sstream>

#include "ground_variants.h"
#include "map/core/runtime/map_manager.h"
#include "map_writer.h"
#include "sample_ground.h"
#include "sample_map.h"

namespace {

using namespace HRX::Map;

std::string SampleDescription() {
  std::ifstream in(std::string(HRX_SAMPLE_MAPS) + "/sample_world/map.json", std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The sample world written on each lighter ground, loaded as a map of its own.
class SampleGroundVariantsTest : public hrx::test::LayerMapTest {
 protected:
  // Swaps the sample world's ground for one of the lighter ones and sends the result through the
  // map writer and the normal loading by name, so the stored form of the layer is tested as well.
  // It throws if the map does not load.
  Map& LoadVariant(bool blocks) {
    const std::string text = SampleDescription();
    auto data = tools::BuildSampleMap(text);
    int ids = 0;
    const tools::SampleGround ground = tools::BuildSampleGround(text, ids);
    if (blocks) {
      tools::UseTileBlockGround(*data, ground, tools::SampleGroundTypes(text));
    } else {
      tools::UseSimpleGround(*data, ground, tools::SampleGroundTypes(text));
    }
    // The bytes must be written before the data is destroyed below, and both files must be in the
    // host before LoadMap. The folder in the list has to match the start of this path.
    host.files["maps/variant/mapData1.bytes"] = tools::MapWriter::Write(*data);
    host.Put("maps/maplist.bytes", R"({"maps": [{"name": "variant", "file_folder": "maps/variant"}]})");
    data->OnDestroy();
    Map* map = MapManager::LoadMap("variant");
    if (!map) throw platform::MissingObject("the variant did not load");
    return *map;
  }
};

TEST_F(SampleGroundVariantsTest, TheSimpleGroundShowsOneFullPiecePerTile) {
  Map& map = LoadVariant(false);
  ASSERT_NE(map.simpleBlendTerrainLayer(), nullptr);
  EXPECT_EQ(map.blendTerrainLayer(), nullptr);
  SimpleBlendTerrainLayer& ground = *map.simpleBlendTerrainLayer();
  EXPECT_EQ(ground.horizontalTileCount(), 20);
  ground.UpdateViewport({0, 0, 500, 500}, 0);
  EXPECT_EQ(ground.layerView()->lod0Count(), 9u) << "cells 0 to 2 both ways";
  const platform::SceneObject* corner = ground.layerView()->ShownLOD0(0, 0);
  ASSERT_NE(corner, nullptr);
  // Searching backwards from position 0 can match at the very start alone, so this tests for a
  // prefix.
  EXPECT_EQ(corner->Name().rfind("ground/", 0), 0u) << corner->Name();
}

TEST_F(SampleGroundVariantsTest, TheTileBlockGroundMergesAreasOfOneTypeIntoBlocks) {
  Map& map = LoadVariant(true);
  ASSERT_NE(map.tileBlockTerrainLayer(), nullptr);
  TileBlockTerrainLayer& ground = *map.tileBlockTerrainLayer();
  ground.UpdateViewport({0, 0, 3600, 3600}, 0);
  // More than 5 blocks shows that areas were merged, and fewer than 400 single tiles shows that
  // the blocks took tiles over: a grid of 20 x 20 drawn tile by tile would need 400.
  EXPECT_GT(ground.layerView()->blockCount(), 5u);
  EXPECT_LT(ground.layerView()->lod0Count(), 400u) << "blocks stand for many single tiles";
}

}  // namespace
