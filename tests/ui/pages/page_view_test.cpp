// The pager dragged by scripted touches: page positions, the target page with and without sensitivity, the glide,
// jumps and the indicator toggles; the slider's threshold switch and drags forwarded to another scroll view.
#include <gtest/gtest.h>

#include <vector>

#include "platform/input/input.h"
#include "platform/render/display.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/toggle.h"
#include "support/client_test.h"
#include "toolkit/touch/event_trigger_listener.h"
#include "ui/pages/page_view.h"
#include "ui/pages/slider_extras.h"

namespace HRX::UI {
namespace {

using platform::SceneObject;
using platform::TouchScript;
using platform::Vector2;

class PageViewTest : public hrx::test::ClientTest {
 protected:
  void SetUp() override {
    ClientTest::SetUp();
    // Touches and layout share these pixels, which puts (200, 200) in the middle of both the
    // screen and the pager.
    platform::Screen::SetSize(400, 400);
    canvas_ = &platform::CreateCanvas("Canvas");
  }

  // Both anchors sit on the parent's lower left corner, so `at` is the distance of the pivot from
  // that corner and `size` is the full size, whatever the parent measures.
  SceneObject& Rect(const char* name, Vector2 at, Vector2 size, platform::Transform* parent, Vector2 pivot = {0.5f, 0.5f}) {
    auto& o = SceneObject::CreateUi(name, parent);
    auto& r = static_cast<platform::UiRect&>(o.Transform());
    r.SetAnchorMin({0, 0});
    r.SetAnchorMax({0, 0});
    r.SetPivot(pivot);
    r.SetAnchoredPosition(at);
    r.SetSizeDelta(size);
    return o;
  }

  // A 300 x 200 view centred at (200, 200) over `pages` pages, with `toggles` indicator toggles in an exclusive
  // group (the first on).
  HRXPageView& MakePager(int pages, int toggles = 0) {
    SceneObject& view = Rect("Pager", {200, 200}, {300, 200}, &canvas_->Transform());
    // The view stays inactive while its components are added and their fields filled, so they
    // first run with the content, toggles and callback in place.
    view.SetActive(false);
    view.AddComponent<platform::Image>();
    // The pivot on the left edge lines the content up with the left of the view. It starts one
    // page wide; the pager widens it to fit the pages.
    SceneObject& content = Rect("Content", {0, 100}, {300, 200}, &view.Transform(), {0, 0.5f});
    // Page centres lie at 150, 450 and 750, so the pages touch without gaps.
    for (int i = 0; i < pages; ++i) Rect("Page", {150.0f + 300 * i, 0}, {300, 200}, &content.Transform());
    auto& scroll = view.AddComponent<HRXScrollRect>();
    scroll.content = static_cast<platform::UiRect*>(&content.Transform());
    scroll.vertical = false;
    // Without inertia nothing but the pager's glide moves the view after a drag.
    scroll.inertia = false;
    scroll.movementType = platform::ScrollRect::MovementType::kClamped;
    auto& pager = view.AddComponent<HRXPageView>();
    pager.content = scroll.content;
    if (toggles > 0) {
      SceneObject& row = Rect("Toggles", {200, 60}, {200, 20}, &canvas_->Transform());
      auto& group = row.AddComponent<platform::ToggleGroup>();
      for (int i = 0; i < toggles; ++i) {
        SceneObject& dot = Rect("Dot", {float(20 * i), 0}, {16, 16}, &row.Transform());
        auto& toggle = dot.AddComponent<platform::Toggle>();
        toggle.group = &group;
        toggle.SetIsOnWithoutNotify(i == 0);
      }
      pager.toggleList = &row.Transform();
    }
    pager.OnPageChanged = [this](int index) { changes.push_back(index); };
    view.SetActive(true);
    StepFrame();
    return pager;
  }

  // Drags from the middle of the view by `dx` pixels, in steps, and lets go.
  void Drag(float dx) {
    // The touch rests for a frame before it moves, and the moves come in five parts so that the
    // drag is seen as one and not as a jump.
    TouchScript::Down(0, {200, 200});
    StepFrame();
    const int steps = 5;
    for (int i = 1; i <= steps; ++i) {
      TouchScript::Move(0, {200 + dx * float(i) / steps, 200});
      StepFrame();
    }
    TouchScript::Up(0);
    // The release is handled in a frame of no time: the target page is chosen and the glide begun,
    // but the view is still where the finger left it.
    StepFrame(0);
  }

  float Position(HRXPageView& pager) { return pager.GetComponent<HRXScrollRect>()->HorizontalNormalizedPosition(); }

  std::vector<bool> TogglesOn(HRXPageView& pager) {
    std::vector<bool> on;
    for (platform::Transform* t : pager.toggleList->Children()) on.push_back(t->Owner().GetComponent<platform::Toggle>()->IsOn());
    return on;
  }

  platform::Canvas* canvas_ = nullptr;
  std::vector<int> changes;
};

TEST_F(PageViewTest, PagesSitAtEvenPositionsAndMissingTogglesAreClonedOff) {
  // One toggle for three pages, so two have to be cloned, and the clones must be off although the
  // original is on.
  HRXPageView& pager = MakePager(3, 1);
  // Page i sits at i / (pages - 1). A single page would make that 0 / 0, so the second pager below
  // checks that it gives 0.
  EXPECT_EQ(pager.PagePositions(), (std::vector<float>{0, 0.5f, 1}));
  EXPECT_FLOAT_EQ(pager.content->Size().x, 900);
  EXPECT_EQ(TogglesOn(pager), (std::vector<bool>{true, false, false}));
  // No page counts as current until a drag or a jump has chosen one.
  EXPECT_EQ(pager.CurrentPageIndex(), -1);
  EXPECT_TRUE(changes.empty());

  HRXPageView& single = MakePager(1);
  EXPECT_EQ(single.PagePositions(), (std::vector<float>{0}));
}

TEST_F(PageViewTest, ADragEndsOnTheNearestPageWithTheDragExtrapolatedBySensitivity) {
  struct Case {
    float sensitivity;
    float dx;  // pixels; a page is 300, the whole travel 600
    int page;
  };
  // A drag of 130 moves the view by at most 130 / 600, about 0.22, short of the 0.25 halfway to
  // page 1, so it falls back to page 0. Sensitivity 1 counts the dragged distance once more and
  // passes that mark. Sensitivity 4 passes even 0.75, the halfway mark to the last page.
  for (const Case c : {Case{0, -130, 0}, Case{1, -130, 1}, Case{0, -200, 1}, Case{1, -200, 1}, Case{2, -200, 2},
                       Case{4, -130, 2}}) {
    SCOPED_TRACE(testing::Message() << "sensitivity " << c.sensitivity << " dx " << c.dx);
    changes.clear();
    HRXPageView& pager = MakePager(3, 3);
    pager.sensitivity = c.sensitivity;
    Drag(c.dx);
    EXPECT_EQ(pager.CurrentPageIndex(), c.page);
    // The page is reported once, at the release, while the view is still gliding towards it.
    EXPECT_EQ(changes, std::vector<int>{c.page});
    EXPECT_TRUE(pager.IsGliding());
    StepFrames(6, 0.05);  // 1 / smooting = 0.25 s
    EXPECT_FALSE(pager.IsGliding());
    EXPECT_FLOAT_EQ(Position(pager), pager.PagePositions()[std::size_t(c.page)]);
    std::vector<bool> expected(3, false);
    expected[std::size_t(c.page)] = true;
    EXPECT_EQ(TogglesOn(pager), expected);
    // Destruction waits for the frame below, so the pager can still be read on the next line. The
    // toggle row hangs from the canvas and not from the view, so it has to be destroyed separately
    // before the next case builds its own.
    SceneObject::Destroy(&pager.Owner());
    SceneObject::Destroy(&pager.toggleList->Owner());
    StepFrame();
  }
}

TEST_F(PageViewTest, TheGlideEasesOutFromWhereTheViewIsAndADragBackOnThePageReportsNothing) {
  HRXPageView& pager = MakePager(3);
  // Starting on the middle page leaves room to drag either way; the change this reports is cleared
  // so that only the drag's own reports count.
  pager.pageTo(1);
  changes.clear();
  // 60 pixels are at most a tenth of the travel, so the view stays nearest to page 1, at 0.5.
  Drag(-60);
  const float released = Position(pager);
  EXPECT_GT(released, 0.5f);
  EXPECT_EQ(pager.CurrentPageIndex(), 1);
  EXPECT_TRUE(changes.empty());
  StepFrame(0.05);  // t = 0.2: a fifth of the way
  EXPECT_NEAR(Position(pager), released + (0.5f - released) * 0.2f, 1e-5);
  // Four more steps bring t from 0.2 to 1, where the view lands exactly on the page.
  StepFrames(4, 0.05);
  EXPECT_FLOAT_EQ(Position(pager), 0.5f);
  EXPECT_FALSE(pager.IsGliding());
}

TEST_F(PageViewTest, PageToJumpsWithinThePagesOnly) {
  HRXPageView& pager = MakePager(3, 3);
  pager.pageTo(2);
  EXPECT_FLOAT_EQ(Position(pager), 1);
  EXPECT_EQ(changes, std::vector<int>{2});
  EXPECT_EQ(TogglesOn(pager), (std::vector<bool>{false, false, true}));
  // Neither a jump to the current page nor one outside 0 to 2 may report a change or move the
  // view.
  pager.pageTo(2);
  pager.pageTo(3);
  pager.pageTo(-1);
  EXPECT_EQ(changes, std::vector<int>{2});
  EXPECT_FLOAT_EQ(Position(pager), 1);
  EXPECT_EQ(pager.CurrentPageIndex(), 2);
}

TEST_F(PageViewTest, TheSliderSwitchFollowsTheThresholdOnlyWhenItsSideChanges) {
  SceneObject& host = SceneObject::Create("Host");
  SceneObject& target = SceneObject::Create("Target");
  target.SetActive(false);
  auto& change = host.AddComponent<::UI::HRXSliderValueChange>();
  change.go = &target;
  change.activeValue = 0.5f;
  struct Step {
    float value;
    bool active;
  };
  // The threshold itself belongs to the active side: 0.5 switches the target on and 0.49 switches
  // it off.
  for (const Step s : {Step{0.2f, false}, Step{0.5f, true}, Step{0.7f, true}, Step{0.49f, false}, Step{0.1f, false}}) {
    change.OnSliderValueChange(s.value);
    EXPECT_EQ(target.ActiveSelf(), s.active) << s.value;
  }
  change.go = {};
  change.OnSliderValueChange(1);  // nothing to switch
}

TEST_F(PageViewTest, ADragScrollViewPassesItsDragsOnAfterTheListenersHandlers) {
  HRXPageView& pager = MakePager(3);
  // The handle covers heights 10 to 70 and the pager 100 to 300, so the touch never lands on the
  // pager and only forwarded drags can move it.
  SceneObject& handle = Rect("Handle", {200, 40}, {300, 60}, &canvas_->Transform());
  handle.AddComponent<platform::Image>();
  std::vector<int> order;
  auto& listener = EventTriggerListener::Get(handle);
  const platform::Handle<HRXScrollRect> view = pager.GetComponent<HRXScrollRect>();
  listener.AddListener("onBeginDrag", [&order, view](SceneObject*, platform::PointerEventData&) {
    // Records 1 if the view has not begun to drag when this handler runs, 2 if it has.
    order.push_back(view->Dragging() ? 2 : 1);
  });
  // The view is set before the next frame, in which the component registers its handlers behind
  // the one added above.
  handle.AddComponent<::UI::UIDragScrollView>().esv = view;
  StepFrame();
  TouchScript::Down(0, {200, 40});
  StepFrame();
  // 150 pixels in all, at most 0.25 of the travel; the check below asks only for more than 0.15.
  for (int i = 1; i <= 5; ++i) {
    TouchScript::Move(0, {200 - 30.0f * i, 40});
    StepFrame();
  }
  // The listener's own handler ran before the forwarded begin (the view was not dragging yet).
  EXPECT_EQ(order, std::vector<int>{1});
  EXPECT_TRUE(view->Dragging());
  EXPECT_GT(Position(pager), 0.15f);
  TouchScript::Up(0);
  StepFrame();
  EXPECT_FALSE(view->Dragging());

  // Without a view nothing is registered.
  SceneObject& bare = Rect("Bare", {200, 300}, {50, 50}, &canvas_->Transform());
  bare.AddComponent<::UI::UIDragScrollView>();
  StepFrame();
  // The listener component is created on demand, so its absence shows that nothing asked for it.
  EXPECT_EQ(bare.GetComponent<EventTriggerListener>(), nullptr);
}

}  // namespace
}  // namespace HRX::UI
