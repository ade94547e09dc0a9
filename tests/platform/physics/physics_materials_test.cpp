// Physics materials on the stepped clock (fixed steps of 0.02 s): bounciness and friction combined from both
// colliders and switched while contacts last, and the world's automatic stepping and record reuse settings.
#include "platform/physics/physics_material.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/assets/asset_codec.h"
#include "platform/core/error.h"
#include "platform/physics/physics.h"
#include "platform/scene/frame_loop.h"
#include "support/client_test.h"

namespace platform {
namespace {

// Checks how two colliders' materials combine into one friction and one bounciness, first as plain
// numbers and then through balls and boxes that bounce or slide. A material is also read from
// bytes and written back, and damaged bytes must be refused. The remaining tests change settings
// of the whole world: whether frames step it and whether collision records are reused. Scenes are
// built and materials assigned before frames are stepped, as the motion measured afterwards
// depends on them.
class MaterialsTest : public hrx::test::ClientTest {
 protected:
  BoxCollider& Ground() {
    auto& object = SceneObject::Create("ground");
    object.Transform().SetPosition({0, -0.5f, 0});
    auto& box = object.AddComponent<BoxCollider>();
    box.size = {40, 1, 40};
    return box;
  }
  Rigidbody& Ball(Vector3 at) {
    auto& object = SceneObject::Create("ball");
    object.Transform().SetPosition(at);
    object.AddComponent<SphereCollider>();
    return object.AddComponent<Rigidbody>();
  }
  // The highest the body rises in `frames` frames after it first moved upwards.
  float HighestAfterBounce(Rigidbody& body, int frames) {
    // Returned unchanged when the body never rises, so a ball that does not bounce fails a height
    // check.
    float highest = -1;
    bool rising = false;
    for (int i = 0; i < frames; ++i) {
      StepFrame();
      // Once set it stays set, which leaves out the height of the first drop. The threshold of 0.5
      // keeps small jitter at rest from counting as a bounce.
      rising = rising || body.Velocity().y > 0.5f;
      if (rising) highest = std::max(highest, body.Position().y);
    }
    return highest;
  }
};

TEST_F(MaterialsTest, CombineModesFollowTheirRank) {
  PhysicsMaterial& ice = PhysicsMaterial::Create("ice");
  ice.dynamicFriction = 0.1f;
  ice.bounciness = 0.2f;
  PhysicsMaterial& rubber = PhysicsMaterial::Create("rubber");
  rubber.dynamicFriction = 0.9f;
  rubber.bounciness = 0.8f;
  // Both materials still have the default mode, the average: (0.1 + 0.9) / 2 = 0.5.
  EXPECT_FLOAT_EQ(PhysicsMaterial::CombinedFriction(&ice, &rubber), 0.5f);
  // One side is enough: the minimum outranks the other material's average.
  rubber.frictionCombine = PhysicsMaterialCombine::kMinimum;
  EXPECT_FLOAT_EQ(PhysicsMaterial::CombinedFriction(&ice, &rubber), 0.1f);
  ice.frictionCombine = PhysicsMaterialCombine::kMultiply;  // outranks the minimum
  EXPECT_NEAR(PhysicsMaterial::CombinedFriction(&ice, &rubber), 0.09f, 1e-6f);
  ice.bounceCombine = PhysicsMaterialCombine::kMaximum;
  EXPECT_FLOAT_EQ(PhysicsMaterial::CombinedBounciness(&ice, nullptr), 0.2f);  // the default material bounces 0
  EXPECT_FLOAT_EQ(PhysicsMaterial::CombinedBounciness(nullptr, nullptr), 0);
}

TEST_F(MaterialsTest, AnArchivedMaterialReadsFromItsBytesAndRefusesDamagedOnes) {
  // 0.25, 0.5 and 1 as little-endian floats, then the multiply and maximum modes.
  const std::vector<std::uint8_t> bytes = {0x00, 0x00, 0x80, 0x3e, 0x00, 0x00, 0x00,
                                           0x3f, 0x00, 0x00, 0x80, 0x3f, 0x01, 0x03};
  // The cast is to a reference, so a decoded asset of another type throws instead of giving null.
  auto& m = dynamic_cast<PhysicsMaterial&>(DecodeAsset("platform::PhysicsMaterial", bytes, "ice", {}));
  EXPECT_EQ(m.dynamicFriction, 0.25f);
  EXPECT_EQ(m.staticFriction, 0.5f);
  EXPECT_EQ(m.bounciness, 1);
  EXPECT_EQ(m.frictionCombine, PhysicsMaterialCombine::kMultiply);
  EXPECT_EQ(m.bounceCombine, PhysicsMaterialCombine::kMaximum);
  BinaryWriter w;
  // Encoding must give back the same 14 bytes: three floats of 4 bytes and one byte for each mode.
  EncodeAsset(m, w);
  EXPECT_EQ(w.Data(), bytes);
  std::vector<std::uint8_t> unknownMode = bytes;
  // The maximum is stored as 3, and 4 names no mode.
  unknownMode.back() = 4;
  EXPECT_THROW(DecodeAsset("platform::PhysicsMaterial", unknownMode, "bad", {}), FormatError);
  // Nine bytes end inside the third float. The check accepts the general error type here, not just
  // a format error.
  EXPECT_THROW(DecodeAsset("platform::PhysicsMaterial", std::span(bytes).first(9), "short", {}), Error);
  std::vector<std::uint8_t> negative = bytes;
  // Sets the sign bit in the top byte of the first float, the dynamic friction, which may not be
  // negative.
  negative[3] = 0xbe;  // -0.25
  EXPECT_THROW(DecodeAsset("platform::PhysicsMaterial", negative, "bad", {}), FormatError);
}

TEST_F(MaterialsTest, ABouncyBallBouncesAndStopsBouncingOnceItsMaterialIsSwitched) {
  BoxCollider& ground = Ground();
  Rigidbody& plain = Ball({-5, 3, 0});
  Rigidbody& bouncy = Ball({5, 3, 0});
  PhysicsMaterial& rubber = PhysicsMaterial::Create("rubber");
  rubber.bounciness = 0.9f;
  // The ground has no material and so bounces 0; the maximum keeps max(0.9, 0) = 0.9 where an
  // average would halve it.
  rubber.bounceCombine = PhysicsMaterialCombine::kMaximum;
  bouncy.Owner().GetComponent<SphereCollider>()->material = &rubber;
  // These frames step the whole world, so the plain ball falls and settles during the same 2 s.
  const float bounced = HighestAfterBounce(bouncy, 100);
  EXPECT_GT(bounced, 1.8f);  // from 2.5 above the ground, most of the speed came back
  EXPECT_LT(plain.Position().y, 0.55f);
  EXPECT_LT(std::abs(plain.Velocity().y), 0.1f);  // the plain one lies still
  // The ground's own material decides now: no bounce, even for contacts that began with rubber.
  PhysicsMaterial& clay = PhysicsMaterial::Create("clay");
  clay.bounceCombine = PhysicsMaterialCombine::kMaximum;  // the higher rank of the two: max(0, 0)
  bouncy.Owner().GetComponent<SphereCollider>()->material = &clay;
  ground.material = &clay;
  StepFrames(150);
  EXPECT_LT(bouncy.Position().y, 0.55f);
  EXPECT_LT(std::abs(bouncy.Velocity().y), 0.1f);
}

TEST_F(MaterialsTest, FrictionSlowsASlidingBoxAsItsMaterialSays) {
  BoxCollider& ground = Ground();
  // Runs one crate over the shared ground and returns its speed after 0.5 s of sliding.
  auto slide = [&](float friction) {
    auto& object = SceneObject::Create("crate");
    object.Transform().SetPosition({0, 0.5f, 0});
    auto& box = object.AddComponent<BoxCollider>();
    auto& body = object.AddComponent<Rigidbody>();
    // Without this, friction at the base could tip the crate over instead of just slowing it.
    body.freezeRotation = true;
    PhysicsMaterial& m = PhysicsMaterial::Create();
    m.dynamicFriction = friction;
    m.frictionCombine = PhysicsMaterialCombine::kMultiply;
    box.material = &m;
    // Crate and ground share the material, so the friction is multiplied by itself; 0 and 1 are
    // the values this leaves as they are.
    ground.material = &m;
    // Lets the crate settle into contact before it is given its speed.
    StepFrames(5);
    body.SetVelocity({4, 0, 0});
    StepFrames(25);
    const float speed = body.Velocity().x;
    SceneObject::Destroy(&object);
    // The step carries out the destruction, so the next crate does not start inside this one.
    StepFrame();
    return speed;
  };
  EXPECT_NEAR(slide(0), 4, 0.05f);
  EXPECT_LT(slide(1), 0.5f);  // mu g t = 9.81 * 0.5 s stops it
}

TEST_F(MaterialsTest, WithoutAutomaticSimulationOnlySimulateMovesTheWorld) {
  Rigidbody& ball = Ball({0, 5, 0});
  EXPECT_TRUE(Physics::AutoSimulation());
  Physics::SetAutoSimulation(false);
  StepFrames(20);
  EXPECT_FLOAT_EQ(ball.Position().y, 5);
  // A direct call moves the world even while automatic stepping is off.
  Physics::Simulate(0.1f);
  EXPECT_LT(ball.Position().y, 5);
  Physics::SetAutoSimulation(true);
  // Measured after the manual step, so the last check sees only what the frames add.
  const float before = ball.Position().y;
  StepFrames(5);
  EXPECT_LT(ball.Position().y, before);
}

class Hits : public Behaviour {
  HRX_OBJECT(Hits, Behaviour, "test::MaterialsHits")

 public:
  int enters = 0;
  std::size_t points = 0;
  void OnCollisionEnter(const Collision& c) override {
    ++enters;
    // Reads the contact points during the callback, so nothing depends on the record outliving it.
    points += c.contacts.size();
  }
};

TEST_F(MaterialsTest, CollisionMomentsArriveWhetherRecordsAreReusedOrNot) {
  Ground();
  EXPECT_TRUE(Physics::ReuseCollisionCallbacks());
  // Switched before the ball exists, so its whole contact is reported without reuse.
  Physics::SetReuseCollisionCallbacks(false);
  Rigidbody& ball = Ball({0, 1, 0});
  auto& hits = ball.Owner().AddComponent<Hits>();
  // The ball drops 0.5 m in about 0.32 s, or 16 steps, and then rests, so one enter is expected.
  StepFrames(40);
  EXPECT_EQ(hits.enters, 1);
  EXPECT_GE(hits.points, 1u);
  EXPECT_FALSE(Physics::ReuseCollisionCallbacks());
}

}  // namespace
}  // namespace platform
