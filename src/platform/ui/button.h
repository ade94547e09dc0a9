// A button (a selectable control): a click on it (down and up on the same button) fires onClick while it is interactable; its target
// graphic shows the normal, pressed or disabled tint.
#pragma once

#include "platform/core/event.h"
#include "platform/ui/event_system.h"
#include "platform/ui/graphic.h"
#include "platform/ui/selectable.h"

namespace platform {

class Button : public Selectable, public PointerDownHandler, public PointerUpHandler, public PointerClickHandler {
  HRX_OBJECT(Button, Selectable, "platform::Button")

 public:
  static void Describe(Type<Button>& type);

  Handle<Graphic> targetGraphic;  // the object's own graphic when empty
  Color normalColor = Color::White();
  Color pressedColor{0.78f, 0.78f, 0.78f, 1};
  Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
  Event<> onClick;

 private:
  void OnFrame() override;
  void OnDisable() override;
  void OnPointerDown(PointerEventData& data) override;
  void OnPointerUp(PointerEventData& data) override;
  void OnPointerClick(PointerEventData& data) override;
  Graphic* Target() const;

  bool pressed_ = false;
};

}  // namespace platform
