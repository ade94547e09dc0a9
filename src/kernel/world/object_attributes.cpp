/*
 * Registers the properties of characters, NPCs, items and levels and guards how they change.
 * Setters of bounded values cut the value to its current maximum, store it and then act on the
 * result: a character at 0 HP dies, an item at stack 0 is marked to unload. Change notices run the
 * other way, from a property through onChanageFun to the character or level behind the attribute.
 * Those back pointers may be unset; values are then still stored, but nobody is told.
 */
#include "kernel/world/object_attributes.h"

#include <algorithm>

#include "kernel/log_manager.h"
#include "kernel/message_manager.h"
#include "kernel/world/character.h"
#include "kernel/world/item.h"

namespace GameEngine {

using platform::Vector2;

CharacterAttribute::CharacterAttribute(std::shared_ptr<Data> data) : Attribute(std::move(data)) {
  // Maxima start at the largest 32-bit value, so the clamps in setHP, setMP and setAP cut nothing
  // until a real maximum is set.
  constexpr std::uint32_t kMax = 4294967295u;
  mLevel = add<std::uint32_t>(ID_Level, "Level", 0, false);
  mName = add<std::string>(ID_Name, "Name", "", false);
  mMaxHP = add<std::uint32_t>(ID_MaxHP, "MaxHP", kMax, true);
  const CharacterAttribute* self = this;
  mHP = add<std::uint32_t>(ID_HP, "HP", 1, true, platform::Bind(this, &CharacterAttribute::setHP),
                           platform::Bind(self, &CharacterAttribute::getHP), false);
  mMaxMP = add<std::uint32_t>(ID_MaxMP, "MaxMP", kMax, true);
  mMP = add<std::uint32_t>(ID_MP, "MP", 0, true, platform::Bind(this, &CharacterAttribute::setMP),
                           platform::Bind(self, &CharacterAttribute::getMP), false);
  mMaxAP = add<std::uint32_t>(ID_MaxAP, "MaxAP", kMax, true);
  mAP = add<std::uint32_t>(ID_AP, "AP", 0, true);
  // The float nearest to 4294967295 is 4294967296, so this is kMax in float form.
  mMaxEP = add<float>(ID_MaxEP, "MaxEP", 4294967296.0f, true);
  mEP = add<float>(ID_EP, "EP", 0, true);
  mMaxEXP = add<std::uint32_t>(ID_MaxEXP, "MaxEXP", kMax, true);
  mEXP = add<std::uint32_t>(ID_EXP, "EXP", 0, true);
  mActiveRange = add<Vector2>(ID_ActiveRange, "ActiveRange", {10, 360}, false);
  mTrackRange = add<Vector2>(ID_TrackRange, "TrackRange", {0, 5}, false);
  mAttackRange = add<Vector2>(ID_AttackRange, "AttackRange", {1, 0}, false);
  mSize = add<Vector2>(ID_Size, "Size", {-1, -1}, true);
  mFollowRange = add<Vector2>(ID_FollowRange, "FollowRange", {1, 10}, false);
  mTalkDistance = add<float>(ID_TalkDistance, "TalkDistance", 2, false);
  mHPHurt = add<float>(ID_HPHurt, "HPHurt", 0, true);
  mHPHit = add<float>(ID_HPHit, "HPHit", 0, true);
  mHPDelta = add<float>(ID_HPDelta, "HPDelta", 0, true);
  mIsSelect = add<bool>(ID_Select, "Select", true, true);
}

// Puts the plain fields back to their starting values before the base class frees its part.
// mCharacter and mDogId are not touched here.
void CharacterAttribute::free() {
  mIsStatic = false;
  mScale = 1;
  mBuffs.clear();
  mIsFightBack = true;
  mValues.clear();
  Attribute::free();
}

void CharacterAttribute::onChanageFun(PropertyBase& p) {
  Character* character = mCharacter;
  if (!character) return;
  // The message may destroy the character, which drops this attribute: both live until the log line is written.
  const std::shared_ptr<BaseObject> keepCharacter = character->weak_from_this().lock();
  const std::shared_ptr<Attribute> keepAttribute = character->mAttribute;
  // The property goes with the attribute's groups when the message destroys the character: its id is read first.
  const std::int32_t id = p.getId();
  // The any holds a PropertyBase pointer, so a receiver must cast to exactly that type and must
  // not keep the pointer after the call.
  character->onMessage(MessageManager::MSG_CharacterProperty, std::any(&p));
  if (LogManager* logs = LogManager::getSingletonPtr()) {
    // The attribute is fetched again because the message may have changed it; one of another type,
    // or none, logs an empty name.
    const auto* attr = dynamic_cast<const CharacterAttribute*>(character->getAttributeBase());
    const std::string name = attr ? attr->getName() : std::string();
    logs->logMessage("CharacterAttribute: " + name + " " + std::to_string(id), LML_NORMAL);
  }
}

platform::Vector3 CharacterAttribute::getAttackRange(bool isInit) const {
  const Vector2 range = mAttackRange->get(isInit);
  return {range.x, range.y, 0};
}

bool CharacterAttribute::setHP(std::uint32_t val, bool isInit, const std::any& data) {
  // With a maximum of 100, 250 becomes 100. A maximum of 0 turns every value into 0 and so leads
  // to die below.
  val = std::min(val, mMaxHP->get(false));
  // Stored before die runs, so code reached from there finds the new value.
  mHP->set(val, isInit);
  // An attribute not yet given to a character has nobody to die.
  if (val == 0 && mCharacter) mCharacter->die(0);
  return true;
}

bool CharacterAttribute::setMP(std::uint32_t val, bool isInit, const std::any& data) {
  mMP->set(std::min(val, mMaxMP->get(false)), isInit);
  return true;
}

void CharacterAttribute::setAP(std::uint32_t val, bool isInit) { mAP->set(std::min(val, mMaxAP->get(false)), isInit); }

void CharacterAttribute::setEP(float val, bool isInit) {
  const float max = mMaxEP->get(false);
  // Only the upper end is bounded: with a maximum of 100, 120 becomes 100 and -5 stays -5.
  mEP->set(val > max ? max : val, isInit);
}

void CharacterAttribute::setHPHurt(float value, Character* creator, bool isInit, const std::any& data) {
  mHPHurt->set(value, isInit);
  if (!creator) return;
  // The creator's side is always a live change, even when the hurt value itself is set as an
  // initial one.
  if (auto* attr = creator->getAttribute()) attr->setHPHit(value, false, data);
}

bool CharacterAttribute::setHPDelta(float value, Character* creator, bool isInit) {
  mHPDelta->set(value, isInit);
  return true;
}

NpcAttribute::NpcAttribute(std::shared_ptr<Data> data) : CharacterAttribute(std::move(data)) {
  mGroup = addProperty<std::uint8_t>(ID_Group, "Group", 0);
}

ItemAttribute::ItemAttribute(std::shared_ptr<Data> data) : Attribute(std::move(data)) {
  mStackMax = addProperty<std::uint16_t>(ID_StackMax, "StackMax", 1);
  mStack = addProperty<std::uint16_t>(ID_Stack, "Stack", 1);
  mSlotMax = addProperty<std::uint8_t>(ID_SlotMax, "SlotMax", 0);
  mState = addProperty<std::uint8_t>(ID_State, "State", IS_Normal);
  mProtectTime = addProperty<float>(ID_ProtectTime, "ProtectTime", 0);
  // While UseTime is 0, setUseCDTime cuts every time to 0 and leaves the item in IS_Normal.
  mUseTime = addProperty<float>(ID_UseTime, "UseTime", 0);
}

void ItemAttribute::setState(ItemState s, bool isInit) {
  // Only a real change tells the owner: a state set again would list the item in use twice.
  if (!mState->set(static_cast<std::uint8_t>(s), isInit)) return;
  if (isInit || !mItem) return;
  const std::shared_ptr<Character> owner = mItem->getOwner();
  if (!owner) return;
  // Other states, such as IS_Lock, are stored without a call to the owner.
  if (s == IS_Normal) owner->_notifyItemUse(mItem, false);
  if (s == IS_Using) owner->_notifyItemUse(mItem, true);
}

// With a use time of 3, t = 5 is cut to 3 and gives IS_Using, while 0 and -1 both store 0 and give
// IS_Normal. The time is stored before the state changes, so an owner told of the change reads the
// new time. An initial call leaves the state alone.
bool ItemAttribute::setUseCDTime(float t, bool isInit, bool isAuto) {
  if (t < 0) {
    mUseCDTime = 0;
    if (!isInit) setState(IS_Normal, false);
    return true;
  }
  const float useTime = mUseTime->get(false);
  if (t > useTime) t = useTime;
  mUseCDTime = t;
  if (!isInit) setState(t <= 0 ? IS_Normal : IS_Using, false);
  return true;
}

bool ItemAttribute::setStack(std::uint16_t num, bool isInit) {
  num = std::min(num, mStackMax->get(false));
  mStack->set(num, isInit);
  // An attribute not yet given to an item has nothing to unload.
  if (num == 0 && mItem) mItem->setNeedUnload(true);
  return true;
}

LevelAttribute::LevelAttribute(std::shared_ptr<Data> data) : Attribute(std::move(data)) {
  mState = addProperty<std::uint8_t>(ID_State, "State", 0);
  mCountPlayer = addProperty<std::int32_t>(ID_CountPlayer, "CountPlayer", 0);
  mCountNpc = addProperty<std::int32_t>(ID_CountNpc, "CountNpc", 0);
}

void LevelAttribute::onChanageFun(PropertyBase& p) {
  if (mLevel) mLevel->_notifyPropertyChange(p);
}

}  // namespace GameEngine
