/*
 * Exercises items held in a player's inventory, from placing and stacking to use, cool-down,
 * sub-item slots and destruction. Each test starts with a new player whose message ids are
 * recorded, fills a box with items from MakeItem, and checks both ends of the link: what the box
 * holds in a slot, and the index, box and owner the item reports. MakeItem takes the data id, the
 * stack and the largest stack, and those three numbers decide whether an item merges, splits or
 * needs a slot. Refusals are checked through the return value and the recorded log, and time
 * passes through Tick.
 */
#include <gtest/gtest.h>

#include "kernel/message_manager.h"
#include "world_fixture.h"

namespace {

using namespace GameEngine;
using hrx::test::WorldTest;

class ItemTest : public WorldTest {
 protected:
  // The base runs first because it provides the world that makes the player. The callback writes
  // to this fixture's list, so a test clears the list before the step whose messages it wants to
  // check.
  void SetUp() override {
    WorldTest::SetUp();
    owner = world->createPlayer("", "", {});
    inventory = owner->getInventory();
    owner->addMessageFunc([this](Character&, std::int32_t id, const std::any&) { messages.push_back(id); });
  }
  // Type 9 keeps clear of types 0 and 1, which tests below use without making them here.
  ItemBox* Box(std::uint16_t capacity, std::uint32_t type = 9) { return inventory->createItemBox(type, capacity); }
  static std::uint16_t Stack(const std::shared_ptr<Item>& item) { return item->getAttribute()->getStack(); }

  std::shared_ptr<Player> owner;
  Inventory* inventory = nullptr;
  std::vector<std::int32_t> messages;
};

TEST_F(ItemTest, FreeSlotsFillInOrderUntilTheBoxIsFull) {
  ItemBox* box = Box(3);
  auto a = MakeItem(1, 1, 1);
  auto b = MakeItem(2, 1, 1);
  auto c = MakeItem(3, 1, 1);
  ASSERT_TRUE(box->addItem(a, 0));
  ASSERT_TRUE(box->addItem(b, 2));
  // No index is given, so c takes the lowest free slot: 0 and 2 are taken, which leaves 1.
  ASSERT_TRUE(box->addItem(c));
  EXPECT_EQ(c->getIndex(), 1);
  EXPECT_EQ(c->getItemBox(), box);
  EXPECT_EQ(c->getOwner(), owner);
  EXPECT_EQ(messages, (std::vector<std::int32_t>{10, 10, 10}));
  EXPECT_FALSE(box->addItem(MakeItem(4, 1, 1)));
  EXPECT_EQ(log.Count("ItemBox with type 9 is full!"), 1);
  // The box is still full at this point, yet the line logged is about the empty stack.
  EXPECT_FALSE(box->addItem(MakeItem(5, 0, 1)));
  EXPECT_EQ(log.Count("stack count is 0!"), 1);
}

TEST_F(ItemTest, ExplicitIndexesMustNameAFreeSlot) {
  ItemBox* box = Box(3);
  auto held = MakeItem(1, 1, 1);
  ASSERT_TRUE(box->addItem(held, 1));
  // Slot 1 is taken, 3 is one past the last slot of a box of three, and -2 is negative without
  // being the -1 that other tests pass for any free slot.
  for (std::int32_t index : {1, 3, -2}) {
    EXPECT_FALSE(box->addItem(MakeItem(2, 1, 1), index, false)) << index;
    EXPECT_EQ(log.Count("index " + std::to_string(index) + " is error!"), 1) << index;
  }
  EXPECT_EQ(box->getItemByPos(1), held.get());
}

TEST_F(ItemTest, StacksMergeOrSplitAtTheLargestStack) {
  ItemBox* box = Box(4);
  auto held = MakeItem(6, 8, 10);
  ASSERT_TRUE(box->addItem(held));
  auto four = MakeItem(6, 4, 10);
  // 8 + 4 is 12, two over the largest stack of 10. The held item is filled to 10 and the new one
  // keeps the remaining 2, so it needs the next free slot.
  ASSERT_TRUE(box->addItem(four));
  EXPECT_EQ(Stack(held), 10);
  EXPECT_EQ(Stack(four), 2);
  EXPECT_EQ(four->getIndex(), 1);

  auto two = MakeItem(6, 2, 10);
  // The full first stack is passed over and 2 + 2 goes into the second. Nothing is left of the new
  // item, so it is marked for unloading and takes no slot.
  ASSERT_TRUE(box->addItem(two));
  EXPECT_EQ(Stack(four), 4);
  EXPECT_TRUE(two->isNeedUnload());
  EXPECT_EQ(box->getItemByPos(2), nullptr);
  // The result is a sum of stacks, 10 + 4, not a list.
  EXPECT_EQ(box->getItemListByDataId(6), 14);

  // A merge through the inventory tells the owner that the item was added.
  messages.clear();
  auto one = MakeItem(6, 1, 10);
  ASSERT_TRUE(inventory->addItem(one, 9));
  EXPECT_EQ(Stack(four), 5);
  EXPECT_TRUE(one->isNeedUnload());
  EXPECT_EQ(messages, (std::vector<std::int32_t>{MessageManager::MSG_ItemAdd}));
}

// On a server an item marked for automatic use is used as it arrives; loading a held item, or a client, places it.
TEST_F(ItemTest, AutomaticItemsAreUsedOnArrivalOnAServer) {
  ItemBox* box = Box(3);
  // One of one cannot merge, so each item below is either used up or given a slot of its own.
  auto automatic = [this](std::uint32_t dataId) {
    auto item = MakeItem(dataId, 1, 1);
    item->getAttribute()->mIsAutoUse = true;
    item->getAttribute()->mIsDestroyUsed = true;
    return item;
  };
  engine->setServer(true);
  auto potion = automatic(30);
  ASSERT_TRUE(inventory->addItem(potion, 9));
  EXPECT_TRUE(potion->isNeedUnload());
  EXPECT_EQ(box->getItemByPos(0), nullptr);
  // An item used on arrival reports its use and no add.
  EXPECT_EQ(messages, (std::vector<std::int32_t>{MessageManager::MSG_ItemUse}));

  auto held = automatic(31);
  // The last argument marks the item as loaded rather than newly received. The engine is still a
  // server here, so that argument alone keeps the item from being used.
  ASSERT_TRUE(inventory->addItem(held, 9, -1, false, true));
  EXPECT_EQ(box->getItemByPos(0), held.get());
  EXPECT_EQ(held->getAttribute()->getState(), IS_Normal);

  // The same box now behaves differently, so the mode is read at each arrival and not when the box
  // is made.
  engine->setServer(false);
  auto arrived = automatic(32);
  ASSERT_TRUE(inventory->addItem(arrived, 9));
  EXPECT_EQ(box->getItemByPos(1), arrived.get());
  EXPECT_FALSE(arrived->isNeedUnload());
}

TEST_F(ItemTest, RepeatLimitCountsWhatIsHeld) {
  ItemBox* box = Box(8);
  // The largest stack of 60000 is far above the small counts, so a refusal there comes from the
  // repeat limit and not from a full stack.
  auto limited = [&](std::uint16_t stack, std::uint16_t max) {
    auto item = MakeItem(3, stack, 60000);
    item->getAttribute()->mRepeatMax = max;
    return item;
  };
  ASSERT_TRUE(box->addItem(limited(4, 5), -1, false));
  // With 4 held, 2 more would make 6, over the limit of 5; the next line adds 1 and lands exactly
  // on 5, which is allowed.
  EXPECT_FALSE(box->addItem(limited(2, 5), -1, false));
  EXPECT_TRUE(box->addItem(limited(1, 5), -1, false));
  // Holdings past 65535 do not wrap under a high limit.
  ItemBox* big = Box(4, 10);
  ASSERT_TRUE(big->addItem(limited(60000, 0), -1, false));
  // A limit of 0 means none. The box now holds 65600, which in 16 bits would be 64; adding 100
  // would give 164 and pass a limit of 65000, so the refusal below shows a wider sum.
  ASSERT_TRUE(big->addItem(limited(5600, 0), -1, false));
  EXPECT_FALSE(big->addItem(limited(100, 65000), -1, false));
}

TEST_F(ItemTest, AutoTrimClosesTheGapAfterARemoval) {
  ItemBox* box = Box(5);
  box->setAutoTrim(true);
  std::vector<std::shared_ptr<Item>> items;
  // Slot 3 is left empty on purpose. Adding does not trim, so this gap is still there when the
  // first removal is checked.
  for (std::int32_t slot : {0, 1, 2, 4}) {
    items.push_back(MakeItem(20 + slot, 3, 3));
    ASSERT_TRUE(box->addItem(items.back(), slot, false));
  }
  auto slots = [&] {
    std::vector<Item*> now;
    for (std::int32_t i = 0; i < 5; ++i) now.push_back(box->getItemByPos(i));
    return now;
  };
  EXPECT_TRUE(box->removeItem(1, 1));  // B keeps its slot with a smaller stack
  EXPECT_EQ(slots(), (std::vector<Item*>{items[0].get(), items[1].get(), items[2].get(), nullptr, items[3].get()}));
  // A count of 0 takes the whole remaining stack. Emptying the slot starts the trim, which closes
  // the older gap at 3 as well as the new one at 1.
  EXPECT_TRUE(box->removeItem(1, 0));
  EXPECT_EQ(slots(), (std::vector<Item*>{items[0].get(), items[2].get(), items[3].get(), nullptr, nullptr}));
  EXPECT_EQ(items[2]->getIndex(), 1);
  EXPECT_EQ(items[3]->getIndex(), 2);
  EXPECT_EQ(items[1]->getItemBox(), nullptr);
  EXPECT_EQ(items[1]->getOwner(), nullptr);
  // Slot 5 is one past the end of a box of five.
  EXPECT_FALSE(box->removeItem(5, 0));
}

TEST_F(ItemTest, RemovingAnItemTakesOnlyThatItem) {
  ItemBox* first = Box(2, 11);
  ItemBox* second = Box(2, 12);
  auto a = MakeItem(1, 1, 1);
  auto b = MakeItem(2, 1, 1);
  ASSERT_TRUE(first->addItem(a, 0));
  ASSERT_TRUE(second->addItem(b, 0));
  // b sits at index 0 of another box: the first box's slot 0 holds a, which stays.
  EXPECT_FALSE(first->removeItem(b.get()));
  // The inventory form picks the box by type and applies the same identity check; type 99 below
  // has no box and gives false.
  EXPECT_FALSE(inventory->removeItem(11, b.get()));
  EXPECT_EQ(first->getItemByPos(0), a.get());
  EXPECT_TRUE(inventory->removeItem(12, b.get()));
  EXPECT_EQ(second->getItemByPos(0), nullptr);
  EXPECT_FALSE(inventory->removeItem(99, a.get()));
}

TEST_F(ItemTest, FullnessLooksForFreeSlotsThenRoomInAStack) {
  ItemBox* box = Box(2);
  auto potion = MakeItem(8, 4, 5);
  ASSERT_TRUE(box->addItem(potion));
  EXPECT_FALSE(box->isFull());
  ASSERT_TRUE(box->addItem(MakeItem(9, 1, 1)));
  // Data id 0 with count 0 asks about free slots alone. With an id and a count, room in a matching
  // stack also counts: 4 + 1 fits the limit of 5, 4 + 2 does not.
  EXPECT_TRUE(box->isFull(0, 0));
  EXPECT_FALSE(box->isFull(8, 1));
  EXPECT_TRUE(box->isFull(8, 2));
  // Marking an item for unloading takes it out of its box at once, without waiting for an update,
  // so a slot is free again.
  potion->setNeedUnload(true);
  EXPECT_FALSE(box->isFull(8, 2));
  EXPECT_EQ(potion->getItemBox(), nullptr);
}

TEST_F(ItemTest, SetCountTakesOutOnlyTheSlotsPastIt) {
  ItemBox* box = Box(4);
  std::vector<std::shared_ptr<Item>> items;
  for (int i = 0; i < 4; ++i) {
    items.push_back(MakeItem(30 + i, 1, 1));
    ASSERT_TRUE(box->addItem(items.back()));
  }
  // Slots 2 and 3 go. Their items lose index, box and owner together, so none of them still points
  // at a box that no longer holds it.
  box->setCount(2);
  EXPECT_EQ(box->getItemByPos(1), items[1].get());
  for (int i : {2, 3}) {
    EXPECT_EQ(items[i]->getItemBox(), nullptr) << i;
    EXPECT_EQ(items[i]->getIndex(), -1) << i;
    EXPECT_EQ(items[i]->getOwner(), nullptr) << i;
  }
  EXPECT_EQ(box->getItemByPos(2), nullptr);
}

TEST_F(ItemTest, ArrangeSortsByThePropertiesOfTheItems) {
  ItemBox* box = Box(4);
  auto byValue = [&](std::uint32_t dataId, float p50) {
    auto item = MakeItem(dataId, 1, 1);
    item->getAttribute()->addProperty<float>(50, "Quality", p50);
    return item;
  };
  auto low = byValue(1, 1);
  auto high = byValue(2, 9);
  auto highOlder = byValue(3, 9);
  ASSERT_TRUE(box->addItem(low));
  // Slot 1 stays empty so that arranging for real also has to close a gap.
  ASSERT_TRUE(box->addItem(high, 2));
  ASSERT_TRUE(box->addItem(highOlder, 3));
  // With false the sorted list is returned and the slots stay as they were; with true the items
  // are moved and their indexes rewritten.
  const auto sorted = box->arrange(false);
  // Property 50 higher first, then higher data ids first.
  EXPECT_EQ(sorted, (std::vector<std::shared_ptr<Item>>{highOlder, high, low}));
  EXPECT_EQ(box->getItemByPos(0), low.get());
  box->arrange(true);
  EXPECT_EQ(box->getItemByPos(0), highOlder.get());
  EXPECT_EQ(box->getItemByPos(2), low.get());
  EXPECT_EQ(low->getIndex(), 2);
  EXPECT_EQ(box->getItemByPos(3), nullptr);
}

TEST_F(ItemTest, LinkBoxDefaultsToTheFirstBox) {
  ItemBox* box = Box(1);
  EXPECT_EQ(box->getLinkBox(), inventory->getItemBox(0));
  EXPECT_EQ(inventory->getItemBox(77), nullptr);
  EXPECT_EQ(log.Count("Cannot find an itembox of type 77"), 1);
  box->bindItemType(IK_Gem);
  EXPECT_EQ(inventory->getItemBoxByKind(IK_Gem), box);
  // A kind that no box is bound to falls back to box 0.
  EXPECT_EQ(inventory->getItemBoxByKind(IK_Key), inventory->getItemBox(0));
}

TEST_F(ItemTest, UseFollowsStatesAndTheSharedProtection) {
  // Both items are full stacks of 5, so the second cannot merge into the first and two separate
  // items share one data id.
  auto item = [&] {
    auto made = MakeItem(50, 5, 5);
    made->getAttribute()->getProperty<float>(ItemAttribute::ID_ProtectTime)->set(5, true);
    made->getAttribute()->getProperty<float>(ItemAttribute::ID_UseTime)->set(1, true);
    EXPECT_TRUE(inventory->addItem(made, 0));
    return made;
  };
  auto first = item();
  auto second = item();
  // Re-made so the kind and group are armed with the protect time now set.
  Item::getProtectedTimes().clear();
  first->setAttribute(std::static_pointer_cast<ItemAttribute>(first->mAttribute));
  Tick(0.1);  // both loaded
  first->use(true);
  EXPECT_EQ(first->getAttribute()->getState(), IS_Normal);  // still protected
  // Two items update every frame; the shared time counts down once a frame.
  for (int i = 0; i < 30; ++i) Tick(0.1);
  first->use(true);
  EXPECT_EQ(first->getAttribute()->getState(), IS_Normal);
  // This brings the total to about 5.6 seconds, past the protection.
  for (int i = 0; i < 25; ++i) Tick(0.1);
  messages.clear();
  first->use(true);
  EXPECT_EQ(first->getAttribute()->getState(), IS_Using);
  EXPECT_EQ(Stack(first), 4);
  EXPECT_NE(std::find(messages.begin(), messages.end(), MessageManager::MSG_ItemUse), messages.end());
  EXPECT_EQ(owner->getUsingItems(), std::vector<Item*>{first.get()});
  second->use(true);
  EXPECT_EQ(second->getAttribute()->getState(), IS_Normal);  // the group is protected again

  first->use(true);
  // The count covers the whole test, so the earlier uses refused by protection did not add this
  // line as well.
  EXPECT_EQ(log.Count("Can not use item:50"), 1);
  // The switch is static and shared by all items, so it has to be turned back on before the test
  // ends.
  Item::setEnable(false);
  first->use(false);
  EXPECT_EQ(first->getAttribute()->getState(), IS_Using);
  Item::setEnable(true);
}

TEST_F(ItemTest, CoolDownAndStackSetters) {
  auto item = MakeItem(60, 3, 5);
  ASSERT_TRUE(inventory->addItem(item, 0));
  ItemAttribute& attr = *item->getAttribute();
  attr.getProperty<float>(ItemAttribute::ID_UseTime)->set(4, true);
  // The value is held between 0 and the use time: 10 becomes 4, and -1 below becomes 0. The state
  // and the owner's list of items in use follow it, above zero in use and at zero normal.
  attr.setUseCDTime(10);
  EXPECT_EQ(attr.getUseCDTime(), 4);
  EXPECT_EQ(attr.getState(), IS_Using);
  EXPECT_EQ(owner->getUsingItems().size(), 1u);
  attr.setUseCDTime(-1);
  EXPECT_EQ(attr.getUseCDTime(), 0);
  EXPECT_EQ(attr.getState(), IS_Normal);
  EXPECT_TRUE(owner->getUsingItems().empty());
  // The stack is capped at its largest, 5. Reaching 0 marks the item for unloading.
  attr.setStack(9);
  EXPECT_EQ(attr.getStack(), 5);
  attr.setStack(0);
  EXPECT_TRUE(item->isNeedUnload());

  ItemAttribute loose;
  EXPECT_TRUE(loose.setStack(0));  // no item to unload
}

TEST_F(ItemTest, SlotsHoldSubItemsAndShrinkSafely) {
  auto root = MakeItem(70, 1, 1);
  root->getAttribute()->getProperty<std::uint8_t>(ItemAttribute::ID_SlotMax)->set(4, true);
  root->intSlot();
  ASSERT_EQ(root->getSlotList().size(), 4u);
  std::vector<std::shared_ptr<Item>> subs;
  for (int i = 0; i < 4; ++i) {
    // Each sub item is an object of its own, so the shrink below can be checked slot by slot.
    subs.push_back(MakeItem(71, 1, 1));
    root->addToSlot(i, subs.back());
  }
  EXPECT_EQ(subs[2]->getSlotRoot(), root.get());
  EXPECT_EQ(root->getSlot(9), nullptr);
  EXPECT_EQ(root->getSlot(-1), nullptr);
  root->getAttribute()->getProperty<std::uint8_t>(ItemAttribute::ID_SlotMax)->set(2, false);
  // Called again, this fits the list to the new maximum. It cuts from the end, and sub items in
  // the cut slots are marked for unloading while the first two stay.
  root->intSlot();
  EXPECT_EQ(root->getSlotList().size(), 2u);
  EXPECT_FALSE(subs[1]->isNeedUnload());
  EXPECT_TRUE(subs[2]->isNeedUnload());
  EXPECT_TRUE(subs[3]->isNeedUnload());
  root->removeFromSlot(1);
  EXPECT_EQ(subs[1]->getSlotRoot(), nullptr);
  EXPECT_EQ(subs[1]->getSlotIndex(), -1);

  // Destroying the root also destroys the sub item still in slot 0 and removes it from the world.
  world->destroyItem(root->getId());
  EXPECT_TRUE(subs[0]->isDestroy());
  EXPECT_EQ(world->getItem(subs[0]->getId()), nullptr);
}

TEST_F(ItemTest, AdditivePropertiesByIdAndIndex) {
  auto item = MakeItem(80, 1, 1);
  item->addAdditiveProperty(5, 1);
  item->addAdditiveProperty(6, 2);
  // Id 5 is already at index 0, so its level changes from 1 to 9 and the list does not grow. The
  // next call names index 1 and replaces id 6 there with id 7.
  item->addAdditiveProperty(5, 9);
  item->addAdditiveProperty(7, 3, 1);
  auto& list = item->getAdditivePropertyList();
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0].level, 9);
  EXPECT_EQ(list[1].id, 7u);
  // The argument type picks the overload: unsigned removes by id, signed by index. A bare literal
  // could pick the wrong one.
  EXPECT_TRUE(item->removeAdditiveProperty(std::uint32_t{5}));
  EXPECT_FALSE(item->removeAdditiveProperty(std::uint32_t{5}));
  item->removeAdditiveProperty(std::int32_t{0});
  EXPECT_TRUE(list.empty());
}

TEST_F(ItemTest, DestroyingTheOwnerDestroysItsItems) {
  auto item = MakeItem(90, 1, 1);
  ASSERT_TRUE(inventory->addItem(item, 1));
  // The fixture's and the test's shared pointers keep both objects readable after the world has
  // let them go.
  world->destroyCharacter(*owner);
  EXPECT_TRUE(item->isDestroy());
  EXPECT_EQ(world->getItem(item->getId()), nullptr);
  EXPECT_EQ(world->getPlayer(owner->getId()), nullptr);
}

}  // namespace
