#include <gtest/gtest.h>

#include <algorithm>

#include "layers/layer_map_test.h"
#include "map/core/map_core_def.h"
#include "map/core/model/model.h"
#include "map/core/model/model_template.h"
#include "map/layers/spline/spline_layer.h"
#include "platform/core/error.h"
#include "splines_writer.h"

namespace {

using namespace HRX::Map;
using platform::Rect;
using platform::Vector3;

constexpr const char* kSplinePath = "maps/small/Splines.bytes";
constexpr const char* kRoad = "Splines/road_0.prefab";

// Three pieces: a road whose template covers 10 x 40 m from its origin, one without a path and one whose template
// does not load; levels from zoom 0, 1, 2 and 2.5, the third hiding every piece.
SplineFileData ThreePieces() {
  SplineFileData file;
  file.version = Version(1, 0);
  file.pieces = {{{1, 2, 3, 4}, kRoad, {20, 0, 30}}, {{}, "", {5, 0, 5}}, {{}, "Splines/gone.prefab", {7, 0, 7}}};
  file.lods = {{0, 0, false, 100, false}, {1, 0, false, 200, false}, {2, 0, true, 300, true}, {2.5f, 0, false, 400}};
  return file;
}

class SplineLayerTest : public hrx::test::LayerMapTest {
 protected:
  void SetUp() override {
    LayerMapTest::SetUp();
    host.grounds[kRoad] = {-5, 0, 10, 40};
  }

  // The small map, placed at (100, 0, 200), with that spline file (none for nullopt).
  Map& LoadWith(const std::optional<platform::Bytes>& file) {
    if (file) host.files[kSplinePath] = *file;
    return LoadSmall([](config::VellornData&) {}, {100, 0, 200});
  }

  static SplineLayer& Splines(Map& map) {
    if (!map.splineLayer()) throw platform::MissingObject("no spline layer");
    return *map.splineLayer();
  }
};

TEST_F(SplineLayerTest, ReadsItsPiecesAndLevelsFromTheFile) {
  Map& map = LoadWith(tools::WriteSplines(ThreePieces()));
  SplineLayer& layer = Splines(map);
  EXPECT_EQ(map.GetMapLayer("LayerSpline"), &layer);
  EXPECT_LT(layer.id(), 0) << "a run-time id";
  EXPECT_EQ(layer.GetTotalWidth(), 1000);
  EXPECT_EQ(layer.tileHeight(), 1000);
  EXPECT_EQ(layer.layerOffset(), (Vector3{100, 0, 200})) << "the setting's origin";
  EXPECT_NE(std::find(host.unloads.begin(), host.unloads.end(), kSplinePath), host.unloads.end());

  std::vector<MapObjectData*> pieces;
  layer.layerData()->GetAllObjects(pieces);
  ASSERT_EQ(pieces.size(), 3u);
  // Placed at their position plus the origin, unturned; culled by the template's bounds, not the file's.
  EXPECT_EQ(pieces[0]->GetPosition(), (Vector3{120, 0, 230}));
  EXPECT_EQ(pieces[0]->GetRotation(), platform::IdentityQuaternion());
  ASSERT_NE(pieces[0]->GetModelTemplate(), nullptr);
  EXPECT_EQ(pieces[0]->GetModelTemplate()->prefabPath(), kRoad);
  EXPECT_EQ(pieces[0]->GetBounds(), (Rect{115, 230, 10, 40}));
  // Without a template: kept, with the empty bounds at the map's corner.
  for (MapObjectData* piece : {pieces[1], pieces[2]}) {
    EXPECT_EQ(piece->GetModelTemplate(), nullptr);
    EXPECT_EQ(piece->GetBounds(), (Rect{0, 0, 0, 0}));
  }

  // The file's levels, nameless, in place of the first one.
  const MapLayerLODConfig& levels = *layer.layerData()->lodConfig();
  ASSERT_EQ(levels.lodCount(), 4);
  EXPECT_EQ(levels.lodConfigs()[1].name, "");
  EXPECT_FLOAT_EQ(levels.lodConfigs()[1].changeZoom, 1);
  EXPECT_TRUE(levels.lodConfigs()[2].hideObject);
  EXPECT_EQ(levels.lodConfigs()[2].shaderLOD, 300);
  EXPECT_TRUE(levels.lodConfigs()[2].useRenderTexture);

  layer.RefreshObjectsInViewport();
  EXPECT_TRUE(layer.layerView()->views().empty()) << "refreshing shows nothing";
  EXPECT_THROW(layer.Resize(10, 10, false), platform::NotImplemented);
  EXPECT_EQ(layer.GetTotalWidth(), 1000);
}

// Entering a level that hides the pieces only switches their models off; leaving it makes them anew for the new level.
TEST_F(SplineLayerTest, ALevelThatHidesThePiecesSwitchesThemOff) {
  Map& map = LoadWith(tools::WriteSplines(ThreePieces()));
  SplineLayer& layer = Splines(map);
  std::vector<MapObjectData*> pieces;
  layer.layerData()->GetAllObjects(pieces);
  const std::int32_t road = pieces[0]->GetEntityID();
  struct Step {
    float height;
    int lod;
    bool shown;
    int made;  // instances of the road made so far
  };
  const Step steps[] = {{40, 0, true, 1}, {70, 1, true, 1}, {160, 2, false, 1}, {250, 3, true, 1}, {160, 2, false, 1}};
  for (const Step& step : steps) {
    SCOPED_TRACE(step.height);
    StepTo(map, layer, step.height, Rect{100, 200, 100, 100});
    EXPECT_EQ(layer.GetCurrentLOD(), step.lod);
    platform::SceneObject* shown = map.GetMapObjectGameObject(road);
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->ActiveSelf(), step.shown);
    EXPECT_EQ(host.instances[kRoad], step.made) << "one instance, from the pool each time";
  }
  // A piece without a template shows a placeholder where the viewport reaches the map's corner.
  StepTo(map, layer, 160, Rect{0, 0, 50, 50});
  MapObjectView* bare = layer.layerView()->GetObjectView(pieces[1]->GetEntityID());
  ASSERT_NE(bare, nullptr);
  EXPECT_EQ(bare->model()->gameObject(), nullptr);
}

// A missing, empty, shortened or damaged file gives an empty layer with the one level from zoom 1 (an empty file's
// level table is the default level from zoom 0); a damaged one is logged once, naming it.
TEST_F(SplineLayerTest, MissingAndDamagedFilesGiveAnEmptyLayer) {
  const platform::Bytes whole = tools::WriteSplines(ThreePieces());
  platform::Bytes hugeCount = whole;
  hugeCount[8] = 0xFF;
  hugeCount[9] = 0xFF;
  hugeCount[10] = 0xFF;
  hugeCount[11] = 0x7F;
  struct Case {
    const char* what;
    std::optional<platform::Bytes> file;
    bool damaged;
    float firstZoom;
  };
  const Case cases[] = {
      {"missing", std::nullopt, false, 1},
      {"no pieces and no levels", tools::WriteSplines({}), false, 0},
      {"cut short", platform::Bytes(whole.begin(), whole.begin() + 40), true, 1},
      {"a count the file cannot hold", hugeCount, true, 1},
  };
  const std::vector<std::string>& errors = CatchErrors();
  std::ptrdiff_t unloads = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::size_t before = errors.size();
    host.files.erase(kSplinePath);
    Map& map = LoadWith(c.file);
    SplineLayer& layer = Splines(map);
    EXPECT_TRUE(layer.layerData()->objects().empty());
    ASSERT_EQ(layer.lodCount(), 1);
    EXPECT_FLOAT_EQ(layer.layerData()->lodConfig()->lodConfigs()[0].changeZoom, c.firstZoom);
    EXPECT_EQ(std::count(host.unloads.begin(), host.unloads.end(), kSplinePath), ++unloads)
        << "unloaded whether or not it was there";
    const auto naming = std::count_if(errors.begin() + static_cast<std::ptrdiff_t>(before), errors.end(),
                                      [](const std::string& e) { return e.find(kSplinePath) != std::string::npos; });
    EXPECT_EQ(naming, c.damaged ? 1 : 0);
    MapManager::UnloadMap("small");
  }
}

}  // namespace
