/*
 * Routes pointer, drag, long-press and selection events of a scene object to handlers registered
 * by name or kind. A listener offers presses and drags to its scroll filters first; a filter
 * decides at the start of a drag whether the scroll views or the listener's own handlers receive
 * it. Long presses run through a small state machine: pointer events set the state, and
 * ProcessLongPressEvent advances it and raises the handlers. Clicks wait for the end of the frame
 * before their handlers run. Handlers may destroy the listener, so state is settled before a call
 * or a handle is checked after it. The variant without drag keeps four plain events and no
 * filters.
 */
#include "toolkit/touch/event_trigger_listener.h"

#include <cmath>

#include "platform/input/input.h"
#include "platform/scene/frame_loop.h"

namespace HRX {

HRX_REGISTER(ScrollRectFilter);
HRX_REGISTER(EventTriggerListener);
HRX_REGISTER(EventTriggerListenerWithoutDrag);

namespace {

constexpr int SlotOf(EventTriggerType type) { return static_cast<int>(type); }

// Select and deselect take base data and live apart; the long-press kinds keep their numbers and drop, which has no
// kind of its own, follows them.
constexpr int kDropSlot = SlotOf(EventTriggerType::LongPressEnd) + 1;

// Event names of the string forms and their slots.
constexpr std::pair<std::string_view, int> kEventNames[] = {
    {"onUp", SlotOf(EventTriggerType::Up)},
    {"onDown", SlotOf(EventTriggerType::Down)},
    {"onClick", SlotOf(EventTriggerType::Click)},
    {"onBeginDrag", SlotOf(EventTriggerType::BeginDrag)},
    {"onDrag", SlotOf(EventTriggerType::Drag)},
    {"onEndDrag", SlotOf(EventTriggerType::EndDrag)},
    {"onDrop", kDropSlot},
};

// These slots are withheld while IsResponseDrag is off; see EventOfSlot.
bool IsDragSlot(int slot) {
  return slot == SlotOf(EventTriggerType::BeginDrag) || slot == SlotOf(EventTriggerType::Drag) ||
         slot == SlotOf(EventTriggerType::EndDrag);
}

// A range test, so the long-press kinds have to stay numbered in one run from LongPressBegin to
// LongPressEnd. HasLongPressEvent walks the same run.
bool IsLongPressSlot(int slot) {
  return slot >= SlotOf(EventTriggerType::LongPressBegin) && slot <= SlotOf(EventTriggerType::LongPressEnd);
}

float Now() { return static_cast<float>(platform::Time::SinceStart()); }

bool SelectableEnabled(const platform::Selectable* selectable) {
  // An object without a control counts as enabled, so plain images and the like can still take
  // events.
  if (!selectable) return true;
  return selectable->IsInteractable() && selectable->IsActiveAndEnabled();
}

}  // namespace

// ---- ScrollRectFilter ----

void ScrollRectFilter::Describe(platform::Type<ScrollRectFilter>& type) {
  type.Field("m_kScrollRect", &ScrollRectFilter::m_kScrollRect)
      .Field("m_kScrollViewPro", &ScrollRectFilter::m_kScrollViewPro)
      .Field("m_fClickableTime", &ScrollRectFilter::m_fClickableTime)
      .Field("m_bVertical", &ScrollRectFilter::m_bVertical);
}

// The targets are tested for the handler interface at run time, so one that does not implement H
// is passed over like an empty slot. The carousel has its own drag interface, hence the second
// method pointer.
template <typename H>
void ScrollRectFilter::Post(void (H::*method)(platform::PointerEventData&),
                            void (CarouselDragHandler::*carousel)(platform::PointerEventData&),
                            platform::PointerEventData& data) {
  // The engine scroll view, the carousel and the list view, in that order; an empty slot is skipped. Each slot is
  // read only when its turn comes: an earlier target may have destroyed a later one.
  if (auto* handler = dynamic_cast<H*>(m_kScrollRect.Get())) (handler->*method)(data);
  if (auto* handler = dynamic_cast<CarouselDragHandler*>(m_kScrollViewPro.Get())) (handler->*carousel)(data);
  if (auto* handler = dynamic_cast<H*>(mRecyclingListView.Get())) (handler->*method)(data);
}

void ScrollRectFilter::FilterEvent(EventTriggerType eType, EventTriggerListener& kListener,
                                   platform::PointerEventData& eventData, bool interactable) {
  platform::SceneObject* object = &kListener.Owner();
  switch (eType) {
    case EventTriggerType::Down:
      // A new press clears the lock that the last drag set, and starts the clock for the click
      // test.
      m_bLocked = false;
      m_fPointDownTime = Now();
      break;
    case EventTriggerType::Click:
      // A click counts only when no drag began since the press and it came in time: with
      // m_fClickableTime 0.3, a release after 0.2 seconds passes and one after 0.4 does not.
      if (!m_bLocked && Now() - m_fPointDownTime < m_fClickableTime && interactable) {
        kListener.onClick().Invoke(object, eventData);
      }
      break;
    case EventTriggerType::BeginDrag: {
      m_bLocked = true;
      const float h = std::fabs(eventData.pressPosition.x - eventData.position.x);
      const float v = std::fabs(eventData.pressPosition.y - eventData.position.y);
      // The direction is judged once, from the press point to the current one, and holds until the
      // next drag begins. For a vertical list, a move of 10 across and 40 down is posted to the
      // scroll views; 40 across and 10 down goes to the listener. Equal distances also go to the
      // listener, as both tests are strict.
      m_bPost = m_bVertical ? h < v : h > v;
      if (m_bPost) {
        Post(&platform::BeginDragHandler::OnBeginDrag, &CarouselDragHandler::CarouselDragStart, eventData);
      } else if (UIEvent* event = kListener.onBeginDrag()) {
        event->Invoke(object, eventData);
      }
      break;
    }
    case EventTriggerType::Drag:
      // Follows the choice made at the start of the drag, so a target that saw the beginning also
      // gets the moves and the end, even if the finger changes direction.
      if (m_bPost) {
        Post(&platform::DragHandler::OnDrag, &CarouselDragHandler::CarouselDrag, eventData);
      } else if (UIEvent* event = kListener.onDrag()) {
        event->Invoke(object, eventData);
      }
      break;
    case EventTriggerType::EndDrag:
      if (m_bPost) {
        Post(&platform::EndDragHandler::OnEndDrag, &CarouselDragHandler::CarouselDragEnd, eventData);
      } else if (UIEvent* event = kListener.onEndDrag()) {
        event->Invoke(object, eventData);
      }
      break;
    default:
      break;
  }
}

// ---- EventTriggerListener ----

void EventTriggerListener::Describe(platform::Type<EventTriggerListener>& type) {
  // Handlers, the filter list and the state of a running press are not described as fields.
  type.Field("LongPressBeginTime", &EventTriggerListener::LongPressBeginTime)
      .Field("LongPressEndTime", &EventTriggerListener::LongPressEndTime)
      .Field("IsAutoEndLongPress", &EventTriggerListener::IsAutoEndLongPress)
      .Field("clickCD", &EventTriggerListener::clickCD)
      .Field("clickCDTime", &EventTriggerListener::clickCDTime)
      .Field("handled", &EventTriggerListener::handled)
      .Field("SRFilter", &EventTriggerListener::SRFilter)
      .Field("IsResponseDrag", &EventTriggerListener::IsResponseDrag);
}

// Adds the component when there is none, so asking for a listener can change the object.
EventTriggerListener& EventTriggerListener::Get(platform::SceneObject& object) {
  if (auto* listener = object.GetComponent<EventTriggerListener>()) return *listener;
  return object.AddComponent<EventTriggerListener>();
}

void EventTriggerListener::OnCreate() {
  // A control that is already assigned is kept; the object's own one is only the fallback.
  if (!m_selectComponent) m_selectComponent = Owner().GetComponent<platform::Selectable>();
}

void EventTriggerListener::Reset() {
  if (!SRFilter) SRFilter = Owner().GetComponentInParent<ScrollRectFilter>();
  // The list view slot is set by whoever builds the list; items of a list leave their drags to it.
  if (recyclingListView) IsResponseDrag = false;
}

UIEvent& EventTriggerListener::EventOf(int slot) {
  // Events are made on first use. A slot that exists is also what arms long presses, so merely
  // asking for a long-press event has an effect, even if no handler is added.
  auto& event = m_Events[slot];
  if (!event) event = std::make_unique<UIEvent>();
  return *event;
}

UIEvent* EventTriggerListener::EventOfSlot(int slot) {
  // With IsResponseDrag off, drag events read as null, so drag handlers are neither added, removed
  // nor raised through this path.
  if (IsDragSlot(slot) && !IsResponseDrag) return nullptr;
  return &EventOf(slot);
}

UIEvent& EventTriggerListener::onUp() { return EventOf(SlotOf(EventTriggerType::Up)); }
UIEvent& EventTriggerListener::onDown() { return EventOf(SlotOf(EventTriggerType::Down)); }
UIEvent& EventTriggerListener::onClick() { return EventOf(SlotOf(EventTriggerType::Click)); }
UIEvent& EventTriggerListener::onDrop() { return EventOf(kDropSlot); }
UIEvent* EventTriggerListener::onBeginDrag() { return GetUIEventByType(EventTriggerType::BeginDrag); }
UIEvent* EventTriggerListener::onDrag() { return GetUIEventByType(EventTriggerType::Drag); }
UIEvent* EventTriggerListener::onEndDrag() { return GetUIEventByType(EventTriggerType::EndDrag); }
UIEvent& EventTriggerListener::onLongPressBegin() { return EventOf(SlotOf(EventTriggerType::LongPressBegin)); }
UIEvent& EventTriggerListener::onLongPressInProgress() {
  return EventOf(SlotOf(EventTriggerType::LongPressInProgress));
}
UIEvent& EventTriggerListener::onLongPressInterupt() { return EventOf(SlotOf(EventTriggerType::LongPressInterupt)); }
UIEvent& EventTriggerListener::onLongPressEnd() { return EventOf(SlotOf(EventTriggerType::LongPressEnd)); }

BaseEvent& EventTriggerListener::onSelect() {
  if (!m_EventOnSelect) m_EventOnSelect = std::make_unique<BaseEvent>();
  return *m_EventOnSelect;
}

BaseEvent& EventTriggerListener::onDeselect() {
  if (!m_EventOnDeselect) m_EventOnDeselect = std::make_unique<BaseEvent>();
  return *m_EventOnDeselect;
}

UIEvent* EventTriggerListener::GetUIEventByType(EventTriggerType type) {
  const int slot = SlotOf(type);
  // Relies on Up to EndDrag being numbered in one run. Other kinds give null, so select and
  // deselect are reached through their own accessors, and drop through onDrop or its name.
  const bool pointerKind = slot >= SlotOf(EventTriggerType::Up) && slot <= SlotOf(EventTriggerType::EndDrag);
  if (!pointerKind && !IsLongPressSlot(slot)) return nullptr;
  return EventOfSlot(slot);
}

UIEvent* EventTriggerListener::GetUIEventByType(std::string_view eventType) {
  // Names match exactly, including case. Long-press events have no string form here and give null.
  for (const auto& [name, slot] : kEventNames) {
    if (name == eventType) return EventOfSlot(slot);
  }
  return nullptr;
}

void EventTriggerListener::AddListener(std::string_view eventType, UIEventHandler handler) {
  if (!handler) return;
  if (UIEvent* event = GetUIEventByType(eventType)) event->Add(std::move(handler));
}

// The last argument is accepted but has no effect.
void EventTriggerListener::AddListener(EventTriggerType eventTriggerType, UIEventHandler handler, bool) {
  if (!handler) return;
  if (UIEvent* event = GetUIEventByType(eventTriggerType)) event->Add(std::move(handler));
}

void EventTriggerListener::RemoveListener(std::string_view eventType, const UIEventHandler& action) {
  RemoveFrom(GetUIEventByType(eventType), action);
}

void EventTriggerListener::RemoveListener(EventTriggerType eventTriggerType, const UIEventHandler& action) {
  RemoveFrom(GetUIEventByType(eventTriggerType), action);
}

void EventTriggerListener::RemoveFrom(UIEvent* event, const UIEventHandler& action) {
  if (!event) return;
  // An empty action means all handlers of the event, not none.
  if (action) {
    event->Remove(action);
  } else {
    event->Clear();
  }
}

bool EventTriggerListener::Enable() const {
  // A control added after the listener woke counts as well.
  const platform::Selectable* own = m_selectComponent.Get();
  // Looked up anew on each call while no control is assigned; the result is not stored.
  return SelectableEnabled(own ? own : Owner().GetComponent<platform::Selectable>());
}

void EventTriggerListener::TriggerEvent(UIEvent* event, platform::PointerEventData& data) {
  if (!event || !Enable()) return;
  event->Invoke(&Owner(), data);
}

void EventTriggerListener::TriggerEvent(BaseEvent* event, platform::BaseEventData& data) {
  if (!event || !Enable()) return;
  event->Invoke(&Owner(), data);
}

bool EventTriggerListener::HasLongPressEvent() const {
  for (int slot = SlotOf(EventTriggerType::LongPressBegin); slot <= SlotOf(EventTriggerType::LongPressEnd); ++slot) {
    // Tests that the slot was created, not that it holds handlers.
    if (m_Events[slot]) return true;
  }
  return false;
}

void EventTriggerListener::ReadyLongPress(const platform::PointerEventData& pData) {
  // Without long-press events the state stays as it is, and no copy of the data is made.
  if (!HasLongPressEvent()) return;
  // Copied because the handlers run on later calls, after the pointer event that started the press
  // is over.
  m_LongPressEventData = pData;
  m_TimePressStarted = Now();
  m_CurLongPressState = LongPressEventState::Ready;
  // Cleared only by the next press, so the click that follows a long press still finds the flag
  // set and is dropped.
  m_LongPressTriggered = false;
  LongPressProgress = 0;
}

void EventTriggerListener::InteruptLongPress() {
  switch (m_CurLongPressState) {
    case LongPressEventState::InProgress:
      // With automatic ending, letting go before the end time breaks the press off. Without it,
      // letting go is what completes the press.
      m_CurLongPressState = IsAutoEndLongPress ? LongPressEventState::Interupt : LongPressEventState::End;
      break;
    case LongPressEventState::Invalid:
    case LongPressEventState::Ready:
      // Released before the begin time: the press ends silently, since no begin was raised either.
      m_CurLongPressState = LongPressEventState::Invalid;
      break;
    case LongPressEventState::Interupt:
    case LongPressEventState::End:
      // An outcome that is still waiting to be raised is kept. A pointer exit followed by an up
      // therefore reports the press once.
      break;
  }
}

void EventTriggerListener::ProcessLongPressEvent() {
  // A handler may free the listener's object; the data raised is a copy for that reason.
  platform::PointerEventData data = m_LongPressEventData;
  // One step per call. With LongPressBeginTime 0.5 and LongPressEndTime 2.5, a call at 0.6 seconds
  // raises begin, one at 1.5 reports progress, one at 2.6 only moves to End, and the call after
  // that raises the end.
  switch (m_CurLongPressState) {
    case LongPressEventState::Invalid:
      return;
    case LongPressEventState::Interupt:
      // The state is reset before the handler runs, because the listener may be gone afterwards.
      // The same order holds in the cases below.
      m_CurLongPressState = LongPressEventState::Invalid;
      TriggerEvent(&onLongPressInterupt(), data);
      return;
    case LongPressEventState::End:
      LongPressProgress = 1;
      m_CurLongPressState = LongPressEventState::Invalid;
      TriggerEvent(&onLongPressEnd(), data);
      return;
    case LongPressEventState::InProgress: {
      // Without automatic ending no progress is reported; the press waits here until
      // InteruptLongPress moves it to End.
      if (!IsAutoEndLongPress) return;
      const float elapsed = Now() - m_TimePressStarted;
      if (elapsed < LongPressEndTime) {
        const float span = LongPressEndTime - LongPressBeginTime;
        // The share of the time between begin and end: with limits 0.5 and 2.5, 1.0 second gives
        // 0.5 / 2 = 0.25. A span of zero or less counts as complete, which avoids the division.
        LongPressProgress = span > 0 ? (elapsed - LongPressBeginTime) / span : 1;
        TriggerEvent(&onLongPressInProgress(), data);
      } else {
        m_CurLongPressState = LongPressEventState::End;
      }
      return;
    }
    case LongPressEventState::Ready:
      if (Now() - m_TimePressStarted >= LongPressBeginTime) {
        m_CurLongPressState = LongPressEventState::InProgress;
        m_LongPressTriggered = true;
        TriggerEvent(&onLongPressBegin(), data);
      }
      return;
  }
}

bool EventTriggerListener::ProcessEvent(EventTriggerType type, platform::PointerEventData& eventData) {
  // The single filter takes precedence: while it is alive, the list is not looked at. True means
  // the event was handed over and the caller must not raise its own event.
  if (ScrollRectFilter* filter = SRFilter.Get()) {
    filter->FilterEvent(type, *this, eventData, true);
    return true;
  }
  if (SRFilters.empty()) return false;
  // A handler may change the list; walk a copy.
  const auto filters = SRFilters;
  for (const auto& slot : filters) {
    // A filter destroyed by an earlier handler reads as null and is skipped.
    if (ScrollRectFilter* filter = slot.Get()) filter->FilterEvent(type, *this, eventData, true);
  }
  return true;
}

void EventTriggerListener::OnPointerDown(platform::PointerEventData& data) {
  // A down handler may destroy this component. The handle tells, and without the check below the
  // long-press fields would be written in freed memory.
  platform::Handle<EventTriggerListener> self(this);
  if (!ProcessEvent(EventTriggerType::Down, data)) TriggerEvent(&onDown(), data);
  if (!self) return;
  ReadyLongPress(data);
  m_isPointDown = true;
}

void EventTriggerListener::OnPointerUp(platform::PointerEventData& data) {
  platform::Handle<EventTriggerListener> self(this);
  // Up goes straight to the handlers, without passing the filters, and before the long press is
  // settled.
  TriggerEvent(&onUp(), data);
  if (!self) return;
  InteruptLongPress();
  m_isPointDown = false;
}

// Sliding off the object ends a long press just as letting go does.
void EventTriggerListener::OnPointerExit(platform::PointerEventData&) { InteruptLongPress(); }

void EventTriggerListener::OnPointerClick(platform::PointerEventData& data) {
  // No click follows a long press that has begun, a drag, a touch with more than one finger, or a
  // press on a disabled control or inactive object.
  if (m_LongPressTriggered || data.dragging || platform::Input::TouchCount() > 1 || !Enable() ||
      !Owner().ActiveInHierarchy()) {
    return;
  }
  platform::Routines::Start(this, DelayClick(data));
}

// Takes the data by value: the routine resumes after the caller's reference may have ended.
platform::Task<void> EventTriggerListener::DelayClick(platform::PointerEventData data) {
  co_await platform::EndOfFrame();
  // Within the cooldown the click is dropped and does not extend it. With clickCDTime 0.5, a click
  // at 10.0 blocks those before 10.5.
  if (clickCD && Now() < curClickCDTime) co_return;
  // Set before the handler runs, so a handler that throws still starts the cooldown.
  curClickCDTime = Now() + clickCDTime;
  try {
    onClick().Invoke(&Owner(), data);
  } catch (...) {
    // A failing click handler ends the click here; the rest of the frame goes on.
    platform::FrameLoop::ReportCallbackError("click handler");
  }
}

void EventTriggerListener::RaiseDrag(EventTriggerType type, platform::PointerEventData& data) {
  // Checked ahead of the filters, so with the flag off not even the scroll views hear of the drag
  // from here.
  if (!IsResponseDrag) return;
  if (!ProcessEvent(type, data)) TriggerEvent(GetUIEventByType(type), data);
}

void EventTriggerListener::OnBeginDrag(platform::PointerEventData& data) { RaiseDrag(EventTriggerType::BeginDrag, data); }
void EventTriggerListener::OnDrag(platform::PointerEventData& data) { RaiseDrag(EventTriggerType::Drag, data); }
void EventTriggerListener::OnEndDrag(platform::PointerEventData& data) { RaiseDrag(EventTriggerType::EndDrag, data); }
void EventTriggerListener::OnDrop(platform::PointerEventData& data) { TriggerEvent(&onDrop(), data); }
void EventTriggerListener::OnSelect(platform::BaseEventData& data) { TriggerEvent(&onSelect(), data); }
void EventTriggerListener::OnDeselect(platform::BaseEventData& data) { TriggerEvent(&onDeselect(), data); }

// ---- EventTriggerListenerWithoutDrag ----

void EventTriggerListenerWithoutDrag::OnCreate() {
  if (!m_selectComponent) m_selectComponent = Owner().GetComponent<platform::Selectable>();
}

UIEvent* EventTriggerListenerWithoutDrag::GetUIEventByType(std::string_view eventType) {
  // The events are plain members, so these pointers live as long as the component. Drag and other
  // names give null, which makes adding or removing them do nothing.
  if (eventType == "onClick") return &m_eventOnClick;
  if (eventType == "onDown") return &m_eventOnDown;
  if (eventType == "onUp") return &m_eventOnUp;
  if (eventType == "onDrop") return &m_eventOnDrop;
  return nullptr;
}

void EventTriggerListenerWithoutDrag::AddListener(std::string_view eventType, UIEventHandler handler) {
  if (!handler) return;
  if (UIEvent* event = GetUIEventByType(eventType)) event->Add(std::move(handler));
}

void EventTriggerListenerWithoutDrag::RemoveListener(std::string_view eventType, const UIEventHandler& action) {
  UIEvent* event = GetUIEventByType(eventType);
  if (!event) return;
  // As in the full listener, an empty action clears the event.
  if (action) {
    event->Remove(action);
  } else {
    event->Clear();
  }
}

bool EventTriggerListenerWithoutDrag::Enable() const {
  const platform::Selectable* own = m_selectComponent.Get();
  return SelectableEnabled(own ? own : Owner().GetComponent<platform::Selectable>());
}

void EventTriggerListenerWithoutDrag::TriggerEvent(UIEvent* event, platform::PointerEventData& data) {
  if (!event || !Enable()) return;
  event->Invoke(&Owner(), data);
}

void EventTriggerListenerWithoutDrag::TriggerEvent(BaseEvent* event, platform::BaseEventData& data) {
  if (!event || !Enable()) return;
  event->Invoke(&Owner(), data);
}

void EventTriggerListenerWithoutDrag::OnPointerClick(platform::PointerEventData& data) {
  // A click that arrives during a drag is raised at once; any other waits for the end of the
  // frame. Both need an enabled control at this point.
  if (data.dragging) {
    TriggerEvent(&m_eventOnClick, data);
  } else if (Enable()) {
    platform::Routines::Start(this, DelayClick(data));
  }
}

// By value for the same reason as in the full listener: the data has to outlive the wait. There is
// no cooldown here.
platform::Task<void> EventTriggerListenerWithoutDrag::DelayClick(platform::PointerEventData data) {
  co_await platform::EndOfFrame();
  m_eventOnClick.Invoke(&Owner(), data);
}

}  // namespace HRX
