// Tabs and tab groups over scene objects stepped frame by frame, clicked by scripted touches.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/input/input.h"
#include "platform/render/display.h"
#include "platform/scene/frame_loop.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "support/client_test.h"
#include "toolkit/widgets/hrx_widgets.h"
#include "ui/pages/tabs.h"

namespace HRX::UI {
namespace {

using platform::SceneObject;
using platform::Vector2;

// Drives tab and tab group components through stepped frames and scripted touches, then checks
// which pages, decorations and handlers responded. SetUp puts one group with three tabs on a
// canvas and steps until the first tab's page shows. Tests then act through group_, a tab or a
// touch, and step again wherever the effect lands a frame later. tabs_ and pages_ share their
// index, so a test that destroys a page must also drop its entry, and heard collects the value
// changes of the three tabs in call order.
class TabsTest : public hrx::test::ClientTest {
 protected:
  void SetUp() override {
    ClientTest::SetUp();
    platform::Screen::SetSize(400, 400);
    canvas_ = &platform::CreateCanvas("Canvas");
    SceneObject& row = SceneObject::CreateUi("Tabs", &canvas_->Transform());
    auto& area = static_cast<platform::UiRect&>(row.Transform());
    // Anchors at both corners with no extra size stretch the row over the canvas, so tab positions
    // measured from its lower left corner are also the positions the touches use.
    area.SetAnchorMin({0, 0});
    area.SetAnchorMax({1, 1});
    area.SetSizeDelta({0, 0});
    group_ = &row.AddComponent<HRXTabGroup>();
    for (int i = 0; i < 3; ++i) MakeTab(i);
    // The first frame starts the group, which turns a tab on; the page of that tab follows in the
    // second. With one step the tests would begin before any page shows.
    StepFrame();
    StepFrame();
  }

  // Tab i sits at (60 + 100 i, 350) with one page, one decoration shown while on and one while off.
  void MakeTab(int i) {
    const std::string name = "Tab" + std::to_string(i);
    auto& o = SceneObject::CreateUi(name, &group_->Transform());
    // The object stays inactive until its group, tag, page and decoration lists are filled in, so
    // the tab never becomes active half set up.
    o.SetActive(false);
    auto& r = static_cast<platform::UiRect&>(o.Transform());
    r.SetAnchorMin({0, 0});
    r.SetAnchorMax({0, 0});
    r.SetAnchoredPosition({60.0f + 100 * i, 350});
    r.SetSizeDelta({80, 40});
    o.AddComponent<platform::Image>();
    auto& tab = o.AddComponent<HRXTab>();
    tab.group = group_;
    tab.TabTag = i == 2 ? "" : "tag" + std::to_string(i);
    pages_.push_back(&SceneObject::CreateUi(name + "Page", &canvas_->Transform()));
    // Pages start hidden, so a page seen shown in a test was shown by the tab code.
    pages_.back()->SetActive(false);
    tab.TabPage = {pages_.back()};
    auto& lit = SceneObject::CreateUi("Lit", &o.Transform());
    lit.AddComponent<HRXText>();
    auto& dim = SceneObject::CreateUi("Dim", &o.Transform());
    dim.AddComponent<HRXText>();
    tab.Activate = {&lit};
    tab.DeActivate = {&dim};
    // This handler already listens during SetUp's frames, so a test that compares heard has to
    // clear it first.
    tab.onValueChanged.Add([this, name](bool on) { heard.push_back(name + (on ? " on" : " off")); });
    o.SetActive(true);
    tabs_.push_back(&tab);
  }

  // Reads each page's own active flag, in tab order. It dereferences every entry, so a destroyed
  // page must have left pages_ before the call.
  std::vector<bool> PagesShown() {
    std::vector<bool> shown;
    for (SceneObject* page : pages_) shown.push_back(page->ActiveSelf());
    return shown;
  }

  platform::Canvas* canvas_ = nullptr;
  HRXTabGroup* group_ = nullptr;
  std::vector<HRXTab*> tabs_;
  std::vector<SceneObject*> pages_;
  std::vector<std::string> heard;
};

TEST_F(TabsTest, TurningATabOnShowsItsPagesAndDecorationsOneFrameLaterAndCallsBackThen) {
  EXPECT_EQ(group_->TabList.size(), 3u);
  EXPECT_EQ(tabs_[2]->TabTag, "Tab2");  // an empty tag is the object's name
  // The group keeps one tab on from its start: the first.
  EXPECT_EQ(PagesShown(), (std::vector<bool>{true, false, false}));
  int called = 0;
  group_->TurnTabOn(tabs_[1], [&called] { ++called; });
  EXPECT_EQ(group_->CurTab(), tabs_[1]);
  EXPECT_TRUE(tabs_[1]->IsOn());
  EXPECT_FALSE(tabs_[0]->IsOn());
  // The current tab and both on flags have changed by now, but the pages still show tab 0 until
  // the next frame.
  EXPECT_EQ(PagesShown(), (std::vector<bool>{true, false, false}));
  EXPECT_EQ(called, 0);
  StepFrame();
  EXPECT_EQ(PagesShown(), (std::vector<bool>{false, true, false}));
  EXPECT_EQ(called, 1);
  EXPECT_TRUE(tabs_[1]->Activate[0]->ActiveSelf());
  EXPECT_FALSE(tabs_[1]->DeActivate[0]->ActiveSelf());
  EXPECT_TRUE(tabs_[0]->DeActivate[0]->ActiveSelf());
  EXPECT_FALSE(tabs_[1]->GetComponent<platform::Image>()->Enabled());  // the off look hides while on
  EXPECT_TRUE(tabs_[0]->GetComponent<platform::Image>()->Enabled());

  // Switching to another tab hides the page of the first; a page destroyed meanwhile is skipped.
  heard.clear();
  group_->TurnTabOn(tabs_[2], {});
  // The page goes after its tab was turned on but before the frame that would show it, so the
  // pending switch meets a destroyed object.
  SceneObject::Destroy(pages_[2]);
  pages_.pop_back();
  StepFrame();
  EXPECT_EQ(PagesShown(), (std::vector<bool>{false, false}));
  // The tab being left reports before the one being entered.
  EXPECT_EQ(heard, (std::vector<std::string>{"Tab1 off", "Tab2 on"}));
  // An exception swallowed by the frame loop would not fail the test by itself, so the error count
  // is checked too.
  EXPECT_EQ(platform::FrameLoop::ErrorCount(), 0u);
}

TEST_F(TabsTest, TagsFindTabsAndAnUnknownTagClearsTheCurrentTabOnlyWithACallback) {
  group_->TurnTabOnByTag("tag1");
  EXPECT_EQ(group_->CurTab(), tabs_[1]);
  // Without a callback a tag that matches nothing leaves tab 1 current.
  group_->TurnTabOnByTag("nothing");
  EXPECT_EQ(group_->CurTab(), tabs_[1]);
  group_->TurnTabOn("Tab2", {});
  EXPECT_EQ(group_->CurTab(), tabs_[2]);
  EXPECT_TRUE(tabs_[2]->IsOn());
  EXPECT_FALSE(tabs_[1]->IsOn());
  int called = 0;
  group_->TurnTabOn("TAG1", [&called] { ++called; });  // ordinal comparison
  // Case counts, so "TAG1" matches no tab: the current tab becomes null, yet the callback still
  // runs on the next frame.
  EXPECT_EQ(group_->CurTab(), nullptr);
  StepFrame();
  EXPECT_EQ(called, 1);
}

TEST_F(TabsTest, NextAndPreviousWrapRound) {
  group_->SetCurTab(tabs_[2]);
  EXPECT_EQ(group_->FindNextTab(), tabs_[0]);
  EXPECT_EQ(group_->FindPreviousTab(), tabs_[1]);
  group_->SetCurTab(tabs_[0]);
  EXPECT_EQ(group_->FindPreviousTab(), tabs_[2]);
  EXPECT_EQ(group_->FindNextTab(), tabs_[1]);
  group_->SetCurTab(nullptr);
  // With no current tab there is no place to count from, so the search gives null instead of the
  // first tab.
  EXPECT_EQ(group_->FindNextTab(), nullptr);

  // A disabled tab leaves the list.
  tabs_[1]->Owner().SetActive(false);
  // The list shrinks within the SetActive call, with no frame in between.
  EXPECT_EQ(group_->TabList.size(), 2u);
  group_->SetCurTab(tabs_[0]);
  EXPECT_EQ(group_->FindNextTab(), tabs_[2]);
}

TEST_F(TabsTest, AClickFlipsTheTabFirstThenMakesItCurrentAndRaisesItsHandlers) {
  std::vector<std::string> seen;
  group_->AddTabsClickEvent([this, &seen](HRXTab* tab, platform::PointerEventData&) {
    // The string records the state at the moment of the call, so "tag1 on current" proves that the
    // flip and the change of current tab both came before the handler.
    seen.push_back(tab->TabTag + (tab->IsOn() ? " on" : " off") + (group_->CurTab() == tab ? " current" : ""));
  });
  // x = 160 is 60 + 100 * 1, the place of tab 1. Press and release each get a frame of their own.
  platform::TouchScript::Down(0, {160, 350});
  StepFrame();
  platform::TouchScript::Up(0);
  StepFrame();
  ASSERT_EQ(seen, (std::vector<std::string>{"tag1 on current"}));
  // The handler has already run, but the page needs one more frame.
  StepFrame();
  EXPECT_EQ(PagesShown(), (std::vector<bool>{false, true, false}));

  // Removal is per tab although the handler was added through the group, so a click on tab 2 at x
  // = 260 must still reach it.
  tabs_[1]->RemoveAllTabClickEvent();
  platform::TouchScript::Down(0, {260, 350});
  StepFrame();
  platform::TouchScript::Up(0);
  StepFrame();
  ASSERT_EQ(seen.size(), 2u);  // Tab2 still has the handler
  EXPECT_EQ(seen.back(), "Tab2 on current");
}

TEST_F(TabsTest, ChangeIsOnWithTheSameStateDoesNothingAndTabTextsFollowTheirLists) {
  heard.clear();
  tabs_[0]->ChangeIsOn(tabs_[0]->IsOn());
  EXPECT_TRUE(heard.empty());
  tabs_[0]->UpdateTabText("Shown", "Hidden");
  EXPECT_EQ(tabs_[0]->Activate[0]->GetComponent<HRXText>()->Text(), "Shown");
  EXPECT_EQ(tabs_[0]->DeActivate[0]->GetComponent<HRXText>()->Text(), "Hidden");
}

TEST_F(TabsTest, TheDefaultTabTurnsOnWithItsValueChangeWhenTheGroupStarts) {
  auto& row = SceneObject::CreateUi("Second", &canvas_->Transform());
  // The row is inactive while the default tab and the listener are set, otherwise the group could
  // start without them.
  row.SetActive(false);
  auto& group = row.AddComponent<HRXTabGroup>();
  auto& o = SceneObject::CreateUi("Only", &row.Transform());
  auto& tab = o.AddComponent<HRXTab>();
  tab.group = &group;
  auto& page = SceneObject::CreateUi("OnlyPage", &canvas_->Transform());
  page.SetActive(false);
  tab.TabPage = {&page};
  group.SetDefaultTabOn(&tab);
  std::vector<bool> changes;
  tab.onValueChanged.Add([&changes](bool on) { changes.push_back(on); });
  row.SetActive(true);
  StepFrame();  // the group's first frame
  // Both changes arrive in the group's first frame, an off followed by the on.
  EXPECT_EQ(changes, (std::vector<bool>{false, true}));
  EXPECT_EQ(group.CurTab(), &tab);
  StepFrame();
  EXPECT_TRUE(page.ActiveSelf());
}

TEST_F(TabsTest, ToggleExpandSwitchesOnlyWhatDiffers) {
  auto& host = SceneObject::CreateUi("Expand", &canvas_->Transform());
  auto& on = SceneObject::CreateUi("On", &host.Transform());
  auto& off = SceneObject::CreateUi("Off", &host.Transform());
  auto& expand = host.AddComponent<HRXToggleExpand>();
  expand.ControlChildsOn = {static_cast<platform::UiRect*>(&on.Transform())};
  // The second entry is an empty reference, which both refreshes must pass over.
  expand.ControlChildsOff = {static_cast<platform::UiRect*>(&off.Transform()), {}};
  expand.RefreshControlChilds(true);
  EXPECT_TRUE(on.ActiveSelf());
  EXPECT_FALSE(off.ActiveSelf());
  expand.RefreshControlChilds(false);
  EXPECT_FALSE(on.ActiveSelf());
  EXPECT_TRUE(off.ActiveSelf());
}

}  // namespace
}  // namespace HRX::UI
