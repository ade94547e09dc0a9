#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "layers/layer_test_map.h"
#include "map/core/model/model.h"
#include "map/core/model/model_loading.h"
#include "map/core/model/model_template.h"
#include "map/core/runtime/map.h"
#include "map/core/runtime/map_manager.h"
#include "map/core/runtime/map_view.h"
#include "map/layers/model/model_layer.h"
#include "map/layers/model/model_view.h"
#include "map/view/camera/map_camera_mgr.h"
#include "map/view/camera/map_camera_setting.h"
#include "map_runtime_fixture.h"
#include "platform/core/error.h"

namespace {

using namespace HRX::Map;
using hrx::test::LevelPath;
using hrx::test::MapRuntimeTest;
using platform::Rect;
using platform::Vector3;

// Instances named after their template path, counted.
class PrefabResources : public hrx::test::FakeMapResources {
 public:
  platform::SceneObject* LoadGameObject(const std::string& path) override {
    ++instances[path];
    return &platform::SceneObject::Create(path);
  }
  std::map<std::string, int> instances;
};

constexpr std::int32_t kTree = 7;  // levels 0, 1 and 3
constexpr std::int32_t kRock = 8;  // no levels
const Rect kNearView{0, 0, 200, 200};
const Rect kFarView{600, 600, 200, 200};

class ModelLayerTest : public MapRuntimeTest {
 protected:
  void SetUp() override {
    MapRuntimeTest::SetUp();
    MapModuleResourceMgr::SetResourceManagerImpl(&prefabs);
    prefabs.files = resources.files;
    InitCameras(40);
    // Map levels at 30 (the camera's lowest), 60 and 150 m, with the camera's highest at 300 m: zooms 0 to 3.
    MapCameraMgr::cameraSetting()->SetCustomCameraHeightRange(30, 300);
    MapManager::layerList()["LayerTrees"] = {
        [] { return std::static_pointer_cast<MapLayerBase>(std::make_shared<ModelLayer>()); }, true};
  }

  void TearDown() override {
    MapModuleResourceMgr::SetResourceManagerImpl(nullptr);
    MapRuntimeTest::TearDown();
  }

  // The map "small" of 1000 m, placed at (100, 0, 200) by its map-list entry, with a model layer "LayerTrees" of
  // the given records.
  Map& LoadTrees(const std::function<void(config::ModelLayerData&)>& fill) {
    prefabs.Put("maps/maplist.bytes",
                R"({"maps": [{"name": "small", "file_folder": "maps/small", "origin": [100, 0, 200]}]})");
    auto data = hrx::test::SmallMap(1000, 1000);
    data->map.lodConfig.lods = {{"", 0, false, {}}, {"", 60, false, {}}, {"", 150, false, {}}};
    hrx::test::AddBoxTemplate(*data, kTree, "Map/tree", 10, 10, {0, 1, 3});
    hrx::test::AddBoxTemplate(*data, kRock, "Map/rock", 4, 4);
    auto layer = std::make_unique<config::ModelLayerData>();
    layer->SetID(300);
    layer->name = "LayerTrees";
    layer->width = 1000;
    layer->height = 1000;
    layer->origin = {5, 0, 5};
    hrx::test::SetLevels(*layer, {0, 1, 2, 2.5f});
    fill(*layer);
    data->map.mapLayers.push_back(std::move(layer));
    prefabs.files["maps/small/mapData1.bytes"] = tools::MapWriter::Write(*data);
    data->OnDestroy();
    Map* map = MapManager::LoadMap("small");
    EXPECT_NE(map, nullptr);
    return *map;
  }

  static ModelLayer& Trees(Map& map) {
    auto* layer = dynamic_cast<ModelLayer*>(map.GetMapLayer("LayerTrees"));
    if (!layer) throw platform::MissingObject("no tree layer");
    return *layer;
  }

  static ModelView* ViewOf(ModelLayer& layer, std::int32_t id) {
    return dynamic_cast<ModelView*>(layer.layerView()->GetObjectView(id));
  }

  // The camera at that height for one frame, then the layer's update with the zoom of the height.
  bool StepTo(Map& map, ModelLayer& layer, float height, const Rect& viewport = kNearView) {
    MapCameraMgr::MoveCamera({500, height, 500}, true);
    StepFrame();
    map.Update();
    return layer.UpdateViewport(viewport, map.CalculateCameraZoom(height));
  }

  PrefabResources prefabs;
};

TEST_F(ModelLayerTest, LoadsTheRecordsWhoseTemplateExists) {
  Map& map = LoadTrees([](config::ModelLayerData& layer) {
    auto& first = hrx::test::AddModelRecord(layer, 1, kTree, 50, 50);
    first.flag = kUseRenderTextureModel;  // the record's flag is not used
    first.scale = {2, 1, 2};
    hrx::test::AddModelRecord(layer, 2, 99, 60, 60);  // no such template
    hrx::test::AddModelRecord(layer, 3, kRock, 900, 900);
  });
  ModelLayer& layer = Trees(map);
  EXPECT_TRUE(layer.Contains(1));
  EXPECT_FALSE(layer.Contains(2));
  EXPECT_TRUE(layer.Contains(3));
  EXPECT_EQ(layer.id(), 300);
  EXPECT_EQ(layer.layerOffset(), (Vector3{105, 0, 205}));
  EXPECT_EQ(layer.GetTotalWidth(), 1000);
  EXPECT_EQ(layer.tileHeight(), 1000);
  EXPECT_EQ(layer.horizontalTileCount(), 1);
  EXPECT_EQ(layer.gridType(), GridType::Rectangle);
  EXPECT_EQ(layer.lodCount(), 4);
  EXPECT_TRUE(layer.active());
  layer.set_active(false);
  EXPECT_FALSE(layer.active());
  EXPECT_FALSE(layer.gameObject()->ActiveSelf());
  EXPECT_EQ(map.GetObjectLayerID(3), 300);

  // Placed as the record stands, the layer's origin aside; nothing shows before the first update.
  MapObjectData* first = layer.layerData()->GetObjectData(1);
  EXPECT_EQ(first->GetPosition(), (Vector3{50, 0, 50}));
  EXPECT_EQ(first->GetBounds(), (Rect{40, 40, 20, 20}));
  EXPECT_FALSE(first->HasFlag(kUseRenderTextureModel));
  EXPECT_TRUE(layer.layerView()->views().empty());

  layer.UpdateViewport(kNearView, 0);
  platform::SceneObject* shown = map.GetMapObjectGameObject(1);
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(shown->Name(), LevelPath("Map/tree", 0));
  EXPECT_EQ(shown->Transform().Parent(), &layer.gameObject()->Transform());
  EXPECT_EQ(shown->Transform().LocalPosition(), (Vector3{50, 0, 50}));
  EXPECT_EQ(shown->Transform().LocalScale(), (Vector3{2, 1, 2}));
  EXPECT_EQ(layer.layerView()->GetObjectView(3), nullptr);
}

// A hidden object keeps its view with a placeholder and gives its instance back to the pool; shown again, it takes
// that instance.
TEST_F(ModelLayerTest, HidingGivesTheInstanceBackAndShowingTakesItAgain) {
  Map& map = LoadTrees([](config::ModelLayerData& layer) { hrx::test::AddModelRecord(layer, 1, kRock, 50, 50); });
  ModelLayer& layer = Trees(map);
  layer.UpdateViewport(kNearView, 0);
  ASSERT_NE(map.GetMapObjectGameObject(1), nullptr);
  const platform::Handle<platform::SceneObject> instance(map.GetMapObjectGameObject(1));

  layer.UpdateViewport(kFarView, 0);
  ModelView* view = ViewOf(layer, 1);
  ASSERT_NE(view, nullptr);
  ASSERT_NE(view->model(), nullptr);
  EXPECT_EQ(view->model()->gameObject(), nullptr) << "a placeholder";
  EXPECT_TRUE(map.HasCachedObject("Map/rock"));
  EXPECT_FALSE(instance->ActiveSelf());

  layer.UpdateViewport(kNearView, 0);
  EXPECT_EQ(map.GetMapObjectGameObject(1), instance.Get());
  EXPECT_TRUE(instance->ActiveSelf());
  EXPECT_EQ(prefabs.instances["Map/rock"], 1);
}

// The view follows the layer's level as far as the template has it, on a camera that climbs and comes down frame by
// frame; a template without levels keeps its one path.
TEST_F(ModelLayerTest, ModelsFollowTheLevelsTheirTemplateHas) {
  Map& map = LoadTrees([](config::ModelLayerData& layer) {
    hrx::test::AddModelRecord(layer, 1, kTree, 50, 50);
    hrx::test::AddModelRecord(layer, 2, kRock, 60, 60);
  });
  ModelLayer& layer = Trees(map);
  struct Step {
    float height;
    int layerLOD;
    int viewLOD;
    int treePath;  // the level whose path the tree shows
  };
  const Step steps[] = {
      {40, 0, -1, 0},  // the first model is made at the layer's level
      {70, 1, 1, 1},   //
      {160, 2, 1, 1},  // rising past a level the template lacks keeps the view's level
      {250, 3, 3, 3},  //
      {160, 2, 1, 1},  // falling into it takes the nearest level below the view's
      {40, 0, 0, 0},   //
      {40, 0, 0, 0},   // the same height changes nothing
  };
  for (const Step& step : steps) {
    StepTo(map, layer, step.height);
    EXPECT_EQ(layer.GetCurrentLOD(), step.layerLOD) << step.height;
    EXPECT_EQ(ViewOf(layer, 1)->currentLOD(), step.viewLOD) << step.height;
    ASSERT_NE(map.GetMapObjectGameObject(1), nullptr);
    EXPECT_EQ(map.GetMapObjectGameObject(1)->Name(), LevelPath("Map/tree", step.treePath)) << step.height;
    EXPECT_EQ(map.GetMapObjectGameObject(2)->Name(), "Map/rock") << step.height;
  }
  EXPECT_TRUE(map.HasCachedObject(LevelPath("Map/tree", 3)));
}

// Shown again at a level the template lacks, an object takes the path that level falls back to.
TEST_F(ModelLayerTest, ShowingAgainBuildsTheModelAtTheLayersLevel) {
  Map& map = LoadTrees([](config::ModelLayerData& layer) { hrx::test::AddModelRecord(layer, 1, kTree, 50, 50); });
  ModelLayer& layer = Trees(map);
  StepTo(map, layer, 40);
  StepTo(map, layer, 250);
  StepTo(map, layer, 160, kFarView);
  EXPECT_EQ(ViewOf(layer, 1)->currentLOD(), -1) << "hiding forgets the view's level";
  EXPECT_EQ(map.GetMapObjectGameObject(1), nullptr);
  StepTo(map, layer, 160);
  EXPECT_EQ(layer.GetCurrentLOD(), 2);
  ASSERT_NE(map.GetMapObjectGameObject(1), nullptr);
  EXPECT_EQ(map.GetMapObjectGameObject(1)->Name(), LevelPath("Map/tree", 1));
}

TEST_F(ModelLayerTest, WithoutLevelsTheZoomSwitchesNothing) {
  Map& map = LoadTrees([](config::ModelLayerData&) {});
  config::ModelLayerData record;
  record.SetID(301);
  record.name = "LayerBare";
  record.width = 1000;
  record.height = 1000;
  record.config.reset();
  record.active = false;
  hrx::test::AddModelRecord(record, 11, kTree, 50, 50);
  auto made = std::make_shared<ModelLayer>();
  made->Load(record, nullptr);
  EXPECT_EQ(made->lodCount(), 0);
  EXPECT_FALSE(made->active()) << "the record's active state";
  EXPECT_EQ(map.GetMapLayer("LayerBare"), made.get());
  for (const float zoom : {0.f, 1.f, 3.f, 1.f}) EXPECT_FALSE(made->UpdateViewport(kNearView, zoom)) << zoom;
  EXPECT_EQ(map.GetMapObjectGameObject(11)->Name(), LevelPath("Map/tree", 0));
}

// An object flagged for its template's picture keeps that kind of model at every level; away from the editing tool
// the picture has no scene object.
TEST_F(ModelLayerTest, RenderTextureObjectsKeepTheirKindOfModel) {
  Map& map = LoadTrees([](config::ModelLayerData&) {});
  ModelLayer* made = map.CreateModelLayer("LayerPictures", 400, 400, true, 0);
  ASSERT_NE(made, nullptr);
  EXPECT_LT(made->id(), 0);
  EXPECT_EQ(made->layerOffset(), (Vector3{300, 0, 300}));
  EXPECT_EQ(made->lodCount(), 1);
  auto* tree = dynamic_cast<ModelTemplate*>(map.FindObject(kTree));
  map.viewport = kNearView;
  ASSERT_TRUE(made->layerData()->AddObjectData(std::make_shared<ModelData>(
      21, kUseRenderTextureModel, Vector3{50, 0, 50}, platform::IdentityQuaternion(), Vector3{1, 1, 1}, tree, true)));
  ModelView* view = ViewOf(*made, 21);
  ASSERT_NE(view, nullptr) << "in the map's viewport when added";
  EXPECT_NE(dynamic_cast<RenderTextureModel*>(view->model()), nullptr);
  view->SetZoom(0, true);
  view->SetActive(true);
  EXPECT_NE(dynamic_cast<RenderTextureModel*>(view->model()), nullptr);
  EXPECT_EQ(view->model()->gameObject(), nullptr);
}

// A loaded model replaces the view's model; one without a scene object goes back to its pool and changes nothing.
TEST_F(ModelLayerTest, LoadedModelsReplaceTheViewsModel) {
  Map& map = LoadTrees([](config::ModelLayerData& layer) { hrx::test::AddModelRecord(layer, 1, kTree, 50, 50); });
  ModelLayer& layer = Trees(map);
  layer.UpdateViewport(kNearView, 0);
  ModelView* view = ViewOf(layer, 1);
  ModelBase* before = view->model();
  ModelLODGroup group(800);
  group.set_lod(1);
  group.set_combineModels(true);
  view->OnLoadFinish(GroupLODModel::Require(kTree, 1, &group, false, {50, 0, 50}, {1, 1, 1}, {1, 0, 0, 0}), true);
  EXPECT_EQ(view->model(), before);
  view->OnLoadFinish(GroupLODModel::Require(kTree, 1, &group, true, {50, 0, 50}, {1, 1, 1}, {1, 0, 0, 0}), true);
  ASSERT_NE(view->model()->gameObject(), nullptr);
  EXPECT_EQ(view->model()->gameObject()->Name(), LevelPath("Map/tree", 1));
  EXPECT_EQ(view->model()->gameObject()->Transform().Parent(), &layer.gameObject()->Transform());
  EXPECT_TRUE(map.HasCachedObject(LevelPath("Map/tree", 0)));
}

TEST_F(ModelLayerTest, ResizeDropsTheViewsOfWhatLeft) {
  Map& map = LoadTrees([](config::ModelLayerData& layer) {
    hrx::test::AddModelRecord(layer, 1, kRock, 50, 50);
    hrx::test::AddModelRecord(layer, 2, kRock, 150, 50);
  });
  ModelLayer& layer = Trees(map);
  layer.UpdateViewport(kNearView, 0);
  EXPECT_FALSE(layer.Resize(500, 500, false));
  EXPECT_TRUE(layer.Resize(100, 100, false));
  EXPECT_FALSE(layer.Contains(2));
  EXPECT_EQ(layer.layerView()->GetObjectView(2), nullptr);
  EXPECT_EQ(map.GetMapObjectView(2), nullptr);
  EXPECT_NE(map.GetMapObjectGameObject(1), nullptr);
}

// Unloading destroys the view at once and the data and records at the map's next update.
TEST_F(ModelLayerTest, UnloadGoesWithTheMapsLateDestruction) {
  Map& map = LoadTrees([](config::ModelLayerData& layer) { hrx::test::AddModelRecord(layer, 1, kRock, 50, 50); });
  ModelLayer& layer = Trees(map);
  layer.UpdateViewport(kNearView, 0);
  const platform::Handle<platform::SceneObject> root(layer.gameObject());
  std::weak_ptr<BaseObject> data = layer.layerData()->weak_from_this();
  std::weak_ptr<BaseObject> record = layer.layerData()->GetObjectData(1)->weak_from_this();
  layer.Unload();
  EXPECT_EQ(map.GetMapLayer("LayerTrees"), nullptr);
  EXPECT_FALSE(root);
  EXPECT_EQ(map.FindObject(300), nullptr);
  EXPECT_EQ(map.GetMapObjectView(1), nullptr);
  EXPECT_FALSE(data.expired());
  map.Update();
  EXPECT_TRUE(data.expired());
  EXPECT_TRUE(record.expired());
  EXPECT_EQ(map.FindObject(1), nullptr);
}

}  // namespace
