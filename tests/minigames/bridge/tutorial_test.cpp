// The bridge game's tutorial on the stepped clock, driven by scripted touches on the manager's input surface: the
// gesture machine's timings, matching by radius, stepping back after a missed drop, the double tap, skipping, the
// module placement and the highlighter's smoothing, and the game flow that makes the manager and re-applies a
// lesson's locks after a run.
#include <gtest/gtest.h>

#include "bridge_fixture.h"
#include "minigames/bridge/tutorial/lessons.h"
#include "minigames/bridge/tutorial/tutorial.h"
#include "platform/render/camera.h"
#include "platform/render/display.h"
#include "platform/ui/canvas.h"

namespace hrx::test::bridge {
namespace {

using platform::Vector2;
using platform::Vector3;
using Q::TutorialActonTpe;

// A lesson that hides one object on every return to construction, as the level lessons lock HUD controls.
class LockingLesson : public Q::Tutorial {
  HRX_OBJECT(LockingLesson, Q::Tutorial, "test::bridge::LockingLesson")

 public:
  static void Describe(platform::Type<LockingLesson>& type) { type.Field("locked", &LockingLesson::locked); }
  platform::Handle<platform::SceneObject> locked;
  int inits = 0;
  void Init() override {
    Q::Tutorial::Init();
    ++inits;
  }
  void OnBack() override {
    if (locked) locked->SetActive(false);
  }
};
HRX_REGISTER(LockingLesson);

struct StepPlan {
  TutorialActonTpe action;
  Vector2 at;  // world x, y
  float size = 0.05f;
};

class TutorialTest : public BridgeGameTest {
 protected:
  void SetUp() override {
    BridgeGameTest::SetUp();
    auto& eye = platform::SceneObject::Create("Eye");
    eye.SetTag("MainCamera");
    eye.Transform().SetPosition({6, 0, -40});
    cam_ = &eye.AddComponent<platform::Camera>();
    cam_->orthographic = true;
    cam_->orthographicSize = 10;
  }

  // The step asset and a plain tutorial on an object of its own.
  Q::Tutorial& MakeTutorial(const std::vector<StepPlan>& plans) {
    so_ = &platform::AssetStore::Make<Q::TutorialSo>("test/tutorial.asset");
    for (const StepPlan& plan : plans) {
      Q::TutorialStep step;
      step.actionType = plan.action;
      step.worldPos = {plan.at.x, plan.at.y, 0};
      step.size = plan.size;
      step.textInfo = "text";
      so_->tutorialSteps.push_back(step);
    }
    so_->total = int(plans.size());
    auto& holder = platform::SceneObject::Create("Lesson");
    auto& tutorial = holder.AddComponent<Q::Tutorial>();
    tutorial.tutorialSo = platform::Handle<Q::TutorialSo>(so_);
    return tutorial;
  }

  // A manager with its four modules on children, started on the tutorial; steps until the first step is loaded.
  // Starts the manager on the tutorial and steps `frames` frames (the first step loads in the fifth).
  Q::TutorialMgr& Run(Q::Tutorial& tutorial, int frames = 5) {
    auto& canvas = platform::CreateCanvas("Overlay");
    auto& surface = platform::CreateUiObject("Surface", &canvas.Transform());
    surface.SetActive(false);
    mgr_ = &surface.AddComponent<Q::TutorialMgr>();
    const auto module = [&](const char* name) -> platform::SceneObject& {
      auto& object = platform::CreateUiObject(name, &canvas.Transform());
      auto* rect = dynamic_cast<platform::UiRect*>(&object.Transform());
      rect->SetAnchorMin({0, 0});
      rect->SetAnchorMax({0, 0});
      return object;
    };
    mgr_->arrowModule =
        platform::Handle<Q::TutorialModule_Arrow>(&module("Arrow").AddComponent<Q::TutorialModule_Arrow>());
    mgr_->popupModule =
        platform::Handle<Q::TutorialModule_Popup>(&module("Popup").AddComponent<Q::TutorialModule_Popup>());
    mgr_->fingerModule =
        platform::Handle<Q::TutorialModule_Finger>(&module("Finger").AddComponent<Q::TutorialModule_Finger>());
    mgr_->curTutorial = platform::Handle<Q::Tutorial>(&tutorial);
    mgr_->onTutorialFinished = [this] { events_.push_back("finished"); };
    mgr_->onTutorialSkiped = [this] { events_.push_back("skipped"); };
    surface.SetActive(true);
    Z::ZelGame::GetMgr<Q::TutorialMgr>();
    StepFrames(frames);
    return *mgr_;
  }

  Vector2 ScreenOf(Vector2 world) const {
    const Vector3 s = cam_->WorldToScreenPoint({world.x, world.y, 0});
    return {s.x, s.y};
  }
  void Down(Vector2 world) {
    data_ = {};
    data_.pointerId = 1;
    data_.position = ScreenOf(world);
    mgr_->OnPointerDown(data_);
  }
  void DragTo(Vector2 world, bool begin = true) {
    data_.position = ScreenOf(world);
    if (begin) mgr_->OnBeginDrag(data_);
    mgr_->OnDrag(data_);
  }
  void Up() { mgr_->OnPointerUp(data_); }
  int Index() const { return mgr_->curTutorial->currentStepIndex; }
  // Counts each step's done and fail callbacks as "done N" and "fail N".
  void Record() {
    for (std::size_t i = 0; i < so_->tutorialSteps.size(); ++i) {
      so_->tutorialSteps[i].onActionDone = [this, i] { events_.push_back("done " + std::to_string(i + 1)); };
      so_->tutorialSteps[i].onActionFail = [this, i] { events_.push_back("fail " + std::to_string(i + 1)); };
    }
  }

  platform::Camera* cam_ = nullptr;
  Q::TutorialSo* so_ = nullptr;
  Q::TutorialMgr* mgr_ = nullptr;
  platform::PointerEventData data_;
  std::vector<std::string> events_;
};

TEST_F(TutorialTest, ClickDragAndDropWithAMissedDropSteppingBack) {
  StartGame();
  auto& tutorial = MakeTutorial({{TutorialActonTpe::Click, {2, 5}},
                                 {TutorialActonTpe::Next, {0, 0}},
                                 {TutorialActonTpe::DragBegin, {0, 0}},
                                 {TutorialActonTpe::DragEnd, {6, 0}}});
  Record();
  auto& mgr = Run(tutorial);
  ASSERT_EQ(Index(), 0) << "the first step loads four frames after the start";
  EXPECT_TRUE(mgr.arrowModule->Owner().ActiveSelf());

  // One press completes the click and the following "any tap" step.
  Down({2, 5});
  EXPECT_EQ(Index(), 2);
  StepFrame();
  Up();  // the release fails the drag step it did not start: no step back
  EXPECT_EQ(Index(), 2);
  EXPECT_EQ(events_, (std::vector<std::string>{"done 1", "done 2", "fail 3"}));

  // A drag from the start point, dropped far from the end point, goes back to the drag.
  StepFrames(20);  // past the double-tap window
  events_.clear();
  Down({0, 0});
  DragTo({0.1f, 0});
  EXPECT_EQ(Index(), 3);
  StepFrame();
  DragTo({1, 6}, false);
  Up();
  EXPECT_EQ(events_, (std::vector<std::string>{"done 3", "fail 4", "fail 3"}));
  EXPECT_EQ(Index(), 2);

  // Again, dropped on the end point: the last step finishes the tutorial.
  StepFrames(20);
  events_.clear();
  Down({0, 0});
  DragTo({0.1f, 0});
  DragTo({6.2f, 0.1f}, false);
  StepFrame();
  Up();
  EXPECT_EQ(events_, (std::vector<std::string>{"done 3", "done 4", "finished"}));
  EXPECT_TRUE(mgr.isFinished);
  EXPECT_FALSE(mgr.Owner().ActiveSelf()) << "its input and frame work stop";
  EXPECT_FALSE(mgr.arrowModule->Owner().ActiveSelf());
  EXPECT_EQ(Index(), 3) << "the index stays on the last step";
}

TEST_F(TutorialTest, HeldPressTimesAndTheMissOffTheTarget) {
  StartGame();
  auto& tutorial = MakeTutorial({{TutorialActonTpe::Click, {9, 5}},
                                 {TutorialActonTpe::PressBegin, {0, 0}},
                                 {TutorialActonTpe::PressEnd, {6, 0}}});
  Record();
  std::vector<float> pressing;
  so_->tutorialSteps[1].onActionPressing = [&pressing](float t) { pressing.push_back(t); };
  auto& mgr = Run(tutorial);
  Down({9, 5});
  StepFrame();
  Up();
  ASSERT_EQ(Index(), 1);
  StepFrames(20);  // past the double-tap window

  // Held on the target: "pressing" after 0.25 s with the timer at 0.35, then 0.75 s more before the long press.
  Down({0, 0});
  StepFrames(13, 0.02);
  EXPECT_EQ(mgr.curState(), "pressing");
  EXPECT_FLOAT_EQ(mgr.pressingTimer, 0.35f);
  // Off the target the timer stands still.
  DragTo({0, 5}, false);
  StepFrames(10, 0.02);
  EXPECT_FLOAT_EQ(mgr.pressingTimer, 0.35f);
  EXPECT_TRUE(pressing.empty());
  DragTo({0, 0}, false);
  StepFrames(37, 0.02);
  EXPECT_EQ(mgr.curState(), "pressing");
  StepFrames(2, 0.02);
  EXPECT_EQ(mgr.curState(), "move");
  EXPECT_EQ(Index(), 2);
  ASSERT_FALSE(pressing.empty());
  EXPECT_NEAR(pressing.front(), 0.37f, 1e-4f);
  EXPECT_EQ(events_.back(), "done 2");

  // Released away from the end point: a miss, back to the long press.
  Up();
  EXPECT_EQ(events_, (std::vector<std::string>{"done 1", "fail 2", "done 2", "fail 3", "fail 2"}));
  EXPECT_EQ(Index(), 1);
  EXPECT_EQ(mgr.curState(), "default");
}

TEST_F(TutorialTest, ASecondPressWithinTheWindowIsADoubleTap) {
  StartGame();
  auto& tutorial = MakeTutorial({{TutorialActonTpe::DoubleClick, {4, 2}}, {TutorialActonTpe::Click, {9, 9}}});
  Record();
  auto& mgr = Run(tutorial);
  Down({4, 2});
  StepFrame();
  Up();
  StepFrames(5);  // 0.1 s: within 0.35 s of the first press
  Down({4, 2});
  EXPECT_EQ(Index(), 1);
  EXPECT_EQ(mgr.curState(), "default") << "through \"doubleDown\" straight back";
  EXPECT_EQ(events_, (std::vector<std::string>{"fail 1", "done 1", "fail 2"}));

  // Too late: two presses 0.4 s apart are two clicks.
  mgr.curTutorial->currentStepIndex = 0;
  events_.clear();
  Up();
  StepFrames(30);
  Down({4, 2});
  StepFrame();
  Up();
  StepFrames(20);
  Down({4, 2});
  EXPECT_EQ(Index(), 0);
  EXPECT_EQ(std::count(events_.begin(), events_.end(), "done 1"), 0);
}

TEST_F(TutorialTest, SkippingRunsTheSkipCallbackFirst) {
  StartGame();
  auto& tutorial = MakeTutorial({{TutorialActonTpe::Click, {4, 2}}, {TutorialActonTpe::Click, {9, 9}}});
  auto& mgr = Run(tutorial);
  mgr.Finished(true);
  EXPECT_EQ(events_, (std::vector<std::string>{"skipped", "finished"}));
  EXPECT_TRUE(mgr.isFinished);

  // A normal end runs the finish callback alone, and an empty lesson ends when its first step would load.
  events_.clear();
  auto& empty = MakeTutorial({});
  Run(empty);
  EXPECT_EQ(events_, (std::vector<std::string>{"finished"}));

  // Skipped before its first step has loaded: no step loads afterwards, and nothing shows.
  auto& early = MakeTutorial({{TutorialActonTpe::Click, {4, 2}}});
  auto& quick = Run(early, 1);
  quick.Finished(true);
  StepFrames(6);
  EXPECT_EQ(early.currentStepIndex, -1);
  EXPECT_FALSE(quick.popupModule->Owner().ActiveSelf());
}

TEST_F(TutorialTest, ArrowPopupAndFingerStandOffTheTarget) {
  StartGame();
  auto& tutorial = MakeTutorial({{TutorialActonTpe::DragBegin, {0, 0}, 0.1f}, {TutorialActonTpe::DragEnd, {6, 0}}});
  so_->tutorialSteps[0].module = Q::ETutorialModule::All;
  auto& mgr = Run(tutorial);
  const float w = float(platform::Screen::Width()), h = float(platform::Screen::Height());
  const auto screenOf = [&](platform::Transform& t) {
    const Vector2 s = platform::WorldToScreenPoint(nullptr, t.Position());
    return Vector2{s.x / w, s.y / h};
  };
  // (0, 0) lies left of the centre: the arrow stands towards the centre, 0.15 away; the popup 0.25 away.
  const Vector3 target = mgr.targetUvPos;
  EXPECT_NEAR(target.x, cam_->WorldToViewportPoint({0, 0, 0}).x, 1e-5f);
  EXPECT_LT(target.x, 0.5f);
  const Vector2 arrow = screenOf(mgr.arrowModule->Transform());
  EXPECT_NEAR(platform::Distance(arrow, {target.x, target.y}), 0.15f, 1e-3f);
  EXPECT_GT(arrow.x, target.x);
  const Vector2 popup = screenOf(mgr.popupModule->Transform());
  EXPECT_NEAR(platform::Distance(popup, {target.x, target.y}), 0.25f, 1e-3f);
  // The finger plays the drag from its step towards the drop, offset right and down.
  ASSERT_TRUE(mgr.fingerModule->Owner().ActiveSelf());
  const Vector2 finger = screenOf(mgr.fingerModule->Transform());
  EXPECT_NEAR(finger.x, target.x + 0.05f, 1e-3f);
  EXPECT_NEAR(finger.y, target.y - 0.05f, 1e-3f);
  EXPECT_TRUE(mgr.fingerModule->moveTween.IsActive());
  StepFrames(60);  // past the end of one pass: the move starts again
  EXPECT_TRUE(mgr.fingerModule->moveTween.IsActive());

  // Near the centre the arrow stands away from the nearer top corner.
  const Vector2 centre = mq::MiniGameCommon::detail::StandOff({0.45f, 0.55f}, 0.1f);
  EXPECT_GT(centre.x, 0.45f);
  EXPECT_LT(centre.y, 0.55f);
  EXPECT_TRUE(Q::TutorialMgr::CampareWucha({w * 0.5f, h * 0.5f}, {0.5f, 0.54f}, 0.05f));
  EXPECT_FALSE(Q::TutorialMgr::CampareWucha({w * 0.5f, h * 0.5f}, {0.5f, 0.56f}, 0.05f));
}

TEST_F(TutorialTest, TheHighlighterEasesTowardsItsTarget) {
  StartGame();
  auto& object = platform::CreateUiObject("Veil", &platform::CreateCanvas("C").Transform());
  object.AddComponent<platform::Image>();
  auto& light = object.AddComponent<Q::TutorialModule_Highlighter>();
  StepFrame();
  ASSERT_TRUE(light.mat);
  light.SetTarget({0.8f, 0.2f, 0}, 0.1f, 0.5f, 0.3f);
  StepFrame(0.05);  // k = 0.05 x 6
  EXPECT_NEAR(light.curX, 0.8f * 0.3f, 1e-5f);
  EXPECT_NEAR(light.mat->GetFloat("_TargetPositionY"), 0.2f * 0.3f, 1e-5f);
  StepFrame(1);  // k clamps at 1
  EXPECT_FLOAT_EQ(light.mat->GetFloat("_Size"), 0.1f);
  EXPECT_FLOAT_EQ(light.mat->GetFloat("_Power2"), 0.3f);
}

TEST_F(TutorialTest, TheFlowMakesTheManagerAndTheLocksHoldAfterARun) {
  auto& lesson = levelProto_->AddComponent<LockingLesson>();
  lesson.tutorialSo = platform::Handle<Q::TutorialSo>(&platform::AssetStore::Make<Q::TutorialSo>("test/locking.asset"));
  lesson.tutorialSo->tutorialSteps.resize(1);
  // The lesson locks a control of the HUD, which the HUD shows again whenever it returns to drawing.
  auto& clear = platform::SceneObject::Create("Clear").AddComponent<Q::UI::PolyUIBtn>();
  hud_->clearAllBtn = platform::Handle<Q::UI::PolyUIBtn>(&clear);
  platform::SceneObject& control = clear.Owner();
  lesson.locked = platform::Handle<platform::SceneObject>(&control);
  auto& module = Proto("TutorialModule");
  platform::SceneObject::Create("Surface", &module.Transform()).AddComponent<Q::TutorialMgr>();
  auto refer = std::make_shared<Z::ZelReferObject>();
  refer->name = "TutorialModule";
  refer->_realRefer = platform::Handle<platform::Object>(&module);
  root_->GetComponentInChildren<Q::ProgressMgr>(true)->tutorialModuleRefer = refer;
  StartGame();
  StepFrames(6);
  auto* mgr = dynamic_cast<Q::TutorialMgr*>(Progress().tutorialMgr.Get());
  ASSERT_NE(mgr, nullptr);
  EXPECT_EQ(Z::ZelGame::GetMgr<Q::TutorialMgr>(), mgr);
  ASSERT_TRUE(mgr->curTutorial);
  EXPECT_EQ(mgr->curTutorial->currentStepIndex, 0);

  mgr->Finished(false);
  control.SetActive(true);
  Progress().BeginRun();
  ASSERT_TRUE(StepUntilState("running"));
  Progress().EndRun();
  ASSERT_TRUE(StepUntilState("drawing"));
  EXPECT_FALSE(control.ActiveSelf()) << "the finished lesson's locks are applied again";
  // The HUD's own return to drawing, without the flow, keeps them too.
  hud_->FireFsm("tRun");
  hud_->FireFsm("tEndRun");
  ASSERT_EQ(hud_->fsm->State(), "Draw");
  EXPECT_FALSE(control.ActiveSelf());
}

}  // namespace
}  // namespace hrx::test::bridge
