// The UI action runner and its kinds, stepped on a manual clock with the game's time scale changed: values by
// ratio, the end step, composites, pause and removal, destroyed targets and track-timed actions.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/assets/asset.h"
#include "platform/render/renderers.h"
#include "platform/scene/frame_loop.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "support/client_test.h"
#include "toolkit/actions/ui_action_mgr.h"

namespace HRX::UI {
namespace {

using platform::SceneObject;
using platform::Vector2;
using platform::Vector3;

platform::Handle<Act::TrackInfo> g_track;
Act::TrackInfo* FindTestTrack(std::string_view name) { return name == "warp" ? g_track.Get() : nullptr; }

class UIActionTest : public hrx::test::ClientTest {
 protected:
  void SetUp() override {
    ClientTest::SetUp();
    UIActionMgr::Init();
    // The game logic pumps the runner once a frame.
    platform::FrameLoop::Hook(platform::FramePhase::kFrame).Add([] { UIActionMgr::Update(); });
  }
  void TearDown() override {
    Act::SetTrackLookup(nullptr);
    platform::Time::SetScale(1);
    ClientTest::TearDown();
  }

  SceneObject& Ui(const char* name = "Panel") {
    auto& o = SceneObject::CreateUi(name);
    static_cast<platform::UiRect&>(o.Transform()).SetAnchoredPosition({0, 0});
    return o;
  }
  platform::UiRect& RectOf(SceneObject& o) { return static_cast<platform::UiRect&>(o.Transform()); }
  // One frame of `seconds` of real time; the runner steps inside it.
  void Step(double seconds = 0.1) { StepFrame(seconds); }
};

// Each interval kind on a 0.4 s duration, stepped 0.2 s of real time at time scale 0.5: 0.1 s a step, ratios
// 0.25, 0.5, 0.75, 1, and the end (and the drop from the lists) exactly in the fourth step.
TEST_F(UIActionTest, IntervalKindsApplyTheirRatioAndEndInTheStepThatReachesTheDuration) {
  struct Case {
    const char* name;
    std::function<std::shared_ptr<UIAction>()> make;
    std::function<float(SceneObject&)> read;
    std::vector<float> expected;  // after steps 1..4
  };
  const std::vector<Case> cases = {
      {"MoveTo", [] { return std::make_shared<MoveTo>(Vector3(80, 40, 99), 0.4f); },
       [this](SceneObject& o) { return RectOf(o).AnchoredPosition().x + 1000 * RectOf(o).AnchoredPosition().y; },
       {20 + 10000, 40 + 20000, 60 + 30000, 80 + 40000}},
      {"ScaleTo", [] { return std::make_shared<ScaleTo>(Vector3(3, 1, 1), 0.4f); },
       [](SceneObject& o) { return o.Transform().LocalScale().x; }, {1.5f, 2, 2.5f, 3}},
      {"RotateBy", [] { return std::make_shared<RotateBy>(Vector3(0, 0, 80), 0.4f); },
       [](SceneObject& o) { return o.Transform().LocalEulerAngles().z; }, {20, 40, 60, 80}},
      {"FadeOut", [] { return std::make_shared<FadeOut>(0.4f); },
       [](SceneObject& o) { return o.GetComponent<platform::Image>()->rendererAlpha; }, {0.6f, 0.4f, 0.2f, 0}},
      {"DelayAction", [] { return std::make_shared<DelayAction>(0.4f); }, [](SceneObject&) { return 0.0f; },
       {0, 0, 0, 0}},
  };
  platform::Time::SetScale(0.5f);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SceneObject& target = Ui();
    target.AddComponent<platform::Image>().rendererAlpha = 0.8f;
    auto action = c.make();
    UIActionMgr::RunAction(&target, action);
    EXPECT_EQ(UIActionMgr::ActionCount(&target), 0u);  // waits for the next frame step
    for (std::size_t i = 0; i < c.expected.size(); ++i) {
      Step(0.2);
      EXPECT_NEAR(c.read(target), c.expected[i], 1e-3) << "step " << i + 1;
      EXPECT_EQ(action->IsEnd(), i == 3) << "step " << i + 1;
    }
    EXPECT_EQ(UIActionMgr::ActionCount(&target), 0u);
  }
}

TEST_F(UIActionTest, AnUnscaledActionRunsWhileTheGameIsStopped) {
  platform::Time::SetScale(0);
  SceneObject& scaled = Ui("Scaled");
  SceneObject& unscaled = Ui("Unscaled");
  UIActionMgr::RunAction(&scaled, std::make_shared<MoveTo>(Vector2(100, 0), 1.0f));
  auto free = std::make_shared<MoveTo>(Vector2(100, 0), 1.0f);
  free->SetUnScaleTime(true);
  UIActionMgr::RunAction(&unscaled, free);
  Step(0.25);
  Step(0.25);
  EXPECT_FLOAT_EQ(RectOf(scaled).AnchoredPosition().x, 0);
  EXPECT_FLOAT_EQ(RectOf(unscaled).AnchoredPosition().x, 50);
}

TEST_F(UIActionTest, FadesChooseTheirComponentAndRunFromZeroOrFromTheAlphaFound) {
  SceneObject& image = Ui("Image");
  auto& graphic = image.AddComponent<platform::Image>();
  graphic.rendererAlpha = 0.3f;
  auto in = std::make_shared<FadeIn>(0.2f);
  UIActionMgr::RunAction(&image, in);
  EXPECT_FLOAT_EQ(graphic.rendererAlpha, 0);  // at once, before any step
  Step();
  EXPECT_FLOAT_EQ(graphic.rendererAlpha, 0.5f);
  Step();
  EXPECT_FLOAT_EQ(graphic.rendererAlpha, 1);  // whatever it was before

  // A sprite renderer wins over a group, and the group over the graphic.
  SceneObject& both = Ui("Both");
  auto& sprite = both.AddComponent<platform::SpriteRenderer>();
  sprite.color = {0.2f, 0.4f, 0.6f, 0.5f};
  auto& group = both.AddComponent<platform::CanvasGroup>();
  auto& hidden = both.AddComponent<platform::Image>();
  UIActionMgr::RunAction(&both, std::make_shared<FadeOut>(0.2f));
  Step();
  EXPECT_FLOAT_EQ(sprite.color.a, 0.25f);
  EXPECT_FLOAT_EQ(sprite.color.r, 0.2f);
  EXPECT_FLOAT_EQ(group.alpha, 1);
  EXPECT_FLOAT_EQ(hidden.rendererAlpha, 1);

  SceneObject& grouped = Ui("Grouped");
  auto& only = grouped.AddComponent<platform::CanvasGroup>();
  auto& under = grouped.AddComponent<platform::Image>();
  UIActionMgr::RunAction(&grouped, std::make_shared<FadeIn>(0.2f));
  EXPECT_FLOAT_EQ(only.alpha, 0);
  EXPECT_FLOAT_EQ(under.rendererAlpha, 1);

  // Nothing to fade: the target is left alone and the fade still ends.
  SceneObject& bare = Ui("Bare");
  auto none = std::make_shared<FadeOut>(0.1f);
  UIActionMgr::RunAction(&bare, none);
  Step();
  EXPECT_TRUE(none->IsEnd());
}

TEST_F(UIActionTest, TransformKindsStopAtStartWithoutARectAndScaleSetEndsAtOnce) {
  SceneObject& plain = SceneObject::Create("Plain");
  auto move = std::make_shared<MoveTo>(Vector2(5, 5), 1.0f);
  auto turn = std::make_shared<RotateBy>(Vector3(0, 0, 90), 1.0f);
  UIActionMgr::RunAction(&plain, move);
  UIActionMgr::RunAction(&plain, turn);
  EXPECT_TRUE(move->IsEnd());
  EXPECT_TRUE(turn->IsEnd());
  auto grow = std::make_shared<ScaleTo>(Vector3(2, 2, 2), 0.1f);  // a plain transform does for a scale
  UIActionMgr::RunAction(&plain, grow);
  auto set = std::make_shared<ScaleSet>(Vector3(4, 4, 4));
  UIActionMgr::RunAction(&plain, set);
  EXPECT_TRUE(set->IsEnd());
  EXPECT_EQ(plain.Transform().LocalScale(), Vector3(4, 4, 4));
  Step();
  EXPECT_TRUE(grow->IsEnd());
  EXPECT_EQ(plain.Transform().LocalScale(), Vector3(2, 2, 2));  // the origin was 1 when ScaleTo started
  EXPECT_EQ(UIActionMgr::ActionCount(&plain), 0u);
}

TEST_F(UIActionTest, RepeatRunsItsInnerActionCountTimesAndForeverWhenNegative) {
  struct Case {
    int count;
    int endStep;  // 0: still running after 40 steps
  };
  for (const Case c : {Case{0, -1}, Case{1, 2}, Case{3, 4}, Case{-1, 0}}) {
    SCOPED_TRACE(c.count);
    SceneObject& target = Ui();
    auto repeat = std::make_shared<Repeat>(std::make_shared<DelayAction>(0.1f), c.count);
    UIActionMgr::RunAction(&target, repeat);
    if (c.endStep < 0) {
      EXPECT_TRUE(repeat->IsEnd());  // at start
      continue;
    }
    int ended = 0;
    for (int step = 1; step <= 40 && !ended; ++step) {
      Step();
      if (repeat->IsEnd()) ended = step;
    }
    EXPECT_EQ(ended, c.endStep);
    UIActionMgr::RemoveTargetAllAction(&target);
    Step();
    EXPECT_EQ(UIActionMgr::ActionCount(&target), 0u);
  }

  // Each pass starts over from a pristine copy: a move repeated twice plays from its start position twice.
  SceneObject& mover = Ui("Mover");
  auto repeat = std::make_shared<Repeat>(std::make_shared<ScaleTo>(Vector3(3, 3, 3), 0.2f), 2);
  UIActionMgr::RunAction(&mover, repeat);
  std::vector<float> seen;
  for (int i = 0; i < 5; ++i) {
    Step();
    seen.push_back(mover.Transform().LocalScale().x);
  }
  // Pass 1 starts in step 1 from 1; pass 2 starts in step 3 from 3 (where pass 1 left it), so it holds at 3.
  EXPECT_EQ(seen, (std::vector<float>{1, 2, 3, 3, 3}));
  EXPECT_TRUE(repeat->IsEnd());
}

TEST_F(UIActionTest, SequenceStartsEachChildInTheStepItsPredecessorEndsWithoutFeedingIt) {
  SceneObject& target = Ui();
  auto sequence = std::make_shared<Sequence>();
  sequence->AddAction(std::make_shared<MoveTo>(Vector2(100, 0), 0.2f));
  sequence->AddAction(std::make_shared<MoveTo>(Vector2(100, 100), 0.2f));
  UIActionMgr::RunAction(&target, sequence);
  std::vector<Vector2> at;
  std::vector<int> left;
  for (int i = 0; i < 5; ++i) {
    Step();
    at.push_back(RectOf(target).AnchoredPosition());
    left.push_back(sequence->GetLastActionCount());
  }
  EXPECT_EQ(at, (std::vector<Vector2>{{0, 0}, {50, 0}, {100, 0}, {100, 50}, {100, 100}}));
  EXPECT_EQ(left, (std::vector<int>{2, 2, 1, 1, 0}));
  EXPECT_TRUE(sequence->IsEnd());
  EXPECT_EQ(UIActionMgr::ActionCount(&target), 0u);

  // A copy holds copies of the children still listed.
  auto original = std::make_shared<Sequence>();
  original->AddAction(std::make_shared<DelayAction>(0.1f));
  auto copy = std::static_pointer_cast<Sequence>(original->Clone());
  EXPECT_EQ(copy->GetLastActionCount(), 1);
  auto empty = std::make_shared<Sequence>();
  UIActionMgr::RunAction(&target, empty);
  Step();
  EXPECT_TRUE(empty->IsEnd());
}

TEST_F(UIActionTest, PauseFreezesAFadeHalfWayAndContinueResumesFromTheSameTime) {
  SceneObject& target = Ui();
  auto& image = target.AddComponent<platform::Image>();
  UIActionMgr::RunAction(&target, std::make_shared<FadeIn>(0.4f));
  Step();
  Step();
  EXPECT_FLOAT_EQ(image.rendererAlpha, 0.5f);
  UIActionMgr::PauseAction(&target);
  Step();
  Step();
  EXPECT_FLOAT_EQ(image.rendererAlpha, 0.5f);
  EXPECT_EQ(UIActionMgr::ActionCount(&target), 1u);
  UIActionMgr::ContinueAction(&target);
  Step();
  EXPECT_FLOAT_EQ(image.rendererAlpha, 0.75f);
}

TEST_F(UIActionTest, RemovalByTargetDropsEveryActionWithoutAdvancingAndLeavesOthers) {
  SceneObject& target = Ui("Target");
  SceneObject& other = Ui("Other");
  UIActionMgr::RunAction(&target, std::make_shared<MoveTo>(Vector2(100, 0), 1.0f));
  UIActionMgr::RunAction(&target, std::make_shared<ScaleTo>(Vector3(2, 2, 2), 1.0f));
  UIActionMgr::RunAction(&other, std::make_shared<MoveTo>(Vector2(100, 0), 1.0f));
  Step();
  const Vector2 before = RectOf(target).AnchoredPosition();
  UIActionMgr::RemoveTargetAllAction(&target);
  EXPECT_EQ(UIActionMgr::ActionCount(&target), 2u);  // until the end of the next frame step
  Step();
  EXPECT_EQ(RectOf(target).AnchoredPosition(), before);
  EXPECT_EQ(UIActionMgr::ActionCount(&target), 0u);
  EXPECT_EQ(UIActionMgr::ActionCount(&other), 1u);
  EXPECT_FLOAT_EQ(RectOf(other).AnchoredPosition().x, 20);

  // RemoveAction takes one action out at once.
  auto single = std::make_shared<DelayAction>(5.0f);
  UIActionMgr::RunAction(&other, single);
  Step();
  EXPECT_EQ(UIActionMgr::ActionCount(&other), 2u);
  UIActionMgr::RemoveAction(single);
  EXPECT_EQ(UIActionMgr::ActionCount(&other), 1u);

  UIActionMgr::RunAction(nullptr, std::make_shared<DelayAction>(1.0f));  // nothing
  Step();
}

TEST_F(UIActionTest, ADestroyedTargetsActionsEndAndAreDroppedInTheNextStep) {
  SceneObject& target = Ui();
  auto move = std::make_shared<MoveTo>(Vector2(100, 0), 1.0f);
  UIActionMgr::RunAction(&target, move);
  Step();
  SceneObject::Destroy(&target);
  Step();
  EXPECT_TRUE(move->IsEnd());
  EXPECT_EQ(move->GetTarget(), nullptr);

  // An action run while paused binds no target; it waits in the target's list until it is continued, then ends.
  SceneObject& idle = Ui("Idle");
  auto paused = std::make_shared<DelayAction>(0.1f);
  paused->SetPause(true);
  UIActionMgr::RunAction(&idle, paused);
  Step();
  EXPECT_EQ(UIActionMgr::ActionCount(&idle), 1u);
  UIActionMgr::ContinueAction(&idle);
  Step();
  EXPECT_TRUE(paused->IsEnd());
  EXPECT_EQ(UIActionMgr::ActionCount(&idle), 0u);
}

// A copy carries the kind's values and the elapsed time, except that a rotation starts its time over; the pause
// and the unscaled flag stay with the original.
TEST_F(UIActionTest, CopiesCarryTheirKindsValuesButNotThePause) {
  SceneObject& target = Ui();
  auto move = std::make_shared<MoveTo>(Vector2(100, 0), 0.4f);
  auto turn = std::make_shared<RotateBy>(Vector3(0, 0, 80), 0.4f);
  move->StartWithGameObject(&target);
  turn->StartWithGameObject(&target);
  move->Update(0.2f);
  turn->Update(0.2f);
  move->SetPause(true);
  move->SetUnScaleTime(true);
  auto movedCopy = move->Clone();
  auto turnedCopy = turn->Clone();
  EXPECT_FALSE(movedCopy->GetPause());
  EXPECT_FALSE(movedCopy->UnScaleTime());
  EXPECT_TRUE(movedCopy->IsStart());
  EXPECT_EQ(movedCopy->GetTarget(), &target);
  movedCopy->Update(0.1f);
  EXPECT_FLOAT_EQ(RectOf(target).AnchoredPosition().x, 75);  // 0.3 of 0.4 s from the same origin
  turnedCopy->Update(0.1f);
  EXPECT_NEAR(target.Transform().LocalEulerAngles().z, 20, 1e-3);  // 0.1 of 0.4 s: its time started over
}

// A caller's own kind may change the runner's lists while it is stepped: here it drops the action listed after it
// (held by nobody else) and adds more to its own target's list. The dropped one is not stepped again, and the
// added ones wait for the next step.
struct MeddlingAction : UIAction {
  std::function<void()> meddle;
  bool Update(float dt) override {
    if (!UIAction::Update(dt)) return false;
    if (auto m = std::exchange(meddle, {})) m();
    return true;
  }
};

TEST_F(UIActionTest, AnActionMayAddAndRemoveActionsWhileTheRunnerStepsIt) {
  SceneObject& target = Ui();
  auto meddler = std::make_shared<MeddlingAction>();
  std::weak_ptr<UIAction> dropped;
  {
    auto next = std::make_shared<MoveTo>(Vector2(100, 0), 1.0f);
    dropped = next;
    UIActionMgr::RunAction(&target, meddler);
    UIActionMgr::RunAction(&target, next);
  }
  std::vector<std::shared_ptr<DelayAction>> added;
  meddler->meddle = [&] {
    UIActionMgr::RemoveAction(dropped.lock());
    for (int i = 0; i < 16; ++i) {
      added.push_back(std::make_shared<DelayAction>(0.15f));
      added.back()->StartWithGameObject(&target);
      UIActionMgr::AddAction({&target, added.back()});
    }
  };
  Step();
  EXPECT_TRUE(dropped.expired());
  EXPECT_FLOAT_EQ(RectOf(target).AnchoredPosition().x, 0);
  EXPECT_EQ(UIActionMgr::ActionCount(&target), 17u);
  Step();
  EXPECT_FALSE(added.front()->IsEnd());  // 0.1 of 0.15 s: not stepped in the step that added it
  Step();
  EXPECT_TRUE(added.back()->IsEnd());
  EXPECT_EQ(UIActionMgr::ActionCount(&target), 1u);
}

TEST_F(UIActionTest, ATrackActionFeedsItsInnerActionTheRouteCurvesTimeEvenBackwards) {
  auto& track = platform::AssetStore::Make<Act::TrackInfo>("Tracks/warp.asset");
  // Straight lines: up to 0.75 at half time, back to 0.25 at three quarters, up to 1 at the end.
  track.RouteCurve =
      platform::KeyframeCurve({{0, 0, 1.5f, 1.5f}, {0.5f, 0.75f, 1.5f, -2}, {0.75f, 0.25f, -2, 3}, {1, 1, 3, 3}});
  g_track = &track;
  Act::SetTrackLookup(&FindTestTrack);

  SceneObject& target = Ui();
  auto warped = std::make_shared<TrackAction>(std::make_shared<MoveTo>(Vector2(100, 0), 0.4f), "warp");
  UIActionMgr::RunAction(&target, warped);
  std::vector<float> xs;
  for (int i = 0; i < 5; ++i) {
    Step();
    xs.push_back(RectOf(target).AnchoredPosition().x);
  }
  // Step 1 starts the move; then real quarters of 0.4 s.
  EXPECT_EQ(xs.size(), 5u);
  EXPECT_NEAR(xs[0], 0, 1e-3);
  EXPECT_NEAR(xs[1], 37.5f, 1e-3);
  EXPECT_NEAR(xs[2], 75, 1e-3);
  EXPECT_NEAR(xs[3], 25, 1e-3);  // the curve fell: the move went back
  EXPECT_NEAR(xs[4], 100, 1e-3);
  EXPECT_TRUE(warped->IsEnd());
  EXPECT_EQ(UIActionMgr::ActionCount(&target), 0u);

  // No such track: the action ends in its first step and the move never starts.
  auto lost = std::make_shared<TrackAction>(std::make_shared<MoveTo>(Vector2(100, 0), 0.4f), "missing");
  SceneObject& other = Ui("Other");
  UIActionMgr::RunAction(&other, lost);
  Step();
  EXPECT_TRUE(lost->IsEnd());
  EXPECT_FLOAT_EQ(RectOf(other).AnchoredPosition().x, 0);
}

}  // namespace
}  // namespace HRX::UI
