// The hole-shot game's copy of the tutorial on the stepped clock with scripted presses: a press held 0.3 s is a
// drag, released it is a drop, held 1.1 s more on the target it is a long press; the press's total time reaches the
// step every frame; nothing is matched while no run is in progress; the tutorial starts on request only.
#include <gtest/gtest.h>

#include "minigames/arcade/zevo/hud.h"
#include "minigames/arcade/zevo/tutorial.h"
#include "platform/render/camera.h"
#include "platform/render/display.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"
#include "support/client_test.h"

namespace hrx::test {
namespace {

namespace Z = RaruzaDevi::Zevo;
using Z::TutorialActonTpe;

class ZevoTutorialTest : public ClientTest {
 protected:
  void SetUp() override {
    ClientTest::SetUp();
    root_ = &platform::SceneObject::Create("Zevo");
    game_ = &root_->AddComponent<Z::ZelG::ZelGame>();
    game_->SetAsInstance();
    game_->running = true;
    auto& eye = platform::SceneObject::Create("Eye", &root_->Transform());
    eye.SetTag("MainCamera");
    eye.Transform().SetPosition({0, 0, -20});
    auto& camera = eye.AddComponent<platform::Camera>();
    camera.orthographic = true;
    camera.orthographicSize = 10;
    so_ = &platform::AssetStore::Make<Z::TutorialSo>("test/zevo_tutorial.asset");
    const auto step = [](TutorialActonTpe action, platform::Vector2 at) {
      Z::TutorialStep s;
      s.actionType = action;
      s.position = at;
      return s;
    };
    so_->tutorialSteps = {step(TutorialActonTpe::DragBegin, {0, 0}), step(TutorialActonTpe::DragEnd, {0, 0}),
                          step(TutorialActonTpe::PressBegin, {0, 0}), step(TutorialActonTpe::PressEnd, {0, 0})};
    for (std::size_t i = 0; i < so_->tutorialSteps.size(); ++i) {
      so_->tutorialSteps[i].onActionDone = [this, i] { events_.push_back("done " + std::to_string(i + 1)); };
      so_->tutorialSteps[i].onActionFail = [this, i] { events_.push_back("fail " + std::to_string(i + 1)); };
    }
    so_->tutorialSteps[2].onActionIng = [this](float t) { totals_.push_back(t); };
    auto& surface = platform::SceneObject::Create("Surface", &root_->Transform());
    auto& tutorial = surface.AddComponent<Z::Tutorial>();
    tutorial.tutorialSo = platform::Handle<Z::TutorialSo>(so_);
    mgr_ = &surface.AddComponent<Z::TutorialMgr>();
    mgr_->curTutorial = platform::Handle<Z::Tutorial>(&tutorial);
    mgr_->onTutorialFinished = [this] { events_.push_back("finished"); };
    StepFrame();
  }
  void Down(platform::Vector2 screen) {
    data_.pointerId = 1;
    data_.position = screen;
    mgr_->OnPointerDown(data_);
  }
  void Up() { mgr_->OnPointerUp(data_); }
  int Index() const { return mgr_->curTutorial->currentStepIndex; }
  static platform::Vector2 Centre() { return {platform::Screen::Width() * 0.5f, platform::Screen::Height() * 0.5f}; }

  platform::SceneObject* root_ = nullptr;
  Z::ZelG::ZelGame* game_ = nullptr;
  Z::TutorialSo* so_ = nullptr;
  Z::TutorialMgr* mgr_ = nullptr;
  platform::PointerEventData data_;
  std::vector<std::string> events_;
  std::vector<float> totals_;
};

TEST_F(ZevoTutorialTest, HoldTimesDecideDragAndLongPress) {
  EXPECT_EQ(Index(), -1) << "nothing starts it but a request";
  mgr_->BeginTutorial();
  ASSERT_EQ(Index(), 0) << "the first step loads at once";
  EXPECT_NEAR(mgr_->targetUvPos.x, 0.5f, 1e-5f);

  // Held still: after 0.3 s the drag is matched, with no movement at all.
  Down(Centre());
  StepFrames(15, 0.02);
  EXPECT_EQ(mgr_->curState(), "down");
  StepFrame(0.02);
  EXPECT_EQ(mgr_->curState(), "holding1");
  EXPECT_EQ(Index(), 1);
  // Released before the long press: the drop.
  Up();
  EXPECT_EQ(Index(), 2);
  EXPECT_EQ(events_, (std::vector<std::string>{"done 1", "done 2", "fail 3"}));
  StepFrames(20);

  // The long press: 0.3 s to "holding1", then 1.1 s more on the target, about 1.4 s from the press; the step hears
  // the press's total time every frame, which stops growing in "move".
  events_.clear();
  totals_.clear();
  Down(Centre());
  StepFrames(15 + 54, 0.02);
  EXPECT_EQ(mgr_->curState(), "holding1");
  StepFrames(2, 0.02);
  EXPECT_EQ(mgr_->curState(), "move");
  EXPECT_EQ(events_, (std::vector<std::string>{"done 3"}));
  ASSERT_GE(totals_.size(), 2u);
  EXPECT_NEAR(totals_.front(), 0.02f, 1e-4f);
  EXPECT_GT(totals_.back(), 1.39f);
  // Released far from the target: the miss goes back to the long press.
  data_.position = {0, 0};
  Up();
  EXPECT_EQ(events_, (std::vector<std::string>{"done 3", "fail 4", "fail 3"}));
  EXPECT_EQ(Index(), 2);
  EXPECT_FLOAT_EQ(mgr_->totalTimer, 0) << "0 after a release";
}

TEST_F(ZevoTutorialTest, NothingIsMatchedOutsideARunAndTheEndSwitchesTheManagerOff) {
  mgr_->BeginTutorial();
  game_->running = false;
  Down(Centre());
  StepFrames(20, 0.02);
  EXPECT_EQ(Index(), 0);
  Up();
  EXPECT_EQ(events_, (std::vector<std::string>{"fail 1"})) << "the return to \"default\" still fails the step";

  game_->running = true;
  mgr_->curTutorial->currentStepIndex = 3;
  mgr_->Next();
  EXPECT_EQ(events_.back(), "finished");
  EXPECT_FALSE(mgr_->Owner().ActiveSelf());
}

TEST_F(ZevoTutorialTest, TheHudsHelpControlStartsTheTutorialWithTheModulesOnTheManager) {
  // The manager waits switched off, its popup unassigned but on its own object, as a scene provides it.
  platform::SceneObject& surface = mgr_->Owner();
  surface.SetActive(false);
  auto& label = platform::SceneObject::Create("Text", &surface.Transform()).AddComponent<platform::Text>();
  auto& popup = surface.AddComponent<Z::TutorialModule_Popup>();
  so_->tutorialSteps[0].textInfo = "hold";
  auto& hudObject = platform::SceneObject::Create("Hud", &root_->Transform());
  auto& help = hudObject.AddComponent<platform::Button>();
  hudObject.AddComponent<Z::UIMgr>().helpBtn = platform::Handle<platform::Button>(&help);
  StepFrame();
  help.onClick.Invoke();
  EXPECT_TRUE(surface.ActiveSelf());
  EXPECT_EQ(Index(), 0);
  EXPECT_EQ(mgr_->popupModule.Get(), &popup) << "taken from the manager's object before its first frame";
  EXPECT_EQ(label.text, "1.hold") << "the first step shows its popup in the click that started it";
}

TEST(ZevoTutorialSoTest, ValidationCutsOrPadsToTotalOutsidePlay) {
  Z::TutorialSo so;
  so.total = 3;
  so.OnValidate();
  ASSERT_EQ(so.tutorialSteps.size(), 3u);
  EXPECT_EQ(static_cast<int>(so.tutorialSteps[2].module), 7);
  EXPECT_FLOAT_EQ(so.tutorialSteps[2].size, 0.05f);
  so.total = 1;
  so.OnValidate(true);
  EXPECT_EQ(so.tutorialSteps.size(), 3u) << "kept while playing";
  so.OnValidate();
  EXPECT_EQ(so.tutorialSteps.size(), 1u);
}

}  // namespace
}  // namespace hrx::test
