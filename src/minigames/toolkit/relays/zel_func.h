// Relays: components that pass a scene object's contacts and pointer events on to actions set by code that does not
// own the object. Each event has a typed action (given the event's argument) and an argument-less one (whose name
// ends in 2), which reads the argument from the relay's field (`other` for contacts, `eventData` for pointers);
// the field is written only when the argument-less action is set. Main thread only.
#pragma once

#include "platform/core/event.h"
#include "platform/scene/scene_object.h"
#include "platform/ui/event_system.h"

namespace RaruzaDevi::Zevo::ZelG::BehaviourFunc {

namespace detail {
// Runs one event through a typed and an argument-less action; each is held for its call, which may reset it.
template <typename Typed, typename Field, typename Arg, typename Stored>
void Relay(const Typed& typed, const platform::Delegate<void()>& bare, Field& field, Arg& arg, const Stored& stored) {
  // The typed action runs first and gets the caller's own argument. The relay must still exist
  // when it returns, because `bare` and `field` refer to the relay's members. `bare` is tested
  // only afterwards, so an argument-less action that the typed one sets or clears already counts
  // for this same event.
  if (typed) {
    // A replacement assigned during the call takes effect from the next event.
    const Typed call = typed;
    call(arg);
  }
  if (bare) {
    // The field is filled before the call because the action has no parameter to read from. The
    // explicit conversion lets one template serve all relays: a Collision or PointerEventData is
    // copied, while a component pointer becomes a Handle. The value stays after the call, until
    // the next event that finds an argument-less action set.
    field = Field(stored);
    const platform::Delegate<void()> call = bare;
    call();
  }
}
}  // namespace detail

using CollisionAction = platform::Delegate<void(const platform::Collision&)>;
using ColliderAction = platform::Delegate<void(platform::Component&)>;
using PointerAction = platform::Delegate<void(platform::PointerEventData&)>;
using BareAction = platform::Delegate<void()>;

// `Moment` is the engine callback to override, and `typed` and `bare` become the names of the
// public action members. For ZelFunc_OnCollideEnter this gives an OnCollisionEnter override that
// feeds onCollideEnter and then onCollideEnter2. A misspelt Moment fails to compile, since
// `override` finds nothing to match. The contact is passed twice, once as the argument and once as
// the value to store.
#define ZEL_COLLISION_RELAY(Name, Moment, typed, bare)                                        \
  class Name : public platform::Behaviour {                                                  \
    HRX_OBJECT(Name, platform::Behaviour, "RaruzaDevi::Zevo::ZelG::BehaviourFunc::" #Name)   \
                                                                                              \
   public:                                                                                    \
    static void Describe(platform::Type<Name>& type) {}                                       \
    CollisionAction typed;                                                                    \
    BareAction bare;                                                                          \
    platform::Collision other;                                                                \
    void Moment(const platform::Collision& c) override { detail::Relay(typed, bare, other, c, c); } \
  };

// Differs from the collision form in what it keeps: `other` is a Handle made from `&c`, not a
// copy, because the component belongs to its own scene object. Code that reads `other` long after
// the event should check that the handle still resolves.
#define ZEL_TRIGGER_RELAY(Name, Moment, typed, bare)                                          \
  class Name : public platform::Behaviour {                                                  \
    HRX_OBJECT(Name, platform::Behaviour, "RaruzaDevi::Zevo::ZelG::BehaviourFunc::" #Name)   \
                                                                                              \
   public:                                                                                    \
    static void Describe(platform::Type<Name>& type) {}                                       \
    ColliderAction typed;                                                                     \
    BareAction bare;                                                                          \
    platform::Handle<platform::Component> other;                                              \
    void Moment(platform::Component& c) override { detail::Relay(typed, bare, other, c, &c); }   \
  };

// Each class relays a single moment, so an object that needs both enter and exit carries two
// relays. The 2D classes use the same action names as their 3D counterparts and differ in class
// name and callback, so code that sets the actions looks the same for both.
ZEL_COLLISION_RELAY(ZelFunc_OnCollideEnter, OnCollisionEnter, onCollideEnter, onCollideEnter2)
ZEL_COLLISION_RELAY(ZelFunc_OnCollideStay, OnCollisionStay, onCollideStay, onCollideStay2)
ZEL_COLLISION_RELAY(ZelFunc_OnCollideExit, OnCollisionExit, onCollideExit, onCollideExit2)
ZEL_COLLISION_RELAY(ZelFunc_OnCollideEnter2D, OnCollisionEnter2D, onCollideEnter, onCollideEnter2)
ZEL_COLLISION_RELAY(ZelFunc_OnCollideStay2D, OnCollisionStay2D, onCollideStay, onCollideStay2)
ZEL_COLLISION_RELAY(ZelFunc_OnCollideExit2D, OnCollisionExit2D, onCollideExit, onCollideExit2)
ZEL_TRIGGER_RELAY(ZelFunc_OnTriggerEnter, OnTriggerEnter, onTriggerEnter, onTriggerEnter2)
ZEL_TRIGGER_RELAY(ZelFunc_OnTriggerStay, OnTriggerStay, onTriggerStay, onTriggerStay2)
ZEL_TRIGGER_RELAY(ZelFunc_OnTriggerExit, OnTriggerExit, onTriggerExit, onTriggerExit2)
ZEL_TRIGGER_RELAY(ZelFunc_OnTriggerEnter2D, OnTriggerEnter2D, onTriggerEnter, onTriggerEnter2)
ZEL_TRIGGER_RELAY(ZelFunc_OnTriggerStay2D, OnTriggerStay2D, onTriggerStay, onTriggerStay2)
ZEL_TRIGGER_RELAY(ZelFunc_OnTriggerExit2D, OnTriggerExit2D, onTriggerExit, onTriggerExit2)

#undef ZEL_COLLISION_RELAY
#undef ZEL_TRIGGER_RELAY

class ZelFunc_Drag : public platform::Behaviour,
                     public platform::DragHandler,
                     public platform::BeginDragHandler,
                     public platform::EndDragHandler {
  // Written out by hand because it answers three handler interfaces, where the macros cover one
  // callback for each class.
  HRX_OBJECT(ZelFunc_Drag, platform::Behaviour, "RaruzaDevi::Zevo::ZelG::BehaviourFunc::ZelFunc_Drag")

 public:
  static void Describe(platform::Type<ZelFunc_Drag>& type) {}
  PointerAction onBeginDrag, onDrag, onEndDrag;
  BareAction onBeginDrag2, onDrag2, onEndDrag2;
  // Shared by the three drag events, so it holds the latest one whose argument-less action was
  // set. With just onBeginDrag2 and onEndDrag2 set, it still shows the begin event throughout the
  // drag.
  platform::PointerEventData eventData;
  // `data` goes in as the live argument and again as the source of the copy, so changes that
  // onDrag makes to it are in eventData when onDrag2 runs.
  void OnDrag(platform::PointerEventData& data) override { detail::Relay(onDrag, onDrag2, eventData, data, data); }
  void OnBeginDrag(platform::PointerEventData& data) override {
    detail::Relay(onBeginDrag, onBeginDrag2, eventData, data, data);
  }
  void OnEndDrag(platform::PointerEventData& data) override { detail::Relay(onEndDrag, onEndDrag2, eventData, data, data); }
};

// Passes on press, release and click independently. It keeps no pressed state and does not derive
// a click from the other two: each action runs when the event system calls the matching handler.
class ZelFunc_PointerClick : public platform::Behaviour,
                             public platform::PointerDownHandler,
                             public platform::PointerUpHandler,
                             public platform::PointerClickHandler {
  HRX_OBJECT(ZelFunc_PointerClick, platform::Behaviour, "RaruzaDevi::Zevo::ZelG::BehaviourFunc::ZelFunc_PointerClick")

 public:
  static void Describe(platform::Type<ZelFunc_PointerClick>& type) {}
  PointerAction onPointerDown, onPointerUp, onPointerClick;
  BareAction onPointerDown2, onPointerUp2, onPointerClick2;
  // One field serves all three events. An action that needs the press position at release must
  // save it during onPointerDown2, because setting onPointerUp2 makes the release overwrite the
  // field.
  platform::PointerEventData eventData;
  void OnPointerDown(platform::PointerEventData& data) override {
    detail::Relay(onPointerDown, onPointerDown2, eventData, data, data);
  }
  void OnPointerUp(platform::PointerEventData& data) override {
    detail::Relay(onPointerUp, onPointerUp2, eventData, data, data);
  }
  void OnPointerClick(platform::PointerEventData& data) override {
    detail::Relay(onPointerClick, onPointerClick2, eventData, data, data);
  }
};

// Reports the pointer entering and leaving. No handler for movement in between is implemented, so
// nothing runs while the pointer travels inside the object.
class ZelFunc_PointerMove : public platform::Behaviour,
                            public platform::PointerEnterHandler,
                            public platform::PointerExitHandler {
  HRX_OBJECT(ZelFunc_PointerMove, platform::Behaviour, "RaruzaDevi::Zevo::ZelG::BehaviourFunc::ZelFunc_PointerMove")

 public:
  static void Describe(platform::Type<ZelFunc_PointerMove>& type) {}
  PointerAction onPointerEnter, onPointerExit;
  BareAction onPointerEnter2, onPointerExit2;
  // After an exit this still holds the enter event if onPointerExit2 is unset, so it does not tell
  // whether the pointer is inside.
  platform::PointerEventData eventData;
  void OnPointerEnter(platform::PointerEventData& data) override {
    detail::Relay(onPointerEnter, onPointerEnter2, eventData, data, data);
  }
  // Nothing here pairs an exit with an earlier enter; code that counts the two must keep its own
  // state.
  void OnPointerExit(platform::PointerEventData& data) override {
    detail::Relay(onPointerExit, onPointerExit2, eventData, data, data);
  }
};

}  // namespace RaruzaDevi::Zevo::ZelG::BehaviourFunc
