// The map facade: its start-up on the map root template, the look-at range, the load with its wrappers, the frame
// in its order (camera pass, map, wrappers, frame actions), the look-at point and zoom, and picking through physics.
#include "map/game/map_mgr.h"

#include <gtest/gtest.h>

#include "map/game/territory/map_layer_territory.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "../../framework/fake_asset_layer.h"
#include "map/core/frame_action.h"
#include "map/core/runtime/map.h"
#include "map/core/runtime/map_manager.h"
#include "map/core/scale/keep_scale.h"
#include "map/game/map_layer_decoration.h"
#include "map/game/map_mgr_state.h"
#include "map/layers/decoration/decoration_tile_files.h"
#include "map/layers/decoration/grid_model_layer2.h"
#include "sample_decoration.h"
#include "sample_map.h"
#include "map/view/camera/map_camera_border_clamp.h"
#include "map/view/camera/map_camera_mgr.h"
#include "map/view/camera/map_cameras.h"
#include "map_mgr_fixture.h"
#include "map_runtime_fixture.h"
#include "platform/assets/template.h"
#include "platform/physics/collider.h"
#include "platform/render/display.h"
#include "platform/render/renderers.h"
#include "toolkit/touch/event_trigger_listener.h"

namespace HRX::Map {
namespace {

using Log = std::vector<std::string>;

// A wrapper that logs its update with what the frame has done by then.
class RecordingLayer final : public MapLayer {
 public:
  RecordingLayer(Log& log) : MapLayer("LayerRecording", nullptr), log_(log) {}
  bool Load(const config::MapLayerData*) override { return true; }
  // Leaves the log alone on purpose: the wrapper sits in the facade's state and can be unloaded
  // after the test's local log has gone out of scope.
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
  // Key and type only satisfy the interface. The queue gets the address of an action on the test's
  // stack, so the frame that runs it must come before the test returns.
  explicit RecordingAction(Log& log) : log_(log) {}
  std::int64_t key() const override { return 1; }
  FrameActionType type() const override { return FrameActionType::AddTileObject; }

 protected:
  void DoImpl() override { log_.push_back("frame action"); }
  void OnDestroyImpl() override {}

 private:
  Log& log_;
};

TEST_F(MapMgrTest, InitMakesTheRootOnceAndStartsTheCamerasOnItsMapCamera) {
  PutRootTemplate();
  EXPECT_FALSE(MapMgr::LoadMap("sample_world", 0, 0)) << "no camera root before Init";
  EXPECT_FALSE(MapMgr::IsLoaded());
  EXPECT_FALSE(MapMgr::bInit());
  // The size has to be set before Init, which derives the cameras' look-at range from it.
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
  // The flag tells that Init once succeeded, not that a root exists now. Use MapRoot() to find out
  // whether there is one.
  EXPECT_TRUE(MapMgr::bInit()) << "stays set";
  EXPECT_FALSE(MapMgr::LoadMap("sample_world", 0, 0)) << "no camera root after DeInit";
  // Init decides by the root and not by the flag: with a root standing it changes nothing, and
  // here, with the flag still set but the root gone, it makes a new one.
  MapMgr::Init();
  EXPECT_NE(MapMgr::MapRoot(), nullptr) << "a new root";
}

TEST_F(MapMgrTest, LookAtRangeFromTheMapSize) {
  struct Case {
    std::int32_t mapSize, min, max;
  };
  // The range spreads half the size to both sides of 3600: 3600 gives 3600 - 1800 = 1800 and 3600
  // + 1800 = 5400. The half is a whole number, so 7201 gives the same 0 to 7200 as 7200.
  for (const Case& c : {Case{7200, 0, 7200}, Case{7201, 0, 7200}, Case{3600, 1800, 5400}}) {
    MapMgr::SetMapSize(c.mapSize);
    MapMgr::InitWorldMinMaxSize();
    EXPECT_EQ(MapMgr::MinSize(), c.min) << c.mapSize;
    EXPECT_EQ(MapMgr::MaxSize(), c.max) << c.mapSize;
  }
  // Given bounds are not centred on anything, but the upper one is pulled in by 300: 7200 becomes
  // 6900, while the lower one stays at 0.
  MapMgr::InitMinMaxSize(0, 7200);
  EXPECT_EQ(MapMgr::MinSize(), 0);
  EXPECT_EQ(MapMgr::MaxSize(), 6900);
}

TEST_F(MapMgrTest, InitWithoutTheRootTemplateOrItsCameraRaises) {
  EXPECT_THROW(MapMgr::Init(), platform::MissingObject);
  // Now the template is there but lacks the "MapCamera" node. The flag must stay unset after both
  // failures, so it may be set only once the camera root has been found.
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
  // The lookup checks the wrapper's type as well as its name and gives null on a mismatch, so a
  // caller with the wrong type gets no badly cast pointer.
  EXPECT_EQ(MapMgr::GetMapLayer<MapLayerLOD>("LayerRiver"), nullptr) << "a wrapper of another type";
  // The fixture's template puts "MapCamera" at a height of 100, and the load takes its first zoom
  // from that height through the map's own conversion.
  EXPECT_FLOAT_EQ(MapMgr::GetZoom(), map.CalculateCameraZoom(100)) << "the zoom of the root's height";
  ASSERT_TRUE(MapMgr::GetMapLayer<MapLayerCircleBorder>("LayerCircleBorder"));
  ASSERT_EQ(map.circleBorderLayer(), nullptr) << "the sample world has no circle border";
  // A wrapper whose map has no such engine layer falls back to the zoom cut to a whole number:
  // 2.75 gives 2, not 3.
  MapMgr::SetZoom(2.75f);
  EXPECT_EQ(MapMgr::GetMapLayerCurrentLOD("LayerCircleBorder"), 2) << "no engine layer: the truncated zoom";
  EXPECT_EQ(MapMgr::GetMapLayerCurrentLOD("LayerTerritory"), 0) << "no wrapper";
  // The load's look-at and zoom mark the wrapper dirty; the frame's update consumes the mark. The
  // two checks around LateUpdate show both halves.
  EXPECT_TRUE(MapMgr::GetMapLayer<MapLayerFront>("LayerFront")->DirtyFlag());
  MapMgr::LateUpdate();
  EXPECT_FALSE(MapMgr::GetMapLayer<MapLayerFront>("LayerFront")->DirtyFlag()) << "updated";
  MapMgr::SetLayerVisible("LayerLOD", false);
  EXPECT_FALSE(MapMgr::IsLayerVisible("LayerLOD"));
  // A name without a wrapper reads as not visible rather than raising.
  EXPECT_FALSE(MapMgr::IsLayerVisible("LayerNone"));

  const platform::Vector3 lookAt = MapMgr::GetLookAtPosition();
  EXPECT_NEAR(lookAt.x, 1800, 1e-3f);
  EXPECT_NEAR(lookAt.z, 1800, 1e-3f);

  MapMgr::UnloadMap();
  EXPECT_FALSE(MapMgr::IsLoaded());
  // Unloading drops the wrappers together with the map, so pointers such as `lod` above must not
  // be used from here on.
  EXPECT_EQ(MapMgr::GetMapLayer<MapLayerLOD>("LayerLOD"), nullptr);
  EXPECT_NO_THROW(MapMgr::LateUpdate()) << "nothing without a map";
}

TEST_F(MapMgrTest, SetLookAtPositionPlacesTheCameraRootOnTheLineOfSight) {
  StartSampleWorld();
  platform::Transform& root = MapCameraMgr::MapCameraRoot()->Transform();
  const float pitch = root.EulerAnglesWorld().x;
  // The division by forward.y further down needs a ray that clearly points at the ground; a level
  // camera would never meet it.
  ASSERT_GT(pitch, 1) << "the camera setting turns the root down";
  // The arguments are ground x, ground z and then the camera's height, not x, y, z.
  MapMgr::SetLookAtPosition(1000, 2000, 200);
  const platform::Vector3 position = root.Position();
  EXPECT_NEAR(position.y, 200, 1e-2f);
  // Along the root's forward ray from where it stands, the ground is met at the look-at point.
  const platform::Vector3 forward = root.Forward();
  // The ray starts at height y and changes by forward.y per unit of t, so it reaches the ground at
  // t = -y / forward.y. At y = 200 with forward.y = -0.8 that is t = 250, and x and z then move
  // 250 times their own forward parts.
  const float t = -position.y / forward.y;
  EXPECT_NEAR(position.x + forward.x * t, 1000, 1e-2f);
  EXPECT_NEAR(position.z + forward.z * t, 2000, 1e-2f);
  EXPECT_NEAR(MapMgr::GetLookAtPosition().x, 1000, 1e-3f);
  EXPECT_NEAR(MapMgr::GetLookAtPosition().z, 2000, 1e-3f);
}

TEST_F(MapMgrTest, SetZoomReachesTheMapAndTheWrappersOnlyWhenItChanges) {
  Map& map = StartSampleWorld();
  Log log;
  // Put straight into the state after the load, so the load's own zoom and look-at do not reach it
  // and the log starts empty.
  GetMapMgrState().layerMap.emplace_back("LayerRecording", std::make_unique<RecordingLayer>(log));
  std::vector<float> heard;
  map.ZoomChangeEvent.Add([&heard](float zoom) { heard.push_back(zoom); });
  const float zoom = MapMgr::GetZoom();
  // A difference this small counts as no change: neither the map's event nor the wrappers hear of
  // it, which spares them work on float noise.
  MapMgr::SetZoom(zoom + 0.00005f);
  EXPECT_TRUE(heard.empty());
  EXPECT_TRUE(log.empty());
  MapMgr::SetZoom(zoom + 0.5f);
  // Exact equality with a vector of one element: the handler gets the very value that was set, and
  // gets it once.
  EXPECT_EQ(heard, std::vector<float>{zoom + 0.5f});
  EXPECT_EQ(log, Log{"wrapper zoom"});
  EXPECT_FLOAT_EQ(MapMgr::GetZoom(), zoom + 0.5f);
}

TEST_F(MapMgrTest, ZoomHandlersAddedBeforeTheLoadHearTheFirstChangeAfterIt) {
  PutRootTemplate();
  MapMgr::SetMapSize(3600);
  MapMgr::Init();
  std::vector<float> heard;
  // Kept in a variable because Remove has to be given the same delegate that was added; a second
  // lambda with the same body would be a different handler.
  const platform::Delegate<void(float)> handler([&heard](float zoom) { heard.push_back(zoom); });
  MapMgr::ZoomChangeEvent().Add(handler);
  MapMgr::ZoomChangeEvent().Remove(handler);  // no map yet: the handler stays queued
  ASSERT_TRUE(MapMgr::LoadMap("sample_world", 1800, 1800));
  // While no map exists, Add puts the handler in a queue that the load passes on to the new map's
  // event. That happens after the load has set its own zoom, so the first call comes from the
  // SetZoom below.
  EXPECT_TRUE(heard.empty()) << "the load's own zoom comes before the queued handlers join";
  MapMgr::SetZoom(MapMgr::GetZoom() + 1);
  EXPECT_EQ(heard.size(), 1u);
  MapMgr::ZoomChangeEvent().Remove(handler);
  MapMgr::SetZoom(MapMgr::GetZoom() + 1);
  EXPECT_EQ(heard.size(), 1u) << "removed from the map's event once a map exists";
}

TEST_F(MapMgrTest, TheFrameRunsCamerasThenMapThenWrappersThenFrameActions) {
  Map& map = StartSampleWorld();
  // The load's own frame actions first, so that the test's one gets its turn within the budget.
  for (int frame = 0; frame < 500; ++frame) MapMgr::LateUpdate();
  Log log;
  GetMapMgrState().layerMap.emplace_back("LayerRecording", std::make_unique<RecordingLayer>(log));
  RecordingAction action(log);
  // The action gets a queue of its own, made after the load's queues. The 500 frames above have
  // worked those off, so one LateUpdate is enough to reach it.
  map.AddFrameAction(map.AddFrameActionQueue("recording"), &action, false);
  // The game logic's listener, as the game would install it.
  MapCameraMgr::SetCameraPositionChangingListener([&log](const platform::Vector3& lookAt, float height, float zoom) {
    // The listener is the link from the camera pass to the facade: it hands the new look-at point
    // and zoom on, and through the facade they reach the wrappers. That is why "wrapper look-at"
    // can appear in the log of a frame that only moved the camera.
    log.push_back("listener");
    MapMgr::SetLookAtPosition(lookAt.x, lookAt.z, height);
    MapMgr::SetZoom(zoom);
  });
  const platform::Rect before = map.viewport;
  const platform::Vector3 target =
      MapMgr::CalculateCameraPositionFromLookAtPosition(1200, 1500, MapCameraMgr::currentCameraHeight(), 0);
  MapCameraMgr::MoveCameraToTargetInstantly(target);
  platform::Rect seenByWrapper;
  // Clears after the move, so that entries made by the move call itself do not count and the order
  // below is that of LateUpdate alone.
  log.clear();

  struct ViewportProbe final : MapLayer {
    explicit ViewportProbe(platform::Rect& seen) : MapLayer("LayerProbe", nullptr), seen_(seen) {}
    bool Load(const config::MapLayerData*) override { return true; }
    void Unload() override {}
    void SetLookAtPosition(const platform::Vector3&) override {}
    void SetZoom(float) override {}
    int GetCurrentLOD() const override { return 0; }
    // Copies the viewport as it stands while the wrappers update. Comparing it later with the
    // map's final viewport shows whether the map had already been updated at that moment.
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
  // This also proves that the look-at was logged at all: if it were missing, `lookAt` would be
  // log.end(), which is not before `update`.
  EXPECT_LT(lookAt, update) << "the listener's look-at reaches the wrappers before their update";
  EXPECT_NEAR(MapMgr::GetLookAtPosition().x, 1200, 1e-2f);
  EXPECT_NEAR(MapMgr::GetLookAtPosition().z, 1500, 1e-2f);
  // The map took the new camera's viewport before the wrappers ran.
  EXPECT_FALSE(before.x == map.viewport.x && before.y == map.viewport.y);
  EXPECT_EQ(seenByWrapper.x, map.viewport.x);
  EXPECT_EQ(seenByWrapper.y, map.viewport.y);
  // The listener holds a reference to this test's local log, so it must be gone before the test
  // returns; a later camera pass would otherwise write through a dangling reference.
  MapCameraMgr::UnsetCameraPositionChangingListener();
}

TEST_F(MapMgrTest, RaycastFindsTheComponentOnTheHitObjectOrItsParents) {
  StartSampleWorld();
  const platform::Vector3 eye = MapCameraMgr::MapCameraRoot()->Transform().Position();
  // A target with a renderer on its parent, straight below the camera root, and a bare box beside it.
  auto& parent = platform::SceneObject::Create("Building");
  parent.AddComponent<platform::MeshRenderer>();
  auto& target = platform::SceneObject::Create("Door", &parent.Transform());
  // The box stands at ground level straight under the camera root. The points given to Raycast lie
  // at y = -10, below the ground, so the line from the camera goes right through the box instead
  // of ending inside it.
  target.Transform().SetPosition({eye.x, 0, eye.z});
  target.AddComponent<platform::BoxCollider>();
  auto& bare = platform::SceneObject::Create("Rock");
  bare.Transform().SetPosition({eye.x + 50, 0, eye.z});
  bare.AddComponent<platform::BoxCollider>();

  // Starts on a wrong object, so that both a found target and the null of a failed cast are seen
  // to be written by the call and not left over.
  platform::Transform* hit = &bare.Transform();
  EXPECT_TRUE(MapMgr::Raycast<platform::MeshRenderer>({eye.x, -10, eye.z}, hit));
  // The renderer sits on the parent "Building", yet the result is the object whose collider was
  // hit. A caller that wants the component has to look up from there.
  EXPECT_EQ(hit, &target.Transform());
  EXPECT_FALSE(MapMgr::Raycast<platform::Camera>({eye.x, -10, eye.z}, hit)) << "hit, but no such component";
  EXPECT_EQ(hit, nullptr);
  hit = &target.Transform();
  // The ray does hit the box here, but neither it nor a parent has the renderer. That counts as a
  // miss and clears `hit`, just as hitting nothing does.
  EXPECT_FALSE(MapMgr::Raycast<platform::MeshRenderer>({eye.x + 50, -10, eye.z}, hit)) << "the bare box";
  EXPECT_EQ(hit, nullptr);
  EXPECT_FALSE(MapMgr::Raycast<platform::MeshRenderer>({eye.x + 500, -10, eye.z + 500}, hit)) << "nothing there";
  platform::SceneObject::Destroy(&target);
  EXPECT_FALSE(MapMgr::Raycast<platform::MeshRenderer>({eye.x, -10, eye.z}, hit)) << "destroyed";
}

TEST_F(MapMgrTest, EveryKindGetsItsWrapperInRegistryOrderAndEveryWalkOverTheWrappersWorks) {
  StartSampleWorld();
  const auto& layers = GetMapMgrState().layerMap;
  std::vector<std::string> names;
  for (const auto& [name, wrapper] : layers) {
    // A wrapper is made for each registered kind even if the map has no engine layer for it, as
    // with the circle border of the sample world.
    EXPECT_TRUE(wrapper) << name;
    names.push_back(name);
  }
  // The order matters because the facade walks the wrappers in it, for example in the frame's
  // update; a new kind put in the middle changes which wrappers run before it.
  EXPECT_EQ(names,
            (std::vector<std::string>{"LayerGround", "LayerFront", "LayerCloud", "LayerDynamicObject", "LayerLOD",
                                      "LayerCircleBorder", "LayerRiver", "LayerDecoration", "LayerTerritory",
                                      "LayerSpline"}))
      << "registry order";
  EXPECT_NE(MapMgr::GetMapLayer<MapLayerTerritory>("LayerTerritory"), nullptr);
  // The calls below take each kind of wrapper through look-at, zoom, frame, map change and unload,
  // including those with no engine layer behind them, which must cope with its absence.
  EXPECT_NO_THROW(MapMgr::SetLookAtPosition(1500, 1500, 150));
  EXPECT_NO_THROW(MapMgr::SetZoom(MapMgr::GetZoom() + 0.3f));
  EXPECT_NO_THROW(MapMgr::LateUpdate());
  EXPECT_NO_THROW(MapMgr::LoadAssociateMap("sample_world", LoadMapAction::ChangeMapImmediatelyAndKeepCurrentMap,
                                           MapCameraMgr::MapCameraRoot()->Transform().Position()));
  EXPECT_NO_THROW(MapMgr::UnloadMap());
}

TEST_F(MapMgrTest, LoadUnloadAndAssociatedMapsInTheirOrder) {
  // A second map beside the sample world.
  auto small = hrx::test::SmallMap(1000, 800);
  // The second map and the list that names it have to be in place before StartSampleWorld, so that
  // both maps can be found by name from the first load on.
  PutMap("small", *small);
  resources.Put("maps/maplist.bytes", R"({"active_map": "sample_world", "maps": [
      {"name": "sample_world", "file_folder": "maps/sample_world", "default_camera_setting": "default_camera"},
      {"name": "small", "file_folder": "maps/small", "default_camera_setting": "default_camera"}]})");
  Map& world = StartSampleWorld();
  MapLayerFront* front = MapMgr::GetMapLayer<MapLayerFront>("LayerFront");
  std::vector<int> changes;
  struct ChangeProbe final : MapLayer {
    explicit ChangeProbe(std::vector<int>& seen) : MapLayer("LayerProbe", nullptr), seen_(seen) {}
    bool Load(const config::MapLayerData*) override { return true; }
    // An unload is logged as -1 and a change of map as the new map's width. The widths tell the
    // two maps apart: 1000 is "small" and 3600 the sample world.
    void Unload() override { seen_.push_back(-1); }
    void SetLookAtPosition(const platform::Vector3&) override {}
    void SetZoom(float) override {}
    int GetCurrentLOD() const override { return 0; }
    void OnCurrentMapChange() override { seen_.push_back(static_cast<int>(Map::currentMap()->mapWidth())); }
    std::vector<int>& seen_;
  };
  GetMapMgrState().layerMap.emplace_back("LayerProbe", std::make_unique<ChangeProbe>(changes));
  const platform::Vector3 camera{500, 150, 300};

  // With this action the current map stays current and no wrapper is told of a change, so the
  // probe's list is still empty.
  MapMgr::LoadAssociateMap("small", LoadMapAction::OnlyLoadMapData, camera);
  EXPECT_EQ(Map::currentMap(), &world) << "nothing loaded";
  EXPECT_TRUE(changes.empty());

  MapMgr::LoadAssociateMap("small", LoadMapAction::ChangeMapImmediatelyAndKeepCurrentMap, camera);
  Map* small1 = Map::currentMap();
  ASSERT_TRUE(small1);
  EXPECT_EQ(small1->name(), "small");
  EXPECT_EQ(MapManager::FindMap("sample_world"), &world) << "kept, inactive";
  EXPECT_EQ(changes, std::vector<int>{1000}) << "the wrappers follow the new map";
  EXPECT_EQ(MapMgr::GetMapLayer<MapLayerFront>("LayerFront"), front) << "the same wrappers";

  // The kept map comes back as the same object and is not loaded anew, so `world` is valid again
  // as the current map. "small" is the one that goes this time.
  MapMgr::LoadAssociateMap("sample_world", LoadMapAction::ChangeMapImmediatelyAndUnloadCurrentMap, camera);
  EXPECT_EQ(Map::currentMap(), &world);
  EXPECT_EQ(MapManager::FindMap("small"), nullptr) << "unloaded";
  EXPECT_EQ(changes, (std::vector<int>{1000, 3600}));

  MapMgr::LoadAssociateMap("small", LoadMapAction::ChangeMapImmediatelyAndKeepCurrentMap, camera);
  // Unloads a map that is not the current one, so the current map and the wrappers are left alone.
  // `world` dangles from here on.
  MapMgr::UnloadAssociateMap("sample_world");
  EXPECT_EQ(MapManager::FindMap("sample_world"), nullptr);
  EXPECT_TRUE(MapMgr::GetMapLayer<MapLayerFront>("LayerFront")) << "the wrappers stay";

  // Unlike the unload of an associated map, this one ends the wrappers too: each is told to unload
  // and then dropped, which is why the probe's last entry is -1.
  MapMgr::UnloadAllMaps();
  EXPECT_EQ(changes.back(), -1) << "the wrappers unloaded";
  EXPECT_FALSE(MapMgr::IsLoaded());
  EXPECT_EQ(MapManager::FindMap("small"), nullptr);
  EXPECT_EQ(MapMgr::GetMapLayer<MapLayerFront>("LayerFront"), nullptr);
  // A map loaded past the facade has no wrappers: the ones cached before must not be called.
  ASSERT_TRUE(MapManager::LoadMap("small"));
  EXPECT_NO_THROW(MapMgr::OnShowNPC(1, {10, 0, 10}, 5));
  EXPECT_NO_THROW(MapMgr::OnHideNPC(1));
}

// A load while a map is loaded makes the new map current with the wrappers of the first load, each loaded again.
TEST_F(MapMgrTest, ASecondLoadWithoutAnUnloadKeepsTheWrappersAndLoadsEachAgain) {
  auto small = hrx::test::SmallMap(1000, 800);
  PutMap("small", *small);
  resources.Put("maps/maplist.bytes", R"({"active_map": "sample_world", "maps": [
      {"name": "sample_world", "file_folder": "maps/sample_world", "default_camera_setting": "default_camera"},
      {"name": "small", "file_folder": "maps/small", "default_camera_setting": "default_camera"}]})");
  StartSampleWorld();
  MapLayerFront* front = MapMgr::GetMapLayer<MapLayerFront>("LayerFront");
  ASSERT_TRUE(front);
  // A frame clears the dirty flag first, so that finding it set after the second load proves that
  // the wrapper was loaded again.
  MapMgr::LateUpdate();
  ASSERT_FALSE(front->DirtyFlag());
  int loads = 0;
  struct LoadProbe final : MapLayer {
    explicit LoadProbe(int& loads) : MapLayer("LayerProbe", nullptr), loads_(loads) {}
    // Counts the call and reports success, since the count is at least 1 after the increment.
    bool Load(const config::MapLayerData*) override { return ++loads_ > 0; }
    void Unload() override {}
    void SetLookAtPosition(const platform::Vector3&) override {}
    void SetZoom(float) override {}
    int GetCurrentLOD() const override { return 0; }
    int& loads_;
  };
  GetMapMgrState().layerMap.emplace_back("LayerProbe", std::make_unique<LoadProbe>(loads));
  const std::size_t wrappers = GetMapMgrState().layerMap.size();

  // No UnloadMap comes before this. The load reuses the wrappers it finds, the probe added by hand
  // among them, and calls Load on each once instead of making a second set.
  ASSERT_TRUE(MapMgr::LoadMap("small", 400, 300));
  EXPECT_EQ(Map::currentMap()->name(), "small");
  EXPECT_EQ(MapMgr::GetMapLayer<MapLayerFront>("LayerFront"), front) << "the same wrappers";
  EXPECT_EQ(GetMapMgrState().layerMap.size(), wrappers) << "none made twice";
  EXPECT_EQ(loads, 1);
  EXPECT_TRUE(front->DirtyFlag()) << "loaded again";
  EXPECT_NEAR(MapMgr::GetLookAtPosition().x, 400, 1e-3f);
  EXPECT_NEAR(MapMgr::GetLookAtPosition().z, 300, 1e-3f);
}

TEST_F(MapMgrTest, SizeRequestsAndMapQueriesWithoutAndWithAMap) {
  PutRootTemplate();
  MapMgr::SetMapSize(3600);
  MapMgr::Init();
  std::vector<platform::Vector2> sizes;
  // Without a map the call returns zero at once and keeps the callback for the next load. A
  // returned {0, 0} therefore means "not known yet", not an empty map.
  EXPECT_EQ(MapMgr::GetMapSize([&sizes](platform::Vector2 size) { sizes.push_back(size); }), (platform::Vector2{0, 0}));
  EXPECT_TRUE(sizes.empty()) << "waits for the load";
  // The defaults without a map.
  EXPECT_TRUE(MapMgr::GetRegionState(3));
  EXPECT_EQ(MapMgr::GetNavMeshRegionID({1, 0, 1}), 0);
  EXPECT_FALSE(MapMgr::GetNavMeshRegionIDs({1, 0, 1}, 5));
  EXPECT_FALSE(MapMgr::IsObstacleGrid(0, 0));
  EXPECT_EQ(MapMgr::GetLookAtPosition(), (platform::Vector3{0, 0, 0}));
  EXPECT_EQ(MapMgr::ConvertScreenPositionToWorldPosition({10, 10}), (platform::Vector3{0, 0, 0}));
  EXPECT_EQ(MapMgr::CalculateLookAtPositionFromCameraPose({5, 50, 5}), (platform::Vector3{0, 0, 0}));
  // This query has no default: without a map it raises, unlike those above, so callers must make
  // sure that a map is loaded.
  EXPECT_THROW(MapMgr::GetRegionID({1, 0, 1}), platform::MissingObject);

  ASSERT_TRUE(MapMgr::LoadMap("sample_world", 1800, 1800));
  EXPECT_EQ(sizes, std::vector<platform::Vector2>{platform::Vector2(3600, 3600)}) << "once, during the load";
  MapMgr::UnloadMap();
  ASSERT_TRUE(MapMgr::LoadMap("sample_world", 1800, 1800));
  // The load removes a callback once it has served it; otherwise this second load would have
  // called it again with the same size.
  EXPECT_EQ(sizes.size(), 1u) << "not again";
  EXPECT_EQ(MapMgr::GetMapSize([&sizes](platform::Vector2 size) { sizes.push_back(size); }),
            (platform::Vector2{3600, 3600}));
  // With a map loaded, the callback runs inside the call and the size is returned as well, so a
  // caller that uses both handles the size twice.
  EXPECT_EQ(sizes.size(), 2u) << "at once with a map";

  // The ground under the screen's middle, two ways.
  const platform::Vector2 middle{float(platform::Screen::Width()) / 2, float(platform::Screen::Height()) / 2};
  // One conversion takes a screen point as a vector and the other takes separate coordinates. Both
  // must land on the same ground point, within half a unit.
  const platform::Vector3 ground = MapMgr::ConvertScreenPositionToWorldPosition(middle);
  const platform::Vector3 hit = MapMgr::GetMapHitPosition(middle.x, middle.y);
  EXPECT_NEAR(hit.y, 0, 1e-3f);
  EXPECT_NEAR(hit.x, ground.x, 0.5f);
  EXPECT_NEAR(hit.z, ground.z, 0.5f);
  const platform::Vector3 eye = MapCameraMgr::MapCameraRoot()->Transform().Position();
  const platform::Vector3 lookAt = MapMgr::CalculateLookAtPositionFromCameraPose(eye);
  EXPECT_NEAR(lookAt.x, MapMgr::GetLookAtPosition().x, 0.5f);
  EXPECT_NEAR(lookAt.z, MapMgr::GetLookAtPosition().z, 0.5f);
  EXPECT_GT(MapMgr::GetRenderArea().width, 0);
}

TEST_F(MapMgrTest, FixedPointConversionsTruncateTowardZero) {
  EXPECT_EQ(MapMgr::F2I(1.2345f), 1234);
  // The negative cases tell truncation from rounding down: -1.2345 is -1234.5 thousandths and
  // becomes -1234, not -1235, and -1500 thousandths become -1, not -2.
  EXPECT_EQ(MapMgr::F2I(-1.2345f), -1234);
  EXPECT_EQ(MapMgr::I2I(-1500), -1);
  EXPECT_EQ(MapMgr::I2I(2999), 2);
  EXPECT_FLOAT_EQ(MapMgr::I2F(1500), 1.5f);
}

TEST_F(MapMgrTest, ATapClicksThePointerListenerOnTheHitObjectOrAParent) {
  StartSampleWorld();
  const platform::Vector3 eye = MapCameraMgr::MapCameraRoot()->Transform().Position();
  auto& marker = platform::SceneObject::Create("Marker");
  auto& listener = marker.AddComponent<HRX::EventTriggerListener>();
  int clicks = 0;
  listener.onClick().Add([&clicks](platform::SceneObject*, platform::PointerEventData&) { ++clicks; });
  auto& body = platform::SceneObject::Create("Body", &marker.Transform());
  body.Transform().SetPosition({eye.x, 0, eye.z});
  body.AddComponent<platform::BoxCollider>();

  // The tap returns the object that was hit, the child with the collider, while the click goes to
  // the listener found on its parent "Marker".
  EXPECT_EQ(MapMgr::MapOnTap({eye.x, -10, eye.z}), &body.Transform());
  StepFrame();  // clicks are raised at the end of the frame
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(MapMgr::MapOnTap({eye.x + 400, -10, eye.z + 400}), nullptr) << "nothing there";
  StepFrame();
  EXPECT_EQ(clicks, 1);

  // Every hit: a T on a child of a hit object counts.
  EXPECT_TRUE(MapMgr::RaycastAll<platform::BoxCollider>({eye.x, -10, eye.z}));
  // The search runs the other way from Raycast: it looks on the hit object and below it, not up
  // through the parents. The listener that took the tap above is therefore not found here.
  EXPECT_FALSE(MapMgr::RaycastAll<HRX::EventTriggerListener>({eye.x, -10, eye.z})) << "on the parent only";
  EXPECT_FALSE(MapMgr::RaycastAll<platform::BoxCollider>({eye.x + 400, -10, eye.z + 400}));
}

TEST_F(MapMgrTest, TheDebugPopUpEventReachesTheHandlersAddedAtTheTime) {
  StartSampleWorld();
  int popups = 0;
  const platform::Delegate<void()> handler([&popups] { ++popups; });
  // Raised with no handler attached, this must do nothing. Of the three calls only the middle one
  // falls between Add and Remove, hence the count of 1.
  MapMgr::InvokePopupDebugUIEvent();
  MapMgr::PopupDebugUIEvent().Add(handler);
  MapMgr::InvokePopupDebugUIEvent();
  MapMgr::PopupDebugUIEvent().Remove(handler);
  MapMgr::InvokePopupDebugUIEvent();
  EXPECT_EQ(popups, 1);
}

TEST_F(MapMgrTest, AWrapperThatUnloadsTheMapDuringTheFrameEndsTheWalkSafely) {
  StartSampleWorld();
  Log log;
  struct Unloader final : MapLayer {
    explicit Unloader(Log& log) : MapLayer("LayerUnloader", nullptr), log_(log) {}
    bool Load(const config::MapLayerData*) override { return true; }
    void Unload() override { log_.push_back("unloaded"); }
    void SetLookAtPosition(const platform::Vector3&) override {}
    void SetZoom(float) override {}
    int GetCurrentLOD() const override { return 0; }
    void Update() override {
      log_.push_back("unloading");
      MapMgr::UnloadMap();
      // UnloadMap has just unloaded this very wrapper in the middle of its own Update. Reading a
      // member afterwards works only because the facade sets unloaded wrappers aside while a walk
      // is running, rather than freeing them at once.
      log_.push_back(LayerName());  // still alive for the rest of its call
    }
    Log& log_;
  };
  GetMapMgrState().layerMap.emplace_back("LayerUnloader", std::make_unique<Unloader>(log));
  GetMapMgrState().layerMap.emplace_back("LayerRecording", std::make_unique<RecordingLayer>(log));
  EXPECT_NO_THROW(MapMgr::LateUpdate());
  // "unloaded" comes between the other two because the unload runs inside the call. There is no
  // "wrapper update": the recording wrapper stands later in the list, and the walk stops once the
  // map is gone.
  EXPECT_EQ(log, (Log{"unloading", "unloaded", "LayerUnloader"})) << "the wrapper after it is skipped";
  EXPECT_FALSE(MapMgr::IsLoaded());
  // Wrappers set aside during the walk must not pile up, so the list has to be empty again when
  // LateUpdate returns.
  EXPECT_TRUE(GetMapMgrState().retiredLayers.empty()) << "freed once the walk ended";
}

TEST_F(MapMgrTest, TheFrontWrapperDropsAViewChangeSeenAboveItsHeightUntilTheViewChangesAgain) {
  Map& map = StartSampleWorld();
  for (int frame = 0; frame < 500; ++frame) MapMgr::LateUpdate();  // the load's own work first
  const FrameActionManager& actions = *map.frameActionManager();
  // Adds up the waiting actions over the map's queues. The test compares this sum with the
  // standing number to see whether the wrapper's update asked the layer for new work.
  auto queued = [&actions] {
    std::size_t count = 0;
    for (int i = 0; i < actions.QueueCount(); ++i) count += actions.Queue(i).Count();
    return count;
  };
  const std::size_t standing = queued();  // the actions that stay for the map's life
  MapLayerFront* front = MapMgr::GetMapLayer<MapLayerFront>("LayerFront");
  ASSERT_TRUE(front);
  const float height = MapCameraMgr::currentCameraHeight();
  // The camera, now and before its last move, above the wrapper's height.
  front->mMaxUpdateHeight = height - 10;
  MapMgr::SetLookAtPosition(1500, 1500, height);
  // The map and the wrapper are updated by hand rather than through LateUpdate, which would also
  // run frame actions and so disturb the count.
  map.Update();  // the viewport from the moved camera, as in the frame
  front->Update();
  // The mark is cleared even though the change was not passed on. That is what drops it: nothing
  // remembers the skipped view.
  EXPECT_FALSE(front->DirtyFlag());
  EXPECT_EQ(queued(), standing) << "dropped";
  // Raising the limit alone is not enough. The flag is already down, so the update has nothing to
  // pass on until a new look-at sets it again.
  front->mMaxUpdateHeight = 3100;
  front->Update();
  EXPECT_EQ(queued(), standing) << "still dropped: the view has not changed since";
  MapMgr::SetLookAtPosition(1400, 1400, height);
  map.Update();
  front->Update();
  EXPECT_GT(queued(), standing) << "low enough: the layer takes the new view";
}

TEST_F(MapMgrTest, TheLevelOfDetailEventFiresOnceInEachFrameWhoseUpdateChangesTheLevel) {
  Map& map = StartSampleWorld();
  ASSERT_TRUE(map.lodLayer()) << "the sample world has a level-of-detail layer";
  const float low = map.CalculateCameraZoom(30);
  const float high = map.CalculateCameraZoom(800);
  // A precondition: if both heights had the same level, the test could not tell a missing event
  // from a level that did not change.
  ASSERT_NE(MapMgr::GetLODFromCameraHeight(30), MapMgr::GetLODFromCameraHeight(800));
  std::vector<std::pair<int, float>> heard;
  MapMgr::MapLODChangeEvent().Add([&heard](int lod, float height) { heard.emplace_back(lod, height); });
  MapMgr::SetZoom(low);
  MapMgr::LateUpdate();
  // Forgets what the move to the low zoom may have raised, so that the count below starts from a
  // known level.
  heard.clear();
  MapMgr::SetZoom(high);
  // The level is compared in the frame's update and not in SetZoom, so two zoom changes before one
  // LateUpdate give one event, carrying the level and camera height of that frame.
  MapMgr::SetZoom(high + 0.01f);  // twice in one frame
  MapMgr::LateUpdate();
  ASSERT_EQ(heard.size(), 1u);
  EXPECT_EQ(heard[0].first, MapMgr::CurrentLod());
  EXPECT_EQ(heard[0].second, MapCameraMgr::currentCameraHeight());
  MapMgr::LateUpdate();
  MapMgr::SetZoom(high + 0.02f);  // the same level
  MapMgr::LateUpdate();
  EXPECT_EQ(heard.size(), 1u) << "no change of level, no event";
  MapMgr::SetZoom(low);
  MapMgr::LateUpdate();
  EXPECT_EQ(heard.size(), 2u);
}

// A plug-in proxy as the game logic would supply one: it counts its own steps.
class CountingProxy final : public MapLayerPlugin {
 public:
  // An unusual number, so that the check at the end shows the facade's answer came from this proxy
  // and not from a default.
  int GetCurrentLOD() const override { return 7; }
  int steps = 0;

 protected:
  // Called through the base class, which lets the step through when the view has changed since the
  // last one; the counter therefore counts real steps, not frames.
  void UpdateImpl() override { ++steps; }
};

TEST_F(MapMgrTest, APlugInProxyStepsOnceInAFrameAfterTheViewChangedAndKeepsItsRegistryPlace) {
  PutRootTemplate();
  MapMgr::SetMapSize(3600);
  MapMgr::Init();
  auto& registry = GetMapMgrState().layerList;
  // Registered before LoadMap, since the load makes the wrappers from this list. The factory
  // returns the new proxy in a unique_ptr, so the wrapper list owns it and frees it on unload;
  // being last in the registry puts it last in that list.
  registry.emplace_back(
      "LayerProxy", MapMgrState::LayerEntry{[](const std::string&, platform::SceneObject*) {
                                              return std::unique_ptr<MapLayer>(
                                                  static_cast<MapLayerPlugin*>(CreateMapLayerPlugin<CountingProxy>()));
                                            },
                                            true});
  ASSERT_TRUE(MapMgr::LoadMap("sample_world", 1800, 1800));
  auto* proxy = MapMgr::GetMapLayer<CountingProxy>("LayerProxy");
  ASSERT_TRUE(proxy);
  EXPECT_EQ(GetMapMgrState().layerMap.back().first, "LayerProxy") << "after the built-in kinds";
  EXPECT_TRUE(proxy->DirtyFlag()) << "the load's look-at and zoom";
  MapMgr::LateUpdate();
  EXPECT_EQ(proxy->steps, 1);
  MapMgr::LateUpdate();
  EXPECT_EQ(proxy->steps, 1) << "nothing changed";
  MapMgr::SetLookAtPosition(1700, 1700, 150);
  // The second move only finds the flag already set, so the next frame makes a single step for
  // both.
  MapMgr::SetLookAtPosition(1600, 1600, 150);
  MapMgr::LateUpdate();
  EXPECT_EQ(proxy->steps, 2) << "two changes, one step";
  EXPECT_EQ(MapMgr::GetMapLayerCurrentLOD("LayerProxy"), 7);

  MapMgr::UnloadMap();
  // The unload destroyed the proxy but left its registry entry, so the factory runs again for the
  // next map. `proxy` points at the old one and must not be used here.
  ASSERT_TRUE(MapMgr::LoadMap("sample_world", 1800, 1800));
  EXPECT_TRUE(MapMgr::GetMapLayer<CountingProxy>("LayerProxy")) << "a later map gets the proxy again";
}

// The sample world's decoration files served to the map, and the place of one of its rocks (a scalable decoration).
platform::Vector3 PutSampleDecorations(hrx::test::FakeMapResources& resources) {
  const tools::SampleDecoration files = tools::SampleDecorationFiles(hrx::test::ReadSample("sample_world/map.json"));
  const std::string bigTiles = DecorationBigTileFolder("maps/sample_world");
  resources.files[DecorationHeaderPath(bigTiles)] = files.header.Write();
  resources.files[DecorationAllTilesPath(bigTiles)] = files.tiles.Write();
  // Stays at -1 when no rock is found, which no real place on the map is; the tests check rock.x
  // >= 0 before they go on.
  platform::Vector3 rock{-1, 0, -1};
  for (const auto& tile : files.tiles.tiles) {
    for (const BigTileChildPrefabData& child : tile.data.objectsOfEachLOD.at(0)) {
      if (child.objectType != TileObjectType::ScaleDecorationObject) continue;
      // Children are placed relative to their tile, and tiles are 180 wide: a child at x = 20 in
      // tile 3 stands at 3 * 180 + 20 = 560. With several rocks the last one found is returned.
      rock = {static_cast<float>(tile.x) * 180 + child.x, 0, static_cast<float>(tile.y) * 180 + child.z};
    }
  }
  return rock;
}

// The shown decoration standing at `at`; null for none.
const TileObjectData2* ShownDecorationAt(const TileGridObjectLayerData2& data, const platform::Vector3& at) {
  // Goes through the shown objects and compares x and z within 0.01, leaving out the height, since
  // the place was rebuilt from tile coordinates in floats. The result is a pointer into the
  // layer's data, so keep the id if frames will pass.
  for (const auto& [id, object] : data.activeTileChildren()) {
    const platform::Vector3 position = object->GetPosition();
    if (std::abs(position.x - at.x) < 0.01f && std::abs(position.z - at.z) < 0.01f) return object;
  }
  return nullptr;
}

// The facade passes an NPC's circle to the decoration layer too: a rock of the sample world's decorations hides
// under it and shows again when the NPC goes.
TEST_F(MapMgrTest, AnNPCReportedToTheFacadeHidesTheDecorationsUnderIt) {
  const platform::Vector3 rock = PutSampleDecorations(resources);
  ASSERT_GE(rock.x, 0) << "the sample world has rocks among its decorations";
  Map& map = StartSampleWorld();
  ASSERT_TRUE(MapMgr::GetMapLayer<MapLayerDecoration>("LayerDecoration"));
  ASSERT_TRUE(map.decorationLayer());
  MapMgr::SetLookAtPosition(rock.x, rock.z, 60);
  // The layer's objects come in through frame actions, of which a frame runs only so many; 200
  // frames leave time for the rock to appear.
  for (int frame = 0; frame < 200; ++frame) MapMgr::LateUpdate();
  TileGridObjectLayerData2& data = *map.decorationLayer()->layerData();
  const TileObjectData2* shown = ShownDecorationAt(data, rock);
  ASSERT_NE(shown, nullptr) << "the rock is shown before the NPC comes";
  ASSERT_TRUE(shown->IsObjActive());
  // The id is kept because the frames below may change the layer's objects. Each later check looks
  // the object up again instead of using `shown`.
  const std::int32_t id = shown->id();

  // The circle has its centre on the rock and a radius of 1, so the rock is certain to lie under
  // it.
  MapMgr::OnShowNPC(7, rock, 1);
  for (int frame = 0; frame < 20; ++frame) MapMgr::LateUpdate();
  ASSERT_NE(data.GetTileObject(id), nullptr);
  EXPECT_FALSE(data.GetTileObject(id)->IsObjActive()) << "hidden under the NPC";
  EXPECT_TRUE(data.IsIDTaken(id, TileObjectType::ScaleDecorationObject));

  MapMgr::OnHideNPC(7);
  // No frame is stepped after OnHideNPC: the claim on the rock is released and the rock shown
  // within the call.
  EXPECT_FALSE(data.IsIDTaken(id, TileObjectType::ScaleDecorationObject));
  EXPECT_TRUE(data.GetTileObject(id)->IsObjActive()) << "shown again when the NPC goes";
}

// A zoom set on the facade reaches the decoration wrapper in the next frame, which rescales the shown rocks (and
// their shared scene object) with the new camera height; a move at the same zoom leaves the scale as it is.
TEST_F(MapMgrTest, TheDecorationWrapperRescalesTheScalableDecorationsWhenTheZoomChanges) {
  KeepScaleConfig& config = platform::AssetStore::Make<KeepScaleConfig>("maps/config/keep_decoration_size.asset");
  // Both heights used below, 60 and 120, lie between these limits, so the scale can still grow
  // from one to the other.
  config.minimumCameraHeight = 30;
  config.maximumCameraHeight = 300;
  config.cameraHeightWhenScaleIsBaseScale = 40;
  resources.assets["maps/config/keep_decoration_size.asset"] = &config;
  const platform::Vector3 rock = PutSampleDecorations(resources);
  ASSERT_GE(rock.x, 0) << "the sample world has rocks among its decorations";
  Map& map = StartSampleWorld();
  MapMgr::SetLookAtPosition(rock.x, rock.z, 60);
  for (int frame = 0; frame < 200; ++frame) MapMgr::LateUpdate();
  GridModelLayer2& decorations = *map.decorationLayer();
  const TileObjectData2* shown = ShownDecorationAt(*decorations.layerData(), rock);
  ASSERT_NE(shown, nullptr) << "the rock is shown";
  const std::int32_t id = shown->id();
  const float lowFactor = decorations.layerData()->objectScale();
  // The shown scale is the rock's own base scale times one factor shared by the layer. Rescaling
  // must start from the base scale each time, or the factors would pile up with every zoom.
  EXPECT_FLOAT_EQ(shown->GetScale().x, shown->baseScale() * lowFactor);

  MapMgr::SetZoom(map.CalculateCameraZoom(120));
  MapMgr::LateUpdate();
  const float highFactor = decorations.layerData()->objectScale();
  EXPECT_GT(highFactor, lowFactor) << "a higher camera, larger rocks";
  const TileObjectData2* rescaled = decorations.layerData()->GetTileObject(id);
  ASSERT_NE(rescaled, nullptr);
  EXPECT_FLOAT_EQ(rescaled->GetScale().x, rescaled->baseScale() * highFactor);
  // The data holds the scale and the view holds the scene object, so both are checked: updating
  // the data alone would leave the rock on screen at its old size.
  const TileGridObjectLayerView2::TileObjectView* view = decorations.layerView()->ViewOf(rescaled->viewID());
  ASSERT_TRUE(view && view->sceneObject);
  EXPECT_FLOAT_EQ(view->sceneObject->Transform().LocalScale().x, rescaled->baseScale() * highFactor);

  // Moves by one unit at the current height, so the view changes but the zoom does not, and the
  // factor must come out exactly as before.
  MapMgr::SetLookAtPosition(rock.x + 1, rock.z, MapCameraMgr::currentCameraHeight());
  MapMgr::LateUpdate();
  EXPECT_FLOAT_EQ(decorations.layerData()->objectScale(), highFactor) << "the same zoom, the same scale";
  platform::AssetStore::Release(&config);
}

}  // namespace
}  // namespace HRX::Map
