/*
 * Shows a long list through the rows near the viewport: InitListView takes over the scroll view
 * and prepares a pool for each usable template, and OnFrame then adds and recycles rows as the
 * content scrolls. UpdateListView repeats UpdateForList, which adds or removes one row at a time,
 * until nothing is left to change. The shown rows stand in mItemList with consecutive indices,
 * lowest first, and the lookups depend on that. With scroll bar support, row positions come from
 * the sizes recorded in mItemPosMgr; without it the shown rows are laid out from 0 and the content
 * spans just them. When the first row's coordinate changes, UpdateAllShownItemsPos moves the
 * content the opposite way, so the rows seem to stand still.
 */
#include "ui/list/recycling_list_view.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "framework/log/d.h"
#include "platform/scene/frame_loop.h"
#include "toolkit/touch/event_trigger_listener.h"

namespace HRX::UI {

HRX_REGISTER(HRXRecyclingListView);

namespace {
// Bounds one run of UpdateListView. In a list without a count, a callback that keeps returning
// rows of zero size would never fill the viewport, and the loop would not end by itself.
constexpr int kMaxStepsPerRun = 9998;
}  // namespace

void HRXRecyclingListView::Describe(platform::Type<HRXRecyclingListView>& type) {
  type.Field("mItemPrefabDataList", &HRXRecyclingListView::mItemPrefabDataList)
      .Field("mArrangeType", &HRXRecyclingListView::mArrangeType)
      .Field("mSupportScrollBar", &HRXRecyclingListView::mSupportScrollBar)
      .Field("mItemSnapEnable", &HRXRecyclingListView::mItemSnapEnable)
      .Field("mViewPortSnapPivot", &HRXRecyclingListView::mViewPortSnapPivot)
      .Field("mItemSnapPivot", &HRXRecyclingListView::mItemSnapPivot)
      .Field("IsRecycle", &HRXRecyclingListView::IsRecycle)
      .Field("ShowAnim", &HRXRecyclingListView::ShowAnim);
}

// ---- geometry ----

// Anchored coordinates grow against the flow in top-to-bottom and right-to-left lists.
float HRXRecyclingListView::AxisCoordinate(float distance) const {
  const bool against = mArrangeType == ListItemArrangeType::TopToBottom || mArrangeType == ListItemArrangeType::RightToLeft;
  return against ? -distance : distance;
}
// Changing the sign twice gives the number back, so one function converts both ways: top to
// bottom, distance 250 is coordinate -250 and coordinate -250 is distance 250.
float HRXRecyclingListView::AxisDistance(float coordinate) const { return AxisCoordinate(coordinate); }

float HRXRecyclingListView::AxisOf(const platform::UiRect& rect) const {
  return mIsVertList ? rect.AnchoredPosition().y : rect.AnchoredPosition().x;
}

float HRXRecyclingListView::ContentAxisPosition() const {
  const platform::UiRect* content = mContainerTrans.Get();
  return content ? AxisOf(*content) : 0;
}

// Leaves the other axis as it is. The anchors are applied at once because EdgesInViewPort measures
// through the transforms' matrices, possibly in the same frame.
void HRXRecyclingListView::SetContentAxisPosition(float value) {
  platform::UiRect* content = mContainerTrans.Get();
  if (!content) return;
  platform::Vector2 p = content->AnchoredPosition();
  (mIsVertList ? p.y : p.x) = value;
  content->SetAnchoredPosition(p);
  content->ApplyAnchors();
}

// The content moves against the flow as the list scrolls: top to bottom, a content y of 300 means
// 300 scrolled. Content pulled back beyond its start would give a negative distance and counts as
// 0.
float HRXRecyclingListView::ScrolledDistance() const { return std::max(-AxisDistance(ContentAxisPosition()), 0.f); }

// The coordinate is that of the row's leading edge, since template pivots and anchors are set to
// the start edge. The template's start offset goes to the other axis, and depth is reset to 0.
void HRXRecyclingListView::PlaceItem(HRXRecyclingListViewItem& item, float axisCoordinate) {
  auto& rect = item.CachedRectTransform();
  const float cross = item.StartPosOffset();
  rect.SetAnchoredPosition(mIsVertList ? platform::Vector2{cross, axisCoordinate} : platform::Vector2{axisCoordinate, cross});
  platform::Vector3 local = rect.LocalPosition();
  rect.SetLocalPosition({local.x, local.y, 0});
  rect.ApplyAnchors();
}

HRXRecyclingListView::Edges HRXRecyclingListView::EdgesInViewPort(HRXRecyclingListViewItem& item) {
  platform::UiRect* viewport = mViewPortRectTransform.Get();
  auto& rect = item.CachedRectTransform();
  const platform::Rect local = rect.LocalRect();
  const platform::Matrix4 toView =
      viewport ? viewport->WorldToLocal() * rect.LocalToWorld() : rect.LocalToWorld();
  // Two opposite corners are enough as long as the row is not rotated, and NewListViewItem clears
  // the rotation. Taking minimum and maximum keeps the edges in order under a negative scale too.
  const platform::Vector3 a = platform::MultiplyPoint(toView, {local.x, local.y, 0});
  const platform::Vector3 b = platform::MultiplyPoint(toView, {local.x + local.width, local.y + local.height, 0});
  return {std::min(a.x, b.x), std::max(a.x, b.x), std::min(a.y, b.y), std::max(a.y, b.y)};
}

HRXRecyclingListView::Edges HRXRecyclingListView::ViewPortEdges() const {
  // The corners are stored as bottom left, top left, top right, bottom right. They are a copy made
  // by ResetListView, so a later change of the viewport's size is not seen until that runs again.
  const auto& c = mViewPortRectLocalCorners;
  return {c[0].x, c[2].x, c[0].y, c[1].y};
}

platform::Vector3 HRXRecyclingListView::GetItemCornerPosInViewPort(HRXRecyclingListViewItem& item,
                                                                  ItemCornerEnum corner) {
  const Edges e = EdgesInViewPort(item);
  switch (corner) {
    case ItemCornerEnum::LeftBottom: return {e.left, e.bottom, 0};
    case ItemCornerEnum::LeftTop: return {e.left, e.top, 0};
    case ItemCornerEnum::RightTop: return {e.right, e.top, 0};
    case ItemCornerEnum::RightBottom: return {e.right, e.bottom, 0};
  }
  return {};
}

float HRXRecyclingListView::ViewPortWidth() const {
  const platform::UiRect* v = mViewPortRectTransform.Get();
  return v ? v->Size().x : 0;
}
float HRXRecyclingListView::ViewPortHeight() const {
  const platform::UiRect* v = mViewPortRectTransform.Get();
  return v ? v->Size().y : 0;
}

namespace {
// Along the flow: where a span starts (facing the lower indices) and ends.
struct Span {
  // Flow coordinates grow with the row index in all four arrangements, so UpdateForList needs one
  // set of comparisons. A top-to-bottom row from -100 down to -150 and a right-to-left row from
  // -100 to -150 both become lead 100, trail 150.
  float lead, trail;
};
Span FlowSpan(ListItemArrangeType type, float left, float right, float bottom, float top) {
  switch (type) {
    case ListItemArrangeType::TopToBottom: return {-top, -bottom};
    case ListItemArrangeType::BottomToTop: return {bottom, top};
    case ListItemArrangeType::LeftToRight: return {left, right};
    case ListItemArrangeType::RightToLeft: return {-right, -left};
  }
  return {0, 0};
}
}  // namespace

// ---- set-up ----

void HRXRecyclingListView::AdjustPivot(platform::UiRect& rect) {
  platform::Vector2 pivot = rect.Pivot();
  // Moves the pivot to the edge where the flow starts, so that an anchored coordinate tells where
  // the leading edge lies; the placing of rows counts on this.
  switch (mArrangeType) {
    case ListItemArrangeType::TopToBottom: pivot.y = 1; break;
    case ListItemArrangeType::BottomToTop: pivot.y = 0; break;
    case ListItemArrangeType::LeftToRight: pivot.x = 0; break;
    case ListItemArrangeType::RightToLeft: pivot.x = 1; break;
  }
  // The rect stays where it is on the screen: along an axis with one anchor point its anchored position follows
  // the pivot (a stretched axis is placed by its anchors whatever the pivot).
  const platform::Vector2 size = rect.Size();
  // For a height of 100, moving the pivot from 0.5 to 1 shifts the anchored position by 50, which
  // cancels the visible jump.
  platform::Vector2 shift = (pivot - rect.Pivot()) * size;
  for (int axis = 0; axis < 2; ++axis) {
    if (rect.AnchorMin()[axis] != rect.AnchorMax()[axis]) shift[axis] = 0;
  }
  rect.SetPivot(pivot);
  rect.SetAnchoredPosition(rect.AnchoredPosition() + shift);
  rect.ApplyAnchors();
}

void HRXRecyclingListView::AdjustAnchor(platform::UiRect& rect) {
  platform::Vector2 min = rect.AnchorMin();
  platform::Vector2 max = rect.AnchorMax();
  // Both anchors go to the start edge, so content that changes its length grows or shrinks at the
  // far end and the rows keep their distance from the start.
  switch (mArrangeType) {
    case ListItemArrangeType::TopToBottom: min.y = max.y = 1; break;
    case ListItemArrangeType::BottomToTop: min.y = max.y = 0; break;
    case ListItemArrangeType::LeftToRight: min.x = max.x = 0; break;
    case ListItemArrangeType::RightToLeft: min.x = max.x = 1; break;
  }
  // A stretched axis keeps its size.
  const platform::Vector2 size = rect.Size();
  rect.SetAnchorMin(min);
  rect.SetAnchorMax(max);
  const int axis = mIsVertList ? 1 : 0;
  rect.SetSizeWithCurrentAnchors(axis, size[axis]);
}

void HRXRecyclingListView::AdjustContainerPivot(platform::UiRect& rect) { AdjustPivot(rect); }

// Needs a scroll view with content; both callers check that first. Without a viewport of its own,
// the scroll view's rect serves as the viewport. The arrangement decides mIsVertList, which the
// rest of the set-up reads, and scrolling is allowed along that axis alone.
void HRXRecyclingListView::TakeScrollView() {
  platform::ScrollRect* scroll = mScrollRect.Get();
  mScrollRectTransform = &static_cast<platform::UiRect&>(scroll->Transform());
  mContainerTrans = scroll->content;
  platform::UiRect* view = scroll->viewport.Get();
  mViewPortRectTransform = view ? view : mScrollRectTransform.Get();
  mIsVertList = mArrangeType == ListItemArrangeType::TopToBottom || mArrangeType == ListItemArrangeType::BottomToTop;
  scroll->horizontal = !mIsVertList;
  scroll->vertical = mIsVertList;
}

// Prepares the list without creating rows for the indices; the first OnFrame finds the list empty
// and starts it. If the scroll view is missing, mListViewInited is not set here, and OnFrame does
// nothing while it is false.
void HRXRecyclingListView::InitListView(int itemTotalCount, GetItemByIndex onGetItemByIndex,
                                        const RecyclingListViewInitParam* initParam) {
  if (initParam) {
    mDistanceForRecycle0 = initParam->mDistanceForRecycle0;
    mDistanceForNew0 = initParam->mDistanceForNew0;
    mDistanceForRecycle1 = initParam->mDistanceForRecycle1;
    mDistanceForNew1 = initParam->mDistanceForNew1;
    mSmoothDumpRate = initParam->mSmoothDumpRate;
    mSnapFinishThreshold = initParam->mSnapFinishThreshold;
    mSnapVecThreshold = initParam->mSnapVecThreshold;
    mItemDefaultWithPaddingSize = initParam->mItemDefaultWithPaddingSize;
  }
  mScrollRect = GetComponent<platform::ScrollRect>();
  if (!mScrollRect || !mScrollRect->content) {
    D::Error("HRXRecyclingListView InitListView failed: the ScrollRect component (with its content) was not found.");
    return;
  }
  // If a row is recycled closer than new ones are wanted, rows churn. With recycling at 100 and
  // creation at 200, a row ending 150 before the viewport is dropped, then the next row starts
  // only 150 before it, so the dropped one is asked for again at once.
  if (mDistanceForRecycle0 <= mDistanceForNew0) D::Error("mDistanceForRecycle0 should be bigger than mDistanceForNew0");
  if (mDistanceForRecycle1 <= mDistanceForNew1) D::Error("mDistanceForRecycle1 should be bigger than mDistanceForNew1");
  ClearSnapData();
  mItemPosMgr = std::make_unique<ItemPosMgr>(mItemDefaultWithPaddingSize);
  TakeScrollView();
  AdjustPivot(*mViewPortRectTransform);
  AdjustAnchor(*mContainerTrans);
  AdjustContainerPivot(*mContainerTrans);
  SetScrollbarListener();
  InitItemPool();
  mOnGetItemByIndex = std::move(onGetItemByIndex);
  if (mListViewInited) D::Error("HRXRecyclingListView.InitListView method can be called only once.");
  mListViewInited = true;
  // Caches the viewport's corners, which UpdateForList compares rows with, and puts the content at
  // its start.
  ResetListView(true);
  ClearSnapData();
  // Comes after mItemPosMgr is created, because the count is handed on to it.
  StoreCount(itemTotalCount);
  mCurReadyMinItemIndex = mCurReadyMaxItemIndex = 0;
  mLeftSnapUpdateExtraCount = 1;
  // Let UpdateForList ask for rows outside the ready range, which is just index 0 at this point.
  mNeedCheckNextMinItem = mNeedCheckNextMaxItem = true;
  UpdateContentSize();
}

// A negative count means a list without a known end. No total length can be given for it, so
// scroll bar support is switched off, and a later count does not switch it on again. Without that
// support mItemPosMgr is told to hold 0 rows.
void HRXRecyclingListView::StoreCount(int itemTotalCount) {
  mItemTotalCount = itemTotalCount;
  if (mItemTotalCount < 0) mSupportScrollBar = false;
  if (mItemPosMgr) mItemPosMgr->SetItemMaxCount(mSupportScrollBar ? mItemTotalCount : 0);
}

void HRXRecyclingListView::ResetListView(bool resetPos) {
  if (platform::UiRect* view = mViewPortRectTransform.Get()) {
    const platform::Rect r = view->LocalRect();
    mViewPortRectLocalCorners = {platform::Vector3{r.x, r.y, 0}, platform::Vector3{r.x, r.y + r.height, 0},
                                 platform::Vector3{r.x + r.width, r.y + r.height, 0},
                                 platform::Vector3{r.x + r.width, r.y, 0}};
  }
  if (resetPos) {
    if (platform::UiRect* content = mContainerTrans.Get()) {
      content->SetAnchoredPosition({0, 0});
      content->ApplyAnchors();
    }
  }
  mLeftSnapUpdateExtraCount = std::max(mLeftSnapUpdateExtraCount, 1);
}

void HRXRecyclingListView::StopMovement() {
  if (platform::ScrollRect* scroll = mScrollRect.Get()) scroll->StopMovement();
}

void HRXRecyclingListView::SetScrollbarListener() {
  // Drops the former bar's listener, so that CanSnap does not ask a bar that no longer belongs to
  // the list; with no bar at all that question is skipped.
  mScrollBarClickEventListener = {};
  platform::ScrollRect* scroll = mScrollRect.Get();
  platform::Scrollbar* bar = mIsVertList ? scroll->verticalScrollbar.Get() : scroll->horizontalScrollbar.Get();
  if (!bar) return;
  auto& listener = EventTriggerListener::Get(bar->Owner());
  mScrollBarClickEventListener = &listener;
  // Crossed on purpose: pressing the bar raises the snap check, releasing it clears the snap.
  listener.onDown().Add(platform::Bind(this, &HRXRecyclingListView::OnPointerUpInScrollBar));
  listener.onUp().Add(platform::Bind(this, &HRXRecyclingListView::OnPointerDownInScrollBar));
}

void HRXRecyclingListView::InitItemPool() {
  // A template that fails a check is logged and skipped, and the others still get their pools.
  // When a name occurs twice, the first pool stays.
  for (const auto& data : mItemPrefabDataList) {
    platform::SceneObject* prefab = data.mItemPrefab.Get();
    if (!prefab) {
      D::Error("A item prefab is null ");
      continue;
    }
    const std::string& name = prefab->Name();
    if (mItemPoolDict.contains(name)) {
      D::Error("A item prefab with name " + name + " has existed!");
      continue;
    }
    if (!prefab->Transform().IsUiRect()) {
      D::Error("RectTransform component is not found in the prefab " + name);
      continue;
    }
    auto& rect = static_cast<platform::UiRect&>(prefab->Transform());
    // The template itself is changed before the pool gets it, so rows copied from it already have
    // the right anchors, pivot and row component.
    AdjustAnchor(rect);
    AdjustPivot(rect);
    if (!prefab->GetComponent<HRXRecyclingListViewItem>()) prefab->AddComponent<HRXRecyclingListViewItem>();
    auto pool = std::make_unique<ItemPool>();
    pool->Init(*prefab, data.mPadding, data.mStartPosOffset, data.mInitCreateCount, *mContainerTrans);
    // The dictionary owns the pool. The raw pointer stays valid after the move because only the
    // ownership moves, not the object, and the vector keeps the order of the templates.
    mItemPoolList.push_back(pool.get());
    mItemPoolDict.emplace(name, std::move(pool));
  }
}

const ItemPrefabConfData* HRXRecyclingListView::GetItemPrefabConfData(std::string_view name) const {
  for (const auto& data : mItemPrefabDataList) {
    const platform::SceneObject* prefab = data.mItemPrefab.Get();
    if (!prefab) {
      D::Error("A item prefab is null ");
      continue;
    }
    if (prefab->Name() == name) return &data;
  }
  return nullptr;
}

ItemPool* HRXRecyclingListView::PoolOf(std::string_view name) {
  auto it = mItemPoolDict.find(std::string(name));
  return it == mItemPoolDict.end() ? nullptr : it->second.get();
}

// ---- rows ----

HRXRecyclingListViewItem* HRXRecyclingListView::NewListViewItem(std::string_view itemPrefabName) {
  // Meant for the row callback, which picks a template by name; an unknown name gives null. The
  // row still has no index and is not in mItemList: GetNewItemByIndex sets the first, and its
  // callers do the second.
  ItemPool* pool = PoolOf(itemPrefabName);
  if (!pool) return nullptr;
  HRXRecyclingListViewItem* item = pool->GetItem();
  if (!item) return nullptr;
  auto& rect = item->CachedRectTransform();
  if (rect.Parent() != mContainerTrans.Get()) rect.SetParent(mContainerTrans.Get(), false);
  // A row from the pool may carry the order, scale, place and rotation of an earlier use, so these
  // are set afresh.
  rect.SetAsLastSibling();
  rect.SetLocalScale({1, 1, 1});
  rect.SetAnchoredPosition({0, 0});
  rect.SetLocalEulerAngles({0, 0, 0});
  item->SetParentListView(this);
  return item;
}

// The one way to the row callback. Null means that there is no such row: the index is out of
// range, no callback is set, or the callback declined. Negative indices are refused only with
// scroll bar support, and the upper end is checked only for a positive count. The caller must
// still measure, place and list the row.
HRXRecyclingListViewItem* HRXRecyclingListView::GetNewItemByIndex(int index) {
  if (index < 0 && mSupportScrollBar) return nullptr;
  if (mItemTotalCount > 0 && index >= mItemTotalCount) return nullptr;
  if (!mOnGetItemByIndex) return nullptr;
  // The callback may replace itself; run a copy.
  const GetItemByIndex callback = mOnGetItemByIndex;
  HRXRecyclingListViewItem* item = callback(*this, index);
  if (!item) return nullptr;
  item->SetItemIndex(index);
  // Marks the row with the current run of UpdateListView, so that UpdateForList does not recycle
  // it in the run that created it.
  item->SetItemCreatedCheckFrameCount(mListUpdateCheckFrameCount);
  return item;
}

// Hands the row to its pool but does not take it out of mItemList; that is up to the caller. A row
// without a template name belongs to no pool and is skipped.
void HRXRecyclingListView::RecycleItemTmp(HRXRecyclingListViewItem* item) {
  if (!item || item->ItemPrefabName().empty()) return;
  if (ItemPool* pool = PoolOf(item->ItemPrefabName())) pool->RecycleItem(*item);
}

void HRXRecyclingListView::RecycleAllItem(bool reverse) {
  // The rows are taken out first, so mItemList is already empty while the pools work. The clear is
  // needed because a container that was moved from need not be empty.
  auto items = std::move(mItemList);
  mItemList.clear();
  if (reverse) {
    for (auto it = items.rbegin(); it != items.rend(); ++it) RecycleItemTmp(*it);
  } else {
    for (auto* item : items) RecycleItemTmp(item);
  }
}

void HRXRecyclingListView::ClearAllTmpRecycledItem(bool reverse) {
  if (reverse) {
    for (auto it = mItemPoolList.rbegin(); it != mItemPoolList.rend(); ++it) (*it)->ClearTmpRecycledItem(true);
  } else {
    for (auto* pool : mItemPoolList) pool->ClearTmpRecycledItem(true);
  }
}

// ---- queries ----

HRXRecyclingListViewItem* HRXRecyclingListView::GetShownItemByItemIndex(int itemIndex) const {
  if (mItemList.empty()) return nullptr;
  const int first = mItemList.front()->ItemIndex();
  if (itemIndex < first || itemIndex > mItemList.back()->ItemIndex()) return nullptr;
  // Works because shown indices have no gaps: with rows 7 to 12 shown, index 9 is in slot 2.
  return mItemList[static_cast<std::size_t>(itemIndex - first)];
}

// An index outside the shown range gives the end row on that side, which an ordered snap uses as
// its temporary target.
HRXRecyclingListViewItem* HRXRecyclingListView::GetShownItemNearestItemIndex(int itemIndex) const {
  if (mItemList.empty()) return nullptr;
  const int first = mItemList.front()->ItemIndex();
  if (itemIndex < first) return mItemList.front();
  if (itemIndex > mItemList.back()->ItemIndex()) return mItemList.back();
  return mItemList[static_cast<std::size_t>(itemIndex - first)];
}

// Takes a slot among the shown rows, not an item index; slot 0 is the first shown row.
HRXRecyclingListViewItem* HRXRecyclingListView::GetShownItemByIndex(int index) const {
  if (index < 0 || index >= ShownItemCount()) return nullptr;
  return mItemList[static_cast<std::size_t>(index)];
}

int HRXRecyclingListView::GetIndexInShownItemList(const HRXRecyclingListViewItem* item) const {
  if (!item) return -1;
  const auto it = std::find(mItemList.begin(), mItemList.end(), item);
  return it == mItemList.end() ? -1 : static_cast<int>(it - mItemList.begin());
}

void HRXRecyclingListView::DoActionForEachShownItem(
    const std::function<void(HRXRecyclingListViewItem&, const std::any&)>& action, const std::any& param) {
  if (!action) return;
  // The action may change the list or destroy rows, or the list view with them: the rows are followed by handle.
  std::vector<platform::Handle<HRXRecyclingListViewItem>> items(mItemList.begin(), mItemList.end());
  for (const auto& handle : items) {
    if (HRXRecyclingListViewItem* item = handle.Get()) action(*item, param);
  }
}

float HRXRecyclingListView::GetItemPos(int itemIndex) { return mItemPosMgr ? mItemPosMgr->GetItemPos(itemIndex) : 0; }

bool HRXRecyclingListView::GetPlusItemIndexAndPosAtGivenPos(float pos, int& index, float& itemPos) {
  index = 0;
  itemPos = 0;
  return mItemPosMgr ? mItemPosMgr->GetItemIndexAndPosAtGivenPos(pos, index, itemPos) : false;
}

// The recorded size includes the padding. The padding of the highest index recorded so far is
// remembered, because GetContentPanelSize takes it off the total again. mItemPosMgr must exist,
// which MeasureItem checks.
void HRXRecyclingListView::SetItemSize(int itemIndex, float itemSize, float padding) {
  mItemPosMgr->SetItemSize(itemIndex, itemSize + padding);
  if (itemIndex >= mLastItemIndex) {
    mLastItemIndex = itemIndex;
    mLastItemPadding = padding;
  }
}

// Has to run before the content size or positions are worked out. Without scroll bar support it
// does nothing, since sizes are then read from the shown rows.
void HRXRecyclingListView::MeasureItem(HRXRecyclingListViewItem& item) {
  if (mSupportScrollBar && mItemPosMgr) SetItemSize(item.ItemIndex(), item.ItemSize(), item.Padding());
}

// The padding after the last row does not count. Three shown rows of 100 with padding 10 give 110
// + 110 + 100 = 320; with scroll bar support the same rows total 330, less 10.
float HRXRecyclingListView::GetContentPanelSize() {
  if (mSupportScrollBar) {
    const float total = mItemPosMgr ? mItemPosMgr->TotalSize() : 0;
    return total > 0 ? std::max(total - mLastItemPadding, 0.f) : 0;
  }
  if (mItemList.empty()) return 0;
  float size = 0;
  for (std::size_t k = 0; k + 1 < mItemList.size(); ++k) size += mItemList[k]->ItemSizeWithPadding();
  return size + mItemList.back()->ItemSize();
}

void HRXRecyclingListView::UpdateContentSize() {
  platform::UiRect* content = mContainerTrans.Get();
  if (!content) return;
  const float size = GetContentPanelSize();
  const int axis = mIsVertList ? 1 : 0;
  if (content->Size()[axis] != size) {
    content->SetSizeWithCurrentAnchors(axis, size);
    content->ApplyAnchors();
  }
}

// ---- the per-frame work ----

void HRXRecyclingListView::OnFrame() {
  if (!mListViewInited || !mScrollRect) return;
  // The content may have been moved by code since the layout last ran.
  if (platform::UiRect* content = mContainerTrans.Get()) content->ApplyAnchors();
  if (mNeedAdjustVec) {
    mNeedAdjustVec = false;
    platform::Vector2 velocity = mScrollRect->Velocity();
    const int axis = mIsVertList ? 1 : 0;
    // Brings back the speed from before a drag was restarted, but only if the content still moves
    // in the same direction.
    if (velocity[axis] * mAdjustedVec[axis] > 0) mScrollRect->SetVelocity(mAdjustedVec);
  }
  if (mSupportScrollBar && mItemPosMgr) mItemPosMgr->Update(false);
  UpdateSnapMove(false, false);
  UpdateListView(mDistanceForRecycle0, mDistanceForRecycle1, mDistanceForNew0, mDistanceForNew1);
  ClearAllTmpRecycledItem(true);
  if (platform::UiRect* content = mContainerTrans.Get()) {
    const platform::Vector2 p = content->AnchoredPosition();
    mLastFrameContainerPos = {p.x, p.y, 0};
  }
}

void HRXRecyclingListView::UpdateListView(float distanceForRecycle0, float distanceForRecycle1, float distanceForNew0,
                                          float distanceForNew1) {
  if (!mContainerTrans || !mViewPortRectTransform) return;
  // A new number makes rows created in earlier runs recyclable again.
  ++mListUpdateCheckFrameCount;
  const float saved[4] = {mDistanceForRecycle0, mDistanceForRecycle1, mDistanceForNew0, mDistanceForNew1};
  // UpdateForList reads the distances from the members, so a caller's own distances are put there
  // for this run and the former ones restored afterwards.
  mDistanceForRecycle0 = distanceForRecycle0;
  mDistanceForRecycle1 = distanceForRecycle1;
  mDistanceForNew0 = distanceForNew0;
  mDistanceForNew1 = distanceForNew1;
  int steps = 0;
  bool settled = false;
  while (steps < kMaxStepsPerRun) {
    ++steps;
    if (!UpdateForList()) {
      settled = true;
      break;
    }
  }
  mDistanceForRecycle0 = saved[0];
  mDistanceForRecycle1 = saved[1];
  mDistanceForNew0 = saved[2];
  mDistanceForNew1 = saved[3];
  if (!settled) {
    D::Error(std::string(mIsVertList ? "UpdateListView Vertical while loop " : "UpdateListView  Horizontal while loop ") +
             "9999" + " times! something is wrong!");
  }
}

// Starts with the row that belongs at the scrolled distance, as mItemPosMgr finds it. Without
// scroll bar support it starts with row 0, placed at the scrolled distance itself: scrolled by
// 350, row 0 goes to 350 and is in view. False ends the run without a row.
bool HRXRecyclingListView::StartEmptyList() {
  const float s = ScrolledDistance();
  int index = 0;
  float distance = s;
  if (mSupportScrollBar) {
    if (!mItemPosMgr->GetItemIndexAndPosAtGivenPos(s, index, distance)) return false;
  }
  HRXRecyclingListViewItem* item = GetNewItemByIndex(index);
  if (!item) return false;
  MeasureItem(*item);
  mItemList.push_back(item);
  PlaceItem(*item, AxisCoordinate(distance));
  UpdateContentSize();
  return true;
}

// Makes at most one change and returns true if the caller should run it again. Recycling is tried
// first, then a new row at the end, then one at the start.
bool HRXRecyclingListView::UpdateForList() {
  if (mItemTotalCount == 0) {
    if (!mItemList.empty()) RecycleAllItem(true);
    return false;
  }
  if (mItemList.empty()) return StartEmptyList();
  if (platform::UiRect* content = mContainerTrans.Get()) content->ApplyAnchors();
  const Edges vpEdges = ViewPortEdges();
  const Span vp = FlowSpan(mArrangeType, vpEdges.left, vpEdges.right, vpEdges.bottom, vpEdges.top);
  auto spanOf = [this](HRXRecyclingListViewItem& item) {
    const Edges e = EdgesInViewPort(item);
    return FlowSpan(mArrangeType, e.left, e.right, e.bottom, e.top);
  };
  // Nothing is recycled during a drag, so rows pile up until it ends.
  const bool mayRecycle = IsRecycle && !mIsDraging;
  HRXRecyclingListViewItem* first = mItemList.front();
  HRXRecyclingListViewItem* removed = nullptr;
  if (mayRecycle && first->ItemCreatedCheckFrameCount() != mListUpdateCheckFrameCount &&
      vp.lead - spanOf(*first).trail > mDistanceForRecycle0) {
    removed = first;
    mItemList.erase(mItemList.begin());
  } else {
    HRXRecyclingListViewItem* last = mItemList.back();
    if (mayRecycle && last->ItemCreatedCheckFrameCount() != mListUpdateCheckFrameCount &&
        spanOf(*last).lead - vp.trail > mDistanceForRecycle1) {
      removed = last;
      mItemList.pop_back();
    }
  }
  if (removed) {
    RecycleItemTmp(removed);
    // Without scroll bar support the content spans just the shown rows, so losing one changes it.
    // After the first of five rows of 100 is gone the content is 400 while the last row ends at
    // 500, and the rows are laid out again from 0. With scroll bar support the rows keep their
    // recorded places.
    if (!mSupportScrollBar) {
      UpdateContentSize();
      CheckIfNeedUpdataItemPos();
    }
    return true;
  }

  // Grow at the end.
  HRXRecyclingListViewItem* last = mItemList.back();
  // With the viewport ending at 800, a last row ending at 950 is 150 beyond it; a creation
  // distance of 200 is not yet covered, so another row is wanted.
  if (spanOf(*last).trail - vp.trail < mDistanceForNew1) {
    const int index = last->ItemIndex();
    if (index > mCurReadyMaxItemIndex) {
      mCurReadyMaxItemIndex = index;
      mNeedCheckNextMaxItem = true;
    }
    // mCurReadyMaxItemIndex is the highest index known to exist. Beyond it the callback is asked
    // only while the flag is set; a refusal clears the flag, so the end of the list is not probed
    // again in each frame. A change of count sets it again.
    if (index + 1 <= mCurReadyMaxItemIndex || mNeedCheckNextMaxItem) {
      HRXRecyclingListViewItem* item = GetNewItemByIndex(index + 1);
      if (item) {
        MeasureItem(*item);
        // The callback may have changed the list; place after what is last now.
        HRXRecyclingListViewItem* tail = mItemList.empty() ? nullptr : mItemList.back();
        mItemList.push_back(item);
        if (tail) {
          // A last row at distance 500 with size 100 and padding 10 puts the new one at 610.
          const float d = AxisDistance(AxisOf(tail->CachedRectTransform())) + tail->ItemSize() + tail->Padding();
          PlaceItem(*item, AxisCoordinate(d));
        } else {
          PlaceItem(*item, 0);
        }
        UpdateContentSize();
        CheckIfNeedUpdataItemPos();
        if (mCurReadyMaxItemIndex < index + 1) mCurReadyMaxItemIndex = index + 1;
        return true;
      }
      mNeedCheckNextMaxItem = false;
      if (mArrangeType != ListItemArrangeType::BottomToTop && !mItemList.empty()) {
        mCurReadyMaxItemIndex = mItemList.back()->ItemIndex();
      }
      CheckIfNeedUpdataItemPos();
    }
  }
  // The callback may have emptied the list; another step starts it again.
  if (mItemList.empty()) return true;

  // Grow at the start.
  first = mItemList.front();
  if (vp.lead - spanOf(*first).lead < mDistanceForNew0) {
    const int index = first->ItemIndex();
    if (index < mCurReadyMinItemIndex) {
      mCurReadyMinItemIndex = index;
      mNeedCheckNextMinItem = true;
    }
    // The mirror of the growth at the end. With scroll bar support index -1 is refused without a
    // call to the callback; without it and without a count, the callback may supply negative
    // indices.
    if (index - 1 >= mCurReadyMinItemIndex || mNeedCheckNextMinItem) {
      HRXRecyclingListViewItem* item = GetNewItemByIndex(index - 1);
      if (item) {
        MeasureItem(*item);
        HRXRecyclingListViewItem* head = mItemList.empty() ? nullptr : mItemList.front();
        mItemList.insert(mItemList.begin(), item);
        if (head) {
          // The result may lie before the content's start: a first row at 0 and a new one of 100
          // with padding 10 give -110. CheckIfNeedUpdataItemPos then lays the rows out again from
          // 0, and the content moves by the same 110, so the view does not jump.
          const float d = AxisDistance(AxisOf(head->CachedRectTransform())) - item->ItemSize() - item->Padding();
          PlaceItem(*item, AxisCoordinate(d));
        } else {
          PlaceItem(*item, 0);
        }
        UpdateContentSize();
        CheckIfNeedUpdataItemPos();
        if (mCurReadyMinItemIndex > index - 1) mCurReadyMinItemIndex = index - 1;
        return true;
      }
      mNeedCheckNextMinItem = false;
      if (mArrangeType != ListItemArrangeType::BottomToTop && !mItemList.empty()) {
        mCurReadyMinItemIndex = mItemList.front()->ItemIndex();
      }
    }
  }
  return false;
}

// Avoids laying out the rows after each change. It is needed when the first row lies before the
// content's start, the lowest known row is not at 0, the rows stick out beyond the content, or the
// highest known row does not end where the content ends.
void HRXRecyclingListView::CheckIfNeedUpdataItemPos() {
  if (mItemList.empty()) return;
  HRXRecyclingListViewItem* first = mItemList.front();
  HRXRecyclingListViewItem* last = mItemList.back();
  const float size = GetContentPanelSize();
  const float firstLead = AxisDistance(AxisOf(first->CachedRectTransform()));
  const float lastTrail = AxisDistance(AxisOf(last->CachedRectTransform())) + last->ItemSize();
  if (firstLead < 0 || (first->ItemIndex() == mCurReadyMinItemIndex && firstLead != 0) || size < lastTrail ||
      (last->ItemIndex() == mCurReadyMaxItemIndex && size != lastTrail)) {
    UpdateAllShownItemsPos();
  }
}

void HRXRecyclingListView::UpdateAllShownItemsPos() {
  if (mItemList.empty() || !mContainerTrans) return;
  const float dt = platform::Time::Delta();
  const platform::Vector2 p = mContainerTrans->AnchoredPosition();
  // The speed the content had since the last frame, read before this call shifts it: 40 units in
  // 0.02 seconds are 2000 a second. With no time passed the former value stays.
  if (dt > 0) mAdjustedVec = {(p.x - mLastFrameContainerPos.x) / dt, (p.y - mLastFrameContainerPos.y) / dt};
  // With scroll bar support the first row goes to its recorded place in the whole list; otherwise
  // the first shown row is the start of the content.
  float d = mSupportScrollBar ? GetItemPos(mItemList.front()->ItemIndex()) : 0;
  const float before = AxisOf(mItemList.front()->CachedRectTransform());
  for (auto* item : mItemList) {
    PlaceItem(*item, AxisCoordinate(d));
    d += item->ItemSize() + item->Padding();
  }
  const float after = AxisOf(mItemList.front()->CachedRectTransform());
  // The rows follow the content, so moving it by the opposite amount keeps them where they are on
  // the screen. If the first row goes from -320 to -430, the content position rises by 110.
  if (after != before) SetContentAxisPosition(ContentAxisPosition() - (after - before));
  if (mIsDraging && mPointerEventData && mScrollRect) {
    // A drag counts from the content position at its beginning. Starting it again with the cached
    // pointer makes the shifted position the new base; otherwise the next drag event would undo
    // the shift. The speed is set again here and once more in the next OnFrame.
    mScrollRect->OnBeginDrag(*mPointerEventData);
    mScrollRect->SetVelocity(mAdjustedVec);
    mNeedAdjustVec = true;
  }
}

// ---- drags ----

void HRXRecyclingListView::CacheDragPointerEventData(const platform::PointerEventData& data) {
  // Fields are copied into the list's own event, because UpdateAllShownItemsPos uses it later,
  // outside the call that delivered the original.
  if (!mPointerEventData) mPointerEventData.emplace();
  mPointerEventData->button = data.button;
  mPointerEventData->pointerId = data.pointerId;
  mPointerEventData->position = data.position;
  mPointerEventData->pressPosition = data.pressPosition;
  mPointerEventData->pointerPressRaycast = data.pointerPressRaycast;
  mPointerEventData->pointerCurrentRaycast = data.pointerCurrentRaycast;
}

// A drag takes over from a snap in progress, so the snap is cleared. Other buttons neither start
// nor end a drag.
void HRXRecyclingListView::OnBeginDrag(platform::PointerEventData& data) {
  if (data.button != platform::PointerButton::kLeft) return;
  mIsDraging = true;
  CacheDragPointerEventData(data);
  ClearSnapData();
  if (mOnBeginDragAction) mOnBeginDragAction();
}

void HRXRecyclingListView::OnDrag(platform::PointerEventData& data) {
  if (data.button != platform::PointerButton::kLeft) return;
  CacheDragPointerEventData(data);
  if (mOnDragingAction) mOnDragingAction();
}

void HRXRecyclingListView::OnEndDrag(platform::PointerEventData& data) {
  if (data.button != platform::PointerButton::kLeft) return;
  // The drag state is cleared before the action runs, so an action that moves the list does not
  // start the drag again.
  mPointerEventData.reset();
  mIsDraging = false;
  if (mOnEndDragAction) {
    // The action may destroy the list view.
    const platform::Handle<HRXRecyclingListView> self(this);
    mOnEndDragAction();
    if (!self) return;
  }
  // The content may rest at the position last checked; this grant still lets the next frame look
  // for the nearest row.
  mLeftSnapUpdateExtraCount = std::max(mLeftSnapUpdateExtraCount, 1);
}

}  // namespace HRX::UI
