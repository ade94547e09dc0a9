/*
 * Turns a damage's rules into property changes on characters and takes recoverable ones back
 * later. Damage::excute starts each rule's timer event; onTimer asks the parent damage for
 * targets, tests the conditions and calls calcImpl for each character that passes. calcImpl first
 * has getPropertyCalcDataList compute new values into records, then applies them.
 * PropertyInfo::total links the two ends: applying writes the change there, and stop() subtracts
 * it again. Setting a property can run callbacks that stop or free the very rule at work, so the
 * loops test isFree() and isDestroy() after such calls.
 */
#include "kernel/rules/damage.h"

#include <algorithm>

#include "kernel/engine.h"
#include "kernel/exception.h"
#include "kernel/rules/pooled.h"
#include "kernel/world/character.h"
#include "platform/core/numbers.h"

namespace GameEngine {

namespace {

// Null when there is no engine; calc() then starts nothing and stop() only drops its event.
Timer* DamageEngineTimer() {
  Engine* engine = Engine::getSingletonPtr();
  return engine ? engine->getTimer() : nullptr;
}

// The pointer is borrowed and may be null, so callers test it before use.
Target* DamageTargetOf(Actor& c) {
  if (auto* character = dynamic_cast<Character*>(&c)) return character->getTarget().get();
  return c.getTarget().get();
}

// Compared with radius * radius to spare the square root: an offset of (3, 0, 4) gives 25, which
// is still inside a radius of 5.
float DistanceSquared(const platform::Vector3& a, const platform::Vector3& b) {
  const platform::Vector3 d = a - b;
  return d.x * d.x + d.y * d.y + d.z * d.z;
}

}  // namespace

// The id is left as it is, because addProperty writes it whenever it takes an entry from the pool.
void PropertyInfo::free() {
  total.clear();
  for (PropertyValue*& value : valList) GiveToPool(value);
  valList.clear();
  AllocatedObject::free();
}

void PropertyCalcData::free() {
  // Only forgotten, not given back: the entry belongs to the rule's property list.
  info = nullptr;
  val.clear();
  last.clear();
  type = 0;
  AllocatedObject::free();
}

DamageRule::DamageRule() = default;

DamageRule::~DamageRule() = default;

// Locks the damage's weak reference, so the result is null both without a parent and once the
// creator is gone. A non-null result therefore also proves that mParent is set, which onTimer
// relies on.
std::shared_ptr<Actor> DamageRule::creator() const { return mParent ? mParent->getCreator() : nullptr; }

void DamageRule::calc() {
  const std::shared_ptr<Actor> owner = creator();
  if (mLinkGroupId != 0 && owner) {
    if (const std::shared_ptr<LevelInstance> level = owner->getLevelInstance()) {
      // The group is made by whichever rule with this id starts first; later ones find it and add
      // their own creator.
      std::shared_ptr<CharacterGroup> group = level->getCharacterGroup(mLinkGroupId);
      if (!group) group = level->createGroup(mLinkGroupId);
      group->add(owner->getId());
      if (auto* character = dynamic_cast<Character*>(owner.get())) character->setLinkGroup(group);
    }
  }
  Timer* timer = DamageEngineTimer();
  if (!timer) return;
  // A second start replaces the first timer event; the old one could otherwise never be stopped.
  if (mTimerEvent) timer->removeTimerEvent(mTimerEvent);
  // Null while addTimerEvent runs, so a handler that fires at once does not meet the event just
  // removed.
  mTimerEvent = nullptr;
  mTimerEvent = timer->addTimerEvent(mTimeType, mTime.x, mTime.y, platform::Bind(this, &DamageRule::onTimer));
}

// One firing of the rule. The creator is held for the whole pass, and nothing happens once it is
// gone or destroyed, or its level has ended.
void DamageRule::onTimer(float, const std::any&, bool) {
  const std::shared_ptr<Actor> owner = creator();
  if (!owner || owner->isDestroy()) return;
  if (const std::shared_ptr<LevelInstance> level = owner->getLevelInstance(); level && level->getState() == LS_End) {
    return;
  }
  ConditionManager* conditions = ConditionManager::getSingletonPtr();
  const std::any self(this);
  // Without a relation there is no search: the conditions are judged once with no character, and
  // calcImpl gets null, which the character rule ignores.
  if (mRelation == CR_Null) {
    if (!conditions || conditions->isPass(mConditions, nullptr, owner.get(), self)) calcImpl(nullptr);
    return;
  }
  // A copy: acting on one character may search again or end this rule.
  const std::vector<std::shared_ptr<Actor>> targets = mParent->processArea(mRelation, mGroup);
  for (const std::shared_ptr<Actor>& actor : targets) {
    if (!actor) continue;
    if (conditions && !conditions->isPass(mConditions, actor.get(), owner.get(), self)) continue;
    calcImpl(actor.get());
    // An effect may have ended this rule. Its members could then already be reset, so the
    // remaining targets are dropped.
    if (isFree() || isDestroy()) return;
  }
}

void DamageRule::pause(bool val) {
  if (mTimerEvent) mTimerEvent->setPause(val);
}

// Can run more than once, since free() calls it again after an earlier stop; the event is cleared
// here, while the link group id stays until free().
void DamageRule::stop() {
  if (mTimerEvent) {
    if (Timer* timer = DamageEngineTimer()) timer->removeTimerEvent(mTimerEvent);
    mTimerEvent = nullptr;
  }
  if (mLinkGroupId != 0) {
    if (const std::shared_ptr<Actor> owner = creator()) {
      // Dissolves the whole group, not just this creator's membership.
      if (const std::shared_ptr<LevelInstance> level = owner->getLevelInstance()) level->destroyGroup(mLinkGroupId);
      if (auto* character = dynamic_cast<Character*>(owner.get())) character->setLinkGroup(nullptr);
    }
  }
}

void DamageRule::setSource(bool val) {
  // Must come before the flag changes, because releaseConditions reads the old one: going from
  // borrowed to source, the borrowed conditions are reset rather than put in a pool their owner
  // still counts on.
  if (val) releaseConditions();
  mIsSource = val;
}

void DamageRule::releaseConditions() {
  if (mIsSource) {
    for (Condition*& cond : mConditions) GiveToPool(cond);
  } else {
    for (Condition* cond : mConditions) {
      if (cond) cond->reset();
    }
  }
  mConditions.clear();
}

// Repeated calls with the same id append to one entry, though the calculation reads only the first
// value.
void DamageRule::addProperty(std::int32_t id, const std::string& str, const Floats& vals, ValueType type,
                             const PropertyId* linkId, const PropertyId* factorId, bool isInverse,
                             const std::string& extend, bool isRecover) {
  PropertyInfo* info = getProperty(id);
  if (!info) {
    info = TakeFromPool<PropertyInfo>();
    if (!info) return;
    info->id = id;
    mPropertyList.Add(id, info);
  }
  PropertyValue* value = TakeFromPool<PropertyValue>();
  // A new entry can stay behind here with an empty valList; getPropertyCalcDataList skips such
  // entries.
  if (!value) return;
  value->type = type;
  value->str = str;
  if (linkId) value->linkId = *linkId;
  if (factorId) value->factorId = *factorId;
  value->extend = extend;
  value->isInverse = isInverse;
  value->isRecover = isRecover;
  value->vals = vals;
  info->valList.push_back(value);
}

// Find gives a pointer to the stored pointer, null for an unknown id, hence the second step.
PropertyInfo* DamageRule::getProperty(std::int32_t id) const {
  PropertyInfo* const* info = mPropertyList.Find(id);
  return info ? *info : nullptr;
}

void DamageRule::clearCalcDatas() {
  for (PropertyCalcData*& record : mPropertyCalcDatas) GiveToPool(record);
  mPropertyCalcDatas.clear();
}

namespace {
// These two differ past the end of the list: for {2, 5} and index 3 this one gives 0, while
// DamagePairedValue repeats the last value, 5. For an empty list the latter gives its fallback, so
// a missing factor can count as 1 instead of wiping out the result.
float DamageValueAt(const std::vector<float>& vals, std::size_t i) { return i < vals.size() ? vals[i] : 0.0f; }
float DamagePairedValue(const std::vector<float>& vals, std::size_t i, float fallback) {
  if (vals.empty()) return fallback;
  return i < vals.size() ? vals[i] : vals.back();
}
}  // namespace

// Fills one record per entry and rewrites each entry's total, so after a rule has acted on several
// characters the totals describe the last one.
void DamageRule::getPropertyCalcDataList(BaseObject* obj) {
  clearCalcDatas();
  const std::shared_ptr<Actor> owner = creator();
  DamageManager* damages = DamageManager::getSingletonPtr();
  // Declared outside the loop, so a kind reported for one entry also goes into the records of
  // later ones until the hook changes it.
  std::uint8_t kind = 0;
  const PropertyType* t = nullptr;
  const std::any self(this);
  for (const auto& [id, info] : mPropertyList) {
    if (info->valList.empty()) continue;
    const PropertyValue& v = *info->valList.front();
    mPropertyValues.assign(1, 0.0f);
    // With mIsFromParent the current value counts as 0 and the type stays unknown, so the new
    // value equals the bare change. Otherwise an entry whose property the object lacks gets no
    // record.
    if (!mIsFromParent) {
      bool hasVal = false;
      if (!obj || !obj->getProperty(id, mPropertyValues, t, hasVal, false, self)) continue;
    }
    mValues.clear();
    info->total.clear();
    // Float arrays are replaced, not added to, and the total is the difference. With factor 2,
    // values {1, 3} over current {5, 4, 7} give new values {2, 6} and totals {-3, 2, -7}.
    if (PropertyBase::isFloatArray(t)) {
      for (float x : v.vals) mValues.push_back(x * static_cast<float>(mFactor));
      for (std::size_t i = 0; i < mPropertyValues.size(); ++i) {
        info->total.push_back(DamageValueAt(mValues, i) - mPropertyValues[i]);
      }
    } else if (v.str.empty()) {
      // Reached only for numeric values; a text value keeps its lists empty and gets zeros below,
      // its string being read from the entry when it is applied.
      if (_doPropertyCalc(obj, id, *info)) {
        // One slot is opened when the kind filled none, so a single number is computed even for a
        // property with several.
        if (mValues.empty()) mValues.push_back(0);
        const float factor = static_cast<float>(mFactor);
        // The change comes from the first source present: the calculation hook, then the linked
        // rule's totals, then the entry's own value.
        if (damages && damages->getCalcFunc()) {
          mValues[0] = damages->getCalcFunc()(*this, obj, *info, kind) * factor;
        } else if (mLinkRule) {
          if (PropertyInfo* linked = mLinkRule->getProperty(id)) {
            const std::size_t n = std::min(linked->total.size(), mValues.size());
            for (std::size_t i = 0; i < n; ++i) mValues[i] = linked->total[i] * factor;
          }
        } else {
          // Without a link reference getPropertyValue leaves this list alone, so the property's
          // current value serves as the linked one; the factor list likewise stays at 1.
          mLinkValues = mPropertyValues;
          ConditionProperty::getPropertyValue(obj, v.linkId, mLinkValues, owner.get());
          mFactorValues.assign(1, 1.0f);
          ConditionProperty::getPropertyValue(obj, v.factorId, mFactorValues, owner.get());
          for (std::size_t i = 0; i < mValues.size(); ++i) {
            mValues[i] = v.getValue(DamagePairedValue(mLinkValues, i, DamageValueAt(mPropertyValues, i)),
                                    DamagePairedValue(mFactorValues, i, 1), 0) *
                         factor;
          }
        }
        // A bool is set outright, other types are added to. From a current 100, a hook result of
        // -30 with factor 2 gives total -60 and new value 40; a bool going from 0 to 1 gives total
        // 1 and new value 1.
        const bool absolute = t && t->code == OT_Bool;
        for (std::size_t i = 0; i < mValues.size(); ++i) {
          if (absolute) {
            info->total.push_back(mValues[i] - DamageValueAt(mPropertyValues, i));
          } else {
            info->total.push_back(mValues[i]);
            mValues[i] = DamageValueAt(mPropertyValues, i) + mValues[i];
          }
        }
      }
      // Kind 3 cancels everything for this object, including records already made for earlier
      // entries.
      if (kind == 3) {
        clearCalcDatas();
        return;
      }
    }
    // Later code calls front() on these lists, so each must hold at least one number.
    if (mValues.empty()) mValues.push_back(0);
    if (mPropertyValues.empty()) mPropertyValues.push_back(0);
    if (info->total.empty()) info->total.push_back(0);
    PropertyCalcData* record = TakeFromPool<PropertyCalcData>();
    if (!record) continue;
    record->info = info;
    record->type = kind;
    // Copied, because the next entry reuses the working lists.
    record->val = mValues;
    record->last = mPropertyValues;
    mPropertyCalcDatas.push_back(record);
  }
}

void DamageRule::free() {
  // Has to come first: stop() is virtual and still needs the parent, the link group id and the
  // property totals, all cleared further down.
  stop();
  // Records point into the property entries, so they go back before the entries do.
  clearCalcDatas();
  releaseConditions();
  mValues.clear();
  mPropertyValues.clear();
  mLinkValues.clear();
  mFactorValues.clear();
  for (auto& [id, info] : mPropertyList) {
    PropertyInfo* entry = info;
    GiveToPool(entry);
  }
  mPropertyList.Clear();
  // A rule taken from the pool again starts from its first settings, not from the last user's.
  mParent = nullptr;
  mRelation = CR_Null;
  mGroup = 0;
  mPart = 0;
  mIsSource = false;
  mTimeType = TEVE_NONE;
  mTime = {0, 0};
  mCount = 0;
  mLinkGroupId = 0;
  mIsStopped = false;
  mLinkRule = nullptr;
  mIsFromParent = false;
  mFactor = 1;
  AllocatedObject::free();
}

void DamageRule::destroy() {
  AllocatedObject::destroy();
  mLinkRule = nullptr;
}

// State numbers are taken as they stand, without the factor. The previous value is set to the new
// one, so the change counts as 0 and stop() has nothing to give back. The nirvana time is not
// computed either, and its record ends up with a single 0.
bool DamageRuleCharacter::_doPropertyCalc(BaseObject*, std::int32_t id, PropertyInfo& info) {
  if (id == CharacterAttribute::ID_State) {
    if (!info.valList.empty()) {
      const std::vector<float>& numbers = info.valList.front()->vals;
      mValues.insert(mValues.end(), numbers.begin(), numbers.end());
      if (mPropertyValues.empty()) mPropertyValues.push_back(0);
      mPropertyValues[0] = DamageValueAt(numbers, 0);
    }
    return false;
  }
  return id != CharacterAttribute::ID_NirvanaTime;
}

void DamageRuleCharacter::calcImpl(Actor* c) {
  if (!c || c->isDestroy()) return;
  auto* target = dynamic_cast<Character*>(c);
  // Remembered weakly for stop(), which gives changes back to this character only; each call
  // replaces the one before.
  mCharacter = target ? std::dynamic_pointer_cast<Character>(target->weak_from_this().lock()) : nullptr;
  mValues.clear();
  mLinkValues.clear();
  mFactorValues.clear();
  mPropertyValues.assign(1, 0.0f);
  getPropertyCalcDataList(c);
  const std::shared_ptr<Actor> owner = creator();
  auto* hitter = dynamic_cast<Character*>(owner.get());
  // The cast matters: std::any_cast matches the exact stored type, so readers must find a
  // DamageRule*, as onTimer stores, and not a pointer to the derived class.
  const std::any self(static_cast<DamageRule*>(this));
  // The records stay valid while the loop runs: a change that ends this rule ends the loop.
  for (std::size_t i = 0; i < mPropertyCalcDatas.size(); ++i) {
    PropertyCalcData& record = *mPropertyCalcDatas[i];
    PropertyInfo& info = *record.info;
    const PropertyValue* v = info.valList.empty() ? nullptr : info.valList.front();
    // Both branches yield a temporary whose life the reference extends, so this is a copy that
    // outlives the pooled value if a callback frees the rule.
    const std::string& str = v ? v->str : std::string();
    const std::string& extend = v ? v->extend : std::string();
    const std::int32_t id = info.id;
    if (id == CharacterAttribute::ID_HP) {
      const std::shared_ptr<Character> character = mCharacter.lock();
      CharacterAttribute* attr = character ? character->getAttribute() : nullptr;
      if (attr) {
        const float h = record.val.front();
        // Passes a positive amount only when the record's new value is below zero: -20 gives 20,
        // while 40 gives 0.
        attr->setHPHurt(h < 0 ? -h : 0, hitter, false, self);
        if (isFree() || isDestroy()) return;
        // A member of its link group has had its share already; changing it again would take the share twice.
        bool changed = false;
        // Only losses are shared with the link group; gains go to the character alone.
        if (!info.total.empty() && info.total.front() < 0) changed = _calcLink(*character, record);
        if (isFree() || isDestroy()) return;
        if (!changed) _calcHP(*character, record);
      }
    } else {
      c->setProperty(id, record.val, this, str, extend);
      const bool speed = id == CharacterAttribute::ID_FlySpeed || id == CharacterAttribute::ID_JumpSpeed ||
                         id == CharacterAttribute::ID_SkywalkSpeed;
      // A change callback may have stopped the rule, which empties the totals.
      if (!isFree() && !isDestroy() && !info.total.empty() && (!speed || info.total.front() < 0)) {
        const PropertyType* t = nullptr;
        bool hasVal = false;
        if (c->getProperty(id, mPropertyValues, t, hasVal, false, std::any{}) && !mPropertyValues.empty() &&
            !info.total.empty() && !record.last.empty() &&
            (speed || !(t && t->code == OT_Bool))) {
          info.total.front() = mPropertyValues.front() - record.last.front();
        }
      }
    }
    if (isFree() || isDestroy()) return;
  }
}

// Works from the current hit points rather than the record's new value, so each link group member
// gets the same change on its own count.
void DamageRuleCharacter::_calcHP(Character& character, PropertyCalcData& record) {
  CharacterAttribute* attr = character.getAttribute();
  if (!attr) return;
  const std::shared_ptr<Actor> owner = creator();
  // setHPHurt or an earlier member's change may have stopped the rule, which empties the total.
  if (record.info->total.empty()) return;
  const float total = record.info->total.front();
  const float sum = total + static_cast<float>(attr->getHP(false));
  // Clamped at both ends: 40 hit points with a total of -60 become 0, yet setHPDelta below still
  // gets the full -60.
  attr->setHP(sum > 0 ? platform::SaturatingCast<std::uint32_t>(sum) : 0u, false,
              std::any(static_cast<DamageRule*>(this)));
  attr->setHPDelta(total, dynamic_cast<Character*>(owner.get()), false);
}

// Splits the loss evenly among the members found in the level, so absent ones do not lower the
// amount lost: -90 over three is -30 each. When the character is not among them the total stays
// cut to a share, and calcImpl then applies that share to the character too.
bool DamageRuleCharacter::_calcLink(Character& character, PropertyCalcData& record) {
  const std::shared_ptr<CharacterGroup> group = character.getLinkGroup();
  if (!group || group->isDestroy()) return false;
  const std::shared_ptr<LevelInstance> level = character.getLevelInstance();
  if (!level) return false;
  std::vector<std::shared_ptr<Character>> members;
  for (const auto& [id, flag] : group->getCharacterList()) {
    // Strong references keep the members alive while the hit-point callbacks run.
    if (std::shared_ptr<Character> member = level->getCharacter(id)) members.push_back(std::move(member));
  }
  // Also guards the division by the member count below.
  if (members.empty()) return false;
  if (record.info->total.empty() || record.val.empty()) return false;
  const bool isMember = std::any_of(members.begin(), members.end(),
                                    [&character](const std::shared_ptr<Character>& m) { return m.get() == &character; });
  float& total = record.info->total.front();
  total = total / static_cast<float>(members.size());
  const CharacterAttribute* attr = character.getAttribute();
  record.val.front() = total + static_cast<float>(attr ? attr->getHP(false) : 0u);
  for (const std::shared_ptr<Character>& member : members) {
    _calcHP(*member, record);
    // Once the rule has ended, the record may be back in its pool and must not be read for the
    // next member.
    if (isFree() || isDestroy()) break;
  }
  return isMember;
}

void DamageRuleCharacter::stop() {
  // The timer goes first, even when the character is gone and there is nothing to give back.
  DamageRule::stop();
  const std::shared_ptr<Character> character = mCharacter.lock();
  if (!character) return;
  Attribute* attr = character->getAttributeBase();
  // The entries as they are now: giving a change back calls the property's callbacks, which may stop or free this
  // rule again.
  std::vector<PropertyInfo*> entries;
  for (const auto& [id, info] : mPropertyList) entries.push_back(info);
  for (PropertyInfo* info : entries) {
    if (isFree() || isDestroy()) return;
    // Empty means never applied or already given back, which makes a second stop harmless to the
    // values.
    if (info->total.empty()) continue;
    const std::int32_t id = info->id;
    const PropertyValue* v = info->valList.empty() ? nullptr : info->valList.front();
    PropertyBase* p = attr ? attr->getProperty(id) : nullptr;
    const bool nothing = info->total.size() == 1 && info->total.front() == 0;
    // Numeric entries end here when nothing changed or the property is not recoverable. A text
    // value passes even with a total of 0, since its change does not show in numbers.
    if (nothing || !p || !p->isRecover()) {
      mPropertyValues.clear();
      if (!v || v->str.empty()) continue;
      if (!p) continue;
    }
    // Given back once, before the callbacks run: a stop from inside them, or a free after this stop, must not undo
    // the change again.
    const Floats total = std::move(info->total);
    info->total.clear();
    if (p->holds<std::string>()) {
      static_cast<Property<std::string>*>(p)->recover();
    } else {
      Floats values;
      // Subtracts from the value as it is now, so changes made by others in the meantime survive:
      // 100 lowered by 20 and then raised by 5 is 85, and giving back -20 makes 105, not 100.
      attr->getPropertyValue(values, p, false);
      for (std::size_t i = 0; i < values.size(); ++i) values[i] -= DamageValueAt(total, i);
      character->setProperty(id, values, nullptr, std::string(), std::string());
    }
  }
}

void DamageRuleCharacter::free() {
  // Before the reset, because the base calls stop(), which needs mCharacter to give changes back.
  DamageRule::free();
  mCharacter.reset();
  mFromKind = 0;
}

void DamageRuleCharacter::destroy() {
  // The reverse order of free(): with the character forgotten first, a stop() from here on gives
  // nothing back.
  mCharacter.reset();
  mFromKind = 0;
  DamageRule::destroy();
}

// Held weakly, so a running damage does not keep its creator alive; its rules simply stop acting
// once the creator is gone.
void Damage::setCreator(Actor* creator) {
  if (!creator) {
    mCreator.reset();
    return;
  }
  mCreator = std::dynamic_pointer_cast<Actor>(creator->weak_from_this().lock());
}

DamageRule* Damage::createRule(DamageRuleType type) {
  DamageRuleManager* rules = DamageRuleManager::getSingletonPtr();
  DamageRule* rule = rules ? rules->createRule(type) : nullptr;
  if (!rule) return nullptr;
  rule->setParent(this);
  mRules.push_back(rule);
  return rule;
}

// Filters non-player characters only; others pass for any group. An Npc without an NpcAttribute
// fails even for group 0.
bool Damage::passesGroup(Actor& candidate, std::uint8_t grp) const {
  auto* npc = dynamic_cast<Npc*>(&candidate);
  if (!npc) return true;
  auto* attr = dynamic_cast<NpcAttribute*>(npc->getAttribute());
  if (!attr) return false;
  return grp == 0 || attr->getGroup() == grp;
}

// The returned list is this damage's own and is overwritten by the next call, so callers that act
// on the targets need a copy.
const std::vector<std::shared_ptr<Actor>>& Damage::processArea(CharacterRelation relation, std::uint8_t grp) {
  mCharacterList.clear();
  const std::shared_ptr<Actor> owner = mCreator.lock();
  if (!owner) return mCharacterList;
  // Takes the first targeted character alone. If it is alive but in the wrong group the result is
  // empty; only with no target, an empty list or an expired first entry does the search go on by
  // area.
  if (relation == CR_Enemy) {
    if (Target* target = DamageTargetOf(*owner)) {
      auto& list = target->getCharacterList();
      if (!list.empty()) {
        if (std::shared_ptr<Character> first = list.front().lock()) {
          if (passesGroup(*first, grp)) mCharacterList.push_back(std::move(first));
          return mCharacterList;
        }
      }
    }
  } else if (relation == CR_Myself) {
    // The group asked for is ignored here: the creator is tested against 0, meaning any group.
    if (passesGroup(*owner, 0)) mCharacterList.push_back(owner);
    return mCharacterList;
  }
  switch (mAreaType) {
    case SA_Fan:
    case SA_Rect:
    case SA_Chain:
      if (CharacterManager* characters = CharacterManager::getSingletonPtr()) {
        mCharacterList = characters->getCharacterList(owner.get(), relation, mAreaType, mArea, mAreaOffset,
                                                      mAreaRotate, mRandCharacterCount, grp, false);
      }
      break;
    case SA_Point: {
      Target* target = DamageTargetOf(*owner);
      if (!target) {
        GE_EXCEPT(ERR_INVALIDPARAMS, "Target is invalid.", "Damage::processArea");
        break;
      }
      const float radius = mArea.x;
      const platform::Vector3 centre = owner->getPosition();
      for (const std::weak_ptr<Character>& entry : target->getCharacterList()) {
        const std::shared_ptr<Character> c = entry.lock();
        if (!c) continue;
        // Whoever is neither the creator nor its enemy counts as an ally.
        CharacterRelation found = CR_Ally;
        if (c.get() == owner.get()) {
          found = CR_Myself;
        } else if (owner->isEnemy(c.get())) {
          found = CR_Enemy;
        }
        if (found != relation) continue;
        if (!passesGroup(*c, grp)) continue;
        // The distance is measured from the creator, not from the target, and a radius of 0 means
        // no limit.
        if (radius != 0 && DistanceSquared(c->getPosition(), centre) > radius * radius) continue;
        mCharacterList.push_back(c);
      }
      break;
    }
    default: break;
  }
  // The hook edits the result through getCharacterList(), and also runs when the area type found
  // nobody. The early returns above bypass it.
  if (DamageManager* damages = DamageManager::getSingletonPtr(); damages && damages->getCharactersInAreaFunc()) {
    damages->getCharactersInAreaFunc()(*this);
  }
  return mCharacterList;
}

void Damage::excute() {
  // Runs before the loop, so rules that a subclass adds here are started too.
  excuteImpl();
  // Starting a rule may fire it at once, and its effects may add rules.
  for (std::size_t i = 0; i < mRules.size(); ++i) {
    if (mRules[i]) mRules[i]->calc();
  }
}

void Damage::pause(bool val) {
  for (DamageRule* rule : mRules) {
    if (rule) rule->pause(val);
  }
}

void Damage::free() {
  mCharacterList.clear();
  // The rules go back while mCreator is still set, since stopping one reaches the creator through
  // this damage.
  for (DamageRule*& rule : mRules) GiveToPool(rule);
  mRules.clear();
  AllocatedObject::free();
}

void Damage::destroy() { AllocatedObject::destroy(); }

// Only sets the damage up; nothing acts until excute() is called. A null c gives a damage without
// creator, whose rules do nothing when they fire.
Damage* DamageManager::createDamage(Character* c) {
  Damage* d = TakeFromPool<Damage>();
  if (!d) return nullptr;
  d->setCreator(c);
  d->setAreaType(SA_Point);
  if (const CharacterAttribute* attr = c ? c->getAttribute() : nullptr) {
    const platform::Vector3 range = attr->getAttackRange(false);
    // For SA_Point only range.x counts, as the search radius.
    d->setArea(range.x, range.y, range.z);
  }
  mDamages.push_back(d);
  if (DamageRule* rule = d->createRule(DR_Character)) {
    rule->setRelation(CR_Enemy);
    // The value itself is 0, so the loss has to come from the calculation hook.
    mPropertyVals.assign(1, 0.0f);
    rule->addProperty(CharacterAttribute::ID_HP, std::string(), mPropertyVals, VT_Num, nullptr, nullptr, false,
                      std::string(), false);
  }
  return d;
}

// The pointer is looked up before it is used, so one not in the list is ignored. It leaves the
// list before going to the pool, so a nested call during the release does not find it again.
void DamageManager::destroyDamage(Damage* d) {
  auto it = std::find(mDamages.begin(), mDamages.end(), d);
  if (!d || it == mDamages.end()) return;
  mDamages.erase(it);
  GiveToPool(d);
}

void DamageManager::destroy() {
  // Moved out first, so that a destroyDamage call made while the damages are being destroyed
  // cannot alter the list being walked.
  const std::vector<Damage*> damages = std::move(mDamages);
  mDamages.clear();
  for (Damage* d : damages) {
    if (d) d->destroy();
  }
  Singleton<DamageManager>::destroy();
}

DamageRule* DamageRuleManager::createRule(DamageRuleType type) {
  // A pool that yields nothing is reported with the same message as an unsupported type.
  DamageRule* rule = type == DR_Character ? TakeFromPool<DamageRuleCharacter>() : nullptr;
  if (!rule) GE_EXCEPT(ERR_INVALIDPARAMS, "This rule type is invalid.", "DamageRuleManager::createRule");
  return rule;
}

}  // namespace GameEngine
