// Timed events: one node of a tree of scripted actions. Executing an event launches its start children (each after
// its own delay on the engine timer), runs the kind's own action, and at its end ends or launches its end children
// and leaves the event manager. Events act on their own scene object or on a list of target characters, one target
// per step of a chain in turn mode. EventHit applies a damage and makes its targets take a hit. The event manager
// holds events by id; parents hold their children and the timers that wait to start them. A child names its parent
// only while the parent lives: an end child that starts after its parent has gone has no parent. Main thread.
#pragma once

#include <any>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "kernel/allocated_object.h"
#include "kernel/singleton.h"
#include "kernel/timer.h"
#include "platform/core/event.h"
#include "platform/core/lifetime.h"
#include "platform/core/ordered_map.h"
#include "platform/math/math.h"

namespace GameEngine {

class Character;
class Damage;
class SceneObject;

enum EventType : std::int32_t {
  EVE_EFFECT = 0,
  EVE_AUDIO = 1,
  EVE_MISSILE = 2,
  EVE_ACTION = 3,
  EVE_SHAKE = 4,
  EVE_ANIM = 5,
  EVE_PORTAL = 6,
  EVE_PUNCH = 7,
  EVE_TWEEN = 8,
  EVE_HIT = 9,
  EVE_BACK = 10,
  EVE_OBJECT = 11,
  EVE_CAMERA = 12,
  EVE_CHARACTER = 13,
  EVE_TIP = 14,
  EVE_TRIGGER = 15,
  EVE_IO = 16,
  EVE_UI = 17,
  EVE_Level = 18,
  EVE_NONE = 19,
};

class Event : public AllocatedObject, public platform::Lifetime, public std::enable_shared_from_this<Event> {
 public:
  // How the kind closes. Nested: its CT_ names would clash with the container and condition kinds.
  enum CloseType : std::int32_t { CT_Null = 0, CT_Click = 1, CT_Time = 2, CT_Target = 3, CT_DragEnd = 4, CT_Select = 5 };

  using OnStartFunc = platform::Delegate<void(Event& event, const std::any& data)>;
  using OnEndFunc = platform::Delegate<void(Event& event)>;
  using Targets = std::vector<std::shared_ptr<Character>>;
  using Children = std::vector<std::shared_ptr<Event>>;

  // turnIndex -1 addresses every target.
  Event(std::int32_t id, EventType type, float delayTime = 0);
  ~Event() override;

  // Launches the start children, calls the start callback, then runs the kind's action.
  void execute(const std::any& data);
  // The timer callback that starts the child given as data with this event's data.
  void onEvent(float timeElapsed, const std::any& data, bool isPass);
  // Ends the event, unless its object has been destroyed meanwhile.
  void onPlayEnd(float timeElapsed = 0, const std::any& data = {});
  // Cancels the children still waiting, and aborts every child.
  void abort();
  // Drops the children and the targets, cancels the waiting timers and aborts.
  void destroy() override;

  virtual void setObject(const std::shared_ptr<SceneObject>& obj) { mObject = obj; }
  const std::shared_ptr<SceneObject>& getObject() const { return mObject; }
  // Copies the list.
  void setTargets(const Targets& targets) { mTargets = targets; }
  const Targets& getTargets() const { return mTargets; }
  void setOnStartFunc(OnStartFunc func) { mOnStartFunc = std::move(func); }
  void setOnEndFunc(OnEndFunc func) { mOnEndFunc = std::move(func); }
  // The child joins this event's start or end list, and this event becomes its parent.
  void addStartEvent(const std::shared_ptr<Event>& child);
  void addEndEvent(const std::shared_ptr<Event>& child);
  const Children& getStartEvents() const { return mStartEvents; }
  const Children& getEndEvents() const { return mEndEvents; }

  std::int32_t getId() const { return mId; }
  EventType getType() const { return mType; }
  float getDelayTime() const { return mDelayTime; }
  void setDelayTime(float seconds) { mDelayTime = seconds; }
  bool isEndWithParent() const { return mIsEndWithParent; }
  void setEndWithParent(bool val) { mIsEndWithParent = val; }
  bool IsMyself() const { return mIsMyself; }
  void setMyself(bool val) { mIsMyself = val; }
  bool isInTurn() const { return mIsInTurn; }
  void setInTurn(bool val) { mIsInTurn = val; }
  std::int32_t getTurnIndex() const { return mTurnIndex; }
  void setTurnIndex(std::int32_t index) { mTurnIndex = index; }
  bool isAbort() const { return mIsAbort; }
  // The event whose start or end list holds this one; none once that event has dropped its children or is gone.
  Event* getParent() const { return mParentLife.expired() ? nullptr : mParent; }
  const std::any& getData() const { return mData; }
  const std::vector<std::shared_ptr<TimerEvent>>& getTimerEvents() const { return mTimerEvents; }

  // The settings the kinds read.
  float mTime = 0;
  CloseType mCloseType = CT_Null;
  std::string mValue;
  std::uint32_t mFlag = 0;
  bool mIsHitAction = false;
  platform::Vector3 mPosition{0, 0, 0};

 protected:
  virtual void abortImpl() = 0;
  virtual void executeImpl() = 0;
  virtual void startImpl() {}
  virtual void endImpl() {}

  void _applyStart();
  void _applyEnd();
  // outlivesParent: an end child, which may still wait when this event has gone; the timer that starts it then is
  // the result, for the event manager to keep.
  std::shared_ptr<TimerEvent> launch(Event& child, bool outlivesParent);
  // Takes the waiting child timers off the engine timer; the list stays.
  void cancelTimers();
  void adopt(Event& child);

  Event* mParent = nullptr;  // read through getParent: valid only while mParentLife is
  std::weak_ptr<const void> mParentLife;
  std::int32_t mId;
  float mDelayTime;
  EventType mType;
  Children mStartEvents;
  Children mEndEvents;
  std::any mData;
  bool mIsEndWithParent = false;
  bool mIsAbort = false;
  std::vector<std::shared_ptr<TimerEvent>> mTimerEvents;
  bool mIsMyself = false;
  bool mIsInTurn = false;
  std::int32_t mTurnIndex = -1;
  std::shared_ptr<SceneObject> mObject;
  Targets mTargets;
  OnStartFunc mOnStartFunc;
  OnEndFunc mOnEndFunc;
};

// Applies its damage and makes its object, or its targets, take a hit; then ends.
class EventHit : public Event {
 public:
  EventHit(std::int32_t id, float delayTime = 0) : Event(id, EVE_HIT, delayTime) {}

  Damage* getDamage() const { return mDamage; }
  void setDamage(Damage* damage) { mDamage = damage; }

 protected:
  void abortImpl() override {}
  void executeImpl() override;

  Damage* mDamage = nullptr;  // the damage manager's
};

// Keeps events by id. An event that ends here leaves the manager at once, but its delayed end children still wait on
// the timer: the manager keeps those timers under the event's id until they fire, so destroying the id (as a trigger
// does with its actions when it is freed) cancels the ones that have not started, as destroying a parent cancels the
// children it holds. An end child that has started goes on by itself.
class EventManager : public Singleton<EventManager> {
 public:
  // A second event under one id raises DuplicateKey.
  void registerEvent(const std::shared_ptr<Event>& event);
  std::shared_ptr<Event> getEvent(std::int32_t id) const;
  // Destroys the event registered under id, and cancels the end children that an event of that id left waiting.
  void destroyEvent(std::int32_t id);
  void destroyEvent(const Event& event) { destroyEvent(event.getId()); }
  // Destroys every registered event and cancels every end child left waiting.
  void destroy() override;

  // The timer that starts `child`, an end child of the event of id `parentId` that has left the manager.
  void keepLeftBehind(std::int32_t parentId, std::shared_ptr<TimerEvent> timer, const std::shared_ptr<Event>& child);
  // Called when that timer has fired.
  void forgetLeftBehind(std::int32_t parentId, const Event& child);
  // How many end children of that id still wait.
  std::size_t getLeftBehindCount(std::int32_t parentId) const;

 private:
  struct LeftBehind {
    std::shared_ptr<TimerEvent> timer;
    std::weak_ptr<Event> child;
  };

  friend class Event;

  void cancelLeftBehind(std::int32_t parentId);
  // Destroys the event registered under id, leaving what an event of that id left waiting alone.
  void destroyRegistered(std::int32_t id);

  platform::OrderedMap<std::int32_t, std::shared_ptr<Event>> mEvents;
  platform::OrderedMap<std::int32_t, std::vector<LeftBehind>> mLeftBehind;
};

}  // namespace GameEngine
