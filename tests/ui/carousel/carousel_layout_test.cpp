// The carousel's layout in its three arrangements: slot places, scales, colours, depths and the data index each
// slot shows, the events of the ends and of the centre, the wrap of an endless list (an empty one included), the
// strip of a flat list computed from its window, and the moves straight to an index.
#include <cmath>
#include <utility>

#include "carousel_fixture.h"
#include "platform/core/error.h"
#include "platform/input/input.h"
#include "toolkit/widgets/hrx_controls.h"

namespace hrx::test {
namespace {

using Align = ScrollViewPro::Align;
using Direction = ScrollViewPro::Direction;

// Five slots on a circle of radius 300 over ten items.
ScrollViewPro& FiveOfTen(ScrollViewPro& c) {
  c._showNum = 5;
  c._maxNum = 10;
  return c;
}

TEST_F(CarouselTest, AListShowsTheItemsThatExistAndGrowsAndBrightensThemTowardsTheFront) {
  ScrollViewPro& c = FiveOfTen(Make(Arrangement::List));
  // The slot's item tints its own image and a skewed image below it, which keeps its colour.
  auto& slotTemplate = *c.baseItem.Get();
  auto& skewObject = platform::SceneObject::CreateUi("Skew", &slotTemplate.Transform());
  skewObject.AddComponent<HRX::UI::UISkewImage>().color = {0.2f, 0.4f, 0.6f, 1};
  slotTemplate.AddComponent<HRX::UI::ScrollViewProItem>().colorControlList = {&slotTemplate, &skewObject};
  Start();

  ASSERT_EQ(c.itemList.size(), 5u);
  EXPECT_FALSE(slotTemplate.ActiveSelf()) << "the template stays inactive";
  EXPECT_FLOAT_EQ(c.angleSpace, 72);
  EXPECT_FLOAT_EQ(c.angleMin, -648);
  // At the front slot 0 at full size, then two further round on the positive side; the indices -1 and 0 of the
  // slots behind do not exist.
  const struct {
    float x, scale;
    std::int32_t index;
  } shown[] = {{0, 1, 1}, {120, 0.8f, 2}, {240, 0.6f, 3}};
  for (int i = 0; i < 3; ++i) {
    EXPECT_NEAR(At(i).x, shown[i].x, 1e-3) << i;
    EXPECT_NEAR(Scale(i), shown[i].scale, 1e-6) << i;
    EXPECT_EQ(Shows(i), shown[i].index) << i;
  }
  EXPECT_TRUE(Hidden(3));
  EXPECT_TRUE(Hidden(4));
  EXPECT_EQ(Shows(3), -1);
  EXPECT_EQ(Shows(4), 0);
  EXPECT_EQ(reports, (std::vector<std::pair<int, std::int32_t>>{{0, 1}, {1, 2}, {2, 3}}));
  EXPECT_EQ(centred, (std::vector<std::pair<int, std::int32_t>>{{0, 1}}));

  // The fade colour (black) plus the line scale in every channel, unclamped; the depth from the line scale.
  auto* item = c.itemESVList.at(1).Get();
  const platform::Color tint = c.GetSVItemGameObject(1)->GetComponent<platform::Image>()->color;
  EXPECT_NEAR(tint.r, 0.6f, 1e-6);
  EXPECT_NEAR(tint.a, 1.6f, 1e-6);
  EXPECT_EQ(c.itemESVList.at(0)->Depth(), 50000);
  EXPECT_LT(item->Depth(), 50000);
  EXPECT_GT(item->Depth(), c.itemESVList.at(2)->Depth());
  const auto* skew = c.GetSVItemGameObject(1)->Transform().Find("Skew")->Owner().GetComponent<HRX::UI::UISkewImage>();
  EXPECT_FLOAT_EQ(skew->color.b, 0.6f);

  // Turned one slot on: slot 1 at the front with item 2; slot 0 at 288 degrees shows item 1 on the negative side.
  reports.clear();
  c.set_index(2);
  EXPECT_FLOAT_EQ(c._angle, -72);
  EXPECT_NEAR(At(1).x, 0, 1e-3);
  EXPECT_FLOAT_EQ(Scale(1), 1);
  EXPECT_NEAR(At(0).x, -120, 1e-3);
  EXPECT_NEAR(Scale(0), 0.8f, 1e-6);
  EXPECT_EQ(Shows(0), 1);
  EXPECT_EQ(Shows(3), 4);
  EXPECT_TRUE(Hidden(4));
  EXPECT_EQ(reports, (std::vector<std::pair<int, std::int32_t>>{{3, 4}})) << "only the slot that changed its item";

  // A refresh reports every shown slot again, though nothing moved.
  reports.clear();
  c.refresh_list();
  EXPECT_EQ(reports.size(), 4u);

  // A radius equal to the current one lays nothing out; another one does.
  reports.clear();
  std::fill(c.itemIndexList.begin(), c.itemIndexList.end(), ScrollViewPro::kRefreshIndex);
  c.SetRadius(300);
  EXPECT_TRUE(reports.empty());
  c.SetRadius(150);
  EXPECT_EQ(reports.size(), 4u);
  EXPECT_NEAR(At(0).x, -60, 1e-3);
}

TEST_F(CarouselTest, ScaledItemsAlignByTheirEdgeAndTheDirectionPlacesTheLine) {
  const struct {
    Direction direction;
    Align align;
    platform::Vector2 slot1;  // 72 degrees round at scale 0.8: 120 along the line, an edge 10 across
  } cases[] = {
      {Direction::horizontalRight, Align::Top, {120, 10}},
      {Direction::horizontalRight, Align::Bottom, {120, -10}},
      {Direction::horizontalRight, Align::TopBottom, {120, -10}},
      {Direction::horizontalRight, Align::BottomTop, {120, 10}},
      {Direction::horizontalRight, Align::Center, {120, 0}},
      {Direction::horizontalLeft, Align::Top, {-120, 10}},
      {Direction::verticallyTop, Align::Top, {10, 120}},
      {Direction::verticallyDown, Align::Top, {10, -120}},
  };
  ScrollViewPro& c = FiveOfTen(Make(Arrangement::List));
  Start();
  for (const auto& test : cases) {
    c.listDirection = test.direction;
    c.alignType = test.align;
    c.LayoutAt(0);
    EXPECT_NEAR(At(1).x, test.slot1.x, 1e-3) << int(test.direction) << " " << int(test.align);
    EXPECT_NEAR(At(1).y, test.slot1.y, 1e-3) << int(test.direction) << " " << int(test.align);
    EXPECT_EQ(At(0), (platform::Vector2{0, 0})) << "the front item is never moved across";
  }
}

TEST_F(CarouselTest, TheEndEventsTurnOnPastTheLimitsAndTheStartOneHasHysteresis) {
  ScrollViewPro& c = FiveOfTen(Make(Arrangement::List));
  std::vector<bool> starts;
  std::vector<bool> ends;
  c.onOutStart.Add([&](bool on) { starts.push_back(on); });
  c.onOutEnd.Add([&](bool on) { ends.push_back(on); });
  Start();
  for (float a : {60.0f, 30.0f, 20.0f, 5.0f, 70.0f}) c.LayoutAt(a);
  EXPECT_EQ(starts, (std::vector<bool>{true, false, true}));
  for (float a : {-647.0f, -648.0f, -700.0f, -600.0f}) c.LayoutAt(a);
  EXPECT_EQ(ends, (std::vector<bool>{true, false}));
}

TEST_F(CarouselTest, AnEndlessListWrapsItsIndicesAndHidesNothing) {
  ScrollViewPro& c = Make(Arrangement::List);
  c._showNum = 5;
  c._maxNum = 5;
  c.connectBeginEnd = true;
  Start();
  // The slots behind compute -1 and 0, which wrap to 4 and 5; the centre event never comes on an endless list.
  const std::int32_t expected[] = {1, 2, 3, 4, 5};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(Shows(i), expected[i]) << i;
    EXPECT_FALSE(Hidden(i)) << i;
  }
  EXPECT_TRUE(centred.empty());
  c.set_index(1);
  c.LayoutAt(360 + 72);  // a lap on, and slot 4 at the front
  EXPECT_EQ(Shows(4), 5);
  EXPECT_EQ(Shows(0), 1);
  EXPECT_EQ(Shows(3), 4);
}

// A new endless carousel has no items: its layout, a fling, the lap reset after it and a jump must neither divide by
// the count nor turn the angle into not-a-number; the slots stay hidden and nothing is reported.
TEST_F(CarouselTest, AnEndlessListWithoutItemsHidesItsSlotsAndReportsNothing) {
  ScrollViewPro& c = Make(Arrangement::List);
  c._showNum = 4;
  c.connectBeginEnd = true;
  Start();
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(Hidden(i)) << i;
  EXPECT_TRUE(reports.empty());

  platform::TouchScript::Down(0, {400, 400});
  StepFrame();
  for (int i = 1; i <= 4; ++i) {
    platform::TouchScript::Move(0, {400 - 30.0f * float(i), 400});
    StepFrame();
  }
  platform::TouchScript::Up(0);
  StepFrames(150);
  EXPECT_FALSE(c.haveStartEnterFrame);
  EXPECT_TRUE(std::isfinite(c._angle)) << c._angle;
  EXPECT_TRUE(std::isfinite(c._realAngle));
  EXPECT_EQ(indices.size(), 2u) << "the index is not wrapped into a count of none";
  c.tweenToIndex(3, false);
  StepFrames(10);
  EXPECT_TRUE(std::isfinite(c._angle));
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(Hidden(i)) << i;
  EXPECT_TRUE(reports.empty());

  // Once it has items it shows them.
  c.SetMaxNum(3);
  c.refresh_list();
  EXPECT_FALSE(reports.empty());
}

TEST_F(CarouselTest, AFlatListSizesItsStripFromTheWindowAndTheTemplate) {
  ScrollViewPro& c = Make(Arrangement::NormalList, {1000, 200}, {300, 100});
  c._maxNum = 10;
  Start();
  EXPECT_EQ(c._showNum, 5);
  EXPECT_EQ(c.itemList.size(), 5u);
  EXPECT_FLOAT_EQ(c.angleSpace, 72);
  EXPECT_NEAR(c.angleWindow, 240, 1e-3);
  EXPECT_NEAR(c._radius, 477.46f, 0.01f);
  EXPECT_NEAR(c._offsetAngle, -84, 1e-3);
  EXPECT_NEAR(c.angleMin, -480, 1e-3);
  // Slot 0 at the window's left edge, one item width apart, at full size.
  EXPECT_NEAR(At(0).x, -350, 1e-2);
  EXPECT_NEAR(At(1).x, -50, 1e-2);
  EXPECT_NEAR(At(3).x, 550, 1e-2);
  EXPECT_FLOAT_EQ(Scale(1), 1);
  EXPECT_TRUE(Hidden(4));
  EXPECT_TRUE(centred.empty());
  // Its end event comes 50 degrees past its lower limit.
  std::vector<bool> ends;
  c.onOutEnd.Add([&](bool on) { ends.push_back(on); });
  c.LayoutAt(-529);
  EXPECT_TRUE(ends.empty());
  c.LayoutAt(-530);
  EXPECT_EQ(ends, (std::vector<bool>{true}));
  // One slot on moves every slot by exactly one item.
  c.set_index(2);
  EXPECT_NEAR(At(1).x, -350, 1e-2);
  EXPECT_EQ(Shows(1), 2);

  // A count the window holds whole: the strip stands at its start and cannot move. Writing the same count again
  // changes nothing.
  c.SetMaxNum(3);
  EXPECT_FALSE(c.canMove);
  EXPECT_FLOAT_EQ(c.angleMin, 0);
  c.canMove = true;
  c.SetMaxNum(3);
  EXPECT_TRUE(c.canMove);
}

TEST_F(CarouselTest, ACycleShowsEverySlotOnItsEllipseAndReportsThemAll) {
  ScrollViewPro& c = Make(Arrangement::Cycle);
  c._showNum = 4;
  c._maxNum = 9;
  c._radius = 200;
  c.alignType = Align::Bottom;
  Start();
  const struct { float x, scale; } expected[] = {{0, 1}, {200, 0.75f}, {0, 0.5f}, {-200, 0.75f}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_NEAR(At(i).x, expected[i].x, 1e-3) << i;
    EXPECT_NEAR(Scale(i), expected[i].scale, 1e-6) << i;
    EXPECT_TRUE(c.GetSVItemGameObject(i)->ActiveSelf());
  }
  EXPECT_NEAR(At(1).y, -50 * 0.25f, 1e-3);
  EXPECT_FLOAT_EQ(c.angleMin, -8 * 90);
  c.LayoutAt(-45);
  ASSERT_EQ(reports.size(), 8u) << "every slot at every layout";
  for (const auto& report : reports) EXPECT_EQ(report.second, 0);
}

TEST_F(CarouselTest, MovesStraightToAnIndexShowItInsideTheWindow) {
  ScrollViewPro& c = Make(Arrangement::List);
  c._showNum = 5;
  c._maxNum = 20;
  Start();
  const struct {
    int index;
    int first;
  } cases[] = {{3, 1}, {4, 2}, {10, 8}, {20, 20}, {25, 20}};
  for (const auto& test : cases) {
    reports.clear();
    c.set_showIndex(test.index);
    EXPECT_FLOAT_EQ(c._angle, -72.0f * float(test.first - 1)) << test.index;
    EXPECT_EQ(c.curShowIndex, test.index);
    EXPECT_FALSE(reports.empty()) << "the list is refreshed";
  }
  c.set_showIndex(10);
  c.ShowNext();
  EXPECT_FLOAT_EQ(c._angle, -72.0f * 8);
  c.ShowPrev();
  c.ShowPrev();
  EXPECT_FLOAT_EQ(c._angle, -72.0f * 6);
  EXPECT_EQ(c.GetSVItemGameObject(5), nullptr);
  EXPECT_EQ(c.GetSVItemGameObject(-1), nullptr);
}

// A handler may set the carousel up again in the middle of a layout: the walk ends with the slots it had, and the
// next layout reports the new ones.
TEST_F(CarouselTest, AHandlerThatSetsTheSlotsUpAgainEndsTheWalk) {
  ScrollViewPro& c = FiveOfTen(Make(Arrangement::List));
  bool again = true;
  c.onInitializeItem.Add([&](platform::SceneObject*, std::int32_t) {
    if (!std::exchange(again, false)) return;
    c.SetShowNum(3);
    platform::SceneObject::Destroy(c.GetSVItemGameObject(1));
  });
  Start();
  EXPECT_EQ(c.itemList.size(), 3u);
  reports.clear();
  c.LayoutAt(0);
  EXPECT_EQ(reports, (std::vector<std::pair<int, std::int32_t>>{{0, 1}})) << "the destroyed slot is skipped";
}

TEST_F(CarouselTest, ASetUpWithoutItsTemplateSaysWhatIsMissing) {
  ScrollViewPro& c = Make(Arrangement::List);
  c._showNum = 3;
  c.baseItem = nullptr;
  EXPECT_THROW(c.InitListData(), platform::MissingObject);
}

// A flat list counts its slots from the template's width: a template of no width would ask for endless slots.
TEST_F(CarouselTest, AFlatListRefusesATemplateOfNoWidth) {
  ScrollViewPro& c = Make(Arrangement::NormalList, {600, 200}, {0, 100});
  c._maxNum = 10;
  EXPECT_THROW(c.InitListData(), platform::FormatError);
  EXPECT_TRUE(c.itemList.empty());
}

}  // namespace
}  // namespace hrx::test
