// The framework's pointer listener: a component that turns the UI's pointer callbacks on its scene object into
// named events. Each event calls its handlers, in the order added, with the listener's own scene object and the
// pointer data, so one handler can serve many objects. Events are made on first access.
//
// Down, up, drag and drop are raised while the listener is enabled (no button on the object, or an interactable,
// active and enabled one). A click is raised at the end of its frame, after the rest of the frame's work, unless the
// pointer was dragging, several fingers are down or the object is inactive; an error raised by a click handler ends
// that click and is logged and counted as a callback error of the frame loop. Drags are handled only while
// IsResponseDrag is set. Main thread only.
#pragma once

#include <string_view>

#include "platform/async/task.h"
#include "platform/core/event.h"
#include "platform/reflect/type.h"
#include "platform/scene/scene_object.h"
#include "platform/ui/event_system.h"

namespace HRX {

using UIEvent = platform::Event<platform::SceneObject*, platform::PointerEventData&>;
using UIEventHandler = UIEvent::Handler;

// Kinds of pointer event, numbered as the game data stores them. Drop has no kind: it is reached by its name only.
enum class EventTriggerType : std::int32_t {
  Up = 0,
  Down = 1,
  Click = 2,
  BeginDrag = 3,
  Drag = 4,
  EndDrag = 5,
  Select = 6,
  Deselect = 7,
  LongPressBegin = 8,
  LongPressInProgress = 9,
  LongPressInterupt = 10,
  LongPressEnd = 11,
};

class EventTriggerListener : public platform::Behaviour,
                             public platform::PointerDownHandler,
                             public platform::PointerUpHandler,
                             public platform::PointerClickHandler,
                             public platform::BeginDragHandler,
                             public platform::DragHandler,
                             public platform::EndDragHandler,
                             public platform::DropHandler {
  HRX_OBJECT(EventTriggerListener, platform::Behaviour, "HRX::EventTriggerListener")

 public:
  static void Describe(platform::Type<EventTriggerListener>& type) {
    type.Field("IsResponseDrag", &EventTriggerListener::IsResponseDrag);
  }

  // The listener of the object, added when it has none.
  static EventTriggerListener& Get(platform::SceneObject& object);

  bool IsResponseDrag = true;  // drags are handled at all

  UIEvent& onUp();
  UIEvent& onDown();
  UIEvent& onClick();
  UIEvent& onDrop();
  // Null while IsResponseDrag is off (and then nothing is made).
  UIEvent* onBeginDrag();
  UIEvent* onDrag();
  UIEvent* onEndDrag();

  // "onUp", "onDown", "onClick", "onBeginDrag", "onDrag", "onEndDrag", "onDrop"; null for any other name.
  UIEvent* GetUIEventByType(std::string_view eventType);
  UIEvent* GetUIEventByType(EventTriggerType eventTriggerType);
  // Adds the handler to the named event; nothing for another name or an empty handler.
  void AddListener(std::string_view eventType, UIEventHandler handler);
  // Removes the handler from the named event, or every handler of it when `action` is empty.
  void RemoveListener(std::string_view eventType, const UIEventHandler& action = {});
  // The same by type; nothing for a type without an event (Select, Deselect and the long-press kinds have none on
  // this listener). isRect is not looked at.
  void AddListener(EventTriggerType eventTriggerType, UIEventHandler handler, bool isRect);
  void RemoveListener(EventTriggerType eventTriggerType, const UIEventHandler& action = {});

  // Raises the event with (own scene object, data) while Enable() holds.
  void TriggerEvent(UIEvent* event, platform::PointerEventData& data);
  // True without a button on the object; otherwise the button must be interactable, active and enabled.
  bool Enable() const;
  bool IsPressd() const { return m_isPointDown; }

  void OnPointerDown(platform::PointerEventData& data) override;
  void OnPointerUp(platform::PointerEventData& data) override;
  void OnPointerClick(platform::PointerEventData& data) override;
  void OnBeginDrag(platform::PointerEventData& data) override;
  void OnDrag(platform::PointerEventData& data) override;
  void OnEndDrag(platform::PointerEventData& data) override;
  void OnDrop(platform::PointerEventData& data) override;

 private:
  // Event slots: the kinds Up to EndDrag by their number, then drop.
  static constexpr int kEventCount = 7;

  UIEvent& EventOf(int slot);
  UIEvent* EventOfSlot(int slot);
  static void RemoveFrom(UIEvent* event, const UIEventHandler& action);
  platform::Task<void> DelayClick(platform::PointerEventData data);

  std::unique_ptr<UIEvent> m_Events[kEventCount];
  bool m_isPointDown = false;
};

}  // namespace HRX
