// The car-park game's arithmetic on bare values: coins, pauses, placing, swipes, the crash snap, the waiting rule
// of leaving cars, camera framing and the environment's measures.
#include <gtest/gtest.h>

#include <cmath>

#include "minigames/arcade/uxzuvodar/rules.h"

namespace UxZuvoDar::Rules {
namespace {

using platform::Vector2;
using platform::Vector3;

void ExpectNear(Vector3 a, Vector3 b) {
  EXPECT_NEAR(a.x, b.x, 1e-4f);
  EXPECT_NEAR(a.y, b.y, 1e-4f);
  EXPECT_NEAR(a.z, b.z, 1e-4f);
}

TEST(UxZuvoDarRules, WinCoinsFollowTheCarCountWithItsFloorsAndCeilings) {
  struct Case {
    int cars, level, coins;
  };
  for (const Case c : {Case{3, 0, 42}, Case{7, 1, 45}, Case{9, 4, 54}, Case{12, 3, 72}, Case{13, 1, 75},
                       Case{13, 2, 72}, Case{0, 0, 42}, Case{8, 5, 48}}) {
    EXPECT_EQ(WinCoins(c.cars, c.level), c.coins) << c.cars << " cars, level " << c.level;
  }
}

TEST(UxZuvoDarRules, StepPauseShortensWithMoreObjects) {
  EXPECT_FLOAT_EQ(StepPause(4), 0.05f);
  EXPECT_FLOAT_EQ(StepPause(5), 0.03f);
  EXPECT_FLOAT_EQ(StepPause(9), 0.03f);
  EXPECT_FLOAT_EQ(StepPause(10), 0.016f);
}

TEST(UxZuvoDarRules, PlacementPutsTheCentreOnTheCellsForEveryAngle) {
  // A 1 x 2 car at cell (2, 3) of a car park 6 high.
  ExpectNear(PlacementPosition({1, 2}, {2, 3}, 0, 6), {2.5f, 0, 2.0f});
  ExpectNear(PlacementPosition({1, 2}, {2, 3}, 90, 6), {2.0f, 0, 2.5f});
  ExpectNear(PlacementPosition({1, 2}, {2, 3}, 180, 6), {2.5f, 0, 3.0f});
  ExpectNear(PlacementPosition({1, 2}, {2, 3}, 270, 6), {3.0f, 0, 2.5f});
}

TEST(UxZuvoDarRules, SwipesMoveCarsAlongTheirOwnAxis) {
  // delta = press minus current: a drag upwards on screen has a negative y.
  ExpectNear(MoveDirection(0, {0, -60}), {0, 0, 1});
  ExpectNear(MoveDirection(180, {0, 60}), {0, 0, -1});
  ExpectNear(MoveDirection(90, {-60, 0}), {1, 0, 0});
  ExpectNear(MoveDirection(90, {60, -5}), {-1, 0, 0});
  // The deciding component 0 is not above 0: a purely vertical swipe moves a crosswise car towards +x.
  ExpectNear(MoveDirection(90, {0, 80}), {1, 0, 0});
  EXPECT_FALSE(IsBackwards({0, 0, 1}, 0));
  EXPECT_TRUE(IsBackwards({0, 0, -1}, 0));
  EXPECT_FALSE(IsBackwards({1, 0, 0}, 90));
}

TEST(UxZuvoDarRules, ACrashFallsBackToTheCellItCameFrom) {
  const Vector3 offset{0.5f, 0, -1};
  // Moving +z, a little past cell 3: back to 3.
  ExpectNear(SnapPosition({2.5f, 0, 3.2f - 1}, offset, {0, 0, 1}), {2.5f, 0, 2});
  // Moving +z, 0.9 into the next cell: the third of a cell still leaves it at 4.
  ExpectNear(SnapPosition({2.5f, 0, 3.9f - 1}, offset, {0, 0, 1}), {2.5f, 0, 3});
  // Moving -x, a little into cell 5 from 6: back to 6.
  ExpectNear(SnapPosition({5.2f + 0.5f, 0, 2}, offset, {-1, 0, 0}), {6.5f, 0, 2});
}

TEST(UxZuvoDarRules, SwipesAreClassifiedByTheirLargerComponent) {
  EXPECT_EQ(Classify({0, -60}), SwipeDirection::Top);
  EXPECT_EQ(Classify({10, 60}), SwipeDirection::Down);
  EXPECT_EQ(Classify({-60, 10}), SwipeDirection::Right);
  EXPECT_EQ(Classify({60, 10}), SwipeDirection::Left);
  EXPECT_EQ(Classify({50, -50}), SwipeDirection::Top);
}

TEST(UxZuvoDarRules, ALeavingCarWaitsUntilTheOtherIsAheadOrFar) {
  const Vector3 end{20, 0, 0};
  // The other is 1 ahead on the road, less than its 2 cells: current waits.
  EXPECT_TRUE(MustWait({0, 0, 0}, 2, {1, 0, 0}, 2, end));
  EXPECT_FALSE(MustWait({0, 0, 0}, 2, {3, 0, 0}, 2, end)) << "3 ahead is ahead by more than its length";
  // Current ahead of the other by more than the other is long: no wait.
  EXPECT_FALSE(MustWait({15, 0, 0}, 2, {3, 0, 0}, 2, end));
  // Far: (2 + 3) / 2 in integers is 2, plus 10.
  EXPECT_TRUE(MustWait({0, 0, 0}, 2, {-11.9f, 0, 0}, 3, {40, 0, 0}));
  EXPECT_FALSE(MustWait({0, 0, 0}, 2, {-12.1f, 0, 0}, 3, {40, 0, 0}));
}

TEST(UxZuvoDarRules, TheCameraFitsTheWidthAcrossTheScreen) {
  const float hfov = 60 * platform::kDeg2Rad;
  const Vector3 forward = glm::normalize(Vector3{0, -1, 1});
  const Vector3 centre{5, 0, 3};
  const float width = std::sqrt(136.0f) + 1;
  const Vector3 at = CameraPosition(centre, width, forward, hfov);
  const float distance = width / (2 * std::tan(hfov / 2));
  ExpectNear(at, centre - forward * distance);
  EXPECT_NEAR(HorizontalFov(90 * platform::kDeg2Rad, 1), 90 * platform::kDeg2Rad, 1e-5f);
}

TEST(UxZuvoDarRules, MiddleParkingDepthAndEdgeTargets) {
  EXPECT_FLOAT_EQ(MiddleParkingDepth(9, false), 0.04f);
  EXPECT_FLOAT_EQ(MiddleParkingDepth(9, true), 0.05f);
  EXPECT_NEAR(MiddleParkingDepth(12, false), 2.54f, 1e-5f);
  EXPECT_NEAR(MiddleParkingDepth(12, true), 2.55f, 1e-5f);
  ExpectNear(EdgeTarget({2, 0, 3}, {0, 0, 1}, false, {6, 8}), {2, 0, 8});
  ExpectNear(EdgeTarget({2, 0, 3}, {0, 0, -1}, true, {6, 8}), {2, 0, -1.5f});
  ExpectNear(EdgeTarget({2, 0, 3}, {1, 0, 0}, true, {6, 8}), {7.5f, 0, 3});
  ExpectNear(EdgeTarget({2, 0, 3}, {-1, 0, 0}, false, {6, 8}), {0, 0, 3});
}

}  // namespace
}  // namespace UxZuvoDar::Rules
