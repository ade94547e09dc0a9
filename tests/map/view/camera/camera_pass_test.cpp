// The camera pass of the camera manager, run frame by frame on the test clock with probe actions: update order, axis
// ownership, interruption, blocking, finishing, the listener's values, the local pass and the events.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "map/core/runtime/map.h"
#include "map/core/runtime/map_manager.h"
#include "map/view/camera/camera_action.h"
#include "map/view/camera/map_camera_border_clamp.h"
#include "map/view/camera/map_camera_mgr.h"
#include "map/view/camera/map_cameras.h"
#include "map_runtime_fixture.h"

namespace {

using HRX::Map::CameraAction;
using HRX::Map::CameraActionType;
using HRX::Map::CameraMoveAxis;
using HRX::Map::Map;
using HRX::Map::MapCameraMgr;
using HRX::Map::MapManager;
using platform::Vector3;

std::vector<std::string>* gLog = nullptr;

void Note(const std::string& line) {
  if (gLog) gLog->push_back(line);
}

// An action that enables itself in the passes its test asks for and proposes a position relative to what it is given.
template <CameraActionType Type>
class Probe : public CameraAction {
 public:
  explicit Probe(std::string name) : CameraAction(Type), name(std::move(name)) {}

  void Update(const Vector3& currentCameraPos) override {
    Note(name + ".Update");
    given = currentCameraPos;
    if (enableNext) {
      set_enabled(true);
      enableNext = keepEnabled;
    }
    if (finishInUpdate) set_isFinished(true);
  }
  void PostUpdate() override { Note(name + ".PostUpdate"); }
  Vector3 GetTargetPosition() override { return given + offset; }
  void OnDestroy() override { Note(name + ".OnDestroy"); }

  std::string name;
  Vector3 given{0, 0, 0};
  Vector3 offset{0, 0, 0};
  bool enableNext = false;   // enable in the next Update
  bool keepEnabled = false;  // and in every later one
  bool finishInUpdate = false;

 protected:
  void OnFinishImpl() override { Note(name + ".OnFinishImpl"); }
};

using Early = Probe<CameraActionType::MoveToTarget>;   // 100
using Drag = Probe<CameraActionType::Drag>;            // 700
using Zoom = Probe<CameraActionType::Zoom>;            // 800
// 1300: a type the manager registers no action of its own for, so that look-ups by type find the probe.
using Unclaimed = Probe<CameraActionType::CollisionCheck>;
using Height = Probe<CameraActionType::AutoUpdateHeight>;  // 1100
using Shake = Probe<CameraActionType::Shake>;

struct Heard {
  Vector3 centre;
  float height;
  float zoom;
};

class CameraPassTest : public hrx::test::MapRuntimeTest {
 protected:
  void SetUp() override {
    hrx::test::MapRuntimeTest::SetUp();
    gLog = &log;
    resources.Put("maps/maplist.bytes", R"({"maps": [{"name": "small", "file_folder": "maps/small"}]})");
    PutMap("small", *hrx::test::SmallMap(2000, 2000));
    InitCameras(100);
    map = MapManager::LoadMap("small");
    MapCameraMgr::SetCameraPositionChangingListener([this](const Vector3& centre, float height, float zoom) {
      heard.push_back({centre, height, zoom});
      log.push_back("listener");
      // As the game does: the root goes where the camera was asked to be.
      Root().SetPosition(map->CalculateCameraPositionFromLookAtPosition(centre.x, centre.z, height, 0));
    });
    Root().SetPosition(map->CalculateCameraPositionFromLookAtPosition(1000, 1000, 100, 0));
  }

  void TearDown() override {
    gLog = nullptr;
    hrx::test::MapRuntimeTest::TearDown();
  }

  template <typename T>
  T& Add(const std::string& name, bool global = true) {
    auto action = std::make_unique<T>(name);
    T& added = *action;
    if (global) {
      MapCameraMgr::AddGlobalAction(std::move(action));
    } else {
      MapCameraMgr::AddLocalAction(std::move(action));
    }
    return added;
  }

  // One frame of the facade's order: the camera pass, then the map.
  void Pass() {
    log.clear();
    MapCameraMgr::Update();
    map->Update();
    StepFrame();
  }

  bool Logged(const std::string& line) const { return std::find(log.begin(), log.end(), line) != log.end(); }
  platform::Transform& Root() { return MapCameraMgr::MapCameraRoot()->Transform(); }

  Map* map = nullptr;
  std::vector<std::string> log;
  std::vector<Heard> heard;
};

TEST_F(CameraPassTest, ActionsRunInUpdateOrderAndALaterOneInterruptsTheEarlier) {
  Zoom& zoom = Add<Zoom>("zoom");
  Early& early = Add<Early>("early");
  early.moveAxis = early.ownAxis = CameraMoveAxis::Horizontal;
  zoom.moveAxis = zoom.ownAxis = CameraMoveAxis::Vertical;
  std::vector<CameraActionType> interrupts;
  early.set_interrupedCallback([&](CameraActionType type) { interrupts.push_back(type); });
  early.enableNext = zoom.enableNext = true;
  early.offset = {30, 0, 0};
  zoom.offset = {0, 20, 0};
  const Vector3 start = Root().Position();
  Pass();
  // The early action runs first and the zoom is handed its proposal.
  EXPECT_LT(std::find(log.begin(), log.end(), "early.Update"), std::find(log.begin(), log.end(), "zoom.Update"));
  EXPECT_EQ(zoom.given, start + Vector3(30, 0, 0));
  EXPECT_EQ(interrupts, std::vector<CameraActionType>{CameraActionType::Zoom});
  EXPECT_EQ(MapCameraMgr::updatedCameraPosition(), start + Vector3(30, 20, 0));
  // The listener hears the combined move: its height, the ground point along the container's forward direction and
  // the map's zoom for that height; the heights before and after are kept.
  ASSERT_EQ(heard.size(), 1u);
  const Vector3 moved = start + Vector3(30, 20, 0);
  const Vector3 forward = MapCameraMgr::MapCamera()->transform()->Forward();
  EXPECT_FLOAT_EQ(heard[0].height, moved.y);
  EXPECT_NEAR(heard[0].centre.x, Map::GetViewCenterFromCamera(forward, moved).x, 1e-3);
  EXPECT_NEAR(heard[0].centre.z, Map::GetViewCenterFromCamera(forward, moved).z, 1e-3);
  EXPECT_NEAR(heard[0].centre.y, 0, 1e-4);
  EXPECT_FLOAT_EQ(heard[0].zoom, map->CalculateCameraZoom(moved.y));
  EXPECT_FLOAT_EQ(MapCameraMgr::lastCameraHeight(), start.y);
  EXPECT_FLOAT_EQ(MapCameraMgr::currentCameraHeight(), moved.y);
  // The field of view follows the new height.
  EXPECT_FLOAT_EQ(MapCameraMgr::MapCamera()->fieldOfView(), map->GetCameraFOVAtHeight(moved.y));
}

TEST_F(CameraPassTest, TheListenerHearsTheClampedPosition) {
  Drag& drag = Add<Drag>("drag");
  drag.enableNext = true;
  // Straight up, far above the setting's highest (800): the camera would look beyond the map's north edge. It comes
  // down along its view line to 800 and is held at the edge.
  drag.offset = {0, 5000, 0};
  Pass();
  ASSERT_EQ(heard.size(), 1u);
  EXPECT_NEAR(heard[0].height, 800, 1e-3);
  EXPECT_NEAR(heard[0].centre.x, 1000, 1e-2);
  EXPECT_NEAR(heard[0].centre.z, 2000, 1e-1);
}

TEST_F(CameraPassTest, AnEnabledActionFinishesLaterOnesOnItsAxes) {
  Drag& drag = Add<Drag>("drag");
  Zoom& sameAxis = Add<Zoom>("zoom");
  Height& ignoring = Add<Height>("height");
  Early& vertical = Add<Early>("vertical");  // runs before the drag: not affected
  drag.moveAxis = drag.ownAxis = CameraMoveAxis::Horizontal;
  vertical.moveAxis = vertical.ownAxis = CameraMoveAxis::Vertical;
  ignoring.ignoreAxis = true;
  int zoomFinished = 0;
  sameAxis.set_finishedCallback([&] { ++zoomFinished; });
  // First pass: everything but the drag runs.
  sameAxis.enableNext = ignoring.enableNext = vertical.enableNext = true;
  sameAxis.keepEnabled = ignoring.keepEnabled = true;
  Pass();
  EXPECT_TRUE(sameAxis.enabled());
  // The drag takes the horizontal axis: the running zoom is finished and told (finished callback, then its own work),
  // and it is still updated afterwards in the same pass, where it enables itself again.
  drag.enableNext = true;
  Pass();
  EXPECT_EQ(zoomFinished, 1);
  EXPECT_TRUE(Logged("zoom.OnFinishImpl"));
  EXPECT_TRUE(Logged("zoom.Update"));
  EXPECT_TRUE(sameAxis.enabled());
  EXPECT_TRUE(ignoring.enabled());
  EXPECT_FALSE(Logged("height.OnFinishImpl"));
}

TEST_F(CameraPassTest, ARefinishedActionThatEnablesItselfInterruptsTheOneThatFinishedIt) {
  Drag& drag = Add<Drag>("drag");
  Zoom& zoom = Add<Zoom>("zoom");
  std::vector<CameraActionType> interrupts;
  drag.set_interrupedCallback([&](CameraActionType type) { interrupts.push_back(type); });
  drag.enableNext = zoom.enableNext = true;
  zoom.offset = {0, 10, 0};
  Pass();
  EXPECT_EQ(interrupts, std::vector<CameraActionType>{CameraActionType::Zoom});
  ASSERT_EQ(heard.size(), 1u);
  // Interruption is tracked within one pass: the next pass with only the zoom tells nobody.
  interrupts.clear();
  zoom.enableNext = true;
  drag.set_isFinished(true);
  Pass();
  EXPECT_TRUE(interrupts.empty());
}

TEST_F(CameraPassTest, BlockingStopsExactlyOnePass) {
  Early& early = Add<Early>("early");
  Add<Drag>("drag");
  early.set_blockOtherActions(true);  // not enabled: it blocks all the same
  Pass();
  EXPECT_TRUE(Logged("early.Update"));
  EXPECT_TRUE(Logged("early.PostUpdate"));
  EXPECT_FALSE(Logged("drag.Update"));
  EXPECT_FALSE(early.blockOtherActions());
  Pass();
  EXPECT_TRUE(Logged("drag.Update"));
}

TEST_F(CameraPassTest, APassWithoutAMoveStillUpdatesTheClipPlaneAndTheStatistics) {
  Drag& drag = Add<Drag>("drag");
  MapCameraMgr::MapCamera()->set_farClipPlane(1);
  Pass();
  EXPECT_TRUE(heard.empty());
  EXPECT_NE(MapCameraMgr::MapCamera()->farClipPlane(), 1);
  EXPECT_EQ(MapCameraMgr::statistics()->count(), 1);
  // An enabled action whose proposal is within 1e-5 of the root: no move either.
  drag.enableNext = true;
  drag.offset = {1e-6f, 0, 0};
  Pass();
  EXPECT_TRUE(heard.empty());
  EXPECT_EQ(MapCameraMgr::statistics()->count(), 2);
  // Switched off, the far plane stays where it is put.
  MapCameraMgr::set_enableUpdateClipPlane(false);
  MapCameraMgr::MapCamera()->set_farClipPlane(1);
  Pass();
  EXPECT_EQ(MapCameraMgr::MapCamera()->farClipPlane(), 1);
}

TEST_F(CameraPassTest, TheStatisticsFollowTheRootOnTheSteppedClock) {
  Drag& drag = Add<Drag>("drag");
  drag.enableNext = drag.keepEnabled = true;
  drag.offset = {2, 0, 0};  // 2 units a frame of 0.02 s
  for (int i = 0; i < 6; ++i) Pass();
  EXPECT_EQ(MapCameraMgr::statistics()->count(), 6);
  EXPECT_NEAR(MapCameraMgr::statistics()->horizontalAverageSpeed(), 100, 1e-1);
  EXPECT_NEAR(MapCameraMgr::statistics()->verticalAverageSpeed(), 0, 1e-2);
}

TEST_F(CameraPassTest, ActionsFinishByThemselvesOrWhenStopped) {
  Unclaimed& drag = Add<Unclaimed>("drag");
  int finished = 0;
  drag.set_finishedCallback([&] {
    ++finished;
    log.push_back("callback");
  });
  // Stopping an action that does not run marks it finished without telling it.
  MapCameraMgr::StopAction(CameraActionType::CollisionCheck);
  EXPECT_EQ(finished, 0);
  EXPECT_TRUE(drag.isFinished());
  drag.enableNext = true;
  Pass();
  log.clear();
  MapCameraMgr::StopAction(CameraActionType::CollisionCheck);
  EXPECT_EQ(finished, 1);
  EXPECT_EQ(log, (std::vector<std::string>{"callback", "drag.OnFinishImpl"}));
  EXPECT_FALSE(drag.enabled());
  // An action that finishes in its own update is told at the end of its step.
  drag.enableNext = true;
  Pass();
  drag.finishInUpdate = true;
  Pass();
  EXPECT_EQ(finished, 2);
  EXPECT_LT(std::find(log.begin(), log.end(), "drag.PostUpdate"), std::find(log.begin(), log.end(), "callback"));
}

TEST_F(CameraPassTest, LocalActionsMoveTheContainerInsideTheRoot) {
  Shake& shake = Add<Shake>("shake", false);
  Probe<CameraActionType::KeyboardMovement>& later = Add<Probe<CameraActionType::KeyboardMovement>>("later", false);
  later.enableNext = later.keepEnabled = true;
  Pass();
  later.enableNext = true;
  shake.enableNext = true;
  shake.offset = {1, 2, 0};
  const Vector3 rootBefore = Root().Position();
  Pass();
  EXPECT_EQ(MapCameraMgr::MapCamera()->transform()->LocalPosition(), Vector3(1, 2, 0));
  EXPECT_EQ(Root().Position(), rootBefore);
  EXPECT_TRUE(heard.empty());
  // The later local action was finished by ownership without being told.
  EXPECT_FALSE(Logged("later.OnFinishImpl"));
  EXPECT_FALSE(Logged("shake.PostUpdate"));
}

TEST_F(CameraPassTest, InitTwiceKeepsTheActionsAndUninitDestroysThem) {
  Add<Unclaimed>("drag");
  MapCameraMgr::Init(*MapCameraMgr::MapCameraRoot());
  EXPECT_NE(MapCameraMgr::GetGlobalAction<Unclaimed>(), nullptr);
  EXPECT_EQ(MapCameraMgr::GetGlobalAction(CameraActionType::CollisionCheck),
            MapCameraMgr::GetGlobalAction<Unclaimed>());
  // A second action of the same class is not registered.
  MapCameraMgr::AddGlobalAction(std::make_unique<Unclaimed>("second"));
  EXPECT_EQ(static_cast<Unclaimed*>(MapCameraMgr::GetGlobalAction<Unclaimed>())->name, "drag");
  platform::SceneObject& root = *MapCameraMgr::MapCameraRoot();
  log.clear();
  MapCameraMgr::Uninit();
  EXPECT_TRUE(Logged("drag.OnDestroy"));
  EXPECT_FALSE(MapCameraMgr::initialized());
  MapCameraMgr::Init(root);
  EXPECT_TRUE(MapCameraMgr::initialized());
  EXPECT_EQ(MapCameraMgr::GetGlobalAction<Unclaimed>(), nullptr);
  EXPECT_NE(MapCameraMgr::GetGlobalAction(CameraActionType::MoveToTargetInstantly), nullptr);
}

TEST_F(CameraPassTest, TheMoveEventsReachTheirHandlersInOrder) {
  std::vector<std::string> calls;
  MapCameraMgr::CameraStopMoveToTargetCallback().Add([&] { calls.push_back("stop 1"); });
  MapCameraMgr::CameraStopMoveToTargetCallback().Add([&] { calls.push_back("stop 2"); });
  MapCameraMgr::CameraStartMoveToTargetCallback().Add([&] { calls.push_back("start"); });
  MapCameraMgr::CameraStartMoveToTargetRevCallback().Add([&] { calls.push_back("start rev"); });
  MapCameraMgr::CameraStopMoveToTargetRevCallback().Add([&] { calls.push_back("stop rev"); });
  MapCameraMgr::CameraStopFollowTargetCallback().Add([&] { calls.push_back("follow"); });
  MapCameraMgr::InvokeStartMovingCallback();
  MapCameraMgr::OnCameraReachToTarget();
  MapCameraMgr::InterruptCameraMoveToTarget(CameraActionType::Drag);
  MapCameraMgr::InvokeStartMovingRevCallback();
  MapCameraMgr::InterruptCameraMoveToTargetRev(CameraActionType::Drag);
  MapCameraMgr::FinishCameraFollowTarget();
  EXPECT_EQ(calls, (std::vector<std::string>{"start", "stop 1", "stop 2", "stop 1", "stop 2", "start rev",
                                             "stop rev", "follow"}));
}

TEST_F(CameraPassTest, TheInstantMoveJumpsInOnePassAndTellsOnce) {
  int reached = 0;
  MapCameraMgr::MoveCameraToTargetInstantly(map->CalculateCameraPositionFromLookAtPosition(600, 700, 200, 0),
                                            [&] { ++reached; });
  Pass();
  ASSERT_EQ(heard.size(), 1u);
  EXPECT_NEAR(heard[0].centre.x, 600, 1e-2);
  EXPECT_NEAR(heard[0].centre.z, 700, 1e-1);
  EXPECT_NEAR(heard[0].height, 200, 1e-3);
  EXPECT_EQ(reached, 1);
  Pass();
  EXPECT_EQ(heard.size(), 1u);
  EXPECT_EQ(reached, 1);
}

}  // namespace
