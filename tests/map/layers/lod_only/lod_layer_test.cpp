/*
 * Loads a small map whose data holds one level-of-detail record and checks the layer built from
 * it. The tests go through LoadWithLODLayer, which stores the map list and map data as resources
 * before MapManager loads them, and then reach the layer through the loaded map. They check what
 * the layer takes from its record, how the zoom given to UpdateViewport picks a level, and what an
 * empty or absent level table does.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "layers/layer_test_map.h"
#include "map/core/runtime/map.h"
#include "map/core/runtime/map_manager.h"
#include "map/layers/lod_only/lod_layer.h"
#include "map_runtime_fixture.h"
#include "platform/core/error.h"

namespace {

using namespace HRX::Map;

class LODLayerTest : public hrx::test::MapRuntimeTest {
 protected:
  // The map "small" with a "LayerLOD" record of the map's size whose levels start at zoom 0 and 1 (band 0.1) and 2.
  Map& LoadWithLODLayer(bool withLevels = true) {
    resources.Put("maps/maplist.bytes",
                  R"({"maps": [{"name": "small", "file_folder": "maps/small", "origin": [10, 0, 20]}]})");
    auto data = hrx::test::SmallMap(800, 600);
    auto lod = std::make_unique<config::LODLayerData>();
    lod->SetID(400);
    lod->name = "LayerLOD";
    lod->mapWidth = 800;
    lod->mapHeight = 600;
    lod->active = false;  // not used
    hrx::test::SetLevels(*lod, {0, 1, 2});
    lod->config->lodConfigs[1].changeZoomThreshold = 0.1f;
    // The table is emptied only after index 1 has been written and before PutMap, so the stored
    // record has a config that is present but holds no entries.
    if (!withLevels) lod->config->lodConfigs.clear();
    data->map.mapLayers.push_back(std::move(lod));
    PutMap("small", *data);
    Map* map = MapManager::LoadMap("small");
    EXPECT_NE(map, nullptr);
    return *map;
  }
};

TEST_F(LODLayerTest, ItIsTheMapsLODLayer) {
  Map& map = LoadWithLODLayer();
  LODLayer* layer = map.lodLayer();
  ASSERT_NE(layer, nullptr);
  EXPECT_EQ(map.GetMapLayer("LayerLOD"), layer);
  EXPECT_EQ(layer->id(), 400);
  EXPECT_EQ(layer->GetTotalWidth(), 800);
  EXPECT_EQ(layer->tileHeight(), 600);
  EXPECT_EQ(layer->layerOffset(), (platform::Vector3{10, 0, 20}));
  EXPECT_EQ(layer->lodCount(), 3);
  EXPECT_TRUE(layer->active());
  // Switching the layer off has no effect: it goes on reporting active, as it did although the
  // record said false.
  layer->set_active(false);
  EXPECT_TRUE(layer->active());
  EXPECT_FALSE(layer->Contains(400));
  ASSERT_NE(layer->gameObject(), nullptr);
  EXPECT_EQ(layer->gameObject()->Name(), "LayerLOD");

  EXPECT_THROW(layer->Resize(10, 10, false), platform::NotImplemented);
  EXPECT_EQ(layer->GetTotalWidth(), 800);

  layer->Unload();
  EXPECT_EQ(map.lodLayer(), nullptr);
  EXPECT_EQ(map.FindObject(400), nullptr);
}

// Each zoom in turn: the layer's level changes once a zoom has passed the next level's band, and every change raises
// the map's event with the layer's name.
TEST_F(LODLayerTest, TheZoomTurnsIntoLevels) {
  Map& map = LoadWithLODLayer();
  LODLayer& layer = *map.lodLayer();
  std::vector<std::pair<std::string, int>> changes;
  map.MapLayerLODChangeEvent.Add([&](const std::string& name, int lod) { changes.emplace_back(name, lod); });
  struct Step {
    float zoom;
    bool changed;
    int lod;
  };
  // Level 1 starts at zoom 1 with a band of 0.1. So 1.05 keeps level 0 on the way up and level 1
  // on the way down, while 1.2 is past 1.1 and switches. The last step drops from level 2 straight
  // to 0 and raises one event.
  const Step steps[] = {{0, false, 0},    {0.5f, false, 0},  {1.05f, false, 0}, {1.2f, true, 1},
                        {1.2f, false, 1}, {1.05f, false, 1}, {2.5f, true, 2},   {0.5f, true, 0}};
  for (const Step& step : steps) {
    EXPECT_EQ(layer.UpdateViewport({0, 0, 1, 1}, step.zoom), step.changed) << step.zoom;
    EXPECT_EQ(layer.GetCurrentLOD(), step.lod) << step.zoom;
    StepFrame();
  }
  EXPECT_EQ(changes, (std::vector<std::pair<std::string, int>>{{"LayerLOD", 1}, {"LayerLOD", 2}, {"LayerLOD", 0}}));
  EXPECT_EQ(layer.GetLayerData()->lastLOD(), 2);

  // Zoom 2.5 gave level 2 above; with levels disabled on the map it reports no change and leaves
  // level 0.
  map.enableLOD = false;
  EXPECT_FALSE(layer.UpdateViewport({0, 0, 1, 1}, 2.5f));
  EXPECT_EQ(layer.GetCurrentLOD(), 0);
}

TEST_F(LODLayerTest, AFileWithoutLevelsGivesOneLevel) {
  Map& map = LoadWithLODLayer(false);
  LODLayer& layer = *map.lodLayer();
  EXPECT_EQ(layer.lodCount(), 1);
  for (const float zoom : {0.f, 1.f, 5.f}) EXPECT_FALSE(layer.UpdateViewport({}, zoom));
}

TEST_F(LODLayerTest, ARecordWithoutATableNeverSwitches) {
  Map& map = LoadWithLODLayer();
  config::LODLayerData record;
  record.SetID(401);
  record.name = "LayerLOD2";
  // An absent table differs from an empty one: the layer then counts 0 levels instead of 1.
  record.config.reset();
  auto layer = std::make_shared<LODLayer>();
  layer->Load(record, nullptr);
  EXPECT_EQ(map.GetMapLayer("LayerLOD2"), layer.get());
  EXPECT_EQ(layer->lodCount(), 0);
  for (const float zoom : {0.f, 1.f, 5.f}) EXPECT_FALSE(layer->UpdateViewport({}, zoom));
  EXPECT_EQ(map.lodLayer(), layer.get()) << "the handle names the layer added last";
}

}  // namespace
