/*
 * Moves list rows between two lists of handles in ItemPool, the parked rows and the inactive ones.
 * GetItem draws on the first, then the second, and clones the template only when both run dry;
 * RecycleItem feeds the first and ClearTmpRecycledItem empties it into the second. A row on show
 * is in neither list until it is given back. Rows work out their size and edges from their rect
 * and the parent list view's arrangement, so that view has to be set before these answers fit the
 * list.
 */
#include "ui/list/list_item.h"

#include <algorithm>

#include "platform/core/run_local.h"
#include "platform/ui/layout.h"
#include "ui/list/recycling_list_view.h"

namespace HRX::UI {

HRX_REGISTER(HRXRecyclingListViewItem);

namespace {
// Shared by every pool of every list for the run.
struct IdCounter {
  std::int32_t value = 0;
};
platform::RunLocal<IdCounter> curItemIdCount;
}  // namespace

void HRXRecyclingListViewItem::Describe(platform::Type<HRXRecyclingListViewItem>& type) {
  type.Field("mItemIndex", &HRXRecyclingListViewItem::mItemIndex)
      .Field("mItemId", &HRXRecyclingListViewItem::mItemId)
      .Field("mItemPrefabName", &HRXRecyclingListViewItem::mItemPrefabName)
      .Field("mPadding", &HRXRecyclingListViewItem::mPadding)
      .Field("mStartPosOffset", &HRXRecyclingListViewItem::mStartPosOffset)
      .Field("mUserIntData1", &HRXRecyclingListViewItem::mUserIntData1)
      .Field("mUserIntData2", &HRXRecyclingListViewItem::mUserIntData2)
      .Field("mUserStringData1", &HRXRecyclingListViewItem::mUserStringData1)
      .Field("mUserStringData2", &HRXRecyclingListViewItem::mUserStringData2);
}

HRXRecyclingListView* HRXRecyclingListViewItem::ParentListView() const {
  // The handle is typed to the base class, as the header only forward-declares the list view. The
  // downcast holds because SetParentListView, which takes a list view, is what fills it.
  return static_cast<HRXRecyclingListView*>(mParentListView.Get());
}

void HRXRecyclingListViewItem::SetParentListView(HRXRecyclingListView* view) { mParentListView = view; }

platform::UiRect& HRXRecyclingListViewItem::CachedRectTransform() {
  // Looked up once and kept. The row's transform has to be a UiRect, since the cast does not
  // check.
  if (!mCachedRectTransform) mCachedRectTransform = &static_cast<platform::UiRect&>(Transform());
  return *mCachedRectTransform;
}

float HRXRecyclingListViewItem::ItemSize() {
  const platform::Vector2 size = CachedRectTransform().Size();
  const HRXRecyclingListView* view = ParentListView();
  return view && view->IsVertList() ? size.y : size.x;
}

namespace {
ListItemArrangeType ArrangeOf(const HRXRecyclingListView* view) {
  // A row with no view counts as top-to-bottom, so its LeftX and RightX are 0.
  return view ? view->ArrangeType() : ListItemArrangeType::TopToBottom;
}
}  // namespace

float HRXRecyclingListViewItem::TopY() {
  auto& rect = CachedRectTransform();
  // The anchored position is taken as the edge the list starts from: the top for TopToBottom, the
  // bottom for BottomToTop. With y -100 and height 40, a top-to-bottom row has its top at -100 and
  // its bottom at -140.
  switch (ArrangeOf(ParentListView())) {
    case ListItemArrangeType::TopToBottom: return rect.AnchoredPosition().y;
    case ListItemArrangeType::BottomToTop: return rect.AnchoredPosition().y + rect.Size().y;
    default: return 0;
  }
}

float HRXRecyclingListViewItem::BottomY() {
  auto& rect = CachedRectTransform();
  switch (ArrangeOf(ParentListView())) {
    case ListItemArrangeType::TopToBottom: return rect.AnchoredPosition().y - rect.Size().y;
    case ListItemArrangeType::BottomToTop: return rect.AnchoredPosition().y;
    default: return 0;
  }
}

float HRXRecyclingListViewItem::LeftX() {
  auto& rect = CachedRectTransform();
  // The same scheme along x: at x 100 and width 40, LeftToRight spans 100 to 140 and RightToLeft
  // 60 to 100.
  switch (ArrangeOf(ParentListView())) {
    case ListItemArrangeType::LeftToRight: return rect.AnchoredPosition().x;
    case ListItemArrangeType::RightToLeft: return rect.AnchoredPosition().x - rect.Size().x;
    default: return 0;
  }
}

float HRXRecyclingListViewItem::RightX() {
  auto& rect = CachedRectTransform();
  switch (ArrangeOf(ParentListView())) {
    case ListItemArrangeType::LeftToRight: return rect.AnchoredPosition().x + rect.Size().x;
    case ListItemArrangeType::RightToLeft: return rect.AnchoredPosition().x;
    default: return 0;
  }
}

void HRXRecyclingListViewItem::forceRefeshSize() {
  // Inner fitters first, so that an outer one measures what the inner ones made.
  auto fitters = Owner().GetComponentsInChildren<platform::ContentSizeFitter>(true);
  for (auto it = fitters.rbegin(); it != fitters.rend(); ++it) (*it)->SetLayoutImmediate();
}

// ---- ItemPool ----

std::int32_t ItemPool::CurItemIdCount() { return curItemIdCount.Get().value; }

void ItemPool::Init(platform::SceneObject& prefabObj, float padding, float startPosOffset, int createCount,
                    platform::UiRect& parent) {
  mPrefabObj = &prefabObj;
  mPrefabName = prefabObj.Name();
  mInitCreateCount = createCount;
  mPadding = padding;
  mStartPosOffset = startPosOffset;
  mItemParent = &parent;
  // The template itself is switched off, which is why CreateItem activates each clone.
  prefabObj.SetActive(false);
  for (int i = 0; i < mInitCreateCount; ++i) {
    // Rows made ahead skip the parked list and get their padding and id only when GetItem hands
    // them out.
    if (HRXRecyclingListViewItem* item = CreateItem()) RecycleItemReal(*item);
  }
}

HRXRecyclingListViewItem* ItemPool::GetItem() {
  std::int32_t& counter = curItemIdCount.Get().value;
  // Counted up before a row is found, so a failed creation uses up an id too and ids may have
  // gaps.
  ++counter;
  HRXRecyclingListViewItem* item = nullptr;
  // Last in, first out; parked rows before inactive ones. A row destroyed meanwhile is passed over.
  while (!item && !mTmpPooledItemList.empty()) {
    item = mTmpPooledItemList.back().Get();
    mTmpPooledItemList.pop_back();
  }
  while (!item && !mPooledItemList.empty()) {
    item = mPooledItemList.back().Get();
    mPooledItemList.pop_back();
  }
  if (item) {
    item->Owner().SetActive(true);
  } else {
    item = CreateItem();
    if (!item) return nullptr;
  }
  item->SetPadding(mPadding);
  item->SetItemId(counter);
  return item;
}

void ItemPool::RecycleItem(HRXRecyclingListViewItem& item) {
  // Only the parked list is searched, so the row passed in must not be in the inactive list
  // already.
  const auto parked = [&item](const platform::Handle<HRXRecyclingListViewItem>& h) { return h.Get() == &item; };
  if (std::none_of(mTmpPooledItemList.begin(), mTmpPooledItemList.end(), parked)) {
    mTmpPooledItemList.emplace_back(&item);
  }
}

void ItemPool::ClearTmpRecycledItem(bool reverse) {
  if (mTmpPooledItemList.empty()) return;
  // Taken off first: deactivating a row runs its callbacks, which may call back into the pool.
  auto parked = std::move(mTmpPooledItemList);
  mTmpPooledItemList.clear();
  // The direction decides which row GetItem reuses first, since it takes from the back: parked A,
  // B, C leave C at the back going forward and A in reverse.
  if (reverse) {
    for (auto it = parked.rbegin(); it != parked.rend(); ++it) {
      if (auto* item = it->Get()) RecycleItemReal(*item);
    }
  } else {
    for (auto& handle : parked) {
      if (auto* item = handle.Get()) RecycleItemReal(*item);
    }
  }
}

void ItemPool::DestroyAllItem() {
  // Puts the parked rows into the inactive list first, so that the one loop below destroys both
  // kinds. Rows on show are in neither list and stay.
  ClearTmpRecycledItem(true);
  auto pooled = std::move(mPooledItemList);
  mPooledItemList.clear();
  for (auto& handle : pooled) {
    if (auto* item = handle.Get()) platform::SceneObject::DestroyImmediate(&item->Owner());
  }
}

void ItemPool::ClearOtherItems() {
  // Only the parked list is let go; inactive rows stay pooled for GetItem.
  auto parked = std::move(mTmpPooledItemList);
  mTmpPooledItemList.clear();
  for (auto it = parked.rbegin(); it != parked.rend(); ++it) {
    if (auto* item = it->Get()) item->Owner().SetActive(true);
  }
}

HRXRecyclingListViewItem* ItemPool::CreateItem() {
  platform::SceneObject* prefab = mPrefabObj.Get();
  platform::UiRect* parent = mItemParent.Get();
  // Either is null once its object is destroyed or before Init has run; GetItem passes the null
  // on, so its callers have to check.
  if (!prefab || !parent) return nullptr;
  auto& object = platform::SceneObject::Clone(*prefab, parent);
  object.SetActive(true);
  if (object.Transform().IsUiRect()) {
    auto& rect = static_cast<platform::UiRect&>(object.Transform());
    rect.SetLocalScale({1, 1, 1});
    rect.SetAnchoredPosition({0, 0});
    rect.SetLocalEulerAngles({0, 0, 0});
  }
  auto* item = object.GetComponent<HRXRecyclingListViewItem>();
  // A template need not carry the component: it is added to the clone, and the template stays as
  // it was.
  if (!item) item = &object.AddComponent<HRXRecyclingListViewItem>();
  item->SetItemPrefabName(mPrefabName);
  item->SetStartPosOffset(mStartPosOffset);
  return item;
}

void ItemPool::RecycleItemReal(HRXRecyclingListViewItem& item) {
  item.Owner().SetActive(false);
  mPooledItemList.emplace_back(&item);
}

}  // namespace HRX::UI
