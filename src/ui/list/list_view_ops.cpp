// What the caller does with a recycling list after set-up: change the count, jump to an item, refresh rows, react to
// a row's new size, swap a template, reset or clear. Each operation ends with the rows it parked deactivated.
#include <algorithm>

#include "ui/list/recycling_list_view.h"

namespace HRX::UI {

// An unchanged count can only cause a jump to the start. Otherwise the ready range is cut to the
// new count and probing is allowed again in both directions. Shrinking from 50 to 20 while rows 30
// to 38 are shown leaves 38 beyond the last index 19, so the list jumps to row 19; if the last
// shown row is still valid, the view stays where it is.
void HRXRecyclingListView::SetListItemCount(int itemCount, bool resetPos) {
  if (itemCount == mItemTotalCount) {
    if (itemCount >= 1 && resetPos) MovePanelToItemIndex(0, 0);
    return;
  }
  ClearSnapData();
  StoreCount(itemCount);
  if (itemCount == 0) {
    mNeedCheckNextMinItem = mNeedCheckNextMaxItem = false;
    mCurReadyMinItemIndex = mCurReadyMaxItemIndex = 0;
    RecycleAllItem(true);
    ClearAllTmpRecycledItem(true);
    UpdateContentSize();
    return;
  }
  if (mCurReadyMaxItemIndex >= itemCount) mCurReadyMaxItemIndex = itemCount - 1;
  mLeftSnapUpdateExtraCount = 1;
  mNeedCheckNextMinItem = mNeedCheckNextMaxItem = true;
  if (resetPos || mItemList.empty()) {
    MovePanelToItemIndex(0, 0);
  } else if (itemCount > 0 && mItemList.back()->ItemIndex() > itemCount - 1) {
    MovePanelToItemIndex(itemCount - 1, 0);
  } else {
    UpdateContentSize();
    UpdateAllShownItemsPos();
  }
}

// Puts the row at the distance the content is scrolled to now, plus the offset, and leaves its
// real place to the later repositioning. In a top-to-bottom list scrolled by 300 with offset 20,
// the row goes to 320; if UpdateAllShownItemsPos then lays it at 5000, the content moves from 300
// to 4980 and the row is still 20 below the viewport's top. A negative index is refused when the
// count is positive, but goes on to the callback when the count is negative.
void HRXRecyclingListView::MovePanelToItemIndex(int itemIndex, float offset) {
  StopMovement();
  ClearSnapData();
  if (mItemTotalCount == 0 || !mContainerTrans) return;
  if (itemIndex < 0 && mItemTotalCount > 0) return;
  if (mItemTotalCount > 0 && itemIndex > mItemTotalCount - 1) itemIndex = mItemTotalCount - 1;
  offset = std::clamp(offset, 0.f, std::max(ViewPortSize(), 0.f));
  const float distance = ScrolledDistance() + offset;
  RecycleAllItem(true);
  HRXRecyclingListViewItem* item = GetNewItemByIndex(itemIndex);
  if (!item) {
    ClearAllTmpRecycledItem(true);
    return;
  }
  PlaceItem(*item, AxisCoordinate(distance));
  MeasureItem(*item);
  mItemList.clear();
  mItemList.push_back(item);
  UpdateContentSize();
  const float view = ViewPortSize();
  // Fills one viewport length on either side. The recycling distances are 100 larger, so a row is
  // not dropped at the distance at which it is added: with a viewport of 800, rows are added until
  // they reach 800 beyond an edge and dropped past 900.
  UpdateListView(view + 100, view + 100, view, view);
  AdjustPanelPos();
  ClearAllTmpRecycledItem(true);
  // The content may stand exactly where the last snap check saw it, so one more search is ordered
  // to find the nearest row among the new ones.
  ForceSnapUpdateCheck();
  UpdateSnapMove(false, true);
}

void HRXRecyclingListView::AdjustPanelPos() {
  if (mItemList.empty()) return;
  UpdateAllShownItemsPos();
  if (mItemList.empty()) return;
  // Content that fits the viewport is aligned at the start. Otherwise an empty stretch before the
  // first row is closed first, and one after the last row only if there is none before the first.
  // A positive gap is the length of the empty stretch at the end.
  const bool fits = ViewPortSize() >= GetContentPanelSize();
  const Edges vp = ViewPortEdges();
  const Edges first = EdgesInViewPort(*mItemList.front());
  const Edges last = EdgesInViewPort(*mItemList.back());
  bool alignStart = fits;
  float gap = 0;
  switch (mArrangeType) {
    case ListItemArrangeType::TopToBottom:
      alignStart = alignStart || first.top < vp.top;
      gap = last.bottom - vp.bottom;
      break;
    case ListItemArrangeType::BottomToTop:
      alignStart = alignStart || first.bottom > vp.bottom;
      gap = vp.top - last.top;
      break;
    case ListItemArrangeType::LeftToRight:
      alignStart = alignStart || first.left > vp.left;
      gap = vp.right - last.right;
      break;
    case ListItemArrangeType::RightToLeft:
      alignStart = alignStart || first.right < vp.right;
      gap = last.left - vp.left;
      break;
  }
  HRXRecyclingListViewItem* head = mItemList.front();
  if (alignStart) {
    SetContentAxisPosition(0);
    PlaceItem(*head, 0);
    UpdateAllShownItemsPos();
    return;
  }
  if (gap <= 0) return;
  // Moving the first row toward the start edge by the gap closes the gap after the last row.
  const float coordinate = AxisOf(head->CachedRectTransform());
  const float moved = mArrangeType == ListItemArrangeType::TopToBottom || mArrangeType == ListItemArrangeType::RightToLeft
                          ? coordinate - gap
                          : coordinate + gap;
  // The head is misplaced on purpose, because UpdateAllShownItemsPos turns its way back into a
  // content shift. Top to bottom, a head at -1000 and a gap of 30 give -1030; laying it at -1000
  // again lowers the content position by 30, which brings the last row's bottom onto the
  // viewport's.
  PlaceItem(*head, moved);
  UpdateAllShownItemsPos();
}

void HRXRecyclingListView::RefreshAllShownItem() {
  if (!mItemList.empty()) RefreshAllShownItemWithFirstIndex(mItemList.front()->ItemIndex());
}

void HRXRecyclingListView::RefreshAllShownItemWithFirstIndex(int firstItemIndex) {
  const int n = ShownItemCount();
  if (n == 0) return;
  // Read before RecycleAllItem empties the list. The new rows are stacked on this one coordinate;
  // UpdateAllShownItemsPos then spreads them by size and shifts the content so that the first row
  // keeps its place on the screen.
  const float position = AxisOf(mItemList.front()->CachedRectTransform());
  RecycleAllItem(true);
  for (int k = 0; k < n; ++k) {
    HRXRecyclingListViewItem* item = GetNewItemByIndex(firstItemIndex + k);
    if (!item) break;
    PlaceItem(*item, position);
    MeasureItem(*item);
    mItemList.push_back(item);
  }
  UpdateContentSize();
  UpdateAllShownItemsPos();
  ClearAllTmpRecycledItem(true);
}

// Creates one row at the given coordinate and lets UpdateListView add neighbours by the usual
// distances, so the number of shown rows may differ from before.
void HRXRecyclingListView::RefreshAllShownItemWithFirstIndexAndPos(int firstItemIndex, platform::Vector3 pos) {
  RecycleAllItem(true);
  HRXRecyclingListViewItem* item = GetNewItemByIndex(firstItemIndex);
  if (!item) return;  // the parked rows go at the end of the frame
  PlaceItem(*item, mIsVertList ? pos.y : pos.x);
  MeasureItem(*item);
  mItemList.clear();
  mItemList.push_back(item);
  UpdateContentSize();
  UpdateAllShownItemsPos();
  UpdateListView(mDistanceForRecycle0, mDistanceForRecycle1, mDistanceForNew0, mDistanceForNew1);
  ClearAllTmpRecycledItem(true);
}

void HRXRecyclingListView::RefreshItemByItemIndex(int itemIndex) {
  HRXRecyclingListViewItem* old = GetShownItemByItemIndex(itemIndex);
  if (!old) return;
  const float position = AxisOf(old->CachedRectTransform());
  // The old row is parked before the callback runs but stays in mItemList, where it marks the slot
  // for the new row.
  RecycleItemTmp(old);
  HRXRecyclingListViewItem* item = GetNewItemByIndex(itemIndex);
  // The callback may have changed the shown rows; find the old row's place again.
  const auto slot = std::find(mItemList.begin(), mItemList.end(), old);
  if (!item) {
    // The old row keeps its place, so that every shown index is asked for again.
    if (!mItemList.empty()) RefreshAllShownItemWithFirstIndex(mItemList.front()->ItemIndex());
    ClearAllTmpRecycledItem(true);
    return;
  }
  // The callback took the old row out of the list, so the new row has no slot and is parked as
  // well.
  if (slot == mItemList.end()) {
    RecycleItemTmp(item);
    ClearAllTmpRecycledItem(true);
    return;
  }
  *slot = item;
  PlaceItem(*item, position);
  OnItemSizeChanged(itemIndex);
  ClearAllTmpRecycledItem(true);
}

// To be called after a shown row has changed its size; an index that is not shown is ignored. The
// size is recorded first, because the content size and the row positions are worked out from it.
void HRXRecyclingListView::OnItemSizeChanged(int itemIndex) {
  HRXRecyclingListViewItem* item = GetShownItemByItemIndex(itemIndex);
  if (!item) return;
  MeasureItem(*item);
  UpdateContentSize();
  UpdateAllShownItemsPos();
}

void HRXRecyclingListView::OnItemPrefabChanged(std::string_view prefabName) {
  const ItemPrefabConfData* data = GetItemPrefabConfData(prefabName);
  ItemPool* pool = PoolOf(prefabName);
  if (!data || !pool || !data->mItemPrefab || !mContainerTrans) return;
  int firstIndex = -1;
  platform::Vector3 position{0, 0, 0};
  if (!mItemList.empty()) {
    firstIndex = mItemList.front()->ItemIndex();
    const platform::Vector2 p = mItemList.front()->CachedRectTransform().AnchoredPosition();
    position = {p.x, p.y, 0};
  }
  // The shown rows leave mItemList before the pool destroys its own, so the list holds no pointer
  // to a destroyed row. Rows of other templates are parked too and asked for again from the same
  // first index.
  RecycleAllItem(true);
  ClearAllTmpRecycledItem(true);
  pool->DestroyAllItem();
  pool->Init(*data->mItemPrefab, data->mPadding, data->mStartPosOffset, data->mInitCreateCount, *mContainerTrans);
  if (firstIndex >= 0) RefreshAllShownItemWithFirstIndexAndPos(firstIndex, position);
}

// Sets the list up again with the distances and snap settings it already has. TakeScrollView must
// precede the calls that depend on mIsVertList, and ResetListView refills the viewport corners
// zeroed here.
void HRXRecyclingListView::ResetAllCache(int itemTotalCount, GetItemByIndex onGetItemByIndex) {
  mNeedCheckNextMinItem = mNeedCheckNextMaxItem = false;
  mCurReadyMinItemIndex = mCurReadyMaxItemIndex = 0;
  RecycleAllItem(true);
  ClearAllTmpRecycledItem(true);
  mViewPortRectLocalCorners = {};
  mCurSnapData = HRXSnapData{};
  mLastSnapCheckPos = {0, 0, 0};
  mItemPosMgr = std::make_unique<ItemPosMgr>(mItemDefaultWithPaddingSize);
  mScrollRect = GetComponent<platform::ScrollRect>();
  if (!mScrollRect || !mScrollRect->content) return;
  TakeScrollView();
  SetScrollbarListener();
  AdjustPivot(*mViewPortRectTransform);
  AdjustAnchor(*mContainerTrans);
  AdjustContainerPivot(*mContainerTrans);
  InitItemPool();
  mOnGetItemByIndex = std::move(onGetItemByIndex);
  mListViewInited = true;
  ResetListView(true);
  ClearSnapData();
  StoreCount(itemTotalCount);
  mCurReadyMinItemIndex = mCurReadyMaxItemIndex = 0;
  mLeftSnapUpdateExtraCount = 1;
  mNeedCheckNextMinItem = mNeedCheckNextMaxItem = true;
  UpdateContentSize();
}

void HRXRecyclingListView::Clear() {
  const auto items = mItemList;
  for (auto it = items.rbegin(); it != items.rend(); ++it) RecycleOtherItemTmp(*it);
  mData.reset();
}

// The row serves only to find the pool by its template's name; the request then goes to the pool
// as a whole.
void HRXRecyclingListView::RecycleOtherItemTmp(HRXRecyclingListViewItem* item) {
  if (!item || item->ItemPrefabName().empty()) return;
  if (ItemPool* pool = PoolOf(item->ItemPrefabName())) pool->ClearOtherItems();
}

}  // namespace HRX::UI
