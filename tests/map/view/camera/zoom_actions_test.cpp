// The zoom actions on the sample world, from scripted touches and wheel turns through the input registry and the
// facade: a two-finger pan told from a pinch, pinch steps and their height limit, the wheel's steps between the
// camera setting's lowest and highest heights, the curve zoom's path and end pose, and the animated zoom's easing,
// also after weeks of run time.
#include <gtest/gtest.h>

#include <cmath>

#include "map/view/camera/camera_curve_zoom.h"
#include "map/view/camera/camera_drag.h"
#include "map/view/camera/map_camera_setting.h"
#include "map/view/camera/zoom_actions.h"
#include "view/sample_world_facade.h"

namespace HRX::Map {
namespace {

using platform::TouchScript;
using platform::Vector2;

class ZoomActionsTest : public hrx::test::SampleWorldFacadeTest {
 protected:
  static const MapCameraSetting& Setting() { return *MapCameraMgr::cameraSetting(); }
  static float Pitch() { return platform::EulerAngles(MapCameraMgr::MapCameraRoot()->Transform().Rotation()).x; }
  // The camera's VDF: its distance to the view centre times its field of view.
  float VDF() const { return glm::distance(Root(), LookAt()) * MapCameraMgr::MapCamera()->fieldOfView(); }

  void Wheel(float turn) {
    TouchScript::Scroll({0, turn}, ScreenCentre());
    StepFrame();
    StepFrame();  // the wheel's record goes, and the next turn is a step of its own
  }

  // Two fingers down at a and b, moved by da and db per frame for `frames` frames.
  void TwoFingers(Vector2 a, Vector2 b, Vector2 da, Vector2 db, int frames) {
    TouchScript::Down(1, a);
    TouchScript::Down(2, b);
    StepFrame();
    for (int i = 1; i <= frames; ++i) {
      TouchScript::Move(1, a + da * float(i));
      TouchScript::Move(2, b + db * float(i));
      StepFrame();
    }
  }
  void LiftBoth() {
    TouchScript::Up(1);
    TouchScript::Up(2);
    StepFrames(2);
  }
};

TEST_F(ZoomActionsTest, TwoFingersMovingTheSameWayPanByTheirGroundMove) {
  const Vector2 a{260, 600};
  const Vector2 b{460, 600};
  // The mean of the ground points under the two fingers stays under them.
  const Vector3 grabbed = (Ground(a) + Ground(b)) * 0.5f;
  const Vector3 start = Root();
  // 30 degrees apart.
  const Vector2 da{0, 12};
  const Vector2 db{6, 10.392f};
  TwoFingers(a, b, da, db, 10);
  const Vector3 under = (Ground(a + da * 10.0f) + Ground(b + db * 10.0f)) * 0.5f;
  EXPECT_NEAR(under.x, grabbed.x, 0.05);
  EXPECT_NEAR(under.z, grabbed.z, 0.05);
  EXPECT_NEAR(Root().y, start.y, 1e-3) << "a pan keeps the height";
  EXPECT_GT(glm::distance(Root(), start), 10);
  LiftBoth();
}

TEST_F(ZoomActionsTest, SpreadingFingersZoomInAndPinchingThemZoomOut) {
  const float start = Root().y;
  const Vector3 centre = LookAt();
  // Apart, 180 degrees between their directions. The pinch starts at 160 pixels; each step applies the ratio reached
  // one step earlier, so the first (to 200) applies 160/160 and the next (to 240) 160/200.
  TouchScript::Down(1, {300, 640});
  TouchScript::Down(2, {420, 640});
  StepFrame();
  for (const float half : {80.0f, 100.0f}) {
    TouchScript::Move(1, {360 - half, 640});
    TouchScript::Move(2, {360 + half, 640});
    StepFrame();
    EXPECT_NEAR(Root().y, start, 1e-3) << half;
  }
  const float before = VDF();
  TouchScript::Move(1, {240, 640});
  TouchScript::Move(2, {480, 640});
  StepFrame();
  EXPECT_NEAR(VDF() / before, 0.8f, 0.002);
  const float lower = Root().y;
  EXPECT_LT(lower, start - 10);
  EXPECT_NEAR(LookAt().x, centre.x, 0.05) << "the view centre stays";
  EXPECT_NEAR(LookAt().z, centre.z, 0.05);
  // A change of one pixel or less leaves the camera where it is.
  TouchScript::Move(1, {239.5f, 640});
  TouchScript::Move(2, {480.5f, 640});
  StepFrame();
  EXPECT_NEAR(Root().y, lower, 1e-3);
  LiftBoth();

  TwoFingers({240, 640}, {480, 640}, {10, 0}, {-10, 0}, 6);
  EXPECT_GT(Root().y, lower + 10) << "together: out";
  LiftBoth();
}

TEST_F(ZoomActionsTest, WithTheHeightLimitSpreadingStopsAtTheMinimumHeight) {
  MapCameraMgr::SetScrollHeightLimit(true);
  MapCameraMgr::set_currentMinimumHeight(Root().y);
  const float start = Root().y;
  TwoFingers({260, 640}, {460, 640}, {-10, 0}, {10, 0}, 6);
  EXPECT_NEAR(Root().y, start, 1e-3);
  EXPECT_FALSE(MapCameraMgr::GetGlobalAction<CameraZoomAndPan>()->enabled());
  LiftBoth();
  TwoFingers({200, 640}, {520, 640}, {10, 0}, {-10, 0}, 6);
  EXPECT_GT(Root().y, start + 10);
  LiftBoth();
}

TEST_F(ZoomActionsTest, TheWheelStepsByAShareOfTheVDFBetweenTheLowestAndHighestHeights) {
  const float lo = MapCameraMgr::currentMinimumHeight();
  const float hi = Setting().cameraMaxHeight();
  ASSERT_EQ(lo, 30);
  ASSERT_EQ(hi, 800);
  const float height = Root().y;
  const float before = VDF();
  Wheel(1);
  const float v = (height - lo) / (hi - lo);
  const float t = 3 * v * v - 2 * v * v * v;
  const float share = 0.2f * t + 0.05f * (1 - t) + 0.03f;
  EXPECT_NEAR(VDF() / before, 1 - share, 0.002);
  EXPECT_LT(Root().y, height);
  const float afterIn = VDF();
  Wheel(-1);
  EXPECT_GT(VDF(), afterIn);

  for (int i = 0; i < 40; ++i) Wheel(1);
  EXPECT_NEAR(Root().y, lo, 0.01) << "the lowest height";
  for (int i = 0; i < 40; ++i) Wheel(-1);
  EXPECT_NEAR(Root().y, hi, 0.05) << "the highest height";

  // With the limit on, a turn that would pass the bound does not enable the action.
  MapCameraMgr::SetScrollHeightLimit(true);
  TouchScript::Scroll({0, -1}, ScreenCentre());
  StepFrame();
  EXPECT_FALSE(MapCameraMgr::GetGlobalAction<CameraScroll>()->enabled());
  StepFrame();
  Wheel(1);
  EXPECT_LT(Root().y, hi - 10);
}

TEST_F(ZoomActionsTest, TheCameraManagerRegistersTheTouchActionsUnderTheirTypes) {
  EXPECT_NE(dynamic_cast<CameraDrag*>(MapCameraMgr::GetGlobalAction(CameraActionType::Drag)), nullptr);
  EXPECT_NE(dynamic_cast<CameraZoomAndPan*>(MapCameraMgr::GetGlobalAction(CameraActionType::Zoom)), nullptr);
  EXPECT_NE(dynamic_cast<CameraScroll*>(MapCameraMgr::GetGlobalAction(CameraActionType::Scroll)), nullptr);
  EXPECT_NE(dynamic_cast<CameraDollyZoom*>(MapCameraMgr::GetGlobalAction(CameraActionType::DollyZoom)), nullptr);
  EXPECT_NE(dynamic_cast<CameraCurveZoom*>(MapCameraMgr::GetGlobalAction(CameraActionType::CurveZoom)), nullptr);
  auto& dolly = *MapCameraMgr::GetGlobalAction<CameraDollyZoom>();
  Wheel(1);
  EXPECT_FALSE(dolly.enabled()) << "the dolly zoom never moves the camera";
  MapCameraMgr::EnableCameraZoom(false);
  EXPECT_FALSE(dolly.on());
  EXPECT_TRUE(dolly.isFinished());
}

TEST_F(ZoomActionsTest, TheZoomSwitchStopsAPinchAtOnceWithoutItsCallbackAndThenPinchAndWheel) {
  auto& zoom = *MapCameraMgr::GetGlobalAction<CameraZoomAndPan>();
  int finished = 0;
  zoom.set_finishedCallback([&] { ++finished; });
  TwoFingers({260, 640}, {460, 640}, {-10, 0}, {10, 0}, 4);
  ASSERT_TRUE(zoom.enabled());
  MapCameraMgr::EnableCameraZoom(false);
  EXPECT_TRUE(zoom.isFinished());
  const float start = Root().y;
  TouchScript::Move(1, {200, 640});
  TouchScript::Move(2, {520, 640});
  StepFrame();
  LiftBoth();
  EXPECT_EQ(finished, 0);
  EXPECT_NEAR(Root().y, start, 1e-3);
  Wheel(1);
  TwoFingers({260, 640}, {460, 640}, {-10, 0}, {10, 0}, 6);
  LiftBoth();
  EXPECT_NEAR(Root().y, start, 1e-3);
  MapCameraMgr::EnableCameraZoom(true);
  Wheel(1);
  EXPECT_LT(Root().y, start - 5);
}

TEST_F(ZoomActionsTest, TheCurveZoomEasesThePitchAndEndsInItsPoseWithOneCallback) {
  ASSERT_NEAR(Pitch(), 50, 1e-3);
  const Vector3 start = Root();
  int reached = 0;
  MapCameraMgr::StartCurveZoom(100, 300, 60, 2, [&] { ++reached; });
  StepFrames(50);
  EXPECT_NEAR(Pitch(), 55, 0.01) << "half way in time is half way in pitch";
  EXPECT_NEAR(Root().y, (start.y + 300) / 2, 0.05);
  EXPECT_EQ(reached, 0);
  StepFrames(51);  // the 2 s are up in the 100th or 101st frame of 0.02 s
  EXPECT_NEAR(Pitch(), 60, 1e-3);
  EXPECT_NEAR(Root().x, start.x, 0.05);
  EXPECT_NEAR(Root().y, 300, 0.05);
  EXPECT_NEAR(Root().z, start.z + 100, 0.05);
  EXPECT_EQ(reached, 1);
  StepFrames(5);
  EXPECT_EQ(reached, 1);
  EXPECT_FALSE(MapCameraMgr::GetGlobalAction<CameraCurveZoom>()->enabled());
}

TEST_F(ZoomActionsTest, TheAnimatedZoomEasesOverItsTimeAlsoAfterWeeksOfRunTime) {
  // 25 days: milliseconds since start-up no longer fit 32 bits.
  Clock().AdvanceSeconds(25.0 * 24 * 3600);
  StepFrame();
  auto& zoom = *MapCameraMgr::GetGlobalAction<CameraZoomAndPan>();
  zoom.Reset();
  const float from = zoom.GetCurrentCameraVDF();
  const float to = from * 0.5f;
  zoom.AutoZoomToVDF(to, 500);
  zoom.AutoZoomToVDF(from * 2, 500);  // ignored while one runs
  // The camera's distance for a VDF, on the view line through the map's view centre.
  auto distanceFor = [](float vdf) {
    float distance = 0;
    float fov = 0;
    EXPECT_TRUE(Setting().GetDistFovByVDF(vdf, distance, fov));
    return distance;
  };
  const Vector3 centre{LookAt().x, 0, LookAt().z};
  Clock().AdvanceSeconds(0.35);
  EXPECT_FALSE(zoom.UpdateZooming());
  EXPECT_NEAR(glm::distance(zoom.GetCameraPos(), centre), distanceFor(from + (to - from) * 0.7f), 0.01);
  Clock().AdvanceSeconds(0.15);
  EXPECT_TRUE(zoom.UpdateZooming());
  EXPECT_FALSE(zoom.isAutoZooming());
  EXPECT_NEAR(glm::distance(zoom.GetCameraPos(), centre), distanceFor(to), 1e-3);
}

}  // namespace
}  // namespace HRX::Map
