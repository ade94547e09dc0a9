// The 2D variant of the sample world (its map module's "2d_game"): the orthographic zoom actions and the 2D move
// registered in place of the perspective ones, the wheel within the size bounds, the pinch that keeps the ground
// under the fingers, the animated size change and the 2D move-to-target.
#include <gtest/gtest.h>

#include <cmath>

#include "map/core/math/screen_projection.h"
#include "map/view/camera/camera_curve_zoom.h"
#include "map/view/camera/camera_move_to_target.h"
#include "map/view/camera/zoom_actions.h"
#include "map/view/camera/zoom_actions_2d.h"
#include "view/sample_world_facade.h"

namespace HRX::Map {
namespace {

using platform::TouchScript;
constexpr double kZoomFrame = 1.0 / 32;

class Zoom2DTest : public hrx::test::SampleWorldFacadeTest {
 protected:
  void InstallMapResources() override {
    resources.Put("maps/mapconfig.bytes", hrx::test::ReadSample("mapconfig_2d.json"));
    MapModule::Init(MapConfig::CreateFromFile("maps/mapconfig.bytes", &resources, nullptr));
  }
  void SetUp() override {
    hrx::test::SampleWorldFacadeTest::SetUp();
    // The 2D game's camera template is orthographic.
    MapCameraMgr::MapCamera()->set_orthographic(true);
  }

  static float Size() { return MapCameraMgr::MapCamera()->orthographicSize(); }
  static void SetSize(float size) { MapCameraMgr::MapCamera()->set_orthographicSize(size); }
  static platform::Camera* Camera() { return MapCameraMgr::MapCamera()->firstCamera(); }
  static Vector3 WorldAt(Vector2 screen, float size) {
    return ScreenProjection::FromScreenToWorldPosition2D({screen.x, screen.y, 0}, Camera(), size);
  }
  void Wheel(float turn, Vector2 at) {
    TouchScript::Scroll({0, turn}, at);
    StepFrame(kZoomFrame);
    StepFrame(kZoomFrame);
  }
};

TEST_F(Zoom2DTest, TheOrthographicActionsTakeThePlaceOfThePerspectiveOnes) {
  ASSERT_TRUE(MapModule::is2DGame());
  EXPECT_EQ(Size(), Camera()->PixelRect().height / 2) << "one world unit a pixel";
  EXPECT_NE(dynamic_cast<CameraZoom2D*>(MapCameraMgr::GetGlobalAction(CameraActionType::Zoom)), nullptr);
  EXPECT_NE(dynamic_cast<CameraScroll2D*>(MapCameraMgr::GetGlobalAction(CameraActionType::Scroll)), nullptr);
  EXPECT_NE(dynamic_cast<CameraMoveToTarget2D*>(MapCameraMgr::GetGlobalAction(CameraActionType::MoveToTarget)),
            nullptr);
  EXPECT_EQ(MapCameraMgr::GetGlobalAction(CameraActionType::DollyZoom), nullptr);
  EXPECT_EQ(MapCameraMgr::GetGlobalAction(CameraActionType::CurveZoom), nullptr);
  // The perspective operations find nothing of their class.
  int reached = 0;
  const Vector3 start = Root();
  MapCameraMgr::MoveCameraToTarget(start + Vector3(100, 0, 0), 0.1f, 0, [&] { ++reached; });
  MapCameraMgr::SaveMoveToTargetState(false);
  MapCameraMgr::RestoreMoveToTargetState(false);
  MapCameraMgr::StartCurveZoom(10, 100, 40, 0.1f, [&] { ++reached; });
  StepFrames(10, kZoomFrame);
  EXPECT_EQ(reached, 0);
  EXPECT_EQ(Root(), start);
  // The zoom switch leaves the 2D zoom alone.
  MapCameraMgr::EnableCameraZoom(false);
  EXPECT_TRUE(MapCameraMgr::GetGlobalAction<CameraZoom2D>()->on());
  EXPECT_TRUE(MapCameraMgr::GetGlobalAction<CameraScroll2D>()->on());
}

TEST_F(Zoom2DTest, TheWheelStepsTheSizeByFiftyWithinItsBounds) {
  const Vector2 centre = ScreenCentre();
  const float start = Size();
  const Vector3 root = Root();
  Wheel(1, centre);
  EXPECT_FLOAT_EQ(Size(), start - 50);
  EXPECT_NEAR(glm::distance(Root(), root), 0, 1e-3) << "the centre of the screen stays";
  Wheel(-1, centre);
  EXPECT_FLOAT_EQ(Size(), start);
  struct Case {
    float size;
    float turn;
    float after;
  };
  const Case cases[] = {
      {20, 1, 20},       // at the lowest, zooming in changes nothing
      {20, -1, 70},      // and zooming out grows by half of 100
      {60, 1, 40},       // half the way to the lowest
      {2000, -1, 2000},  // at the highest
      {1990, -1, 1995},  // half of what is left
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    SetSize(c.size);
    Wheel(c.turn, centre);
    EXPECT_FLOAT_EQ(Size(), c.after);
  }
  // Off the centre, the camera moves so that the point keeps its place on the screen.
  SetSize(500);
  const Vector3 before = Root();
  Wheel(1, {centre.x + 200, centre.y});
  EXPECT_FLOAT_EQ(Size(), 450);
  EXPECT_GT(std::abs(Root().x - before.x), 1);
}

TEST_F(Zoom2DTest, APinchScalesTheSizeOneStepLateAndKeepsTheGroundUnderTheFingers) {
  const float start = Size();
  const Vector2 a{260, 640};
  TouchScript::Down(1, a);
  TouchScript::Down(2, {360, 640});
  StepFrame(kZoomFrame);
  // The pinch starts at 120 pixels; the step to 200 applies 120/120, the step to 240 applies 120/200.
  const Vector2 middle{(a.x + 380) / 2, 640};
  const Vector3 grabbed = WorldAt(middle, start);
  TouchScript::Move(2, {380, 640});
  StepFrame(kZoomFrame);
  EXPECT_FLOAT_EQ(Size(), start);
  TouchScript::Move(2, {460, 640});
  StepFrame(kZoomFrame);
  EXPECT_FLOAT_EQ(Size(), start);
  TouchScript::Move(2, {500, 640});
  StepFrame(kZoomFrame);
  EXPECT_NEAR(Size(), start * 120 / 200, 1e-3);
  const Vector3 under = WorldAt({(a.x + 500) / 2, 640}, Size());
  EXPECT_NEAR(under.x, grabbed.x, 0.05);
  EXPECT_NEAR(under.z, grabbed.z, 0.05);
  TouchScript::Up(1);
  TouchScript::Up(2);
  StepFrames(2, kZoomFrame);
  EXPECT_FALSE(MapCameraMgr::GetGlobalAction<CameraZoom2D>()->enabled());
}

TEST_F(Zoom2DTest, The2DMoveGlidesOnThePlaneThenEasesTheSizeAndCallsBackOnce) {
  const Vector3 start = Root();
  const float size = Size();
  int reached = 0;
  MapCameraMgr::MoveCameraToTarget2D(start.x + 200, start.z - 100, size / 2, 0.5f, 1, [&] { ++reached; });
  EXPECT_TRUE(MapCameraMgr::isMovingToTarget());
  StepFrames(16, kZoomFrame);
  EXPECT_NEAR(Root().x, start.x + 200, 1e-2);
  EXPECT_NEAR(Root().z, start.z - 100, 1e-2);
  EXPECT_NEAR(Root().y, start.y, 1e-2);
  EXPECT_FLOAT_EQ(Size(), size);
  // 70 % of the size change at 700 ms of the second.
  Clock().AdvanceSeconds(0.7 - kZoomFrame);
  StepFrame(kZoomFrame);
  EXPECT_NEAR(Size(), size - size / 2 * 0.7f, size * 0.02f);
  StepFrames(12, kZoomFrame);
  EXPECT_FLOAT_EQ(Size(), size / 2);
  EXPECT_EQ(reached, 1);
  EXPECT_FALSE(MapCameraMgr::isMovingToTarget());
  // Where the camera stands already, the move still runs its time.
  MapCameraMgr::MoveCameraToTarget2D(Root().x, Root().z, Size(), 0.25f, 0, [&] { ++reached; });
  StepFrames(4, kZoomFrame);
  EXPECT_EQ(reached, 1);
  StepFrames(6, kZoomFrame);
  EXPECT_EQ(reached, 2);
}

}  // namespace
}  // namespace HRX::Map
