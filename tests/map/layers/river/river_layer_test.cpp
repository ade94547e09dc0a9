#include <gtest/gtest.h>

#include <limits>

#include "layers/layer_map_test.h"
#include "map/core/model/model.h"
#include "map/layers/model/model_layer.h"
#include "map/layers/river/river_layer.h"
#include "platform/core/error.h"

namespace {

using namespace HRX::Map;
using platform::Rect;
using platform::Vector3;

constexpr std::int32_t kWater = 7;  // levels 0 to 3
const Rect kNearView{0, 0, 300, 300};

class RiverLayerTest : public hrx::test::LayerMapTest {
 protected:
  // "LayerRiver" at (100, 0, 100) with levels from zoom 0, 1, 2 and 2.5, the last hiding every piece, each with its
  // shader level: piece 1 at (10, 0, 10) hidden at level 2, piece 2 at (60, 0, 10), and one whose template is
  // missing.
  Map& LoadRiver(const std::vector<std::int32_t>& shaderLODs = {100, 0, 300, 400}) {
    return LoadSmall([&](config::VellornData& data) {
      hrx::test::AddBoxTemplate(data, kWater, "Map/water", 40, 20, {0, 1, 2, 3});
      auto layer = std::make_unique<config::RiverLayerData>();
      layer->SetID(500);
      layer->name = "LayerRiver";
      layer->width = 800;
      layer->height = 800;
      layer->origin = {100, 0, 100};
      hrx::test::SetLevels(*layer, {0, 1, 2, 2.5f});
      for (std::size_t i = 0; i < shaderLODs.size(); ++i) layer->config->lodConfigs[i].shaderLOD = shaderLODs[i];
      layer->config->lodConfigs[3].hideObject = true;
      hrx::test::AddModelRecord<config::RiverData>(*layer, 1, kWater, 10, 10).hideLOD = 2;
      hrx::test::AddModelRecord<config::RiverData>(*layer, 2, kWater, 60, 10);
      hrx::test::AddModelRecord<config::RiverData>(*layer, 3, 99, 30, 30);
      data.map.mapLayers.push_back(std::move(layer));
    });
  }
};

TEST_F(RiverLayerTest, PiecesArePlacedRelativeToTheLayer) {
  Map& map = LoadRiver();
  auto& layer = LayerNamed<RiverLayer>(map, "LayerRiver");
  EXPECT_EQ(map.riverLayer(), &layer);
  EXPECT_EQ(dynamic_cast<ModelLayer*>(&layer), nullptr) << "no model layer: the obstacle code passes it by";
  EXPECT_TRUE(layer.Contains(1));
  EXPECT_FALSE(layer.Contains(3)) << "its template is missing";
  EXPECT_EQ(layer.lodCount(), 4);
  EXPECT_EQ(layer.layerOffset(), (Vector3{100, 0, 100}));
  EXPECT_EQ(layer.tileWidth(), 800);
  const MapObjectData* piece = layer.layerData()->GetObjectData(1);
  EXPECT_EQ(piece->GetPosition(), (Vector3{110, 0, 110}));
  EXPECT_EQ(piece->GetBounds(), (Rect{90, 100, 40, 20}));
  EXPECT_EQ(dynamic_cast<const RiverData&>(*piece).hideLOD(), 2);

  StepTo(map, layer, 40, kNearView);
  platform::SceneObject* shown = map.GetMapObjectGameObject(1);
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(shown->Transform().LocalPosition(), (Vector3{110, 0, 110}));
  EXPECT_EQ(shown->Transform().Parent(), &layer.gameObject()->Transform());

  EXPECT_THROW(layer.Resize(100, 100, false), platform::NotImplemented);
  EXPECT_TRUE(layer.Contains(2));
  EXPECT_EQ(layer.GetTotalWidth(), 800);
}

// Each level: a piece hidden at its own level is only switched off, keeping the model of the level before, and gets a
// model of the next level when it shows again; a level that hides every piece switches them off and makes nothing.
TEST_F(RiverLayerTest, PiecesHideAtTheirLevelAndAtLevelsThatHideAll) {
  Map& map = LoadRiver();
  auto& layer = LayerNamed<RiverLayer>(map, "LayerRiver");
  struct Step {
    float height;
    int lod;
    int firstPath;  // the level of the path piece 1's model shows
    bool firstOn;
    int secondPath;
    bool secondOn;
  };
  const Step steps[] = {
      {40, 0, 0, true, 0, true},     //
      {70, 1, 1, true, 1, true},     //
      {160, 2, 1, false, 2, true},   // piece 1 is hidden at level 2
      {250, 3, 1, false, 2, false},  // level 3 hides every piece
      {70, 1, 1, true, 1, true},     //
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.height);
    StepTo(map, layer, step.height, kNearView);
    EXPECT_EQ(layer.GetCurrentLOD(), step.lod);
    platform::SceneObject* first = map.GetMapObjectGameObject(1);
    platform::SceneObject* second = map.GetMapObjectGameObject(2);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(first->Name(), hrx::test::LevelPath("Map/water", step.firstPath));
    EXPECT_EQ(first->ActiveSelf(), step.firstOn);
    EXPECT_EQ(second->Name(), hrx::test::LevelPath("Map/water", step.secondPath));
    EXPECT_EQ(second->ActiveSelf(), step.secondOn);
  }
  EXPECT_EQ(host.instances[hrx::test::LevelPath("Map/water", 3)], 0);
}

// Shown at a level, a piece's material's shader is held to that level's shader level; a shader level of 0 changes
// nothing.
TEST_F(RiverLayerTest, ALevelLimitsTheShaderOfThePiecesMaterial) {
  Map& map = LoadRiver({100, 0, 300, 400});
  auto& layer = LayerNamed<RiverLayer>(map, "LayerRiver");
  platform::Shader& shader = *host.Material(hrx::test::LevelPath("Map/water", 0)).GetShader();
  StepTo(map, layer, 40, kNearView);
  EXPECT_EQ(shader.MaximumLOD(), 100);
  shader.SetMaximumLOD(std::numeric_limits<int>::max());
  StepTo(map, layer, 70, kNearView);
  EXPECT_EQ(shader.MaximumLOD(), std::numeric_limits<int>::max()) << "level 1 sets none";
  StepTo(map, layer, 160, kNearView);
  EXPECT_EQ(shader.MaximumLOD(), 300) << "set by piece 2, rebuilt at level 2";
}

}  // namespace
