/*
 * Pointer events set a pressed flag, and each frame that flag and the interactable state choose
 * the tint written to the target graphic.
 */
#include "platform/ui/button.h"

#include "platform/ui/canvas.h"

namespace platform {

HRX_REGISTER(Button);

void Button::Describe(Type<Button>& type) {
  type.Field("targetGraphic", &Button::targetGraphic)
      .Field("normalColor", &Button::normalColor)
      .Field("pressedColor", &Button::pressedColor)
      .Field("disabledColor", &Button::disabledColor);
}

Graphic* Button::Target() const {
  if (Graphic* g = targetGraphic.Get()) return g;
  return GetComponent<Graphic>();
}

void Button::OnFrame() {
  if (Graphic* g = Target()) g->tint = !IsInteractable() ? disabledColor : pressed_ ? pressedColor : normalColor;
}

void Button::OnDisable() {
  Selectable::OnDisable();
  // If the flag stayed set, a button disabled during a press could come back with the pressed
  // tint.
  pressed_ = false;
  if (Graphic* g = Target()) g->tint = Color::White();
}

void Button::OnPointerDown(PointerEventData&) { pressed_ = IsInteractable(); }
void Button::OnPointerUp(PointerEventData&) { pressed_ = false; }

void Button::OnPointerClick(PointerEventData&) {
  // Checked again because the button may have become non-interactable since the press.
  if (!IsActiveAndEnabled() || !IsInteractable()) return;
  onClick.Invoke();
}

}  // namespace platform
