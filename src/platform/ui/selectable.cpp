#include "platform/ui/selectable.h"

#include "platform/ui/canvas.h"

namespace platform {

HRX_REGISTER(Selectable);

void Selectable::Describe(Type<Selectable>& type) { type.Field("interactable", &Selectable::interactable); }

bool Selectable::IsInteractable() const {
  if (!interactable) return false;
  for (platform::Transform* t = &Transform(); t; t = t->Parent()) {
    if (auto* group = t->Owner().GetComponent<CanvasGroup>(); group && !group->interactable) return false;
  }
  return true;
}

void Selectable::Select() { EventSystem::SetSelected(&Owner()); }

void Selectable::OnDisable() {
  // A control that goes away gives the selection up, so the next press does not deselect a hidden object.
  if (IsSelected()) EventSystem::SetSelected(nullptr);
}

}  // namespace platform
