#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "layers/layer_test_map.h"
#include "map/core/game_message_queue.h"
#include "map/core/model/model.h"
#include "map/core/model/model_template.h"
#include "map/core/runtime/map.h"
#include "map/core/runtime/map_data.h"
#include "map/core/runtime/map_manager.h"
#include "map/core/scale/keep_scale.h"
#include "map/layers/object/map_object_data.h"
#include "map/layers/object/map_object_layer_data.h"
#include "map/layers/object/map_object_layer_view.h"
#include "map/layers/object/map_object_view.h"
#include "map/view/camera/map_camera_mgr.h"
#include "map_runtime_fixture.h"

namespace {

using namespace HRX::Map;
using hrx::test::MapRuntimeTest;
using platform::Rect;
using platform::Vector3;

// What the views did, in order: "view 3" (made), "on 3" / "off 3" (switched), "zoom 3".
struct Recorder {
  std::vector<std::string> events;
  int modelsMade = 0;

  bool Has(const std::string& event) const { return std::find(events.begin(), events.end(), event) != events.end(); }
};

// A model with a scene object of its own, gone when released.
class BoxModel : public ModelBase {
 public:
  explicit BoxModel(platform::SceneObject& object) { mGameObject = object; }
  void Release() override { OnDestroy(); }
};

class TestObjectView : public MapObjectView {
 public:
  TestObjectView(const IMapObjectData& object, MapLayerView* layerView, Recorder& recorder,
                 std::vector<std::unique_ptr<BoxModel>>& models)
      : MapObjectView(object, layerView), mRecorder(recorder), mModels(models) {}

  void DestroyModelImpl() override {
    if (mModel) mModel->Release();
    mModel = nullptr;
  }
  ModelBase* CreateModelInternal(const IMapObjectData& object, int) override {
    ++mRecorder.modelsMade;
    platform::SceneObject& box = platform::SceneObject::Create("box " + std::to_string(object.GetEntityID()));
    box.Transform().SetParent(&mLayerView->root()->Transform(), false);
    return mModels.emplace_back(std::make_unique<BoxModel>(box)).get();
  }
  void SetZoom(float, bool) override { mRecorder.events.push_back("zoom " + std::to_string(mObjectDataID)); }
  void SetActive(bool active) override {
    mRecorder.events.push_back((active ? "on " : "off ") + std::to_string(mObjectDataID));
    MapObjectView::SetActive(active);
  }

 private:
  Recorder& mRecorder;
  std::vector<std::unique_ptr<BoxModel>>& mModels;
};

class TestLayerView : public MapObjectLayerView {
 public:
  TestLayerView(MapLayerData* data, Recorder& recorder) : MapObjectLayerView(data, true), mRecorder(recorder) {}

  std::unique_ptr<MapObjectView> CreateObjectView(IMapObjectData* object) override {
    mRecorder.events.push_back("view " + std::to_string(object->GetEntityID()));
    auto view = std::make_unique<TestObjectView>(*object, this, mRecorder, models);
    view->CreateModel(*object, mLayerData->currentLOD());
    return view;
  }

  std::vector<std::unique_ptr<BoxModel>> models;

 private:
  Recorder& mRecorder;
};

// Its activity goes through the layers' frame-action queue.
class DeferringLayerData : public QuadTreeObjectLayerData {
 public:
  using QuadTreeObjectLayerData::QuadTreeObjectLayerData;
  void Defer() { mUseFrameAction = true; }
};

class ObjectLayerTest : public MapRuntimeTest {
 protected:
  void SetUp() override {
    MapRuntimeTest::SetUp();
    resources.Put("maps/maplist.bytes", R"({"maps": [{"name": "small", "file_folder": "maps/small"}]})");
    auto data = hrx::test::SmallMap(1000, 1000);
    hrx::test::AddBoxTemplate(*data, 7, "Map/box", 10, 10);
    PutMap("small", *data);
    InitCameras(50);
    map = MapManager::LoadMap("small");
    ASSERT_NE(map, nullptr);
    box = dynamic_cast<ModelTemplate*>(map->FindObject(7));
    ASSERT_NE(box, nullptr);
    map->viewport = {0, 0, 100, 100};
  }

  void TearDown() override {
    for (auto& view : views) view->OnDestroy();
    views.clear();
    MapRuntimeTest::TearDown();
  }

  // A quad-tree layer of 1000 m with levels at zoom 0, 5 and 10 and a view that records what it does.
  template <typename Data = QuadTreeObjectLayerData>
  std::shared_ptr<Data> MakeLayer(std::int32_t layerID = 500, const KeepScaleConfig* scale = nullptr) {
    const MapLayerDataHeader header(layerID, "LayerTest", 1, 1, 1000, 1000, GridType::Rectangle, {0, 0, 0});
    auto lods = std::make_unique<MapLayerLODConfig>(
        std::vector<MapLayerLODConfig::LOD>{{"", 0, 0, false, 100, false, MapLayerLODConfigFlag::None, 0},
                                            {"", 5, 0, false, 100, false, MapLayerLODConfigFlag::None, 0},
                                            {"", 10, 0, false, 100, false, MapLayerLODConfigFlag::None, 0}});
    auto data = std::make_shared<Data>(header, std::move(lods), nullptr, scale);
    auto& view = views.emplace_back(std::make_unique<TestLayerView>(data.get(), recorder));
    data->SetObjectActiveStateChangeCallback(
        platform::Bind(view.get(), &MapObjectLayerView::OnObjectActiveStateChange));
    data->SetObjectScaleChangeCallback(platform::Bind(view.get(), &MapObjectLayerView::OnObjectScaleChange));
    return data;
  }

  TestLayerView& ViewOf(const MapLayerData& data) {
    for (auto& view : views) {
      if (view->layerData() == &data) return *view;
    }
    throw platform::MissingObject("no view");
  }

  // A box of the template at (x, z), scaled along x.
  std::shared_ptr<ModelData> Box(std::int32_t id, float x, float z, float scaleX = 1) {
    return std::make_shared<ModelData>(id, 0, Vector3{x, 0, z}, platform::IdentityQuaternion(), Vector3{scaleX, 1, 1},
                                       box, true);
  }

  static std::vector<std::int32_t> Ids(const MapObjectLayerData::VisibleObjects& objects) {
    std::vector<std::int32_t> ids;
    for (const auto& [id, object] : objects) ids.push_back(id);
    std::sort(ids.begin(), ids.end());
    return ids;
  }

  Map* map = nullptr;
  ModelTemplate* box = nullptr;
  Recorder recorder;
  std::vector<std::unique_ptr<TestLayerView>> views;
};

// Objects added while loading wait for the first update, which shows everything in the outer rectangle: the viewport
// grown by half the 20 m band on every side.
TEST_F(ObjectLayerTest, LoadedObjectsWaitForTheFirstUpdate) {
  auto layer = MakeLayer();
  layer->isLoading = true;
  for (auto [id, x] : {std::pair{1, 50.f}, {2, 114.f}, {3, 116.f}, {4, 500.f}}) {
    EXPECT_TRUE(layer->AddObjectData(Box(id, x, 50)));
  }
  layer->isLoading = false;
  EXPECT_TRUE(layer->visibleObjects().empty());
  EXPECT_TRUE(recorder.events.empty());
  EXPECT_EQ(layer->GetObjectData(1)->GetBounds(), (Rect{45, 45, 10, 10}));
  EXPECT_EQ(map->GetEntityModelTemplate(1), box);

  layer->UpdateViewport(map->viewport, 0);
  EXPECT_EQ(layer->layerViewport().outerViewport(), (Rect{-10, -10, 120, 120}));
  EXPECT_EQ(Ids(layer->visibleObjects()), (std::vector<std::int32_t>{1, 2}));
  EXPECT_EQ(recorder.events, (std::vector<std::string>{"view 1", "view 2"}));
  EXPECT_EQ(ViewOf(*layer).visibleViews().size(), 2u);
}

TEST_F(ObjectLayerTest, TheFirstUpdateShowsEvenInsideTheStartingBand) {
  auto layer = MakeLayer();
  layer->AddObjectData(Box(1, -9500, -9500));  // outside the tree's region: kept in its root
  const Rect start{-10000, -10000, 1000, 1000};
  layer->UpdateViewport(start, 0);
  EXPECT_EQ(Ids(layer->visibleObjects()), (std::vector<std::int32_t>{1}));
  recorder.events.clear();
  layer->UpdateViewport(start, 0);
  EXPECT_TRUE(recorder.events.empty());
}

// Inside the band nothing happens; past it, only what one of the two outer rectangles holds changes, and an object
// in both keeps its state and its scale.
TEST_F(ObjectLayerTest, MovesPastTheBandSwitchOnlyTheDifference) {
  KeepScaleConfig scale;
  scale.minimumCameraHeight = 0;
  scale.maximumCameraHeight = 1000;
  auto layer = MakeLayer(500, &scale);
  layer->isLoading = true;
  layer->AddObjectData(Box(1, 50, 50));
  layer->AddObjectData(Box(5, 200, 50, 30));  // 50 to 350 along x
  layer->AddObjectData(Box(6, 350, 50));
  layer->isLoading = false;
  layer->UpdateViewport(map->viewport, 0);
  ASSERT_EQ(Ids(layer->visibleObjects()), (std::vector<std::int32_t>{1, 5}));
  const float factor = layer->GetObjectData(1)->GetScale().z;
  EXPECT_GT(factor, 0);
  EXPECT_EQ(layer->GetObjectData(1)->GetScale(), (Vector3{1, 1, factor}));
  EXPECT_EQ(ViewOf(*layer).GetObjectView(1)->transform()->LocalScale(), (Vector3{1, 1, factor}));

  recorder.events.clear();
  layer->UpdateViewport({4, 4, 100, 100}, 0);
  EXPECT_TRUE(recorder.events.empty());

  layer->GetObjectData(5)->SetScale({2, 2, 2});
  layer->UpdateViewport({300, 0, 100, 100}, 0);
  EXPECT_EQ(Ids(layer->visibleObjects()), (std::vector<std::int32_t>{5, 6}));
  EXPECT_EQ(recorder.events, (std::vector<std::string>{"off 1", "view 6"}));
  EXPECT_EQ(layer->GetObjectData(5)->GetScale(), (Vector3{2, 2, 2})) << "found by both queries: untouched";
  EXPECT_EQ(layer->GetObjectData(6)->GetScale(), (Vector3{1, 1, factor}));
  for (const auto& [id, object] : layer->objects()) {
    EXPECT_EQ(static_cast<ModelData&>(*object).visibilityValue, 0) << id;
  }

  // Coming back switches the kept view on again.
  recorder.events.clear();
  layer->UpdateViewport(map->viewport, 0);
  EXPECT_EQ(recorder.events, (std::vector<std::string>{"off 6", "on 1"}));
  EXPECT_EQ(ViewOf(*layer).views().size(), 3u);
}

TEST_F(ObjectLayerTest, ZoomChangesWithinTheToleranceDoNotReachTheLevels) {
  auto layer = MakeLayer();
  layer->UpdateViewport(map->viewport, 1e-40f);
  EXPECT_EQ(layer->currentZoom(), 1e-40f) << "any change away from 0 counts";
  EXPECT_TRUE(layer->UpdateViewport(map->viewport, 10));
  EXPECT_EQ(layer->currentLOD(), 2);
  EXPECT_FALSE(layer->UpdateViewport(map->viewport, 10.000005f));
  EXPECT_EQ(layer->currentZoom(), 10);
  EXPECT_FALSE(layer->UpdateViewport(map->viewport, 10.0001f));
  EXPECT_EQ(layer->currentZoom(), 10.0001f);

  map->enableLOD = false;
  EXPECT_FALSE(layer->UpdateViewport(map->viewport, 1));
  EXPECT_EQ(layer->currentLOD(), 2);
  map->enableLOD = true;
  EXPECT_FALSE(layer->UpdateViewport(map->viewport, 1)) << "the same zoom again";
  EXPECT_TRUE(layer->UpdateViewport(map->viewport, 6));
  EXPECT_EQ(layer->currentLOD(), 1);
  EXPECT_EQ(layer->lastLOD(), 2);
}

// An object added after loading in the map's viewport gets its view at once; one outside waits for the viewport.
TEST_F(ObjectLayerTest, ObjectsAddedAfterLoadingShowWhereTheMapLooks) {
  auto layer = MakeLayer();
  layer->UpdateViewport(map->viewport, 0);
  ASSERT_TRUE(layer->AddObjectData(Box(20, 40, 40)));
  ASSERT_TRUE(layer->AddObjectData(Box(21, 600, 600)));
  EXPECT_TRUE(layer->GetObjectData(20)->IsObjActive());
  EXPECT_FALSE(layer->GetObjectData(21)->IsObjActive());
  EXPECT_EQ(recorder.events, (std::vector<std::string>{"view 20"}));
  ASSERT_NE(ViewOf(*layer).GetObjectView(20), nullptr);
  EXPECT_NE(map->GetMapObjectGameObject(20), nullptr);
  EXPECT_EQ(Ids(layer->visibleObjects()), (std::vector<std::int32_t>{20}));

  layer->UpdateViewport({550, 550, 100, 100}, 0);
  EXPECT_EQ(recorder.events, (std::vector<std::string>{"view 20", "off 20", "view 21"}));
}

// Shown when it was added, before the layer's first update: the first update hides it when it lies elsewhere.
TEST_F(ObjectLayerTest, TheFirstUpdateHidesWhatItLeavesOut) {
  auto layer = MakeLayer();
  layer->AddObjectData(Box(20, 30, 30));
  layer->AddObjectData(Box(21, 60, 60));
  ASSERT_EQ(Ids(layer->visibleObjects()), (std::vector<std::int32_t>{20, 21}));
  layer->UpdateViewport({55, 55, 100, 100}, 0);  // outer 45 to 165: 21 only
  EXPECT_EQ(Ids(layer->visibleObjects()), (std::vector<std::int32_t>{21}));
  EXPECT_EQ(recorder.events, (std::vector<std::string>{"view 20", "view 21", "off 20"}));
}

TEST_F(ObjectLayerTest, ADuplicateIdIsRefusedAndTheFirstObjectKept) {
  auto layer = MakeLayer();
  auto first = Box(30, 10, 10);
  ASSERT_TRUE(layer->AddObjectData(first));
  EXPECT_FALSE(layer->AddObjectData(Box(30, 900, 900)));
  EXPECT_EQ(layer->GetObjectData(30), first.get());
  EXPECT_EQ(map->FindObject(30), first.get()) << "the map still names the object the layer holds";
  EXPECT_EQ(layer->objects().size(), 1u);
  EXPECT_FALSE(layer->AddObjectData(nullptr));
}

// A removed object leaves the layer and the map's look-ups at once and is destroyed at the map's next update; its
// view stays until the layer removes it.
TEST_F(ObjectLayerTest, RemovedObjectsGoLate) {
  auto layer = MakeLayer();
  layer->AddObjectData(Box(30, 50, 50));
  layer->UpdateViewport(map->viewport, 0);
  std::weak_ptr<MapObjectData> record =
      std::static_pointer_cast<MapObjectData>(layer->GetObjectData(30)->shared_from_this());
  EXPECT_FALSE(layer->RemoveObjectData(31));
  ASSERT_TRUE(layer->RemoveObjectData(30));
  EXPECT_FALSE(layer->Contains(30));
  EXPECT_TRUE(layer->visibleObjects().empty());
  EXPECT_EQ(map->FindObject(30), nullptr);
  EXPECT_EQ(map->GetEntityModelTemplate(30), nullptr);
  EXPECT_FALSE(record.expired());
  EXPECT_NE(ViewOf(*layer).GetObjectView(30), nullptr);
  map->objectManager()->Update();
  EXPECT_TRUE(record.expired());
  // Nothing of it comes back with the viewport.
  layer->UpdateViewport({500, 500, 100, 100}, 0);
  layer->UpdateViewport(map->viewport, 0);
  EXPECT_TRUE(layer->visibleObjects().empty());
  EXPECT_TRUE(ViewOf(*layer).RemoveObjectView(30));
  EXPECT_FALSE(ViewOf(*layer).RemoveObjectView(30));
  EXPECT_EQ(map->GetMapObjectView(30), nullptr);
}

TEST_F(ObjectLayerTest, ResizeRemovesWhatOnlyTouchesTheNewEdges) {
  auto layer = MakeLayer();
  layer->AddObjectData(Box(1, 50, 50));
  layer->AddObjectData(Box(2, 105, 50));  // 100 to 110: touches x = 100 from outside
  layer->AddObjectData(Box(3, 50, -5));   // -10 to 0: touches z = 0 from outside
  layer->AddObjectData(Box(4, 95, 50));   // 90 to 100: inside up to the edge
  EXPECT_EQ(layer->Resize(100, 100), (std::vector<std::int32_t>{2, 3}));
  EXPECT_EQ(layer->objects().size(), 2u);
  EXPECT_TRUE(layer->Contains(1));
  EXPECT_TRUE(layer->Contains(4));
  EXPECT_EQ(layer->tileWidth(), 100);
  EXPECT_EQ(layer->layerOffset(), (Vector3{0, 0, 0}));
}

// A moved object is culled and filed in the tree by the bounds of its new place, and its view follows it through the
// map's transform message; a message for another layer moves nothing.
TEST_F(ObjectLayerTest, AMovedObjectFollowsItsNewPlace) {
  auto layer = MakeLayer();
  layer->AddObjectData(Box(40, 50, 50));
  layer->UpdateViewport(map->viewport, 0);
  platform::Transform* placed = ViewOf(*layer).GetObjectView(40)->transform();
  ASSERT_NE(placed, nullptr);

  layer->SetObjectPosition(40, {700, 0, 700});
  MapObjectData* moved = layer->GetObjectData(40);
  EXPECT_EQ(moved->GetBounds(), (Rect{695, 695, 10, 10}));
  EXPECT_FALSE(moved->IsObjActive());
  EXPECT_EQ(recorder.events.back(), "off 40");
  std::vector<ModelData*> found;
  layer->tree().GetIntersection({690, 690, 20, 20},
                                CheckQuadTreeObjectVisibility(&QuadTreeIntersectionTest::IntersectCondition), found, 0);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0]->GetEntityID(), 40);

  layer->SetObjectPosition(40, {60, 0, 60});
  EXPECT_TRUE(moved->IsObjActive());
  EXPECT_EQ(recorder.events.back(), "on 40");
  placed = ViewOf(*layer).GetObjectView(40)->transform();
  EXPECT_EQ(placed->LocalPosition(), (Vector3{60, 0, 60}));
  layer->SetObjectPosition(41, {1, 0, 1});  // not in the layer: nothing

  GMMapObjectTransformChange elsewhere;
  moved->SetPosition({70, 0, 70});
  elsewhere.Set(moved, layer->id() + 1);
  map->BroadcastMessage(elsewhere);
  EXPECT_EQ(placed->LocalPosition(), (Vector3{60, 0, 60}));
}

// A layer that defers its activity applies it when the map runs its frame actions, and not for an object that left
// the layer meanwhile.
TEST_F(ObjectLayerTest, DeferredActivityRunsWithTheFrameActions) {
  auto layer = MakeLayer<DeferringLayerData>();
  layer->Defer();
  layer->isLoading = true;
  layer->AddObjectData(Box(1, 50, 50));
  layer->AddObjectData(Box(2, 60, 60));
  layer->isLoading = false;
  layer->UpdateViewport(map->viewport, 0);
  EXPECT_TRUE(layer->visibleObjects().empty());
  const std::int64_t key = (std::int64_t{1} << 32) | static_cast<std::int64_t>(FrameActionType::SetObjectActive);
  EXPECT_TRUE(map->HasAction(layer->frameActionQueueIndex(), key));
  layer->RemoveObjectData(2);
  map->LateUpdate();
  EXPECT_EQ(Ids(layer->visibleObjects()), (std::vector<std::int32_t>{1}));
  EXPECT_EQ(recorder.events, (std::vector<std::string>{"view 1"}));
  EXPECT_FALSE(map->HasAction(layer->frameActionQueueIndex(), key));
}

class Listener : public MapEventListener {
 public:
  void OnAddMapObject(IMapObjectData* data) override { added.push_back(data->GetEntityID()); }
  void OnAddMapLayer(MapLayerBase*) override {}
  void OnMapObjectLODChange(MapObjectView* view) override { lodChanges.push_back(view->objectDataID()); }

  std::vector<std::int32_t> added;
  std::vector<std::int32_t> lodChanges;
};

// The map's listener hears of every new view and of each visible view that followed a zoom; a reload rebuilds the
// models of the visible views only.
TEST_F(ObjectLayerTest, TheMapListenerHearsOfViewsAndZooms) {
  Listener listener;
  Map heard("heard", {0, 0, 0}, false, &listener);
  auto data = hrx::test::SmallMap(1000, 1000);
  heard.Load(*data, nullptr, {0, 0, 0}, {0, 0, 100, 100});
  data->OnDestroy();
  box = heard.AddModelTemplate("Map/crate", {-5, -5, 10, 10}, false, {}, {}, nullptr, 0, false);
  auto layer = MakeLayer();
  layer->isLoading = true;
  layer->AddObjectData(Box(1, 50, 50));
  layer->AddObjectData(Box(2, 500, 500));
  layer->isLoading = false;
  layer->UpdateViewport({450, 450, 100, 100}, 0);
  layer->UpdateViewport({0, 0, 100, 100}, 0);
  EXPECT_EQ(listener.added, (std::vector<std::int32_t>{2, 1}));

  TestLayerView& view = ViewOf(*layer);
  recorder.events.clear();
  view.SetZoom(6, true);
  EXPECT_EQ(recorder.events, (std::vector<std::string>{"zoom 1"}));
  EXPECT_EQ(listener.lodChanges, (std::vector<std::int32_t>{1}));

  const int made = recorder.modelsMade;
  view.ReloadVisibleViews();
  EXPECT_EQ(recorder.modelsMade, made + 1);

  // Once the view is gone, the layer's decisions reach nothing.
  view.OnDestroy();
  views.clear();
  layer->UpdateViewport({450, 450, 100, 100}, 0);
  EXPECT_EQ(heard.GetMapObjectView(1), nullptr);
  heard.Unload();
  Map::set_currentMap(map);
}

}  // namespace
