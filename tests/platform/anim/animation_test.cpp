// The simple animation component plays clips added to it by name, with wrap modes, speed and cross-fades.
#include "platform/anim/animation.h"

#include <gtest/gtest.h>

#include "platform/assets/asset.h"
#include "support/client_test.h"

namespace platform {
namespace {

class AnimationTest : public hrx::test::ClientTest {
 protected:
  void SetUp() override {
    ClientTest::SetUp();
    body = &SceneObject::Create("Body");
    arm = &SceneObject::Create("arm", &body->Transform());
  }
  // Moves "arm" along x from 0 to `to` over 1 s.
  static AnimationClip& Slide(const char* path, float to, bool loop = false) {
    auto& clip = AssetStore::Make<AnimationClip>(path);
    clip.loop = loop;
    clip.AddCurve({"arm", AnimatedProperty::kLocalPosition, {{0, {0, 0, 0}}, {1, {to, 0, 0}}}});
    return clip;
  }
  float ArmX() const { return arm->Transform().LocalPosition().x; }

  SceneObject* body = nullptr;
  SceneObject* arm = nullptr;
};

TEST_F(AnimationTest, PlaysANamedClipOnceAndStopsAtItsEnd) {
  auto& animation = body->AddComponent<Animation>();
  animation.AddClip(Slide("slide.anim", 10), "Open");
  EXPECT_FALSE(animation.Play("Close"));  // not added
  EXPECT_FALSE(animation.isPlaying());
  ASSERT_TRUE(animation.Play("Open"));
  EXPECT_TRUE(animation.IsPlaying("Open"));
  StepFrame(0.25);
  EXPECT_FLOAT_EQ(ArmX(), 2.5f);
  animation["Open"]->speed = 2;
  StepFrame(0.25);
  EXPECT_FLOAT_EQ(ArmX(), 7.5f);
  StepFrame(0.25);
  EXPECT_FLOAT_EQ(ArmX(), 10);  // the last pose is shown, then it stops
  EXPECT_FALSE(animation.IsPlaying("Open"));
  StepFrame(0.25);
  EXPECT_FLOAT_EQ(ArmX(), 10);
}

TEST_F(AnimationTest, WrapModesDecideWhatComesAfterTheEnd) {
  struct Case {
    WrapMode mode;
    float x;  // after 1.5 s
    bool playing;
  };
  for (const Case& c : {Case{WrapMode::Loop, 5, true}, Case{WrapMode::PingPong, 5, true},
                        Case{WrapMode::ClampForever, 10, true}, Case{WrapMode::Once, 10, false}}) {
    auto& animation = body->AddComponent<Animation>();
    animation.wrapMode = c.mode;
    animation.AddClip(Slide("slide.anim", 10), "Open");
    animation.Play("Open");
    animation.UpdateAnimation(1.25f);
    animation.UpdateAnimation(0.25f);
    EXPECT_FLOAT_EQ(ArmX(), c.x) << static_cast<int>(c.mode);
    EXPECT_EQ(animation.isPlaying(), c.playing) << static_cast<int>(c.mode);
    if (c.mode == WrapMode::PingPong) {
      animation.UpdateAnimation(0.25f);  // on its way back
      EXPECT_FLOAT_EQ(ArmX(), 2.5f);
    }
    SceneObject::DestroyImmediate(&animation);
  }
  // Default follows the clip: a looping clip loops.
  auto& animation = body->AddComponent<Animation>();
  animation.AddClip(Slide("loop.anim", 10, true), "Spin");
  animation.Play("Spin");
  animation.UpdateAnimation(1.5f);
  EXPECT_FLOAT_EQ(ArmX(), 5);
  EXPECT_TRUE(animation.IsPlaying("Spin"));
}

TEST_F(AnimationTest, TheDefaultClipStartsByItselfAndACrossFadeMixesTwo) {
  auto& clip = Slide("open.anim", 10, true);
  auto& animation = body->AddComponent<Animation>();
  animation.AddClip(Slide("shut.anim", -10, true), "Shut");
  animation.clip = &clip;
  body->SetActive(false);
  body->SetActive(true);  // enabled again with a default clip: it plays, under its own name
  EXPECT_TRUE(animation.IsPlaying("open"));
  EXPECT_EQ(animation.GetClipCount(), 2);
  StepFrames(2, 0.25);
  EXPECT_FLOAT_EQ(ArmX(), 5);

  ASSERT_TRUE(animation.CrossFade("Shut", 0.5f));
  EXPECT_TRUE(animation.IsPlaying("open"));
  EXPECT_TRUE(animation.IsPlaying("Shut"));
  StepFrame(0.25);  // open at 0.75 s (7.5), shut at 0.25 s (-2.5), half way through the fade
  EXPECT_FLOAT_EQ(ArmX(), 2.5f);
  StepFrame(0.25);
  EXPECT_FALSE(animation.IsPlaying("open"));
  EXPECT_FLOAT_EQ(ArmX(), -5);

  animation.Stop();
  EXPECT_FALSE(animation.isPlaying());
  EXPECT_EQ(animation["Shut"]->time, 0);
  animation.RemoveClip("Shut");
  EXPECT_EQ(animation.GetClip("Shut"), nullptr);
  EXPECT_FALSE(animation.CrossFade("Shut"));
}

}  // namespace
}  // namespace platform
