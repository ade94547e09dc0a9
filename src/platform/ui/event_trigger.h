// Pointer moments of a UI element handed to callbacks by kind: a component adds an entry of a kind (press, drag,
// release, click, ...) with its handlers, and every moment of that kind on the element runs them. Entries may be
// added while one runs. Main thread.
#pragma once

#include <memory>
#include <vector>

#include "platform/core/event.h"
#include "platform/scene/scene_object.h"
#include "platform/ui/event_system.h"

namespace platform {

enum class EventTriggerType {
  kPointerEnter = 0,
  kPointerExit = 1,
  kPointerDown = 2,
  kPointerUp = 3,
  kPointerClick = 4,
  kDrag = 5,
  kDrop = 6,
  kScroll = 7,
  kBeginDrag = 13,
  kEndDrag = 14,
};

class EventTrigger : public Behaviour,
                     public PointerEnterHandler,
                     public PointerExitHandler,
                     public PointerDownHandler,
                     public PointerUpHandler,
                     public PointerClickHandler,
                     public BeginDragHandler,
                     public DragHandler,
                     public EndDragHandler,
                     public DropHandler,
                     public ScrollHandler {
  HRX_OBJECT(EventTrigger, Behaviour, "platform::EventTrigger")

 public:
  static void Describe(Type<EventTrigger>& type) {}

  struct Entry {
    EventTriggerType eventID = EventTriggerType::kPointerClick;
    Event<PointerEventData&> callback;
  };

  // In the order added; each kept apart so that an entry stays put while later ones are added.
  std::vector<std::unique_ptr<Entry>> triggers;

  // A new entry of the kind, appended, with the handler added to it.
  Entry& Add(EventTriggerType type, Event<PointerEventData&>::Handler handler);

  void OnPointerEnter(PointerEventData& data) override { Execute(EventTriggerType::kPointerEnter, data); }
  void OnPointerExit(PointerEventData& data) override { Execute(EventTriggerType::kPointerExit, data); }
  void OnPointerDown(PointerEventData& data) override { Execute(EventTriggerType::kPointerDown, data); }
  void OnPointerUp(PointerEventData& data) override { Execute(EventTriggerType::kPointerUp, data); }
  void OnPointerClick(PointerEventData& data) override { Execute(EventTriggerType::kPointerClick, data); }
  void OnBeginDrag(PointerEventData& data) override { Execute(EventTriggerType::kBeginDrag, data); }
  void OnDrag(PointerEventData& data) override { Execute(EventTriggerType::kDrag, data); }
  void OnEndDrag(PointerEventData& data) override { Execute(EventTriggerType::kEndDrag, data); }
  void OnDrop(PointerEventData& data) override { Execute(EventTriggerType::kDrop, data); }
  void OnScroll(PointerEventData& data) override { Execute(EventTriggerType::kScroll, data); }

 private:
  void Execute(EventTriggerType type, PointerEventData& data);
};

}  // namespace platform
