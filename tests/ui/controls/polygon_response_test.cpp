// Polygon hit areas: the local polygon projected onto the ground through the main camera, seen from above and at an
// angle, the view ray that misses the ground, the bounding circle, when the projection runs again and the manager's
// registrations.
#include "ui/controls/polygon_response.h"

#include <gtest/gtest.h>

#include "platform/render/camera.h"
#include "support/client_test.h"

namespace hrx::test {
namespace {

using HRX::UI::PolygonResponseCollider;
using HRX::UI::PolygonResponseMgr;
using platform::Vector2;
using platform::Vector3;

class PolygonResponseTest : public ClientTest {
 protected:
  platform::Camera& MakeCamera(Vector3 position, Vector3 eulerDegrees) {
    auto& eye = platform::SceneObject::Create("Main Camera");
    eye.SetTag("MainCamera");
    eye.Transform().SetPosition(position);
    eye.Transform().SetLocalEulerAngles(eulerDegrees);
    return eye.AddComponent<platform::Camera>();
  }
  // A sprite-like object lying flat on the ground (its x, y plane on the world's x, z), the square (±1, ±1) as its
  // polygon.
  PolygonResponseCollider& MakeArea(Vector3 position, Vector3 eulerDegrees = {90, 0, 0}) {
    auto& object = platform::SceneObject::Create("Area");
    object.Transform().SetPosition(position);
    object.Transform().SetLocalEulerAngles(eulerDegrees);
    auto& area = object.AddComponent<PolygonResponseCollider>();
    area.UVPoints = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    return area;
  }
};

void ExpectNear(Vector2 actual, Vector2 expected, int i) {
  EXPECT_NEAR(actual.x, expected.x, 1e-3f) << "point " << i;
  EXPECT_NEAR(actual.y, expected.y, 1e-3f) << "point " << i;
}

TEST_F(PolygonResponseTest, SeenFromAboveAFlatSquareKeepsItsCorners) {
  MakeCamera({0, 20, 0}, {90, 0, 0});
  PolygonResponseCollider& area = MakeArea({0, 0, 0});
  area.ApplyWorldPoints();
  ASSERT_EQ(area.WorldPoints.size(), 4u);
  // The object's x stays x; its y turns into the world's z (a turn of 90 degrees about x takes +y to +z).
  const Vector3 corners[] = {area.Transform().TransformPoint({-1, -1, 0}), area.Transform().TransformPoint({1, -1, 0}),
                             area.Transform().TransformPoint({1, 1, 0}), area.Transform().TransformPoint({-1, 1, 0})};
  for (int i = 0; i < 4; ++i)
    ExpectNear(area.WorldPoints[static_cast<std::size_t>(i)], {corners[i].x, corners[i].z}, i);
  EXPECT_NEAR(std::abs(corners[0].z), 1, 1e-5f);
  ExpectNear(area.Center, {0, 0}, -1);
  EXPECT_NEAR(area.SqrRadius, 2, 1e-4f);
  EXPECT_TRUE(area.FastCheckCollision({0.5f, 0.5f}));
  EXPECT_TRUE(area.FastCheckCollision({1.4f, 0}));
  EXPECT_FALSE(area.FastCheckCollision({2, 0}));
  area.Center = {0, 0};
  area.SqrRadius = 2;  // exactly on the circle: outside
  EXPECT_FALSE(area.FastCheckCollision({1, 1}));
}

TEST_F(PolygonResponseTest, AtAnAngleRaisedPointsLandWhereTheirViewRaysMeetTheGround) {
  const Vector3 eye{0, 10, -10};
  MakeCamera(eye, {45, 0, 0});
  // Standing upright at z = 5, its bottom edge on the ground: the top corners lie 2 high and fall farther away.
  PolygonResponseCollider& area = MakeArea({0, 1, 5}, {0, 0, 0});
  area.ApplyWorldPoints();
  ASSERT_EQ(area.WorldPoints.size(), 4u);
  Vector2 sum{0, 0};
  for (std::size_t i = 0; i < 4; ++i) {
    const Vector3 w = area.Transform().TransformPoint({area.UVPoints[i].x, area.UVPoints[i].y, 0});
    const Vector3 hit = eye + (w - eye) * (eye.y / (eye.y - w.y));
    ExpectNear(area.WorldPoints[i], {hit.x, hit.z}, static_cast<int>(i));
    sum += Vector2(hit.x, hit.z);
  }
  // Bottom corners stay at z = 5; top ones at y = 2 go out to z = 5 + 2 * 15 / 8.
  EXPECT_NEAR(area.WorldPoints[0].y, 5, 1e-3f);
  EXPECT_NEAR(area.WorldPoints[2].y, 5 + 2 * 15.0f / 8, 1e-3f);
  EXPECT_NEAR(area.WorldPoints[2].x, 1 * 10.0f / 8, 1e-3f);
  ExpectNear(area.Center, sum / 4.0f, -1);
  float largest = 0;
  for (const Vector2& p : area.WorldPoints) largest = std::max(largest, glm::dot(p - area.Center, p - area.Center));
  EXPECT_FLOAT_EQ(area.SqrRadius, largest);
}

TEST_F(PolygonResponseTest, PointsWhoseViewRayMissesTheGroundGoToTheOrigin) {
  MakeCamera({0, 5, 0}, {-60, 0, 0});  // looking up
  PolygonResponseCollider& area = MakeArea({0, 8, 4}, {0, 0, 0});
  area.ApplyWorldPoints();
  for (std::size_t i = 0; i < 4; ++i) ExpectNear(area.WorldPoints[i], {0, 0}, static_cast<int>(i));
  EXPECT_EQ(area.SqrRadius, 0);
  area.UVPoints.clear();
  area.ApplyWorldPoints();
  EXPECT_TRUE(area.WorldPoints.empty());
  EXPECT_EQ(area.SqrRadius, 0);
}

TEST_F(PolygonResponseTest, ProjectsAgainOnANewLengthOrAMoveWithAutoApply) {
  MakeCamera({0, 20, 0}, {90, 0, 0});
  PolygonResponseCollider& area = MakeArea({0, 0, 0});
  EXPECT_EQ(area.GetPolygon().size(), 4u);  // missing: projected first
  area.UVPoints[0] = {-3, -3};              // same length: the old projection stands
  EXPECT_NEAR(area.GetPolygon()[0].x, -1, 1e-3f);
  area.UVPoints.push_back({0, 2});
  ASSERT_EQ(area.GetPolygon().size(), 5u);
  EXPECT_NEAR(area.GetPolygon()[0].x, -3, 1e-3f);

  StepFrame();  // enabling made a projection due; it ran in the frame
  EXPECT_FALSE(area.mIsApplyWorldPoints);
  auto& parent = platform::SceneObject::Create("Parent");
  area.Transform().SetParent(&parent.Transform());
  StepFrame();
  parent.Transform().SetPosition({10, 0, 0});
  StepFrame();
  EXPECT_NEAR(area.WorldPoints[0].x, -3, 1e-3f) << "without AutoApply a move does not project";
  area.AutoApply = true;
  StepFrame();  // the change before is still unseen by the flag's reader: it projects now
  EXPECT_NEAR(area.WorldPoints[0].x, 7, 1e-3f);
  parent.Transform().SetPosition({20, 0, 0});  // a parent's move counts as the object's
  StepFrame();
  EXPECT_NEAR(area.WorldPoints[0].x, 17, 1e-3f);
  EXPECT_FALSE(area.Transform().HasChanged());
}

TEST_F(PolygonResponseTest, EnabledAreasAreRegisteredOnce) {
  PolygonResponseMgr& manager = PolygonResponseMgr::GetInstance();
  PolygonResponseCollider& a = MakeArea({0, 0, 0});
  PolygonResponseCollider& b = MakeArea({3, 0, 0});
  manager.RegisterResponseCollider(a);
  ASSERT_EQ(manager.Colliders().size(), 2u);
  EXPECT_EQ(manager.Colliders()[0].Get(), &a);
  a.SetEnabled(false);
  ASSERT_EQ(manager.Colliders().size(), 1u);
  EXPECT_EQ(manager.Colliders()[0].Get(), &b);
  platform::SceneObject::Destroy(&b.Owner());
  EXPECT_TRUE(manager.Colliders().empty());
  EXPECT_EQ(&PolygonResponseMgr::GetInstance(), &manager);
}

}  // namespace
}  // namespace hrx::test
