// Tweens on the stepped clock: eased values, sequences with intervals and callbacks, kills with and without
// completing, tweens that end with their target, and unscaled time.
#include "platform/tween/tween.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/scene/frame_loop.h"
#include "platform/scene/scene_object.h"
#include "support/client_test.h"

namespace platform {
namespace {

class TweenTest : public hrx::test::ClientTest {};

TEST(EaseTest, CurvesRunFromZeroToOne) {
  // kOutBack fits here because the ends alone are checked; nothing asks the curve to stay between
  // 0 and 1 on the way.
  for (Ease ease : {Ease::kLinear, Ease::kInSine, Ease::kOutSine, Ease::kInOutSine, Ease::kInQuad, Ease::kOutQuad,
                    Ease::kInOutQuad, Ease::kInCubic, Ease::kOutCubic, Ease::kInOutCubic, Ease::kInQuint,
                    Ease::kOutQuint, Ease::kInOutQuint, Ease::kOutBack}) {
    EXPECT_NEAR(EaseValue(ease, 0), 0, 1e-6f) << static_cast<int>(ease);
    EXPECT_NEAR(EaseValue(ease, 1), 1, 1e-6f) << static_cast<int>(ease);
  }
  // 1 - 1/32 = 0.96875: an out ease covers most of its way early, while the in ease below has done
  // a quarter by half time.
  EXPECT_NEAR(EaseValue(Ease::kOutQuint, 0.5f), 1 - std::pow(0.5f, 5.0f), 1e-6f);
  EXPECT_NEAR(EaseValue(Ease::kInQuad, 0.5f), 0.25f, 1e-6f);
  EXPECT_EQ(EaseValue(Ease::kOutQuint, 2), 1);  // past the end holds the end
}

TEST_F(TweenTest, ATransformTweenEasesFromWhereItStandsAndCompletesOnce) {
  auto& object = SceneObject::Create("runner");
  object.Transform().SetPosition({0, 0, 2});
  int completed = 0;
  Tween tween = Tweens::MoveZ(object.Transform(), 3.5f, 1.0f).SetEase(Ease::kOutQuint).OnComplete([&] { ++completed; });
  StepFrames(25);  // half a second
  // The move covers 3.5 - 2 = 1.5, and the ease stands at 0.96875 half way, so z is about 3.453.
  EXPECT_NEAR(object.Transform().Position().z, 2 + 1.5f * EaseValue(Ease::kOutQuint, 0.5f), 1e-4f);
  // 55 frames make 1.1 s, so the clock runs past the end and the count would show a second
  // completion.
  StepFrames(30);
  EXPECT_FLOAT_EQ(object.Transform().Position().z, 3.5f);
  EXPECT_EQ(completed, 1);
  // The handle still answers after the tween has left the active ones, so complete and active are
  // separate questions.
  EXPECT_TRUE(tween.IsComplete());
  EXPECT_FALSE(tween.IsActive());
  EXPECT_EQ(Tweens::ActiveCount(), 0u);
}

TEST_F(TweenTest, ASequenceWaitsCallsBackAndPlaysItsPartsInTurn) {
  auto& object = SceneObject::Create("runner");
  std::vector<float> calledAt;
  Tween sequence = Tweens::Sequence();
  sequence.AppendInterval(0.1f)
      .AppendCallback([&] { calledAt.push_back(static_cast<float>(Time::SinceStart())); })
      .Append(Tweens::MoveX(object.Transform(), 1, 0.5f).SetEase(Ease::kLinear));
  // 0.1 s of waiting plus 0.5 s of moving; the callback takes no time.
  EXPECT_NEAR(sequence.Duration(), 0.6f, 1e-6f);
  EXPECT_EQ(Tweens::ActiveCount(), 1u);  // the appended tween plays as part of the sequence
  // 0.08 s, still inside the interval, so neither the callback nor the move may have begun.
  StepFrames(4);
  EXPECT_TRUE(calledAt.empty());
  EXPECT_EQ(object.Transform().Position().x, 0);
  StepFrames(2);
  ASSERT_EQ(calledAt.size(), 1u);
  // The callback runs on a frame, not between frames, so it may come up to one step of 0.02 s off
  // its time; the last 0.001 is for rounding.
  EXPECT_NEAR(calledAt[0], 0.1f, 0.021f);
  StepFrames(9);  // 0.3 s: 0.2 s into the move
  // A linear move of 1 over 0.5 s has covered 0.2 / 0.5 = 0.4.
  EXPECT_NEAR(object.Transform().Position().x, 0.4f, 1e-4f);
  StepFrames(20);
  EXPECT_FLOAT_EQ(object.Transform().Position().x, 1);
  EXPECT_TRUE(sequence.IsComplete());
  EXPECT_EQ(calledAt.size(), 1u);
}

TEST_F(TweenTest, KillByTargetStopsItsTweensAndTheSequencesHoldingThemWithOrWithoutCompleting) {
  auto& a = SceneObject::Create("a");
  auto& b = SceneObject::Create("b");
  int completed = 0;
  Tweens::MoveY(a.Transform(), 10, 1).OnComplete([&] { ++completed; });
  Tween held = Tweens::Sequence();
  // The second move of the same target sits inside a sequence, so a kill by target has to look
  // into the parts as well.
  held.AppendInterval(0.1f).Append(Tweens::MoveY(a.Transform(), 5, 1));
  Tween other = Tweens::MoveY(b.Transform(), 10, 1);
  StepFrames(5);
  // Two are counted: the free move and the whole sequence. The move inside the sequence does not
  // count again.
  EXPECT_EQ(Tweens::Kill(a.Transform()), 2u);
  const float stopped = a.Transform().Position().y;
  StepFrames(10);
  // Compared exactly: a single further write by either tween would change the height.
  EXPECT_EQ(a.Transform().Position().y, stopped);
  EXPECT_EQ(completed, 0);
  EXPECT_FALSE(held.IsActive());
  EXPECT_TRUE(other.IsActive());

  // Killing to the end puts the target there and calls back.
  other.OnComplete([&] { ++completed; });
  EXPECT_EQ(Tweens::Kill(b.Transform(), true), 1u);
  EXPECT_FLOAT_EQ(b.Transform().Position().y, 10);
  EXPECT_EQ(completed, 1);
}

TEST_F(TweenTest, ATweenEndsWithItsTargetWithoutCompleting) {
  auto& object = SceneObject::Create("gone");
  int completed = 0;
  Tween tween = Tweens::MoveX(object.Transform(), 1, 0.5f).OnComplete([&] { ++completed; });
  // One frame lets the tween get under way before its target goes.
  StepFrame();
  SceneObject::Destroy(&object);
  // 0.8 s, well past the 0.5 s the tween would have taken, so a late write or completion would
  // show in the checks below.
  StepFrames(40);
  EXPECT_FALSE(tween.IsActive());
  EXPECT_EQ(completed, 0);
  EXPECT_EQ(FrameLoop::ErrorCount(), 0u);
}

TEST_F(TweenTest, DelaysAndUnscaledTime) {
  float scaled = 0;
  float unscaled = 0;
  // The tween reads and writes the local through these two functions, which hold it by reference,
  // so the variable must outlive the tween.
  Tweens::To([&] { return scaled; }, [&](float v) { scaled = v; }, 1, 0.2f).SetEase(Ease::kLinear).SetDelay(0.1f);
  Tweens::To([&] { return unscaled; }, [&](float v) { unscaled = v; }, 1, 0.2f).SetEase(Ease::kLinear).SetUpdate(true);
  // With the scale at zero, 20 frames are 0.4 s of real time and none of game time: the unscaled
  // tween finishes, while the other does not even use up its delay.
  Time::SetScale(0);
  StepFrames(20);
  EXPECT_EQ(scaled, 0);
  EXPECT_FLOAT_EQ(unscaled, 1);
  Time::SetScale(1);
  StepFrames(10);  // the delay and half of the tween
  // 0.2 s of game time less the 0.1 s delay leaves 0.1 s of a 0.2 s tween, so half.
  EXPECT_NEAR(scaled, 0.5f, 1e-4f);
}

TEST_F(TweenTest, OnlySequencesTakeParts) {
  float v = 0;
  Tween plain = Tweens::To([&] { return v; }, [&](float x) { v = x; }, 1, 1);
  // Appending to a plain tween throws instead of being ignored, so a chain built on the wrong
  // handle is noticed at once.
  EXPECT_THROW(plain.AppendInterval(1), std::logic_error);
  EXPECT_FALSE(Tween().IsActive());
  Tween().Kill();  // an empty handle does nothing
}

TEST_F(TweenTest, DelayedCallsRunInGameOrRealTime) {
  int game = 0;
  int real = 0;
  Tweens::DelayedCall(0.1f, [&] { ++game; });
  Tweens::DelayedCall(0.1f, [&] { ++real; }, true);
  Time::SetScale(0);
  StepFrames(10);
  EXPECT_EQ(game, 0);  // game time stands still
  EXPECT_EQ(real, 1);
  Time::SetScale(1);
  // Only now does game time count: 0.08 s here is short of the delay, and two more frames make
  // 0.12 s.
  StepFrames(4);
  EXPECT_EQ(game, 0);
  StepFrames(2);
  EXPECT_EQ(game, 1);
  // Another 0.2 s shows that neither call repeats.
  StepFrames(10);
  EXPECT_EQ(game, 1);
  EXPECT_EQ(real, 1);
}

TEST_F(TweenTest, NamedTweensAreKilledByTheirId) {
  float a = 0;
  float b = 0;
  Tween slow = Tweens::To([&] { return a; }, [&](float v) { a = v; }, 1, 1).SetId("timeScale");
  Tween other = Tweens::To([&] { return b; }, [&](float v) { b = v; }, 1, 1).SetId("other");
  EXPECT_EQ(slow.Id(), "timeScale");
  StepFrames(5);
  EXPECT_EQ(Tweens::Kill("timeScale", true), 1u);
  EXPECT_FLOAT_EQ(a, 1);  // completed on the way out
  EXPECT_FALSE(slow.IsActive());
  EXPECT_TRUE(other.IsActive());
  // The first kill already removed the tween, so the same id now finds nothing.
  EXPECT_EQ(Tweens::Kill("timeScale"), 0u);
  // An empty id matches no tween; the other one is still running and must not be taken.
  EXPECT_EQ(Tweens::Kill(""), 0u);
}

TEST_F(TweenTest, AShakeStaysWithinItsStrengthAndEndsWhereItBegan) {
  auto& object = SceneObject::Create("camera");
  object.Transform().SetLocalPosition({1, 2, 3});
  int updates = 0;
  Tweens::ShakePosition(object.Transform(), 0.5f, {0.3f, 0.2f, 0}, 20).OnUpdate([&] { ++updates; });
  bool moved = false;
  // 24 frames are 0.48 s, so each sample falls inside the 0.5 s shake; the three frames after the
  // loop carry it past its end.
  for (int i = 0; i < 24; ++i) {
    StepFrames(1);
    const Vector3 p = object.Transform().LocalPosition();
    EXPECT_LE(std::abs(p.x - 1), 0.3f + 1e-4f);
    EXPECT_LE(std::abs(p.y - 2), 0.2f + 1e-4f);
    // A strength of zero on an axis keeps that axis still.
    EXPECT_FLOAT_EQ(p.z, 3);
    // Without this a shake that never moved would pass the bounds above.
    moved = moved || std::abs(p.x - 1) > 0.01f;
  }
  EXPECT_TRUE(moved);
  StepFrames(3);
  EXPECT_EQ(object.Transform().LocalPosition(), Vector3(1, 2, 3));
  EXPECT_GE(updates, 24);
}

TEST_F(TweenTest, ARotationTakesTheShorterWayRound) {
  auto& object = SceneObject::Create("gun");
  // From 350 to 10 is 20 degrees through 0 but 340 the other way, so the half-way angle tells the
  // two apart: about 0 or about 180.
  object.Transform().SetLocalEulerAngles({0, 350, 0});
  Tweens::LocalRotate(object.Transform(), {0, 10, 0}, 0.2f).SetEase(Ease::kLinear);
  StepFrames(5);  // half way: through 0, not back through 180
  const float y = object.Transform().LocalEulerAngles().y;
  // Rounding may leave the angle on either side of the wrap, such as 359.99 or 0.01, so both are
  // accepted.
  EXPECT_TRUE(y < 0.5f || y > 359.5f) << y;
  StepFrames(6);
  EXPECT_NEAR(object.Transform().LocalEulerAngles().y, 10, 1e-3f);
}

}  // namespace
}  // namespace platform
