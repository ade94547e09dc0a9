// Where each item of a long list starts along the list's axis, and which item lies at a distance from the content's
// start, for items shown or never shown. Sizes (padding included) are kept in groups of 100 items, each with its own
// prefix sums and a mark of the first stale entry, so a size change makes only the sums after it stale; the groups'
// own start positions are brought up to date by Update, a couple of groups at a time or all at once. Positions are
// never negative. Owned by one list view; main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace HRX::UI {

class HRXItemSizeGroup {
 public:
  static constexpr int kItemCount = 100;

  HRXItemSizeGroup(int index, float itemDefaultSize);

  void Init();
  // The change of the group's size.
  float SetItemSize(int index, float size);
  void SetItemCount(int count);
  void RecalcGroupSize();
  // Zeroes the sizes past the item count, so that a list growing into them starts them unmeasured, and marks
  // their starts stale.
  void ClearOldData();
  void UpdateAllItemStartPos();
  float GetItemStartPos(int index) const { return mGroupStartPos + mItemStartPosArray[index]; }
  // The entry whose span [start, start + size] holds pos (relative to the group's start), or -1.
  int GetItemIndexByPos(float pos);

  std::array<float, kItemCount> mItemSizeArray{};
  std::array<float, kItemCount> mItemStartPosArray{};
  int mItemCount = 0;
  int mDirtyBeginIndex = kItemCount;
  float mGroupSize = 0;
  float mGroupStartPos = 0;
  float mGroupEndPos = 0;
  int mGroupIndex = 0;
  float mItemDefaultSize = 0;
  int mMaxNoZeroIndex = 0;
};

class ItemPosMgr {
 public:
  static constexpr int mItemMaxCountPerGroup = HRXItemSizeGroup::kItemCount;

  explicit ItemPosMgr(float itemDefaultSize);

  void SetItemMaxCount(int maxCount);
  void SetItemSize(int itemIndex, float size);
  // Without updateAll at most two stale groups are brought up to date.
  void Update(bool updateAll);
  float GetItemPos(int itemIndex);
  // The item covering pos and its start; false for a position past the last item. An empty list answers item 0.
  bool GetItemIndexAndPosAtGivenPos(float pos, int& index, float& itemPos);

  float TotalSize() const { return mTotalSize; }
  int GroupCount() const { return static_cast<int>(mItemSizeGroupList.size()); }
  const HRXItemSizeGroup& Group(int g) const { return mItemSizeGroupList[static_cast<std::size_t>(g)]; }
  int DirtyBeginIndex() const { return mDirtyBeginIndex; }

 private:
  std::vector<HRXItemSizeGroup> mItemSizeGroupList;
  int mDirtyBeginIndex = INT32_MAX;
  float mTotalSize = 0;
  float mItemDefaultSize = 0;
  int mMaxNotEmptyGroupIndex = 0;
};

}  // namespace HRX::UI
