/*
 * Checks how decoration tiles are read and how the layer built from them shows its objects. The
 * first tests feed hand-written bytes to the three readers, so a mistake shared by a reader and
 * its writer cannot hide. The later ones write files into the fake host, load the small map and
 * move a viewport. The fixture fixes the order: files first, then the map load that reads them,
 * then Show, which runs frames until the layer's queued work is done. Tests that expect logged
 * errors start catching them before the load.
 */
#include <gtest/gtest.h>

#include "layers/layer_map_test.h"
#include "map/layers/decoration/decoration_tile_files.h"
#include "map/layers/decoration/grid_model_layer2.h"
#include "map/layers/tile/grid_model_layer.h"
#include "map/layers/tile/tile_frame_actions.h"
#include "platform/core/binary_io.h"

namespace {

using namespace HRX::Map;
using platform::Rect;
using T = TileObjectType;

// Side of a tile in metres. Positions in the tile data are relative to the tile's corner, so x =
// -2 in column 1 means 1 * 100 - 2 = 98 in the world.
constexpr float kTile = 100;

// Centres the bounds on the object's position: a width of 10 gives boundsMinX = -5, so a rock at x
// = 98 spans 93 to 103. Depth goes into boundsHeight and boundsMinZ.
PrefabInitInfo Info(const std::string& path, float width, float depth) {
  PrefabInitInfo info;
  info.prefabPath = path;
  info.boundsWidth = width;
  info.boundsHeight = depth;
  info.boundsMinX = -width / 2;
  info.boundsMinZ = -depth / 2;
  return info;
}

// Little-endian bytes written out by hand.
struct TileFileBytes {
  platform::BinaryWriter w;
  // The comma operator drops the writer's result and yields *this, which lets the calls be chained
  // in file order.
  TileFileBytes& I32(std::int32_t v) { return w.WriteI32(v), *this; }
  TileFileBytes& I16(std::int16_t v) { return w.WriteI16(v), *this; }
  TileFileBytes& U8(std::uint8_t v) { return w.WriteU8(v), *this; }
  TileFileBytes& F32(float v) { return w.WriteF32(v), *this; }
  platform::Bytes Take() { return w.Take(); }
};

TEST(DecorationFiles, BothTileLayoutsReadTheSameTileFromBytesWrittenByHand) {
  // One level with two children: (12.5, 40) template 1 decoration view 7, and (-3, 99) template 0 static view 8.
  TileFileBytes all;
  // The all-tiles layout has a 12-byte file header, then 16 bytes for each one-level tile and 15
  // bytes per child: 4 + 4 + 2 + 1 + 4.
  all.I32(1).I32(0).I32(1);            // two unused values, one tile
  all.I32(3).I32(12).I32(1).I32(2);    // column 3, row 12, one level, two children
  all.F32(12.5f).F32(40).I16(1).U8(0).I32(7);
  all.F32(-3).F32(99).I16(0).U8(2).I32(8);
  TileFileBytes one;
  // A per-tile file carries no column or row; those come from its name. After two leading values
  // come one level and two children.
  one.I32(0).I32(0).I32(1).I32(2);
  // This layout has an extra 16-bit value after the template index, making a child 17 bytes. The
  // two children give it different values, -1 and 5, yet the tile must equal the one read from the
  // other layout, which has no such field.
  one.F32(12.5f).F32(40).I16(1).I16(-1).U8(0).I32(7);
  one.F32(-3).F32(99).I16(0).I16(5).U8(2).I32(8);
  const platform::Bytes allBytes = all.Take();
  const platform::Bytes oneBytes = one.Take();
  ASSERT_EQ(allBytes.size(), 12u + 16u + 2 * 15u);
  ASSERT_EQ(oneBytes.size(), 16u + 2 * 17u);
  const DecorationAllTilesFile file = DecorationAllTilesFile::Read(allBytes);
  ASSERT_EQ(file.tiles.size(), 1u);
  EXPECT_EQ(file.tiles[0].x, 3);
  EXPECT_EQ(file.tiles[0].y, 12);
  const ComplexGridBigTileData tile = DecorationTileFile::Read(oneBytes);
  EXPECT_EQ(tile, file.tiles[0].data);
  const BigTileChildPrefabData& first = tile.objectsOfEachLOD.at(0).at(0);
  EXPECT_EQ(first.x, 12.5f);
  EXPECT_EQ(first.prefabInitInfoIndex, 1);
  EXPECT_EQ(first.objectType, T::NoneScaleDecorationObject);
  EXPECT_EQ(first.viewID, 7);
  EXPECT_EQ(DecorationTileFile::Read(DecorationTileFile::Write(tile)), tile);
  EXPECT_EQ(DecorationTilePath(DecorationBigTileFolder("maps/small"), 3, 12), "maps/small/BigTiles/tile_3_12.bytes");
}

// Builds the same one-template header for minor versions 1 to 3, each adding fields to the one
// before, and checks what the reader fills in when a field is absent.
TEST(DecorationFiles, TheHeaderReadsQualitiesAndFlagsByMinorVersion) {
  const auto header = [](std::int32_t minor) {
    TileFileBytes b;
    b.I32(9).I32(minor).I32(1);
    b.I32(3).U8('a').U8('/').U8('b');
    // Each float holds its own position, so a field read from the wrong place shows a wrong
    // number: boundsWidth must be 2, the third float.
    for (int i = 0; i < 12; ++i) b.F32(static_cast<float>(i));
    if (minor >= 2) b.I16(4);
    if (minor >= 3) b.U8(0).U8(1);  // a grid of one row and two columns
    return b.Take();
  };
  const DecorationHeaderFile v1 = DecorationHeaderFile::Read(header(1), 1, 2);
  EXPECT_EQ(v1.templates.at(0).prefabPath, "a/b");
  EXPECT_EQ(v1.templates[0].boundsWidth, 2);
  // Without the field in the file, the quality is the largest 16-bit value.
  EXPECT_EQ(v1.templates[0].maxVisibleQuality, 32767);
  EXPECT_TRUE(v1.noObjectCulling.empty());
  const DecorationHeaderFile v2 = DecorationHeaderFile::Read(header(2), 1, 2);
  EXPECT_EQ(v2.templates[0].maxVisibleQuality, 4);
  EXPECT_TRUE(v2.noObjectCulling.empty());
  const DecorationHeaderFile v3 = DecorationHeaderFile::Read(header(3), 1, 2);
  EXPECT_EQ(v3.noObjectCulling, (std::vector<bool>{false, true}));
}

TEST(DecorationFiles, DamagedFilesAreRefusedWithoutSizingByTheirCounts) {
  TileFileBytes huge;
  // Claims 2147483647 tiles with no bytes behind them. The reader has to raise its format error
  // instead of reserving room for that count.
  huge.I32(0).I32(0).I32(0x7fffffff);
  EXPECT_THROW(DecorationAllTilesFile::Read(huge.Take()), platform::FormatError);
  TileFileBytes negative;
  // One level whose child count is -2, which must be refused before it is used as a size.
  negative.I32(0).I32(0).I32(1).I32(-2);
  EXPECT_THROW(DecorationTileFile::Read(negative.Take()), platform::FormatError);
  TileFileBytes shortHeader;
  // Minor version 3 with no templates; a 4 x 4 layer then needs 16 culling flags, and none follow.
  shortHeader.I32(1).I32(3).I32(0);
  EXPECT_THROW(DecorationHeaderFile::Read(shortHeader.Take(), 4, 4), platform::Error) << "the culling flags are short";
}

// "LayerDecoration" over the small map: 10 x 10 tiles of 100 m. Tile (0, 0) holds a bush (view 1), a rock lying
// across the border into tile (1, 0) (view 5) and a flower (view 2); tile (1, 0) holds the same rock (view 5), at its
// own relative position. Tile (5, 5) holds a bush under an NPC's way. Tile (0, 9) holds a stone (view 7) whose
// centre lies just outside the map's west edge.
class DecorationLayerTest : public hrx::test::LayerMapTest {
 protected:
  void WriteFiles(bool allTiles) {
    DecorationHeaderFile header;
    header.templates = {Info("d/bush", 4, 4), Info("d/rock", 10, 10), Info("d/flower", 2, 2)};
    // One flag per tile, 10 x 10; the header is read back with the layer's own row and column
    // counts, so the number must match.
    header.noObjectCulling.assign(100, false);
    ComplexGridBigTileData left;
    // Each child is x, z, view id, template index and type. The template index points into
    // header.templates above.
    left.objectsOfEachLOD = {{{20, 20, 1, 0, T::NoneScaleDecorationObject},
                              {98, 50, 5, 1, T::StaticObject},
                              {60, 60, 2, 2, T::NoneScaleDecorationObject}}};
    ComplexGridBigTileData right;
    right.objectsOfEachLOD = {{{-2, 50, 5, 1, T::StaticObject}}};
    ComplexGridBigTileData middle;
    middle.objectsOfEachLOD = {{{50, 50, 9, 0, T::NoneScaleDecorationObject}}};
    ComplexGridBigTileData edge;
    edge.objectsOfEachLOD = {{{-1, 50, 7, 0, T::StaticObject}}};
    host.files["maps/small/BigTiles/GridModelLayer2Header.bytes"] = header.Write();
    if (allTiles) {
      DecorationAllTilesFile file;
      // Column 40 lies outside the layer's 10 columns. Flattened without a range check it would
      // become 2 * 10 + 40 = 60, the index of a real tile.
      file.tiles = {{0, 0, left}, {1, 0, right}, {5, 5, middle}, {40, 2, middle}, {0, 9, edge}};
      host.files["maps/small/BigTiles/all_tiles.bytes"] = file.Write();
    } else {
      host.files["maps/small/BigTiles/tile_0_0.bytes"] = DecorationTileFile::Write(left);
      host.files["maps/small/BigTiles/tile_1_0.bytes"] = DecorationTileFile::Write(right);
      host.files["maps/small/BigTiles/tile_5_5.bytes"] = DecorationTileFile::Write(middle);
      host.files["maps/small/BigTiles/tile_0_9.bytes"] = DecorationTileFile::Write(edge);
    }
  }

  // Writes the files before loading, because the tile data is already in place when LoadSmall
  // returns. It also sets the decoration pointer, which Show needs.
  Map& LoadDecoration(bool allTiles = true, bool withFront = false) {
    WriteFiles(allTiles);
    Map& map = LoadSmall([withFront](config::VellornData& data) {
      auto layer = std::make_unique<config::GridModelLayerData2>();
      layer->SetID(810);
      layer->name = "LayerDecoration";
      layer->zTileCount = 10;
      layer->xTileCount = 10;
      layer->tileWidth = kTile;
      layer->tileHeight = kTile;
      // Levels start at zoom 0 and 1, so the zoom of 0.5 used in Show selects level 0.
      hrx::test::SetLevels(*layer, {0, 1});
      // Marks every tile as having content, so the tiles without a file or an entry also test what
      // happens when nothing is found.
      layer->tileIsNotEmpty.assign(100, true);
      data.map.mapLayers.push_back(std::move(layer));
      if (!withFront) return;
      auto front = std::make_unique<config::GridModelLayerData>();
      front->SetID(800);
      front->name = "LayerFront";
      front->zTileCount = 10;
      front->xTileCount = 10;
      front->tileWidth = kTile;
      front->tileHeight = kTile;
      front->objects.resize(100);
      data.map.mapLayers.push_back(std::move(front));
    });
    decoration = &LayerNamed<GridModelLayer2>(map, "LayerDecoration");
    return map;
  }

  // Moves both the map's viewport and the layer's, then steps frames until the two action queues
  // are empty. At least one frame runs even if they start empty, and 200 is the limit, so a queue
  // that never drains fails the test's checks instead of hanging it.
  void Show(Map& map, const Rect& view) {
    map.viewport = view;
    decoration->UpdateViewport(view, 0.5f);
    const FrameActionQueue& queue = map.frameActionManager()->Queue(decoration->layerData()->actionQueueIndex());
    const FrameActionQueue& overlap =
        map.frameActionManager()->Queue(decoration->layerData()->overlapActionQueueIndex());
    for (int frame = 0; frame < 200 && (frame == 0 || !queue.Empty() || !overlap.Empty()); ++frame) {
      StepFrame();
      map.LateUpdate();
    }
  }

  GridModelLayer2* decoration = nullptr;
};

TEST_F(DecorationLayerTest, OneSceneObjectStandsForEveryTileObjectOfAViewID) {
  Map& map = LoadDecoration();
  EXPECT_EQ(map.decorationLayer(), decoration);
  TileGridObjectLayerView2& view = *decoration->layerView();
  // x from 0 to 150 reaches columns 0 and 1 in row 0, so both tiles that list the rock are active.
  Show(map, {0, 0, 150, 90});
  EXPECT_EQ(decoration->layerData()->activeTileChildren().size(), 4u) << "three in (0, 0), one in (1, 0)";
  const TileGridObjectLayerView2::TileObjectView* rock = view.ViewOf(5);
  ASSERT_NE(rock, nullptr);
  EXPECT_EQ(rock->activeGridCount, 2);
  EXPECT_EQ(host.instances["d/rock"], 1) << "a rock across a tile border is placed once";
  EXPECT_EQ(rock->sceneObject->Transform().Position(), (platform::Vector3{98, 0, 50}));
  // Tile (0, 0) leaves: its users go, the rock stays for tile (1, 0) where the first user put it.
  Show(map, {100, 0, 80, 90});
  rock = view.ViewOf(5);
  ASSERT_NE(rock, nullptr);
  EXPECT_EQ(rock->activeGridCount, 1);
  EXPECT_EQ(view.ViewOf(1), nullptr);
  EXPECT_EQ(rock->sceneObject->Transform().Position(), (platform::Vector3{98, 0, 50}));
  EXPECT_NE(decoration->layerData()->TileChildren(0), nullptr) << "a tile's list stays when it empties";
  EXPECT_TRUE(decoration->layerData()->TileChildren(0)->empty());
  // This view covers tile (4, 4), which has no data, so the last user of the rock goes and its
  // view with it.
  Show(map, {400, 400, 50, 50});
  EXPECT_EQ(view.ViewOf(5), nullptr);
  EXPECT_EQ(view.shownCount(), 0u);
}

TEST_F(DecorationLayerTest, PerTileFilesGiveTheSameLayerAsTheAllTilesFile) {
  Map& map = LoadDecoration(false);
  Show(map, {0, 0, 150, 90});
  EXPECT_EQ(decoration->layerData()->activeTileChildren().size(), 4u);
  EXPECT_EQ(decoration->layerView()->ViewOf(5)->activeGridCount, 2);
  EXPECT_EQ(decoration->layerData()->GetBigTileData(2, 0), nullptr) << "a missing per-tile file leaves its cell empty";
}

TEST_F(DecorationLayerTest, ADecorationReleasedByItsNPCShowsAgainAtOnce) {
  Map& map = LoadDecoration();
  Show(map, {450, 450, 100, 100});
  TileGridObjectLayerData2& data = *decoration->layerData();
  // 55 is the flat tile index, 5 * 10 + 5; the zeros pick the first level and the first child.
  const std::int32_t bush = data.GetObjectID(0, *data.GetBigTileData(5, 5), 55, 0);
  ASSERT_NE(data.GetTileObject(bush), nullptr);
  EXPECT_TRUE(data.GetTileObject(bush)->IsObjActive());
  // The NPC stands on the bush's centre: 5 * 100 + 50 = 550 on both axes. The hiding is checked
  // after Show has run frames, while the release below is checked with no frame in between.
  decoration->OnShowNPC(42, {550, 0, 550}, 3);
  Show(map, {450, 450, 100, 100});
  EXPECT_FALSE(data.GetTileObject(bush)->IsObjActive());
  EXPECT_TRUE(data.GetTileObject(bush)->collidesWithNPC());
  EXPECT_EQ(decoration->layerView()->ViewOf(9), nullptr);
  decoration->OnHideNPC(42);
  EXPECT_TRUE(data.GetTileObject(bush)->IsObjActive()) << "shown without waiting for the cull grid";
  EXPECT_TRUE(data.GetTileObject(bush)->collidesWithNPC()) << "the mark stays after the NPC goes";
  EXPECT_NE(decoration->layerView()->ViewOf(9), nullptr);
}

TEST_F(DecorationLayerTest, EachTileLayerKeepsTheOthersPendingViewportRequest) {
  Map& map = LoadDecoration(true, true);
  auto& front = LayerNamed<GridModelLayer>(map, "LayerFront");
  const int queueIndex = decoration->layerData()->actionQueueIndex();
  ASSERT_EQ(queueIndex, front.layerData()->actionQueueIndex()) << "the queues are shared by name";
  const FrameActionQueue& queue = map.frameActionManager()->Queue(queueIndex);
  // No frame is stepped here, as that could drain the queue. Of the four requests, each layer's
  // second replaces its own first while the other layer's is still pending, which leaves two.
  front.UpdateViewport({0, 0, 100, 100}, 0.5f);
  decoration->UpdateViewport({0, 0, 100, 100}, 0.5f);
  decoration->UpdateViewport({10, 0, 100, 100}, 0.5f);
  front.UpdateViewport({20, 0, 100, 100}, 0.5f);
  EXPECT_EQ(queue.Count(), 2u) << "one pending request of each layer";
}

// The front layer gives a small object placed outside the map an update action; this layer hands it to its cull
// grid, which refuses the centre, so the object keeps the visibility it was made with.
TEST_F(DecorationLayerTest, ASmallObjectOutsideTheMapKeepsTheVisibilityItWasMadeWith) {
  const auto& errors = CatchErrors();
  Map& map = LoadDecoration();
  TileGridObjectLayerData2& data = *decoration->layerData();
  // The stone is centred at x = -1 and is 4 wide, so it spans -3 to 1 and its last metre reaches
  // into this view.
  Show(map, {0, 900, 100, 100});
  const std::int32_t stone = data.GetObjectID(0, *data.GetBigTileData(0, 9), 90, 0);
  const TileObjectData2* object = data.GetTileObject(stone);
  ASSERT_NE(object, nullptr);
  EXPECT_TRUE(object->useCullManager()) << "at most one cull cell wide, wherever it stands";
  EXPECT_EQ(object->cullObjectID(), 0) << "the cull grid refuses a centre outside it";
  EXPECT_TRUE(object->IsObjActive());
  EXPECT_FALSE(errors.empty());
  // The tile stays in view while the stone's footprint leaves it: nothing hides it.
  Show(map, {50, 900, 40, 100});
  // The same pointer as before shows that the object was kept, not removed and made again.
  ASSERT_EQ(data.GetTileObject(stone), object);
  EXPECT_TRUE(object->IsObjActive());
  EXPECT_NE(decoration->layerView()->ViewOf(7), nullptr);
}

TEST_F(DecorationLayerTest, AMissingHeaderIsLoggedAndMakesNoObjects) {
  const auto& errors = CatchErrors();
  // The layer is set up by hand in this test, because LoadDecoration would write the header back.
  WriteFiles(true);
  host.files.erase("maps/small/BigTiles/GridModelLayer2Header.bytes");
  Map& map = LoadSmall([](config::VellornData& data) {
    auto layer = std::make_unique<config::GridModelLayerData2>();
    layer->SetID(810);
    layer->name = "LayerDecoration";
    layer->zTileCount = 10;
    layer->xTileCount = 10;
    layer->tileWidth = kTile;
    layer->tileHeight = kTile;
    layer->tileIsNotEmpty.assign(100, true);
    data.map.mapLayers.push_back(std::move(layer));
  });
  decoration = &LayerNamed<GridModelLayer2>(map, "LayerDecoration");
  Show(map, {0, 0, 150, 90});
  EXPECT_TRUE(decoration->layerData()->activeTileChildren().empty());
  ASSERT_FALSE(errors.empty());
  EXPECT_EQ(errors.front(), "invalid header maps/small/BigTiles/GridModelLayer2Header.bytes");
}

TEST_F(DecorationLayerTest, ADamagedTileFileIsLoggedWithItsNameAndLeavesItsCellEmpty) {
  const auto& errors = CatchErrors();
  WriteFiles(false);
  // Three bytes cannot hold even the first 32-bit value. The replacement has to come after
  // WriteFiles, which would overwrite it, and before the load.
  host.files["maps/small/BigTiles/tile_1_0.bytes"] = platform::Bytes{1, 2, 3};
  Map& map = LoadSmall([](config::VellornData& data) {
    auto layer = std::make_unique<config::GridModelLayerData2>();
    layer->SetID(810);
    layer->name = "LayerDecoration";
    layer->zTileCount = 10;
    layer->xTileCount = 10;
    layer->tileWidth = kTile;
    layer->tileHeight = kTile;
    layer->tileIsNotEmpty.assign(100, true);
    data.map.mapLayers.push_back(std::move(layer));
  });
  decoration = &LayerNamed<GridModelLayer2>(map, "LayerDecoration");
  EXPECT_EQ(decoration->layerData()->GetBigTileData(1, 0), nullptr);
  // The neighbour still loads, so one bad file costs its own cell and not the layer.
  EXPECT_NE(decoration->layerData()->GetBigTileData(0, 0), nullptr);
  ASSERT_FALSE(errors.empty());
  EXPECT_NE(errors[0].find("maps/small/BigTiles/tile_1_0.bytes"), std::string::npos) << errors[0];
}

}  // namespace
