// The base of the UI's controls (button, slider, scroll bar, drop-down): whether the control takes input, and the
// event system's current selection. A control is interactable while its own switch is on and no canvas group above
// it switches interaction off; a press on it makes it the selected object (the one before hears its deselect).
#pragma once

#include "platform/ui/event_system.h"

namespace platform {

class Selectable : public Behaviour, public SelectHandler, public DeselectHandler {
  HRX_OBJECT(Selectable, Behaviour, "platform::Selectable")

 public:
  static void Describe(Type<Selectable>& type);

  bool interactable = true;

  // Interactable, and no canvas group above it switches interaction off.
  bool IsInteractable() const;
  // Makes this control the event system's selected object.
  void Select();
  bool IsSelected() const { return EventSystem::CurrentSelected() == &Owner(); }

  void OnSelect(BaseEventData& data) override {}
  void OnDeselect(BaseEventData& data) override {}

 protected:
  Selectable() = default;
  void OnDisable() override;
};

}  // namespace platform
