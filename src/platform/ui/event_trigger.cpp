#include "platform/ui/event_trigger.h"

namespace platform {

HRX_REGISTER(EventTrigger);

EventTrigger::Entry& EventTrigger::Add(EventTriggerType type, Event<PointerEventData&>::Handler handler) {
  auto entry = std::make_unique<Entry>();
  entry->eventID = type;
  entry->callback.Add(std::move(handler));
  triggers.push_back(std::move(entry));
  return *triggers.back();
}

void EventTrigger::Execute(EventTriggerType type, PointerEventData& data) {
  // By index: a handler may add entries; they hear the next moment. A handler may destroy the trigger: the handle
  // tells, without reading it.
  const Handle<EventTrigger> self(this);
  const std::size_t count = triggers.size();
  for (std::size_t i = 0; self && i < count && i < triggers.size(); ++i) {
    if (triggers[i]->eventID == type) triggers[i]->callback.Invoke(data);
  }
}

}  // namespace platform
