// Colliders below a body's object: they join the nearest body up the parent chain as shapes of it, move with it,
// report it, and raise their moments on their own object and on the body's; triggers among them sense without
// pushing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/run_local.h"
#include "platform/physics/physics.h"
#include "platform/scene/frame_loop.h"
#include "support/client_test.h"

namespace platform {
namespace {

class MomentLog : public Behaviour {
  HRX_OBJECT(MomentLog, Behaviour, "test::ChildColliderMoments")

 public:
  std::vector<std::string> moments;
  std::vector<Collision> collisions;

  int Count(const std::string& moment) const {
    return static_cast<int>(std::count(moments.begin(), moments.end(), moment));
  }

  void OnCollisionEnter(const Collision& c) override {
    moments.push_back("CollisionEnter");
    collisions.push_back(c);
  }
  void OnTriggerEnter(Component& other) override { moments.push_back("TriggerEnter:" + other.Owner().Name()); }
};

// Ends the run from its first collision, as a game's "level over" may; the run takes the world with it.
bool g_runEnded = false;
class EndsTheRun : public Behaviour {
  HRX_OBJECT(EndsTheRun, Behaviour, "test::ChildColliderEndsTheRun")

 public:
  void OnCollisionEnter(const Collision&) override {
    g_runEnded = true;
    EndRun();
  }
};

class ChildCollidersTest : public hrx::test::ClientTest {
 protected:
  BoxCollider& Ground() {
    auto& object = SceneObject::Create("ground");
    object.Transform().SetPosition({0, -0.5f, 0});
    auto& box = object.AddComponent<BoxCollider>();
    box.size = {20, 1, 20};
    return box;
  }
  // A body with no collider of its own and a unit box one unit below it.
  Rigidbody& BodyOverChild(Vector3 position) {
    auto& object = SceneObject::Create("body");
    object.Transform().SetPosition(position);
    auto& body = object.AddComponent<Rigidbody>();
    auto& child = SceneObject::Create("child", &object.Transform());
    child.Transform().SetLocalPosition({0, -1, 0});
    child.AddComponent<BoxCollider>();
    return body;
  }
  static SceneObject& ChildOf(Rigidbody& body) { return body.Transform().GetChild(0).Owner(); }
};

TEST_F(ChildCollidersTest, AChildColliderReportsTheNearestBodyUpItsParents) {
  auto& body = BodyOverChild({0, 5, 0});
  auto& child = ChildOf(body);
  auto& grandchild = SceneObject::Create("grandchild", &child.Transform());
  auto& deep = grandchild.AddComponent<SphereCollider>();
  EXPECT_EQ(child.GetComponent<BoxCollider>()->AttachedRigidbody(), &body);
  EXPECT_EQ(deep.AttachedRigidbody(), &body);
  auto& own = child.AddComponent<Rigidbody>();
  EXPECT_EQ(deep.AttachedRigidbody(), &own) << "the nearest body wins";
  EXPECT_EQ(SceneObject::Create("loose").AddComponent<BoxCollider>().AttachedRigidbody(), nullptr);
}

TEST_F(ChildCollidersTest, AChildColliderCarriesItsBodyAndTheBodyCarriesIt) {
  Ground();
  auto& body = BodyOverChild({0, 4, 0});
  StepFrames(150);
  // The body rests on its child's box: box centre 0.5 over the ground, the body one unit above that.
  EXPECT_NEAR(body.Transform().Position().y, 1.5f, 0.05f);
  EXPECT_NEAR(body.Velocity().y, 0, 0.05f);
  // A ray finds the box where the body has carried it, and names the body.
  const auto hit = Physics::Raycast(Ray{{0, 0.5f, -5}, {0, 0, 1}});
  ASSERT_TRUE(hit.has_value());
  EXPECT_EQ(hit->transform(), &ChildOf(body).Transform());
  EXPECT_EQ(hit->rigidbody(), &body);
}

TEST_F(ChildCollidersTest, AChildMovedOnItsBodyMovesItsShape) {
  auto& body = BodyOverChild({0, 0, 0});
  body.useGravity = false;
  StepFrame();
  ChildOf(body).Transform().SetLocalPosition({3, 0, 0});
  EXPECT_FALSE(Physics::Raycast(Ray{{0, -1, -5}, {0, 0, 1}}).has_value()) << "no longer where it was";
  const auto hit = Physics::Raycast(Ray{{3, 0, -5}, {0, 0, 1}});
  ASSERT_TRUE(hit.has_value());
  EXPECT_EQ(hit->rigidbody(), &body);
  // Turned with its body: a quarter turn about z carries the child from (3, 0) to (0, 3).
  body.Transform().SetRotation(Euler(0, 0, 90));
  EXPECT_TRUE(Physics::Raycast(Ray{{0, 3, -5}, {0, 0, 1}}).has_value());
}

TEST_F(ChildCollidersTest, ContactsReachTheChildsObjectAndTheBodysOnce) {
  auto& ground = Ground();
  auto& body = BodyOverChild({0, 3, 0});
  auto& bodyLog = body.Owner().AddComponent<MomentLog>();
  auto& childLog = ChildOf(body).AddComponent<MomentLog>();
  auto& groundLog = ground.Owner().AddComponent<MomentLog>();
  StepFrames(100);
  EXPECT_EQ(childLog.Count("CollisionEnter"), 1);
  EXPECT_EQ(bodyLog.Count("CollisionEnter"), 1);
  EXPECT_EQ(groundLog.Count("CollisionEnter"), 1);
  ASSERT_EQ(bodyLog.collisions.size(), 1u);
  EXPECT_EQ(bodyLog.collisions.front().collider.Get(), &ground);
  EXPECT_EQ(bodyLog.collisions.front().ownCollider.Get(), ChildOf(body).GetComponent<BoxCollider>());
  EXPECT_NEAR(bodyLog.collisions.front().normal.y, 1, 1e-3f);
}

// The body's own object hears a child's contact after the child's object does: a run that the child's callback ended
// has taken the world with it, and the step reads nothing of it after that.
TEST_F(ChildCollidersTest, ARunEndedByAChildsCollisionIsNotReadAgainForItsBody) {
  Physics::SetAutoSimulation(false);
  Ground();
  auto& body = BodyOverChild({0, 3, 0});
  ChildOf(body).AddComponent<EndsTheRun>();
  body.Owner().AddComponent<EndsTheRun>();
  g_runEnded = false;
  for (int step = 0; step < 150 && !g_runEnded; ++step) Physics::Simulate(0.02f);
  EXPECT_TRUE(g_runEnded);
  Physics::Simulate(0.02f);  // the next run's world steps from empty
}

// The same from the frame loop's own step: the rest of the frame's fixed steps run on the next run's state.
TEST_F(ChildCollidersTest, ARunEndedByACollisionInTheAutomaticStepLeavesTheFrameWhole) {
  Ground();
  BodyOverChild({0, 3, 0}).Owner().AddComponent<EndsTheRun>();
  g_runEnded = false;
  for (int frame = 0; frame < 100 && !g_runEnded; ++frame) StepFrame(0.05);  // two fixed steps a frame
  ASSERT_TRUE(g_runEnded);
  StepFrame();
  EXPECT_EQ(Time::FrameCount(), 1);
  EXPECT_EQ(FrameLoop::ErrorCount(), 0u);
}

TEST_F(ChildCollidersTest, ATriggerChildOfASolidBodySensesWithoutPushing) {
  // A solid body falls past a wall that only its trigger child (off to its side) passes through.
  auto& object = SceneObject::Create("body");
  object.Transform().SetPosition({0, 3, 0});
  object.AddComponent<BoxCollider>();
  auto& body = object.AddComponent<Rigidbody>();
  body.constraints = RigidbodyConstraints::kFreezeRotation | RigidbodyConstraints::kFreezePositionX |
                     RigidbodyConstraints::kFreezePositionZ;
  auto& sensor = SceneObject::Create("sensor", &object.Transform());
  sensor.Transform().SetLocalPosition({2, 0, 0});
  sensor.AddComponent<BoxCollider>().isTrigger = true;
  auto& wall = SceneObject::Create("wall");
  wall.Transform().SetPosition({2, 0, 0});
  wall.AddComponent<BoxCollider>().size = {1, 0.4f, 4};
  auto& pickup = SceneObject::Create("pickup");
  pickup.Transform().SetPosition({2, -3, 0});
  pickup.AddComponent<SphereCollider>().isTrigger = true;
  auto& bodyLog = object.AddComponent<MomentLog>();
  auto& sensorLog = sensor.AddComponent<MomentLog>();
  StepFrames(60);
  EXPECT_LT(object.Transform().Position().y, -3) << "the wall held the body up";
  EXPECT_EQ(bodyLog.Count("CollisionEnter"), 0);
  EXPECT_EQ(sensorLog.Count("TriggerEnter:wall"), 1);
  EXPECT_EQ(bodyLog.Count("TriggerEnter:wall"), 1);
  EXPECT_EQ(sensorLog.Count("TriggerEnter:pickup"), 1) << "a trigger child meets a trigger that stands";
}

TEST_F(ChildCollidersTest, AChildThatGetsABodyOfItsOwnLeavesTheParentsBody) {
  auto& body = BodyOverChild({0, 0, 0});
  body.useGravity = false;
  StepFrame();
  auto& child = ChildOf(body);
  auto& own = child.AddComponent<Rigidbody>();
  own.useGravity = false;
  const auto hit = Physics::Raycast(Ray{{0, -1, -5}, {0, 0, 1}});
  ASSERT_TRUE(hit.has_value());
  EXPECT_EQ(hit->rigidbody(), &own);
  // Pushed on its own, it moves away from the parent, which stays.
  own.AddForce({0, -5, 0}, ForceMode::kVelocityChange);
  StepFrames(10);
  EXPECT_LT(child.Transform().Position().y, -1.5f);
  EXPECT_NEAR(body.Transform().Position().y, 0, 1e-4f);
}

}  // namespace
}  // namespace platform
