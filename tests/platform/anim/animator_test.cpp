// The animator plays named clips frame by frame on the object and the objects below it.
#include "platform/anim/animator.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/assets/asset.h"
#include "platform/core/error.h"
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


TEST_F(AnimatorTest, TransitionsFireOnTheirConditionsAndConsumeTheirTriggers) {
  auto& body = SceneObject::Create("Body");
  SceneObject::Create("arm", &body.Transform());
  auto& idle = AssetStore::Make<AnimationClip>("idle.anim");
  idle.length = 1;
  idle.loop = true;
  auto& animator = body.AddComponent<Animator>();
  animator.AddState("Idle", idle);
  animator.AddState("Swing", Swing(false));
  animator.AddParameter({"hit", 0, AnimatorControllerParameterType::Trigger, 0, 0, false});
  animator.AddParameter({"pace", 0, AnimatorControllerParameterType::Float, 0, 0, false});
  animator.AddTransition({"Idle", "Swing", {{AnimatorConditionMode::If, "hit", 0}}, false, 0, 0.5f, true, 0});
  // From any state back to Idle once the pace drops, but only past half of the state's clip.
  animator.AddTransition({"", "Idle", {{AnimatorConditionMode::Less, "pace", 0.5f}}, true, 0.5f, 0.25f, false, 0});
  animator.SetFloat("pace", 1);
  StepFrame(0);
  StepFrame();
  EXPECT_EQ(animator.GetCurrentStateName(), "Idle");
  animator.SetTrigger("hit");
  StepFrame();
  EXPECT_TRUE(animator.IsInTransition(0));
  EXPECT_FALSE(animator.GetBool("hit"));  // consumed by the transition that tested it
  const AnimatorTransitionInfo info = animator.GetAnimatorTransitionInfo(0);
  EXPECT_EQ(info.nameHash, Animator::StringToHash("Idle -> Swing"));
  EXPECT_FLOAT_EQ(info.duration, 0.5f);
  EXPECT_FALSE(info.anyState);
  StepFrame(0.25);  // half of the fade: both clips weigh half
  const auto current = animator.GetCurrentAnimatorClipInfo(0);
  const auto next = animator.GetNextAnimatorClipInfo(0);
  ASSERT_EQ(current.size(), 1u);
  ASSERT_EQ(next.size(), 1u);
  EXPECT_EQ(next[0].clip->Name(), "swing");
  EXPECT_NEAR(current[0].weight, 0.5f, 1e-4);
  EXPECT_NEAR(next[0].weight, 0.5f, 1e-4);
  StepFrames(2, 0.25);  // the fade ends; Swing goes on to 0.75 s
  EXPECT_EQ(animator.GetCurrentStateName(), "Swing");
  EXPECT_TRUE(animator.GetNextAnimatorClipInfo(0).empty());
  animator.SetFloat("pace", 0);
  StepFrame(0.125);  // Swing at 0.875 s of 2: its exit time is not reached
  EXPECT_FALSE(animator.IsInTransition(0));
  StepFrame(0.25);
  EXPECT_TRUE(animator.IsInTransition(0));
  EXPECT_TRUE(animator.GetAnimatorTransitionInfo(0).anyState);
  EXPECT_FLOAT_EQ(animator.GetAnimatorTransitionInfo(0).duration, 0.5f);  // a quarter of the 2 s clip left
  EXPECT_THROW(animator.AddTransition({"Idle", "Jump", {}, true, 1, 0, true, 0}), MissingKey);
}

TEST_F(AnimatorTest, ALayerMixesItsClipOverTheOnesBelowByItsWeight) {
  auto& body = SceneObject::Create("Body");
  auto& arm = SceneObject::Create("arm", &body.Transform());
  auto& raise = AssetStore::Make<AnimationClip>("raise.anim");
  raise.AddCurve({"arm", AnimatedProperty::kLocalPosition, {{0, {0, 8, 0}}, {1, {0, 8, 0}}}});
  auto& animator = body.AddComponent<Animator>();
  animator.AddState("Swing", Swing(true));
  const int upper = animator.AddLayer("Upper", 0.25f);
  animator.AddState("Raise", raise, upper);
  EXPECT_EQ(animator.layerCount(), 2);
  EXPECT_EQ(animator.GetLayerIndex("Upper"), 1);
  EXPECT_EQ(animator.GetLayerName(0), "Base Layer");
  EXPECT_EQ(animator.GetLayerIndex("Legs"), -1);
  StepFrame(0);
  StepFrames(2, 0.25);  // Swing at 0.5 s: x 2.5, y 0; Raise over it by a quarter
  EXPECT_FLOAT_EQ(arm.Transform().LocalPosition().x, 1.875f);
  EXPECT_FLOAT_EQ(arm.Transform().LocalPosition().y, 2);
  EXPECT_EQ(animator.GetCurrentStateName(), "Swing");
  EXPECT_EQ(animator.GetCurrentAnimatorStateInfo(upper).shortNameHash, Animator::StringToHash("Raise"));
  animator.SetLayerWeight(upper, 0);
  StepFrame(0.25);
  EXPECT_FLOAT_EQ(arm.Transform().LocalPosition().y, 0);
  animator.SetLayerWeight(0, 0.5f);  // the base layer always weighs 1
  EXPECT_EQ(animator.GetLayerWeight(0), 1);
  EXPECT_EQ(animator.GetLayerWeight(7), 0);
  EXPECT_THROW(animator.AddState("Nod", raise, 5), IndexError);
}

TEST_F(AnimatorTest, RootMotionMovesTheObjectByWhatTheClipDoesToIt) {
  auto& body = SceneObject::Create("Body");
  body.Transform().SetRotation(Euler(0, 90, 0));  // facing +x
  auto& walk = AssetStore::Make<AnimationClip>("walk.anim");
  walk.loop = true;
  walk.AddCurve({"", AnimatedProperty::kLocalPosition, {{0, {0, 0, 0}}, {1, {0, 0, 2}}}});  // 2 m forward a loop
  auto& animator = body.AddComponent<Animator>();
  animator.AddState("Walk", walk);
  EXPECT_TRUE(animator.hasRootMotion());
  animator.applyRootMotion = true;
  StepFrame(0);
  StepFrame(0.25);
  EXPECT_NEAR(animator.deltaPosition().x, 0.5f, 1e-4);
  EXPECT_NEAR(animator.velocity().x, 2, 1e-3);
  StepFrames(4, 0.25);  // round the loop's end: the object goes on instead of jumping back
  EXPECT_NEAR(body.Transform().Position().x, 2.5f, 1e-3);
  EXPECT_NEAR(animator.rootPosition().z, 0, 1e-4);
  animator.applyRootMotion = false;
  StepFrame(0.25);  // the clip sets the position itself again: 0.5 s into the loop
  EXPECT_NEAR(body.Transform().LocalPosition().z, 1, 1e-4);
  EXPECT_NEAR(body.Transform().LocalPosition().x, 0, 1e-4);
  EXPECT_EQ(animator.deltaPosition(), Vector3(0, 0, 0));
}

}  // namespace
}  // namespace platform

namespace platform {
namespace {

// What actors ask of a layer: a cross-fade on a given layer from a normalised start, the current and next state by
// name, states of one layer by hash and the clips in state order.
TEST_F(AnimatorTest, ACrossFadeOnAGivenLayerAndTheLayersStatesByName) {
  auto& body = SceneObject::Create("Body");
  SceneObject::Create("arm", &body.Transform());
  auto& animator = body.AddComponent<Animator>();
  auto& swing = Swing(false);
  const int upper = animator.AddLayer("Upper", 0.5f);
  animator.AddState("Idle", swing);
  animator.AddState("Wave", swing, upper);
  animator.AddState("Swing", swing);
  StepFrame();

  animator.CrossFade("Swing", 0.25f, 0, 0.5f);  // a quarter of the 2 s left, starting halfway in
  EXPECT_TRUE(animator.GetCurrentAnimatorStateInfo(0).IsName("Idle"));
  EXPECT_TRUE(animator.GetNextAnimatorStateInfo(0).IsName("Swing"));
  EXPECT_FALSE(animator.GetNextAnimatorStateInfo(0).IsName("Idle"));
  EXPECT_FLOAT_EQ(animator.GetAnimatorTransitionInfo(0).duration, 0.5f);
  StepFrames(30);
  EXPECT_TRUE(animator.GetCurrentAnimatorStateInfo(0).IsName("Swing"));
  EXPECT_FALSE(animator.GetNextAnimatorStateInfo(0).IsName("Swing"));  // nothing next outside a fade
  EXPECT_GT(animator.GetCurrentNormalizedTime(), 0.5f);

  animator.CrossFade("Wave", 0.1f, 0, 0);  // the base layer has no such state: nothing changes
  EXPECT_TRUE(animator.GetCurrentAnimatorStateInfo(0).IsName("Swing"));
  animator.CrossFade("Wave", 0, upper, 0.25f);
  EXPECT_TRUE(animator.GetCurrentAnimatorStateInfo(upper).IsName("Wave"));
  EXPECT_FLOAT_EQ(animator.GetCurrentAnimatorStateInfo(upper).normalizedTime, 0.25f);

  EXPECT_TRUE(animator.HasState(0, Animator::StringToHash("Swing")));
  EXPECT_FALSE(animator.HasState(0, Animator::StringToHash("Wave")));
  EXPECT_TRUE(animator.HasState(upper, Animator::StringToHash("Wave")));
  EXPECT_FALSE(animator.HasState(7, Animator::StringToHash("Wave")));
  const auto clips = animator.animationClips();
  ASSERT_EQ(clips.size(), 3u);
  EXPECT_EQ(clips[0].Get(), &swing);
  EXPECT_EQ(clips[2].Get(), &swing);
  EXPECT_FALSE(AnimatorStateInfo{}.IsName(""));
}

}  // namespace
}  // namespace platform
