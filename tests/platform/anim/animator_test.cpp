// The animator plays named clips frame by frame on the object and the objects below it.
#include "platform/anim/animator.h"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace platform
