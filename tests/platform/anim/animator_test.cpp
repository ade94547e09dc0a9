// The animator plays named clips frame by frame on the object and the objects below it.
#include "platform/anim/animator.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/assets/asset.h"
#include "support/client_test.h"

namespace platform {
namespace {

class AnimatorTest : public hrx::test::ClientTest {
 protected:
  // A clip that moves the child "arm" along x from 0 to 10 over 2 s.
  AnimationClip& Swing(bool loop) {
    auto& clip = AssetStore::Make<AnimationClip>(loop ? "swing_loop.anim" : "swing.anim");
    clip.loop = loop;
    clip.AddCurve({"arm", AnimatedProperty::kLocalPosition, {{2, {10, 0, 0}}, {0, {0, 0, 0}}}});
    return clip;
  }
};

TEST(AnimationCurve, InterpolatesBetweenKeysAndHoldsTheEnds) {
  const AnimationCurve curve{"", AnimatedProperty::kLocalScale, {{1, {1, 1, 1}}, {3, {3, 5, 1}}}};
  struct Case {
    float time;
    Vector3 value;
  };
  for (const Case& c :
       {Case{0, {1, 1, 1}}, Case{1, {1, 1, 1}}, Case{2, {2, 3, 1}}, Case{3, {3, 5, 1}}, Case{9, {3, 5, 1}}}) {
    EXPECT_EQ(curve.Evaluate(c.time), c.value) << c.time;
  }
  EXPECT_EQ(AnimationCurve{}.Evaluate(1), Vector3(0, 0, 0));
}

TEST_F(AnimatorTest, PlaysTheNamedStateFrameByFrame) {
  auto& body = SceneObject::Create("Body");
  auto& arm = SceneObject::Create("arm", &body.Transform());
  auto& idle = AssetStore::Make<AnimationClip>("idle.anim");
  idle.AddCurve({"", AnimatedProperty::kLocalEulerAngles, {{0, {0, 90, 0}}}});
  auto& animator = body.AddComponent<Animator>();
  animator.AddState("Idle", idle);
  animator.AddState("Swing", Swing(false));
  StepFrame();
  EXPECT_EQ(animator.GetCurrentStateName(), "Idle");
  EXPECT_NEAR(body.Transform().LocalEulerAngles().y, 90, 1e-3);  // the default state starts with the animator

  animator.Play("Swing");
  EXPECT_TRUE(animator.IsPlayingAnimation("Swing"));
  EXPECT_EQ(arm.Transform().LocalPosition(), Vector3(0, 0, 0));
  StepFrame(0.25);
  EXPECT_FLOAT_EQ(arm.Transform().LocalPosition().x, 1.25f);
  EXPECT_FLOAT_EQ(animator.GetCurrentNormalizedTime(), 0.125f);
  animator.speed = 2;
  StepFrame(0.25);
  EXPECT_FLOAT_EQ(arm.Transform().LocalPosition().x, 3.75f);
  StepFrames(5, 0.25);
  EXPECT_FLOAT_EQ(arm.Transform().LocalPosition().x, 10);  // a clip that does not loop holds its end

  animator.Play("Jump");  // no such state: nothing changes
  EXPECT_EQ(animator.GetCurrentStateName(), "Swing");
  animator.Play("Swing");
  EXPECT_EQ(arm.Transform().LocalPosition(), Vector3(0, 0, 0));
}

TEST_F(AnimatorTest, ALoopingClipComesRound) {
  auto& body = SceneObject::Create("Body");
  auto& arm = SceneObject::Create("arm", &body.Transform());
  auto& animator = body.AddComponent<Animator>();
  animator.AddState("Swing", Swing(true));
  StepFrame(0);
  StepFrames(10, 0.25);  // 2.5 s into a 2 s clip
  EXPECT_FLOAT_EQ(arm.Transform().LocalPosition().x, 2.5f);
}

TEST_F(AnimatorTest, ParametersOfEveryKindByNameAndHash) {
  auto& animator = SceneObject::Create("Body").AddComponent<Animator>();
  using Kind = AnimatorControllerParameterType;
  animator.AddParameter({"speed", 0, Kind::Float, 1, 0, false});
  animator.AddParameter({"count", 0, Kind::Int, 0, 2, false});
  animator.AddParameter({"moving", 0, Kind::Bool, 0, 0, true});
  animator.AddParameter({"hit", 0, Kind::Trigger, 0, 0, false});
  animator.SetFloat(Animator::StringToHash("speed"), 3);
  animator.SetInteger("count", 5);
  animator.SetBool("moving", false);
  animator.SetTrigger("hit");
  EXPECT_EQ(animator.GetFloat("speed"), 3);
  EXPECT_EQ(animator.GetInteger(Animator::StringToHash("count")), 5);
  EXPECT_FALSE(animator.GetBool("moving"));
  EXPECT_TRUE(animator.GetBool("hit") == false);  // a trigger is no bool
  animator.ResetTrigger(Animator::StringToHash("hit"));
  animator.SetBool("speed", true);  // another kind: nothing
  EXPECT_EQ(animator.GetFloat("speed"), 3);
  EXPECT_EQ(animator.parameters()[0].defaultFloat, 1);  // the initial values stay
  EXPECT_EQ(animator.parameterCount(), 4);

  // A damped float moves by the share of the damping time that the step covers.
  animator.SetFloat("speed", 4, 0.5f, 0.5f);
  EXPECT_NEAR(animator.GetFloat("speed"), 3 + (1 - std::exp(-1.f)), 1e-5);
  animator.SetFloat("speed", 7, 0, 0.1f);
  EXPECT_EQ(animator.GetFloat("speed"), 7);
}

TEST_F(AnimatorTest, CrossFadeMixesTheStateLeftIntoTheNewOne) {
  auto& body = SceneObject::Create("Body");
  auto& arm = SceneObject::Create("arm", &body.Transform());
  auto& hold = AssetStore::Make<AnimationClip>("hold.anim");
  hold.AddCurve({"arm", AnimatedProperty::kLocalPosition, {{0, {0, 4, 0}}, {2, {0, 4, 0}}}});
  auto& animator = body.AddComponent<Animator>();
  animator.AddState("Hold", hold);
  animator.AddState("Swing", Swing(false));
  StepFrame(0);
  animator.CrossFadeInFixedTime("Swing", 1, 1);  // Swing from 1 s (x = 5) over 1 s
  EXPECT_TRUE(animator.IsInTransition());
  EXPECT_EQ(animator.GetNextStateName(), "Swing");
  StepFrames(2, 0.25);  // frames are capped below 0.5 s
  // Half way: x from Swing at 1.5 s (7.5) by half, y from Hold (4) by half.
  EXPECT_FLOAT_EQ(arm.Transform().LocalPosition().x, 3.75f);
  EXPECT_EQ(animator.GetNextAnimatorStateInfo().shortNameHash, Animator::StringToHash("Swing"));
  StepFrames(2, 0.25);
  EXPECT_FALSE(animator.IsInTransition());
  EXPECT_EQ(animator.GetCurrentStateName(), "Swing");
  EXPECT_FLOAT_EQ(arm.Transform().LocalPosition().x, 10);

  animator.PlayInFixedTime(Animator::StringToHash("Swing"), 0.5f);
  EXPECT_FLOAT_EQ(arm.Transform().LocalPosition().x, 2.5f);
  animator.UpdateAnimator(0.5f);
  EXPECT_FLOAT_EQ(animator.GetCurrentAnimatorStateInfo().normalizedTime, 0.5f);
  animator.Play("Swing", 0.75f);
  EXPECT_FLOAT_EQ(arm.Transform().LocalPosition().x, 7.5f);
  EXPECT_EQ(animator.GetAnimationNames(), (std::vector<std::string>{"hold", "swing"}));
}

TEST_F(AnimatorTest, ADisableDropsTheStateUnlessItIsKept) {
  auto& body = SceneObject::Create("Body");
  auto& animator = body.AddComponent<Animator>();
  animator.AddState("Swing", Swing(true));
  animator.AddParameter({"n", 0, AnimatorControllerParameterType::Int, 0, 1, false});
  StepFrame(0);
  StepFrames(2, 0.25);
  animator.SetInteger("n", 9);
  animator.keepAnimatorControllerStateOnDisable = true;
  animator.SetEnabled(false);
  animator.SetEnabled(true);
  EXPECT_EQ(animator.GetInteger("n"), 9);
  EXPECT_EQ(animator.CurrentTime(), 0.5);
  animator.keepAnimatorControllerStateOnDisable = false;
  animator.SetEnabled(false);
  animator.SetEnabled(true);
  EXPECT_EQ(animator.GetInteger("n"), 1);
  EXPECT_EQ(animator.CurrentTime(), 0);
}

}  // namespace
}  // namespace platform
