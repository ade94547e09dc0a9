// Splines and their followers on the stepped clock: a closed loop through its control points, lengths, wrapping and
// clamping of distances, directions in world space and followers that travel at their speed.
#include "platform/tween/spline.h"

#include <gtest/gtest.h>

#include <limits>

#include "platform/scene/scene_object.h"
#include "support/client_test.h"

namespace platform {
namespace {

class SplineTest : public hrx::test::ClientTest {
 protected:
  // A unit square in the x-y plane, under an object moved to x = 10.
  Spline& Square(bool closed = true) {
    auto& object = SceneObject::Create("ring");
    object.Transform().SetPosition({10, 0, 0});
    auto& spline = object.AddComponent<Spline>();
    spline.SetControlPoints({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}});
    spline.SetClosed(closed);
    return spline;
  }
};

TEST_F(SplineTest, AClosedCurvePassesThroughItsPointsAndWraps) {
  Spline& spline = Square();
  // A rounded square: a little longer than a circle through the corners would be, shorter than no rounding at all.
  EXPECT_GT(spline.Length(), 4.0f);
  EXPECT_LT(spline.Length(), 4.6f);
  const float quarter = spline.Length() / 4;  // the square is symmetric, so each corner lies a quarter further on
  EXPECT_NEAR(glm::length(spline.LocalPositionAt(0) - Vector3{0, 0, 0}), 0, 1e-5f);
  EXPECT_NEAR(glm::length(spline.LocalPositionAt(quarter) - Vector3{1, 0, 0}), 0, 1e-3f);
  EXPECT_NEAR(glm::length(spline.LocalPositionAt(2 * quarter) - Vector3{1, 1, 0}), 0, 1e-3f);
  EXPECT_NEAR(glm::length(spline.PositionAt(2 * quarter) - Vector3{11, 1, 0}), 0, 1e-3f);  // world space
  EXPECT_NEAR(glm::length(spline.LocalPositionAt(spline.Length() + quarter) - Vector3{1, 0, 0}), 0, 1e-3f);
  EXPECT_NEAR(glm::length(spline.LocalPositionAt(-3 * quarter) - Vector3{1, 0, 0}), 0, 1e-3f);
  // Half-way along the first side it travels along +x; half-way along the third along -x.
  EXPECT_NEAR(spline.DirectionAt(quarter / 2).x, 1, 1e-3f);
  EXPECT_NEAR(spline.DirectionAt(2.5f * quarter).x, -1, 1e-3f);
}

TEST_F(SplineTest, AnOpenCurveClampsAtItsEnds) {
  Spline& spline = Square(false);
  EXPECT_NEAR(spline.Length(), 3.0f, 0.3f);
  EXPECT_EQ(spline.Normalize(-1), 0);
  EXPECT_EQ(spline.Normalize(100), spline.Length());
  EXPECT_NEAR(glm::length(spline.LocalPositionAt(100) - Vector3{0, 1, 0}), 0, 1e-5f);
}

TEST_F(SplineTest, DegenerateSplinesAnswerWithoutFaults) {
  auto& spline = SceneObject::Create("empty").AddComponent<Spline>();
  EXPECT_EQ(spline.Length(), 0);
  EXPECT_EQ(spline.LocalPositionAt(3), (Vector3{0, 0, 0}));
  spline.SetControlPoints({{2, 2, 2}});
  spline.SetClosed(true);
  EXPECT_EQ(spline.LocalPositionAt(3), (Vector3{2, 2, 2}));
  EXPECT_EQ(spline.LocalDirectionAt(3), (Vector3{0, 0, 0}));
  spline.SetClosed(false);
  spline.SetControlPoints({{0, 0, 0}, {0, 0, 0}, {1, 0, 0}});
  EXPECT_NEAR(spline.LocalDirectionAt(spline.Length() / 2).x, 1, 1e-2f);  // a repeated point is no fault
  EXPECT_EQ(spline.Normalize(std::numeric_limits<float>::quiet_NaN()), 0);
}

TEST_F(SplineTest, FollowersTravelAtTheirSpeedAndCanBePlaced) {
  Spline& spline = Square();
  auto& blade = SceneObject::Create("blade");
  auto& follower = blade.AddComponent<SplineFollower>();
  follower.spline = Handle<Spline>(&spline);
  follower.SetDistance(spline.Length() / 4);
  EXPECT_NEAR(glm::length(blade.Transform().Position() - Vector3{11, 0, 0}), 0, 1e-3f);
  follower.speed = 1;
  StepFrames(50);  // one second
  EXPECT_NEAR(follower.Distance(), spline.Length() / 4 + 1, 0.03f);
  EXPECT_NEAR(glm::length(follower.Position() - blade.Transform().Position()), 0, 1e-5f);
  follower.speed = -2;
  const Vector3 forward = spline.DirectionAt(follower.Distance());
  EXPECT_NEAR(glm::dot(follower.Direction(), forward), -1, 1e-4f);
  StepFrames(150);  // six units backwards: round the loop and on
  EXPECT_GE(follower.Distance(), 0);
  EXPECT_LT(follower.Distance(), spline.Length());
}

}  // namespace
}  // namespace platform
