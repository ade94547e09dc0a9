// The concrete attributes of the world-model objects: characters (the kernel-wide property ids, clamped HP, MP, AP
// and EP, hit bookkeeping, death at zero hit points), players, NPCs, items (stack, slots, state, use times) and
// levels. A character's attribute tells its character of every change of its reporting properties. Main thread.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "kernel/world/attribute.h"

namespace GameEngine {

// Only pointers to these are used here, so declarations are enough and the header need not include
// theirs.
class Character;
class Item;
class LevelInstance;

// ItemAttribute keeps the state in an 8-bit property and casts it back in getState, so every value
// must stay within 0 to 255.
enum ItemState : std::int32_t { IS_Invalid = 0, IS_Active = 1, IS_Normal = 2, IS_Using = 3, IS_Lock = 4 };

enum ItemKind : std::int32_t {
  IK_None = 0,
  IK_EQUIPMENT = 1,
  IK_POTION = 2,
  IK_PET = 3,
  IK_Mounts = 4,
  IK_MISSION = 5,
  IK_MATERIAL = 6,
  IK_BOOK = 7,
  IK_Gift = 8,
  IK_Key = 9,
  IK_Gem = 10,
  IK_Money = 11,
  IK_Ticket = 12,
  IK_Build = 13,
};

// Holds one typed handle per registered property, and the getters and setters go straight through
// these handles. The isInit flag is passed on to the property in most accessors. HP and MP are
// special: their setters and getters are also bound as hooks of the property, so the signatures of
// setHP, setMP, getHP and getMP must keep matching the hook types.
class CharacterAttribute : public Attribute {
 public:
  // The kernel-wide character property ids; three values are shared by two names.
  static constexpr std::int32_t ID_Level = 0, ID_Name = 1, ID_HP = 2, ID_MaxHP = 3, ID_MP = 4, ID_MaxMP = 5,
                                ID_AP = 6, ID_EP = 7, ID_EXP = 8, ID_MaxEXP = 9, ID_MaxEP = 10, ID_MaxAP = 11,
                                ID_PlaneId = 20, ID_HeadIcon = 160, ID_Camp = 21, ID_TempCamp = 22, ID_Gender = 23,
                                ID_Profession = 24, ID_Race = 25, ID_Country = 26, ID_CE = 27, ID_Generation = 28,
                                ID_NirvanaTime = 29, ID_Strength = 30, ID_Intelligence = 31, ID_Attack = 32,
                                ID_Defence = 33, ID_Agility = 34, ID_Spirit = 35, ID_Stamina = 36, ID_Crits = 37,
                                ID_Armor = 38, ID_ARP = 39, ID_HPRate = 40, ID_MPRate = 41, ID_APRate = 42,
                                ID_EPRate = 43, ID_CritsRate = 44, ID_HitRate = 45, ID_DodgeRate = 46,
                                ID_ParryRate = 47, ID_ReboundRate = 48, ID_WalkSpeed = 50, ID_MaxWalkSpeed = 51,
                                ID_RunSpeed = 52, ID_MaxRunSpeed = 53, ID_RushSpeed = 54, ID_MaxRushSpeed = 55,
                                ID_FlySpeed = 56, ID_MaxFlySpeed = 57, ID_JumpSpeed = 58, ID_MaxJumpSpeed = 59,
                                ID_SkywalkSpeed = 60, ID_AttackSpeed = 70, ID_MaxAttackSpeed = 71,
                                ID_AttackAcceleration = 72, ID_RunAcceleration = 73, ID_ActiveRange = 80,
                                ID_TrackRange = 81, ID_AttackRange = 82, ID_FollowRange = 83, ID_Collider = 84,
                                ID_Size = 85, ID_TalkDistance = 84, ID_HPHurt = 90, ID_HPDelta = 91, ID_HPHit = 92,
                                ID_CritsBonus = 170, ID_ADBonus = 92, ID_APBonus = 93, ID_Stealth = 94,
                                ID_Silent = 95, ID_Purge = 96, ID_Provoke = 97, ID_Rampage = 98, ID_Holy = 160,
                                ID_ADImmunity = 161, ID_APImmunity = 162, ID_HurtKind = 1800, ID_HurtId = 1810,
                                ID_HurtResult = 1812, ID_HitKind = 1820, ID_HitId = 1830, ID_SkillId = 1840,
                                ID_WeaponId = 1850, ID_TrackMode = 99, ID_TrackGroup = 140, ID_TreadKind = 1500,
                                ID_ActStart = 100, ID_ActEnd = 101, ID_AddItem = 102, ID_RemoveItem = 103,
                                ID_ItemCount = 104, ID_FirstAttack = 105, ID_FirstHit = 106, ID_FirstSkill = 107,
                                ID_FirstDie = 108, ID_LevelName = 109, ID_SkillPoint = 110, ID_Unlock = 111,
                                ID_Money = 112, ID_State = 113, ID_Visible = 114, ID_Mission = 116,
                                ID_AddBuff = 117, ID_RemoveBuff = 118, ID_Clarity = 119, ID_Block = 120,
                                ID_AddNpc = 130, ID_KillKind = 1390, ID_KillId = 1391, ID_CampEnemy = 150,
                                ID_CampAlly = 151, ID_Collide = 1920, ID_Select = 1930;

  explicit CharacterAttribute(std::shared_ptr<Data> data = nullptr);

  void free() override;
  // Sends the character message 21 with the property and logs the change; nothing without a character.
  void onChanageFun(PropertyBase& p) override;

  Character* getCharacter() const { return mCharacter; }
  // The pointer is used without an ownership check by setHP and onChanageFun, so it must be
  // replaced or set to null before the character goes away. While it is null, changes are not
  // reported and HP 0 makes nobody die.
  void setCharacter(Character* c) { mCharacter = c; }
  const std::shared_ptr<Data>& getDataLevel() const { return mDataLevel; }
  std::uint32_t getDogId() const { return mDogId; }
  void setDogId(std::uint32_t id) { mDogId = id; }
  bool isStatic() const { return mIsStatic; }
  void setStatic(bool val) { mIsStatic = val; }

  // Always the current name.
  const std::string& getName(bool isInit = false) const { return mName->get(false); }
  virtual void setName(const std::string& name, bool isInit = false) { mName->set(name, isInit); }

  std::uint32_t getMaxHP(bool isInit = false) const { return mMaxHP->get(isInit); }
  // Does not itself touch HP: with HP 80, lowering the maximum to 50 leaves 80 stored until the
  // next setHP clamps against 50.
  void setMaxHP(std::uint32_t val, bool isInit = false) { mMaxHP->set(val, isInit); }
  std::uint32_t getHP(bool isInit = false) const { return mHP->get(isInit); }
  std::uint32_t getMaxMP(bool isInit = false) const { return mMaxMP->get(isInit); }
  // As with setMaxHP, a current MP above the new maximum stays until setMP runs again.
  void setMaxMP(std::uint32_t val, bool isInit = false) { mMaxMP->set(val, isInit); }
  std::uint32_t getMP(bool isInit = false) const { return mMP->get(isInit); }
  std::uint32_t getMaxEXP(bool isInit = false) const { return mMaxEXP->get(isInit); }
  void setMaxEXP(std::uint32_t val, bool isInit = false) { mMaxEXP->set(val, isInit); }
  std::uint32_t getEXP(bool isInit = false) const { return mEXP->get(isInit); }
  // Stored as given, with no comparison against MaxEXP.
  virtual void setEXP(std::uint32_t val, bool isInit = false) { mEXP->set(val, isInit); }
  std::uint32_t getMaxAP(bool isInit = false) const { return mMaxAP->get(isInit); }
  void setMaxAP(std::uint32_t val, bool isInit = false) { mMaxAP->set(val, isInit); }
  std::uint32_t getAP(bool isInit = false) const { return mAP->get(isInit); }
  float getMaxEP(bool isInit = false) const { return mMaxEP->get(isInit); }
  void setMaxEP(float val, bool isInit = false) { mMaxEP->set(val, isInit); }
  float getEP(bool isInit = false) const { return mEP->get(isInit); }
  float getTalkDistance(bool isInit = false) const { return mTalkDistance->get(isInit); }
  void setTalkDistance(float val, bool isInit = false) { mTalkDistance->set(val, isInit); }
  platform::Vector2 getSize(bool isInit = false) const { return mSize->get(isInit); }
  // The first value goes to x and the second to y of the stored vector.
  void setSize(float r, float h, bool isInit = false) { mSize->set({r, h}, isInit); }
  // (range, degrees, 0); the height is not kept.
  platform::Vector3 getAttackRange(bool isInit = false) const;
  // setAttackRange(3, 90, 2) stores (3, 90), and getAttackRange then returns (3, 90, 0).
  void setAttackRange(float r, float deg, float h, bool isInit = false) { mAttackRange->set({r, deg}, isInit); }
  float getHPHurt(bool isInit = false) const { return mHPHurt->get(isInit); }
  float getHPHit(bool isInit = false) const { return mHPHit->get(isInit); }
  float getHPDelta(bool isInit = false) const { return mHPDelta->get(isInit); }
  bool isSelect(bool isInit = false) const { return mIsSelect->get(isInit); }
  void setSelect(bool val, bool isInit = false) { mIsSelect->set(val, isInit); }

  // Clamped to the current maximum; HP 0 makes the character die. They are also the set hooks of "HP" and "MP",
  // and return true: the store is theirs.
  virtual bool setHP(std::uint32_t val, bool isInit = false, const std::any& data = {});
  virtual bool setMP(std::uint32_t val, bool isInit = false, const std::any& data = {});
  // AP and EP have no set hook, unlike HP and MP. The limit therefore holds only for callers of
  // setAP and setEP, not for a value written directly to the property.
  void setAP(std::uint32_t val, bool isInit = false);
  virtual void setEP(float val, bool isInit = false);
  // Sets "HPHurt", and the creator's "HPHit" to the same value.
  void setHPHurt(float value, Character* creator, bool isInit = false, const std::any& data = {});
  // Called by setHPHurt on the attribute of the creator, so one hit is recorded on both sides. The
  // data argument is not used here.
  void setHPHit(float value, bool isInit = false, const std::any& data = {}) { mHPHit->set(value, isInit); }
  // Only records the value and returns true; HP does not move, and the creator is not used at this
  // level.
  virtual bool setHPDelta(float value, Character* creator, bool isInit = false);

 protected:
  float mUpdateTime = 0;
  Character* mCharacter = nullptr;  // not owned
  std::shared_ptr<Data> mDataLevel;
  std::shared_ptr<Property<std::uint32_t>> mLevel;
  std::shared_ptr<Property<std::string>> mName;
  std::uint32_t mDogId = 0;
  std::string mResName;
  // The constructor registers no property for this handle, so it is empty until a derived class
  // fills it.
  std::shared_ptr<Property<std::string>> mHeadIcon;
  // Filled by the constructor and dereferenced by the accessors without a null check, so they must
  // never be reset.
  std::shared_ptr<Property<std::uint32_t>> mMaxHP, mHP, mMaxMP, mMP, mMaxAP, mAP;
  std::shared_ptr<Property<float>> mMaxEP, mEP;
  std::shared_ptr<Property<std::uint32_t>> mMaxEXP, mEXP;
  std::shared_ptr<Property<platform::Vector2>> mActiveRange, mTrackRange, mAttackRange, mFollowRange, mSize;
  std::shared_ptr<Property<float>> mTalkDistance, mHPHit, mHPHurt, mHPDelta;
  // The constructor fills only mIsSelect; mIsCollide starts empty and needs a check before use.
  std::shared_ptr<Property<bool>> mIsCollide, mIsSelect;
  // Both handles start empty, as the constructor registers nothing for them.
  std::shared_ptr<Property<std::int32_t>> mKillKind, mKillId;
  bool mIsStatic = false;
  // Starts as an empty list and not as a null pointer, so a reader can walk it before any data has
  // arrived.
  PropertyArray<std::int32_t> mSkillActives = std::make_shared<std::vector<std::int32_t>>();
  PropertyArray<std::int32_t> mSkillPassives = std::make_shared<std::vector<std::int32_t>>();
  // Emptied by free, together with mValues.
  std::vector<std::pair<std::uint32_t, std::uint8_t>> mBuffs;
  float mScale = 1;
  bool mIsFightBack = true;

 private:
  // The single way this class registers its properties. With reports true the property receives
  // mFunc as its change callback; with false it receives none, so changing "TalkDistance", for
  // example, never reaches the character. A property without hooks leaves setF and getF null. The
  // base class must have set up mPropertyGroup and mFunc before the constructor body makes its
  // first call.
  template <typename T>
  std::shared_ptr<Property<T>> add(std::int32_t id, const char* name, T deault, bool reports,
                                   typename Property<T>::OnSetFunc setF = nullptr,
                                   typename Property<T>::OnGetFunc getF = nullptr, bool isRecover = true) {
    return mPropertyGroup->addProperty<T>(id, name, std::move(deault), reports ? mFunc : nullptr, std::move(setF),
                                          std::move(getF), isRecover, true, false);
  }
  Attribute::Floats mValues;
};

// Registers no properties of its own, so a player has exactly the set that CharacterAttribute
// builds; the fields below are plain values whose changes are not reported.
class PlayerAttribute : public CharacterAttribute {
 public:
  explicit PlayerAttribute(std::shared_ptr<Data> data = nullptr) : CharacterAttribute(std::move(data)) {}

 protected:
  std::int16_t mHeadPortrait = 0;
  std::int16_t mFashion = 0;
  float mWinrate = 0;
};

class NpcAttribute : public CharacterAttribute {
 public:
  // None of the CharacterAttribute ids has this value, so the NPC's group cannot be mistaken for
  // an inherited property.
  static constexpr std::int32_t ID_Group = 1001;

  explicit NpcAttribute(std::shared_ptr<Data> data = nullptr);
  std::uint8_t getGroup(bool isInit = false) const { return mGroup->get(isInit); }

 protected:
  std::shared_ptr<Property<std::uint8_t>> mGroup;
};

// Mixes two kinds of values. Stack, state and times are properties with an initial and a current
// side, while the public fields further down are plain data that change without notice. The
// setters store first and then turn to the item: setState reaches the owner through it, and
// setStack marks it to unload.
class ItemAttribute : public Attribute {
 public:
  // The ids under which the item's own properties are registered.
  static constexpr std::int32_t ID_StackMax = 1, ID_Stack = 3, ID_SlotMax = 5, ID_State = 6, ID_ProtectTime = 7,
                                ID_UseTime = 8;

  explicit ItemAttribute(std::shared_ptr<Data> data = nullptr);

  Item* getItem() const { return mItem; }
  // Not owned, so it must be set to null or replaced before the item goes away. Without an item,
  // setState and setStack only store their values.
  void setItem(Item* item) { mItem = item; }
  ItemKind getKind() const { return mKind; }
  std::uint8_t getGroup() const { return mGroup; }
  std::int16_t getUseCount() const { return mUseCount; }
  void setUseCount(std::int16_t count) { mUseCount = count; }
  bool isAutoUse() const { return mIsAutoUse; }
  bool isDestroyUsed() const { return mIsDestroyUsed; }
  std::uint16_t getRepeatMax() const { return mRepeatMax; }
  std::uint16_t getStackUse() const { return mStackUse; }
  virtual std::uint8_t getSlotMax(bool isInit = false) const { return mSlotMax->get(isInit); }
  std::uint16_t getStackMax(bool isInit = false) const { return mStackMax->get(isInit); }
  std::uint16_t getStack(bool isInit = false) const { return mStack->get(isInit); }
  float getProtectTime(bool isInit = false) const { return mProtectTime->get(isInit); }
  float getUseTime(bool isInit = false) const { return mUseTime->get(isInit); }
  float getUseCDTime() const { return mUseCDTime; }
  virtual ItemState getState(bool isInit = false) const { return static_cast<ItemState>(mState->get(isInit)); }
  // A non-initial change to IS_Normal or IS_Using tells the item's owner.
  void setState(ItemState s, bool isInit = false);
  // Keeps the time within 0 and UseTime and derives IS_Normal or IS_Using from it; isAuto has no
  // effect at this level.
  virtual bool setUseCDTime(float t, bool isInit = false, bool isAuto = false);
  // Clamped to the largest stack; 0 marks the item to unload.
  virtual bool setStack(std::uint16_t num, bool isInit = false);

  // Item data fills these.
  ItemKind mKind = IK_None;
  // Plain data, unlike the group of an NPC, which is a registered property.
  std::uint8_t mGroup = 0;
  std::int16_t mUseCount = 0;
  bool mIsAutoUse = false;
  bool mIsDestroyUsed = false;
  std::uint16_t mRepeatMax = 0;
  // Starts at 1 where the other counts here start at 0.
  std::uint16_t mStackUse = 1;

 protected:
  Item* mItem = nullptr;  // not owned
  std::shared_ptr<Property<std::uint16_t>> mStackMax, mStack;
  std::shared_ptr<Property<std::uint8_t>> mSlotMax, mState;
  std::shared_ptr<Property<float>> mProtectTime, mUseTime;
  // Not a property: a change reports nothing by itself, and observers learn of it only through the
  // state that setUseCDTime sets along with it.
  float mUseCDTime = 0;
};

// Ids have meaning only together with the attribute type: 0 is the state here but the level number
// in CharacterAttribute, and 1 is the largest stack in ItemAttribute but the name in
// CharacterAttribute.
class LevelAttribute : public Attribute {
 public:
  static constexpr std::int32_t ID_State = 0, ID_CountPlayer = 10, ID_CountNpc = 11;

  explicit LevelAttribute(std::shared_ptr<Data> data = nullptr);
  // Tells the level of the change.
  void onChanageFun(PropertyBase& p) override;
  // Not owned; set it to null before the level goes away, since onChanageFun calls through it
  // whenever it is set.
  void setLevel(LevelInstance* level) { mLevel = level; }

 protected:
  // Stored in 8 bits, while the two counts below are signed 32-bit values.
  std::shared_ptr<Property<std::uint8_t>> mState;
  std::shared_ptr<Property<std::int32_t>> mCountPlayer, mCountNpc;
  LevelInstance* mLevel = nullptr;  // not owned
  std::string mName, mScene, mMiniMap, mMap;
  // Like the skill lists of a character, this starts as an empty list and not as a null pointer.
  PropertyArray<std::string> mMusics = std::make_shared<std::vector<std::string>>();
  float mMusicTime = 0;
  bool mIsPlane = false, mIsCopy = false, mIsVS = false;
};

}  // namespace GameEngine
