// The carousel moved by scripted touches and calls: a drag that follows the finger with a rubber band past the
// ends, a fling that snaps to whole items, braking once a fling crosses an end and the return into the limits (on an
// unscaled clock while game time stands), jumps to an index on an endless and a bounded list, bringing an item into
// view, a change of the data count, the dynamic mode, a resize, and drags handed over by a filter and a drag item.
#include <algorithm>
#include <cmath>

#include "carousel_fixture.h"
#include "platform/input/input.h"
#include "platform/scene/frame_loop.h"
#include "toolkit/touch/event_trigger_listener.h"

namespace hrx::test {
namespace {

using platform::TouchScript;
using ValueType = ScrollViewPro::TweenValueType;

// 100 pixels of finger on a radius of 300 turn the list by this many degrees.
constexpr float kHundredPixels = 100.0f / 300.0f / 3.14159265f * 180.0f * 2.35f;

class CarouselMotionTest : public CarouselTest {
 protected:
  ScrollViewPro& List(int maxNum = 10) {
    ScrollViewPro& c = Make(Arrangement::List);
    c._showNum = 5;
    c._maxNum = maxNum;
    Start();
    return c;
  }
  // Presses at the window's middle and moves 12 pixels right, which begins the drag there.
  void Press(platform::Vector2 at = {400, 400}) {
    TouchScript::Down(0, at);
    StepFrame();
    finger = {at.x + 12, at.y};
    TouchScript::Move(0, finger);
    StepFrame();
  }
  void MoveBy(float dx, int steps = 1) {
    for (int i = 0; i < steps; ++i) {
      finger.x += dx / float(steps);
      TouchScript::Move(0, finger);
      StepFrame();
    }
  }
  void Release() {
    TouchScript::Up(0);
    StepFrame();
  }
  // The slot at the front, at full size; -1 when none is.
  int Front() const {
    for (int i = 0; i < static_cast<int>(carousel->itemList.size()); ++i) {
      if (Scale(i) == 1) return i;
    }
    return -1;
  }

  platform::Vector2 finger{0, 0};
};

TEST_F(CarouselMotionTest, ADragFollowsTheFingerAndStretchesPastTheEnd) {
  ScrollViewPro& c = List();
  int starts = 0;
  int moves = 0;
  c.onStartMove.Add([&] { ++starts; });
  c.OnMove = [&] { ++moves; };
  Press();
  MoveBy(-100);
  EXPECT_GT(c._angle, -kHundredPixels) << "a drag step eases towards the finger";
  StepFrames(6);  // the finger holds still
  EXPECT_NEAR(c._angle, -kHundredPixels, 1e-3);
  EXPECT_NEAR(kHundredPixels, 44.88f, 0.01f);
  EXPECT_EQ(starts, 1);
  EXPECT_EQ(moves, 2);
  EXPECT_EQ(c.GetSVItemGameObject(0)->Transform().LocalPosition().x, At(0).x);
  EXPECT_NEAR(At(0).x, -300 * kHundredPixels / 180, 1e-2);

  // 200 pixels on the other way: twice the first turn past the end at 0, of which the rubber band keeps half.
  MoveBy(300, 3);
  StepFrames(6);
  EXPECT_NEAR(c._angle, kHundredPixels * 2 * 0.5f, 1e-3);
  EXPECT_TRUE(c.isCompleteMove) << "no braking while the finger is down";

  // Let go beyond the end: the list returns to it over the return time and reports where it stopped twice.
  Release();
  EXPECT_EQ(indices, (std::vector<std::int32_t>{0, 1}));
  StepFrames(38);
  EXPECT_GT(c._angle, 0);
  StepFrames(4);
  EXPECT_FALSE(c.haveStartEnterFrame);
  EXPECT_FLOAT_EQ(c._angle, 0);
  EXPECT_EQ(stops, (std::vector<std::int32_t>{1, 1}));
}

// Handlers of the layout, the tween and a drag may end the carousel's object at once: the widget stops where the
// handler returns, and reports nothing more.
TEST_F(CarouselMotionTest, AHandlerMayDestroyTheCarouselAtOnce) {
  enum class From { kOutEnd, kOutStart, kStopMove, kStartMove, kIndexChange };
  for (const From from : {From::kOutEnd, From::kOutStart, From::kStopMove, From::kStartMove, From::kIndexChange}) {
    SCOPED_TRACE(static_cast<int>(from));
    ScrollViewPro& c = List();
    platform::SceneObject* object = &c.Owner();
    const platform::Handle<platform::SceneObject> alive(object);
    int calls = 0;
    std::size_t reportsAtEnd = 0;
    std::vector<bool> outs;
    const auto end = [&, object] {
      ++calls;
      reportsAtEnd = reports.size();
      platform::SceneObject::DestroyImmediate(object);
    };
    c.onOutStart.Add([&](bool on) { outs.push_back(on); });
    switch (from) {
      case From::kOutEnd:
        c.onOutEnd.Add([&](bool) { end(); });
        c.LayoutAt(-700);
        break;
      case From::kOutStart:
        c.onOutStart.Add([&](bool) { end(); });
        c.LayoutAt(60);
        break;
      case From::kStopMove:
        c.onStopMove.Add([&](std::int32_t) { end(); });
        c.tweenToIndex(3, false);
        StepFrames(30);
        break;
      case From::kStartMove:
        c.onStartMove.Add([&] { end(); });
        Press();
        MoveBy(-50);
        Release();
        break;
      case From::kIndexChange:
        c.RegisterIndexChangeEvent([&](std::int32_t) { end(); });
        c.tweenToIndex(3, false);
        break;
    }
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(alive);
    EXPECT_EQ(reports.size(), reportsAtEnd) << "no slot reported after the end";
    EXPECT_LE(outs.size(), from == From::kOutStart ? 1u : 0u);
    carousel = nullptr;
    StepFrames(5);
    reports.clear();
  }
}

TEST_F(CarouselMotionTest, AFlingRunsOnAndSnapsToAWholeItem) {
  ScrollViewPro& c = List(20);
  Press();
  MoveBy(-160, 4);
  // What the release sees: the drag's turn and the speed of the last step.
  const float dragged = c.disAngle;
  const float speed = c.angleTimeSpeed;
  ASSERT_LT(speed, 0);
  Release();
  const float unsnapped = dragged + speed;
  const float snapped = 72 * std::floor(unsnapped / 72);  // a fling towards lower angles snaps further on
  ASSERT_GT(snapped, c.angleMin);
  EXPECT_FLOAT_EQ(c.targetAngle, snapped);
  const std::int32_t index = static_cast<std::int32_t>(std::floor(1 - snapped / 72));
  EXPECT_GT(index, 3) << "the fling carried the list further than the finger";
  EXPECT_EQ(indices, (std::vector<std::int32_t>{0, index}));
  EXPECT_EQ(c.curIndex(), index);
  StepFrames(200);
  EXPECT_FALSE(c.haveStartEnterFrame);
  EXPECT_FLOAT_EQ(c._angle, snapped);
  ASSERT_GE(Front(), 0);
  EXPECT_EQ(Shows(Front()), index);
  EXPECT_EQ(centred.back().second, index);
  EXPECT_EQ(stops, (std::vector<std::int32_t>{index, index})) << "early at 0.8 of the way and at the end";
}

TEST_F(CarouselMotionTest, AReleaseTowardsTheStartSnapsBackToAWholeItem) {
  ScrollViewPro& c = List(20);
  c.set_index(15);
  Press();
  MoveBy(90, 3);
  const float dragged = c.disAngle;
  const float speed = c.angleTimeSpeed;
  ASSERT_GT(dragged, 0);
  Release();
  const float unsnapped = dragged + c.sAngle + speed;
  const float snapped = 72 * std::ceil(unsnapped / 72);  // towards the start, the next whole item that way
  ASSERT_LT(snapped, 0);
  ASSERT_GT(std::fmod(unsnapped, 72.0f), -71.9f) << "a whole item already: nothing to tell floor from ceil";
  EXPECT_FLOAT_EQ(c.targetAngle, snapped);
  const std::int32_t index = static_cast<std::int32_t>(std::floor(1 - snapped / 72));
  EXPECT_EQ(indices, (std::vector<std::int32_t>{0, index}));
  StepFrames(200);
  EXPECT_FLOAT_EQ(c._angle, snapped);
  EXPECT_EQ(Shows(Front()), index);
}

// An endless list's release reports the index a third time, wrapped into the items, and the lap is reset once the
// list stands, so the angle stays within one lap however far it was flung.
TEST_F(CarouselMotionTest, AFlingOnAnEndlessListWrapsTheIndexAndResetsTheLap) {
  ScrollViewPro& c = Make(Arrangement::List);
  c._showNum = 5;
  c._maxNum = 5;
  c.connectBeginEnd = true;
  Start();
  Press();
  MoveBy(-400, 4);
  Release();
  ASSERT_EQ(indices.size(), 3u);
  EXPECT_EQ(indices[0], 0);
  const std::int32_t raw = indices[1];
  EXPECT_EQ(raw, static_cast<std::int32_t>(std::floor(1 - c.targetAngle / 72)));
  ASSERT_GT(raw, 5) << "flung past the last item";
  const std::int32_t wrapped = (raw - 1) % 5 + 1;
  EXPECT_EQ(indices[2], wrapped);
  EXPECT_EQ(c.curIndex(), wrapped);
  for (int frame = 0; frame < 2000 && c.haveStartEnterFrame; ++frame) StepFrame();
  ASSERT_FALSE(c.haveStartEnterFrame);
  EXPECT_LE(c._angle, 0);
  EXPECT_GT(c._angle, -360) << "one lap of five items of 72 degrees";
  EXPECT_FLOAT_EQ(c._angle, c._realAngle);
  ASSERT_GE(Front(), 0);
  EXPECT_EQ(Shows(Front()), wrapped);
  EXPECT_EQ(stops, (std::vector<std::int32_t>{wrapped, wrapped}));

  // A jump whose distances cannot be compared starts nothing.
  c._realAngle = std::nanf("");
  c._angle = c._realAngle;
  c.tweenToIndex(3, false);
  EXPECT_FALSE(c.haveStartEnterFrame);
}

// A step on a clock that did not move counts a thousandth of a second; a tween of no time ends at its first step;
// a near-stop report that came early in a tween that was then replaced comes once more when the next one ends.
TEST_F(CarouselMotionTest, TheTweenKeepsItsSpeedsFiniteAndRepeatsAReplacedStopReport) {
  ScrollViewPro& c = List();
  c.tweenAngle(1, ValueType::Angle, -72, ScrollViewPro::Method::LINEAR);
  c.TweenStep();
  EXPECT_FLOAT_EQ(c._curTweenTime, 0.001f);
  EXPECT_FLOAT_EQ(c._angle, -0.072f);
  EXPECT_FLOAT_EQ(c.angleTimeSpeed, -72);

  c.tweenToIndex(5, false);
  for (int frame = 0; frame < 100 && stops.empty(); ++frame) StepFrame();
  ASSERT_EQ(stops, (std::vector<std::int32_t>{5}));
  ASSERT_TRUE(c.haveStartEnterFrame);
  c.tweenAngle(0, ValueType::Angle, -288, ScrollViewPro::Method::LINEAR);
  StepFrame();
  EXPECT_FALSE(c.haveStartEnterFrame);
  EXPECT_FLOAT_EQ(c._angle, -288);
  EXPECT_EQ(stops, (std::vector<std::int32_t>{5, 5}));
}

TEST_F(CarouselMotionTest, WithDragsDisabledTheHandlersDoNothing) {
  ScrollViewPro& c = List();
  int starts = 0;
  c.onStartMove.Add([&] { ++starts; });
  c.enableDrag = false;
  c.isCompleteMove = true;
  Press();
  MoveBy(-100);
  Release();
  StepFrames(10);
  EXPECT_FLOAT_EQ(c._angle, 0);
  EXPECT_EQ(starts, 0);
  EXPECT_TRUE(indices.empty());
  EXPECT_TRUE(c.isCompleteMove) << "not even the move flag";
}

TEST_F(CarouselMotionTest, AFlingPastTheEndBrakesAndReturnsWhileGameTimeStands) {
  platform::Time::SetScale(0);  // the carousel runs on the unscaled clock
  ScrollViewPro& c = List();
  c.set_index(2);
  Press();
  MoveBy(60, 3);
  ASSERT_LT(c._angle, 0);
  Release();
  ASSERT_GT(c.targetAngle, 0) << "the fling aims beyond the end";
  EXPECT_EQ(indices, (std::vector<std::int32_t>{0, 1}));
  int braking = 0;
  float furthest = 0;
  for (int frame = 0; frame < 100 && c.haveStartEnterFrame; ++frame) {
    StepFrame();
    if (c._tweenValueType == ValueType::AngleSpeed) ++braking;
    furthest = std::max(furthest, c._angle);
  }
  EXPECT_FALSE(c.haveStartEnterFrame);
  // 0.15 s of braking in steps of 0.02 s, then the return.
  EXPECT_GE(braking, 7);
  EXPECT_LE(braking, 8);
  EXPECT_GT(furthest, 0);
  EXPECT_LT(furthest, c.targetAngle) << "the brake stopped it short of its aim";
  EXPECT_FLOAT_EQ(c._angle, 0);
  EXPECT_EQ(stops, (std::vector<std::int32_t>{1, 1}));
  platform::Time::SetScale(1);
}

TEST_F(CarouselMotionTest, AJumpOnAnEndlessListTakesTheNearestLap) {
  platform::Time::SetScale(0.5f);
  ScrollViewPro& c = Make(Arrangement::List);
  c._showNum = 10;
  c._maxNum = 10;
  c.connectBeginEnd = true;
  Start();
  c._angle = -30;
  c.LayoutAt(-30);
  // Towards item 10: this lap is at -324, the previous one at 36 (66 degrees away) and the next at -684.
  c.tweenToIndex(10, false);
  EXPECT_FLOAT_EQ(c._toAngle, 36);
  EXPECT_NEAR(c._totalTweenTime, 0.5f * 66 / 360, 1e-6);
  EXPECT_EQ(indices, (std::vector<std::int32_t>{10}));
  StepFrames(5);
  EXPECT_FALSE(c.haveStartEnterFrame);
  EXPECT_FLOAT_EQ(c._angle, 36);
  EXPECT_EQ(Shows(9), 10);
  EXPECT_NEAR(At(9).x, 0, 1e-3);
  EXPECT_EQ(stops, (std::vector<std::int32_t>{10, 10}));
  platform::Time::SetScale(1);
}

TEST_F(CarouselMotionTest, AJumpOnABoundedListStaysWithinItsLimits) {
  ScrollViewPro& c = List();
  c.tweenToIndex(5, false);
  EXPECT_FLOAT_EQ(c._toAngle, -288);
  EXPECT_NEAR(c._totalTweenTime, 0.5f * 288 / 360, 1e-6);
  StepFrames(25);
  EXPECT_FLOAT_EQ(c._angle, -288);
  EXPECT_EQ(Shows(Front()), 5);
  c.tweenToIndex(40, true);  // beyond the count: the last item, slowly
  EXPECT_FLOAT_EQ(c._toAngle, -648);
  EXPECT_FLOAT_EQ(c._totalTweenTime, 0.75f);
  EXPECT_EQ(indices, (std::vector<std::int32_t>{5, 10}));
  StepFrames(40);
  EXPECT_EQ(Shows(Front()), 10);
}

TEST_F(CarouselMotionTest, AnItemThatSticksOutComesIntoFullView) {
  ScrollViewPro& c = Make(Arrangement::NormalList, {1000, 200}, {300, 100});
  c._maxNum = 10;
  Start();
  // Item 4 sticks out on the right: it becomes the first of the window.
  ASSERT_EQ(Shows(3), 4);
  c.fullDisplayItem(4);
  StepFrames(20);
  EXPECT_FLOAT_EQ(c._angle, -216);
  EXPECT_NEAR(At(3).x, -350, 1e-2);
  ASSERT_FALSE(stops.empty());
  EXPECT_EQ(stops.back(), 4) << "a flat list reports the item at the window's start";
  // Item 3 now sticks out on the left: it becomes the last one inside the window.
  c.fullDisplayItem(3);
  StepFrames(20);
  EXPECT_FLOAT_EQ(c._angle, 0);
  EXPECT_NEAR(At(2).x, 250, 1e-2);
  EXPECT_EQ(stops.back(), 1);
  // An item inside the window, and one no slot shows, stay where they are.
  c.fullDisplayItem(2);
  c.fullDisplayItem(9);
  EXPECT_FALSE(c.haveStartEnterFrame);
}

TEST_F(CarouselMotionTest, ANewCountMovesTheListIntoItsLimitsAndDecidesWhetherItMoves) {
  ScrollViewPro& c = List();
  c.set_index(10);
  c.SetMaxNum(5);
  EXPECT_FLOAT_EQ(c.angleMin, -288);
  EXPECT_FLOAT_EQ(c._toAngle, -288);
  StepFrames(30);
  EXPECT_FLOAT_EQ(c._angle, -288);
  EXPECT_TRUE(c.canMove);
  c.SetMaxNum(1);
  EXPECT_FALSE(c.canMove);
  StepFrames(30);
  const float before = c._angle;
  Press();
  MoveBy(-100);
  Release();
  StepFrames(10);
  EXPECT_FLOAT_EQ(c._angle, before) << "a list of one item does not move";
  EXPECT_FALSE(c.isCompleteMove);
}

TEST_F(CarouselMotionTest, ADynamicListKeepsTheSlotAfterItsLastItem) {
  ScrollViewPro& c = List(3);
  c.set_index(3);
  ASSERT_EQ(Shows(3), 4);
  EXPECT_TRUE(Hidden(3));
  reports.clear();
  c.SetDynamic(true);
  EXPECT_FLOAT_EQ(c._totalTweenTime, 0.75f);
  c.refresh_list();
  EXPECT_FALSE(Hidden(3));
  EXPECT_NE(std::find(reports.begin(), reports.end(), std::pair<int, std::int32_t>{3, 4}), reports.end());
  EXPECT_FLOAT_EQ(c.LowerLimit(), c.angleMin - c.angleSpace);
}

TEST_F(CarouselMotionTest, AResizedStripMakesOrParksSlotsForItsNewWindow) {
  ScrollViewPro& c = Make(Arrangement::NormalList, {1000, 200}, {300, 100});
  c._maxNum = 10;
  Start();
  auto active = [&] {
    int n = 0;
    for (auto* child : windowRect->Children()) n += child->Owner().ActiveSelf() ? 1 : 0;
    return n;
  };
  windowRect->SetSizeDelta({1300, 200});
  c.SetNeedResize(true);
  StepFrame();
  EXPECT_FALSE(c.needResize());
  EXPECT_EQ(c._showNum, 6);
  EXPECT_EQ(c.itemList.size(), 6u);
  EXPECT_EQ(active(), 6);
  windowRect->SetSizeDelta({700, 200});
  c.SetNeedResize(true);
  StepFrame();
  EXPECT_EQ(c._showNum, 4);
  EXPECT_EQ(c.itemList.size(), 4u);
  EXPECT_EQ(active(), 4);
  EXPECT_NEAR(At(0).x, -200, 1e-2) << "slot 0 at the new window's left edge";
}

// Drags that begin elsewhere: a filter over a row hands it the horizontal ones and keeps the vertical ones for the
// row, a drag item drives the carousel it names, and an item finds the carousel above it.
TEST_F(CarouselMotionTest, FiltersAndDragItemsHandDragsToTheCarousel) {
  ScrollViewPro& c = List();
  auto& canvas = windowRect->Parent()->Owner();
  auto& row = platform::SceneObject::CreateUi("Row", &canvas.Transform());
  static_cast<platform::UiRect&>(row.Transform()).SetAnchoredPosition({0, 250});
  static_cast<platform::UiRect&>(row.Transform()).SetSizeDelta({400, 100});
  row.AddComponent<platform::Image>();
  auto& filter = row.AddComponent<HRX::ScrollRectFilter>();
  filter.m_kScrollViewPro = &c;
  auto& listener = HRX::EventTriggerListener::Get(row);
  listener.SRFilter = &filter;
  int ownDrags = 0;
  listener.AddListener("onDrag", [&](platform::SceneObject*, platform::PointerEventData&) { ++ownDrags; });
  StepFrame();

  Press({400, 650});
  MoveBy(-100);
  StepFrames(6);
  EXPECT_NEAR(c._angle, -kHundredPixels, 1e-3);
  EXPECT_EQ(ownDrags, 0);
  Release();
  StepFrames(60);
  const float settled = c._angle;
  TouchScript::Down(0, {400, 650});
  StepFrame();
  TouchScript::Move(0, {400, 670});
  StepFrame();
  TouchScript::Move(0, {402, 740});
  StepFrame();
  TouchScript::Up(0);
  StepFrames(10);
  EXPECT_FLOAT_EQ(c._angle, settled);
  EXPECT_EQ(ownDrags, 2) << "the vertical drag stayed with the row";

  auto& handle = platform::SceneObject::CreateUi("Handle", &canvas.Transform());
  static_cast<platform::UiRect&>(handle.Transform()).SetAnchoredPosition({0, -250});
  handle.AddComponent<platform::Image>();
  handle.AddComponent<HRX::UI::ScrollViewProDragItem>().esv = &c;
  StepFrame();
  Press({400, 150});
  MoveBy(100);
  StepFrames(6);
  EXPECT_NEAR(c._angle, settled + kHundredPixels, 1e-3);
  Release();
  StepFrames(60);

  // An item below the carousel finds it by itself; binding an object twice still moves the list once a step.
  auto& badge = platform::SceneObject::CreateUi("Badge", windowRect);
  static_cast<platform::UiRect&>(badge.Transform()).SetAnchoredPosition({250, 0});
  static_cast<platform::UiRect&>(badge.Transform()).SetSizeDelta({40, 40});
  badge.AddComponent<platform::Image>();
  badge.AddComponent<HRX::UI::ScrollViewProItem>().autoFindCarousel = true;
  HRX::UI::BindCarouselDrags(badge, c);
  int moves = 0;
  c.OnMove = [&] { ++moves; };
  StepFrame();
  const float before = c._angle;
  Press({650, 400});
  MoveBy(-100);
  StepFrames(6);
  EXPECT_EQ(moves, 2);
  ASSERT_GT(before - kHundredPixels, c.angleMin);
  EXPECT_NEAR(c._angle, before - kHundredPixels, 1e-3);
  Release();
}

}  // namespace
}  // namespace hrx::test
