// Items, item boxes and inventories. An item is a scene object made from item data, with slots for sub-items,
// additive properties and use with protection times shared by every item of a kind and group. A character owns one
// inventory of item boxes keyed by type; a box is a fixed array of slots with stacking, repeat limits, removal,
// compaction, a fullness test and sorting. The object manager owns the items; boxes and slots share them. Main
// thread.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "kernel/world/base_object.h"
#include "kernel/world/object_attributes.h"
#include "platform/core/ordered_map.h"

namespace GameEngine {

class Character;
class Inventory;
class ItemBox;

enum ItemOrigin : std::int32_t { IO_None = 0, IO_Shop = 1, IO_Reward = 2, IO_Gift = 3, IO_Ticket = 4 };

enum EquipmentType : std::int32_t {
  ET_None = 0,
  ET_Weapon = 1,
  ET_Armor = 2,
  ET_Necklace = 3,
  ET_Ring = 4,
  ET_Pendant = 5,
  ET_Doodad = 6,
  ET_Mount = 7,
  ET_Cloak = 8,
};

class Item : public SceneObject {
 public:
  using ProtectedTimes = std::map<ItemKind, std::map<std::int32_t, float>>;

  explicit Item(std::uint64_t id);
  ~Item() override;

  void destroy() override;
  void load() override;
  void unload() override;
  // The representations and the attribute; then the shared protection times count down, once per frame.
  void update(float timeElapsed) override;
  // Marks this item and every item in its slots.
  void setNeedUnload(bool need) override;
  virtual void setCE(std::uint32_t ce) { mCE = ce; }
  virtual void setExp(std::uint32_t exp) { mExp = exp; }
  // Leaves the slot of the present box; the caller sets the new index.
  virtual void setItemBox(ItemBox* box);
  virtual void addAdditiveProperty(std::uint32_t id, std::uint8_t lv, std::int32_t index = -1);
  // By id (unsigned) or by position (signed): removeAdditiveProperty(5u) and removeAdditiveProperty(0) differ.
  virtual bool removeAdditiveProperty(std::uint32_t id);
  virtual void removeAdditiveProperty(std::int32_t index);

  ItemAttribute* getAttribute() const { return dynamic_cast<ItemAttribute*>(mAttribute.get()); }
  // Ties the attribute to this item, makes its slots and arms its group's protection.
  void setAttribute(std::shared_ptr<ItemAttribute> attr);
  using SceneObject::setAttribute;
  std::uint32_t getDataId() const;

  void setOrigin(ItemOrigin origin) { mOrigin = origin; }
  ItemOrigin getOrigin() const { return mOrigin; }
  std::uint32_t getCE() const { return mCE; }
  std::uint32_t getExp() const { return mExp; }
  void setLocked(bool locked) { mIsLocked = locked; }
  bool isLocked() const { return mIsLocked; }
  ItemBox* getItemBox() const { return mParent; }
  void setSlotRoot(Item* root) { mSlotRoot = root; }
  Item* getSlotRoot() const { return mSlotRoot; }
  void setSlotIndex(std::int32_t index) { mSlotIndex = index; }
  std::int32_t getSlotIndex() const { return mSlotIndex; }
  std::shared_ptr<Character> getOwner() const { return mOwner.lock(); }
  void setOwner(Character* owner);
  void setIndex(std::int32_t index) { mIndex = index; }
  std::int32_t getIndex() const { return mIndex; }
  BaseRepresent* getDropRepresent() const { return mDropRepresent.get(); }
  BaseRepresent* getCloneRepresent() const { return mCloneRepresent.get(); }
  std::vector<AdditiveProperty>& getAdditivePropertyList() { return mAdditiveList; }
  const std::vector<std::shared_ptr<Item>>& getSlotList() const { return mSlots; }

  static void setEnable(bool enable);
  static bool isEnable();
  static ProtectedTimes& getProtectedTimes();

  void intSlot();
  Item* getSlot(std::int32_t index) const;
  void addToSlot(std::int32_t index, const std::shared_ptr<Item>& item);
  void removeFromSlot(std::int32_t index);
  float getProtectedTime() const;
  void destroyDropRepresent();
  // Use (true) or un-use (false); see the item's state, protection, cool-down and stack.
  void use(bool val, std::uint16_t times = 1, std::uint64_t id = 0);
  virtual bool _useImpl(bool val, std::uint16_t count, std::uint64_t id) { return true; }
  virtual void _notifyPropertyChange(std::int32_t proId, const std::any& val) {}
  bool isLive() const { return !mIsDestroy && !mIsNeedUnload; }

 protected:
  friend class ItemBox;

  void setDropRepresent(std::shared_ptr<BaseRepresent> drop, std::shared_ptr<BaseRepresent> clone = nullptr) {
    mDropRepresent = std::move(drop);
    mCloneRepresent = std::move(clone);
  }

  ItemBox* mParent = nullptr;  // the box holding the item
  Item* mSlotRoot = nullptr;   // the item whose slot holds this one
  std::shared_ptr<BaseRepresent> mDropRepresent;
  std::shared_ptr<BaseRepresent> mCloneRepresent;
  std::vector<AdditiveProperty> mAdditiveList;
  ItemOrigin mOrigin = IO_None;
  bool mIsLocked = false;
  std::int32_t mIndex = -1;
  std::int32_t mSlotIndex = -1;
  std::uint8_t mQuality = 0;
  std::uint32_t mExp = 0;
  std::uint32_t mCE = 0;
  std::vector<std::shared_ptr<Item>> mSlots;
  std::weak_ptr<Character> mOwner;
};

class ItemBox : public AllocatedObject {
 public:
  ItemBox(Inventory* parent, std::uint32_t type, std::uint16_t capacity);
  ~ItemBox() override;

  Inventory* getParent() const { return mParent; }
  std::uint16_t getCount() const { return mCount; }
  std::uint16_t getCapacity() const { return mCapacity; }
  std::uint32_t getType() const { return mType; }
  std::vector<std::uint8_t>& getItemTypeList() { return mItemTypeList; }
  const std::vector<std::shared_ptr<Item>>& getItems() const { return mItems; }
  void setLinkBox(ItemBox* box) { mLinkBox = box; }
  void setLocked(bool locked) { mIsLocked = locked; }
  bool isLocked() const { return mIsLocked; }
  void setAutoTrim(bool trim) { mIsAutoTrim = trim; }
  bool isAutoTrim() const { return mIsAutoTrim; }

  // Slots from `count` on are no longer usable; their items are taken out.
  void setCount(std::uint16_t count);
  void bindItemType(std::uint8_t kind) { mItemTypeList.push_back(kind); }
  // The link box, by default the inventory's box of type 0.
  ItemBox* getLinkBox();
  // Places, stacks or consumes the item; false, often with a report, when it does not go in.
  bool addItem(const std::shared_ptr<Item>& item, std::int32_t index = -1, bool isCheckStack = true,
               bool isNet = false, bool isInit = false);
  // Takes `count` from the stack at `index`, or the whole item for 0 or at least its stack.
  bool removeItem(std::int32_t index, std::uint16_t count = 0);
  // Takes the item out when this box holds it at its index.
  bool removeItem(const Item* item);
  void removeAllItem(bool isNet = false);
  Item* getItemByPos(std::int32_t index) const;
  Item* getItemById(std::uint64_t id, std::int32_t slot = -1) const;
  Item* getItemByDataId(std::uint32_t dataId, bool isIgnoreStack = false) const;
  // The sum of the stacks of this data (wrapping at 65536), and the items when a list is given.
  std::uint16_t getItemListByDataId(std::uint32_t dataId, std::vector<Item*>* list = nullptr) const;
  bool isFull(std::uint32_t dataId = 0, std::int32_t count = 0);
  std::vector<std::shared_ptr<Item>> arrange(bool isApply);
  static std::int32_t _sortFunc(const Item& x, const Item& y);
  static std::int32_t _sortByProperty(const Item& x, const Item& y, std::int32_t proId, bool isAscending);

  void destroy() override;

 private:
  friend class Inventory;
  friend class Item;
  void take(std::size_t slot);
  void trimFrom(std::int32_t index);
  std::uint64_t heldOf(std::uint32_t dataId) const;

  std::uint32_t mType;
  Inventory* mParent;  // not owned
  std::vector<std::shared_ptr<Item>> mItems;
  std::uint16_t mCapacity;
  std::uint16_t mCount;
  bool mIsLocked = false;
  bool mIsAutoTrim = false;
  ItemBox* mLinkBox = nullptr;
  std::vector<std::uint8_t> mItemTypeList;
};

class Inventory : public AllocatedObject {
 public:
  explicit Inventory(Character* owner) : mCharacter(owner) {}
  ~Inventory() override;

  Character* getOwner() const { return mCharacter; }
  ItemBox* createItemBox(std::uint32_t type, std::uint16_t capacity);
  // Reports a missing box.
  ItemBox* getItemBox(std::uint32_t type) const;
  bool hasItemBox(std::uint32_t type) const { return mItemBoxes.Contains(type); }
  ItemBox* getItemBoxByKind(std::uint8_t kind) const;
  bool addItem(const std::shared_ptr<Item>& item, std::uint32_t type, std::int32_t index = -1, bool isNet = false,
               bool isInit = false);
  Item* getItem(std::uint32_t type, std::int32_t index) const;
  Item* getItem(std::uint32_t type, std::uint64_t id, std::int32_t slot) const;
  // False without a box of that type, or when that box does not hold the item at its index.
  bool removeItem(std::uint32_t type, const Item* item);
  bool removeItem(std::uint32_t type, std::int32_t index);
  void clearItemBox(std::uint32_t type);
  void clearAllItemBox();
  // Takes every item out of every box and destroys it through the world.
  void destroy() override;
  void forgetOwner() { mCharacter = nullptr; }

 private:
  Character* mCharacter;  // the owner
  platform::OrderedMap<std::uint32_t, std::shared_ptr<ItemBox>> mItemBoxes;
};

class ItemFactory : public IFactory {
 public:
  static inline const std::string FACTORY_TYPE_NAME = "Item";

  std::string getType() const override { return FACTORY_TYPE_NAME; }
  std::shared_ptr<AllocatedObject> createInstance(std::uint64_t id, const std::any& data) override {
    return std::make_shared<Item>(id);
  }
  std::shared_ptr<AllocatedObject> createInstance(const std::string& name, const std::any& data) override {
    return nullptr;
  }
  void destroyInstance(const std::shared_ptr<AllocatedObject>& obj) override {
    if (obj) obj->destroy();
  }
};

}  // namespace GameEngine
