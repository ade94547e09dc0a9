// The fog of war's data and view: clearing round grid corners with the split and merge of fog rectangles, pushes,
// the quarter mask, the viewport and level bookkeeping, and the view's tiles, quads, far plane and selection.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "layers/layer_map_test.h"
#include "map/layers/fog/split_fog_layer_data.h"
#include "map/layers/fog/split_fog_layer_view.h"
#include "platform/core/error.h"

namespace {

using namespace HRX::Map;
using platform::Rect;
using platform::Vector3;

constexpr float kFogTile = 10;

// What the data told its view, in order.
struct Calls {
  std::vector<std::tuple<int, int, bool>> tileVisibility;
  std::vector<std::pair<int, bool>> rectVisibility;
  std::vector<std::tuple<int, int, int, bool>> tileData;
  std::vector<int> created;
  std::vector<int> removed;
  int lodChanges = 0;
  int maskUploads = 0;

  void Clear() { *this = {}; }
};

// A near level from zoom 0 and a far one from zoom 2.
std::unique_ptr<MapLayerLODConfig> TwoLevels() {
  return std::make_unique<MapLayerLODConfig>(
      std::vector<MapLayerLODConfig::LOD>{{"near", 0, 0, false, 100, false, MapLayerLODConfigFlag::None, 0},
                                          {"far", 2, 0, false, 200, false, MapLayerLODConfigFlag::None, 0}});
}

class SplitFogDataTest : public hrx::test::LayerMapTest {
 protected:
  void SetUp() override {
    LayerMapTest::SetUp();
    LoadSmall([](config::VellornData&) {});
  }

  // A game-mode fog of cols x rows tiles of 10 m at the origin, its callbacks recorded.
  std::unique_ptr<SplitFogLayerData> MakeFog(int cols, int rows, const std::vector<std::int32_t>* stored = nullptr,
                                             const Vector3& origin = {0, 0, 0}) {
    const MapLayerDataHeader header(900, "Fog", rows, cols, kFogTile, kFogTile, GridType::Rectangle, origin);
    auto fog = std::make_unique<SplitFogLayerData>(header, TwoLevels(), stored, std::vector<std::string>{}, 5, "", "",
                                                   "_FogMaskTex");
    fog->SetCallbacks(
        [this](int x, int y, bool v) { calls.tileVisibility.emplace_back(x, y, v); },
        [this](const std::shared_ptr<FogRect>& f, bool v) { calls.rectVisibility.emplace_back(f->id, v); },
        [this](int x, int y, int old, bool v) { calls.tileData.emplace_back(x, y, old, v); }, [] {},
        [this](const std::shared_ptr<FogRect>& f) { calls.created.push_back(f->id); },
        [this](const std::shared_ptr<FogRect>& f) { calls.removed.push_back(f->id); }, [this] { ++calls.lodChanges; },
        [this](const std::vector<platform::Color32>&) { ++calls.maskUploads; },
        [](int, int, int, int) { return false; }, [] {});
    return fog;
  }

  // Every live rectangle as id -> (minX, minY, maxX, maxY).
  static std::map<int, std::vector<float>> Rects(const SplitFogLayerData& fog) {
    std::map<int, std::vector<float>> out;
    for (const auto& [id, r] : fog.rectFogs()) out[id] = {r->minX, r->minY, r->maxX, r->maxY};
    return out;
  }

  static std::uint8_t MaskAlpha(const SplitFogLayerData& fog, int px, int py) {
    return fog.maskPixels()[static_cast<std::size_t>(px + py * 2 * fog.horizontalTileCount())].a;
  }

  Calls calls;
};

TEST(FogRectTest, SubtractLeavesTheStripsAroundTheHoleInOrder) {
  struct Case {
    const char* name;
    FogRect hole;
    std::vector<std::vector<float>> pieces;
  };
  const std::vector<Case> cases = {
      {"middle", {0, 10, 10, 20, 20}, {{0, 0, 40, 10}, {0, 20, 40, 40}, {0, 10, 10, 20}, {20, 10, 40, 20}}},
      {"lower-left corner", {0, 0, 0, 10, 10}, {{0, 10, 40, 40}, {10, 0, 40, 10}}},
      {"full width", {0, 0, 10, 40, 20}, {{0, 0, 40, 10}, {0, 20, 40, 40}}},
      {"all of it", {0, 0, 0, 40, 40}, {}},
  };
  for (const Case& c : cases) {
    const FogRect whole(16, 0, 0, 40, 40);
    std::vector<std::shared_ptr<FogRect>> result;
    whole.Subtract(c.hole, result);
    std::vector<std::vector<float>> got;
    for (const auto& r : result) {
      EXPECT_EQ(r->id, 0) << c.name;
      got.push_back({r->minX, r->minY, r->maxX, r->maxY});
    }
    EXPECT_EQ(got, c.pieces) << c.name;
  }
  FogRect grown(17, 0, 0, 10, 10);
  grown.Add(FogRect(3, 20, -5, 30, 5));
  EXPECT_EQ(grown.ToString(), "0, -5, 30, 10");
  EXPECT_EQ(grown.id, 17);
  EXPECT_TRUE(FogRect(0, 0, 0, 10, 10).Intersect(10, 10, 20, 20)) << "touching counts";
  EXPECT_FALSE(FogRect(0, 0, 0, 10, 10).Intersect(10.5f, 0, 20, 20));
}

TEST_F(SplitFogDataTest, PoppingACornerSplitsTheWholeLayerIntoFourPieces) {
  auto fog = MakeFog(4, 4);
  ASSERT_EQ(Rects(*fog), (std::map<int, std::vector<float>>{{16, {0, 0, 40, 40}}}));
  fog->UpdateViewport({0, 0, 15, 15}, 0.5f);  // tiles 0 to 1 in view
  calls.Clear();

  fog->PopTiles({20, 0, 20});
  EXPECT_EQ(fog->GetTileType(1, 1), 14);
  EXPECT_EQ(fog->GetTileType(2, 1), 13);
  EXPECT_EQ(fog->GetTileType(1, 2), 11);
  EXPECT_EQ(fog->GetTileType(2, 2), 7);
  EXPECT_EQ(Rects(*fog),
            (std::map<int, std::vector<float>>{
                {17, {0, 0, 40, 10}}, {18, {0, 30, 40, 40}}, {19, {0, 10, 10, 30}}, {20, {30, 10, 40, 30}}}));
  EXPECT_EQ(calls.removed, std::vector<int>{16});
  EXPECT_EQ(calls.created, (std::vector<int>{17, 19})) << "only the pieces that meet the last viewport";
  EXPECT_EQ(fog->GetTileType(0, 0), 17);
  EXPECT_EQ(fog->GetTileType(3, 3), 18);
  EXPECT_EQ(fog->GetTileType(0, 2), 19);
  EXPECT_EQ(fog->GetTileType(3, 1), 20);
  // Each popped tile tells its old value and whether it lies in the last viewport's tiles.
  EXPECT_EQ(calls.tileData, (std::vector<std::tuple<int, int, int, bool>>{
                                {1, 1, 16, true}, {2, 1, 16, false}, {1, 2, 16, false}, {2, 2, 16, false}}));
  // The four quarters round the corner, and nothing else, are clear in the mask; the upload waits for UpdateMask.
  for (int py = 0; py < 8; ++py) {
    for (int px = 0; px < 8; ++px) {
      const bool cleared = (px == 3 || px == 4) && (py == 3 || py == 4);
      EXPECT_EQ(MaskAlpha(*fog, px, py), cleared ? 0 : 255) << px << ", " << py;
    }
  }
  EXPECT_EQ(calls.maskUploads, 0);
  fog->UpdateMask();
  fog->UpdateMask();
  EXPECT_EQ(calls.maskUploads, 1) << "only a changed mask is uploaded";
}

TEST_F(SplitFogDataTest, PiecesOfTheSameColumnsMergeVertically) {
  auto fog = MakeFog(4, 6);
  fog->PopTiles({20, 0, 20});
  fog->PopTiles({20, 0, 40});
  // The second pop splits the upper piece; its side pieces line up with those of the first pop and absorb them.
  EXPECT_EQ(Rects(*fog),
            (std::map<int, std::vector<float>>{
                {17, {0, 0, 40, 10}}, {21, {0, 50, 40, 60}}, {22, {0, 10, 10, 50}}, {23, {30, 10, 40, 50}}}));
  for (int y = 1; y <= 4; ++y) {
    EXPECT_EQ(fog->GetTileType(0, y), 22) << y;
    EXPECT_EQ(fog->GetTileType(3, y), 23) << y;
  }
  EXPECT_EQ(fog->GetTileType(1, 3), 14);
  EXPECT_EQ(fog->GetTileType(2, 4), 7);
}

TEST_F(SplitFogDataTest, PicksTheCornerNearestThePositionAndSkipsTilesOutsideTheGrid) {
  struct Case {
    Vector3 at;
    std::vector<std::tuple<int, int, int>> values;  // x, y, value after the pop
  };
  const std::vector<Case> cases = {
      // Inside tile (1, 1): past its middle towards the upper right, and exactly on its middle (the lower left).
      {{16, 0, 16}, {{1, 1, 14}, {2, 1, 13}, {1, 2, 11}, {2, 2, 7}}},
      {{15, 0, 15}, {{0, 0, 14}, {1, 0, 13}, {0, 1, 11}, {1, 1, 7}}},
      // The layer's lower-left corner: only tile (0, 0) lies in the grid.
      {{1, 0, 1}, {{0, 0, 7}}},
      {{-30, 0, 5}, {}},
      // No number or far off: nothing opens, and the tile arithmetic does not overflow on the way.
      {{std::nanf(""), 0, 5}, {}},
      {{1e30f, 0, 1e30f}, {}},
      {{-1e30f, 0, 15}, {}},
      {{15, 0, std::numeric_limits<float>::infinity()}, {}},
  };
  for (const Case& c : cases) {
    auto fog = MakeFog(4, 4);
    fog->PopTiles(c.at);
    int popped = 0;
    for (int y = 0; y < 4; ++y) {
      for (int x = 0; x < 4; ++x) popped += fog->GetTileType(x, y) < 16 ? 1 : 0;
    }
    EXPECT_EQ(popped, static_cast<int>(c.values.size())) << c.at.x << ", " << c.at.z;
    for (const auto& [x, y, value] : c.values) EXPECT_EQ(fog->GetTileType(x, y), value) << x << ", " << y;
  }
}

TEST_F(SplitFogDataTest, PopsAndPushesChangeOnlyWhatTheyShould) {
  auto fog = MakeFog(4, 4);
  fog->PopTiles({20, 0, 20});
  calls.Clear();
  fog->PopTiles({20, 0, 20});
  EXPECT_EQ(fog->GetTileType(2, 2), 7) << "a second pop of the same corner changes no value";
  EXPECT_EQ(calls.tileData.size(), 4u) << "but tells the view again";
  EXPECT_TRUE(calls.created.empty());

  calls.Clear();
  fog->PushTile(0, 0, 2, false);
  EXPECT_EQ(fog->GetTileType(0, 0), 17) << "a rectangle tile keeps its id";
  EXPECT_EQ(calls.tileData, (std::vector<std::tuple<int, int, int, bool>>{{0, 0, 17, true}}));
  fog->PushTile(2, 2, 8, false);
  EXPECT_EQ(fog->GetTileType(2, 2), 15);
  fog->PushTile(1, 1, 4, true);
  EXPECT_EQ(fog->GetTileType(1, 1), 4);
  calls.Clear();
  fog->PushTile(9, 0, 4, true);
  fog->PushTile(1, 1, 0, true);
  fog->PopTile(-1, 0, 1);
  EXPECT_TRUE(calls.tileData.empty()) << "outside the grid or a type of 0: nothing";
  EXPECT_EQ(fog->GetTileType(9, 0), -1);
  EXPECT_EQ(fog->GetAssetPath(16), "");
  EXPECT_THROW(fog->Contains(1), platform::NotImplemented);
}

TEST_F(SplitFogDataTest, StoredValuesReopenTheirLowerLeftCorners) {
  // 4 x 2: tile (1, 1) stored as 7 opens its lower-left corner; 8 and -1 keep theirs fogged.
  const std::vector<std::int32_t> stored = {15, 15, 15, -1, 15, 7, 8, 15};
  auto fog = MakeFog(4, 2, &stored);
  fog->InitSplit(&stored);
  EXPECT_EQ(fog->GetTileType(0, 0), 14);
  EXPECT_EQ(fog->GetTileType(1, 0), 13);
  EXPECT_EQ(fog->GetTileType(0, 1), 11);
  EXPECT_EQ(fog->GetTileType(1, 1), 7);
  EXPECT_GE(fog->GetTileType(2, 1), 16) << "the tile stored as 8 stays under a rectangle";
  EXPECT_GE(fog->GetTileType(3, 0), 16);
}

TEST_F(SplitFogDataTest, ViewportMovesShowAndHideOnlyTheTilesThatEnterAndLeave) {
  auto fog = MakeFog(8, 8);
  fog->PopTiles({20, 0, 20});
  fog->PopTiles({60, 0, 60});
  fog->UpdateViewport({0, 0, 15, 15}, 0.5f);  // tiles 0 to 1
  calls.Clear();
  EXPECT_FALSE(fog->UpdateViewport({0, 0, 15, 15}, 0.5f));
  EXPECT_TRUE(calls.tileVisibility.empty() && calls.rectVisibility.empty()) << "the same view does nothing";

  fog->UpdateViewport({10, 0, 15, 15}, 0.5f);  // tiles 1 to 2 in x
  EXPECT_EQ(calls.tileVisibility, (std::vector<std::tuple<int, int, bool>>{{2, 1, true}}))
      << "(2, 0) is a rectangle tile and (0, 1) one too; (2, 1) is the only grid tile that entered";
  for (const auto& [id, shown] : calls.rectVisibility) EXPECT_TRUE(fog->GetRectFog(id)) << id;
  EXPECT_EQ(fog->GetViewportRect(), (Rect{10, 0, 15, 15}));
}

// A zoom that changes the level while the view stays applies the switch at once: the far level hides the tiles
// and rectangles of the view and uploads the mask; the way back shows the last near view again.
TEST_F(SplitFogDataTest, ALevelChangeAppliesEvenWhenTheViewStays) {
  auto fog = MakeFog(4, 4);
  fog->PopTiles({20, 0, 20});
  fog->UpdateViewport({0, 0, 25, 25}, 0.5f);  // tiles 0 to 2
  const std::size_t shownRects = fog->visibleRectFogs().size();
  ASSERT_GT(shownRects, 0u);
  calls.Clear();

  EXPECT_TRUE(fog->UpdateViewport({0, 0, 25, 25}, 2.5f));
  EXPECT_EQ(fog->currentLOD(), 1);
  EXPECT_EQ(calls.lodChanges, 1);
  EXPECT_EQ(calls.maskUploads, 1);
  EXPECT_EQ(calls.rectVisibility.size(), shownRects);
  EXPECT_TRUE(fog->visibleRectFogs().empty());
  int hidden = 0;
  for (const auto& [x, y, visible] : calls.tileVisibility) hidden += visible ? 0 : 1;
  EXPECT_EQ(hidden, 4) << "the four grid tiles of the view";

  calls.Clear();
  fog->UpdateViewport({10, 10, 25, 25}, 2.5f);
  EXPECT_TRUE(calls.tileVisibility.empty()) << "far, a move changes nothing";
  EXPECT_EQ(fog->GetViewportRect(), (Rect{0, 0, 25, 25})) << "the last near view is kept";

  EXPECT_TRUE(fog->UpdateViewport({10, 10, 25, 25}, 0.5f));
  EXPECT_EQ(fog->currentLOD(), 0);
  EXPECT_FALSE(calls.tileVisibility.empty());
  EXPECT_EQ(std::get<2>(calls.tileVisibility.front()), true) << "the last near view comes back first";
  EXPECT_EQ(fog->GetViewportRect(), (Rect{10, 10, 25, 25}));
}

// ---- The layer with its view ----

class SplitFogLayerTest : public hrx::test::LayerMapTest {
 protected:
  // "LayerSplitFog": 8 x 8 tiles of 10 m at (100, 0, 100), near below zoom 2, tile templates for 1 to 15, a far
  // plane and a selection material; the stored values reopen nothing.
  Map& LoadFog() {
    return LoadSmall([](config::VellornData& data) {
      auto fog = std::make_unique<config::SplitFogLayerData>();
      fog->SetID(700);
      fog->name = "LayerSplitFog";
      fog->origin = {100, 0, 100};
      fog->rows = 8;
      fog->cols = 8;
      fog->tileWidth = kFogTile;
      fog->tileHeight = kFogTile;
      fog->fogHeight = 6;
      hrx::test::SetLevels(*fog, {0, 2});
      fog->tiles.assign(64, 15);
      fog->fogTilePrefabPaths = {""};
      for (int v = 1; v <= 15; ++v) fog->fogTilePrefabPaths.push_back(platform::Format("fog/{0}", v));
      fog->fogLOD1PrefabPath = "fog/far";
      fog->selectionMaterialPath = "fog/selection";
      fog->fogMaskTexPropertyName = "_FogMaskTex";
      data.map.mapLayers.push_back(std::move(fog));
    });
  }
};

TEST_F(SplitFogLayerTest, NearTilesQuadsAndTheFarPlaneFollowTheData) {
  Map& map = LoadFog();
  auto& layer = LayerNamed<SplitFogLayer>(map, "LayerSplitFog");
  ASSERT_EQ(map.splitFogLayer(), &layer);
  SplitFogLayerData& data = *layer.layerData();
  SplitFogLayerView& view = *layer.layerView();
  EXPECT_EQ(layer.GetTotalWidth(), 80);
  EXPECT_EQ(layer.lodCount(), 2);
  EXPECT_FALSE(layer.Resize(1, 1, false));
  ASSERT_TRUE(view.fogPlane());
  EXPECT_FALSE(view.fogPlane()->ActiveSelf());
  EXPECT_EQ(view.fogPlane()->Transform().Position(), (Vector3{140, 6, 140}));

  layer.UpdateViewport({100, 100, 35, 35}, 0.5f);  // tiles 0 to 3
  EXPECT_EQ(view.rectObjectCount(), 1u);
  platform::SceneObject* whole = view.GetRectObject(16);
  ASSERT_TRUE(whole);
  EXPECT_EQ(whole->Transform().Position(), (Vector3{140, 6, 140}));
  EXPECT_EQ(whole->Transform().LocalScale(), (Vector3{80, 1, 80}));

  data.PopTiles({120, 0, 120});
  EXPECT_EQ(view.tileObjectCount(), 4u) << "the four opened tiles";
  EXPECT_EQ(view.GetRectObject(16), nullptr);
  platform::SceneObject* piece = view.GetTileObject(2, 2);
  ASSERT_TRUE(piece);
  EXPECT_EQ(piece->Name(), "fog/7");
  EXPECT_EQ(piece->Transform().Position(), (Vector3{120, 6, 120})) << "on the tile's lower-left corner, at fog height";
  EXPECT_GT(view.rectObjectCount(), 0u);

  // Far: tiles and quads go, the plane shows the mask as uploaded then.
  layer.UpdateViewport({100, 100, 35, 35}, 2.5f);
  EXPECT_EQ(view.tileObjectCount(), 0u);
  EXPECT_EQ(view.rectObjectCount(), 0u);
  EXPECT_TRUE(view.fogPlane()->ActiveSelf());
  ASSERT_TRUE(view.maskTexture());
  EXPECT_EQ(view.maskTexture()->Format(), platform::TextureFormat::kAlpha8);
  EXPECT_EQ(view.maskTexture()->GetPixel(4, 4).a, 0);
  EXPECT_EQ(view.maskTexture()->GetPixel(0, 0).a, 255);
  data.PopTiles({160, 0, 160});
  EXPECT_EQ(view.tileObjectCount(), 0u) << "far, the view ignores the data's changes";

  layer.UpdateViewport({100, 100, 35, 35}, 0.5f);
  EXPECT_FALSE(view.fogPlane()->ActiveSelf());
  EXPECT_EQ(view.tileObjectCount(), 4u);
  EXPECT_GT(view.rectObjectCount(), 0u);
}

// A pushed tile outside the view is shown at once; when the view reaches it the view shows it again, and the piece
// shown first goes back to the pool instead of staying on screen.
TEST_F(SplitFogLayerTest, AShownTileIsNeverLeftBehindOnScreen) {
  Map& map = LoadFog();
  auto& layer = LayerNamed<SplitFogLayer>(map, "LayerSplitFog");
  SplitFogLayerData& data = *layer.layerData();
  SplitFogLayerView& view = *layer.layerView();
  layer.UpdateViewport({100, 100, 15, 15}, 0.5f);
  data.PopTiles({160, 0, 160});  // tiles (5, 5) to (6, 6), out of view
  ASSERT_EQ(view.tileObjectCount(), 0u);
  layer.PushTile(5, 5, 1);
  platform::SceneObject* first = view.GetTileObject(5, 5);
  ASSERT_TRUE(first);
  layer.UpdateViewport({150, 150, 15, 15}, 0.5f);
  platform::SceneObject* second = view.GetTileObject(5, 5);
  ASSERT_TRUE(second);
  EXPECT_TRUE(first == second || !first->ActiveSelf()) << "the first piece went back to the pool";
  int shown = 0;
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 8; ++x) shown += view.GetTileObject(x, y) ? 1 : 0;
  }
  EXPECT_EQ(static_cast<std::size_t>(shown), view.tileObjectCount());
}

TEST_F(SplitFogLayerTest, TheSelectionOutlinesTilesWithFogFacingTheBlock) {
  Map& map = LoadFog();
  auto& layer = LayerNamed<SplitFogLayer>(map, "LayerSplitFog");
  SplitFogLayerView& view = *layer.layerView();
  ASSERT_TRUE(view.selectionObject());
  EXPECT_FALSE(view.OnSelectionChange(0, 0, 2, 2)) << "four fogged tiles";
  EXPECT_TRUE(view.selectionObject()->ActiveSelf());
  EXPECT_EQ(view.selectionMesh()->Vertices().size(), 16u);
  EXPECT_EQ(view.selectionMesh()->Vertices()[1], (Vector3{100, 6.1f, 110}));
  // Open the block's four tiles towards its inside: nothing is left to outline, and the outline is empty.
  layer.layerData()->PopTiles({110, 0, 110});
  EXPECT_TRUE(view.OnSelectionChange(0, 0, 2, 2));
  EXPECT_TRUE(view.selectionMesh()->Vertices().empty()) << "no outline of an earlier block";
  view.OnHideSelection();
  EXPECT_FALSE(view.selectionObject()->ActiveSelf());
  EXPECT_TRUE(view.OnSelectionChange(-3, -3, 2, 2)) << "outside the grid nothing is added";
  // A block reaching far past the grid outlines the grid's fogged tiles only, and its far edges do not overflow.
  const int kHuge = std::numeric_limits<int>::max();
  EXPECT_FALSE(view.OnSelectionChange(-5, -5, kHuge, kHuge));
  EXPECT_EQ(view.selectionMesh()->Vertices().size(), 4u * 64) << "every tile lies inside the block, all still fogged";
  EXPECT_TRUE(view.OnSelectionChange(kHuge - 1, 0, 5, 5)) << "wholly outside the grid";

  using D = SplitFogLayerView::TileBorderDirection;
  const std::vector<std::tuple<int, int, int, int, int, int, D>> directions = {
      {0, 0, 0, 0, 0, 2, D::kLeftBottomCorner}, {0, 1, 0, 0, 0, 2, D::kLeftEdge},
      {0, 2, 0, 0, 0, 2, D::kLeftTopCorner},    {0, 0, 0, 0, 2, 0, D::kLeftBottomCorner},
      {1, 0, 0, 0, 2, 0, D::kBottomEdge},       {2, 0, 0, 0, 2, 0, D::kRightTopCorner},
      {3, 3, 3, 3, 3, 3, D::kLeftBottomCorner}, {1, 1, 0, 0, 2, 2, D::kInner},
      {2, 1, 0, 0, 2, 2, D::kRightEdge},        {1, 2, 0, 0, 2, 2, D::kTopEdge},
  };
  for (const auto& [x, y, minX, minY, maxX, maxY, dir] : directions) {
    EXPECT_EQ(SplitFogLayerView::GetTileBorderDirection(x, y, minX, minY, maxX, maxY), dir) << x << ", " << y;
  }
  EXPECT_TRUE(SplitFogLayerView::IfTileCanBeOpened(D::kLeftBottomCorner, 1));
  EXPECT_FALSE(SplitFogLayerView::IfTileCanBeOpened(D::kLeftBottomCorner, 14));
  EXPECT_TRUE(SplitFogLayerView::IfTileCanBeOpened(D::kTopEdge, 8));
  EXPECT_FALSE(SplitFogLayerView::IfTileCanBeOpened(D::kTopEdge, 3));
  EXPECT_TRUE(SplitFogLayerView::IfTileCanBeOpened(D::kInner, 0));
}

}  // namespace
