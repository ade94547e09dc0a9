// The tweens the arcade games lean on: the eases that overshoot or settle, local moves per axis, punches that spring
// back, Catmull-Rom path moves through their points, delayed calls by method name, kills by a test of the target,
// and UI rects that keep a tweened place through their layout.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/scene/frame_loop.h"
#include "platform/scene/scene_object.h"
#include "platform/tween/tween.h"
#include "support/client_test.h"

namespace platform {
namespace {

// Gives the delayed calls something to reach by name: Describe lists Bump as a method of the type,
// and the count shows how often it ran.
class Counter : public Behaviour {
  HRX_OBJECT(Counter, Behaviour, "test::TweenCounter")

 public:
  static void Describe(Type<Counter>& type) {
    // Invoke finds the method by this string, so the name here and the one in the test must match.
    type.Method("Bump", [](Counter& c, std::span<const Value>) {
      ++c.calls;
      return Value();
    });
  }
  int calls = 0;
};
HRX_REGISTER(Counter);

class TweenPathsTest : public hrx::test::ClientTest {};

TEST(EaseShapesTest, OvershootingAndSettlingEasesKeepTheirEnds) {
  for (Ease ease : {Ease::kInOutBack, Ease::kOutExpo, Ease::kOutElastic}) {
    EXPECT_NEAR(EaseValue(ease, 0), 0, 1e-6f) << static_cast<int>(ease);
    EXPECT_NEAR(EaseValue(ease, 1), 1, 1e-6f) << static_cast<int>(ease);
  }
  EXPECT_LT(EaseValue(Ease::kInOutBack, 0.1f), 0) << "backs up before it starts";
  EXPECT_GT(EaseValue(Ease::kInOutBack, 0.9f), 1) << "and overshoots before it settles";
  // At half time this is 1 - 1/32 = 0.96875, so nearly all of the way is already done.
  EXPECT_NEAR(EaseValue(Ease::kOutExpo, 0.5f), 1 - std::pow(2.0f, -5.0f), 1e-6f);
  EXPECT_GT(EaseValue(Ease::kOutElastic, 0.1f), 1) << "springs past the end";
}

TEST_F(TweenPathsTest, APathPassesThroughItsPointsAndEndsOnTheLast) {
  auto& object = SceneObject::Create("shot");
  const std::vector<Vector3> points = {{0, 0, 0}, {0, 1, 0}, {1, 1, 1}, {2, 0, 2}};
  bool done = false;
  Tweens::Path(object.Transform(), points, 1, 10).SetEase(Ease::kLinear).OnComplete([&done] { done = true; });
  float nearest[4] = {1e9f, 1e9f, 1e9f, 1e9f};
  // 60 frames of 0.02 s make 1.2 s, past the one second of the path, so the completion has run and
  // the last point is held.
  for (int i = 0; i < 60; ++i) {
    StepFrame(1.0 / 50);
    for (int k = 0; k < 4; ++k) {
      // Frames sample the curve and need not land on a point, so the closest pass is kept. The
      // straight legs add up to about 4.15 units, some 0.08 a frame on average, which is why 0.1
      // counts as a hit.
      nearest[k] =
          std::min(nearest[k], glm::length(object.Transform().Position() - points[static_cast<std::size_t>(k)]));
    }
  }
  EXPECT_TRUE(done);
  EXPECT_LT(nearest[1], 0.1f) << "the curve goes through the middle points";
  EXPECT_LT(nearest[2], 0.1f);
  EXPECT_NEAR(glm::length(object.Transform().Position() - points[3]), 0, 1e-5f);
}

TEST_F(TweenPathsTest, APunchSwingsAndComesBackToRest) {
  auto& object = SceneObject::Create("banner");
  object.Transform().SetLocalPosition({3, 4, 0});
  Tweens::PunchPosition(object.Transform(), {0, 50, 0}, 0.5f, 10, 1);
  float highest = 0;
  float lowest = 0;
  for (int i = 0; i < 30; ++i) {
    StepFrame(1.0 / 50);
    // Taking off the rest height of 4 leaves the swing itself, upward positive.
    highest = std::max(highest, object.Transform().LocalPosition().y - 4);
    lowest = std::min(lowest, object.Transform().LocalPosition().y - 4);
  }
  EXPECT_GT(highest, 20);
  EXPECT_LT(lowest, -5) << "an elastic punch swings past its rest";
  // Compared exactly, since any remainder would add up over repeated punches and let the object
  // drift.
  EXPECT_EQ(object.Transform().LocalPosition(), Vector3(3, 4, 0));
}

TEST_F(TweenPathsTest, LocalAxisMovesKeepTheOtherAxes) {
  auto& parent = SceneObject::Create("parent");
  // With the parent off the origin the child's x is 1 locally but 11 in the world, so a move that
  // mixed the two spaces would show.
  parent.Transform().SetPosition({10, 0, 0});
  auto& child = SceneObject::Create("child", &parent.Transform());
  child.Transform().SetLocalPosition({1, 2, 3});
  // Both tweens run at once on one transform. Each must write its own axis alone, or it would put
  // back the other's old value.
  Tweens::LocalMoveY(child.Transform(), -0.1f, 0.2f);
  Tweens::LocalMoveZ(child.Transform(), 5, 0.2f);
  StepFrames(20);
  EXPECT_NEAR(child.Transform().LocalPosition().x, 1, 1e-6f);
  EXPECT_NEAR(child.Transform().LocalPosition().y, -0.1f, 1e-6f);
  EXPECT_NEAR(child.Transform().LocalPosition().z, 5, 1e-6f);
}

TEST_F(TweenPathsTest, AMethodIsCalledByNameOnceItsTimeHasCome) {
  auto& counter = SceneObject::Create("boss").AddComponent<Counter>();
  Tweens::Invoke(counter, "Bump", 0.5f);
  // 0.4 s, short of the 0.5 s delay; the ten frames that follow reach 0.6 s.
  StepFrames(20, 0.02);
  EXPECT_EQ(counter.calls, 0);
  StepFrames(10, 0.02);
  EXPECT_EQ(counter.calls, 1);
  // An unknown name fails at the call itself, not when the delay is over.
  EXPECT_THROW(Tweens::Invoke(counter, "Missing", 1), MissingKey);

  Tweens::Invoke(counter, "Bump", 0.1f);
  SceneObject::Destroy(&counter.Owner());
  StepFrames(20);  // the call ended with its target
}

TEST_F(TweenPathsTest, KillWhereEndsOnlyTheTweensOfTheTargetsItPicks) {
  auto& game = SceneObject::Create("game");
  auto& piece = SceneObject::Create("piece", &game.Transform());
  auto& host = SceneObject::Create("host");
  bool gameDone = false;
  bool hostDone = false;
  Tween chain = Tweens::Sequence();
  // The sequence has no target of its own; the test of targets reaches it through the move it
  // holds.
  chain.Append(Tweens::MoveX(piece.Transform(), 1, 0.2f));
  chain.AppendCallback([&gameDone] { gameDone = true; });
  Tweens::MoveX(host.Transform(), 1, 0.2f).OnComplete([&hostDone] { hostDone = true; });
  Tweens::DelayedCall(0.1f, [] {});  // no target: left alone
  const std::size_t killed = Tweens::KillWhere([&game](const Object& target) {
    // The test is handed a plain Object, so a target that is no component gives null here and is
    // passed over.
    const auto* c = dynamic_cast<const Component*>(&target);
    return c && c->Transform().IsChildOf(game.Transform());
  });
  EXPECT_EQ(killed, 1u) << "the sequence that holds the game's tween";
  StepFrames(20);
  // The callback stood after the killed move, so a kill without completing must not run it.
  EXPECT_FALSE(gameDone);
  EXPECT_TRUE(hostDone);
}

TEST_F(TweenPathsTest, AUiRectKeepsItsTweenedPlaceThroughItsAnchors) {
  auto& root = SceneObject::CreateUi("root");
  static_cast<UiRect&>(root.Transform()).SetSizeDelta({400, 300});
  auto& button = SceneObject::CreateUi("button", &root.Transform());
  auto& rect = static_cast<UiRect&>(button.Transform());
  rect.SetAnchoredPosition({10, 20});
  rect.ApplyAnchors();
  Tweens::MoveY(button.Transform(), 120, 0.1f);
  StepFrames(10);
  // Places the rect from its anchored position again. Had the tween moved the transform alone, y
  // would fall back to 20 here.
  rect.ApplyAnchors();  // what the layout does before each draw
  EXPECT_NEAR(button.Transform().Position().y, 120, 1e-4f);
  EXPECT_NEAR(rect.AnchoredPosition().y, 120, 1e-4f);
  // Placing at once, without a tween, has to carry over to the anchored position in the same way.
  platform::Tweens::PlaceWorld(button.Transform(), {-50, 0, 0});
  rect.ApplyAnchors();
  EXPECT_NEAR(button.Transform().Position().x, -50, 1e-4f);
}

}  // namespace
}  // namespace platform
