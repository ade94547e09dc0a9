// Conditions over the properties of world-model objects, and the threshold and property references that conditions
// and damage rules share. A condition compares one property of its object with a threshold; ConditionManager makes
// conditions from the pool and decides whether an ordered list passes, "and" binding tighter than "or". Conditions
// are pooled: the pool owns them, lists only name them. Main thread; a condition is not re-entrant.
#pragma once

#include <any>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "kernel/allocated_object.h"
#include "kernel/singleton.h"
#include "kernel/world/character.h"

namespace GameEngine {

enum ConditionOperator : std::int32_t {
  CO_Less = 0,
  CO_LessEqual = 1,
  CO_Equal = 2,
  CO_NotEqual = 3,
  CO_Greater = 4,
  CO_GreaterEqual = 5,
};

enum ConditionType : std::int32_t {
  CT_NONE = 0,
  CT_TIMER = 1,
  CT_IO = 2,
  CT_Character = 3,
  CT_UI = 4,
  CT_Level = 5,
  CT_Skill = 6,
  CT_Buff = 7,
  CT_Item = 8,
};

enum LogicType : std::int32_t { LT_None = 0, LT_And = 1, LT_Or = 2 };

enum ValueType : std::int32_t { VT_Num = 0, VT_Ratio = 1, VT_Range = 2, VT_Times = 3 };

// The kind of object a property belongs to, and the kind of a damage rule.
enum DamageRuleType : std::int32_t { DR_None = 0, DR_Character = 1, DR_Skill = 2, DR_Buff = 3, DR_Item = 4, DR_Npc = 5 };

// A reference to a property: of the object itself, or of an item in its inventory, or of the creator.
struct PropertyId {
  std::int32_t id = 0;      // 0: no property
  std::int32_t dataId = 0;  // for item properties the index of the item
  DamageRuleType type = DR_None;
  bool isFromCreator = false;  // "@" in the rule text

  void clear() {
    id = 0;
    dataId = 0;
    type = DR_Character;
    isFromCreator = false;
  }
};

// A threshold of a condition, or the value of a property change of a damage rule.
class PropertyValue : public AllocatedObject {
 public:
  // vals[0] on its own, scaled by the linked value, in steps of the linked value, or every n-th time; then the
  // factor; then the clamp range that may follow the numbers.
  float getValue(float linkVal, float factor, float other) const;
  void free() override;

  ValueType type = VT_Num;
  std::vector<float> vals{0.0f};
  std::string str;  // the value's text when it was not a number
  PropertyId linkId;
  PropertyId factorId;
  bool isInverse = false;
  std::string extend;
  bool isRecover = false;
};

class Condition : public AllocatedObject {
 public:
  // parent: the trigger or damage rule asking, handed to the property read; creator: the object that "@" reads.
  virtual bool isPass(const std::any& parent, BaseObject* creator) = 0;
  virtual void reset() {}

  // The operator applied to (left, right); an operator value outside the enumeration logs and gives false.
  bool compare(float left, float right) const;

  ConditionType getType() const { return mType; }
  LogicType getLogic() const { return mLogic; }
  void setLogic(LogicType logic) { mLogic = logic; }
  ConditionOperator getOperator() const { return mOperator; }
  void setOperator(ConditionOperator op) { mOperator = op; }
  float getValue() const { return mValue; }
  void setValue(float value) { mValue = value; }

 protected:
  ConditionType mType = CT_NONE;
  LogicType mLogic = LT_None;
  ConditionOperator mOperator = CO_Equal;
  float mValue = 0;
};

class ConditionProperty : public Condition {
 public:
  using Floats = std::vector<float>;

  void setPropertyID(std::int32_t id, std::span<const float> vals, ValueType type, const PropertyId& linkId,
                     const PropertyId& factorId, bool isRecover);
  std::int32_t getPropertyID() const { return mPropertyId; }
  CharacterRelation getCharacterRelation() const { return mRelation; }
  void setCharacterRelation(CharacterRelation relation) { mRelation = relation; }
  std::uint32_t getDataId() const { return mDataId; }
  void setDataId(std::uint32_t id) { mDataId = id; }
  const PropertyValue& getThreshold() const { return mPropertyValue; }
  // The object compared; none once it is gone.
  std::shared_ptr<BaseObject> getObject() const { return mObject.lock(); }

  virtual void setCharacter(Actor* c);
  virtual bool syncObject() { return true; }

  // The values of the referenced property into vals; vals is left alone for no reference. False when the object to
  // read from is missing or has no such property.
  static bool getPropertyValue(BaseObject* obj, const PropertyId& id, Floats& vals, BaseObject* creator);

  bool isPass(const std::any& parent, BaseObject* creator) override;
  // Forgets the object and the working lists.
  void reset() override;
  // Back to a blank property condition, logic, operator and value included.
  void free() override;

 protected:
  void setObject(BaseObject* obj);

  CharacterRelation mRelation = CR_Myself;
  std::int32_t mPropertyId = -1;
  PropertyValue mPropertyValue;
  std::weak_ptr<BaseObject> mObject;
  std::uint32_t mDataId = 0;
  // Scratch lists of one evaluation.
  Floats mValues;
  Floats mPropertyValues;
  Floats mLinkValues;
  Floats mFactorValues;
};

// A property condition on a character, or on the character the given one relates to.
class ConditionPropertyCharacter : public ConditionProperty {
 public:
  ConditionPropertyCharacter() { mType = CT_Character; }

  // None changes nothing; an enemy relation looks at the first character of c's target.
  void setCharacter(Actor* c) override;
};

class ConditionManager : public Singleton<ConditionManager> {
 public:
  using List = std::vector<Condition*>;

  // A character condition from the pool; any other type is reported and gives none.
  Condition* createCondition(ConditionType type);
  // Back to its pool.
  void destroyCondition(Condition* cond);
  // Conditions read left to right as a sum of products: an "or" reached with a passing product ends the walk, and a
  // product is skipped after its first failure. An empty list passes. c, when given, becomes the object of the
  // character-like conditions first.
  bool isPass(const List& list, Actor* c, BaseObject* creator, const std::any& parent);
};

}  // namespace GameEngine
