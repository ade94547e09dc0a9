/*
 * Finds the item at a position by two nested binary searches, first over the groups and then over
 * the entries of one group. Setters change only sizes, totals and stale marks; the prefix sums are
 * rebuilt later by ItemPosMgr::Update, which both position queries call with updateAll before
 * reading. Entry starts are stored relative to their group, so a size change in one group leaves
 * the inner sums of later groups valid and only shifts where those groups start.
 */
#include "ui/list/item_pos_mgr.h"

#include <algorithm>

namespace HRX::UI {

HRXItemSizeGroup::HRXItemSizeGroup(int index, float itemDefaultSize)
    : mGroupIndex(index), mItemDefaultSize(itemDefaultSize) {
  Init();
}

void HRXItemSizeGroup::Init() {
  mItemSizeArray.fill(mItemDefaultSize != 0 ? mItemDefaultSize : 0.f);
  mItemStartPosArray.fill(0);
  mItemCount = kItemCount;
  mGroupSize = mItemDefaultSize * kItemCount;
  // With a zero default every start is 0, which is right.
  mDirtyBeginIndex = mItemDefaultSize == 0 ? kItemCount : 0;
}

float HRXItemSizeGroup::SetItemSize(int index, float size) {
  if (size > 0 && mMaxNoZeroIndex < index) mMaxNoZeroIndex = index;
  const float old = mItemSizeArray[static_cast<std::size_t>(index)];
  if (old == size) return 0;
  mItemSizeArray[static_cast<std::size_t>(index)] = size;
  if (index < mDirtyBeginIndex) mDirtyBeginIndex = index;
  const float change = size - old;
  // Adjusting by the difference saves summing the group again; the same difference goes back to
  // the caller for the list's total.
  mGroupSize += change;
  return change;
}

void HRXItemSizeGroup::SetItemCount(int count) {
  if (mMaxNoZeroIndex > count) mMaxNoZeroIndex = count;
  if (count == mItemCount) return;
  mItemCount = count;
  RecalcGroupSize();
}

void HRXItemSizeGroup::RecalcGroupSize() {
  mGroupSize = 0;
  for (int i = 0; i < mItemCount; ++i) mGroupSize += mItemSizeArray[static_cast<std::size_t>(i)];
}

void HRXItemSizeGroup::ClearOldData() {
  if (mItemCount >= kItemCount) return;
  for (int i = mItemCount; i < kItemCount; ++i) mItemSizeArray[static_cast<std::size_t>(i)] = 0;
  // The starts past the count were summed over the sizes just zeroed (a group that shrank after an update).
  mDirtyBeginIndex = std::min(mDirtyBeginIndex, mItemCount);
}

void HRXItemSizeGroup::UpdateAllItemStartPos() {
  if (mDirtyBeginIndex >= mItemCount) return;
  // Entry 0 starts at 0 within its group, so the sums begin at 1 at the earliest. Sizes 10, 20, 30
  // give starts 0, 10, 30.
  for (int i = std::max(mDirtyBeginIndex, 1); i < mItemCount; ++i) {
    const auto k = static_cast<std::size_t>(i);
    mItemStartPosArray[k] = mItemStartPosArray[k - 1] + mItemSizeArray[k - 1];
  }
  mDirtyBeginIndex = mItemCount;
}

int HRXItemSizeGroup::GetItemIndexByPos(float pos) {
  if (mItemCount == 0) return -1;
  int high;
  // With no default size, unmeasured entries have zero length and start where the measured ones
  // end. The bound keeps them out: with three measured entries of 10, pos 30 finds entry 2, while
  // a search up to 99 would stop at the empty entry 49.
  if (mItemDefaultSize == 0) {
    if (mMaxNoZeroIndex < 0) mMaxNoZeroIndex = 0;
    high = mMaxNoZeroIndex;
  } else {
    high = mItemCount - 1;
  }
  int low = 0;
  while (true) {
    const int mid = (low + high) / 2;
    const float start = mItemStartPosArray[static_cast<std::size_t>(mid)];
    const float end = start + mItemSizeArray[static_cast<std::size_t>(mid)];
    // Both ends count, so a position on a shared edge goes to whichever entry is probed first:
    // with four entries of 10, pos 20 probes entry 1 (10 to 20) and returns it, not entry 2.
    if (start <= pos && pos <= end) return mid;
    if (pos > end) {
      if (mid >= high) return -1;
      low = mid + 1;
    } else {
      if (low >= mid) return -1;
      high = mid - 1;
    }
  }
}

ItemPosMgr::ItemPosMgr(float itemDefaultSize) : mItemDefaultSize(itemDefaultSize) {}

void ItemPosMgr::SetItemMaxCount(int maxCount) {
  if (maxCount < 0) maxCount = 0;
  // 250 items need 3 groups with 50 in the last; 200 need 2, where the zero remainder stands for a
  // full last group of 100.
  const int rest = maxCount % mItemMaxCountPerGroup;
  const int needed = maxCount / mItemMaxCountPerGroup + (rest > 0 ? 1 : 0);
  const int lastCount = rest < 1 ? mItemMaxCountPerGroup : rest;
  mDirtyBeginIndex = 0;
  mTotalSize = 0;
  const int n = GroupCount();
  if (n > needed) {
    mItemSizeGroupList.erase(mItemSizeGroupList.begin() + needed, mItemSizeGroupList.end());
  } else if (n < needed) {
    // Must run before the counts are set below, because ClearOldData uses the old count to tell
    // which sizes are left over.
    if (n > 0) mItemSizeGroupList.back().ClearOldData();
    mItemSizeGroupList.reserve(static_cast<std::size_t>(needed));
    for (int g = n; g < needed; ++g) mItemSizeGroupList.emplace_back(g, mItemDefaultSize);
  } else if (n > 0) {
    mItemSizeGroupList.back().ClearOldData();
  }
  const int groups = GroupCount();
  // The mark serves as an upper search bound, so it may not point past the groups that remain.
  mMaxNotEmptyGroupIndex = groups == 0 ? 0 : std::clamp(mMaxNotEmptyGroupIndex, 0, groups - 1);
  if (groups == 0) return;
  for (int g = 0; g < groups - 1; ++g) mItemSizeGroupList[static_cast<std::size_t>(g)].SetItemCount(mItemMaxCountPerGroup);
  mItemSizeGroupList.back().SetItemCount(lastCount);
  for (const auto& group : mItemSizeGroupList) mTotalSize += group.mGroupSize;
}

void ItemPosMgr::SetItemSize(int itemIndex, float size) {
  const int g = itemIndex / mItemMaxCountPerGroup;
  if (itemIndex < 0 || g >= GroupCount()) return;
  const float change = mItemSizeGroupList[static_cast<std::size_t>(g)].SetItemSize(itemIndex % mItemMaxCountPerGroup, size);
  if (change != 0 && g < mDirtyBeginIndex) mDirtyBeginIndex = g;
  mTotalSize += change;
  if (size > 0 && g > mMaxNotEmptyGroupIndex) mMaxNotEmptyGroupIndex = g;
}

void ItemPosMgr::Update(bool updateAll) {
  const int groups = GroupCount();
  if (groups == 0 || groups <= mDirtyBeginIndex) return;
  int processed = 0;
  // Groups go in ascending order because each one starts at the previous one's end. The stale mark
  // advances with each, so a call that stops after two groups resumes there next time.
  for (int g = mDirtyBeginIndex; g < groups; ++g) {
    ++mDirtyBeginIndex;
    auto& group = mItemSizeGroupList[static_cast<std::size_t>(g)];
    group.UpdateAllItemStartPos();
    group.mGroupStartPos = g == 0 ? 0 : mItemSizeGroupList[static_cast<std::size_t>(g - 1)].mGroupEndPos;
    group.mGroupEndPos = group.mGroupStartPos + group.mGroupSize;
    if (!updateAll && ++processed >= 2) break;
  }
}

float ItemPosMgr::GetItemPos(int itemIndex) {
  Update(true);
  const int g = itemIndex / mItemMaxCountPerGroup;
  if (itemIndex < 0 || g >= GroupCount()) return 0;
  return mItemSizeGroupList[static_cast<std::size_t>(g)].GetItemStartPos(itemIndex % mItemMaxCountPerGroup);
}

bool ItemPosMgr::GetItemIndexAndPosAtGivenPos(float pos, int& index, float& itemPos) {
  Update(true);
  // Reset first, so that a false answer leaves both outputs at 0.
  index = 0;
  itemPos = 0;
  const int groups = GroupCount();
  if (groups == 0) return true;
  int high;
  if (mItemDefaultSize == 0) {
    if (mMaxNotEmptyGroupIndex < 0) mMaxNotEmptyGroupIndex = 0;
    high = mMaxNotEmptyGroupIndex;
  } else {
    high = groups - 1;
  }
  int low = 0;
  while (true) {
    const int mid = (low + high) / 2;
    auto& group = mItemSizeGroupList[static_cast<std::size_t>(mid)];
    if (group.mGroupStartPos <= pos && pos <= group.mGroupEndPos) {
      const int entry = group.GetItemIndexByPos(pos - group.mGroupStartPos);
      if (entry < 0) return false;
      index = mItemMaxCountPerGroup * group.mGroupIndex + entry;
      itemPos = group.GetItemStartPos(entry);
      return true;
    }
    if (group.mGroupEndPos < pos) {
      if (mid >= high) return false;
      low = mid + 1;
    } else {
      if (low >= mid) return false;
      high = mid - 1;
    }
  }
}

}  // namespace HRX::UI
