// Joints on the stepped clock: a hinge's limits, motor and spring, a character joint's swing limit, a configurable
// joint's drive to a target rotation, and joints that give way under torque.
#include <gtest/gtest.h>

#include <vector>

#include "platform/physics/physics.h"
#include "support/client_test.h"

namespace platform {
namespace {

class BreakLog : public Behaviour {
  HRX_OBJECT(BreakLog, Behaviour, "test::BreakLog3D")

 public:
  std::vector<float> breaks;
  void OnJointBreak(float force) override { breaks.push_back(force); }
};

class JointsTest : public hrx::test::ClientTest {
 protected:
  // A bar of 1 m hanging from the world at its top end (at the origin), its centre below.
  template <typename J>
  J& Bar(Vector3 top = {0, 0, 0}, bool gravity = true) {
    auto& object = SceneObject::Create("bar");
    object.Transform().SetPosition(top + Vector3{0, -0.5f, 0});
    auto& box = object.AddComponent<BoxCollider>();
    box.size = {0.1f, 1, 0.1f};
    auto& body = object.AddComponent<Rigidbody>();
    body.useGravity = gravity;
    auto& joint = object.AddComponent<J>();
    joint.anchor = {0, 0.5f, 0};
    return joint;
  }
  static float Lean(const Joint& joint) {  // degrees from hanging straight down, about z
    const Vector3 down = joint.Transform().Rotation() * vec::kDown;
    return std::atan2(down.x, -down.y) * kRad2Deg;
  }
};

TEST_F(JointsTest, AHingeTurnsAboutItsAxisWithinItsLimits) {
  auto& hinge = Bar<HingeJoint>();
  hinge.axis = {0, 0, 1};
  hinge.useLimits = true;
  hinge.limits = {-30, 30};
  Physics::SetGravity({-9.81f, 0, 0});  // pulls it sideways to its limit
  StepFrames(150);
  EXPECT_NEAR(std::abs(hinge.Angle()), 30, 2);
  EXPECT_NEAR(std::abs(Lean(hinge)), 30, 2);
  EXPECT_NEAR(hinge.Transform().Position().z, 0, 1e-3f) << "no turn about the other axes";
  const Vector3 top = hinge.Transform().TransformPoint({0, 0.5f, 0});
  EXPECT_LT(glm::length(top), 0.01f) << "the anchor stays at the pivot";
}

TEST_F(JointsTest, AHingeMotorRunsAtItsSpeedAndASpringPullsToItsAngle) {
  auto& motor = Bar<HingeJoint>({0, 0, 0}, false);
  motor.axis = {0, 0, 1};
  motor.useMotor = true;
  motor.motor = {90, 100};
  auto& spring = Bar<HingeJoint>({5, 0, 0}, false);
  spring.axis = {0, 0, 1};
  spring.useSpring = true;
  spring.spring = {20, 2, 45};
  StepFrames(100);
  EXPECT_NEAR(motor.AngleVelocity(), 90, 3);
  EXPECT_GT(std::abs(motor.Angle()), 60);
  EXPECT_NEAR(spring.Angle(), 45, 3);
}

TEST_F(JointsTest, ACharacterJointHoldsItsSwing) {
  auto& joint = Bar<CharacterJoint>();
  joint.axis = {0, 1, 0};       // twist along the bar
  joint.swingAxis = {0, 0, 1};  // swing about z
  joint.swing1Limit = {20};
  Physics::SetGravity({-9.81f, 0, 0});
  StepFrames(150);
  EXPECT_NEAR(std::abs(Lean(joint)), 20, 2.5f);
}

TEST_F(JointsTest, AConfigurableJointDrivesToItsTargetRotation) {
  auto& joint = Bar<ConfigurableJoint>({0, 0, 0}, false);
  joint.axis = {0, 0, 1};
  joint.targetRotation = AngleAxis(40, {1, 0, 0});  // about the joint's x, which is the world's z
  joint.angularDrive = {50, 5};
  auto& weak = Bar<ConfigurableJoint>({5, 0, 0}, false);
  weak.axis = {0, 0, 1};
  weak.targetRotation = AngleAxis(40, {1, 0, 0});
  weak.angularDrive = {50, 5, 0.01f};  // never more than a hundredth of a newton metre
  StepFrames(150);
  EXPECT_NEAR(std::abs(Lean(joint)), 40, 2);
  EXPECT_LT(std::abs(Lean(weak)), 10);
}

TEST_F(JointsTest, AJointGivesWayPastItsBreakTorque) {
  // A bar held level by a fixed joint at one end: gravity on its far end twists the joint.
  auto makeLever = [&](float breakTorque) -> SceneObject& {
    auto& joint = Bar<FixedJoint>({breakTorque, 0, 0});
    joint.Transform().SetPosition({breakTorque + 0.5f, 0, 0});
    joint.Transform().Rotate({0, 0, 90}, true);
    joint.breakTorque = breakTorque;
    return joint.Owner();
  };
  SceneObject& weak = makeLever(1);
  auto& log = weak.AddComponent<BreakLog>();
  SceneObject& strong = makeLever(50);
  StepFrames(20);
  ASSERT_EQ(log.breaks.size(), 1u);
  EXPECT_GT(log.breaks.front(), 1);
  EXPECT_EQ(weak.GetComponent<FixedJoint>(), nullptr);
  ASSERT_NE(strong.GetComponent<FixedJoint>(), nullptr);
  EXPECT_NEAR(glm::length(strong.GetComponent<FixedJoint>()->CurrentTorque()), 9.81f * 0.5f, 0.5f)
      << "the lever's weight at half a metre";
}

}  // namespace
}  // namespace platform
