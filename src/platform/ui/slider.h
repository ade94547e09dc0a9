// A slider from left to right: its value runs from minValue to maxValue; the fill rect grows to the value and the
// handle rect sits at it. A press or a drag on the slider's own rect sets the value under the pointer.
#pragma once

#include "platform/core/event.h"
#include "platform/ui/event_system.h"
#include "platform/ui/selectable.h"

namespace platform {

class Slider : public Selectable, public PointerDownHandler, public BeginDragHandler, public DragHandler {
  HRX_OBJECT(Slider, Selectable, "platform::Slider")

 public:
  static void Describe(Type<Slider>& type);

  float minValue = 0;
  float maxValue = 1;
  bool wholeNumbers = false;
  Handle<UiRect> fillRect;
  Handle<UiRect> handleRect;
  // Fired with the new value when it changes.
  Event<float> onValueChanged;

  float Value() const { return value_; }
  // Clamped to the range (and rounded with wholeNumbers).
  void SetValue(float value);
  void SetValueWithoutNotify(float value);
  float NormalizedValue() const;
  void SetNormalizedValue(float t) { SetValue(minValue + (maxValue - minValue) * Clamp01(t)); }

 protected:
  void OnEnable() override { UpdateVisuals(); }
  void OnFrame() override { UpdateVisuals(); }
  void OnPointerDown(PointerEventData& data) override { FollowPointer(data); }
  void OnBeginDrag(PointerEventData& data) override { FollowPointer(data); }
  void OnDrag(PointerEventData& data) override { FollowPointer(data); }
  void FollowPointer(const PointerEventData& data);
  float Clamped(float value) const;
  void UpdateVisuals();

  float value_ = 0;
};

}  // namespace platform
