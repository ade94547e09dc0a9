// The HUD with real buttons and switches, tapped: the run face with its quit button after 1.5 s and its load meter's
// peak, the switches storing the player's settings at once, the last material chosen again on return to drawing,
// the pop-ups and a member's load line.
#include <gtest/gtest.h>

#include "bridge_fixture.h"
#include "framework/json/json_record.h"
#include "minigames/bridge/editor/bar_creator_ui_mgr.h"
#include "minigames/bridge/game/config_mgr.h"
#include "minigames/bridge/game/later.h"
#include "platform/io/preferences.h"
#include "platform/ui/canvas.h"

namespace hrx::test::bridge {

// Writes down the haptic presets the controls ask for.
class VibrationMgr : public Z::ZelBehaviourSingleton<VibrationMgr> {
  // The double is registered under its own name, so recorded calls come from this class and reach
  // the tests through the `presets` list.
  HRX_OBJECT(VibrationMgr, Z::ZelBehaviourSingleton<VibrationMgr>, "test::bridge::VibrationMgr")

 public:
  static void Describe(platform::Type<VibrationMgr>& type) {
    // A call without arguments is written down as -1 instead of being dropped, so the list's
    // length still tells how many times feedback was asked for.
    type.Method("PlayPreset", [](VibrationMgr& self, std::span<const platform::Value> args) {
      self.presets.push_back(args.empty() ? -1 : args[0].As<std::int64_t>());
      return platform::Value(true);
    });
  }
  std::vector<std::int64_t> presets;
};
HRX_REGISTER(VibrationMgr);

namespace {

using Q::UI::PolyUIBtn;
using Q::UI::PolyUIToggle;
using Q::UI::PopUIView;

// The click goes straight to the button's handler, with default event data and no touch position,
// so a tap here does not depend on layout or on what lies in front.
void Tap(platform::Button& button) {
  platform::PointerEventData data;
  static_cast<platform::PointerClickHandler&>(button).OnPointerClick(data);
}

// SetUp wires the controls into the HUD before a test calls StartGame, so the game starts with
// them in place. The tests then work the HUD by taps and stepped frames, and read the outcome from
// its state, the bar creator and the recorded haptics.
class HudTest : public BridgeGameTest {
 protected:
  void SetUp() override {
    // The base fixture goes first: root_ and hud_, used below, are inherited from it.
    BridgeGameTest::SetUp();
    managers_ = &root_->Transform().Find("Managers")->Owner();
    creator_ = &managers_->AddComponent<Q::UI::BarCreatorUIMgr>();
    haptics_ = &managers_->AddComponent<VibrationMgr>();
    hud_->roadBtn = Button("Road", true);
    hud_->woodBtn = Button("Wood", true);
    hud_->StartBtn = Button("Start");
    hud_->inGameQuitBtn = Button("Quit");
    hud_->autoConnectToggle = Switch("AutoConnect");
    hud_->gridToggle = Switch("Grid");
    // The meter's fill and peak under one node that starts hidden, as a packed HUD lays them out.
    auto& meter = platform::CreateUiObject("Load", &managers_->Transform());
    meter.SetActive(false);
    // Both bars keep their own active flag and are hidden by their shared parent, which is why the
    // tests ask for ActiveInHierarchy and not ActiveSelf.
    for (auto* bar : {&hud_->inGameMaxLoadBar, &hud_->inGameMaxLoadBarMax}) {
      *bar = platform::Handle<platform::FilledImage>(
          &platform::CreateUiObject("LoadBar", &meter.Transform()).AddComponent<platform::FilledImage>());
    }
    // The percentage hangs outside the meter's node, so hiding that node leaves the text as it is.
    hud_->inGameMaxLoadText = platform::Handle<platform::Text>(
        &platform::CreateUiObject("LoadText", &managers_->Transform()).AddComponent<platform::Text>());
  }

  // A HUD button that taps can reach, with a caption when asked.
  platform::Handle<PolyUIBtn> Button(const std::string& name, bool withCaption = false) {
    auto& object = platform::CreateUiObject(name, &Node(name));
    // Nothing here sets `btn`, through which the tests tap, so PolyUIBtn has to get the Button
    // from its own object. Adding the Button first means it is there whenever that lookup runs.
    object.AddComponent<platform::Button>();
    auto& button = object.AddComponent<PolyUIBtn>();
    button.bg2 = platform::Handle<platform::Image>(&object.AddComponent<platform::Image>());
    if (withCaption) {
      auto& caption = platform::CreateUiObject(name + "Caption", &object.Transform());
      caption.SetActive(false);
      button.showTextRect = platform::Handle<platform::SceneObject>(&caption);
    }
    return platform::Handle<PolyUIBtn>(&button);
  }
  platform::Handle<PolyUIToggle> Switch(const std::string& name) {
    auto& object = platform::CreateUiObject(name, &Node(name));
    object.AddComponent<platform::Toggle>();
    auto& toggle = object.AddComponent<PolyUIToggle>();
    toggle.showText = platform::Handle<platform::Text>(&object.AddComponent<platform::Text>());
    return platform::Handle<PolyUIToggle>(&toggle);
  }
  // Each control on a node of its own, as the HUD hides the start button and the auto-connect switch by theirs.
  platform::Transform& Node(const std::string& name) {
    // Each call creates a new node, "RoadNode" for "Road", so it is called once for each control.
    return platform::CreateUiObject(name + "Node", &managers_->Transform()).Transform();
  }
  // This reads the button's own flag only. A button hidden through its parent node, as the start
  // button is, would still count as shown.
  bool Shown(const platform::Handle<PolyUIBtn>& button) const { return button->Owner().ActiveSelf(); }
  // Taps start and steps until the HUD shows its run face.
  void TapStart() {
    Tap(*hud_->StartBtn->btn);
    // The limit of 100 frames keeps a HUD that never changes face from hanging the test.
    for (int i = 0; i < 100 && hud_->curState() != "Run"; ++i) StepFrame();
    // An ASSERT in a helper leaves only the helper: the failure is recorded, but the calling test
    // goes on.
    ASSERT_EQ(hud_->curState(), "Run");
  }

  platform::SceneObject* managers_ = nullptr;
  Q::UI::BarCreatorUIMgr* creator_ = nullptr;
  VibrationMgr* haptics_ = nullptr;
};

TEST_F(HudTest, TheRunFaceShowsTheQuitButtonAfterOneAndAHalfSecondsAndItsTapReturnsToDrawing) {
  StartGame();
  EXPECT_FALSE(Shown(hud_->inGameQuitBtn));
  EXPECT_FALSE(hud_->inGameMaxLoadBar->Owner().ActiveInHierarchy());
  TapStart();
  EXPECT_FALSE(Shown(hud_->roadBtn)) << "the drawing controls go";
  EXPECT_TRUE(hud_->inGameMaxLoadBar->Owner().ActiveInHierarchy()) << "the meter shows, track and all";
  EXPECT_TRUE(hud_->inGameMaxLoadBarMax->Owner().ActiveInHierarchy());
  int frames = 0;
  // Counting starts once the run face is up. With a 0.02 s step, 75 frames would make 1.5 s, and
  // the tolerance of 0.05 s would allow two frames either way.
  for (; frames < 200 && !Shown(hud_->inGameQuitBtn); ++frames) StepFrame();
  EXPECT_NEAR(frames * platform::Time::FixedDelta(), Q::UI::PolyUIMgr::kQuitAfter, 0.05f);
  Tap(*hud_->inGameQuitBtn->btn);
  ASSERT_TRUE(StepUntilState("drawing"));
  // The flow is already drawing here; the two extra frames let the HUD follow before its face is
  // read.
  StepFrames(2);
  EXPECT_EQ(hud_->curState(), "Draw");
  EXPECT_FALSE(hud_->inGameMaxLoadBarMax->Owner().ActiveInHierarchy()) << "the meter hides with drawing";
  EXPECT_FALSE(Shown(hud_->inGameQuitBtn));
  EXPECT_TRUE(Shown(hud_->roadBtn));
  // A run quit before its time never shows the button on the drawing face.
  TapStart();
  // The run ends well before the button is due, and the wait after it goes past that moment. With
  // a 0.02 s step that is 0.4 s of run and 2 s of drawing, so a timer left over from the run would
  // show up.
  StepFrames(20);
  Progress().EndRun();
  ASSERT_TRUE(StepUntilState("drawing"));
  StepFrames(100);
  EXPECT_FALSE(Shown(hud_->inGameQuitBtn));
}

TEST_F(HudTest, TheLoadMetersPeakNeverFallsInARunAndDrawingStartsBothAtZero) {
  road_->breakForce = 3000;
  StartGame();
  auto& d1 = Point(4, 0);
  auto& d2 = Point(8, 0);
  // Three road pieces of 4 units each cross the gap from 0 to 12. Only the first pair spells out
  // its type; the others are built to match it.
  for (auto [a, b] : {std::pair{&Point(0, 0), &d1}, {&d1, &d2}, {&d2, &Point(12, 0)}}) Member("Road", *a, *b);
  TapStart();
  ASSERT_TRUE(StepUntilState("running"));
  StepFrames(20);
  // At x = 6 the weight comes down on the middle piece, which reaches from 4 to 8.
  auto& load = Player({6, 1.5f}, 30);
  float peak = 0;
  for (int i = 0; i < 40; ++i) {
    StepFrame();
    // `peak` still holds the last frame's value here, so this compares two frames in a row; the
    // check after the update compares peak and fill within one frame.
    EXPECT_GE(hud_->inGameMaxLoadBarMax->fillAmount, peak);
    peak = hud_->inGameMaxLoadBarMax->fillAmount;
    EXPECT_GE(peak, hud_->inGameMaxLoadBar->fillAmount);
  }
  // Without this a meter stuck at zero would pass every comparison in the loop.
  ASSERT_GT(peak, 0.05f) << "the weight loads the deck";
  platform::SceneObject::Destroy(&load.Owner());
  StepFrames(60);
  EXPECT_LT(hud_->inGameMaxLoadBar->fillAmount, peak) << "the meter follows the load down";
  // Exact equality is meant: once the weight is gone nothing may write the peak again, not even
  // with a slightly different value.
  EXPECT_EQ(hud_->inGameMaxLoadBarMax->fillAmount, peak) << "its peak stays";
  // The percentage is cut, not rounded: a fill of 0.579 reads 57%.
  EXPECT_EQ(hud_->inGameMaxLoadText->text,
            std::to_string(static_cast<int>(hud_->inGameMaxLoadBar->fillAmount * 100)) + "%");
  Progress().EndRun();
  ASSERT_TRUE(StepUntilState("drawing"));
  StepFrames(2);
  EXPECT_EQ(hud_->inGameMaxLoadBar->fillAmount, 0);
  EXPECT_EQ(hud_->inGameMaxLoadBarMax->fillAmount, 0);
}

TEST_F(HudTest, ASwitchTappedStoresThePlayersSettingAtOnce) {
  StartGame();
  auto& config = Config();
  ASSERT_TRUE(config.playerData);
  struct Case {
    const char* name;
    platform::Handle<PolyUIToggle> toggle;
    bool on;
    const char* caption;
  };
  // Auto-connect goes off first so that the last case is a real change back to on, made while the
  // grid is already off.
  const Case cases[] = {
      {"auto-connect off", hud_->autoConnectToggle, false, "自动链接:\n关闭"},
      {"grid off", hud_->gridToggle, false, "网格:\n关闭"},
      {"auto-connect on", hud_->autoConnectToggle, true, "自动链接:\n开启"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.toggle->SetIsOn(c.on);  // as a tap sets it, with notice
    EXPECT_EQ(c.toggle->showText->text, c.caption);
    // No frame is stepped between the switch and this read. Comparing the whole record also
    // catches a save that keeps the tapped setting but loses another.
    EXPECT_EQ(platform::Preferences::GetString(config.PlayerDataKey()), HRX::JsonRecord::ToJson(*config.playerData))
        << "stored before any other step";
  }
  EXPECT_TRUE(config.playerData->isAutoConnectOn);
  EXPECT_FALSE(config.playerData->isGridOn);
  // The switch has to reach the bar creator as well as the saved record.
  EXPECT_TRUE(creator_->isAutoConnect);
}

TEST_F(HudTest, ReturningToDrawingChoosesTheLastMaterialAgainWithItsClickFeedback) {
  StartGame();
  EXPECT_EQ(creator_->curPrefab, Graph().roadPrefab) << "road until another is chosen";
  Tap(*hud_->woodBtn->btn);
  EXPECT_EQ(creator_->curPrefab, Graph().woodPrefab);
  EXPECT_EQ(hud_->lastBtn.Get(), hud_->woodBtn.Get());
  TapStart();
  ASSERT_TRUE(StepUntilState("running"));
  // The material is changed behind the HUD's back, so it can only be wood again if the return to
  // drawing chooses it anew.
  creator_->curPrefab = Graph().roadPrefab;
  // Feedback from the earlier taps is dropped, leaving only what the return causes.
  haptics_->presets.clear();
  Progress().EndRun();
  ASSERT_TRUE(StepUntilState("drawing"));
  StepFrames(2);
  EXPECT_EQ(creator_->curPrefab, Graph().woodPrefab);
  // Comparing with a list of one checks the preset and the number of calls together.
  EXPECT_EQ(haptics_->presets, std::vector<std::int64_t>{static_cast<int>(Q::HapticType::LightImpact)})
      << "the click's feedback, once";
  EXPECT_NE(hud_->woodBtn->bg2->color, hud_->roadBtn->bg2->color) << "styled as the chosen one";
}

TEST_F(HudTest, APopUpRunsTheAnswerTappedOnceAndClosesWithItsBackdrop) {
  auto& backdrop = platform::CreateUiObject("PopBg", &managers_->Transform());
  backdrop.AddComponent<platform::Button>();
  backdrop.SetActive(false);
  auto& pop = platform::CreateUiObject("Pop", &managers_->Transform());
  pop.SetActive(false);
  auto& view = pop.AddComponent<PopUIView>();
  const auto button = [&pop](const char* name) {
    return platform::Handle<platform::Button>(
        &platform::CreateUiObject(name, &pop.Transform()).AddComponent<platform::Button>());
  };
  view.trueBtn = button("Yes");
  view.falseBtn = button("No");
  view.closeBtn = button("Close");
  // The backdrop and the pop-up are handed to the HUD before StartGame, so they are in place when
  // it sets its pop-ups up.
  hud_->popBg = platform::Handle<platform::Button>(backdrop.GetComponent<platform::Button>());
  hud_->deletePop = platform::Handle<PopUIView>(&view);
  StartGame();
  struct Case {
    const char* name;
    platform::Button* tapped;
    int yes, no;
  };
  // Closing and tapping the backdrop both dismiss the pop-up without an answer, so neither
  // callback may run.
  const Case cases[] = {{"yes", view.trueBtn.Get(), 1, 0},
                        {"no", view.falseBtn.Get(), 0, 1},
                        {"close", view.closeBtn.Get(), 0, 0},
                        {"backdrop", hud_->popBg.Get(), 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The callbacks hold references to these counters, which live for one pass of the loop; the
    // pop-up is closed before the pass ends.
    int yes = 0;
    int no = 0;
    view.Show([&yes] { ++yes; }, [&no] { ++no; });
    EXPECT_TRUE(pop.ActiveSelf());
    EXPECT_TRUE(backdrop.ActiveSelf());
    EXPECT_EQ(pop.Transform().LocalScale(), platform::Vector3(0, 0, 0)) << "it grows from nothing";
    StepFrames(30);
    EXPECT_EQ(pop.Transform().LocalScale(), platform::Vector3(1, 1, 1));
    Tap(*c.tapped);
    // No frame passes between the two taps, so the second arrives before the closing animation has
    // moved on.
    Tap(*c.tapped);  // a second tap while it closes runs nothing more
    StepFrames(30);
    EXPECT_EQ(yes, c.yes);
    EXPECT_EQ(no, c.no);
    EXPECT_FALSE(pop.ActiveSelf());
    EXPECT_FALSE(backdrop.ActiveSelf());
  }
  // Every return to drawing hands the pop-ups their backdrop again: it keeps one close handler.
  const std::size_t handlers = hud_->popBg->onClick.Count();
  // If Init added a handler instead of replacing it, three calls would leave at least three more
  // than the count taken after the start.
  for (int i = 0; i < 3; ++i) hud_->Init();
  EXPECT_EQ(hud_->popBg->onClick.Count(), handlers);
}

TEST_F(HudTest, ALoadLineStandsJustInFrontOfItsViewWithTheLoadForItsShader) {
  auto& object = platform::SceneObject::Create("PressureBar");
  // The view's own depth matters: the line takes x and y from the member's ends but z from here,
  // giving -1 + kLift at both.
  object.Transform().SetPosition({0, 0, -1});
  auto& line = object.AddComponent<platform::LineRenderer>();
  auto& view = object.AddComponent<Q::UI::PressureBarView>();
  StepFrame();
  EXPECT_FALSE(line.enabled) << "hidden until a member reports";
  view.SetPressure({1, 2, 0}, {4, 6, 0}, true, 0.75f);
  EXPECT_TRUE(line.enabled);
  ASSERT_EQ(line.GetPositions().size(), 2u);
  EXPECT_EQ(line.GetPosition(0), platform::Vector3(1, 2, -1 + Q::UI::PressureBarView::kLift));
  EXPECT_EQ(line.GetPosition(1), platform::Vector3(4, 6, -1 + Q::UI::PressureBarView::kLift));
  platform::MaterialPropertyBlock block;
  line.GetPropertyBlock(block);
  // The bool reaches the shader as a float, 1 for true and 0 for false.
  EXPECT_EQ(block.GetFloat("_IsBreak"), 1);
  EXPECT_EQ(block.GetFloat("_Pressure"), 0.75f);
  // The ends stay the same and the flag goes back to false, so a break mark that stuck after the
  // first report would be seen.
  view.SetPressure({1, 2, 0}, {4, 6, 0}, false, 0.1f);
  line.GetPropertyBlock(block);
  EXPECT_EQ(block.GetFloat("_IsBreak"), 0);
}

}  // namespace
}  // namespace hrx::test::bridge
