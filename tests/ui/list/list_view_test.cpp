// The recycling list on a real scroll view: rows made and parked at the viewport's edges while a scripted drag
// scrolls, in each of the four arrangements; rows never recycled during a drag; snapping to a row not yet shown;
// count changes, jumps, template swaps and resets leaving no parked row; the pools' ids and parking.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "platform/input/input.h"
#include "platform/render/display.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/scroll_rect.h"
#include "support/client_test.h"
#include "toolkit/touch/event_trigger_listener.h"
#include "ui/list/recycling_list_view.h"

namespace hrx::test {
namespace {

using HRX::UI::HRXRecyclingListView;
using HRX::UI::HRXRecyclingListViewItem;
using HRX::UI::ListItemArrangeType;
using platform::TouchScript;
using platform::Vector2;

constexpr float kView = 500;

class ListViewTest : public ClientTest {
 protected:
  // A list of `count` items in a 500 x 500 view centred on an 800 x 800 screen.
  void Build(ListItemArrangeType type, int count, bool scrollBar = true) {
    platform::Screen::SetSize(800, 800);
    auto& canvas = platform::CreateCanvas("Canvas");
    auto& viewObject = platform::SceneObject::CreateUi("List", &canvas.Transform());
    viewRect = static_cast<platform::UiRect*>(&viewObject.Transform());
    viewRect->SetSizeDelta({kView, kView});
    viewObject.AddComponent<platform::Image>();
    scroll = &viewObject.AddComponent<platform::ScrollRect>();
    auto& contentObject = platform::SceneObject::CreateUi("Content", viewRect);
    content = static_cast<platform::UiRect*>(&contentObject.Transform());
    content->SetAnchorMin({0, 0});
    content->SetAnchorMax({1, 1});
    content->SetSizeDelta({0, 0});
    scroll->content = content;
    scroll->movementType = platform::ScrollRect::MovementType::kUnrestricted;
    scroll->inertia = false;
    list = &viewObject.AddComponent<HRXRecyclingListView>();
    list->SetArrangeType(type);
    list->SetSupportScrollBar(scrollBar);
    vertical = type == ListItemArrangeType::TopToBottom || type == ListItemArrangeType::BottomToTop;
    for (const char* name : {"RowA", "RowB"}) {
      auto& row = platform::SceneObject::CreateUi(name, &canvas.Transform());
      static_cast<platform::UiRect&>(row.Transform()).SetSizeDelta({100, 100});
      row.AddComponent<platform::Image>();
      list->ItemPrefabDataList().push_back({&row, 0, 0, 0});
    }
    list->InitListView(count, [this](HRXRecyclingListView& view, int index) { return MakeRow(view, index); });
  }

  HRXRecyclingListViewItem* MakeRow(HRXRecyclingListView& view, int index) {
    asked.push_back(index);
    if (index == refuse) return nullptr;
    if (index == refuseOnce) {
      refuseOnce = -100;
      return nullptr;
    }
    auto* item = view.NewListViewItem(index % 2 ? "RowB" : "RowA");
    if (!item) return nullptr;
    const float size = sizes.empty() ? 100 : sizes[static_cast<std::size_t>(index) % sizes.size()];
    auto& rect = item->CachedRectTransform();
    rect.SetSizeWithCurrentAnchors(vertical ? 1 : 0, size);
    return item;
  }

  std::vector<int> Shown() const {
    std::vector<int> out;
    for (auto* item : list->ItemList()) out.push_back(item->ItemIndex());
    return out;
  }
  std::size_t Parked() const {
    std::size_t n = 0;
    for (auto* pool : list->ItemPoolList()) n += pool->ParkedCount();
    return n;
  }
  // Active rows under the content are exactly the shown ones.
  int ActiveRows() const {
    int n = 0;
    for (auto* child : content->Children()) n += child->Owner().ActiveSelf() ? 1 : 0;
    return n;
  }
  // The flow runs down, up, right or left across the screen.
  Vector2 FlowDirection() const {
    switch (list->ArrangeType()) {
      case ListItemArrangeType::TopToBottom: return {0, -1};
      case ListItemArrangeType::BottomToTop: return {0, 1};
      case ListItemArrangeType::LeftToRight: return {1, 0};
      case ListItemArrangeType::RightToLeft: return {-1, 0};
    }
    return {0, 0};
  }
  // Where a row starts along the flow, in the view's space.
  float Lead(HRXRecyclingListViewItem& item) const {
    using C = HRX::UI::ItemCornerEnum;
    switch (list->ArrangeType()) {
      case ListItemArrangeType::TopToBottom: return -list->GetItemCornerPosInViewPort(item, C::LeftTop).y;
      case ListItemArrangeType::BottomToTop: return list->GetItemCornerPosInViewPort(item, C::LeftBottom).y;
      case ListItemArrangeType::LeftToRight: return list->GetItemCornerPosInViewPort(item, C::LeftBottom).x;
      case ListItemArrangeType::RightToLeft: return -list->GetItemCornerPosInViewPort(item, C::RightTop).x;
    }
    return 0;
  }
  // The shown rows are consecutive, laid end to end, and cover the viewport with the creation margins.
  void ExpectRowsCoverTheView() {
    const auto shown = Shown();
    ASSERT_FALSE(shown.empty());
    for (std::size_t k = 1; k < shown.size(); ++k) ASSERT_EQ(shown[k], shown[k - 1] + 1);
    const auto& items = list->ItemList();
    for (std::size_t k = 1; k < items.size(); ++k) {
      const float step = Lead(*items[k]) - Lead(*items[k - 1]);
      ASSERT_NEAR(step, items[k - 1]->ItemSize(), 0.01f) << "rows " << shown[k - 1] << " and " << shown[k];
    }
    EXPECT_EQ(ActiveRows(), static_cast<int>(items.size()));
  }

  void DragBy(float distance, int steps) {
    const Vector2 centre{400, 400};
    const Vector2 flow = FlowDirection();
    TouchScript::Down(0, centre);
    StepFrame();
    for (int i = 1; i <= steps; ++i) {
      const float d = distance * float(i) / float(steps);
      TouchScript::Move(0, {centre.x + flow.x * d, centre.y + flow.y * d});
      StepFrame();
      ExpectRowsCoverTheView();
    }
  }

  platform::UiRect* viewRect = nullptr;
  platform::UiRect* content = nullptr;
  platform::ScrollRect* scroll = nullptr;
  HRXRecyclingListView* list = nullptr;
  bool vertical = true;
  std::vector<float> sizes;
  std::vector<int> asked;
  int refuse = -100;
  int refuseOnce = -100;
};

class ListViewArrangements : public ListViewTest, public ::testing::WithParamInterface<ListItemArrangeType> {};

TEST_P(ListViewArrangements, ADragScrollsThroughRowsThatAreMadeAndParkedAtTheEdges) {
  sizes = {100, 60, 140, 80, 120};
  Build(GetParam(), 1000);
  StepFrame();
  ExpectRowsCoverTheView();
  EXPECT_EQ(Shown().front(), 0);
  for (int index : asked) EXPECT_GE(index, 0);

  // Dragging against the flow shows later rows; during the drag nothing is parked.
  const std::size_t before = Shown().size();
  DragBy(-1500, 30);
  EXPECT_GT(Shown().size(), before);
  EXPECT_EQ(Shown().front(), 0);
  TouchScript::Up(0);
  StepFrame();
  ExpectRowsCoverTheView();
  EXPECT_GT(Shown().front(), 5);  // the rows that left are back in their pools
  EXPECT_EQ(Parked(), 0u);

  // Back again: the early rows come back from the pools; few rows were ever made.
  DragBy(1500, 30);
  TouchScript::Up(0);
  StepFrame();
  ExpectRowsCoverTheView();
  EXPECT_EQ(Shown().front(), 0);
  EXPECT_LE(content->ChildCount(), 40u);
}

INSTANTIATE_TEST_SUITE_P(All, ListViewArrangements,
                         ::testing::Values(ListItemArrangeType::TopToBottom, ListItemArrangeType::BottomToTop,
                                           ListItemArrangeType::LeftToRight, ListItemArrangeType::RightToLeft));

TEST_F(ListViewTest, FirstFrameShowsWhatTheCreationDistanceAsksFor) {
  Build(ListItemArrangeType::TopToBottom, 1000);
  StepFrame();
  EXPECT_EQ(Shown(), (std::vector<int>{0, 1, 2, 3, 4, 5, 6}));
  // Unmeasured items count at the default size of 20.
  EXPECT_FLOAT_EQ(content->Size().y, 993 * 20 + 7 * 100);

  // 400 up leaves item 0's bottom exactly 300 above the view: kept. 450: parked.
  content->SetAnchoredPosition({0, 400});
  StepFrame();
  EXPECT_EQ(Shown().front(), 0);
  content->SetAnchoredPosition({0, 450});
  StepFrame();
  EXPECT_EQ(Shown().front(), 1);
  EXPECT_EQ(Parked(), 0u);
}

TEST_F(ListViewTest, ARefusedItemEndsTheListUntilTheCountIsSetAgain) {
  refuse = 5;
  Build(ListItemArrangeType::TopToBottom, 10);
  StepFrames(3);
  EXPECT_EQ(Shown(), (std::vector<int>{0, 1, 2, 3, 4}));
  EXPECT_EQ(std::count(asked.begin(), asked.end(), 5), 1);
  refuse = -100;
  list->SetListItemCount(12, false);
  StepFrame();
  EXPECT_EQ(Shown().back(), 6);
}

// A row the callback has nothing for when it is refreshed stays shown: all rows are asked for again from the first.
TEST_F(ListViewTest, ARowRefreshedToNothingKeepsItsPlaceForTheRefreshOfAllRows) {
  Build(ListItemArrangeType::TopToBottom, 10);
  StepFrame();
  const auto shown = Shown();
  ASSERT_GE(shown.size(), 5u);
  asked.clear();
  refuseOnce = 3;
  list->RefreshItemByItemIndex(3);
  std::vector<int> expected{3};
  expected.insert(expected.end(), shown.begin(), shown.end());
  EXPECT_EQ(asked, expected);
  EXPECT_EQ(Shown(), shown);
  ExpectRowsCoverTheView();
  EXPECT_EQ(Parked(), 0u);
  std::set<HRXRecyclingListViewItem*> rows(list->ItemList().begin(), list->ItemList().end());
  EXPECT_EQ(rows.size(), shown.size()) << "each row on a scene object of its own";
}

TEST_F(ListViewTest, WithoutRecyclingEveryRowStays) {
  Build(ListItemArrangeType::TopToBottom, 40);
  list->IsRecycle = false;
  StepFrame();
  for (int i = 1; i <= 25; ++i) {
    content->SetAnchoredPosition({0, 150.f * float(i)});
    StepFrame();
  }
  EXPECT_EQ(Shown().front(), 0);
  EXPECT_EQ(Shown().back(), 39);
}

TEST_F(ListViewTest, ASecondaryButtonDragChangesNothing) {
  Build(ListItemArrangeType::TopToBottom, 100);
  StepFrame();
  platform::PointerEventData data;
  data.button = platform::PointerButton::kRight;
  list->OnBeginDrag(data);
  EXPECT_FALSE(list->IsDraging());
  data.button = platform::PointerButton::kLeft;
  list->SetSnapTargetItemIndex(10);
  list->OnBeginDrag(data);
  EXPECT_TRUE(list->IsDraging());
  EXPECT_EQ(list->CurSnapData().mSnapStatus, HRX::UI::SnapStatus::NoTargetSet);
  list->OnEndDrag(data);
}

TEST_F(ListViewTest, TheFilterOfARowHandsDragsAlongTheListToIt) {
  Build(ListItemArrangeType::TopToBottom, 100);
  StepFrame();
  auto& filter = list->Owner().AddComponent<HRX::ScrollRectFilter>();
  filter.m_bVertical = true;
  filter.mRecyclingListView = list;
  auto& rowObject = list->ItemList().front()->Owner();
  auto& listener = HRX::EventTriggerListener::Get(rowObject);
  listener.SRFilter = &filter;
  int rowDrags = 0;
  listener.AddListener("onBeginDrag", [&](platform::SceneObject*, platform::PointerEventData&) { ++rowDrags; });
  platform::PointerEventData data;
  data.pressPosition = {400, 400};
  data.position = {402, 440};
  listener.OnBeginDrag(data);
  EXPECT_TRUE(list->IsDraging());
  listener.OnEndDrag(data);
  EXPECT_FALSE(list->IsDraging());
  data.position = {440, 402};  // across the list: the row's own
  listener.OnBeginDrag(data);
  EXPECT_FALSE(list->IsDraging());
  EXPECT_EQ(rowDrags, 1);
}

TEST_F(ListViewTest, SnapsToARowNotYetShown) {
  Build(ListItemArrangeType::TopToBottom, 100);
  list->SetItemSnapEnable(true);
  list->mViewPortSnapPivot = {0.5f, 0.5f};
  list->mItemSnapPivot = {0.5f, 0.5f};
  int finished = -1;
  list->mOnSnapItemFinished = [&](HRXRecyclingListView&, HRXRecyclingListViewItem* item) {
    finished = item->ItemIndex();
  };
  StepFrame();
  list->SetSnapTargetItemIndex(80, 1000);
  float last = content->AnchoredPosition().y;
  int frames = 0;
  while (finished < 0 && frames < 600) {
    const bool travelling = list->CurSnapData().mIsTempTarget;
    StepFrame();
    ++frames;
    const float now = content->AnchoredPosition().y;
    // Travels toward the shown row nearest item 80 at 1000 units a second (a frame is 0.02 s); eases at the end.
    if (travelling && list->CurSnapData().mIsTempTarget && frames > 1) EXPECT_NEAR(now - last, 20, 0.5f) << frames;
    last = now;
  }
  ASSERT_EQ(finished, 80);
  // Item 80's centre sits on the view's centre: its top 200 below the view's top.
  auto* row = list->GetShownItemByItemIndex(80);
  ASSERT_NE(row, nullptr);
  EXPECT_NEAR(list->GetItemCornerPosInViewPort(*row, HRX::UI::ItemCornerEnum::LeftTop).y, -200, 0.2f);
  EXPECT_GT(frames, 300);  // 7800 units at 1000 a second
}

TEST_F(ListViewTest, AFreeSnapEasesTheNearestRowOntoTheCentreWhenAllowed) {
  Build(ListItemArrangeType::TopToBottom, 100);
  list->SetItemSnapEnable(true);
  list->mViewPortSnapPivot = {0.5f, 0.5f};
  list->mItemSnapPivot = {0.5f, 0.5f};
  int finished = -1;
  int finishedCalls = 0;
  list->mOnSnapItemFinished = [&](HRXRecyclingListView&, HRXRecyclingListViewItem* item) {
    finished = item->ItemIndex();
    ++finishedCalls;
  };
  StepFrame();
  content->SetAnchoredPosition({0, 130});  // the view's centre 380 down the content: row 3 (centre 350) is nearest
  content->ApplyAnchors();

  // Faster than 145 units a second: no snap starts and the snap data is cleared.
  list->SetSnapTargetItemIndex(50);
  scroll->SetVelocity({0, 200});
  list->UpdateSnapMove();
  EXPECT_EQ(list->CurSnapData().mSnapStatus, HRX::UI::SnapStatus::NoTargetSet);
  EXPECT_EQ(list->CurSnapNearestItemIndex(), 3);
  scroll->SetVelocity({0, 0});

  // At rest the row eases onto the centre: a smoothed approach, not a jump, ending on the point.
  StepFrame();
  const float afterOne = content->AnchoredPosition().y;
  EXPECT_LT(afterOne, 130);
  EXPECT_GT(afterOne, 100.5f);
  StepFrames(120);
  EXPECT_EQ(finished, 3);
  EXPECT_EQ(finishedCalls, 1);
  EXPECT_NEAR(content->AnchoredPosition().y, 100, 0.1f);

  // An ordered snap finished at once lands on its row in that step.
  list->SetSnapTargetItemIndex(5);
  StepFrame();
  ASSERT_EQ(list->CurSnapData().mSnapStatus, HRX::UI::SnapStatus::SnapMoving);
  list->FinishSnapImmediately();
  EXPECT_EQ(list->CurSnapData().mSnapStatus, HRX::UI::SnapStatus::SnapMoveFinish);
  EXPECT_NEAR(content->AnchoredPosition().y, 300, 0.01f);  // row 5's centre on the view's centre
}

// The callbacks are plain functions, called from outside any frame: the list view's own code must stop reading
// itself once one of them has ended its object at once.
TEST_F(ListViewTest, ACallbackMayDestroyTheListViewAtOnce) {
  for (const bool fromDragEnd : {false, true}) {
    SCOPED_TRACE(fromDragEnd ? "end of a drag" : "nearest row changed");
    Build(ListItemArrangeType::TopToBottom, 100);
    list->SetItemSnapEnable(true);
    list->mViewPortSnapPivot = {0.5f, 0.5f};
    list->mItemSnapPivot = {0.5f, 0.5f};
    StepFrame();
    platform::SceneObject* object = &list->Owner();
    const platform::Handle<platform::SceneObject> alive(object);
    int calls = 0;
    const auto end = [&calls, object] {
      ++calls;
      platform::SceneObject::DestroyImmediate(object);
    };
    if (fromDragEnd) {
      list->mOnEndDragAction = end;
      platform::PointerEventData data;
      data.button = platform::PointerButton::kLeft;
      list->OnBeginDrag(data);
      list->OnEndDrag(data);
    } else {
      list->mOnSnapNearestChanged = [end](HRXRecyclingListView&, HRXRecyclingListViewItem*) { end(); };
      list->UpdateSnapMove(false, true);
    }
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(alive);
    list = nullptr;
    StepFrames(3);
  }
}

TEST_F(ListViewTest, AnActionOnEachRowMayDestroyTheListView) {
  Build(ListItemArrangeType::TopToBottom, 100);
  StepFrame();
  ASSERT_GE(list->ItemList().size(), 3u);
  platform::SceneObject* object = &list->Owner();
  std::vector<int> seen;
  list->DoActionForEachShownItem(
      [&](HRXRecyclingListViewItem& item, const std::any&) {
        seen.push_back(item.ItemIndex());
        platform::SceneObject::DestroyImmediate(object);
      },
      {});
  list = nullptr;
  EXPECT_EQ(seen, std::vector<int>{0}) << "the rows went with the list view";
  StepFrame();
}

TEST_F(ListViewTest, AListShorterThanItsViewNeverSnaps) {
  Build(ListItemArrangeType::TopToBottom, 3);
  list->SetItemSnapEnable(true);
  list->mViewPortSnapPivot = {0.5f, 0.5f};
  list->mItemSnapPivot = {0.5f, 0.5f};
  bool finished = false;
  list->mOnSnapItemFinished = [&](HRXRecyclingListView&, HRXRecyclingListViewItem*) { finished = true; };
  StepFrames(2);
  list->SetSnapTargetItemIndex(2);
  StepFrames(30);
  EXPECT_FALSE(finished);
  EXPECT_EQ(list->CurSnapData().mSnapStatus, HRX::UI::SnapStatus::NoTargetSet);
  EXPECT_FLOAT_EQ(content->AnchoredPosition().y, 0);
}

TEST_F(ListViewTest, NearestOfTwoEqualRowsIsTheEarlierOne) {
  Build(ListItemArrangeType::TopToBottom, 100);
  list->SetItemSnapEnable(true);
  list->mViewPortSnapPivot = {0.5f, 0.5f};
  list->mItemSnapPivot = {0.5f, 0.5f};
  StepFrame();
  content->SetAnchoredPosition({0, 100});  // the centre lies 350 down: rows 3 and 4 both 50 away... row 3 spans 300-400
  StepFrame();
  EXPECT_EQ(list->CurSnapNearestItemIndex(), 3);
  content->SetAnchoredPosition({0, 150});  // centre at 400: the edge between rows 3 and 4
  StepFrame();
  EXPECT_EQ(list->CurSnapNearestItemIndex(), 3);
}

TEST_F(ListViewTest, JumpPastTheEndFillsTheViewFromTheLastItem) {
  Build(ListItemArrangeType::TopToBottom, 100);
  StepFrame();
  list->MovePanelToItemIndex(500, 30);
  EXPECT_EQ(Parked(), 0u);
  auto* last = list->GetShownItemByItemIndex(99);
  ASSERT_NE(last, nullptr);
  EXPECT_NEAR(list->GetItemCornerPosInViewPort(*last, HRX::UI::ItemCornerEnum::LeftBottom).y, -kView, 0.01f);
  auto* first = list->GetShownItemByItemIndex(95);
  ASSERT_NE(first, nullptr);
  EXPECT_NEAR(list->GetItemCornerPosInViewPort(*first, HRX::UI::ItemCornerEnum::LeftTop).y, 0, 0.01f);
  StepFrame();
  ExpectRowsCoverTheView();
}

TEST_F(ListViewTest, CountChangesTemplateSwapsAndResetsLeaveNoParkedRow) {
  Build(ListItemArrangeType::TopToBottom, 100);
  StepFrame();
  list->MovePanelToItemIndex(40, 0);
  EXPECT_EQ(Shown().front(), 35);  // the jump's creation margin is the view's size
  EXPECT_NEAR(list->GetItemCornerPosInViewPort(*list->GetShownItemByItemIndex(40), HRX::UI::ItemCornerEnum::LeftTop).y,
              0, 0.01f);
  EXPECT_EQ(Parked(), 0u);

  list->SetListItemCount(50, false);  // the rows stay
  EXPECT_EQ(Parked(), 0u);
  EXPECT_NE(list->GetShownItemByItemIndex(40), nullptr);
  EXPECT_FLOAT_EQ(content->Size().y, list->GetContentPanelSize());

  list->SetListItemCount(20, false);  // past the shown rows: jump to the last
  EXPECT_EQ(Shown().back(), 19);
  EXPECT_EQ(Parked(), 0u);
  EXPECT_EQ(ActiveRows(), list->ShownItemCount());

  asked.clear();
  const auto shownBefore = Shown();
  list->OnItemPrefabChanged("RowB");

  EXPECT_EQ(Parked(), 0u);
  EXPECT_EQ(asked.front(), shownBefore.front());
  // Shown again from the same first row, which keeps its place; the creation margin may add one before it.
  for (int index : shownBefore) EXPECT_NE(list->GetShownItemByItemIndex(index), nullptr) << index;
  EXPECT_EQ(ActiveRows(), list->ShownItemCount());
  asked.clear();
  list->OnItemPrefabChanged("NoSuchRow");
  EXPECT_TRUE(asked.empty());

  list->ResetAllCache(30, [this](HRXRecyclingListView& view, int index) { return MakeRow(view, index); });
  EXPECT_TRUE(list->ItemList().empty());
  EXPECT_EQ(Parked(), 0u);
  EXPECT_FLOAT_EQ(content->AnchoredPosition().y, 0);
  StepFrame();
  EXPECT_EQ(Shown().front(), 0);
  EXPECT_EQ(ActiveRows(), list->ShownItemCount());

  list->SetListItemCount(0, false);
  EXPECT_TRUE(list->ItemList().empty());
  EXPECT_EQ(ActiveRows(), 0);
  EXPECT_FLOAT_EQ(content->Size().y, 0);
}

TEST_F(ListViewTest, ASecondSetUpAndAResetKeepThePoolsAndStartOver) {
  Build(ListItemArrangeType::TopToBottom, 100);
  StepFrame();
  const std::size_t rowsMade = content->ChildCount();
  list->InitListView(50, [this](HRXRecyclingListView& view, int index) { return MakeRow(view, index); });
  EXPECT_EQ(list->ItemTotalCount(), 50);
  EXPECT_EQ(list->ItemPoolList().size(), 2u);  // the templates' pools exist already and are kept
  list->ResetAllCache(30, [this](HRXRecyclingListView& view, int index) { return MakeRow(view, index); });
  EXPECT_EQ(list->ItemPoolList().size(), 2u);
  EXPECT_EQ(Parked(), 0u);
  StepFrame();
  EXPECT_EQ(Shown(), (std::vector<int>{0, 1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(content->ChildCount(), rowsMade);  // the rows came back from the pools

  // After ResetViewInit nothing runs each frame.
  list->ResetViewInit();
  content->SetAnchoredPosition({0, 2000});
  StepFrame();
  EXPECT_EQ(Shown(), (std::vector<int>{0, 1, 2, 3, 4, 5, 6}));
}

TEST_F(ListViewTest, ACopyOfAListKeepsItsArrangementAndTemplates) {
  Build(ListItemArrangeType::RightToLeft, 10);
  auto& inner = platform::SceneObject::CreateUi("RowInner", &list->Transform());
  list->ItemPrefabDataList().push_back({&inner, 3, 2, 1.5f});
  auto& copy = platform::SceneObject::Clone(list->Owner(), &list->Transform().Parent()->Owner().Transform());
  auto* copied = copy.GetComponent<HRXRecyclingListView>();
  ASSERT_NE(copied, nullptr);
  EXPECT_EQ(copied->ArrangeType(), ListItemArrangeType::RightToLeft);
  const auto& templates = copied->ItemPrefabDataList();
  ASSERT_EQ(templates.size(), 3u);
  EXPECT_EQ(templates[0].mItemPrefab.Get(), list->ItemPrefabDataList()[0].mItemPrefab.Get());  // outside the copy
  platform::SceneObject* copiedInner = templates[2].mItemPrefab.Get();
  ASSERT_NE(copiedInner, nullptr);
  EXPECT_NE(copiedInner, &inner);  // the copy's own
  EXPECT_EQ(copiedInner->Transform().Parent(), &copy.Transform());
  EXPECT_FLOAT_EQ(templates[2].mPadding, 3);
  EXPECT_EQ(templates[2].mInitCreateCount, 2);
  EXPECT_FLOAT_EQ(templates[2].mStartPosOffset, 1.5f);
}

TEST_F(ListViewTest, RowsLaidOutAgainDuringADragHandTheContentsSpeedToTheScrollView) {
  Build(ListItemArrangeType::TopToBottom, 100);
  StepFrame();
  platform::PointerEventData data;
  data.position = {400, 400};
  list->OnBeginDrag(data);
  scroll->OnBeginDrag(data);
  content->SetAnchoredPosition({0, 50});  // 50 up since the last frame, a frame of 0.02 s: 2500 a second
  content->ApplyAnchors();
  const float firstBefore = list->GetItemCornerPosInViewPort(*list->ItemList()[0], HRX::UI::ItemCornerEnum::LeftTop).y;
  list->ItemList()[1]->CachedRectTransform().SetSizeWithCurrentAnchors(1, 180);
  list->OnItemSizeChanged(1);
  EXPECT_NEAR(scroll->Velocity().y, 2500, 1);
  EXPECT_NEAR(scroll->Velocity().x, 0, 1e-3f);
  // What was visible does not jump: the first row stays where it was on the screen.
  EXPECT_NEAR(list->GetItemCornerPosInViewPort(*list->ItemList()[0], HRX::UI::ItemCornerEnum::LeftTop).y, firstBefore,
              0.01f);
  list->OnEndDrag(data);
  scroll->OnEndDrag(data);
}

TEST_F(ListViewTest, EndlessListAsksWithoutBoundsAndForNegativeIndices) {
  Build(ListItemArrangeType::TopToBottom, -1);
  EXPECT_FALSE(list->SupportScrollBar());
  StepFrame();
  EXPECT_EQ(Shown().front(), -2);  // the start margin asks before item 0
  EXPECT_GE(Shown().back(), 6);
}

TEST_F(ListViewTest, PoolIdsAndParking) {
  Build(ListItemArrangeType::TopToBottom, 0);
  auto* pool = list->ItemPoolList().front();
  const int id = HRX::UI::ItemPool::CurItemIdCount();
  auto* a = pool->GetItem();
  EXPECT_EQ(a->ItemId(), id + 1);
  pool->RecycleItem(*a);
  auto* again = pool->GetItem();
  EXPECT_EQ(again, a);
  EXPECT_TRUE(again->Owner().ActiveSelf());  // never switched off
  EXPECT_EQ(again->ItemId(), id + 2);
  pool->RecycleItem(*again);
  pool->ClearOtherItems();
  pool->DestroyAllItem();
  EXPECT_FALSE(again->IsDestroyed());
  EXPECT_TRUE(again->Owner().ActiveSelf());
  pool->ClearTmpRecycledItem(true);  // empty: nothing
}

TEST_F(ListViewTest, RowsMadeAheadAreHandedOutLastMadeFirst) {
  Build(ListItemArrangeType::TopToBottom, 0);
  auto& row = platform::SceneObject::CreateUi("Ahead", content);
  HRX::UI::ItemPool pool;
  pool.Init(row, 4, 0, 3, *content);
  EXPECT_EQ(pool.PooledCount(), 3u);
  const std::size_t children = content->ChildCount();
  std::vector<HRXRecyclingListViewItem*> got;
  for (int i = 0; i < 3; ++i) got.push_back(pool.GetItem());
  EXPECT_EQ(content->ChildCount(), children);
  EXPECT_EQ(got[0]->Padding(), 4);
  EXPECT_GT(got[0]->Transform().SiblingIndex(), got[2]->Transform().SiblingIndex());
}

}  // namespace
}  // namespace hrx::test
