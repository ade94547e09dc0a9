#include "toolkit/touch/event_trigger_listener.h"

#include "platform/input/input.h"
#include "platform/scene/frame_loop.h"
#include "platform/ui/button.h"

namespace HRX {

HRX_REGISTER(EventTriggerListener);

namespace {

constexpr int SlotOf(EventTriggerType type) { return static_cast<int>(type); }

// Drop has no kind of its own; its slot follows the kinds that have events.
constexpr int kDropSlot = SlotOf(EventTriggerType::EndDrag) + 1;

// Event names and their slots.
constexpr std::pair<std::string_view, int> kEventNames[] = {
    {"onUp", SlotOf(EventTriggerType::Up)},
    {"onDown", SlotOf(EventTriggerType::Down)},
    {"onClick", SlotOf(EventTriggerType::Click)},
    {"onBeginDrag", SlotOf(EventTriggerType::BeginDrag)},
    {"onDrag", SlotOf(EventTriggerType::Drag)},
    {"onEndDrag", SlotOf(EventTriggerType::EndDrag)},
    {"onDrop", kDropSlot},
};

bool IsDragSlot(int slot) {
  return slot == SlotOf(EventTriggerType::BeginDrag) || slot == SlotOf(EventTriggerType::Drag) ||
         slot == SlotOf(EventTriggerType::EndDrag);
}

}  // namespace

EventTriggerListener& EventTriggerListener::Get(platform::SceneObject& object) {
  if (auto* listener = object.GetComponent<EventTriggerListener>()) return *listener;
  return object.AddComponent<EventTriggerListener>();
}

UIEvent& EventTriggerListener::EventOf(int slot) {
  auto& event = m_Events[slot];
  if (!event) event = std::make_unique<UIEvent>();
  return *event;
}

UIEvent* EventTriggerListener::EventOfSlot(int slot) {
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

UIEvent* EventTriggerListener::GetUIEventByType(EventTriggerType type) {
  const int slot = SlotOf(type);
  if (slot < SlotOf(EventTriggerType::Up) || slot > SlotOf(EventTriggerType::EndDrag)) return nullptr;
  return EventOfSlot(slot);
}

UIEvent* EventTriggerListener::GetUIEventByType(std::string_view eventType) {
  for (const auto& [name, slot] : kEventNames) {
    if (name == eventType) return EventOfSlot(slot);
  }
  return nullptr;
}

void EventTriggerListener::AddListener(std::string_view eventType, UIEventHandler handler) {
  if (!handler) return;
  if (UIEvent* event = GetUIEventByType(eventType)) event->Add(std::move(handler));
}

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
  if (action) {
    event->Remove(action);
  } else {
    event->Clear();
  }
}

bool EventTriggerListener::Enable() const {
  auto* button = Owner().GetComponent<platform::Button>();
  if (!button) return true;
  return button->interactable && button->IsActiveAndEnabled();
}

void EventTriggerListener::TriggerEvent(UIEvent* event, platform::PointerEventData& data) {
  if (!event || !Enable()) return;
  event->Invoke(&Owner(), data);
}

void EventTriggerListener::OnPointerDown(platform::PointerEventData& data) {
  TriggerEvent(&onDown(), data);
  m_isPointDown = true;
}

void EventTriggerListener::OnPointerUp(platform::PointerEventData& data) {
  TriggerEvent(&onUp(), data);
  m_isPointDown = false;
}

void EventTriggerListener::OnPointerClick(platform::PointerEventData& data) {
  if (data.dragging || platform::Input::TouchCount() > 1 || !Enable() || !Owner().ActiveInHierarchy()) return;
  platform::Routines::Start(this, DelayClick(data));
}

platform::Task<void> EventTriggerListener::DelayClick(platform::PointerEventData data) {
  co_await platform::EndOfFrame();
  try {
    onClick().Invoke(&Owner(), data);
  } catch (...) {
    // A failing click handler ends the click here; the rest of the frame goes on.
    platform::FrameLoop::ReportCallbackError("click handler");
  }
}

void EventTriggerListener::OnBeginDrag(platform::PointerEventData& data) {
  if (IsResponseDrag) TriggerEvent(onBeginDrag(), data);
}

void EventTriggerListener::OnDrag(platform::PointerEventData& data) {
  if (IsResponseDrag) TriggerEvent(onDrag(), data);
}

void EventTriggerListener::OnEndDrag(platform::PointerEventData& data) {
  if (IsResponseDrag) TriggerEvent(onEndDrag(), data);
}

void EventTriggerListener::OnDrop(platform::PointerEventData& data) { TriggerEvent(&onDrop(), data); }

}  // namespace HRX
