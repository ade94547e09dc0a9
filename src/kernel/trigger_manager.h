// Triggers: a list of conditions joined to two lists of timed events. A touch that finds the conditions passing runs
// the true actions and makes the trigger active; a touch that finds an active trigger's conditions failing runs the
// false actions, ends the damages its hit actions started and makes it inactive. The kinds add their own data: UI
// triggers (the notification badges), character and level triggers (touched when a watched property changes), and
// the box and sphere area triggers, whose shape and position the host tests against. TriggerManager makes triggers
// through factories by kind name, gives them ids and keeps them by id. Conditions are borrowed, not owned; the
// actions belong to the event manager. Main thread; delayed actions start from the engine timer's update.
#pragma once

#include <any>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "kernel/allocated_object.h"
#include "kernel/creator.h"
#include "kernel/singleton.h"
#include "kernel/utilities.h"
#include "platform/core/event.h"
#include "platform/core/lifetime.h"
#include "platform/core/ordered_map.h"
#include "platform/math/math.h"

namespace GameEngine {

class Actor;
class Character;
class Condition;
class Damage;
class Event;
class SceneObject;
class TimerEvent;
enum CharacterRelation : std::int32_t;

// The description a trigger is saved to and loaded from.
struct TriggerInfo {
  virtual ~TriggerInfo() = default;

  std::uint32_t id = 0;
  std::string type;
  std::int32_t round = 0;
  std::int32_t mask = 0;
  float rate = 0;
  std::vector<std::shared_ptr<Event>> trueActions;
  std::vector<std::shared_ptr<Event>> falseActions;
  std::vector<std::uint64_t> linkIds;
  std::vector<Condition*> conditions;
};

struct TriggerAreaInfo : TriggerInfo {
  platform::Vector3 position{0, 0, 0};
  std::string resource;
  std::string resType;
};

struct TriggerBoxInfo : TriggerAreaInfo {
  platform::Quaternion rotation{0, 0, 0, 0};
  platform::Vector3 size{1, 1, 1};
};

struct TriggerSphereInfo : TriggerAreaInfo {
  float radius = 1;
};

struct TriggerCharacterInfo : TriggerInfo {
  std::uint32_t dogId = 0;
  std::uint32_t dataId = 0;
  std::int32_t propertyId = 0;
};

class Trigger : public AllocatedObject, public platform::Lifetime {
 public:
  using onCheck = platform::Delegate<bool(Trigger& trigger)>;
  // active: true when the trigger became or stayed active, false when it became inactive.
  using onActive = platform::Delegate<void(Trigger& trigger, bool active)>;
  using Actions = std::vector<std::shared_ptr<Event>>;
  using Conditions = std::vector<Condition*>;

  explicit Trigger(std::uint64_t id = 0);
  ~Trigger() override;

  // Evaluates the conditions and runs the true or false path; returns whether the trigger is active, false while
  // disabled or once its maximum of true runs is reached.
  bool touch();
  // The pre-check, then the conditions with the bound scene object as creator.
  virtual bool checkConditions();
  // Schedules every event of the list that acts on itself; the trigger is active exactly after the true list.
  virtual void doActionList(const Actions& list);

  void addCondition(Condition* cond) { mConditions.push_back(cond); }
  void removeCondition(Condition* cond);
  const Conditions& getConditionList() const { return mConditions; }
  void addAction(const std::shared_ptr<Event>& act, bool result);
  void removeAction(const Event* act, bool result);
  const Actions& getTrueActions() const { return mTrueActions; }
  const Actions& getFalseActions() const { return mFalseActions; }
  void addOther(std::uint64_t id);
  void removeOther(std::uint64_t id);
  const platform::OrderedMap<std::uint64_t, std::shared_ptr<Actor>>& getOthers() const { return mOthers; }
  const std::vector<Damage*>& getDamages() const { return mDamages; }

  // A disabled trigger does nothing when touched; disabling pauses the damages of its hit actions and enabling lets
  // them run again.
  void setEnable(bool val);
  // The most true runs; 0 for no limit.
  void setActiveCount(std::uint8_t count) { mActiveCountMax = count; }
  std::uint8_t getActiveCount() const { return mActiveCount; }
  virtual void reset() { mIsActive = false; }
  void internelActive() { mIsActive = true; }
  bool IsActive() const { return mIsActive; }
  bool IsEnable() const { return mIsEnable; }

  virtual void fromInfo(const TriggerInfo& info);
  virtual void toInfo(TriggerInfo& info) const;
  // Empties the condition and action lists; nothing is destroyed.
  virtual void clear();
  // Cancels the actions still waiting to start, destroys the actions through the event manager (which cancels what
  // they left waiting) and the damages through the damage manager.
  void free() override;
  void destroy() override;

  const std::string& getType() const { return mType; }
  std::uint64_t getId() const { return mId; }
  std::uint32_t getLocalId() const { return mLocalId; }
  void setLocalId(std::uint32_t id) { mLocalId = id; }
  const std::shared_ptr<SceneObject>& getObject() const { return mObject; }
  void setObject(std::shared_ptr<SceneObject> obj) { mObject = std::move(obj); }
  const std::any& getData() const { return mData; }
  void setData(std::any data) { mData = std::move(data); }
  const std::any& getCreator() const { return mCreator; }
  void setCreator(std::any creator) { mCreator = std::move(creator); }
  std::int32_t getRound() const { return mRound; }
  void setRound(std::int32_t round) { mRound = round; }
  bool isInit() const { return mIsInit; }
  void setInit(bool val) { mIsInit = val; }
  void setIgnoreActive(bool val) { mIsIgnoreActive = val; }
  void setRecover(bool val) { mIsRecover = val; }
  void setCheckFunc(onCheck func) { mCheckFunc = std::move(func); }
  void setFunc(onActive func) { mFunc = std::move(func); }
  std::int32_t getMask() const { return mMask; }
  void setMask(std::int32_t mask) { mMask = mask; }
  std::int32_t getBeHitIndex() const { return mBeHitIndex; }
  void setBeHitIndex(std::int32_t index) { mBeHitIndex = index; }
  float getRate() const { return mRate; }
  void setRate(float rate) { mRate = rate; }

 protected:
  void onActionTimer(float timeElapsed, const std::any& data, bool isPass);
  void onActionEnd(Event& event);
  void destroyDamages();

  std::uint64_t mId;
  std::uint32_t mLocalId = 0;
  std::string mType;
  std::any mData;
  Conditions mConditions;
  float mRate = 0;  // percent; used when above 0 and below 100
  Actions mTrueActions;
  Actions mFalseActions;
  std::vector<Damage*> mDamages;  // started by the hit actions
  std::vector<std::shared_ptr<TimerEvent>> mActionTimers;  // the timers that start the scheduled actions
  std::uint8_t mActiveCount = 0;
  std::uint8_t mActiveCountMax = 0;
  std::int32_t mMask = 0;
  bool mIsInit = false;
  bool mIsActive = false;
  bool mIsEnable = true;
  bool mIsIgnoreActive = false;
  bool mIsRecover = true;  // false: a failing touch of an active trigger disables it instead
  std::shared_ptr<SceneObject> mObject;
  platform::OrderedMap<std::uint64_t, std::shared_ptr<Actor>> mOthers;  // entries may have no actor
  std::any mCreator;
  std::int32_t mRound = 0;
  std::int32_t mBeHitIndex = -1;
  onCheck mCheckFunc;
  onActive mFunc;
};

// What a character keeps to hear of its triggers; the game derives the concrete one.
class TriggerListener : public AllocatedObject {};

class UIHandler : public AllocatedObject {};

class TriggerUI : public Trigger {
 public:
  explicit TriggerUI(std::uint64_t id);

  // An empty name is ignored; otherwise the platform hears of the trigger.
  void setUIName(const std::string& name);
  const std::string& getUIName() const { return mUIName; }
  void destroy() override;

 protected:
  std::string mUIName;
  std::shared_ptr<UIHandler> mUI;
};

// Touched by a character when a watched property changes; with a count it passes once that many characters pass.
class TriggerCharacter : public Trigger {
 public:
  explicit TriggerCharacter(std::uint64_t id);

  // Also the object of every character condition.
  void setCharacter(Character* c);
  std::shared_ptr<Character> getCharacter() const;
  CharacterRelation getRelation() const { return mRelation; }
  bool isAllowOther() const { return mIsAllowOther; }
  void setDogId(std::uint32_t id) { mDogId = id; }
  void setPropertyId(std::int32_t id) { mPropertyId = id; }
  std::int32_t getPropertyId() const { return mPropertyId; }
  const platform::OrderedMap<std::uint64_t, std::weak_ptr<Character>>& getTouchList() const { return mTouchList; }

  bool checkConditions() override;
  void fromInfo(const TriggerInfo& info) override;
  void toInfo(TriggerInfo& info) const override;
  void clear() override;
  void destroy() override;

 protected:
  std::weak_ptr<Character> mCharacter;
  CharacterRelation mRelation;
  std::uint32_t mDogId = 0;
  std::uint32_t mDataId = 0;
  std::int32_t mPropertyId = -1;
  platform::OrderedMap<std::uint64_t, std::weak_ptr<Character>> mTouchList;  // the characters that pass
  std::int32_t mCount = 0;
  bool mIsAllowOther = false;
};

// Touched by a level when the watched property of its attribute changes; the game makes them.
class TriggerLevel : public Trigger {
 public:
  explicit TriggerLevel(std::uint64_t id, std::int32_t propertyId = 0);
  std::int32_t getPropertyId() const { return mPropertyId; }

 protected:
  std::int32_t mPropertyId;
};

// An area with a position; the host decides who is inside and touches the trigger.
class TriggerArea : public Trigger {
 public:
  explicit TriggerArea(std::uint64_t id) : Trigger(id) {}

  void setResource(const std::string& type, const std::string& name);
  const std::string& getResourceName() const { return mResourceName; }
  const std::string& getResourceType() const { return mResourceType; }
  const platform::Vector3& getPosition() const { return mPosition; }
  void fromInfo(const TriggerInfo& info) override;
  void toInfo(TriggerInfo& info) const override;
  // Destroys the bound scene object through the world and lets the host release its own object.
  void destroy() override;

 protected:
  std::weak_ptr<Character> mCharacter;
  platform::Vector3 mPosition{0, 0, 0};
  std::string mResourceName;
  std::string mResourceType;
};

class TriggerBox : public TriggerArea {
 public:
  explicit TriggerBox(std::uint64_t id);

  // The bound scene object moves and turns with the box; it is not scaled.
  void setBox(const platform::Vector3& position, const platform::Quaternion& rotation, const platform::Vector3& size);
  const platform::Quaternion& getOrientation() const { return mOrientation; }
  const platform::Vector3& getSize() const { return mSize; }
  void fromInfo(const TriggerInfo& info) override;
  void toInfo(TriggerInfo& info) const override;

 protected:
  platform::Quaternion mOrientation{0, 0, 0, 0};
  platform::Vector3 mSize{1, 1, 1};
};

class TriggerSphere : public TriggerArea {
 public:
  explicit TriggerSphere(std::uint64_t id);

  void setSphere(const platform::Vector3& position, float r);
  float getRadius() const { return mRadius; }
  void fromInfo(const TriggerInfo& info) override;
  void toInfo(TriggerInfo& info) const override;

 protected:
  float mRadius = 1;
};

template <typename Kind>
class TriggerFactoryOf : public IFactory {
 public:
  std::string getType() const override { return Kind::FACTORY_TYPE_NAME; }
  std::shared_ptr<AllocatedObject> createInstance(std::uint64_t id, const std::any&) override {
    return std::make_shared<typename Kind::Made>(id);
  }
  std::shared_ptr<AllocatedObject> createInstance(const std::string&, const std::any&) override { return nullptr; }
  void destroyInstance(const std::shared_ptr<AllocatedObject>& obj) override {
    if (obj) obj->destroy();
  }
};

class TriggerUIFactory : public TriggerFactoryOf<TriggerUIFactory> {
 public:
  using Made = TriggerUI;
  static inline const std::string FACTORY_TYPE_NAME = "UI";
};
class TriggerCharacterFactory : public TriggerFactoryOf<TriggerCharacterFactory> {
 public:
  using Made = TriggerCharacter;
  static inline const std::string FACTORY_TYPE_NAME = "Character";
};
class TriggerSphereFactory : public TriggerFactoryOf<TriggerSphereFactory> {
 public:
  using Made = TriggerSphere;
  static inline const std::string FACTORY_TYPE_NAME = "Sphere";
};
class TriggerBoxFactory : public TriggerFactoryOf<TriggerBoxFactory> {
 public:
  using Made = TriggerBox;
  static inline const std::string FACTORY_TYPE_NAME = "Box";
};
// No factory is registered for level triggers.
class TriggerLevelFactory {
 public:
  static inline const std::string FACTORY_TYPE_NAME = "Level";
};

class TriggerManager : public Singleton<TriggerManager> {
 public:
  // Ids below the generated range, for a level's creation and destruction triggers.
  static constexpr std::uint64_t ID_CreateLevel = 0;
  static constexpr std::uint64_t ID_DestroyLevel = 1;

  TriggerManager();
  ~TriggerManager() override;

  // With the next generated id (the first is 100).
  std::shared_ptr<Trigger> createTrigger(const std::string& type, std::uint32_t localId);
  // None for a kind without factory; none, with a critical line, for an id in use.
  std::shared_ptr<Trigger> createTrigger(std::uint64_t id, const std::string& type, std::uint32_t localId);
  void destroyTrigger(const Trigger& t) { destroyTrigger(t.getId()); }
  void destroyTrigger(std::uint64_t id);
  void removeAllTrigger();
  std::shared_ptr<Trigger> getTrigger(std::uint64_t id) const;
  void destroy() override;

 private:
  platform::OrderedMap<std::uint64_t, std::shared_ptr<Trigger>> mTriggers;
  std::unique_ptr<Creator> mCreator;
  std::unique_ptr<Id> mIdGenerator;
};

}  // namespace GameEngine
