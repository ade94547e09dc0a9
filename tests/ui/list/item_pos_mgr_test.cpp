// Item positions against a plain prefix-sum array over random sizes and changes, and the cases of group edges,
// counts that grow and shrink, and lists whose default size is 0.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "ui/list/item_pos_mgr.h"

namespace {

using HRX::UI::ItemPosMgr;

// The plain model the manager is compared with. Each start is the sum of the sizes before it, so
// sizes 20, 5, 10 give starts 0, 20, 25. The starts are rebuilt on every call and cannot go stale.
struct Reference {
  std::vector<float> sizes;
  std::vector<float> starts() const {
    std::vector<float> s(sizes.size());
    float sum = 0;
    for (std::size_t i = 0; i < sizes.size(); ++i) {
      s[i] = sum;
      sum += sizes[i];
    }
    return s;
  }
};

TEST(ItemPosMgrTest, AgreesWithAPrefixSumArrayOverRandomSizesAndChanges) {
  // The fixed seed repeats the same run, so the round number in a failure message is enough to
  // find it again.
  std::mt19937 random(38);
  std::uniform_int_distribution<int> size(1, 80);  // whole numbers: sums stay exact
  ItemPosMgr mgr(20);
  Reference ref;
  // The manager and the model live through all rounds, so a random count may grow or shrink what
  // the last round left, with its changed sizes.
  for (int round = 0; round < 30; ++round) {
    const int count = std::uniform_int_distribution<int>(1, 1200)(random);
    const int old = static_cast<int>(ref.sizes.size());
    mgr.SetItemMaxCount(count);
    // New items of the last old group read 0; items of new groups read the default.
    const int lastOldGroupEnd = old == 0 ? 0 : ((old - 1) / 100 + 1) * 100;
    ref.sizes.resize(static_cast<std::size_t>(count));
    // With 150 old items the last old group ends at 200: items 150 to 199 start at 0 and those
    // from 200 on at 20. When the count shrinks the loop does not run.
    for (int i = old; i < count; ++i) ref.sizes[static_cast<std::size_t>(i)] = i < lastOldGroupEnd ? 0.f : 20.f;
    for (int change = 0; change < 200; ++change) {
      const int i = std::uniform_int_distribution<int>(0, count - 1)(random);
      const float s = float(size(random));
      mgr.SetItemSize(i, s);
      ref.sizes[static_cast<std::size_t>(i)] = s;
      // Four partial updates a round, at changes 0, 50, 100 and 150, mix groups already brought up
      // to date with ones made stale again.
      if (change % 50 == 0) mgr.Update(false);
    }
    const auto starts = ref.starts();
    float total = 0;
    for (float s : ref.sizes) total += s;
    ASSERT_FLOAT_EQ(mgr.TotalSize(), total) << "round " << round;
    for (int probe = 0; probe < 100; ++probe) {
      const int i = std::uniform_int_distribution<int>(0, count - 1)(random);
      ASSERT_FLOAT_EQ(mgr.GetItemPos(i), starts[static_cast<std::size_t>(i)]);
      // An item of size 0 has no inside, so no point can single it out.
      if (ref.sizes[static_cast<std::size_t>(i)] == 0) continue;
      // A point inside item i (not on a shared edge) maps to i.
      const float pos = starts[static_cast<std::size_t>(i)] + ref.sizes[static_cast<std::size_t>(i)] / 2;
      int index = -1;
      float itemPos = -1;
      ASSERT_TRUE(mgr.GetItemIndexAndPosAtGivenPos(pos, index, itemPos));
      EXPECT_EQ(index, i);
      EXPECT_FLOAT_EQ(itemPos, starts[static_cast<std::size_t>(i)]);
    }
    int index = 0;
    float itemPos = 0;
    // Past the end of a list that has items the look-up fails, unlike in an empty list, where it
    // succeeds with index 0.
    EXPECT_FALSE(mgr.GetItemIndexAndPosAtGivenPos(total + 1, index, itemPos));
  }
}

TEST(ItemPosMgrTest, GroupsCountsAndLookUps) {
  ItemPosMgr mgr(20);
  mgr.SetItemMaxCount(250);
  // 250 items make groups of 100, 100 and 50. No Update is called here, so the totals and
  // positions below must come out right without one.
  ASSERT_EQ(mgr.GroupCount(), 3);
  EXPECT_EQ(mgr.Group(0).mItemCount, 100);
  EXPECT_EQ(mgr.Group(2).mItemCount, 50);
  EXPECT_FLOAT_EQ(mgr.TotalSize(), 5000);
  EXPECT_FLOAT_EQ(mgr.GetItemPos(120), 2400);
  int index = 0;
  float pos = 0;
  // Item 120 covers 2400 to 2420, so 2405 falls inside it and the position returned is the item's
  // start, not the point asked for.
  ASSERT_TRUE(mgr.GetItemIndexAndPosAtGivenPos(2405, index, pos));
  EXPECT_EQ(index, 120);
  EXPECT_FLOAT_EQ(pos, 2400);

  // 200 fills two groups exactly and must not leave an empty third.
  mgr.SetItemMaxCount(200);
  EXPECT_EQ(mgr.GroupCount(), 2);
  EXPECT_EQ(mgr.Group(1).mItemCount, 100);
  mgr.SetItemMaxCount(0);
  EXPECT_EQ(mgr.GroupCount(), 0);
  EXPECT_FLOAT_EQ(mgr.TotalSize(), 0);
  // Both outputs start at 5, so the zeros below prove that they were written.
  index = 5;
  pos = 5;
  EXPECT_TRUE(mgr.GetItemIndexAndPosAtGivenPos(100, index, pos));
  EXPECT_EQ(index, 0);
  EXPECT_FLOAT_EQ(pos, 0);
}

TEST(ItemPosMgrTest, SameSizeMarksNothingAndGrowthLeavesTheOldGroupsTailUnmeasured) {
  ItemPosMgr mgr(20);
  mgr.SetItemMaxCount(150);
  mgr.Update(true);
  mgr.SetItemSize(10, 20);
  // The first stale index equals the group count, 2, when no group is stale.
  EXPECT_EQ(mgr.DirtyBeginIndex(), 2);  // nothing stale
  mgr.SetItemMaxCount(180);
  // Slot 60 of group 1 is item 160, one of the 30 added to a group that already existed.
  EXPECT_FLOAT_EQ(mgr.Group(1).mItemSizeArray[60], 0);
  EXPECT_FLOAT_EQ(mgr.TotalSize(), 150 * 20);
  mgr.SetItemMaxCount(150);
  mgr.SetItemMaxCount(250);
  EXPECT_FLOAT_EQ(mgr.Group(1).mItemSizeArray[99], 0);
  EXPECT_FLOAT_EQ(mgr.Group(2).mItemSizeArray[0], 20);
  // Items 150 to 199 add nothing, while the 50 items of the new group 2 count at 20 each: 3000 +
  // 1000 = 4000.
  EXPECT_FLOAT_EQ(mgr.TotalSize(), 150 * 20 + 50 * 20);
}

TEST(ItemPosMgrTest, AGroupThatShrankAndGrowsAgainPlacesItsUnmeasuredTailAfterTheLastItem) {
  ItemPosMgr mgr(20);
  mgr.SetItemMaxCount(200);
  mgr.Update(true);  // group 1's starts all known
  mgr.SetItemMaxCount(150);
  mgr.SetItemMaxCount(180);  // items 150 to 179 read 0 again, so they all start where item 150 does
  for (int i : {150, 151, 170, 179}) EXPECT_FLOAT_EQ(mgr.GetItemPos(i), 3000) << i;
  // Item 179 still starts at 3000 but now ends at 3005, which is where the added item 180 must
  // start.
  mgr.SetItemSize(179, 5);
  mgr.SetItemMaxCount(181);
  EXPECT_FLOAT_EQ(mgr.GetItemPos(180), 3005);
  int index = 0;
  float pos = 0;
  // Items 150 to 178 also start at 3000 but have no size, so the look-up has to pass over them to
  // the one item that covers 3002.
  ASSERT_TRUE(mgr.GetItemIndexAndPosAtGivenPos(3002, index, pos));
  EXPECT_EQ(index, 179);
  EXPECT_FLOAT_EQ(pos, 3000);
}

TEST(ItemPosMgrTest, ZeroDefaultMapsTheEndOfTheLastMeasuredItemToIt) {
  ItemPosMgr mgr(0);
  mgr.SetItemMaxCount(300);
  for (int i = 0; i < 5; ++i) mgr.SetItemSize(i, 10);
  int index = 0;
  float pos = 0;
  // The measured items end at 50, and items 5 to 299 all start there with size 0. The edge goes to
  // item 4, which runs from 40 to 50.
  ASSERT_TRUE(mgr.GetItemIndexAndPosAtGivenPos(50, index, pos));
  EXPECT_EQ(index, 4);
  EXPECT_FLOAT_EQ(pos, 40);
}

TEST(ItemPosMgrTest, AnUpdateWithoutTheFlagTakesTwoGroups) {
  ItemPosMgr mgr(10);
  mgr.SetItemMaxCount(500);
  mgr.Update(false);
  EXPECT_EQ(mgr.DirtyBeginIndex(), 2);
  EXPECT_FLOAT_EQ(mgr.Group(1).mGroupStartPos, 1000);
  EXPECT_FLOAT_EQ(mgr.Group(4).mGroupStartPos, 0);  // not yet
  // Group 4 has not been placed yet, so the look-up has to bring the remaining groups up to date
  // itself: 450 x 10 = 4500.
  EXPECT_FLOAT_EQ(mgr.GetItemPos(450), 4500);
}

TEST(ItemPosMgrTest, OutOfRangeSizesAreIgnored) {
  ItemPosMgr mgr(10);
  mgr.SetItemMaxCount(50);
  mgr.SetItemSize(-1, 5);
  // The index is past the count of 50, so the total must stay at 50 x 10.
  mgr.SetItemSize(5000, 5);
  EXPECT_FLOAT_EQ(mgr.TotalSize(), 500);
  EXPECT_FLOAT_EQ(mgr.GetItemPos(-3), 0);
}

}  // namespace
