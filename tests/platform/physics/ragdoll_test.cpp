// Rag dolls and puppets on the stepped clock. A rag doll's bodies follow the bones while kinematic and carry on from
// their pose and speed once simulated. A puppet's pins hold its bodies to the animated bones, its muscles turn them
// to the animated angles, its mapping draws the bones where the bodies are, and Dead lets it fall limp.
#include <gtest/gtest.h>

#include <string>

#include "platform/physics/physics.h"
#include "platform/physics/puppet.h"
#include "platform/physics/ragdoll.h"
#include "support/client_test.h"

namespace platform {
namespace {

// A character of three bones: hips at `hipsAt`, the spine 0.5 m above, the head 0.4 m above that.
struct Model {
  SceneObject* root = nullptr;
  Transform* model = nullptr;
  Transform* hips = nullptr;
  Transform* spine = nullptr;
  Transform* head = nullptr;
};

// The test moves the character through `root` and animates the bones below `model`. While both
// stand at the origin, the hips' local position is also their world position.
Model MakeModel(Vector3 hipsAt) {
  Model m;
  m.root = &SceneObject::Create("character");
  m.model = &SceneObject::Create("model", &m.root->Transform()).Transform();
  m.hips = &SceneObject::Create("hips", m.model).Transform();
  m.hips->SetLocalPosition(hipsAt);
  m.spine = &SceneObject::Create("spine", m.hips).Transform();
  m.spine->SetLocalPosition({0, 0.5f, 0});
  m.head = &SceneObject::Create("head", m.spine).Transform();
  m.head->SetLocalPosition({0, 0.4f, 0});
  return m;
}

// Each part names a bone of MakeModel. The hips name no parent and so carry the puppet's root
// body; the spine joins to the hips and the head to the spine.
std::vector<RagdollPart> Parts() {
  RagdollPart hips{.bone = "hips", .radius = 0.15f, .height = 0.5f, .mass = 3};
  RagdollPart spine{.bone = "spine", .parent = "hips", .center = {0, 0.2f, 0}, .radius = 0.12f, .height = 0.4f,
                    .mass = 2, .swing1 = 40, .swing2 = 80};
  RagdollPart head{.bone = "head", .parent = "spine", .shape = RagdollShape::kSphere, .center = {0, 0.1f, 0},
                   .radius = 0.1f, .mass = 1};
  return {hips, spine, head};
}

// The unsigned angle in degrees between the two world rotations, so a turn shared by both cancels
// out.
float RelativeAngle(const Transform& parent, const Transform& child) {
  return Angle(parent.Rotation(), child.Rotation());
}

class RagdollTest : public hrx::test::ClientTest {};

TEST_F(RagdollTest, KinematicBodiesFollowTheBonesAndSimulatedOnesCarryOnFromThere) {
  Model m = MakeModel({0, 2, 0});
  auto& ragdoll = m.model->Owner().AddComponent<Ragdoll>();
  ragdoll.parts = Parts();
  ragdoll.Build();
  ASSERT_EQ(ragdoll.Bodies().size(), 3u);
  // At 0.02 s a frame, 0.02 m per step makes 1 m/s; the hips end at x = 0.4.
  for (int i = 1; i <= 20; ++i) {  // the "animation" carries the hips along x at 1 m/s
    m.hips->SetLocalPosition({i * 0.02f, 2, 0});
    StepFrame();
  }
  Rigidbody& hips = *m.hips->Owner().GetComponent<Rigidbody>();
  EXPECT_NEAR(m.hips->Position().y, 2, 1e-5f) << "gravity does not pull a kinematic part";
  // Nobody sets this velocity: it comes from how far the bone moved the kinematic body in each
  // step.
  EXPECT_NEAR(hips.Velocity().x, 1, 0.01f);

  const Vector3 before = m.hips->Position();
  ragdoll.SetSimulated(true);
  StepFrame();
  // The tolerance is smaller than the 0.02 m step, so a body that started from rest would fail.
  // Gravity adds only about 0.004 m in this first step.
  EXPECT_NEAR(m.hips->Position().x, before.x + 0.02f, 0.005f) << "no jump, and on at the speed it had";
  EXPECT_NEAR(m.hips->Position().y, before.y, 0.01f);
  // 1.2 s of free fall is about 7 m, and no ground stops it.
  StepFrames(60);
  EXPECT_LT(m.hips->Position().y, 0) << "the bones follow the falling bodies";
  EXPECT_NEAR(Distance(m.hips->Position(), m.spine->Position()), 0.5f, 0.02f) << "the joints hold";
  // The spine's larger swing limit is 80 degrees; 5 more allow for the joint's give.
  EXPECT_LT(RelativeAngle(*m.hips, *m.spine), 85);
}

class PuppetTest : public hrx::test::ClientTest {
 protected:
  void SetUp() override {
    ClientTest::SetUp();
    m = MakeModel({0, 2, 0});
    auto& object = SceneObject::Create("puppet", &m.root->Transform());
    puppet = &object.AddComponent<Puppet>();
    puppet->targetRoot = m.model;
    puppet->parts = Parts();
    puppet->muscleSpring = 400;
    puppet->muscleDamper = 20;
    // Without mapping the bones stay where a test puts them, so they serve as the animated target
    // to compare the bodies with.
    puppet->mappingWeight = 0;
    puppet->Build();
  }
  // The simulated body, not the bone of that name in `m`. The bone must be one of Parts(), as the
  // result of FindMuscle is dereferenced unchecked.
  Transform& Body(const std::string& bone) { return puppet->FindMuscle(bone)->body->Transform(); }

  Model m;
  Puppet* puppet = nullptr;
};

TEST_F(PuppetTest, PinsHoldTheBodiesToTheAnimatedBonesAndWithoutThemTheyFall) {
  ASSERT_EQ(puppet->Muscles().size(), 3u);
  EXPECT_EQ(puppet->RootBody(), puppet->FindMuscle("hips")->body.Get());
  StepFrames(60);
  for (const char* bone : {"hips", "spine", "head"}) {
    EXPECT_LT(Distance(Body(bone).Position(), FindBone(*m.model, bone)->Position()), 0.05f) << bone;
  }
  puppet->pinWeight = 0;
  StepFrames(60);
  EXPECT_LT(Body("hips").Position().y, 0);
}

TEST_F(PuppetTest, MusclesTurnTheBodiesToTheAnimatedAnglesByTheirWeight) {
  // With neither gravity nor pins, only the muscles are left to turn the bodies.
  Physics::SetGravity({0, 0, 0});
  puppet->pinWeight = 0;
  m.spine->SetLocalRotation(Euler(0, 0, 50));
  StepFrames(100);
  EXPECT_NEAR(RelativeAngle(Body("hips"), Body("spine")), 50, 4);

  puppet->FindMuscle("spine")->muscleWeight = 0;  // a muscle of its own weight 0 lets that joint be
  m.spine->SetLocalRotation(IdentityQuaternion());
  StepFrames(100);
  // The joint stood near 50 degrees and its target is now 0, so a muscle still at work would have
  // brought it well below 40.
  EXPECT_GT(RelativeAngle(Body("hips"), Body("spine")), 40);
}

TEST_F(PuppetTest, TheMappingDrawsTheBonesAtTheBodiesAndGivesTheAnimationBack) {
  puppet->pinWeight = 0;
  puppet->mappingWeight = 1;
  StepFrames(20);
  EXPECT_LT(Distance(m.hips->Position(), Body("hips").Position()), 1e-4f) << "drawn where the body fell";
  EXPECT_LT(m.hips->Position().y, 1.9f);
  puppet->mappingWeight = 0.5f;
  StepFrame();
  // The last frame drew the hips at the body. Half way from {0, 2, 0} shows that the blend starts
  // from the animated pose, not from what was drawn before.
  const Vector3 halfway = (Vector3{0, 2, 0} + Body("hips").Position()) * 0.5f;
  EXPECT_LT(Distance(m.hips->Position(), halfway), 1e-3f);
  puppet->mappingWeight = 0;
  StepFrame();
  EXPECT_TRUE(ApproximatelyEqual(m.hips->LocalPosition(), {0, 2, 0})) << "the animated pose is back";
}

TEST_F(PuppetTest, DeadGoesLimpAndTheMusclesIgnoreMovesFromAbove) {
  Physics::SetGravity({0, 0, 0});
  StepFrames(10);
  m.root->Transform().SetPosition({3, 0, 0});
  // Dropped before the step, as pins would pull the bodies to the bones at x = 3.
  puppet->pinWeight = 0;
  StepFrame();
  EXPECT_NEAR(Body("hips").Position().x, 0, 0.01f) << "moving the character does not carry the bodies";

  Physics::SetGravity({0, -9.81f, 0});
  // Full pins would hold the hips near their bone, so the fall below can only come from the state.
  puppet->pinWeight = 1;
  puppet->SetState(PuppetState::kDead);
  StepFrames(60);
  EXPECT_LT(Body("hips").Position().y, 0) << "no pins";
  EXPECT_NEAR(Distance(Body("hips").Position(), Body("spine").Position()), 0.5f, 0.02f) << "joints hold";
}

TEST_F(PuppetTest, DisabledTakesTheBodiesOutAndActivePutsThemBackAtTheBones) {
  // At full mapping the bones would be drawn at the bodies, so bones that keep the animated pose
  // show that the disabled mode stops the mapping too.
  puppet->mappingWeight = 1;
  puppet->SetMode(PuppetMode::kDisabled);
  EXPECT_FALSE(Body("hips").Owner().ActiveSelf());
  m.hips->SetLocalPosition({5, 2, 0});
  StepFrames(10);
  EXPECT_TRUE(ApproximatelyEqual(m.hips->LocalPosition(), {5, 2, 0})) << "the bones show the animation";
  puppet->SetMode(PuppetMode::kActive);
  EXPECT_TRUE(Body("hips").Owner().ActiveSelf());
  // Checked before a frame runs: SetMode itself places the bodies.
  EXPECT_LT(Distance(Body("hips").Position(), m.hips->Position()), 1e-4f);
  StepFrame();
  // The 5 m jump must not count as motion: over one 0.02 s step it would be 250 m/s and fling the
  // bodies away.
  EXPECT_LT(Distance(Body("hips").Position(), {5, 2, 0}), 0.02f);
}

}  // namespace
}  // namespace platform
