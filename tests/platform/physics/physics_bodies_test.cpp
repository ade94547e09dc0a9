// Bodies on the stepped clock: what each force mode does in one step, torques, forces off the centre, explosions,
// drag, frozen axes and switching between kinematic and dynamic.
#include <gtest/gtest.h>

#include <string>

#include "platform/physics/physics.h"
#include "support/client_test.h"

namespace platform {
namespace {

constexpr float kStep = 0.02f;

class BodiesTest : public hrx::test::ClientTest {
 protected:
  // A weightless-floating body: no gravity and no drag, so only what a test adds moves it.
  Rigidbody& Floating(Vector3 position = {0, 0, 0}, float mass = 2) {
    auto& object = SceneObject::Create("body");
    object.Transform().SetPosition(position);
    object.AddComponent<BoxCollider>();
    auto& body = object.AddComponent<Rigidbody>();
    body.mass = mass;
    body.useGravity = false;
    body.angularDrag = 0;
    return body;
  }
};

// Between steps a body's own colliders change: each change must reach the shape that rays and contacts meet, for a
// kinematic body (whose one centred collider is its shape itself) as for a dynamic one.
TEST_F(BodiesTest, ABodysOwnCollidersAreTakenUpAsTheyAreSwitchedAddedAndDestroyed) {
  for (const bool kinematic : {true, false}) {
    SCOPED_TRACE(kinematic ? "kinematic" : "dynamic");
    Rigidbody& body = Floating({0, 0, 10});
    body.SetIsKinematic(kinematic);
    SceneObject& object = body.Owner();
    const Ray ray{{0, 0, 0}, {0, 0, 1}};
    const auto hit = [&]() -> const Collider* {
      Physics::Simulate(kStep);
      const auto found = Physics::Raycast(ray, 100);
      return found ? found->collider.Get() : nullptr;
    };
    auto* box = object.GetComponent<BoxCollider>();
    EXPECT_EQ(hit(), box);
    box->enabled = false;
    EXPECT_EQ(hit(), nullptr) << "disabled";
    box->enabled = true;
    EXPECT_EQ(hit(), box) << "enabled again";
    auto& sphere = object.AddComponent<SphereCollider>();
    sphere.center = {0, 0, -2};
    EXPECT_EQ(hit(), &sphere) << "added nearer the origin";
    SceneObject::Destroy(&sphere);
    EXPECT_EQ(hit(), box) << "destroyed, not yet freed";
    SceneObject::DestroyImmediate(box);
    auto& last = object.AddComponent<SphereCollider>();
    EXPECT_EQ(hit(), &last) << "one freed and another made in its place";
    EXPECT_NEAR(Physics::Raycast(ray, 100)->distance, 9.5f, 1e-3f);
    SceneObject::Destroy(&object);
    StepFrame();
  }
}

TEST_F(BodiesTest, EachForceModeChangesTheVelocityByItsOwnRule) {
  struct Case {
    ForceMode mode;
    float expected;  // velocity after one step, for 4 units along x on a body of 2 kg
  };
  for (const Case& c : {Case{ForceMode::kForce, 4 / 2.0f * kStep}, Case{ForceMode::kAcceleration, 4 * kStep},
                        Case{ForceMode::kImpulse, 4 / 2.0f}, Case{ForceMode::kVelocityChange, 4}}) {
    auto& body = Floating();
    StepFrame();
    body.AddForce({4, 0, 0}, c.mode);
    EXPECT_EQ(body.Velocity().x, 0) << "nothing before the step";
    StepFrame();
    EXPECT_NEAR(body.Velocity().x, c.expected, 1e-4f) << static_cast<int>(c.mode);
    SceneObject::Destroy(&body.Owner());
    StepFrame();
  }
}

TEST_F(BodiesTest, TorquesTurnThroughTheInertiaOrPastIt) {
  struct Case {
    ForceMode mode;
    bool throughInertia;
    float seconds;  // 1 for the modes that act at once
  };
  for (const Case& c : {Case{ForceMode::kForce, true, kStep}, Case{ForceMode::kAcceleration, false, kStep},
                        Case{ForceMode::kImpulse, true, 1}, Case{ForceMode::kVelocityChange, false, 1}}) {
    auto& body = Floating();
    StepFrame();
    const float inertia = body.InertiaTensor().z;
    ASSERT_GT(inertia, 0);
    body.AddTorque({0, 0, 1}, c.mode);
    StepFrame();
    const float expected = (c.throughInertia ? 1 / inertia : 1) * c.seconds;
    EXPECT_NEAR(body.AngularVelocity().z, expected, 1e-3f * std::max(1.0f, expected)) << static_cast<int>(c.mode);
    EXPECT_NEAR(body.Velocity().x, 0, 1e-6f);
    SceneObject::Destroy(&body.Owner());
    StepFrame();
  }
}

TEST_F(BodiesTest, AForceOffTheCentrePushesAndTurns) {
  auto& body = Floating();
  StepFrame();
  body.AddForceAtPosition({0, 1, 0}, {1, 0, 0}, ForceMode::kImpulse);
  StepFrame();
  EXPECT_NEAR(body.Velocity().y, 0.5f, 1e-4f);
  EXPECT_NEAR(body.AngularVelocity().z, 1 / body.InertiaTensor().z, 1e-3f);  // lever (1, 0, 0) × (0, 1, 0)
}

TEST_F(BodiesTest, AnExplosionFallsOffWithDistanceAndTipsUpwards) {
  struct Case {
    Vector3 position;
    float upwards;
    Vector3 expected;  // velocity after an impulse of 100 on 1 kg, radius 10, from the origin
  };
  const float diagonal = 50 / std::sqrt(2.0f);
  for (const Case& c : {Case{{2.5f, 0, 0}, 0, {75, 0, 0}}, Case{{0, 0, -5}, 0, {0, 0, -50}},
                        Case{{5, 0, 0}, 5, {diagonal, diagonal, 0}}, Case{{12, 0, 0}, 0, {0, 0, 0}}}) {
    auto& body = Floating(c.position, 1);
    body.AddExplosionForce(100, {0, 0, 0}, 10, c.upwards, ForceMode::kImpulse);
    StepFrame();
    EXPECT_TRUE(ApproximatelyEqual(body.Velocity() * 1e-3f, c.expected * 1e-3f))
        << c.position.x << "," << c.position.z << ": " << body.Velocity().x << "," << body.Velocity().y;
    SceneObject::Destroy(&body.Owner());
    StepFrame();
  }
  auto& far = Floating({40, 0, 0}, 1);
  far.AddExplosionForce(100, {0, 0, 0}, 0, 0, ForceMode::kImpulse);
  StepFrame();
  EXPECT_NEAR(far.Velocity().x, 100, 1e-3f) << "a radius of 0 pushes at any distance";
}

TEST_F(BodiesTest, DragSlowsByTheStepAndIsNotCappedAtOne) {
  auto& body = Floating();
  body.drag = 1;
  body.angularDrag = 3;
  StepFrame();
  body.SetVelocity({10, 0, 0});
  body.SetAngularVelocity({0, 0, 10});
  StepFrame();
  EXPECT_NEAR(body.Velocity().x, 10 / (1 + kStep * 1), 1e-3f);
  EXPECT_NEAR(body.AngularVelocity().z, 10 / (1 + kStep * 3), 1e-3f);
}

// Whether gravity pulls a body is its own setting, read at every step: it holds while the world's gravity changes
// and while the body leaves and joins the world again (a change of layer), and a change of it is taken up at once.
TEST_F(BodiesTest, GravityPullsOnlyBodiesThatUseItAcrossWorldAndLayerChanges) {
  Rigidbody& floating = Floating({0, 10, 0});
  Rigidbody& falling = Floating({5, 10, 0});
  falling.useGravity = true;
  StepFrames(3);
  Physics::SetGravity({0, -20, 0});
  floating.SetVelocity({0, 0, 0});
  falling.SetVelocity({0, 0, 0});
  StepFrame();
  EXPECT_EQ(floating.Velocity(), Vector3(0, 0, 0)) << "the world's new gravity left alone";
  EXPECT_NEAR(falling.Velocity().y, -20 * kStep, 1e-4f);

  floating.Owner().SetLayer(3);
  StepFrame();
  EXPECT_EQ(floating.Velocity(), Vector3(0, 0, 0)) << "joined the world again on another layer";

  floating.useGravity = true;
  StepFrame();
  EXPECT_NEAR(floating.Velocity().y, -20 * kStep, 1e-4f);
  falling.useGravity = false;
  falling.SetVelocity({0, 0, 0});
  StepFrame();
  EXPECT_EQ(falling.Velocity(), Vector3(0, 0, 0));
}

TEST_F(BodiesTest, FrozenAxesNeitherMoveNorTurn) {
  auto& body = Floating({0, 3, 0});
  body.useGravity = true;
  body.constraints = RigidbodyConstraints::kFreezePositionY | RigidbodyConstraints::kFreezeRotation;
  StepFrame();
  body.SetVelocity({1, 5, 0});
  body.AddTorque({3, 2, 1}, ForceMode::kVelocityChange);
  body.AddForce({0, 50, 0}, ForceMode::kImpulse);
  StepFrames(50);
  EXPECT_NEAR(body.Transform().Position().y, 3, 1e-4f);
  EXPECT_NEAR(body.Transform().Position().x, 1, 0.02f);
  EXPECT_TRUE(ApproximatelyEqual(body.Transform().Rotation(), IdentityQuaternion()));
}

TEST_F(BodiesTest, SwitchingToDynamicKeepsThePoseAndStartsFromRestOrAGivenVelocity) {
  auto& body = Floating({0, 10, 0});
  body.useGravity = true;
  StepFrames(20);
  ASSERT_LT(body.Velocity().y, -3);
  body.SetIsKinematic(true);
  StepFrame();
  const float held = body.Transform().Position().y;
  StepFrames(10);
  EXPECT_EQ(body.Transform().Position().y, held) << "a kinematic body stays where its transform is";
  body.Transform().SetPosition({0, 5, 0});
  body.SetIsKinematic(false);
  StepFrame();
  EXPECT_NEAR(body.Transform().Position().y, 5, 0.01f);
  EXPECT_NEAR(body.Velocity().y, -9.81f * kStep, 1e-3f) << "from rest";

  StepFrames(10);
  body.SetIsKinematic(true);
  body.SetIsKinematic(false);  // between two steps: the motion is cleared
  StepFrame();
  EXPECT_NEAR(body.Velocity().y, -9.81f * kStep, 1e-3f);

  body.SetIsKinematic(true);
  StepFrame();
  body.SetIsKinematic(false);
  body.SetVelocity({2, 0, 0});
  StepFrame();
  EXPECT_NEAR(body.Velocity().x, 2, 1e-4f);
}

TEST_F(BodiesTest, ARestingBodyFallsAsleepAndWakesWhenTouched) {
  auto& ground = SceneObject::Create("ground");
  ground.Transform().SetPosition({0, -0.5f, 0});
  ground.AddComponent<BoxCollider>().size = {10, 1, 10};
  auto& body = Floating({0, 0.5f, 0});
  body.useGravity = true;
  StepFrames(200);
  EXPECT_TRUE(body.IsSleeping());
  body.AddForce({0, 5, 0}, ForceMode::kVelocityChange);
  StepFrame();
  EXPECT_FALSE(body.IsSleeping());
  EXPECT_GT(body.Velocity().y, 4);
  body.Sleep();
  StepFrame();
  EXPECT_TRUE(body.IsSleeping());
  EXPECT_EQ(body.Velocity(), Vector3(0, 0, 0)) << "a body sent to sleep stops";
  body.WakeUp();
  StepFrames(5);
  EXPECT_LT(body.Velocity().y, 0) << "awake again, it falls";
}

// IsSleeping reads what the world made of Sleep and WakeUp at the next step, also for a body that was asleep or awake
// for many steps before: a kinematic body never sleeps, and a resting one woken falls asleep again.
TEST_F(BodiesTest, IsSleepingFollowsTheWorldAfterSleepAndWakeUp) {
  auto& ground = SceneObject::Create("ground");
  ground.Transform().SetPosition({0, -0.5f, 0});
  ground.AddComponent<BoxCollider>().size = {10, 1, 10};
  Rigidbody& kinematic = Floating({3, 2, 0});
  kinematic.SetIsKinematic(true);
  Rigidbody& resting = Floating({0, 0.5f, 0});
  resting.useGravity = true;
  StepFrames(200);
  ASSERT_FALSE(kinematic.IsSleeping());
  ASSERT_TRUE(resting.IsSleeping());

  kinematic.Sleep();
  EXPECT_TRUE(kinematic.IsSleeping());
  StepFrame();
  EXPECT_FALSE(kinematic.IsSleeping()) << "a kinematic body stays awake";

  resting.WakeUp();
  EXPECT_FALSE(resting.IsSleeping());
  StepFrame();
  EXPECT_FALSE(resting.IsSleeping());
  StepFrames(200);
  EXPECT_TRUE(resting.IsSleeping()) << "left alone, it falls asleep again";
  resting.Sleep();
  StepFrame();
  EXPECT_TRUE(resting.IsSleeping());
}

}  // namespace
}  // namespace platform
