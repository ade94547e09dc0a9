// Damages and their rules. A damage is one use of an attack, skill, buff or projectile by a creator character: its
// rules say when they act (on the engine timer), on whom (a relation, a non-player group, an area), under which
// conditions and which properties they change. DamageManager keeps the live damages and the game's two hooks (the
// damage formula and the area search); DamageRuleManager makes rules by type. Damages, rules and their records are
// pooled: the pools own them, the lists here only name them. Main thread; timer handlers run in the timer's update.
#pragma once

#include <any>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "kernel/allocated_object.h"
#include "kernel/rules/condition.h"
#include "kernel/singleton.h"
#include "kernel/timer.h"
#include "platform/core/lifetime.h"
#include "platform/core/ordered_map.h"

namespace GameEngine {

enum DamageType : std::int32_t { DT_None = 0, DT_Attack = 1, DT_Skill = 2, DT_Buff = 3, DT_Projectile = 4 };

class Damage;

// One property entry of a rule: its values and the change applied last, which stopping the rule gives back.
class PropertyInfo : public AllocatedObject {
 public:
  void free() override;

  std::int32_t id = 0;
  std::vector<float> total;
  std::vector<PropertyValue*> valList;  // pooled; the calculation uses the first
};

// The computed change of one property entry for one character.
class PropertyCalcData : public AllocatedObject {
 public:
  void free() override;

  PropertyInfo* info = nullptr;
  std::vector<float> val;   // the new values
  std::vector<float> last;  // the values before
  std::uint8_t type = 0;    // the kind the calculation hook reported
};

class DamageRule : public AllocatedObject, public platform::Lifetime {
 public:
  using Floats = std::vector<float>;

  DamageRule();
  ~DamageRule() override;

  // Acts on one character that passed the conditions; none for a rule without relation.
  virtual void calcImpl(Actor* c) = 0;
  // Removes the timer event and dissolves the link group.
  virtual void stop();

  // Joins the link group, then starts the timer event.
  void calc();
  void pause(bool val);
  // A source rule owns its conditions and gives them back to the pool when freed. True starts a new list: the
  // conditions the rule owned go back to the pool, borrowed ones are reset and forgotten.
  void setSource(bool val);
  bool isSource() const { return mIsSource; }
  ConditionManager::List& getConditionList() { return mConditions; }
  // Adds a value to the entry of id, making the entry when needed.
  void addProperty(std::int32_t id, const std::string& str, const Floats& vals, ValueType type,
                   const PropertyId* linkId, const PropertyId* factorId, bool isInverse, const std::string& extend,
                   bool isRecover);
  PropertyInfo* getProperty(std::int32_t id) const;
  const platform::OrderedMap<std::int32_t, PropertyInfo*>& getPropertyList() const { return mPropertyList; }
  // Computes, for obj, the new values of every entry into the calculation records.
  void getPropertyCalcDataList(BaseObject* obj);
  const std::vector<PropertyCalcData*>& getPropertyCalcDatas() const { return mPropertyCalcDatas; }

  Damage* getParent() const { return mParent; }
  void setParent(Damage* parent) { mParent = parent; }
  DamageRuleType getType() const { return mType; }
  TimerEventType getTimeType() const { return mTimeType; }
  void setTimeType(TimerEventType type) { mTimeType = type; }
  // Seconds.
  void setTime(float time, float span) { mTime = {time, span}; }
  platform::Vector2 getTime() const { return mTime; }
  CharacterRelation getRelation() const { return mRelation; }
  void setRelation(CharacterRelation relation) { mRelation = relation; }
  std::uint8_t getGroup() const { return mGroup; }
  void setGroup(std::uint8_t group) { mGroup = group; }
  std::uint8_t getPart() const { return mPart; }
  void setPart(std::uint8_t part) { mPart = part; }
  std::uint64_t getLinkGroupId() const { return mLinkGroupId; }
  void setLinkGroupId(std::uint64_t id) { mLinkGroupId = id; }
  void setLinkRule(DamageRule* rule) { mLinkRule = rule; }
  std::int32_t getFactor() const { return mFactor; }
  void setFactor(std::int32_t factor) { mFactor = factor; }
  bool isFromParent() const { return mIsFromParent; }
  const std::shared_ptr<TimerEvent>& getTimerEvent() const { return mTimerEvent; }

  void free() override;
  void destroy() override;

 protected:
  // False keeps the entry from the generic computation; the kind may fill the working lists itself.
  virtual bool _doPropertyCalc(BaseObject* obj, std::int32_t id, PropertyInfo& info) { return true; }
  void onTimer(float timeElapsed, const std::any& data, bool isPass);
  std::shared_ptr<Actor> creator() const;
  void clearCalcDatas();
  // Owned conditions go back to the pool, borrowed ones are reset; the list is emptied.
  void releaseConditions();

  Damage* mParent = nullptr;
  DamageRuleType mType = DR_None;
  platform::OrderedMap<std::int32_t, PropertyInfo*> mPropertyList;
  ConditionManager::List mConditions;
  CharacterRelation mRelation = CR_Null;
  std::uint8_t mGroup = 0;  // non-player group filter, 0 for any
  std::uint8_t mPart = 0;
  bool mIsSource = false;
  TimerEventType mTimeType = TEVE_NONE;
  platform::Vector2 mTime{0, 0};
  std::shared_ptr<TimerEvent> mTimerEvent;
  std::int32_t mCount = 0;
  std::uint64_t mLinkGroupId = 0;
  bool mIsStopped = false;
  DamageRule* mLinkRule = nullptr;  // not owned
  bool mIsFromParent = false;       // the targets' current values are not read
  std::int32_t mFactor = 1;
  Floats mValues;
  Floats mPropertyValues;
  Floats mLinkValues;
  Floats mFactorValues;
  std::vector<PropertyCalcData*> mPropertyCalcDatas;
};

// The rule that changes characters: hit points through the character's hit-point operations, shared with its link
// group, every other property directly; recoverable changes go back when the rule stops.
class DamageRuleCharacter : public DamageRule {
 public:
  DamageRuleCharacter() { mType = DR_Character; }

  void calcImpl(Actor* c) override;
  // Stops, then gives the last character its recoverable changes back.
  void stop() override;
  void free() override;
  void destroy() override;

  void setFromParent(bool val) { mIsFromParent = val; }
  void setFromKind(std::uint8_t kind) { mFromKind = kind; }
  std::uint8_t getFromKind() const { return mFromKind; }
  std::shared_ptr<Character> getCharacter() const { return mCharacter.lock(); }

 protected:
  bool _doPropertyCalc(BaseObject* obj, std::int32_t id, PropertyInfo& info) override;
  void _calcHP(Character& character, PropertyCalcData& record);
  // Shares the loss out among the link group; true when the character itself was one of those changed.
  bool _calcLink(Character& character, PropertyCalcData& record);

  std::weak_ptr<Character> mCharacter;
  std::uint8_t mFromKind = 0;
};

class Damage : public AllocatedObject {
 public:
  // Makes a rule of the type through the rule manager and takes it as this damage's own.
  DamageRule* createRule(DamageRuleType type);
  // The characters the rules act on: a single target for the enemy and self relations, else by area type; the area
  // hook has the last word for area searches.
  const std::vector<std::shared_ptr<Actor>>& processArea(CharacterRelation relation, std::uint8_t grp);
  // Starts every rule.
  void excute();
  void pause(bool val);

  void setAreaType(SearchAreaType type) { mAreaType = type; }
  SearchAreaType getAreaType() const { return mAreaType; }
  void setArea(float x, float y, float z) { mArea = {x, y, z}; }
  const platform::Vector3& getArea() const { return mArea; }
  DamageType getType() const { return mType; }
  std::shared_ptr<Actor> getCreator() const { return mCreator.lock(); }
  void setCreator(Actor* creator);
  const std::vector<DamageRule*>& getRules() const { return mRules; }
  std::vector<std::shared_ptr<Actor>>& getCharacterList() { return mCharacterList; }

  void free() override;
  void destroy() override;

 protected:
  virtual void excuteImpl() {}
  bool passesGroup(Actor& candidate, std::uint8_t grp) const;

  std::weak_ptr<Actor> mCreator;
  DamageType mType = DT_None;
  std::vector<DamageRule*> mRules;  // owned, pooled
  SearchAreaType mAreaType = SA_None;
  platform::Vector3 mArea{0, 0, 0};  // for SA_Point x is the radius around the creator, 0 for no limit
  platform::Vector3 mAreaOffset{0, 0, 0};
  platform::Vector3 mAreaRotate{0, 0, 0};
  std::int32_t mRandCharacterCount = 0;
  std::int32_t mRandRuleCount = 0;
  std::vector<std::shared_ptr<Actor>> mCharacterList;
};

class DamageManager : public Singleton<DamageManager> {
 public:
  // The value of one property change: (rule, character, the entry being computed, kind); a kind of 3 cancels the
  // whole calculation for that character.
  using OnCalculateFunc =
      platform::Delegate<float(DamageRule& rule, BaseObject* obj, PropertyInfo& info, std::uint8_t& kind)>;
  using OnCharactersInAreaFunc = platform::Delegate<void(Damage& damage)>;

  // A damage of c against its enemy: one character rule that removes hit points, as the calculation hook decides.
  Damage* createDamage(Character* c);
  // Gives a live damage back to its pool; nothing for one this manager does not hold.
  void destroyDamage(Damage* d);
  const std::vector<Damage*>& getDamages() const { return mDamages; }
  const OnCalculateFunc& getCalcFunc() const { return mFunc; }
  const OnCharactersInAreaFunc& getCharactersInAreaFunc() const { return mOnCharactersInAreaFunc; }
  void destroy() override;

 protected:
  std::vector<Damage*> mDamages;
  OnCalculateFunc mFunc;
  OnCharactersInAreaFunc mOnCharactersInAreaFunc;
  std::vector<float> mPropertyVals;
};

class DamageRuleManager : public Singleton<DamageRuleManager> {
 public:
  // A character rule from the pool; any other type is reported and gives none.
  DamageRule* createRule(DamageRuleType type);
  void destroy() override { Singleton<DamageRuleManager>::destroy(); }
};

}  // namespace GameEngine
