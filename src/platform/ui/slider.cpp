/*
 * Turns a pointer position or a plain number into a value within the range and shows it through
 * the anchors of the fill and the handle. Presses and drags pass through FollowPointer to
 * SetValue, which clamps, stores, places the rects and then notifies. OnFrame places them again,
 * so a range field written directly still shows.
 */
#include "platform/ui/slider.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/ui_geometry.h"

namespace platform {

HRX_REGISTER(Slider);

void Slider::Describe(Type<Slider>& type) {
  type.Field("minValue", &Slider::minValue)
      .Field("maxValue", &Slider::maxValue)
      .Field("wholeNumbers", &Slider::wholeNumbers)
      .Field("fillRect", &Slider::fillRect)
      .Field("handleRect", &Slider::handleRect)
      .Property("value", &Slider::Value, &Slider::SetValue);
}

float Slider::Clamped(float value) const {
  const float low = std::min(minValue, maxValue);
  const float high = std::max(minValue, maxValue);
  // A value that is not a number (a ratio of nothing, say) stands at the start rather than poisoning the rects.
  float v = std::isnan(value) ? low : std::clamp(value, low, high);
  if (wholeNumbers) v = std::round(v);
  return v;
}

void Slider::SetValue(float value) {
  const float v = Clamped(value);
  // Compared after clamping: at 1 in a range of 0 to 1, a call with 5 becomes 1 and fires nothing.
  if (v == value_) return;
  value_ = v;
  UpdateVisuals();
  onValueChanged.Invoke(v);
}

void Slider::SetValueWithoutNotify(float value) {
  value_ = Clamped(value);
  UpdateVisuals();
}

float Slider::NormalizedValue() const {
  // An empty range would divide by zero below. A reversed one works: from 10 to 0, the value 2
  // gives -8 / -10 = 0.8.
  if (maxValue == minValue) return 0;
  return Clamp01((value_ - minValue) / (maxValue - minValue));
}

void Slider::UpdateVisuals() {
  const float t = NormalizedValue();
  if (UiRect* fill = fillRect.Get()) {
    fill->SetAnchorMin({0, fill->AnchorMin().y});
    fill->SetAnchorMax({t, fill->AnchorMax().y});
  }
  if (UiRect* handle = handleRect.Get()) {
    handle->SetAnchorMin({t, handle->AnchorMin().y});
    handle->SetAnchorMax({t, handle->AnchorMax().y});
  }
}

void Slider::FollowPointer(const PointerEventData& data) {
  if (!interactable || !Transform().IsUiRect()) return;
  const auto& rect = static_cast<const UiRect&>(Transform());
  const Canvas* canvas = nullptr;
  // The walk goes on past the first hit, so the topmost enabled canvas supplies the camera.
  for (platform::Transform* t = &Transform(); t; t = t->Parent()) {
    if (auto* c = t->Owner().GetComponent<Canvas>(); c && c->Enabled()) canvas = c;
  }
  const auto local = ScreenPointToLocalPointInRectangle(rect, data.position, canvas ? canvas->EventCamera() : nullptr);
  if (!local) return;
  const platform::Rect area = rect.LocalRect();
  if (area.width <= 0) return;
  // Measured from the rect's left edge: with x -50 and width 200, a local x of 0 gives 50 / 200 =
  // 0.25.
  SetNormalizedValue((local->x - area.x) / area.width);
}

}  // namespace platform
