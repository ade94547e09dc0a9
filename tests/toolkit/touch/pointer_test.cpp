// The pointer listener driven by scripted touches on a stepped, scaled clock: long press, clicks and their
// cool-down, the interactable test, select and deselect, drags handed to a scroll view, and elements that let
// touches through.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/input/input.h"
#include "platform/render/display.h"
#include "platform/scene/frame_loop.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/scroll_rect.h"
#include "support/client_test.h"
#include "toolkit/touch/event_trigger_listener.h"
#include "toolkit/touch/hrx_ui_mask_layer.h"

namespace HRX {
namespace {

using platform::TouchScript;
using platform::Vector2;

class PointerTest : public hrx::test::ClientTest {
 protected:
  void SetUp() override {
    ClientTest::SetUp();
    platform::Screen::SetSize(400, 400);
    canvas_ = &platform::CreateCanvas("Canvas");
    // Four game seconds a real one: a 1/32 s step is 1/8 s of game time.
    platform::Time::SetScale(4);
  }
  void TearDown() override {
    platform::Time::SetScale(1);
    ClientTest::TearDown();
  }

  // A raycastable square of `size` centred at `at` (screen pixels, the canvas covers the screen).
  platform::SceneObject& Square(const char* name, Vector2 at, Vector2 size, platform::Transform* parent = nullptr) {
    auto& o = platform::SceneObject::CreateUi(name, parent ? parent : &canvas_->Transform());
    auto& r = static_cast<platform::UiRect&>(o.Transform());
    r.SetAnchorMin({0, 0});
    r.SetAnchorMax({0, 0});
    r.SetAnchoredPosition(at);
    r.SetSizeDelta(size);
    o.AddComponent<platform::Image>();
    return o;
  }

  // An eighth of a game second.
  void Tick(int frames = 1) { StepFrames(frames, 0.03125); }

  UIEventHandler Record(std::string what) {
    return [this, what](platform::SceneObject* object, platform::PointerEventData&) {
      log.push_back(what + ":" + object->Name());
    };
  }
  // Records every event of the listener, long-press progress rounded to tenths.
  void RecordAll(EventTriggerListener& l) {
    l.onDown().Add(Record("down"));
    l.onUp().Add(Record("up"));
    l.onClick().Add(Record("click"));
    l.onLongPressBegin().Add(Record("begin"));
    l.onLongPressInProgress().Add([this, &l](platform::SceneObject*, platform::PointerEventData&) {
      log.push_back("progress " + std::to_string(int(l.LongPressProgress * 10 + 0.5f)));
    });
    l.onLongPressInterupt().Add(Record("interrupt"));
    l.onLongPressEnd().Add([this, &l](platform::SceneObject*, platform::PointerEventData&) {
      log.push_back("end " + std::to_string(int(l.LongPressProgress * 10 + 0.5f)));
    });
  }

  std::vector<std::string> Take() { return std::exchange(log, {}); }

  std::vector<std::string> log;
  platform::Canvas* canvas_ = nullptr;
};

using Log = std::vector<std::string>;

TEST_F(PointerTest, LongPressBeginsProgressesAndEndsWhileHeldThenRefusesTheClick) {
  auto& listener = EventTriggerListener::Get(Square("Item", {100, 100}, {80, 80}));
  RecordAll(listener);
  TouchScript::Down(0, {100, 100});
  Tick();  // the press
  EXPECT_EQ(Take(), Log{"down:Item"});
  Tick(2);  // held 0.25 s
  EXPECT_TRUE(Take().empty());
  Tick();  // 0.375: past the threshold, begin comes in this frame
  EXPECT_EQ(Take(), Log{"begin:Item"});
  Tick(4);  // 0.5 .. 0.875
  EXPECT_EQ(Take(), (Log{"progress 3", "progress 5", "progress 6", "progress 8"}));
  Tick();  // 1.0: turns End, its event comes next frame
  EXPECT_TRUE(Take().empty());
  Tick();
  EXPECT_EQ(Take(), Log{"end 10"});
  Tick(3);
  EXPECT_TRUE(Take().empty());
  EXPECT_TRUE(listener.IsPressd());
  // The release raises only up: no interrupt, and the click of this press is refused.
  TouchScript::Up(0);
  Tick(2);
  EXPECT_EQ(Take(), Log{"up:Item"});
  EXPECT_FALSE(listener.IsPressd());

  // The next press clears the mark: a short tap clicks.
  TouchScript::Down(0, {100, 100});
  Tick();
  TouchScript::Up(0);
  Tick(2);
  EXPECT_EQ(Take(), (Log{"down:Item", "up:Item", "click:Item"}));
}

TEST_F(PointerTest, ReleaseInterruptsAnAutoEndingLongPressAndEndsOneThatWaits) {
  struct Case {
    bool autoEnd;
    Log expected;
  };
  const Case cases[] = {
      {true, {"down:Item", "begin:Item", "progress 3", "up:Item", "interrupt:Item"}},
      {false, {"down:Item", "begin:Item", "up:Item", "end 10"}},
  };
  for (const Case& c : cases) {
    auto& item = Square("Item", {100, 100}, {80, 80});
    auto& listener = EventTriggerListener::Get(item);
    listener.IsAutoEndLongPress = c.autoEnd;
    RecordAll(listener);
    TouchScript::Down(0, {100, 100});
    Tick(5);  // held 0.5 s
    TouchScript::Up(0);
    Tick(3);
    EXPECT_EQ(Take(), c.expected) << "auto end " << c.autoEnd;
    EXPECT_EQ(listener.CurrentLongPressState(), EventTriggerListener::LongPressEventState::Invalid);
    platform::SceneObject::DestroyImmediate(&item);
  }
}

TEST_F(PointerTest, PointerLeavingBeforeTheThresholdDisarmsAndPlainListenersNeverArm) {
  auto& armed = EventTriggerListener::Get(Square("Armed", {100, 100}, {80, 80}));
  RecordAll(armed);
  TouchScript::Down(0, {100, 100});
  Tick();
  TouchScript::Move(0, {104, 300});  // off the object (and a drag, which this listener does not hear)
  Tick(10);
  TouchScript::Up(0);
  Tick();
  EXPECT_EQ(Take(), (Log{"down:Armed", "up:Armed"}));

  // No long-press event was ever touched: a long hold still clicks.
  auto& plain = EventTriggerListener::Get(Square("Plain", {300, 100}, {80, 80}));
  plain.onClick().Add(Record("click"));
  TouchScript::Down(0, {300, 100});
  Tick(15);
  TouchScript::Up(0);
  Tick(2);
  EXPECT_EQ(Take(), Log{"click:Plain"});
  EXPECT_EQ(plain.CurrentLongPressState(), EventTriggerListener::LongPressEventState::Invalid);
}

TEST_F(PointerTest, ClickCoolDownDropsClicksTooSoonAfterTheLastOne) {
  struct Case {
    bool coolDown;
    int clicks;  // of three taps 0.25 s apart, then one 1.6 s later
  };
  for (const Case c : {Case{true, 2}, Case{false, 4}}) {
    auto& item = Square("Item", {100, 100}, {80, 80});
    auto& listener = EventTriggerListener::Get(item);
    listener.clickCD = c.coolDown;
    int clicks = 0;
    listener.onClick().Add([&](platform::SceneObject*, platform::PointerEventData&) { ++clicks; });
    for (int pause : {1, 1, 12, 1}) {
      TouchScript::Down(0, {100, 100});
      Tick();
      TouchScript::Up(0);
      Tick(pause);
    }
    Tick();
    EXPECT_EQ(clicks, c.clicks) << "cool-down " << c.coolDown;
    platform::SceneObject::DestroyImmediate(&item);
  }
}

TEST_F(PointerTest, ClickComesAfterTheRestOfTheFrame) {
  auto& listener = EventTriggerListener::Get(Square("Item", {100, 100}, {80, 80}));
  listener.onClick().Add(Record("click"));
  platform::Delegate<void()> late = [this] { log.push_back("late"); };
  platform::Delegate<void()> render = [this] { log.push_back("render"); };
  platform::FrameLoop::Hook(platform::FramePhase::kLateFrame).Add(late);
  platform::FrameLoop::Hook(platform::FramePhase::kRender).Add(render);
  TouchScript::Down(0, {100, 100});
  Tick();
  Take();
  TouchScript::Up(0);
  Tick();
  platform::FrameLoop::Hook(platform::FramePhase::kLateFrame).Remove(late);
  platform::FrameLoop::Hook(platform::FramePhase::kRender).Remove(render);
  EXPECT_EQ(Take(), (Log{"late", "render", "click:Item"}));
}

TEST_F(PointerTest, ANotInteractableButtonSilencesItsListenerAndSelectionMovesWithPresses) {
  auto& first = Square("First", {100, 100}, {80, 80});
  auto& button = first.AddComponent<platform::Button>();
  auto& listener = EventTriggerListener::Get(first);
  RecordAll(listener);
  listener.onSelect().Add([this](platform::SceneObject* o, platform::BaseEventData&) { log.push_back("select:" + o->Name()); });
  listener.onDeselect().Add(
      [this](platform::SceneObject* o, platform::BaseEventData&) { log.push_back("deselect:" + o->Name()); });
  button.interactable = false;
  TouchScript::Down(0, {100, 100});
  Tick(8);  // past the long-press threshold: its events are dropped too
  TouchScript::Up(0);
  Tick(2);
  EXPECT_TRUE(Take().empty());  // the object was selected by the press, but its select event was dropped

  button.interactable = true;
  auto& second = Square("Second", {300, 100}, {80, 80});
  second.AddComponent<platform::Button>();
  TouchScript::Down(0, {100, 100});
  Tick();
  TouchScript::Up(0);
  Tick();
  TouchScript::Down(0, {300, 100});
  Tick();
  EXPECT_EQ(Take(), (Log{"down:First", "up:First", "click:First", "deselect:First"}));
  EXPECT_EQ(platform::EventSystem::CurrentSelected(), &second);
  TouchScript::Up(0);
  Tick();
}

// A horizontal scroll view whose items carry listeners with a filter for it.
class FilterTest : public PointerTest {
 protected:
  void SetUp() override {
    PointerTest::SetUp();
    auto& view = Square("View", {200, 200}, {200, 100});
    scroll = &view.AddComponent<platform::ScrollRect>();
    scroll->vertical = false;
    scroll->inertia = false;
    scroll->movementType = platform::ScrollRect::MovementType::kClamped;
    auto& contentObject = platform::SceneObject::CreateUi("Content", &view.Transform());
    content = static_cast<platform::UiRect*>(&contentObject.Transform());
    content->SetSizeDelta({600, 100});
    content->SetPivot({0, 0.5f});
    content->SetAnchorMin({0, 0.5f});
    content->SetAnchorMax({0, 0.5f});
    scroll->content = content;
    filter = &view.AddComponent<ScrollRectFilter>();
    filter->m_kScrollRect = scroll;
    auto& item = Square("Item", {50, 0}, {80, 80}, content);
    static_cast<platform::UiRect&>(item.Transform()).SetAnchorMin({0, 0.5f});
    static_cast<platform::UiRect&>(item.Transform()).SetAnchorMax({0, 0.5f});
    listener = &EventTriggerListener::Get(item);
    listener->Reset();  // finds the filter above it
    listener->onDown().Add(Record("down"));
    listener->onBeginDrag()->Add(Record("begin-drag"));
    listener->onDrag()->Add(Record("drag"));
    listener->onEndDrag()->Add(Record("end-drag"));
    listener->onClick().Add(Record("click"));
  }

  void Drag(Vector2 from, Vector2 by) {
    TouchScript::Down(0, from);
    Tick();
    for (int step = 1; step <= 4; ++step) {
      TouchScript::Move(0, from + by * (step / 4.f));
      Tick();
    }
    TouchScript::Up(0);
    Tick(2);
  }

  platform::ScrollRect* scroll = nullptr;
  platform::UiRect* content = nullptr;
  ScrollRectFilter* filter = nullptr;
  EventTriggerListener* listener = nullptr;
};

TEST_F(FilterTest, DragAlongTheScrollViewGoesToItAndAcrossStaysWithTheListener) {
  ASSERT_EQ(listener->SRFilter.Get(), filter);
  // The item sits at x 150 on the screen (the view's left edge is at 100).
  Drag({150, 200}, {-80, 10});
  EXPECT_TRUE(Take().empty());  // the press is only recorded by the filter; the drag went to the scroll view
  // The drag begins at the first step, 20 px from the press; the content follows from there.
  EXPECT_NEAR(content->AnchoredPosition().x, -60, 0.5f);

  Drag({90, 200}, {5, -60});  // mostly vertical, on the moved item
  EXPECT_EQ(Take(), (Log{"begin-drag:Item", "drag:Item", "drag:Item", "drag:Item", "drag:Item", "end-drag:Item"}));
  EXPECT_NEAR(content->AnchoredPosition().x, -60, 0.5f);

  // Clamped: dragging far right stops the content at the view's left edge.
  Drag({90, 200}, {300, 0});
  EXPECT_NEAR(content->AnchoredPosition().x, 0, 0.5f);
  EXPECT_FLOAT_EQ(scroll->HorizontalNormalizedPosition(), 0);
}

TEST_F(FilterTest, DiagonalDragsStayAndClicksPassOnlySoonAfterAnUnlockedPress) {
  platform::PointerEventData data;
  data.pressPosition = {0, 0};
  data.position = {30, 30};
  filter->FilterEvent(EventTriggerType::Down, *listener, data, true);
  filter->FilterEvent(EventTriggerType::BeginDrag, *listener, data, true);
  EXPECT_FALSE(filter->m_bPost);
  EXPECT_EQ(Take(), Log{"begin-drag:Item"});
  // Locked by the drag: no click.
  filter->FilterEvent(EventTriggerType::Click, *listener, data, true);
  filter->FilterEvent(EventTriggerType::Down, *listener, data, true);
  filter->FilterEvent(EventTriggerType::Click, *listener, data, false);  // not interactable
  EXPECT_TRUE(Take().empty());
  filter->FilterEvent(EventTriggerType::Click, *listener, data, true);
  EXPECT_EQ(Take(), Log{"click:Item"});
  Tick(9);  // past m_fClickableTime
  filter->FilterEvent(EventTriggerType::Click, *listener, data, true);
  EXPECT_TRUE(Take().empty());

  // Several filters: empty slots are skipped and each kept drag is raised once per filter.
  listener->SRFilter = nullptr;
  auto& other = listener->Owner().AddComponent<ScrollRectFilter>();
  other.m_bVertical = true;
  listener->SRFilters = {nullptr, filter, &other};
  data.position = {1, 40};  // vertical: kept by the horizontal filter, posted by the vertical one
  EXPECT_TRUE(listener->ProcessEvent(EventTriggerType::BeginDrag, data));
  EXPECT_EQ(Take(), Log{"begin-drag:Item"});
}

TEST_F(PointerTest, TouchIgnoreLetsTouchesThroughWhileEnabled) {
  auto& below = EventTriggerListener::Get(Square("Below", {100, 100}, {80, 80}));
  auto& aboveObject = Square("Above", {100, 100}, {80, 80});
  auto& above = EventTriggerListener::Get(aboveObject);
  below.onDown().Add(Record("down"));
  above.onDown().Add(Record("down"));
  auto& ignore = aboveObject.AddComponent<TouchIgnore>();
  for (bool enabled : {true, false}) {
    ignore.isEnable = enabled;
    TouchScript::Down(0, {100, 100});
    Tick();
    TouchScript::Up(0);
    Tick();
  }
  EXPECT_EQ(Take(), (Log{"down:Below", "down:Above"}));
}

TEST_F(PointerTest, ListenerWithoutDragClicksAtOnceWhileDraggingAndAtTheFrameEndOtherwise) {
  auto& item = Square("Item", {100, 100}, {80, 80});
  auto& listener = item.AddComponent<EventTriggerListenerWithoutDrag>();
  listener.AddListener("onClick", Record("click"));
  listener.AddListener("onDrag", Record("never"));
  EXPECT_EQ(listener.GetUIEventByType("onBeginDrag"), nullptr);
  platform::PointerEventData data;
  data.dragging = true;
  listener.OnPointerClick(data);
  EXPECT_EQ(Take(), Log{"click:Item"});
  data.dragging = false;
  listener.OnPointerClick(data);
  EXPECT_TRUE(Take().empty());
  Tick();
  EXPECT_EQ(Take(), Log{"click:Item"});
  listener.RemoveListener("onClick");
  listener.OnPointerClick(data);
  Tick();
  EXPECT_TRUE(Take().empty());
}

}  // namespace
}  // namespace HRX
