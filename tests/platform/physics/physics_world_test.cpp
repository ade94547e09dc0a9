// The world's settings and filters on the stepped clock: the layer matrix saved and restored, colliders kept apart,
// casts by layer with tags and triggers, swept balls, turned boxes, the contact offset and the points of a contact.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/physics/physics.h"
#include "support/client_test.h"

namespace platform {
namespace {

class StayLog : public Behaviour {
  HRX_OBJECT(StayLog, Behaviour, "test::StayLog3D")

 public:
  std::vector<Collision> stays;
  void OnCollisionStay(const Collision& c) override { stays.push_back(c); }
};

class WorldTest : public hrx::test::ClientTest {
 protected:
  BoxCollider& Box(const std::string& name, Vector3 position, Vector3 size = {1, 1, 1}, int layer = 0) {
    auto& object = SceneObject::Create(name);
    object.Transform().SetPosition(position);
    object.SetLayer(layer);
    auto& box = object.AddComponent<BoxCollider>();
    box.size = size;
    return box;
  }
  Rigidbody& Falling(const std::string& name, Vector3 position) {
    return Box(name, position).Owner().AddComponent<Rigidbody>();
  }
};

TEST_F(WorldTest, TheLayerMatrixIsSavedAndRestoredWhole) {
  const Physics::LayerMatrix saved = Physics::GetLayerCollisionMatrix();
  Physics::IgnoreLayerCollision(8, 9);
  Physics::IgnoreLayerCollision(11, 11);
  EXPECT_TRUE(Physics::GetIgnoreLayerCollision(9, 8));
  EXPECT_EQ(Physics::GetLayerCollisionMatrix()[8] & (1u << 9), 0u);
  Physics::SetLayerCollisionMatrix(saved);
  EXPECT_FALSE(Physics::GetIgnoreLayerCollision(8, 9));
  EXPECT_FALSE(Physics::GetIgnoreLayerCollision(11, 11));

  Physics::LayerMatrix oneSided = saved;
  oneSided[3] &= ~(1u << 4);  // layer 3 says no to 4, 4 still says yes to 3
  Physics::SetLayerCollisionMatrix(oneSided);
  EXPECT_TRUE(Physics::GetIgnoreLayerCollision(4, 3)) << "two layers meet only when both entries say so";
}

TEST_F(WorldTest, IgnoredCollidersPassThroughEachOtherUntilTheyMeetAgain) {
  BoxCollider& ground = Box("ground", {0, -0.5f, 0}, {10, 1, 10});
  Rigidbody& ghost = Falling("ghost", {0, 2, 0});
  Rigidbody& lander = Falling("lander", {3, 2, 0});
  Physics::IgnoreCollision(*ghost.GetComponent<BoxCollider>(), ground);
  EXPECT_TRUE(Physics::GetIgnoreCollision(ground, *ghost.GetComponent<BoxCollider>()));
  StepFrames(60);
  EXPECT_LT(ghost.Transform().Position().y, -2);
  EXPECT_NEAR(lander.Transform().Position().y, 0.5f, 0.05f);

  // A body of two colliders: only the pair that is ignored lets go.
  Rigidbody& pair = Falling("pair", {-3, 2, 0});
  auto& second = pair.Owner().AddComponent<SphereCollider>();
  second.center = {0, -1, 0};
  second.radius = 0.25f;
  Physics::IgnoreCollision(second, ground);
  StepFrames(60);
  EXPECT_NEAR(pair.Transform().Position().y, 0.5f, 0.05f) << "the box still stands on the ground";

  Physics::IgnoreCollision(*ghost.GetComponent<BoxCollider>(), ground, false);
  EXPECT_FALSE(Physics::GetIgnoreCollision(ground, *ghost.GetComponent<BoxCollider>()));
}

TEST_F(WorldTest, RayCastsPickByLayerAndTellTheTagAndTriggersAsAsked) {
  BoxCollider& near = Box("near", {0, 0, 5}, {2, 2, 1}, 8);
  near.Owner().SetTag("Wall");
  BoxCollider& far = Box("far", {0, 0, 10}, {2, 2, 1}, 12);
  far.Owner().SetTag("MapObjs");
  BoxCollider& sensor = Box("sensor", {0, 0, 2}, {2, 2, 1}, 12);
  sensor.isTrigger = true;
  const Ray ray{{0, 0, 0}, {0, 0, 1}};

  auto hit = Physics::Raycast(ray, 500, 1u << 12, QueryTriggerInteraction::kIgnore);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->tag(), "MapObjs");
  EXPECT_EQ(hit->collider.Get(), &far);
  EXPECT_NEAR(hit->distance, 9.5f, 1e-3f);
  EXPECT_EQ(Physics::Raycast(ray, 500, 1u << 8)->tag(), "Wall");
  EXPECT_EQ(Physics::Raycast(ray, 500, 1u << 12)->collider.Get(), &sensor) << "triggers are met by default";
  Physics::SetQueriesHitTriggers(false);
  EXPECT_EQ(Physics::Raycast(ray, 500, 1u << 12)->collider.Get(), &far);
  EXPECT_EQ(Physics::Raycast(ray, 500, 1u << 12, QueryTriggerInteraction::kCollide)->collider.Get(), &sensor);
  EXPECT_FALSE(Physics::Raycast(ray, 9, 1u << 12, QueryTriggerInteraction::kIgnore)) << "beyond its length";
  SceneObject::Destroy(&far.Owner());
  EXPECT_EQ(hit->tag(), "") << "a hit on a collider that is gone names no tag";
}

TEST_F(WorldTest, SweptBallsAndTurnedBoxesMeetWhatTheyTouch) {
  BoxCollider& wall = Box("wall", {0, 0, 10}, {2, 2, 2}, 8);
  auto cast = Physics::SphereCast({{0.8f, 0, 0}, {0, 0, 1}}, 0.5f, 100, 1u << 8);
  ASSERT_TRUE(cast);
  EXPECT_EQ(cast->collider.Get(), &wall);
  EXPECT_NEAR(cast->distance, 8.5f, 0.02f);
  EXPECT_NEAR(cast->normal.z, -1, 1e-3f);
  EXPECT_NEAR(cast->point.z, 9, 0.02f);
  EXPECT_FALSE(Physics::SphereCast({{1.6f, 0, 0}, {0, 0, 1}}, 0.5f, 100, 1u << 8)) << "passes beside";
  EXPECT_FALSE(Physics::SphereCast({{0, 0, 0}, {0, 0, 1}}, 0.5f, 100, 1u << 9)) << "another layer";
  EXPECT_EQ(Physics::SphereCastAll({{0, 0, 0}, {0, 0, 1}}, 0.5f, 100).size(), 1u);
  // A cube beside the wall passes it square on, and clips its edge turned on its corner (which then leads by
  // 0.707 - 0.6 m where it meets the wall's side at x = 1).
  auto box = Physics::BoxCast({1.6f, 0, 0}, {0.5f, 0.5f, 0.5f}, {0, 0, 1}, Euler(0, 45, 0), 100, 1u << 8);
  ASSERT_TRUE(box);
  EXPECT_NEAR(box->distance, 9 - (std::sqrt(0.5f) - 0.6f), 0.05f);
  EXPECT_FALSE(Physics::BoxCast({1.6f, 0, 0}, {0.5f, 0.5f, 0.5f}, {0, 0, 1}, IdentityQuaternion(), 100, 1u << 8));

  // A flat box across the wall's corner meets it only when it is turned onto it.
  const Vector3 center{0, 0, 8.4f};
  const Vector3 half{1.2f, 0.05f, 0.05f};
  EXPECT_TRUE(Physics::OverlapBox(center, half).empty());
  EXPECT_EQ(Physics::OverlapBox(center, half, Euler(0, 60, 0)).size(), 1u);
  EXPECT_TRUE(Physics::CheckSphere({0, 0, 8.6f}, 0.7f));
  EXPECT_FALSE(Physics::CheckSphere({0, 0, 8.6f}, 0.3f));
}

TEST_F(WorldTest, ARestingContactTellsItsPointsAndImpulseEveryStay) {
  Box("ground", {0, -0.5f, 0}, {10, 1, 10});
  Rigidbody& box = Falling("box", {0, 1, 0});
  auto& log = box.Owner().AddComponent<StayLog>();
  StepFrames(100);
  ASSERT_GT(log.stays.size(), 30u);
  const Collision& last = log.stays.back();
  ASSERT_GE(last.contacts.size(), 3u) << "a box resting flat touches at its corners";
  for (const ContactPoint& point : last.contacts) {
    EXPECT_NEAR(point.normal.y, 1, 1e-3f);
    EXPECT_LE(point.separation, box.GetComponent<BoxCollider>()->contactOffset);
    EXPECT_EQ(point.thisCollider.Get(), box.GetComponent<BoxCollider>());
    EXPECT_NEAR(std::abs(point.point.x), 0.5f, 0.01f);
  }
  EXPECT_NEAR(last.impulse.y, 9.81f * 0.02f, 0.02f) << "what holds the weight for one step";
}

// A body's contact offset is read at every step: the contact of a box at rest ends when the larger offset of the two
// drops below the points' separation and begins again when it is raised back.
TEST_F(WorldTest, AChangedContactOffsetEndsAndBeginsARestingContact) {
  Box("ground", {0, -0.5f, 0}, {10, 1, 10}).contactOffset = -1;
  Rigidbody& box = Falling("box", {0, 0.5f, 0});
  auto& log = box.Owner().AddComponent<StayLog>();
  StepFrames(20);
  ASSERT_FALSE(log.stays.empty());
  auto& collider = *box.GetComponent<BoxCollider>();
  collider.contactOffset = -1;
  StepFrame();
  log.stays.clear();
  StepFrames(3);
  EXPECT_TRUE(log.stays.empty()) << "no point lies within the offset";
  collider.contactOffset = 0.01f;
  StepFrame();
  EXPECT_EQ(log.stays.size(), 0u) << "the contact begins again with an enter";
  StepFrame();
  EXPECT_EQ(log.stays.size(), 1u);
}

TEST_F(WorldTest, NewCollidersTakeTheDefaultContactOffset) {
  EXPECT_FLOAT_EQ(Physics::DefaultContactOffset(), 0.01f);
  Physics::SetDefaultContactOffset(0.001f);
  EXPECT_FLOAT_EQ(Box("after", {0, 0, 0}).contactOffset, 0.001f);
  Physics::SetDefaultContactOffset(0);
  EXPECT_FLOAT_EQ(Physics::DefaultContactOffset(), 0.001f) << "0 is refused";
}

}  // namespace
}  // namespace platform
