// The small controls' states: the accordion of drop-down lists, the drop-down button's flag, the gift arrow, the
// main-menu strip's clips and the colour inferer's tints.
#include "ui/controls/small_controls.h"

#include <gtest/gtest.h>

#include <cmath>
#include <span>
#include <string>
#include <vector>

#include "platform/scene/frame_loop.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "support/client_test.h"
#include "ui/controls/color_inferer.h"

namespace hrx::test {
namespace {

using platform::SceneObject;

// Stands in for an entry's animation component: what the strip needs is a described "Play" with the clip's name.
class ClipRecorder : public platform::Behaviour {
  HRX_OBJECT(ClipRecorder, platform::Behaviour, "hrx::test::ClipRecorder")

 public:
  static void Describe(platform::Type<ClipRecorder>& type) {
    type.Method("Play", [](ClipRecorder& self, std::span<const platform::Value> args) {
      // Reads the clip's name from the first argument unchecked, so a call must pass at least one.
      self.played.push_back(args[0].As<std::string>());
      return platform::Value();
    });
  }
  std::vector<std::string> played;
};
HRX_REGISTER(ClipRecorder);

// Puts the controls on one canvas and lets a frame start them before they are used. Controls may
// add their missing buttons at that start, so the usual order is: build the objects, fill the
// fields, step a frame, click.
class SmallControlsTest : public ClientTest {
 protected:
  SceneObject& Ui(const std::string& name) { return SceneObject::CreateUi(name, &canvas_->Transform()); }
  // Fires the button's event directly, with no pointer or hit test. The object must have a Button
  // by then, or the call goes through null.
  static void Click(SceneObject& object) { object.GetComponent<platform::Button>()->onClick.Invoke(); }

  void SetUp() override {
    ClientTest::SetUp();
    canvas_ = &platform::CreateCanvas("Canvas");
  }

 private:
  platform::Canvas* canvas_ = nullptr;
};

TEST_F(SmallControlsTest, DropDownListKeepsOneListOpen) {
  auto& list = Ui("Accordion").AddComponent<HRX::UI::DropDownList>();
  std::vector<SceneObject*> open, close, views;
  for (int i = 0; i < 3; ++i) {
    open.push_back(&Ui("Open" + std::to_string(i)));
    close.push_back(&Ui("Close" + std::to_string(i)));
    views.push_back(&Ui("List" + std::to_string(i)));
    list.btnDropDowns.emplace_back(open.back());
    list.btnHideUps.emplace_back(close.back());
    list.listViews.emplace_back(views.back());
  }
  // Set before the frame, because the start reads it.
  list.defaultListViewIndex = 1;
  StepFrame();
  // With which = 2, list 2 and its hide-up button are active, and so are drop-down buttons 0 and
  // 1. With -1 no index matches: the lists are hidden and the drop-down buttons shown.
  const auto expectOpen = [&](int which, const char* when) {
    EXPECT_EQ(list.currentActiveIndex, which) << when;
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(views[i]->ActiveSelf(), i == which) << when << ", list " << i;
      EXPECT_EQ(open[i]->ActiveSelf(), i != which) << when << ", drop-down button " << i;
      EXPECT_EQ(close[i]->ActiveSelf(), i == which) << when << ", hide-up button " << i;
    }
  };
  expectOpen(1, "after start");
  ASSERT_NE(open[2]->GetComponent<platform::Button>(), nullptr);  // buttons were added where missing
  Click(*open[2]);
  expectOpen(2, "after opening list 2");
  // Closing does not fall back to the default list 1; nothing stays open.
  Click(*close[2]);
  expectOpen(-1, "after closing list 2");
  Click(*open[0]);
  expectOpen(0, "after opening list 0");
}

TEST_F(SmallControlsTest, DropDownListRefusesArraysOfUnequalLength) {
  auto& list = Ui("Accordion").AddComponent<HRX::UI::DropDownList>();
  // The hide-up buttons stay empty, so the lengths are 1, 0 and 1. The start reports one error and
  // opens nothing.
  list.btnDropDowns = {&Ui("Open")};
  list.listViews = {&Ui("List")};
  StepFrame();
  EXPECT_EQ(platform::FrameLoop::ErrorCount(), 1u);
  EXPECT_EQ(list.currentActiveIndex, -1);
}

TEST_F(SmallControlsTest, DropDownButtonActsOnItsFlagNotOnTheList) {
  SceneObject& button = Ui("Button");
  button.AddComponent<platform::Button>();
  auto& dropDown = button.AddComponent<HRX::UI::BtnDropDown>();
  SceneObject& view = Ui("List");
  // Hidden to agree with the flag, which starts out as hidden: the first click shows the list.
  view.SetActive(false);
  dropDown.ListView = &view;
  StepFrame();
  Click(button);
  EXPECT_TRUE(view.ActiveSelf());
  Click(button);
  EXPECT_FALSE(view.ActiveSelf());
  // Shows the list but leaves the flag at hidden, as the click before set it.
  dropDown.ListShowControl(true);
  EXPECT_TRUE(view.ActiveSelf());
  EXPECT_TRUE(dropDown.mIsHiden);
  Click(button);  // the flag still says hidden: shows
  EXPECT_TRUE(view.ActiveSelf());
  Click(button);
  EXPECT_FALSE(view.ActiveSelf());
}

TEST_F(SmallControlsTest, GiftArrowTurnsHalfRoundAtEachClick) {
  SceneObject& gift = Ui("Gift");
  gift.AddComponent<HRX::UI::BtnGiftController>();
  SceneObject& lonely = Ui("GiftWithoutArrow");
  lonely.AddComponent<HRX::UI::BtnGiftController>();
  StepFrame();
  Click(lonely);  // no arrow yet when it started: nothing to turn
  // The arrow is looked up by this name at the start, so it must exist before the next frame. The
  // lonely gift, started without it, does not get it later.
  SceneObject& arrow = Ui(HRX::UI::BtnGiftController::kArrowName);
  auto& late = Ui("LateGift").AddComponent<HRX::UI::BtnGiftController>();
  StepFrame();
  ASSERT_EQ(late._arrowTransform.Get(), &arrow.Transform());
  EXPECT_EQ(lonely.GetComponent<HRX::UI::BtnGiftController>()->_arrowTransform.Get(), nullptr);
  Click(late.Owner());
  EXPECT_NEAR(arrow.Transform().LocalEulerAngles().z, 180, 1e-3f);
  Click(late.Owner());
  // Two half turns make 360 degrees, which may be read back as 0 or 360, give or take rounding.
  const float z = arrow.Transform().LocalEulerAngles().z;
  EXPECT_TRUE(std::abs(z) < 1e-3f || std::abs(z - 360) < 1e-3f) << z;
  (void)gift;
}

TEST_F(SmallControlsTest, MainMenuPlaysReverseOnTheOldEntryAndForwardOnTheNew) {
  auto& strip = Ui("Menu").AddComponent<HRX::UI::UIMainMenuTest>();
  std::vector<ClipRecorder*> clips;
  for (int i = 0; i < 3; ++i) {
    SceneObject& entry = Ui("Entry" + std::to_string(i));
    clips.push_back(&entry.AddComponent<ClipRecorder>());
    strip.disable.emplace_back(&entry);
  }
  StepFrame();
  Click(clips[2]->Owner());
  // Entry 0 was the selected one after the start, so it plays the reverse clip. That is its only
  // clip: starting the strip plays none on it.
  EXPECT_EQ(clips[0]->played, std::vector<std::string>{"MainMenuBtnAnimReverse"});
  EXPECT_EQ(clips[2]->played, std::vector<std::string>{"MainMenuBtnAnim"});
  EXPECT_EQ(strip.index, 2);
  Click(clips[2]->Owner());  // selected already
  strip.ChangeIndex(2);
  // Both ways of choosing entry 2 again must do nothing; another clip would make the count 2.
  EXPECT_EQ(clips[2]->played.size(), 1u);
  strip.ChangeIndex(1);
  EXPECT_EQ(clips[2]->played.back(), "MainMenuBtnAnimReverse");
  EXPECT_EQ(clips[1]->played, std::vector<std::string>{"MainMenuBtnAnim"});
  EXPECT_EQ(strip.index, 1);
}

TEST_F(SmallControlsTest, ColorInfererTintsWhileSelected) {
  SceneObject& tab = Ui("Tab");
  auto& image = tab.AddComponent<platform::Image>();
  // The inferer needs this listener on its object when it starts; without it the start fails, as
  // the last part shows.
  HRX::EventTriggerListener::Get(tab);
  auto& inferer = tab.AddComponent<HRX::UI::ColorInferer>();
  inferer.target = &image;
  inferer.onSelectColor = platform::Color::Red();
  inferer.deSelectColor = {0.5f, 0.5f, 0.5f, 1};
  SceneObject& other = Ui("Other");
  StepFrame();
  platform::EventSystem::SetSelected(&tab);
  EXPECT_EQ(image.color, platform::Color::Red());
  platform::EventSystem::SetSelected(&other);
  EXPECT_EQ(image.color, platform::Color(0.5f, 0.5f, 0.5f, 1));

  Ui("Bare").AddComponent<HRX::UI::ColorInferer>();  // no pointer listener: the start fails
  // Read before the frame, as the start that fails runs in it; only the difference counts.
  const auto before = platform::FrameLoop::ErrorCount();
  StepFrame();
  EXPECT_EQ(platform::FrameLoop::ErrorCount(), before + 1);
}

}  // namespace
}  // namespace hrx::test
