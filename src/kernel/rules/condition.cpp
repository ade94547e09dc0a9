/*
 * Decides whether lists of conditions hold for an actor. ConditionManager::isPass hands the actor
 * to each condition that needs one and joins the results by their and/or logic. A
 * ConditionProperty reads a property of its object, works out the number to compare it with
 * through PropertyValue::getValue, and leaves the verdict to compare. Conditions come from a pool,
 * so free must bring their state back to the defaults before the next use.
 */
#include "kernel/rules/condition.h"

#include <cmath>
#include <limits>

#include "kernel/exception.h"
#include "kernel/log_manager.h"
#include "kernel/rules/pooled.h"
#include "kernel/world/item.h"

namespace GameEngine {

namespace {

// A missing entry reads as 0, so a short list is never indexed past its end.
float At(const std::vector<float>& vals, std::size_t i) { return i < vals.size() ? vals[i] : 0.0f; }

// A float truncated toward zero to 32 bits; NaN and values out of range give the lowest value, as the hardware's
// conversion does.
std::int32_t TruncateToInt(float value) {
  // The limits are held as double because float cannot represent 2147483647: it would round to
  // 2147483648, let that value through the check and overflow the cast.
  constexpr double lowest = static_cast<double>(std::numeric_limits<std::int32_t>::min());
  constexpr double highest = static_cast<double>(std::numeric_limits<std::int32_t>::max());
  const double v = std::trunc(static_cast<double>(value));
  if (std::isnan(v) || v < lowest || v > highest) return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(v);
}

// The entry of a link or factor list at i; a shorter list repeats its last entry, an empty one gives `fallback`.
float Paired(const std::vector<float>& vals, std::size_t i, float fallback) {
  if (vals.empty()) return fallback;
  return i < vals.size() ? vals[i] : vals.back();
}

// A character's own target for characters, the actor's otherwise.
Target* TargetOf(Actor& c) {
  if (auto* character = dynamic_cast<Character*>(&c)) return character->getTarget().get();
  return c.getTarget().get();
}

}  // namespace

float PropertyValue::getValue(float linkVal, float factor, float other) const {
  float a = 0;
  // k counts the entries the formula uses up; the two after them, when present, are the lower and
  // upper bound of the result.
  std::size_t k = 0;
  switch (type) {
    case VT_Num:
      a = At(vals, 0);
      k = 1;
      break;
    case VT_Ratio:
      // With vals {0.5, 10, 100} and a link value of 300 this gives 150, which the bounds cut to
      // 100 when the factor is 1.
      a = At(vals, 0) * linkVal;
      k = 1;
      break;
    case VT_Range:
      // Whole steps only: with vals {10, 3} and a link value of 47, 4.7 is cut to 4 and the result
      // is 12.
      a = static_cast<float>(TruncateToInt(linkVal / At(vals, 0))) * At(vals, 1);
      k = 2;
      break;
    case VT_Times:
      // Gives `other` itself for a nonzero multiple and a different number otherwise, so that a
      // test for equality works as a divisibility test. With vals {5}, 15 gives 15, 12 gives 11
      // and 0 gives -1.
      a = (other != 0 && std::fmod(other, At(vals, 0)) == 0) ? other : other - 1;
      k = 1;
      break;
    default: break;
  }
  if (isInverse) {
    // A factor of 4 turns 12 into 3 here and into 48 in the other branch. A factor of 0 leaves the
    // value as it is.
    if (factor != 0) a = (1 / factor) * a;
  } else {
    a = a * factor;
  }
  // The bounds apply after the factor. The upper one is tested last, so it wins if the two are
  // swapped.
  if (vals.size() >= k + 2) {
    if (a < vals[k]) a = vals[k];
    if (a > vals[k + 1]) a = vals[k + 1];
  }
  return a;
}

void PropertyValue::free() {
  str.clear();
  type = VT_Num;
  linkId.clear();
  factorId.clear();
  extend.clear();
  isInverse = false;
  isRecover = false;
  vals.clear();
  AllocatedObject::free();
}

// The comparison is exact, with no tolerance. NaN on either side fails every operator but
// CO_NotEqual.
bool Condition::compare(float left, float right) const {
  switch (mOperator) {
    case CO_Less: return left < right;
    case CO_LessEqual: return left <= right;
    case CO_Equal: return left == right;
    case CO_NotEqual: return left != right;
    case CO_Greater: return left > right;
    case CO_GreaterEqual: return left >= right;
  }
  if (LogManager* logs = LogManager::getSingletonPtr()) {
    logs->logMessage(LML_CRITICAL, "Operator of condition is invalid.", "Condition::isPass");
  }
  return false;
}

// The numbers are copied, so the span need only last for the call. The operator and isInverse are
// left as they were.
void ConditionProperty::setPropertyID(std::int32_t id, std::span<const float> vals, ValueType type, const PropertyId& linkId,
                                      const PropertyId& factorId, bool isRecover) {
  mPropertyId = id;
  mPropertyValue.linkId = linkId;
  mPropertyValue.factorId = factorId;
  mPropertyValue.type = type;
  mPropertyValue.isRecover = isRecover;
  mPropertyValue.vals.assign(vals.begin(), vals.end());
}

void ConditionProperty::setObject(BaseObject* obj) {
  if (!obj) {
    mObject.reset();
    return;
  }
  // Held weakly, so a condition never keeps its object alive. An object that no shared_ptr owns
  // gives an empty reference and counts as absent.
  mObject = obj->weak_from_this();
}

void ConditionProperty::setCharacter(Actor* c) { setObject(c); }

bool ConditionProperty::getPropertyValue(BaseObject* obj, const PropertyId& id, Floats& vals, BaseObject* creator) {
  // Id 0 means that nothing is referred to. `vals` stays untouched, so callers fill in their
  // default beforehand.
  if (id.id == 0) return true;
  BaseObject* source = id.isFromCreator ? creator : obj;
  BaseObject* from = nullptr;
  if (id.type == DR_Character) {
    from = source;
  } else if (id.type == DR_Item) {
    // An item is looked up by its data id in the inventory of the source, which must be a
    // character; otherwise the look-up fails.
    auto* character = dynamic_cast<Character*>(source);
    Inventory* inventory = character ? character->getInventory() : nullptr;
    from = inventory ? inventory->getItem(0, static_cast<std::int32_t>(id.dataId)) : nullptr;
  }
  if (!from) return false;
  const PropertyType* t = nullptr;
  bool hasVal = false;
  return from->getProperty(id.id, vals, t, hasVal, false, std::any{});
}

bool ConditionProperty::isPass(const std::any& parent, BaseObject* creator) {
  if (!syncObject()) return false;
  const std::shared_ptr<BaseObject> object = mObject.lock();
  mValues.clear();
  bool hasVal = false;
  if (object) {
    mValues.push_back(mValue);
    const PropertyType* t = nullptr;
    if (!object->getProperty(mPropertyId, mValues, t, hasVal, false, parent)) return false;
  } else {
    // Without a live object the property counts as 0, so CO_Less against a plain 5 still passes.
    mValues.push_back(0);
  }
  // A property of no numbers (an empty array) has nothing to compare.
  if (mValues.empty()) return false;
  mPropertyValues.clear();
  // A property that sets hasVal is compared with 1, and the configured numbers are not used.
  if (hasVal) {
    mPropertyValues.push_back(1);
  } else {
    // Without a link the property's own values serve as link values, and without a factor 1 is
    // used. For a property of 40, VT_Ratio with vals {0.5} and a link value of 100, the right side
    // is 50, so CO_Less passes.
    mLinkValues = mValues;
    if (!getPropertyValue(object.get(), mPropertyValue.linkId, mLinkValues, creator)) return false;
    mFactorValues.assign(1, 1.0f);
    if (!getPropertyValue(object.get(), mPropertyValue.factorId, mFactorValues, creator)) return false;
    mPropertyValues = mValues;
    for (std::size_t i = 0; i < mPropertyValues.size(); ++i) {
      mPropertyValues[i] = mPropertyValue.getValue(Paired(mLinkValues, i, mValues[i]), Paired(mFactorValues, i, 1),
                                                   mValues[i]);
    }
  }
  // Only the first pair decides, though the right side is worked out for each entry.
  return compare(mValues[0], mPropertyValues[0]);
}

// Drops the object and the computed numbers but keeps the operator, property id and configured
// value, so the condition can be evaluated again. free clears those as well.
void ConditionProperty::reset() {
  mObject.reset();
  mValues.clear();
  mPropertyValues.clear();
  mLinkValues.clear();
  mFactorValues.clear();
}

void ConditionProperty::free() {
  // A condition taken from the pool again must not keep its last logic: the first condition of a list is never given
  // one, and a left-over "or" there would pass the whole list unseen.
  mLogic = LT_None;
  mOperator = CO_Equal;
  mValue = 0;
  mRelation = CR_Null;
  mPropertyId = 0;
  mPropertyValue.free();
  mObject.reset();
  mDataId = 0;
  mValues.clear();
  mPropertyValues.clear();
  mLinkValues.clear();
  mFactorValues.clear();
  AllocatedObject::free();
}

void ConditionPropertyCharacter::setCharacter(Actor* c) {
  // Null is ignored, so the object from an earlier call stays.
  if (!c) return;
  switch (mRelation) {
    // These relations do not take their object from `c`; whatever was set before stays.
    case CR_Attack:
    case CR_Kill:
    case CR_Lock:
    case CR_Parent: break;
    case CR_Enemy:
      if (Target* target = TargetOf(*c)) {
        auto& list = target->getCharacterList();
        if (!list.empty()) {
          // The lock keeps the first target alive during setObject. If it is already gone, null is
          // passed and the object is cleared; an empty list leaves the earlier object.
          const std::shared_ptr<Character> first = list.front().lock();
          setObject(first.get());
        }
      }
      break;
    default: setObject(c); break;
  }
  if (mObject.expired()) {
    if (LogManager* logs = LogManager::getSingletonPtr()) logs->log("Character is null in condition!!!");
  }
}

Condition* ConditionManager::createCondition(ConditionType type) {
  // Only CT_Character can be made here; another type is reported and gives null.
  Condition* cond = type == CT_Character ? TakeFromPool<ConditionPropertyCharacter>() : nullptr;
  if (!cond) GE_EXCEPT(ERR_INVALIDPARAMS, "This condition type is invalid.", "ConditionManager::createCondition");
  return cond;
}

void ConditionManager::destroyCondition(Condition* cond) {
  GiveToPool(cond);
}

bool ConditionManager::isPass(const List& list, Actor* c, BaseObject* creator, const std::any& parent) {
  // An empty list passes. "And" binds tighter than "or": for false, and true, or true, and false,
  // the second is skipped, the third makes the result true and the fourth makes it false.
  bool result = true;
  for (Condition* cond : list) {
    if (!cond) continue;
    const ConditionType type = cond->getType();
    if (c && (type == CT_Character || type == CT_Skill || type == CT_Buff || type == CT_Item)) {
      // An actor that is not a Character is passed on as null.
      if (auto* property = dynamic_cast<ConditionProperty*>(cond)) property->setCharacter(dynamic_cast<Character*>(c));
    }
    if (cond->getLogic() == LT_Or) {
      // The group before this "or" has passed, so the rest of the list cannot change the outcome.
      if (result) return true;
    } else if (!result) {
      // A failed group skips its remaining "and" conditions up to the next "or".
      continue;
    }
    result = cond->isPass(parent, creator);
  }
  return result;
}

}  // namespace GameEngine
