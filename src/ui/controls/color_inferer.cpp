/*
 * Subscribes two handlers to the object's pointer listener at the first frame, after which each
 * select or deselect event writes the matching stored colour to the target. Until the first such
 * event the target keeps the colour it already has.
 */
#include "ui/controls/color_inferer.h"

#include "platform/core/error.h"

namespace HRX::UI {

HRX_REGISTER(ColorInferer);

void ColorInferer::Describe(platform::Type<ColorInferer>& type) {
  type.Field("target", &ColorInferer::target)
      .Field("onSelectColor", &ColorInferer::onSelectColor)
      .Field("deSelectColor", &ColorInferer::deSelectColor);
}

void ColorInferer::OnFirstFrame() {
  auto* listener = GetComponent<EventTriggerListener>();
  if (!listener) throw platform::MissingObject("colour inferer on " + Owner().Name() + " has no pointer listener");
  listener->onSelect().Add(platform::Bind(this, &ColorInferer::OnSelect));
  listener->onDeselect().Add(platform::Bind(this, &ColorInferer::OnDeselect));
}

void ColorInferer::OnSelect(platform::SceneObject*, platform::BaseEventData&) {
  // The handle is resolved at each event, so a target that is unset or gone is skipped.
  if (platform::Graphic* graphic = target.Get()) graphic->color = onSelectColor;
}

void ColorInferer::OnDeselect(platform::SceneObject*, platform::BaseEventData&) {
  if (platform::Graphic* graphic = target.Get()) graphic->color = deSelectColor;
}

}  // namespace HRX::UI
