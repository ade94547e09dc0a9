/*
 * Moves items between boxes, slots and owners, and runs their use and teardown. Inventory picks a
 * box by type, and the box merges an item into a stack or puts it in a slot. Box and item point at
 * each other: the box holds a shared pointer, the item a raw box pointer and its index, and the
 * two sides must change together because removal finds the slot through that index. Leaving a box
 * only detaches an item or marks it for unload; Item::destroy does the teardown. Protection times
 * sit in one shared table that setAttribute fills, use() re-arms and update() counts down.
 */
#include "kernel/world/item.h"

#include <algorithm>

#include "kernel/engine.h"
#include "kernel/exception.h"
#include "kernel/log_manager.h"
#include "kernel/message_manager.h"
#include "kernel/world.h"
#include "kernel/world/character.h"
#include "kernel/world/object_manager.h"
#include "platform/core/run_local.h"

namespace GameEngine {

namespace {

// What every item shares: the use switch and the protection times by kind and group.
struct ItemShared {
  bool msEnable = true;
  Item::ProtectedTimes mProtectedTimeMap;
  std::uint64_t countedPass = 0;  // the object manager pass whose time is already counted
  // Tells whether countedPass holds a real pass yet. Without it, a first pass numbered 0 would
  // look already counted.
  bool counted = false;
};
platform::RunLocal<ItemShared> gItems;

// Goes through weak_from_this so that a character no shared pointer holds gives an empty result,
// where shared_from_this would throw.
std::weak_ptr<Character> WeakOf(Character* c) {
  if (!c) return {};
  return std::static_pointer_cast<Character>(c->weak_from_this().lock());
}

// Prefers the world's own removal by id. With no engine, or a current world that is not a World,
// it destroys the item directly, and only if that has not happened yet.
void DestroyThroughWorld(Item& item) {
  Engine* engine = Engine::getSingletonPtr();
  if (auto* world = engine ? dynamic_cast<World*>(engine->getWorld()) : nullptr) {
    world->destroyItem(item.getId());
  } else if (!item.isDestroy()) {
    item.destroy();
  }
}

std::string Decimal(std::uint64_t value) { return std::to_string(value); }

}  // namespace

Item::Item(std::uint64_t id) : SceneObject(id) {
  mType = ItemFactory::FACTORY_TYPE_NAME;
  mIsAutoDestroy = false;
  mIsCastShadows = true;
}

// Sub-items and the attribute are shared and may outlive this item, so their raw pointers back to
// it are cleared. The comparison with this spares one that has since been tied to another item.
Item::~Item() {
  for (auto& sub : mSlots) {
    if (sub && sub->mSlotRoot == this) sub->mSlotRoot = nullptr;
  }
  if (auto* attr = getAttribute(); attr && attr->getItem() == this) attr->setItem(nullptr);
}

// While this is off, use() returns at once without a log entry or any change of state.
void Item::setEnable(bool enable) { gItems->msEnable = enable; }
bool Item::isEnable() { return gItems->msEnable; }
Item::ProtectedTimes& Item::getProtectedTimes() { return gItems->mProtectedTimeMap; }

// Gives 0 both without an attribute and when the attribute lacks the property, so 0 cannot be told
// from a missing id.
std::uint32_t Item::getDataId() const {
  if (!mAttribute) return 0;
  const auto* dataId = mAttribute->getProperty<std::uint32_t>(Attribute::ID_DataId);
  return dataId ? dataId->get(false) : 0;
}

// Null clears the owner. Only this item changes: items in its slots keep the owner that addToSlot
// copied to them.
void Item::setOwner(Character* owner) { mOwner = WeakOf(owner); }

// Throws on null before anything is changed. The slot list is replaced by empty slots, as many as
// the attribute allows.
void Item::setAttribute(std::shared_ptr<ItemAttribute> attr) {
  if (!attr) throw platform::MissingObject("Item::setAttribute: no attribute");
  attr->setItem(this);
  mSlots.assign(attr->getSlotMax(false), nullptr);
  auto& kind = getProtectedTimes()[attr->getKind()];
  // emplace leaves an existing entry alone, so a new item does not restart a running countdown.
  // With a protect time of 5, the first item of a group sets 5; if 3 remains when a second one
  // arrives, it stays 3.
  kind.emplace(attr->getGroup(), attr->getProtectTime(false));
  mAttribute = std::move(attr);
}

// Clears the old slot only if this very item sits at mIndex there, so a stale index cannot evict
// another item. Passing null just leaves the box.
void Item::setItemBox(ItemBox* box) {
  if (box == mParent) return;
  if (mParent && mIndex >= 0 && static_cast<std::size_t>(mIndex) < mParent->mItems.size() &&
      mParent->mItems[static_cast<std::size_t>(mIndex)].get() == this) {
    mParent->mItems[static_cast<std::size_t>(mIndex)] = nullptr;
  }
  // Leaving a box invalidates the index, which is why ItemBox::addItem calls setIndex after this
  // method and not before.
  if (mParent) mIndex = -1;
  mParent = box;
}

// Fits the slot list to the attribute's current maximum. Going from 4 slots to 2 keeps the items
// in 0 and 1 and detaches those in 2 and 3, marked for unload; growing adds empty slots. Without
// an attribute the maximum is 0, so all sub-items are detached.
void Item::intSlot() {
  const std::size_t n = getAttribute() ? getAttribute()->getSlotMax(false) : 0;
  if (mSlots.size() == n) return;
  std::vector<std::shared_ptr<Item>> slots(n);
  for (std::size_t i = 0; i < std::min(n, mSlots.size()); ++i) slots[i] = mSlots[i];
  for (std::size_t i = n; i < mSlots.size(); ++i) {
    if (!mSlots[i]) continue;
    mSlots[i]->setNeedUnload(true);
    // No longer in a slot of this item, which may go first.
    mSlots[i]->mSlotRoot = nullptr;
    mSlots[i]->mSlotIndex = -1;
    mSlots[i] = nullptr;
  }
  mSlots = std::move(slots);
}

Item* Item::getSlot(std::int32_t index) const {
  if (index < 0 || static_cast<std::size_t>(index) >= mSlots.size()) return nullptr;
  return mSlots[static_cast<std::size_t>(index)].get();
}

// An index out of range is ignored, and a null item empties the slot. The sub-item takes over this
// item's owner as it is now.
void Item::addToSlot(std::int32_t index, const std::shared_ptr<Item>& item) {
  if (index < 0 || static_cast<std::size_t>(index) >= mSlots.size()) return;
  mSlots[static_cast<std::size_t>(index)] = item;
  if (!item) return;
  item->mOwner = mOwner;
  item->mSlotRoot = this;
  item->mSlotIndex = index;
}

void Item::removeFromSlot(std::int32_t index) {
  if (index < 0 || static_cast<std::size_t>(index) >= mSlots.size()) return;
  // The local pointer keeps the sub-item alive while its links are reset, even if the slot held
  // the last reference.
  std::shared_ptr<Item> former = std::move(mSlots[static_cast<std::size_t>(index)]);
  mSlots[static_cast<std::size_t>(index)] = nullptr;
  if (!former) return;
  former->mOwner.reset();
  former->mSlotRoot = nullptr;
  former->mSlotIndex = -1;
}

// An id already in the list only gets the new level, whatever the index says. Otherwise -1
// appends, a valid index overwrites that entry, and any other index does nothing. With ids 7 and 9
// listed, adding 9 at index 0 changes the level of 9 and leaves 7, while adding 3 at index 0
// replaces 7.
void Item::addAdditiveProperty(std::uint32_t id, std::uint8_t lv, std::int32_t index) {
  for (AdditiveProperty& entry : mAdditiveList) {
    if (entry.id != id) continue;
    entry.level = lv;
    return;
  }
  if (index == -1) {
    AdditiveProperty entry;
    entry.id = id;
    entry.level = lv;
    mAdditiveList.push_back(entry);
  } else if (index >= 0 && static_cast<std::size_t>(index) < mAdditiveList.size()) {
    mAdditiveList[static_cast<std::size_t>(index)].id = id;
    mAdditiveList[static_cast<std::size_t>(index)].level = lv;
  }
}

// Removes the first match; entries behind it move down one position, so positions kept by a caller
// may no longer fit.
bool Item::removeAdditiveProperty(std::uint32_t id) {
  auto it = std::find_if(mAdditiveList.begin(), mAdditiveList.end(), [&](const auto& e) { return e.id == id; });
  if (it == mAdditiveList.end()) return false;
  mAdditiveList.erase(it);
  return true;
}

void Item::removeAdditiveProperty(std::int32_t index) {
  if (index < 0 || static_cast<std::size_t>(index) >= mAdditiveList.size()) return;
  mAdditiveList.erase(mAdditiveList.begin() + index);
}

// Reads the shared table, so items of the same kind and group give the same answer. No attribute
// or no entry counts as no protection.
float Item::getProtectedTime() const {
  const ItemAttribute* attr = getAttribute();
  if (!attr) return 0;
  const auto& times = getProtectedTimes();
  auto kind = times.find(attr->getKind());
  if (kind == times.end()) return 0;
  auto group = kind->second.find(attr->getGroup());
  return group == kind->second.end() ? 0 : group->second;
}

void Item::setNeedUnload(bool need) {
  mIsNeedUnload = need;
  for (auto& sub : mSlots) {
    if (sub) sub->setNeedUnload(need);
  }
}

// The flag makes repeated calls harmless, but a representation set after loading is not picked up
// until unload() has reset it. The clone is loaded only along with a drop representation.
void Item::load() {
  if (mIsLoaded) return;
  if (mRepresent) mRepresent->load(false, 0);
  if (mDropRepresent) {
    mDropRepresent->load(false, 0);
    if (mCloneRepresent) mCloneRepresent->load(false, 0);
  }
  mIsLoaded = true;
}

void Item::unload() {
  if (!mIsLoaded) return;
  if (mRepresent) mRepresent->unload(0);
  if (mDropRepresent) mDropRepresent->unload(0);
  if (mCloneRepresent) mCloneRepresent->unload(0);
  mIsLoaded = false;
}

// The clone goes together with the drop representation. Both pointers are cleared, so a second
// call does nothing.
void Item::destroyDropRepresent() {
  if (!mDropRepresent) return;
  mDropRepresent->destroy();
  mDropRepresent = nullptr;
  if (mCloneRepresent) {
    mCloneRepresent->destroy();
    mCloneRepresent = nullptr;
  }
}

void Item::update(float timeElapsed) {
  if (mRepresent) mRepresent->update(timeElapsed);
  if (mAttribute) mAttribute->update(timeElapsed);
  if (mDropRepresent) mDropRepresent->update(timeElapsed);
  // The table is shared: it counts down once per pass of the object manager, not once per item.
  ItemShared& shared = *gItems;
  if (ObjectManager* objects = ObjectManager::getSingletonPtr()) {
    // Returns only after the item's own parts were updated, so later items of the same pass lose
    // nothing but the countdown. Without an object manager there is no pass to compare, and each
    // call counts down.
    if (shared.counted && shared.countedPass == objects->getPassCount()) return;
    shared.counted = true;
    shared.countedPass = objects->getPassCount();
  }
  for (auto& [kind, groups] : shared.mProtectedTimeMap) {
    for (auto& [group, remaining] : groups) {
      if (remaining <= 0) continue;
      remaining -= timeElapsed;
      // Stops at zero: 0.5 left and 0.8 elapsed gives -0.3, stored as 0, which use() reads as
      // free.
      if (remaining < 0) remaining = 0;
    }
  }
}

// Checks come first, in this order: attribute and switch, state, protection. A refusal at any of
// them leaves the item unchanged.
void Item::use(bool val, std::uint16_t times, std::uint64_t id) {
  ItemAttribute* attr = getAttribute();
  if (!attr || !isEnable()) return;
  // Use must start from IS_Normal and un-use from IS_Using, so using an item twice in a row is
  // logged and refused.
  const ItemState from = val ? IS_Normal : IS_Using;
  const ItemState to = val ? IS_Using : IS_Normal;
  if (attr->getState(false) != from) {
    if (LogManager* logs = LogManager::getSingletonPtr()) {
      logs->logError((val ? "Can not use item:" : "Can not unuse item:") + Decimal(getDataId()));
    }
    return;
  }
  auto& times_ = getProtectedTimes();
  if (auto kind = times_.find(attr->getKind()); kind != times_.end()) {
    if (auto group = kind->second.find(attr->getGroup()); group != kind->second.end()) {
      // A running time blocks every item of the group, and un-use as well. Once it has reached 0,
      // this call re-arms it in full; a group without an entry is not held back.
      if (group->second > 0) return;
      group->second = attr->getProtectTime(false);
    }
  }
  attr->setUseCDTime(attr->getUseTime(false), false, false);
  attr->setState(to, false);
  // Only use spends a count, not un-use, and a count of 0 stays there.
  if (val && attr->getUseCount() > 0) attr->setUseCount(static_cast<std::int16_t>(attr->getUseCount() - 1));
  _useImpl(val, times, id);
  // Sent before the stack is reduced, so the owner's handler still sees the old stack size.
  if (auto owner = getOwner()) owner->onMessage(MessageManager::MSG_ItemUse, std::any(this));
  // An item with a stack maximum of 1 is used up by one use and its stack is not written.
  // Otherwise the rest is computed in 64 bits: stack 10, times 3 and 2 per use leave 4, while
  // stack 5 gives -1, which is stored as 0 and counts as used up.
  bool usedUp = true;
  if (attr->getStackMax(false) != 1) {
    const std::int64_t left = static_cast<std::int64_t>(attr->getStack(false)) -
                              static_cast<std::int64_t>(times) * attr->getStackUse();
    attr->setStack(static_cast<std::uint16_t>(std::max<std::int64_t>(left, 0)), false);
    usedUp = left < 1;
  }
  // Only marks the item. ItemBox::addItem reads this mark after an automatic use to see that the
  // item was consumed.
  if (usedUp && attr->isDestroyUsed()) setNeedUnload(true);
  attr->setUseCDTime(attr->getUseTime(false), false, false);
}

// Unhooks the item from its box and slot first, then tears down sub-items, attribute and
// representations. The base class comes last, since the steps before it still need the item's
// members.
void Item::destroy() {
  destroyDropRepresent();
  if (mParent) {
    // removeItem refuses a destroyed item, so the call is made only while the flag is unset.
    if (!mIsDestroy) mParent->removeItem(this);
    mParent = nullptr;
  }
  if (mSlotRoot) {
    mSlotRoot->removeFromSlot(mSlotIndex);
    mSlotRoot = nullptr;
    mSlotIndex = -1;
  }
  // Works on a copy because a sub-item being destroyed calls removeFromSlot on this item, which
  // changes mSlots. The copy also keeps each sub-item alive until its turn is over.
  const std::vector<std::shared_ptr<Item>> subs = mSlots;
  for (const auto& sub : subs) {
    if (sub) DestroyThroughWorld(*sub);
  }
  mSlots.clear();
  // take() and removeFromSlot() reset the owner, so an item they have just detached has nobody
  // left to notify here.
  if (auto owner = getOwner()) owner->_notifyItemUse(this, false);
  mOwner.reset();
  if (mAttribute) {
    if (auto* attr = getAttribute()) attr->setItem(nullptr);
    mAttribute->destroy();
    mAttribute = nullptr;
  }
  unload();
  BaseObject::destroy();
}

// The slot array gets its size here and setCount does not resize it. Loops therefore test both
// mCount and mItems.size(): with capacity 20, setCount(30) still gives 20 slots.
ItemBox::ItemBox(Inventory* parent, std::uint32_t type, std::uint16_t capacity)
    : mType(type), mParent(parent), mItems(capacity), mCapacity(capacity), mCount(capacity) {}

ItemBox::~ItemBox() {
  for (auto& item : mItems) {
    if (item && item->mParent == this) item->mParent = nullptr;
  }
}

// Detaches one item from box and owner. The caller must pass a slot inside mItems, as there is no
// check here.
void ItemBox::take(std::size_t slot) {
  // Holds the item through the steps below, since setItemBox may clear the slot with the last
  // reference.
  std::shared_ptr<Item> item = mItems[slot];
  if (!item) return;
  item->mOwner.reset();
  item->setItemBox(nullptr);
  // setItemBox clears the slot named by the item's index; this clears the slot asked for, even if
  // the two differ.
  mItems[slot] = nullptr;
}

void ItemBox::setCount(std::uint16_t count) {
  mCount = count;
  // Slots from `count` on are out of use: their items leave the box as removeItem takes them.
  for (std::size_t slot = count; slot < mItems.size(); ++slot) take(slot);
}

// Looks up the default on first need and remembers it. A missing box of type 0 is reported by
// getItemBox and not remembered, so the next call looks again.
ItemBox* ItemBox::getLinkBox() {
  if (!mLinkBox && mParent) mLinkBox = mParent->getItemBox(0);
  return mLinkBox;
}

// Feeds the repeat limit in addItem. Items destroyed or marked for unload do not count, so a stack
// on its way out does not block a new one.
std::uint64_t ItemBox::heldOf(std::uint32_t dataId) const {
  std::uint64_t sum = 0;
  for (std::size_t i = 0; i < mCount && i < mItems.size(); ++i) {
    const Item* item = mItems[i].get();
    if (item && item->isLive() && item->getDataId() == dataId && item->getAttribute()) {
      sum += item->getAttribute()->getStack(false);
    }
  }
  return sum;
}

// Runs in order: repeat limit, automatic use, merging, placing. A repeat limit of 0 means none;
// with a limit of 10 and 8 held, a stack of 2 passes and one of 3 is refused. A true result does
// not mean the item has a slot, as it may have been consumed or merged.
bool ItemBox::addItem(const std::shared_ptr<Item>& item, std::int32_t index, bool isCheckStack, bool isNet,
                      bool isInit) {
  if (!item) return false;
  ItemAttribute* attr = item->getAttribute();
  if (!attr) return false;
  const std::string which = Decimal(item->getDataId()) + "[" + Decimal(item->getId()) + "]";
  const std::uint16_t a = attr->getStack(false);
  if (a == 0) {
    GE_EXCEPT(ERR_INVALIDPARAMS, "Item with dataId " + which + " stack count is 0!", "ItemBox::addItem");
    return false;
  }
  // Summed wide: a holding past 65535 must not wrap under the limit.
  if (attr->getRepeatMax() != 0 && a + heldOf(item->getDataId()) > attr->getRepeatMax()) return false;
  Engine* engine = Engine::getSingletonPtr();
  // Items put in with isInit set are not used automatically, so filling a box that way does not
  // consume them.
  if (engine && engine->isServer() && !isInit && attr->isAutoUse()) {
    item->use(true, 1, 0);
    if (item->isNeedUnload()) return true;
  }
  Character* owner = mParent ? mParent->getOwner() : nullptr;
  if (isCheckStack) {
    // Asks for a stack with room left, so full stacks are passed over. Only this one partner is
    // topped up.
    Item* partner = getItemByDataId(item->getDataId(), false);
    if (partner && partner != item.get() && partner->getAttribute()) {
      ItemAttribute* pattr = partner->getAttribute();
      const std::uint32_t b = pattr->getStack(false);
      const std::uint32_t m = pattr->getStackMax(false);
      // With a maximum of 99 and a partner of 80, a stack of 10 merges into 90 and the item is
      // marked for unload. A stack of 30 makes 110, so the partner becomes 99 and the item goes on
      // to a slot with 11.
      if (a + b <= m) {
        pattr->setStack(static_cast<std::uint16_t>(a + b), false);
        if (ItemBox* box = item->getItemBox(); box && !item->isDestroy()) box->removeItem(item.get());
        item->setNeedUnload(true);
        if (auto itemOwner = item->getOwner()) itemOwner->onMessage(MessageManager::MSG_ItemAdd, std::any(item.get()));
        return true;
      }
      pattr->setStack(static_cast<std::uint16_t>(m), false);
      attr->setStack(static_cast<std::uint16_t>(a + b - m), false);
    }
  }
  std::size_t slot = 0;
  if (index == -1) {
    while (slot < mCount && slot < mItems.size() && mItems[slot]) ++slot;
    if (slot >= mCount || slot >= mItems.size()) {
      GE_EXCEPT(ERR_INVALIDPARAMS, "ItemBox with type " + Decimal(mType) + " is full!", "ItemBox::addItem");
      return false;
    }
  } else {
    // Below -1 there is no slot, and an occupied slot keeps its item.
    if (index < -1 || index >= mCount || static_cast<std::size_t>(index) >= mItems.size() ||
        mItems[static_cast<std::size_t>(index)]) {
      GE_EXCEPT(ERR_INVALIDPARAMS, "Item with dataId " + which + " index " + std::to_string(index) + " is error!",
                "ItemBox::addItem");
      return false;
    }
    slot = static_cast<std::size_t>(index);
  }
  // Leaves the former box first, which resets the index; slot, index and owner are then set before
  // the message, so the handler sees the item in place.
  item->setItemBox(this);
  mItems[slot] = item;
  item->setIndex(static_cast<std::int32_t>(slot));
  item->setOwner(owner);
  if (owner) owner->onMessage(MessageManager::MSG_ItemAdd, std::any(item.get()));
  return true;
}

// With a stack of 5, a count of 2 leaves 3, while 0 or 5 takes the item out. True means the index
// was valid: an empty slot also gives true.
bool ItemBox::removeItem(std::int32_t index, std::uint16_t count) {
  if (index < 0 || index >= mCount || static_cast<std::size_t>(index) >= mItems.size()) return false;
  const std::size_t slot = static_cast<std::size_t>(index);
  if (Item* item = mItems[slot].get(); item && !item->isDestroy()) {
    ItemAttribute* attr = item->getAttribute();
    const std::uint16_t stack = attr ? attr->getStack(false) : 0;
    if (count > 0 && count < stack) {
      attr->setStack(static_cast<std::uint16_t>(stack - count), false);
    } else {
      take(slot);
    }
  }
  // A slot that keeps its item (a smaller stack) leaves the box as it is.
  if (mIsAutoTrim && !mItems[slot]) trimFrom(index);
  return true;
}

// Closes gaps from index on and keeps the order. From index 1, slots A, empty, B, empty, C become
// A, B, C, empty, empty. Each moved item gets its new index, without which removal by pointer
// would miss it.
void ItemBox::trimFrom(std::int32_t index) {
  std::size_t to = static_cast<std::size_t>(index);
  const std::size_t end = std::min<std::size_t>(mCount, mItems.size());
  for (std::size_t from = to; from < end; ++from) {
    if (!mItems[from]) continue;
    if (from != to) {
      mItems[to] = std::move(mItems[from]);
      mItems[from] = nullptr;
      mItems[to]->setIndex(static_cast<std::int32_t>(to));
    }
    ++to;
  }
}

bool ItemBox::removeItem(const Item* item) {
  if (!item || item->isDestroy()) return false;
  const std::int32_t index = item->getIndex();
  // Only this very item: another one may sit at that index.
  if (index < 0 || static_cast<std::size_t>(index) >= mItems.size() ||
      mItems[static_cast<std::size_t>(index)].get() != item) {
    return false;
  }
  // A count of 0 takes the whole item whatever its stack.
  return removeItem(index, 0);
}

void ItemBox::removeAllItem(bool isNet) {
  for (std::size_t slot = 0; slot < mCount && slot < mItems.size(); ++slot) {
    Item* item = mItems[slot].get();
    if (!item || item->isDestroy()) continue;
    // Marks before taking, because take() may release the last reference.
    item->setNeedUnload(true);
    take(slot);
  }
}

// Returns whatever sits in the slot, even an item destroyed or marked for unload, which the
// searches by id skip.
Item* ItemBox::getItemByPos(std::int32_t index) const {
  if (index < 0 || index >= mCount || static_cast<std::size_t>(index) >= mItems.size()) return nullptr;
  return mItems[static_cast<std::size_t>(index)].get();
}

// With slot -1 the boxed items themselves are compared. Any other value compares only the sub-item
// in that slot of each boxed item, not the item's own id.
Item* ItemBox::getItemById(std::uint64_t id, std::int32_t slot) const {
  for (std::size_t i = 0; i < mCount && i < mItems.size(); ++i) {
    Item* item = mItems[i].get();
    if (!item || !item->isLive()) continue;
    if (slot == -1) {
      if (item->getId() == id) return item;
    } else if (Item* sub = item->getSlot(slot); sub && sub->getId() == id) {
      return sub;
    }
  }
  return nullptr;
}

Item* ItemBox::getItemByDataId(std::uint32_t dataId, bool isIgnoreStack) const {
  for (std::size_t i = 0; i < mCount && i < mItems.size(); ++i) {
    Item* item = mItems[i].get();
    if (!item || !item->isLive() || item->getDataId() != dataId) continue;
    const ItemAttribute* attr = item->getAttribute();
    if (isIgnoreStack || (attr && attr->getStack(false) < attr->getStackMax(false))) return item;
  }
  return nullptr;
}

// Found items are appended to the list; what it already held stays.
std::uint16_t ItemBox::getItemListByDataId(std::uint32_t dataId, std::vector<Item*>* list) const {
  std::uint16_t sum = 0;
  for (std::size_t i = 0; i < mCount && i < mItems.size(); ++i) {
    Item* item = mItems[i].get();
    if (!item || !item->isLive() || item->getDataId() != dataId) continue;
    if (const ItemAttribute* attr = item->getAttribute()) sum = static_cast<std::uint16_t>(sum + attr->getStack(false));
    if (list) list->push_back(item);
  }
  return sum;
}

// Also changes the box: items no longer live are detached from it, and the first loop runs to the
// end so that this reaches all usable slots. A box with no usable slots counts as full.
bool ItemBox::isFull(std::uint32_t dataId, std::int32_t count) {
  bool free = false;
  for (std::size_t i = 0; i < mCount && i < mItems.size(); ++i) {
    Item* item = mItems[i].get();
    if (item && item->isLive()) continue;
    free = true;
    if (item) item->setItemBox(nullptr);
  }
  if (free) return false;
  // Past this point each slot holds a live item, so only room in a stack can help; without a data
  // id and a count there is nothing to fit.
  if (dataId == 0 || count == 0) return true;
  for (std::size_t i = 0; i < mCount && i < mItems.size(); ++i) {
    const Item* item = mItems[i].get();
    if (!item || item->getDataId() != dataId || !item->getAttribute()) continue;
    const ItemAttribute* attr = item->getAttribute();
    // One stack must take the whole count. With a maximum of 99, a stack of 95 has room for 4, but
    // two stacks of 97 do not.
    if (static_cast<std::int64_t>(attr->getStack(false)) + count <= attr->getStackMax(false)) return false;
  }
  return true;
}

// A negative result puts x first. Going by the results, isAscending puts the larger value first:
// for 3 against 5 it gives 1, so 5 leads, and with false 3 leads.
std::int32_t ItemBox::_sortByProperty(const Item& x, const Item& y, std::int32_t proId, bool isAscending) {
  const PropertyBase* a = x.getAttributeBase() ? x.getAttributeBase()->getProperty(proId) : nullptr;
  const PropertyBase* b = y.getAttributeBase() ? y.getAttributeBase()->getProperty(proId) : nullptr;
  if (PropertyBase::Equal(a, b)) return 0;
  if (PropertyBase::Less(a, b)) return isAscending ? 1 : -1;
  if (PropertyBase::Greater(a, b)) return isAscending ? -1 : 1;
  return 0;
}

// The first property that differs decides: 50 with the larger value ahead, then 0, 2 and 4 with
// the smaller ahead. After that the larger data id leads, and equal data ids fall back to property
// 10, smaller first.
std::int32_t ItemBox::_sortFunc(const Item& x, const Item& y) {
  for (auto [id, ascending] : {std::pair{50, true}, std::pair{0, false}, std::pair{2, false}, std::pair{4, false}}) {
    if (const std::int32_t order = _sortByProperty(x, y, id, ascending); order != 0) return order;
  }
  if (x.getDataId() == y.getDataId()) return _sortByProperty(x, y, 10, false);
  return x.getDataId() > y.getDataId() ? -1 : 1;
}

// Detaches items that are no longer live even when isApply is false; the flag decides only whether
// the sorted order is written to the slots. Equal items keep their slot order.
std::vector<std::shared_ptr<Item>> ItemBox::arrange(bool isApply) {
  std::vector<std::shared_ptr<Item>> items;
  const std::size_t end = std::min<std::size_t>(mCount, mItems.size());
  for (std::size_t i = 0; i < end; ++i) {
    const std::shared_ptr<Item>& item = mItems[i];
    if (!item) continue;
    if (item->isLive()) {
      items.push_back(item);
    } else {
      item->setItemBox(nullptr);
    }
  }
  // A merge sort never leaves the range, whatever the item data makes of the order.
  std::stable_sort(items.begin(), items.end(), [](const auto& x, const auto& y) { return _sortFunc(*x, *y) < 0; });
  if (!isApply) return items;
  // Sorted items fill the slots from 0 and the rest are emptied: three items in slots 0, 4 and 7
  // end up in 0 to 2. The local list keeps them alive while slots are overwritten.
  for (std::size_t i = 0; i < end; ++i) {
    mItems[i] = i < items.size() ? items[i] : nullptr;
    if (mItems[i]) mItems[i]->setIndex(static_cast<std::int32_t>(i));
  }
  return items;
}

// Items are marked for unload and released, not destroyed; Inventory::destroy is the one that
// destroys them. Emptying comes first because it needs the slot array.
void ItemBox::destroy() {
  removeAllItem(false);
  mItems.clear();
  mParent = nullptr;
  mItemTypeList.clear();
  AllocatedObject::destroy();
}

// Boxes are shared and may outlive the inventory, so their raw parent pointer is cleared.
Inventory::~Inventory() {
  for (auto& [type, box] : mItemBoxes) {
    if (box->mParent == this) box->mParent = nullptr;
  }
}

// A type already in use logs a message and returns the existing box, whose capacity stays as it
// was.
ItemBox* Inventory::createItemBox(std::uint32_t type, std::uint16_t capacity) {
  if (auto* box = mItemBoxes.Find(type)) {
    if (LogManager* logs = LogManager::getSingletonPtr()) {
      logs->logMessage("A box of the same type already exists.", LML_CRITICAL, "Inventory::createItemBox");
    }
    return box->get();
  }
  return mItemBoxes.Add(type, std::make_shared<ItemBox>(this, type, capacity)).get();
}

ItemBox* Inventory::getItemBox(std::uint32_t type) const {
  if (const auto* box = mItemBoxes.Find(type)) return box->get();
  GE_EXCEPT(ERR_ITEM_NOT_FOUND, "Cannot find an itembox of type " + Decimal(type), "Inventory::getItemBox");
  return nullptr;
}

// Takes the first box in map order bound to this kind and falls back to type 0, which is reported
// if it is missing.
ItemBox* Inventory::getItemBoxByKind(std::uint8_t kind) const {
  for (const auto& [type, box] : mItemBoxes) {
    const auto& kinds = box->mItemTypeList;
    if (std::find(kinds.begin(), kinds.end(), kind) != kinds.end()) return box.get();
  }
  return getItemBox(0);
}

bool Inventory::addItem(const std::shared_ptr<Item>& item, std::uint32_t type, std::int32_t index, bool isNet,
                        bool isInit) {
  if (!item || !item->isLive()) return false;
  ItemBox* box = getItemBox(type);
  if (!box) return false;
  // Set before the box gets the item, because automatic use and the message after a merge look up
  // the item's owner, while the box sets it only on placing.
  item->setOwner(mCharacter);
  return box->addItem(item, index, true, false, isInit);
}

// Searches the map directly, so a missing box gives null without the report getItemBox makes.
Item* Inventory::getItem(std::uint32_t type, std::int32_t index) const {
  const auto* box = mItemBoxes.Find(type);
  return box ? (*box)->getItemByPos(index) : nullptr;
}

Item* Inventory::getItem(std::uint32_t type, std::uint64_t id, std::int32_t slot) const {
  const auto* box = mItemBoxes.Find(type);
  return box ? (*box)->getItemById(id, slot) : nullptr;
}

bool Inventory::removeItem(std::uint32_t type, const Item* item) {
  const auto* box = mItemBoxes.Find(type);
  if (!box) return false;
  // Nothing to remove counts as success, as long as the box exists.
  if (!item || item->isDestroy()) return true;
  return (*box)->removeItem(item);
}

// Takes the whole stack. False means only that the box is missing: an empty slot or an index out
// of range gives true.
bool Inventory::removeItem(std::uint32_t type, std::int32_t index) {
  const auto* box = mItemBoxes.Find(type);
  if (!box) return false;
  Item* item = (*box)->getItemByPos(index);
  if (item && !item->isDestroy()) {
    (*box)->removeItem(item);
    item->setOwner(nullptr);
  }
  return true;
}

void Inventory::clearItemBox(std::uint32_t type) {
  if (auto* box = mItemBoxes.Find(type)) (*box)->removeAllItem(false);
}

void Inventory::clearAllItemBox() {
  for (auto& [type, box] : mItemBoxes) box->removeAllItem(false);
}

void Inventory::destroy() {
  for (auto& [type, box] : mItemBoxes) {
    // Collected before removeAllItem empties the slots, so that the items stay alive and can still
    // be reached for destruction. By then they have left the box, and their destroy() does not
    // call back into it.
    std::vector<std::shared_ptr<Item>> held;
    for (const auto& item : box->mItems) {
      if (item) held.push_back(item);
    }
    box->removeAllItem(false);
    for (const auto& item : held) DestroyThroughWorld(*item);
  }
  mItemBoxes.Clear();
  mCharacter = nullptr;
  AllocatedObject::destroy();
}

}  // namespace GameEngine
