// The 3D world with real bodies on the stepped clock: falling, resting and leaving contacts with their moments on both
// objects, triggers, kinematic bodies, the layer matrix, and joints that give way.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/physics/physics.h"
#include "platform/scene/frame_loop.h"
#include "support/client_test.h"

namespace platform {
namespace {

// Tests drop, push and join real rigid bodies and check where they end up and which contact
// moments reached them. A behaviour attached to an object records its callbacks as strings,
// collision records and break forces. Tests build the scene first, then step frames, then read the
// log and the transforms, because the log fills only while frames are stepped. Where a test looks
// at a second phase, it clears the recorded moments before stepping on.
class ContactLog3D : public Behaviour {
  HRX_OBJECT(ContactLog3D, Behaviour, "test::ContactLog3D")

 public:
  std::vector<std::string> moments;
  std::vector<Collision> collisions;
  std::vector<float> breaks;

  // Matches whole strings, so enter and exit of a trigger must be asked for with the other
  // object's name, as in "TriggerEnter:box", while "TriggerStay" is stored bare.
  int Count(const std::string& moment) const {
    return static_cast<int>(std::count(moments.begin(), moments.end(), moment));
  }

  void OnCollisionEnter(const Collision& c) override { Note("CollisionEnter", c); }
  void OnCollisionStay(const Collision& c) override { Note("CollisionStay", c); }
  void OnCollisionExit(const Collision& c) override { Note("CollisionExit", c); }
  void OnTriggerEnter(Component& other) override { moments.push_back("TriggerEnter:" + other.Owner().Name()); }
  void OnTriggerStay(Component& other) override { moments.push_back("TriggerStay"); }
  void OnTriggerExit(Component& other) override { moments.push_back("TriggerExit:" + other.Owner().Name()); }
  void OnJointBreak(float force) override { breaks.push_back(force); }

 private:
  // Keeps a copy of the collision for checks after the step. Trigger moments add nothing to
  // collisions, so the two lists share indexes only while no trigger moment has been logged.
  void Note(const char* moment, const Collision& c) {
    moments.push_back(moment);
    collisions.push_back(c);
  }
};

class DynamicsTest : public hrx::test::ClientTest {
 protected:
  // The box is 1 high and centred at -0.5, so its top face lies at y = 0 and a unit box rests on
  // it with its centre at 0.5.
  BoxCollider& Ground() {
    auto& object = SceneObject::Create("ground");
    object.Transform().SetPosition({0, -0.5f, 0});
    auto& box = object.AddComponent<BoxCollider>();
    box.size = {20, 1, 20};
    return box;
  }
  Rigidbody& Body(const std::string& name, Vector3 position) {
    auto& object = SceneObject::Create(name);
    object.Transform().SetPosition(position);
    object.AddComponent<BoxCollider>();
    return object.AddComponent<Rigidbody>();
  }
};

TEST_F(DynamicsTest, ABoxFallsComesToRestAndLeavesWithEveryMomentOnBothObjects) {
  auto& ground = Ground();
  auto& groundLog = ground.Owner().AddComponent<ContactLog3D>();
  auto& body = Body("box", {0, 3, 0});
  auto& log = body.Owner().AddComponent<ContactLog3D>();
  // The 2.5 m drop takes about 0.7 s, or 36 steps of 0.02 s, which leaves more than a hundred
  // steps for resting contact.
  StepFrames(150);
  EXPECT_NEAR(body.Transform().Position().y, 0.5f, 0.05f);
  EXPECT_NEAR(body.Velocity().y, 0, 0.05f);
  EXPECT_EQ(log.Count("CollisionEnter"), 1);
  EXPECT_EQ(groundLog.Count("CollisionEnter"), 1);
  EXPECT_GT(log.Count("CollisionStay"), 50);
  EXPECT_EQ(log.Count("CollisionExit"), 0);
  ASSERT_FALSE(log.collisions.empty());
  EXPECT_EQ(log.collisions.front().collider.Get(), &ground);
  // The normal points towards the object that gets the callback: up for the box, down for the
  // ground.
  EXPECT_NEAR(log.collisions.front().normal.y, 1, 1e-3f);
  EXPECT_NEAR(groundLog.collisions.front().normal.y, -1, 1e-3f);
  // This is the speed of the impact, near 7 m/s after 2.5 m of fall, not the speed left once the
  // contact was resolved.
  EXPECT_LT(log.collisions.front().relativeVelocity.y, -3);

  // Moving the transform alone reports nothing; the exit arrives on both objects with the next
  // step.
  body.Transform().SetPosition({0, 10, 0});
  body.SetVelocity({0, 0, 0});
  StepFrame();
  EXPECT_EQ(log.Count("CollisionExit"), 1);
  EXPECT_EQ(groundLog.Count("CollisionExit"), 1);
}

TEST_F(DynamicsTest, ATriggerSensesABodyPassingThroughAndHoldsNothingUp) {
  auto& zone = SceneObject::Create("zone");
  zone.Transform().SetPosition({0, 2, 0});
  auto& sphere = zone.AddComponent<SphereCollider>();
  sphere.radius = 1;
  sphere.isTrigger = true;
  auto& zoneLog = zone.AddComponent<ContactLog3D>();
  auto& body = Body("box", {0, 6, 0});
  auto& log = body.Owner().AddComponent<ContactLog3D>();
  // The box overlaps the sphere while its centre is between y = 3.5 and 0.5, roughly 17 steps, so
  // several stays fall between the one enter and the one exit. With no ground below, it then drops
  // on past -5.
  StepFrames(100);
  EXPECT_EQ(zoneLog.Count("TriggerEnter:box"), 1);
  EXPECT_EQ(zoneLog.Count("TriggerExit:box"), 1);
  EXPECT_EQ(log.Count("TriggerEnter:zone"), 1);
  EXPECT_GT(zoneLog.Count("TriggerStay"), 2);
  EXPECT_EQ(log.Count("CollisionEnter"), 0);
  EXPECT_LT(body.Transform().Position().y, -5);
  // Queries meet triggers unless told not to.
  EXPECT_TRUE(Physics::Raycast({{0, 10, 0}, {0, -1, 0}}, 10));
  // The box is already below the ray's end at y = 0, so the zone is the one thing the ray can meet
  // and the setting alone changes the answer.
  Physics::SetQueriesHitTriggers(false);
  EXPECT_FALSE(Physics::Raycast({{0, 10, 0}, {0, -1, 0}}, 10));
}

TEST_F(DynamicsTest, BodiesAreHitByRaysWhereTheyStandAfterTheStep) {
  Ground();
  auto& body = Body("box", {0, 5, 0});
  StepFrames(100);
  const auto hit = Physics::Raycast({{0, 10, 0}, {0, -1, 0}});
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->collider.Get(), body.Owner().GetComponent<BoxCollider>());
  // The resting box has its centre at 0.5, so the ray from above meets its top face at 1 and not
  // the ground at 0.
  EXPECT_NEAR(hit->point.y, 1, 0.05f);
}

TEST_F(DynamicsTest, IgnoredLayersPassThroughEachOther) {
  auto& ground = Ground();
  ground.Owner().SetLayer(9);
  auto& body = Body("ghost", {0, 2, 0});
  body.Owner().SetLayer(10);
  // Set as (9, 10) and read back as (10, 9): the order of the two layers makes no difference.
  Physics::IgnoreLayerCollision(9, 10);
  EXPECT_TRUE(Physics::GetIgnoreLayerCollision(10, 9));
  StepFrames(100);
  EXPECT_LT(body.Transform().Position().y, -5);
}

TEST_F(DynamicsTest, KinematicBodiesFollowTheirTransformAndPushDynamicOnes) {
  auto& pusher = Body("pusher", {-3, 0, 0});
  pusher.SetIsKinematic(true);
  auto& crate = Body("crate", {0, 0, 0});
  // There is no ground here, so with gravity the crate would drop out of the pusher's path.
  crate.useGravity = false;
  auto& log = crate.Owner().AddComponent<ContactLog3D>();
  for (int i = 1; i <= 100; ++i) {
    // Each target is 0.04 further on, or 2 m/s, and the last is -3 + 100 * 0.04 = 1. Both boxes
    // are 1 wide, so the crate must end near 2 or beyond.
    pusher.MovePosition({-3 + i * 0.04f, 0, 0});
    StepFrame();
  }
  EXPECT_NEAR(pusher.Transform().Position().x, 1, 1e-3f);
  EXPECT_GT(crate.Transform().Position().x, 1.5f);
  // At least one, since a crate knocked ahead can be caught up with and hit again.
  EXPECT_GE(log.Count("CollisionEnter"), 1);
}

// Two kinematic bodies pass through each other without a word; a trigger on either makes them meet, and a body made
// dynamic again meets the other at once.
TEST_F(DynamicsTest, KinematicBodiesMeetOnlyThroughTriggers) {
  auto& mover = Body("mover", {-3, 0, 0});
  mover.SetIsKinematic(true);
  auto& still = Body("still", {0, 0, 0});
  still.SetIsKinematic(true);
  auto& log = still.Owner().AddComponent<ContactLog3D>();
  // Carries the mover from x = -3 to 3 through the still body at 0. A later sweep begins by
  // sending it from 3 back to -3 in a single step.
  const auto sweep = [&] {
    for (int i = 0; i <= 60; ++i) {
      mover.MovePosition({-3 + i * 0.1f, 0, 0});
      StepFrame();
    }
  };
  sweep();
  EXPECT_TRUE(log.moments.empty());
  mover.Owner().GetComponent<BoxCollider>()->isTrigger = true;
  sweep();
  EXPECT_EQ(log.Count("TriggerEnter:mover"), 1);
  mover.Owner().GetComponent<BoxCollider>()->isTrigger = false;
  still.SetIsKinematic(false);
  // Keeps the newly dynamic body at the mover's height, so that the sweep can hit it.
  still.useGravity = false;
  log.moments.clear();
  sweep();
  EXPECT_GE(log.Count("CollisionEnter"), 1);
}

TEST_F(DynamicsTest, AJointGivesWayPastItsBreakForce) {
  auto& strong = Body("strong", {0, 5, 0});
  strong.Owner().AddComponent<FixedJoint>().breakForce = 100;
  auto& weak = Body("weak", {5, 5, 0});
  // A hanging body of the default mass weighs about 9.81 N, which lies between the two limits:
  // over 3, under 100.
  weak.Owner().AddComponent<FixedJoint>().breakForce = 3;
  auto& weakLog = weak.Owner().AddComponent<ContactLog3D>();
  StepFrames(50);
  ASSERT_EQ(weakLog.breaks.size(), 1u);
  EXPECT_NEAR(weakLog.breaks.front(), 3, 0.01f);  // the force it gave way under
  // Breaking removes the joint component itself, and the body falls freely from then on.
  EXPECT_EQ(weak.Owner().GetComponent<FixedJoint>(), nullptr);
  EXPECT_NE(strong.Owner().GetComponent<FixedJoint>(), nullptr);
  EXPECT_NEAR(strong.Transform().Position().y, 5, 0.05f);
  EXPECT_LT(weak.Transform().Position().y, 3);
}

// Both objects destroy themselves and each other from inside the same contact, so each may be
// asked for twice while moments are still being delivered. The error count shows that no callback
// failed on the way.
TEST_F(DynamicsTest, ABodyDestroyedByItsOwnContactIsSafe) {
  class DestroyOnEnter : public Behaviour {
   public:
    void OnCollisionEnter(const Collision& c) override {
      SceneObject::Destroy(&Owner());
      // The record refers to the collider through a handle, which is checked for null before its
      // owner is used.
      if (Component* other = c.collider.Get()) SceneObject::Destroy(&other->Owner());
    }
  };
  Ground().Owner().AddComponent<DestroyOnEnter>();
  Body("box", {0, 2, 0}).Owner().AddComponent<DestroyOnEnter>();
  StepFrames(60);
  EXPECT_EQ(SceneObject::Find("ground"), nullptr);
  EXPECT_EQ(SceneObject::Find("box"), nullptr);
  EXPECT_EQ(FrameLoop::ErrorCount(), 0u);
}

// A body that turns solid while it lies in a wall ends its trigger contact and collides at once, and back again.
TEST_F(DynamicsTest, ABodyTurningSolidInsideAWallCollidesWithItAtOnce) {
  Ground();
  auto& object = SceneObject::Create("ball");
  // With a radius of 0.5 the ball reaches down to -0.3, well into the ground. Gravity is off, so
  // it stays there while it is a trigger.
  object.Transform().SetPosition({0, 0.2f, 0});
  auto& sphere = object.AddComponent<SphereCollider>();
  sphere.radius = 0.5f;
  sphere.isTrigger = true;
  auto& body = object.AddComponent<Rigidbody>();
  body.useGravity = false;
  auto& log = object.AddComponent<ContactLog3D>();
  StepFrames(3);
  ASSERT_EQ(log.Count("TriggerEnter:ground"), 1);
  log.moments.clear();
  sphere.isTrigger = false;
  StepFrame();
  ASSERT_GE(log.moments.size(), 2u);
  // The old kind of contact must end before the new one begins, or a listener would hold both for
  // the same pair.
  EXPECT_EQ(log.moments[0], "TriggerExit:ground");
  EXPECT_EQ(log.moments[1], "CollisionEnter");
  // The step that begins a contact reports its enter alone; stays start with a later step.
  EXPECT_EQ(log.Count("CollisionStay"), 0);
  // The solid contact may have pushed the ball out, so it is put back at the same depth and
  // stopped before the reverse switch.
  object.Transform().SetPosition({0, 0.2f, 0});
  body.SetVelocity({0, 0, 0});
  log.moments.clear();
  sphere.isTrigger = true;
  StepFrame();
  ASSERT_GE(log.moments.size(), 2u);
  EXPECT_EQ(log.moments[0], "CollisionExit");
  EXPECT_EQ(log.moments[1], "TriggerEnter:ground");
}

}  // namespace
}  // namespace platform
