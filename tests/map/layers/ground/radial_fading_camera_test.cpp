// The radial fading switch moving the sample world's camera through the camera manager, frame by frame.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "map/layers/ground/radial_fading_transition.h"
#include "map/view/camera/camera_drag.h"
#include "map/view/camera/map_camera_mgr.h"
#include "map/view/camera/map_cameras.h"
#include "map/view/camera/zoom_actions.h"
#include "platform/render/camera.h"
#include "view/sample_world_facade.h"

namespace HRX::Map {
namespace {

class RadialFadingCameraTest : public hrx::test::SampleWorldFacadeTest {
 protected:
  std::shared_ptr<RadialFadingTransition> MakeHandler(float rising, float falling) {
    MapCameraMgr::MapCamera()->firstCamera()->Owner().AddComponent<RadialFadingTransitionImpl>();
    platform::SceneObject& cover = platform::SceneObject::Create("Paper Map");
    return std::make_shared<RadialFadingTransition>(
        cover, rising, falling, "", false, [this](bool up) { started.push_back(up); }, nullptr,
        [this](bool up) { preStarted.push_back(up); });
  }

  static bool DragOn() { return MapCameraMgr::GetGlobalAction<CameraDrag>()->on(); }
  static bool ZoomOn() { return MapCameraMgr::GetGlobalAction<CameraZoomAndPan>()->on(); }

  std::vector<bool> started;
  std::vector<bool> preStarted;
};

// Rising jumps the camera above the view centre by the rising height; falling jumps it down its own view line to
// the falling height, so that the view centre stays where it is. Drag and zoom stay off until the finish.
TEST_F(RadialFadingCameraTest, TheSwitchJumpsTheCameraToItsHeightsAndBlocksDragAndZoomUntilTheFinish) {
  auto handler = MakeHandler(300, 60);
  const Vector3 centre = map->viewCenter();
  handler->OnStartTransition(1, 2, 0, centre);
  EXPECT_EQ(preStarted, (std::vector<bool>{true}));
  EXPECT_EQ(started, (std::vector<bool>{true}));
  StepFrame();
  EXPECT_NEAR(Root().x, centre.x, 0.01f);
  EXPECT_NEAR(Root().y, centre.y + 300, 0.01f);
  EXPECT_NEAR(Root().z, centre.z, 0.01f);
  EXPECT_FALSE(DragOn());
  EXPECT_FALSE(ZoomOn());
  handler->OnFinishTransition(1, 2, 0);
  EXPECT_TRUE(DragOn());
  EXPECT_TRUE(ZoomOn());

  MapCameraMgr::MoveCameraToTargetInstantly(Vector3{centre.x, 200, centre.z - 150});
  StepFrame();
  const Vector3 lookedAt = LookAt();
  handler->OnStartTransition(2, 1, 0, lookedAt);
  StepFrame();
  EXPECT_NEAR(Root().y, 60, 0.01f) << "down to the falling height";
  EXPECT_NEAR(LookAt().x, lookedAt.x, 0.5f);
  EXPECT_NEAR(LookAt().z, lookedAt.z, 0.5f) << "along the view line";
  EXPECT_EQ(started, (std::vector<bool>{true, false}));
  handler->OnFinishTransition(2, 1, 0);
  handler->OnDestroy();
}

}  // namespace
}  // namespace HRX::Map
