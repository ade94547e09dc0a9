// The framework's pointer listener: a component that turns the UI's pointer callbacks on its scene object into
// named events. Each event calls its handlers, in the order added, with the listener's own scene object and the
// event data, so one handler can serve many objects. Events are made on first access.
//
// On top of forwarding, the listener
//   - raises a click at the end of its frame, after the rest of the frame's work, unless a long press ran during the
//     press, the pointer was dragging, several fingers are down, the listener is not enabled or the object is
//     inactive; with clickCD a click within clickCDTime of the last accepted one is dropped. An error raised by a
//     click handler ends that click and is logged and counted as a callback error of the frame loop;
//   - runs a long press once any long-press event exists: begin after LongPressBeginTime of holding, progress every
//     frame, then end at LongPressEndTime (IsAutoEndLongPress) or on release (not auto-ending); a release or the
//     pointer leaving before an auto end interrupts it. Each event comes in the frame after its cause;
//   - drops every event while the object's selectable control is not interactable, active and enabled (Enable);
//   - hands drags to a ScrollRectFilter when one is set: the filter gives a drag along its scroll views' axis to
//     them and the others back to the listener.
// Times are read from the scaled game clock. Main thread only.
#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "platform/async/task.h"
#include "platform/core/event.h"
#include "platform/reflect/type.h"
#include "platform/scene/scene_object.h"
#include "platform/ui/event_system.h"
#include "platform/ui/scroll_rect.h"
#include "platform/ui/selectable.h"

namespace HRX {

using UIEvent = platform::Event<platform::SceneObject*, platform::PointerEventData&>;
using UIEventHandler = UIEvent::Handler;
using BaseEvent = platform::Event<platform::SceneObject*, platform::BaseEventData&>;
using BaseEventHandler = BaseEvent::Handler;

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

class EventTriggerListener;

// The drag entry points of the carousel, which a filter reaches without a scene object. The carousel takes drags
// through its own listeners as well, so it is no engine drag handler: that would hand it each drag twice.
struct CarouselDragHandler {
  virtual ~CarouselDragHandler() = default;
  virtual void CarouselDragStart(platform::PointerEventData& data) = 0;
  virtual void CarouselDrag(platform::PointerEventData& data) = 0;
  virtual void CarouselDragEnd(platform::PointerEventData& data) = 0;
};

// Placed on a listener's object or above it: decides, per drag, whether the drag belongs to the enclosing scroll
// views (its main direction is theirs) or to the listener. Each of the three targets is optional; an empty one is
// skipped. The carousel and the list view are reached through their drag handlers.
class ScrollRectFilter : public platform::Behaviour {
  HRX_OBJECT(ScrollRectFilter, platform::Behaviour, "HRX::ScrollRectFilter")

 public:
  static void Describe(platform::Type<ScrollRectFilter>& type);

  platform::Handle<platform::ScrollRect> m_kScrollRect;
  platform::Handle<platform::Behaviour> m_kScrollViewPro;
  platform::Handle<platform::Behaviour> mRecyclingListView;
  float m_fClickableTime = 1;  // a click counts only this soon after the press
  bool m_bVertical = false;    // the scroll views scroll vertically (else horizontally)
  bool m_bLocked = false;      // a drag began since the press
  bool m_bPost = false;        // the current drag goes to the scroll views
  float m_fPointDownTime = 0;

  // Handles pointer down, click, begin drag, drag and end drag; other kinds do nothing.
  void FilterEvent(EventTriggerType eType, EventTriggerListener& kListener, platform::PointerEventData& eventData,
                   bool interactable);

 private:
  template <typename H>
  void Post(void (H::*method)(platform::PointerEventData&),
            void (CarouselDragHandler::*carousel)(platform::PointerEventData&), platform::PointerEventData& data);
};

class EventTriggerListener : public platform::Behaviour,
                             public platform::PointerDownHandler,
                             public platform::PointerUpHandler,
                             public platform::PointerExitHandler,
                             public platform::PointerClickHandler,
                             public platform::BeginDragHandler,
                             public platform::DragHandler,
                             public platform::EndDragHandler,
                             public platform::DropHandler,
                             public platform::SelectHandler,
                             public platform::DeselectHandler {
  HRX_OBJECT(EventTriggerListener, platform::Behaviour, "HRX::EventTriggerListener")

 public:
  enum class LongPressEventState { Invalid = 0, Ready = 1, InProgress = 2, Interupt = 3, End = 4 };

  static void Describe(platform::Type<EventTriggerListener>& type);

  // The listener of the object, added when it has none.
  static EventTriggerListener& Get(platform::SceneObject& object);

  float LongPressBeginTime = 0.3f;  // hold time after which the long press begins
  float LongPressEndTime = 1;       // hold time after which an auto-ending long press ends
  bool IsAutoEndLongPress = true;
  float LongPressProgress = 0;  // 0 to 1 while a long press runs (read by handlers)
  bool clickCD = false;         // click cool-down on
  float clickCDTime = 1.2f;
  float curClickCDTime = 0;  // clock time before which clicks are refused (with clickCD)
  bool handled = true;       // kept for callers; the listener never reads it
  platform::Handle<ScrollRectFilter> SRFilter;
  std::vector<platform::Handle<ScrollRectFilter>> SRFilters;  // used when SRFilter is empty
  platform::Handle<platform::Behaviour> recyclingListView;
  platform::Handle<platform::Selectable> m_selectComponent;  // the object's own when empty at wake
  bool IsResponseDrag = true;  // drags are handled at all

  UIEvent& onUp();
  UIEvent& onDown();
  UIEvent& onClick();
  UIEvent& onDrop();
  // Null while IsResponseDrag is off (and then nothing is made).
  UIEvent* onBeginDrag();
  UIEvent* onDrag();
  UIEvent* onEndDrag();
  UIEvent& onLongPressBegin();
  UIEvent& onLongPressInProgress();
  UIEvent& onLongPressInterupt();
  UIEvent& onLongPressEnd();
  BaseEvent& onSelect();
  BaseEvent& onDeselect();

  // "onUp", "onDown", "onClick", "onBeginDrag", "onDrag", "onEndDrag", "onDrop"; null for any other name.
  UIEvent* GetUIEventByType(std::string_view eventType);
  // Up to EndDrag and the four long-press kinds; null for Select, Deselect and numbers outside the kinds.
  UIEvent* GetUIEventByType(EventTriggerType eventTriggerType);
  // Adds the handler to the named event; nothing for another name or an empty handler.
  void AddListener(std::string_view eventType, UIEventHandler handler);
  // Removes the handler from the named event, or every handler of it when `action` is empty.
  void RemoveListener(std::string_view eventType, const UIEventHandler& action = {});
  // The same by type; nothing for a type without an event. isRect is not looked at.
  void AddListener(EventTriggerType eventTriggerType, UIEventHandler handler, bool isRect);
  void RemoveListener(EventTriggerType eventTriggerType, const UIEventHandler& action = {});

  // Raise the event with (own scene object, data) while Enable() holds.
  void TriggerEvent(UIEvent* event, platform::PointerEventData& data);
  void TriggerEvent(BaseEvent* event, platform::BaseEventData& data);
  // True without a selectable control; otherwise it must be interactable, active and enabled.
  bool Enable() const;
  bool IsPressd() const { return m_isPointDown; }

  LongPressEventState CurrentLongPressState() const { return m_CurLongPressState; }
  // Arms the long press for a press (only once a long-press event exists).
  void ReadyLongPress(const platform::PointerEventData& pData);
  // The release rule: a running long press is interrupted (auto end) or ended (no auto end).
  void InteruptLongPress();
  // Advances the long press; once a frame.
  void ProcessLongPressEvent();
  // Hands the event to the filters; true when there is any, so the listener raises nothing itself.
  bool ProcessEvent(EventTriggerType type, platform::PointerEventData& eventData);
  // The delayed click: waits for the end of the frame, applies the cool-down and raises onClick.
  platform::Task<void> DelayClick(platform::PointerEventData data);

  // Editor set-up: takes the nearest filter (when none is set) and the nearest list view from the object or its
  // ancestors; items of a list view leave drags to it.
  void Reset();

  void OnPointerDown(platform::PointerEventData& data) override;
  void OnPointerUp(platform::PointerEventData& data) override;
  void OnPointerExit(platform::PointerEventData& data) override;
  void OnPointerClick(platform::PointerEventData& data) override;
  void OnBeginDrag(platform::PointerEventData& data) override;
  void OnDrag(platform::PointerEventData& data) override;
  void OnEndDrag(platform::PointerEventData& data) override;
  void OnDrop(platform::PointerEventData& data) override;
  void OnSelect(platform::BaseEventData& data) override;
  void OnDeselect(platform::BaseEventData& data) override;

 protected:
  void OnCreate() override;
  void OnFrame() override { ProcessLongPressEvent(); }

 private:
  // Event slots: the kinds Up to EndDrag and the long-press kinds by their number, then drop.
  static constexpr int kEventCount = 13;

  UIEvent& EventOf(int slot);
  UIEvent* EventOfSlot(int slot);
  static void RemoveFrom(UIEvent* event, const UIEventHandler& action);
  bool HasLongPressEvent() const;
  void RaiseDrag(EventTriggerType type, platform::PointerEventData& data);

  std::unique_ptr<UIEvent> m_Events[kEventCount];
  std::unique_ptr<BaseEvent> m_EventOnSelect;
  std::unique_ptr<BaseEvent> m_EventOnDeselect;
  LongPressEventState m_CurLongPressState = LongPressEventState::Invalid;
  bool m_LongPressTriggered = false;
  float m_TimePressStarted = 0;
  platform::PointerEventData m_LongPressEventData;
  bool m_isPointDown = false;
};

// A lighter listener: up, down, click, drop, select and deselect; no drags, long press, filter or cool-down. A
// click while the pointer drags is raised at once; any other is raised at the end of the frame.
class EventTriggerListenerWithoutDrag : public platform::Behaviour,
                                        public platform::PointerDownHandler,
                                        public platform::PointerUpHandler,
                                        public platform::PointerClickHandler,
                                        public platform::DropHandler,
                                        public platform::SelectHandler,
                                        public platform::DeselectHandler {
  HRX_OBJECT(EventTriggerListenerWithoutDrag, platform::Behaviour, "HRX::EventTriggerListenerWithoutDrag")

 public:
  platform::Handle<platform::Selectable> m_selectComponent;

  UIEvent& onUp() { return m_eventOnUp; }
  UIEvent& onDown() { return m_eventOnDown; }
  UIEvent& onClick() { return m_eventOnClick; }
  UIEvent& onDrop() { return m_eventOnDrop; }
  BaseEvent& onSelect() { return m_eventOnSelect; }
  BaseEvent& onDeselect() { return m_eventOnDeselect; }

  // "onClick", "onDown", "onUp", "onDrop"; null for any other name.
  UIEvent* GetUIEventByType(std::string_view eventType);
  void AddListener(std::string_view eventType, UIEventHandler handler);
  void RemoveListener(std::string_view eventType, const UIEventHandler& action = {});
  bool Enable() const;
  void TriggerEvent(UIEvent* event, platform::PointerEventData& data);
  void TriggerEvent(BaseEvent* event, platform::BaseEventData& data);
  platform::Task<void> DelayClick(platform::PointerEventData data);

  void OnPointerDown(platform::PointerEventData& data) override { TriggerEvent(&m_eventOnDown, data); }
  void OnPointerUp(platform::PointerEventData& data) override { TriggerEvent(&m_eventOnUp, data); }
  void OnPointerClick(platform::PointerEventData& data) override;
  void OnDrop(platform::PointerEventData& data) override { TriggerEvent(&m_eventOnDrop, data); }
  void OnSelect(platform::BaseEventData& data) override { TriggerEvent(&m_eventOnSelect, data); }
  void OnDeselect(platform::BaseEventData& data) override { TriggerEvent(&m_eventOnDeselect, data); }

 protected:
  void OnCreate() override;

 private:
  UIEvent m_eventOnUp;
  UIEvent m_eventOnDown;
  UIEvent m_eventOnClick;
  UIEvent m_eventOnDrop;
  BaseEvent m_eventOnSelect;
  BaseEvent m_eventOnDeselect;
};

}  // namespace HRX
