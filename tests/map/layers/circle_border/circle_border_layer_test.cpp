#include <gtest/gtest.h>

#include <algorithm>

#include "layers/layer_map_test.h"
#include "map/core/model/model.h"
#include "map/core/runtime/map_data.h"
#include "map/layers/circle_border/circle_border_layer.h"

namespace {

using namespace HRX::Map;
using hrx::test::LevelPath;
using platform::Rect;
using platform::Vector3;

constexpr std::int32_t kWall = 7;  // levels 0 to 3
const Rect kNearView{0, 0, 200, 200};
const Rect kMiddleView{400, 400, 100, 100};

class CircleBorderLayerTest : public hrx::test::LayerMapTest {
 protected:
  // "LayerCircleBorder" with levels from zoom 0, 1, 2 and 2.5: an ordinary piece at (50, 50), one that stays
  // visible at (900, 900), and one whose template is missing.
  Map& LoadBorder(std::int32_t combineLOD = 2) {
    return LoadSmall([combineLOD](config::VellornData& data) {
      hrx::test::AddBoxTemplate(data, kWall, "Map/wall", 40, 4, {0, 1, 2, 3});
      auto layer = std::make_unique<config::CircleBorderLayerData>();
      layer->SetID(400);
      layer->name = "LayerCircleBorder";
      layer->width = 1000;
      layer->height = 1000;
      layer->combineBorderLOD = combineLOD;
      hrx::test::SetLevels(*layer, {0, 1, 2, 2.5f});
      for (auto& level : layer->config->lodConfigs) level.terrainLODTileCount = 9;
      hrx::test::AddModelRecord<config::CircleBorderData>(*layer, 1, kWall, 50, 50);
      hrx::test::AddModelRecord<config::CircleBorderData>(*layer, 2, kWall, 900, 900).isAlwaysVisibleAtHigherLODs =
          true;
      hrx::test::AddModelRecord<config::CircleBorderData>(*layer, 3, 99, 60, 60);
      data.map.mapLayers.push_back(std::move(layer));
    });
  }

  static CircleBorderView& ViewOf(CircleBorderLayer& layer, std::int32_t id) {
    auto* view = dynamic_cast<CircleBorderView*>(layer.layerView()->GetObjectView(id));
    if (!view) throw platform::MissingObject("no view of " + std::to_string(id));
    return *view;
  }

  // The path of the instance the piece's cross-fade model shows, "" for a placeholder.
  static std::string Shown(CircleBorderLayer& layer, std::int32_t id) {
    auto* fade = dynamic_cast<CrossfadeModel*>(ViewOf(layer, id).model());
    if (!fade) return "";
    platform::SceneObject* instance =
        fade->mNewLODGameObject ? fade->mNewLODGameObject.Get() : fade->mCurrentLODGameObject.Get();
    return instance ? instance->Name() : "?";
  }

  static bool Fading(CircleBorderLayer& layer, std::int32_t id) {
    const auto& fading = CrossfadeModel::activeModels();
    return std::find(fading.begin(), fading.end(), ViewOf(layer, id).model()) != fading.end();
  }
};

TEST_F(CircleBorderLayerTest, LoadsItsPiecesWithTheFadeBandOfTheCombineLevel) {
  Map& map = LoadBorder();
  auto& layer = LayerNamed<CircleBorderLayer>(map, "LayerCircleBorder");
  EXPECT_EQ(map.circleBorderLayer(), &layer);
  EXPECT_TRUE(layer.Contains(1));
  EXPECT_TRUE(layer.Contains(2));
  EXPECT_FALSE(layer.Contains(3)) << "its template is missing";
  auto& data = dynamic_cast<CircleBorderLayerData&>(*layer.layerData());
  EXPECT_EQ(data.combineBorderLOD, 2);
  for (const auto& level : data.lodConfig()->lodConfigs()) EXPECT_EQ(level.terrainLODTileCount, 1);
  auto& view = dynamic_cast<CircleBorderLayerView&>(*layer.layerView());
  EXPECT_FLOAT_EQ(view.crossFadeLowerHeight(), 150) << "the camera height of zoom 2";
  EXPECT_FLOAT_EQ(view.crossFadeUpperHeight(), 550);
  EXPECT_FALSE(view.asyncLoading());
  EXPECT_EQ(layer.GetBorderPrefabPath(), LevelPath("Map/wall", 0));

  // A piece that stays visible overlaps every viewport; the other keeps its calculated bounds.
  EXPECT_EQ(data.GetObjectData(2)->GetBounds(), (Rect{0, 0, 1000000, 1000000}));
  EXPECT_EQ(data.GetObjectData(1)->GetBounds(), (Rect{30, 48, 40, 4}));

  // A layer made at run time has no pieces, and its band starts at zoom 0.
  auto* empty = dynamic_cast<CircleBorderLayer*>(map.CreateCircleBorderLayer("LayerRing", 600, 600, 0));
  ASSERT_NE(empty, nullptr);
  EXPECT_EQ(empty->GetBorderPrefabPath(), std::nullopt);
  EXPECT_FLOAT_EQ(dynamic_cast<CircleBorderLayerView&>(*empty->layerView()).crossFadeLowerHeight(),
                  map.CalculateCameraHeightFromZoom(0));
}

TEST_F(CircleBorderLayerTest, ACombineLevelOutsideTheTableFadesFromZoomZero) {
  Map& map = LoadBorder(7);
  auto& view =
      dynamic_cast<CircleBorderLayerView&>(*LayerNamed<CircleBorderLayer>(map, "LayerCircleBorder").layerView());
  EXPECT_FLOAT_EQ(view.crossFadeLowerHeight(), map.CalculateCameraHeightFromZoom(0));
  EXPECT_FLOAT_EQ(view.crossFadeUpperHeight(), map.CalculateCameraHeightFromZoom(0) + 400);
}

// A piece that stays visible is shown from the first viewport update on, far from it, and never hidden by a move.
TEST_F(CircleBorderLayerTest, APieceThatStaysVisibleIsShownEverywhere) {
  Map& map = LoadBorder();
  auto& layer = LayerNamed<CircleBorderLayer>(map, "LayerCircleBorder");
  EXPECT_TRUE(layer.layerView()->views().empty()) << "nothing before the first update";
  StepTo(map, layer, 40, kNearView);
  EXPECT_EQ(Shown(layer, 1), LevelPath("Map/wall", 0));
  EXPECT_EQ(Shown(layer, 2), LevelPath("Map/wall", 0));
  StepTo(map, layer, 40, kMiddleView);
  EXPECT_EQ(Shown(layer, 1), "") << "out of view";
  EXPECT_EQ(Shown(layer, 2), LevelPath("Map/wall", 0));
  EXPECT_TRUE(layer.layerData()->GetObjectData(2)->IsObjActive());
}

// Up and down through the levels on a stepped camera: below the combine level each piece shows its level and nothing
// fades; at and above it the ordinary piece keeps a placeholder and the other fades its new level in over the band.
TEST_F(CircleBorderLayerTest, PiecesCombineAndFadeBetweenLevels) {
  Map& map = LoadBorder();
  auto& layer = LayerNamed<CircleBorderLayer>(map, "LayerCircleBorder");
  struct Step {
    float height;
    int layerLOD;
    std::string ordinary;  // what piece 1 shows
    std::string stays;     // what piece 2 shows
    bool fades;
    float alpha;  // of piece 2's level now, while it fades or once it is whole
  };
  const Step steps[] = {
      {40, 0, LevelPath("Map/wall", 0), LevelPath("Map/wall", 0), false, 1},
      {70, 1, LevelPath("Map/wall", 1), LevelPath("Map/wall", 1), false, 1},
      {160, 2, "", LevelPath("Map/wall", 2), true, 0.025f},
      {250, 3, "", LevelPath("Map/wall", 3), true, 0.25f},
      {160, 2, "", LevelPath("Map/wall", 2), false, 1},  // coming down, nothing fades
      {70, 1, LevelPath("Map/wall", 1), LevelPath("Map/wall", 1), false, 1},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.height);
    StepTo(map, layer, step.height, kNearView);
    EXPECT_EQ(layer.GetCurrentLOD(), step.layerLOD);
    EXPECT_EQ(Shown(layer, 1), step.ordinary);
    EXPECT_EQ(Shown(layer, 2), step.stays);
    EXPECT_EQ(Fading(layer, 2), step.fades);
    EXPECT_NEAR(host.Material(step.stays).GetFloat("_Alpha"), step.alpha, 1e-4);
    EXPECT_FALSE(Fading(layer, 1));
    EXPECT_NE(ViewOf(layer, 1).model(), nullptr) << "the view stays with a placeholder";
  }
  // Climbing on within the band fades on; the fade is whole at its top.
  StepTo(map, layer, 160, kNearView);
  StepTo(map, layer, 290, kNearView);
  EXPECT_NEAR(host.Material(LevelPath("Map/wall", 3)).GetFloat("_Alpha"), 0.35f, 1e-4);
}

// Zoom changes reach the views of hidden pieces too: a hidden piece follows the level with a new placeholder.
TEST_F(CircleBorderLayerTest, ZoomChangesReachHiddenPieces) {
  Map& map = LoadBorder();
  auto& layer = LayerNamed<CircleBorderLayer>(map, "LayerCircleBorder");
  StepTo(map, layer, 40, kNearView);
  StepTo(map, layer, 40, kMiddleView);
  ModelBase* before = ViewOf(layer, 1).model();
  StepTo(map, layer, 70, kMiddleView);
  EXPECT_EQ(ViewOf(layer, 1).currentLOD(), 1);
  EXPECT_EQ(ViewOf(layer, 1).model()->gameObject(), nullptr);
  EXPECT_EQ(host.instances[LevelPath("Map/wall", 1)], 1) << "only the piece that stays visible made one";
  EXPECT_NE(before, nullptr);
}

// On a map of the editing tool the pieces take the model view's plain models at every level, and the band is (0, 0).
TEST_F(CircleBorderLayerTest, OnAnEditorMapPiecesArePlainModels) {
  auto data = hrx::test::SmallMap(1000, 1000);
  hrx::test::AddBoxTemplate(*data, kWall, "Map/wall", 40, 4, {0, 1, 2, 3});
  Map editor("editor", {0, 0, 0}, true, nullptr);
  editor.Load(*data, nullptr, {0, 0, 0}, {});
  data->OnDestroy();
  config::CircleBorderLayerData record;
  record.SetID(410);
  record.name = "LayerCircleBorder";
  record.width = 1000;
  record.height = 1000;
  record.combineBorderLOD = 0;
  hrx::test::SetLevels(record, {0, 1});
  hrx::test::AddModelRecord<config::CircleBorderData>(record, 1, kWall, 50, 50);
  auto layer = std::make_shared<CircleBorderLayer>();
  layer->Load(record, nullptr);
  auto& view = dynamic_cast<CircleBorderLayerView&>(*layer->layerView());
  EXPECT_EQ(view.crossFadeLowerHeight(), 0);
  EXPECT_EQ(view.crossFadeUpperHeight(), 0);
  layer->UpdateViewport(kNearView, 1.5f);
  EXPECT_EQ(layer->GetCurrentLOD(), 1);
  EXPECT_NE(dynamic_cast<ReusableModel*>(ViewOf(*layer, 1).model()), nullptr) << "above the combine level too";
  editor.Unload();
}

}  // namespace
