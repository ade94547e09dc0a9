// The drag camera action on the sample world, from scripted touches through the input registry and the facade: the
// ground point stays under the finger, a quick release glides on and stops, a release off the map springs back to
// its edge with the zoom off meanwhile, small moves give no glide, new touches end a glide, the drag range and the
// drag switch.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "map/view/camera/camera_drag.h"
#include "map/view/camera/zoom_actions.h"
#include "view/sample_world_facade.h"

namespace HRX::Map {
namespace {

using platform::TouchScript;
using platform::Vector2;

class CameraDragTest : public hrx::test::SampleWorldFacadeTest {
 protected:
  static CameraDrag& Drag() { return *MapCameraMgr::GetGlobalAction<CameraDrag>(); }

  // Looks at the ground point from the current height, at the next camera pass.
  void LookAtNow(float x, float z) {
    MapCameraMgr::MoveCameraToTargetInstantly(map->CalculateCameraPositionFromLookAtPosition(x, z, Root().y, 0));
    StepFrame();
  }

  // The camera's move in each of `frames` frames.
  std::vector<Vector3> Moves(int frames, double frame = 0.02) {
    std::vector<Vector3> moves;
    for (int i = 0; i < frames; ++i) {
      const Vector3 before = Root();
      StepFrame(frame);
      moves.push_back(Root() - before);
    }
    return moves;
  }
};

TEST_F(CameraDragTest, TheGroundPointUnderTheFingerStaysUnderIt) {
  const Vector2 from{300, 500};
  const Vector2 to{420, 740};
  TouchScript::Down(0, from);
  StepFrame();
  const Vector3 grabbed = Ground(from);
  const Vector3 start = Root();
  for (int i = 1; i <= 12; ++i) {
    const Vector2 at = from + (to - from) * (float(i) / 12);
    TouchScript::Move(0, at);
    StepFrame();
    const Vector3 under = Ground(at);
    EXPECT_NEAR(under.x, grabbed.x, 0.05) << "frame " << i;
    EXPECT_NEAR(under.z, grabbed.z, 0.05) << "frame " << i;
  }
  EXPECT_GT(glm::distance(Root(), start), 20);
  EXPECT_NEAR(Root().y, start.y, 1e-3) << "a drag keeps the height";
  EXPECT_TRUE(Drag().enabled());
  EXPECT_EQ(Drag().cameraState(), CameraDrag::CameraState::Dragging);
}

TEST_F(CameraDragTest, AQuickReleaseGlidesOnSlowsToOnePercentAndStops) {
  // Frames of 5 ms, fine enough for the glide's length to come near the integral of its speed; 6 pixels each.
  constexpr double kFrame = 0.005;
  Swipe(0, {300, 400}, {300, 520}, 20, kFrame);
  const Vector3 windowStart = Root();
  Slide(0, {300, 520}, {300, 634}, 19, kFrame);
  const Vector3 before = Root();
  TouchScript::Move(0, {300, 640});
  StepFrame(kFrame);
  const Vector3 lastDrag = Root() - before;
  const Vector3 atRelease = Root();
  Lift(0, kFrame);
  ASSERT_EQ(Drag().cameraState(), CameraDrag::CameraState::MovingByInertia);
  // The samples of the last 0.1 s over the time since the oldest of them: the drag's speed over its last 0.1 s.
  const float v0 = Drag().inertiaSpeed();
  EXPECT_NEAR(v0, glm::distance(before + lastDrag, windowStart) / 0.1f, 0.02f * v0);

  // The glide's first step is taken in the frame of the release.
  std::vector<Vector3> moves{Root() - atRelease};
  for (const Vector3& m : Moves(420, kFrame)) moves.push_back(m);
  const float step = v0 * static_cast<float>(kFrame);
  EXPECT_GT(glm::dot(glm::normalize(moves[0]), glm::normalize(lastDrag)), 0.999f) << "on in the swipe's direction";
  EXPECT_NEAR(glm::length(moves[0]), step, 0.05f * step);
  // Positions near 1800 are kept to about 1e-4.
  for (std::size_t i = 1; i < 400; ++i) EXPECT_LE(glm::length(moves[i]), glm::length(moves[i - 1]) + 3e-4f) << i;
  // 1.2 s in, the ease-out has come down to 1 % of the release speed (plus the curve's last 0.1 %).
  EXPECT_NEAR(glm::length(moves[239]), 0.011f * step, 0.002f * step);
  float length = 0;
  for (const Vector3& m : moves) length += glm::length(m);
  // The inertia phase covers 0.1844 of v0 x 1.2 s, the quadratic slow-down 0.8 s x 1 % / 3.
  EXPECT_NEAR(length, 0.1871f * v0, 0.005f * v0);
  // 0.8 s after the inertia the action is finished and the camera rests.
  EXPECT_FALSE(Drag().enabled());
  for (std::size_t i = 402; i < moves.size(); ++i) EXPECT_EQ(moves[i], Vector3(0, 0, 0)) << i;
}

TEST_F(CameraDragTest, SmallMovesDragButGiveNoGlide) {
  const Vector3 start = Root();
  Swipe(0, {300, 500}, {330, 540}, 10);  // 3 and 4 pixels a frame
  EXPECT_GT(glm::distance(Root(), start), 3);
  Lift(0);
  EXPECT_FALSE(Drag().enabled()) << "no sample, so the release finishes the drag";
  const Vector3 released = Root();
  StepFrames(5);
  EXPECT_EQ(Root(), released);
}

TEST_F(CameraDragTest, ANewFingerTakesOverAGlideAndTwoFingersEndIt) {
  Swipe(0, {300, 400}, {300, 640}, 12);
  Lift(0);
  StepFrames(5);
  ASSERT_EQ(Drag().cameraState(), CameraDrag::CameraState::MovingByInertia);
  TouchScript::Down(0, {300, 600});
  StepFrame();
  EXPECT_EQ(Drag().cameraState(), CameraDrag::CameraState::Dragging);
  const Vector3 held = Root();
  StepFrames(3);
  EXPECT_EQ(Root(), held) << "a resting finger holds the camera";
  Lift(0);

  Swipe(0, {300, 400}, {300, 640}, 12);
  Lift(0);
  StepFrames(5);
  ASSERT_EQ(Drag().cameraState(), CameraDrag::CameraState::MovingByInertia);
  TouchScript::Down(1, {200, 600});
  TouchScript::Down(2, {500, 600});
  StepFrame();
  EXPECT_FALSE(Drag().enabled());
  EXPECT_EQ(Drag().cameraState(), CameraDrag::CameraState::Invalid);
}

TEST_F(CameraDragTest, AReleaseOffTheMapSpringsBackToItsEdgeWithTheZoomOffMeanwhile) {
  MapCameraMgr::SetCameraDragBounceRange(300);
  LookAtNow(20, 1800);
  ASSERT_NEAR(LookAt().x, 20, 0.5);
  // Drag the view centre past the west edge, then rest before lifting.
  Swipe(0, {60, 600}, {660, 600}, 60);
  StepFrames(10);
  const float outside = LookAt().x;
  ASSERT_LT(outside, -50) << "the bounce range lets the drag past the edge";
  const Vector3 released = Root();
  Lift(0);
  ASSERT_EQ(Drag().cameraState(), CameraDrag::CameraState::BouncingBack);
  auto* zoom = MapCameraMgr::GetGlobalAction<CameraZoomAndPan>();
  auto* scroll = MapCameraMgr::GetGlobalAction<CameraScroll>();
  EXPECT_FALSE(zoom->on());
  EXPECT_FALSE(scroll->on());
  // Back to where the camera looks at the edge from the same height, at 1/0.3 of that distance a second (at least 50).
  const Vector3 end = map->CalculateCameraPositionFromLookAtPosition(0, LookAt().z, released.y, 0);
  const float speed = std::max(50.0f, glm::distance(released, end) / 0.3f);
  EXPECT_FLOAT_EQ(Drag().bounceSpeed(), speed);
  const std::vector<Vector3> moves = Moves(30);
  EXPECT_NEAR(glm::length(moves[0]), speed * 0.02f, 0.01f);
  EXPECT_EQ(Drag().cameraState(), CameraDrag::CameraState::Invalid);
  EXPECT_NEAR(LookAt().x, 0, 0.01);
  EXPECT_TRUE(zoom->on());
  EXPECT_TRUE(scroll->on());
  EXPECT_TRUE(Drag().enabled()) << "the action stays on, passing the camera through";

  // Released on the map, nothing springs back.
  LookAtNow(400, 1800);
  Swipe(0, {200, 600}, {300, 600}, 10);
  StepFrames(10);
  Lift(0);
  EXPECT_NE(Drag().cameraState(), CameraDrag::CameraState::BouncingBack);
}

// Two fingers end a drag past the edge without a bounce; the next one-finger release must still spring back, and
// the map must answer touches and the wheel afterwards.
TEST_F(CameraDragTest, ABounceFromAReleaseTheDragDidNotDriveStillRuns) {
  MapCameraMgr::SetCameraDragBounceRange(300);
  LookAtNow(20, 1800);
  Swipe(0, {60, 600}, {660, 600}, 60);
  StepFrames(10);
  TouchScript::Down(1, {500, 300});
  StepFrame();
  Lift(0);
  Lift(1);
  StepFrames(3);
  ASSERT_LT(LookAt().x, -20) << "the two-finger end leaves the centre off the map";
  TouchScript::Down(0, {400, 400});
  StepFrame();
  Lift(0);
  Moves(40);
  EXPECT_NEAR(LookAt().x, 0, 0.01) << "the release springs back to the edge";
  EXPECT_TRUE(MapCameraMgr::GetGlobalAction<CameraScroll>()->on());
  const float before = LookAt().x;
  Swipe(0, {300, 400}, {100, 400}, 10);
  Lift(0);
  EXPECT_NE(LookAt().x, before) << "a later swipe moves the camera";
}

TEST_F(CameraDragTest, TheDragRangeBoundsTheCameraAndTheSwitchStopsTheDrag) {
  const Vector3 start = Root();
  MapCameraMgr::SetDragRange(start.x - 10, start.z - 10, 20, 20);
  Swipe(0, {300, 300}, {600, 900}, 20);
  Lift(0);
  StepFrames(5);
  EXPECT_LE(std::abs(Root().x - start.x), 10.001f);
  EXPECT_LE(std::abs(Root().z - start.z), 10.001f);
  EXPECT_GT(glm::distance(Root(), start), 9);
  MapCameraMgr::SetDragRange(0, 0, 0, 100);
  Swipe(0, {300, 300}, {600, 900}, 20);
  Lift(0);
  EXPECT_GT(glm::distance(Root(), start), 40) << "a range of width 0 clamps nothing";

  MapCameraMgr::EnableCameraDrag(false);
  EXPECT_FALSE(Drag().on());
  const Vector3 off = Root();
  Swipe(0, {300, 300}, {600, 900}, 20);
  Lift(0);
  EXPECT_EQ(Root(), off);
  MapCameraMgr::EnableCameraDrag(true);
  Swipe(0, {300, 300}, {600, 900}, 20);
  Lift(0);
  EXPECT_NE(Root(), off);
}

}  // namespace
}  // namespace HRX::Map
