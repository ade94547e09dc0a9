// Contact listeners: components that pass a scene object's physics contacts on to actions added by code that wrote
// no component for the object. Twelve single-kind listeners each forward one moment (collision or trigger, 3D or
// 2D, enter, exit or stay) to an event; CollisionTriggerListener keeps one event per kind and lets through one frame
// in six of the lasting ("stay") contacts. All are added on demand with Get and go with their object. Main thread.
#pragma once

#include <any>
#include <map>
#include <memory>

#include "platform/core/event.h"
#include "platform/scene/scene_object.h"

namespace mq::MiniGameBase {

// Events with one argument; actions run in the order they were added.
template <typename T>
class PhysicsEvent : public platform::Event<T> {
 public:
  PhysicsEvent() = default;
};
// Behaves like PhysicsEvent but is a type of its own, and it carries trigger contacts as well as
// collisions. The casts in CollisionTriggerListener name this type exactly, so an entry holding a
// PhysicsEvent would make them throw std::bad_any_cast.
template <typename T>
class CollisionEvent : public platform::Event<T> {
 public:
  CollisionEvent() = default;
};

using CollisionRecord = const platform::Collision&;
using OtherCollider = platform::Component&;

// The shared work of the single-kind listeners: one event, made at the first registration.
template <typename T>
class SingleContactEvent {
 public:
  using Action = platform::Delegate<void(T)>;
  // The event is made here and not with the listener, so a listener without registrations holds a
  // null pointer, and the other methods test for that.
  void s_Register(Action action) {
    if (!mEvents) mEvents = std::make_unique<PhysicsEvent<T>>();
    mEvents->Add(std::move(action));
  }
  void s_UnRegister(const Action& action) {
    if (mEvents) mEvents->Remove(action);
  }
  // No method resets mEvents, so an action that calls UnRegister on its own listener changes the
  // list but does not destroy the event being invoked.
  void Dispatch(T value) {
    if (mEvents) mEvents->Invoke(value);
  }
  // Empties the event but keeps the object, so a later s_Register adds to the same one.
  void RemoveAll() {
    if (mEvents) mEvents->Clear();
  }
  // Tells whether a registration was ever made, not whether an action is left: after one
  // s_Register and its s_UnRegister it still answers true.
  bool HasEvent() const { return mEvents != nullptr; }

 private:
  std::unique_ptr<PhysicsEvent<T>> mEvents;
};

// Makes one listener class. Moment must name a virtual method of Behaviour that takes Arg, since
// the override keyword makes a mismatch fail to compile. Get returns the listener already on the
// object before adding one, so separate callers share one event. The class name is also turned
// into the registered type name: CollisionExitListener gives
// "mq::MiniGameBase::CollisionExitListener".
#define MQ_CONTACT_LISTENER(Name, Arg, Moment)                                                   \
  class Name : public platform::Behaviour {                                                     \
    HRX_OBJECT(Name, platform::Behaviour, "mq::MiniGameBase::" #Name)                            \
                                                                                                 \
   public:                                                                                       \
    using Action = SingleContactEvent<Arg>::Action;                                              \
    static void Describe(platform::Type<Name>& type) {}                                          \
    static Name& Get(platform::SceneObject& object) {                                            \
      if (auto* found = object.GetComponent<Name>()) return *found;                              \
      return object.AddComponent<Name>();                                                        \
    }                                                                                            \
    void Register(Action action) { events_.s_Register(std::move(action)); }                      \
    void UnRegister(const Action& action) { events_.s_UnRegister(action); }                      \
    void Dispatch(Arg value) { events_.Dispatch(value); }                                        \
    bool HasEvent() const { return events_.HasEvent(); }                                         \
    void Moment(Arg value) override { Dispatch(value); }                                         \
                                                                                                 \
   private:                                                                                      \
    void OnDestroy() override { events_.RemoveAll(); }                                           \
    SingleContactEvent<Arg> events_;                                                             \
  };

// Arg and Moment have to agree: the OnCollision moments take the collision record, the OnTrigger
// moments the other collider. Both are reference types, so Dispatch hands the contact on without
// copying it.
MQ_CONTACT_LISTENER(CollisionEnterListener, CollisionRecord, OnCollisionEnter)
MQ_CONTACT_LISTENER(CollisionExitListener, CollisionRecord, OnCollisionExit)
MQ_CONTACT_LISTENER(CollisionStayListener, CollisionRecord, OnCollisionStay)
MQ_CONTACT_LISTENER(CollisionEnter2DListener, CollisionRecord, OnCollisionEnter2D)
MQ_CONTACT_LISTENER(CollisionExit2DListener, CollisionRecord, OnCollisionExit2D)
MQ_CONTACT_LISTENER(CollisionStay2DListener, CollisionRecord, OnCollisionStay2D)
MQ_CONTACT_LISTENER(TriggerEnterListener, OtherCollider, OnTriggerEnter)
MQ_CONTACT_LISTENER(TriggerExitListener, OtherCollider, OnTriggerExit)
MQ_CONTACT_LISTENER(TriggerStayListener, OtherCollider, OnTriggerStay)
MQ_CONTACT_LISTENER(TriggerEnter2DListener, OtherCollider, OnTriggerEnter2D)
MQ_CONTACT_LISTENER(TriggerExit2DListener, OtherCollider, OnTriggerExit2D)
MQ_CONTACT_LISTENER(TriggerStay2DListener, OtherCollider, OnTriggerStay2D)

#undef MQ_CONTACT_LISTENER

// One event per contact kind; the four stay kinds pass a frame filter (one frame in six while CheckFilterFrame) and
// only while registrations for the kind are outstanding.
class CollisionTriggerListener : public platform::Behaviour {
  HRX_OBJECT(CollisionTriggerListener, platform::Behaviour, "mq::MiniGameBase::CollisionTriggerListener")

 public:
  // Values 0 to 5 carry a CollisionRecord, 6 to 11 an OtherCollider. Within each half the 2D kind
  // is the 3D kind plus 3, and a trigger kind is its collision kind plus 6: CollisionStay is 2,
  // CollisionStay2D 5, TriggerStay 8 and TriggerStay2D 11.
  enum class EventName {
    CollisionEnter = 0,
    CollisionExit = 1,
    CollisionStay = 2,
    CollisionEnter2D = 3,
    CollisionExit2D = 4,
    CollisionStay2D = 5,
    TriggerEnter = 6,
    TriggerExit = 7,
    TriggerStay = 8,
    TriggerEnter2D = 9,
    TriggerExit2D = 10,
    TriggerStay2D = 11,
  };
  static constexpr bool CheckFilterFrame = true;
  // Five frames are held back for each one that passes, which gives the cycle of six.
  static constexpr int FilterFrameCount = 5;
  using CollisionAction = platform::Delegate<void(CollisionRecord)>;
  using TriggerAction = platform::Delegate<void(OtherCollider)>;

  static void Describe(platform::Type<CollisionTriggerListener>& type) {}
  static CollisionTriggerListener& Get(platform::SceneObject& object);
  CollisionTriggerListener();

  // T must be the argument type that belongs to the kind, reference included, because the first
  // registration fixes the type stored for that name. Registering CollisionEnter with
  // OtherCollider would store a CollisionEvent<OtherCollider>, and the cast in OnCollisionEnter's
  // dispatch would then throw.
  template <typename T>
  void Register(EventName name, platform::Delegate<void(T)> action) {
    auto it = mEvents.find(name);
    // std::any accepts only copyable values, so the event sits in a shared_ptr; a unique_ptr would
    // not compile here.
    if (it == mEvents.end()) it = mEvents.emplace(name, std::make_shared<CollisionEvent<T>>()).first;
    std::any_cast<std::shared_ptr<CollisionEvent<T>>&>(it->second)->Add(std::move(action));
  }
  // A kind that was never registered is ignored. The entry stays in the table when its last action
  // goes, so HasEvent(name) still answers true.
  template <typename T>
  void UnRegister(EventName name, const platform::Delegate<void(T)>& action) {
    if (auto* event = Find<T>(name)) event->Remove(action);
  }
  // Callers spell T out. Deduced from the argument it would lose its reference, and the cast would
  // look for an event of another type and throw.
  template <typename T>
  void Dispatch(EventName name, T value) {
    // The event is held for its call: an action may empty the table.
    if (auto it = mEvents.find(name); it != mEvents.end()) {
      // Cast to a value, not to a reference as in Register and Find: the copied pointer is what
      // keeps the event alive if its entry is erased during Invoke.
      auto event = std::any_cast<std::shared_ptr<CollisionEvent<T>>>(it->second);
      event->Invoke(value);
    }
  }
  void RemoveAll();
  bool HasEvent(EventName name) const { return mEvents.count(name) != 0; }

  // The named pairs tie each kind to its argument type, so their callers cannot choose a wrong T
  // for the table.
  void RegisterCollisionEnter(CollisionAction a) { Register<CollisionRecord>(EventName::CollisionEnter, std::move(a)); }
  void UnRegisterCollisionEnter(const CollisionAction& a) { UnRegister<CollisionRecord>(EventName::CollisionEnter, a); }
  void RegisterCollisionExit(CollisionAction a) { Register<CollisionRecord>(EventName::CollisionExit, std::move(a)); }
  void UnRegisterCollisionExit(const CollisionAction& a) { UnRegister<CollisionRecord>(EventName::CollisionExit, a); }
  // Stay actions belong in the named stay pairs and not in the Register template: the template
  // changes only the table and none of the four stay counters, while a stay contact passes only
  // with registrations of its kind outstanding.
  void RegisterCollisionStay(CollisionAction a);
  void UnRegisterCollisionStay(const CollisionAction& a);
  void RegisterCollisionEnter2D(CollisionAction a) {
    Register<CollisionRecord>(EventName::CollisionEnter2D, std::move(a));
  }
  void UnRegisterCollisionEnter2D(const CollisionAction& a) {
    UnRegister<CollisionRecord>(EventName::CollisionEnter2D, a);
  }
  void RegisterCollisionExit2D(CollisionAction a) {
    Register<CollisionRecord>(EventName::CollisionExit2D, std::move(a));
  }
  void UnRegisterCollisionExit2D(const CollisionAction& a) {
    UnRegister<CollisionRecord>(EventName::CollisionExit2D, a);
  }
  void RegisterCollisionStay2D(CollisionAction a);
  void UnRegisterCollisionStay2D(const CollisionAction& a);
  void RegisterTriggerEnter(TriggerAction a) { Register<OtherCollider>(EventName::TriggerEnter, std::move(a)); }
  void UnRegisterTriggerEnter(const TriggerAction& a) { UnRegister<OtherCollider>(EventName::TriggerEnter, a); }
  void RegisterTriggerExit(TriggerAction a) { Register<OtherCollider>(EventName::TriggerExit, std::move(a)); }
  void UnRegisterTriggerExit(const TriggerAction& a) { UnRegister<OtherCollider>(EventName::TriggerExit, a); }
  void RegisterTriggerStay(TriggerAction a);
  void UnRegisterTriggerStay(const TriggerAction& a);
  void RegisterTriggerEnter2D(TriggerAction a) { Register<OtherCollider>(EventName::TriggerEnter2D, std::move(a)); }
  void UnRegisterTriggerEnter2D(const TriggerAction& a) { UnRegister<OtherCollider>(EventName::TriggerEnter2D, a); }
  void RegisterTriggerExit2D(TriggerAction a) { Register<OtherCollider>(EventName::TriggerExit2D, std::move(a)); }
  void UnRegisterTriggerExit2D(const TriggerAction& a) { UnRegister<OtherCollider>(EventName::TriggerExit2D, a); }
  void RegisterTriggerStay2D(TriggerAction a);
  void UnRegisterTriggerStay2D(const TriggerAction& a);

  // One counter for each stay kind, so that registrations for one kind do not let the contacts of
  // another through.
  int collisionStayEventCount = 0;
  int collisionStay2DEventCount = 0;
  int triggerStayEventCount = 0;
  int triggerStay2DEventCount = 0;
  // A single frame counter serves the four stay kinds. StayPasses is const and cannot advance it,
  // so asking about several contacts in a row does not use up the cycle.
  int currentFilterFrameCount = 0;

  // Enter and exit contacts go straight to their event with no frame filter; an exit that was
  // dropped would leave its enter without a partner.
  void OnCollisionEnter(CollisionRecord c) override { Dispatch<CollisionRecord>(EventName::CollisionEnter, c); }
  void OnCollisionExit(CollisionRecord c) override { Dispatch<CollisionRecord>(EventName::CollisionExit, c); }
  void OnCollisionStay(CollisionRecord c) override;
  void OnCollisionEnter2D(CollisionRecord c) override { Dispatch<CollisionRecord>(EventName::CollisionEnter2D, c); }
  void OnCollisionExit2D(CollisionRecord c) override { Dispatch<CollisionRecord>(EventName::CollisionExit2D, c); }
  void OnCollisionStay2D(CollisionRecord c) override;
  void OnTriggerEnter(OtherCollider o) override { Dispatch<OtherCollider>(EventName::TriggerEnter, o); }
  void OnTriggerExit(OtherCollider o) override { Dispatch<OtherCollider>(EventName::TriggerExit, o); }
  void OnTriggerStay(OtherCollider o) override;
  void OnTriggerEnter2D(OtherCollider o) override { Dispatch<OtherCollider>(EventName::TriggerEnter2D, o); }
  void OnTriggerExit2D(OtherCollider o) override { Dispatch<OtherCollider>(EventName::TriggerExit2D, o); }
  void OnTriggerStay2D(OtherCollider o) override;

 private:
  // The pointer is not owning and lasts only as long as the entry, which is enough for UnRegister,
  // as it uses the pointer at once. Null means that the kind has no entry.
  template <typename T>
  CollisionEvent<T>* Find(EventName name) {
    auto it = mEvents.find(name);
    return it == mEvents.end() ? nullptr : std::any_cast<std::shared_ptr<CollisionEvent<T>>&>(it->second).get();
  }
  bool StayPasses(int count) const;
  void OnFrame() override;
  void OnDestroy() override { RemoveAll(); }

  // The value type is erased because collision and trigger kinds need events with different
  // arguments in one table.
  std::map<EventName, std::any> mEvents;  // each a shared CollisionEvent of its kind's argument
};

}  // namespace mq::MiniGameBase
