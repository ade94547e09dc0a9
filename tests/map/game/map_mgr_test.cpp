// The map facade: its start-up on the map root template, the look-at range, the load with its wrappers, the frame
// in its order (camera pass, map, wrappers, frame actions), the look-at point and zoom, and picking through physics.
#include "map/game/map_mgr.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "../../framework/fake_asset_layer.h"
#include "map/core/frame_action.h"
#include "map/core/runtime/map.h"
#include "map/core/runtime/map_manager.h"
#include "map/game/map_mgr_state.h"
#include "map/view/camera/map_camera_mgr.h"
#include "map/view/camera/map_camera_border_clamp.h"
#include "map/view/camera/map_cameras.h"
#include "map_runtime_fixture.h"
#include "platform/assets/template.h"
#include "platform/physics/collider.h"
#include "platform/render/renderers.h"

namespace HRX::Map {
namespace {

using Log = std::vector<std::string>;

// A wrapper that logs its update with what the frame has done by then.
class RecordingLayer final : public MapLayer {
 public:
  RecordingLayer(Log& log) : MapLayer("LayerRecording", nullptr), log_(log) {}
  bool Load(const config::MapLayerData*) override { return true; }
  void Unload() override {}
  void SetLookAtPosition(const platform::Vector3& pos) override { log_.push_back("wrapper look-at"); }
  void SetZoom(float zoom) override { log_.push_back("wrapper zoom"); }
  int GetCurrentLOD() const override { return -1; }
  void Update() override { log_.push_back("wrapper update"); }

 private:
  Log& log_;
};

// A frame action that logs when the map's late update runs it.
class RecordingAction final : public FrameAction {
 public:
  explicit RecordingAction(Log& log) : log_(log) {}
  std::int64_t key() const override { return 1; }
  FrameActionType type() const override { return FrameActionType::AddTileObject; }

 protected:
  void DoImpl() override { log_.push_back("frame action"); }
  void OnDestroyImpl() override {}

 private:
  Log& log_;
};

platform::TemplateNode Node(std::string name, std::int32_t parent, std::vector<platform::TemplateComponent> components = {}) {
  platform::TemplateNode node;
  node.name = std::move(name);
  node.parent = parent;
  node.components = std::move(components);
  return node;
}

class MapMgrTest : public hrx::test::MapRuntimeTest {
 protected:
  void SetUp() override {
    hrx::test::MapRuntimeTest::SetUp();
    layer = HRX::test::FakeAssetLayer::InstallNew();
    PutSampleWorld();
  }

  void TearDown() override {
    HRX::test::FakeAssetLayer::Uninstall();
    hrx::test::MapRuntimeTest::TearDown();
  }

  // The map root: "MapCamera" with its camera group, and "MapLayer" with a node for the level-of-detail wrapper.
  void PutRootTemplate(bool withCamera = true) {
    auto& root = platform::AssetStore::Make<platform::Template>("MapRoot.prefab");
    std::vector<platform::TemplateNode> nodes{Node("Root", -1)};
    if (withCamera) {
      nodes.push_back(Node("MapCamera", 0, {{"HRX::Map::MapCameraBorderClampByCurve", {}}}));
      nodes.back().position = {0, 100, 0};
      nodes.push_back(Node("MapCameraContainer", 1));
      nodes.push_back(Node("Camera", 2, {{"platform::Camera", {}}}));
    }
    nodes.push_back(Node("MapLayer", 0));
    nodes.push_back(Node("LayerLOD", static_cast<std::int32_t>(nodes.size()) - 1));
    root.SetNodes(std::move(nodes));
    layer->Add(MapDef::MAP_ROOT_RES, root);
  }

  // Init on the sample world's camera setting, and the map loaded looking at its middle.
  Map& StartSampleWorld() {
    PutRootTemplate();
    MapMgr::SetMapSize(3600);
    MapMgr::Init();
    EXPECT_TRUE(MapMgr::LoadMap("sample_world", 1800, 1800));
    Map& map = *Map::currentMap();
    // The look-at range of MapSize is centred on 3600; the game logic sets the sample world's own.
    MapCameraMgr::SetCameraMoveLookAtRange(0, 0, map.mapWidth(), map.mapHeight());
    return map;
  }

  std::shared_ptr<HRX::test::FakeAssetLayer> layer;
};

TEST_F(MapMgrTest, InitMakesTheRootOnceAndStartsTheCamerasOnItsMapCamera) {
  PutRootTemplate();
  EXPECT_FALSE(MapMgr::LoadMap("sample_world", 0, 0)) << "no camera root before Init";
  EXPECT_FALSE(MapMgr::IsLoaded());
  EXPECT_FALSE(MapMgr::bInit());
  MapMgr::SetMapSize(7200);
  MapMgr::Init();
  platform::SceneObject* root = MapMgr::MapRoot();
  ASSERT_TRUE(root);
  EXPECT_TRUE(MapMgr::bInit());
  EXPECT_EQ(root->Name(), "MapRoot");
  EXPECT_TRUE(root->IsPersistent());
  ASSERT_TRUE(MapCameraMgr::MapCameraRoot());
  EXPECT_EQ(MapCameraMgr::MapCameraRoot()->Transform().Parent(), &root->Transform());
  EXPECT_EQ(MapCameraMgr::MapCameraRoot()->Name(), "MapCamera");
  const platform::Rect range = MapCameraMgr::GetCameraMoveLookAtRange();
  EXPECT_EQ(range, (platform::Rect{0, 0, 7200, 7200})) << "the camera's look-at range from the map size";
  MapMgr::Init();
  EXPECT_EQ(MapMgr::MapRoot(), root) << "a second Init keeps the root";

  MapMgr::DeInit();
  StepFrame();
  EXPECT_EQ(MapMgr::MapRoot(), nullptr);
  EXPECT_TRUE(MapMgr::bInit()) << "stays set";
  EXPECT_FALSE(MapMgr::LoadMap("sample_world", 0, 0)) << "no camera root after DeInit";
  MapMgr::Init();
  EXPECT_NE(MapMgr::MapRoot(), nullptr) << "a new root";
}

TEST_F(MapMgrTest, LookAtRangeFromTheMapSize) {
  struct Case {
    std::int32_t mapSize, min, max;
  };
  for (const Case& c : {Case{7200, 0, 7200}, Case{7201, 0, 7200}, Case{3600, 1800, 5400}}) {
    MapMgr::SetMapSize(c.mapSize);
    MapMgr::InitWorldMinMaxSize();
    EXPECT_EQ(MapMgr::MinSize(), c.min) << c.mapSize;
    EXPECT_EQ(MapMgr::MaxSize(), c.max) << c.mapSize;
  }
  MapMgr::InitMinMaxSize(0, 7200);
  EXPECT_EQ(MapMgr::MinSize(), 0);
  EXPECT_EQ(MapMgr::MaxSize(), 6900);
}

TEST_F(MapMgrTest, InitWithoutTheRootTemplateOrItsCameraRaises) {
  EXPECT_THROW(MapMgr::Init(), platform::MissingObject);
  PutRootTemplate(false);
  EXPECT_THROW(MapMgr::Init(), platform::MissingObject);
  EXPECT_FALSE(MapMgr::bInit());
}

TEST_F(MapMgrTest, TheLoadMakesTheWrappersAndLooksAtThePoint) {
  Map& map = StartSampleWorld();
  EXPECT_TRUE(MapMgr::IsLoaded());
  EXPECT_EQ(map.name(), "sample_world");
  MapLayerLOD* lod = MapMgr::GetMapLayer<MapLayerLOD>("LayerLOD");
  ASSERT_TRUE(lod);
  EXPECT_TRUE(lod->LayerEnable()) << "its node under MapLayer, activated by the load";
  EXPECT_TRUE(lod->DirtyFlag());
  EXPECT_EQ(MapMgr::GetMapLayer<MapLayerLOD>("LayerRiver"), nullptr) << "a wrapper of another type";
  EXPECT_FLOAT_EQ(MapMgr::GetZoom(), map.CalculateCameraZoom(100)) << "the zoom of the root's height";
  ASSERT_TRUE(MapMgr::GetMapLayer<MapLayerCircleBorder>("LayerCircleBorder"));
  ASSERT_EQ(map.circleBorderLayer(), nullptr) << "the sample world has no circle border";
  MapMgr::SetZoom(2.75f);
  EXPECT_EQ(MapMgr::GetMapLayerCurrentLOD("LayerCircleBorder"), 2) << "no engine layer: the truncated zoom";
  EXPECT_EQ(MapMgr::GetMapLayerCurrentLOD("LayerCloud"), 0) << "no wrapper";
  EXPECT_TRUE(MapMgr::GetMapLayer<MapLayerFront>("LayerFront")->DirtyFlag());
  MapMgr::LateUpdate();
  EXPECT_FALSE(MapMgr::GetMapLayer<MapLayerFront>("LayerFront")->DirtyFlag()) << "updated";
  MapMgr::SetLayerVisible("LayerLOD", false);
  EXPECT_FALSE(MapMgr::IsLayerVisible("LayerLOD"));
  EXPECT_FALSE(MapMgr::IsLayerVisible("LayerNone"));

  const platform::Vector3 lookAt = MapMgr::GetLookAtPosition();
  EXPECT_NEAR(lookAt.x, 1800, 1e-3f);
  EXPECT_NEAR(lookAt.z, 1800, 1e-3f);

  MapMgr::UnloadMap();
  EXPECT_FALSE(MapMgr::IsLoaded());
  EXPECT_EQ(MapMgr::GetMapLayer<MapLayerLOD>("LayerLOD"), nullptr);
  EXPECT_NO_THROW(MapMgr::LateUpdate()) << "nothing without a map";
}

TEST_F(MapMgrTest, SetLookAtPositionPlacesTheCameraRootOnTheLineOfSight) {
  StartSampleWorld();
  platform::Transform& root = MapCameraMgr::MapCameraRoot()->Transform();
  const float pitch = root.EulerAnglesWorld().x;
  ASSERT_GT(pitch, 1) << "the camera setting turns the root down";
  MapMgr::SetLookAtPosition(1000, 2000, 200);
  const platform::Vector3 position = root.Position();
  EXPECT_NEAR(position.y, 200, 1e-2f);
  // Along the root's forward ray from where it stands, the ground is met at the look-at point.
  const platform::Vector3 forward = root.Forward();
  const float t = -position.y / forward.y;
  EXPECT_NEAR(position.x + forward.x * t, 1000, 1e-2f);
  EXPECT_NEAR(position.z + forward.z * t, 2000, 1e-2f);
  EXPECT_NEAR(MapMgr::GetLookAtPosition().x, 1000, 1e-3f);
  EXPECT_NEAR(MapMgr::GetLookAtPosition().z, 2000, 1e-3f);
}

TEST_F(MapMgrTest, SetZoomReachesTheMapAndTheWrappersOnlyWhenItChanges) {
  Map& map = StartSampleWorld();
  Log log;
  GetMapMgrState().layerMap.emplace_back("LayerRecording", std::make_unique<RecordingLayer>(log));
  std::vector<float> heard;
  map.ZoomChangeEvent.Add([&heard](float zoom) { heard.push_back(zoom); });
  const float zoom = MapMgr::GetZoom();
  MapMgr::SetZoom(zoom + 0.00005f);
  EXPECT_TRUE(heard.empty());
  EXPECT_TRUE(log.empty());
  MapMgr::SetZoom(zoom + 0.5f);
  EXPECT_EQ(heard, std::vector<float>{zoom + 0.5f});
  EXPECT_EQ(log, Log{"wrapper zoom"});
  EXPECT_FLOAT_EQ(MapMgr::GetZoom(), zoom + 0.5f);
}

TEST_F(MapMgrTest, ZoomHandlersAddedBeforeTheLoadHearTheFirstChangeAfterIt) {
  PutRootTemplate();
  MapMgr::SetMapSize(3600);
  MapMgr::Init();
  std::vector<float> heard;
  MapMgr::ZoomChangeEvent().Add([&heard](float zoom) { heard.push_back(zoom); });
  ASSERT_TRUE(MapMgr::LoadMap("sample_world", 1800, 1800));
  EXPECT_TRUE(heard.empty()) << "the load's own zoom comes before the queued handlers join";
  MapMgr::SetZoom(MapMgr::GetZoom() + 1);
  EXPECT_EQ(heard.size(), 1u);
}

TEST_F(MapMgrTest, TheFrameRunsCamerasThenMapThenWrappersThenFrameActions) {
  Map& map = StartSampleWorld();
  // The load's own frame actions first, so that the test's one gets its turn within the budget.
  for (int frame = 0; frame < 500; ++frame) MapMgr::LateUpdate();
  Log log;
  GetMapMgrState().layerMap.emplace_back("LayerRecording", std::make_unique<RecordingLayer>(log));
  RecordingAction action(log);
  map.AddFrameAction(map.AddFrameActionQueue("recording"), &action, false);
  // The game logic's listener, as the game would install it.
  MapCameraMgr::SetCameraPositionChangingListener(
      [&log](const platform::Vector3& lookAt, float height, float zoom) {
        log.push_back("listener");
        MapMgr::SetLookAtPosition(lookAt.x, lookAt.z, height);
        MapMgr::SetZoom(zoom);
      });
  const platform::Rect before = map.viewport;
  const platform::Vector3 target =
      MapMgr::CalculateCameraPositionFromLookAtPosition(1200, 1500, MapCameraMgr::currentCameraHeight(), 0);
  MapCameraMgr::MoveCameraToTargetInstantly(target);
  platform::Rect seenByWrapper;
  log.clear();

  struct ViewportProbe final : MapLayer {
    explicit ViewportProbe(platform::Rect& seen) : MapLayer("LayerProbe", nullptr), seen_(seen) {}
    bool Load(const config::MapLayerData*) override { return true; }
    void Unload() override {}
    void SetLookAtPosition(const platform::Vector3&) override {}
    void SetZoom(float) override {}
    int GetCurrentLOD() const override { return 0; }
    void Update() override { seen_ = Map::currentMap()->viewport; }
    platform::Rect& seen_;
  };
  GetMapMgrState().layerMap.emplace_back("LayerProbe", std::make_unique<ViewportProbe>(seenByWrapper));

  MapMgr::LateUpdate();
  ASSERT_FALSE(log.empty());
  EXPECT_EQ(log.front(), "listener") << "the camera pass comes first";
  EXPECT_EQ(log.back(), "frame action") << "the frame actions come last";
  const auto update = std::find(log.begin(), log.end(), "wrapper update");
  const auto lookAt = std::find(log.begin(), log.end(), "wrapper look-at");
  ASSERT_NE(update, log.end());
  EXPECT_LT(lookAt, update) << "the listener's look-at reaches the wrappers before their update";
  EXPECT_NEAR(MapMgr::GetLookAtPosition().x, 1200, 1e-2f);
  EXPECT_NEAR(MapMgr::GetLookAtPosition().z, 1500, 1e-2f);
  // The map took the new camera's viewport before the wrappers ran.
  EXPECT_FALSE(before.x == map.viewport.x && before.y == map.viewport.y);
  EXPECT_EQ(seenByWrapper.x, map.viewport.x);
  EXPECT_EQ(seenByWrapper.y, map.viewport.y);
  MapCameraMgr::UnsetCameraPositionChangingListener();
}

TEST_F(MapMgrTest, RaycastFindsTheComponentOnTheHitObjectOrItsParents) {
  StartSampleWorld();
  const platform::Vector3 eye = MapCameraMgr::MapCameraRoot()->Transform().Position();
  // A target with a renderer on its parent, straight below the camera root, and a bare box beside it.
  auto& parent = platform::SceneObject::Create("Building");
  parent.AddComponent<platform::MeshRenderer>();
  auto& target = platform::SceneObject::Create("Door", &parent.Transform());
  target.Transform().SetPosition({eye.x, 0, eye.z});
  target.AddComponent<platform::BoxCollider>();
  auto& bare = platform::SceneObject::Create("Rock");
  bare.Transform().SetPosition({eye.x + 50, 0, eye.z});
  bare.AddComponent<platform::BoxCollider>();

  platform::Transform* hit = &bare.Transform();
  EXPECT_TRUE(MapMgr::Raycast<platform::MeshRenderer>({eye.x, -10, eye.z}, hit));
  EXPECT_EQ(hit, &target.Transform());
  EXPECT_FALSE(MapMgr::Raycast<platform::Camera>({eye.x, -10, eye.z}, hit)) << "hit, but no such component";
  EXPECT_EQ(hit, nullptr);
  hit = &target.Transform();
  EXPECT_FALSE(MapMgr::Raycast<platform::MeshRenderer>({eye.x + 50, -10, eye.z}, hit)) << "the bare box";
  EXPECT_EQ(hit, nullptr);
  EXPECT_FALSE(MapMgr::Raycast<platform::MeshRenderer>({eye.x + 500, -10, eye.z + 500}, hit)) << "nothing there";
  platform::SceneObject::Destroy(&target);
  EXPECT_FALSE(MapMgr::Raycast<platform::MeshRenderer>({eye.x, -10, eye.z}, hit)) << "destroyed";
}

}  // namespace
}  // namespace HRX::Map
