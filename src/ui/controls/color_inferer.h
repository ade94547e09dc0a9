// Tints a graphic while its object is selected: the object's pointer listener (one must be there when the
// component starts) turns the target to one colour on select and to the other on deselect. Main thread only.
#pragma once

#include "platform/ui/graphic.h"
#include "toolkit/touch/event_trigger_listener.h"

namespace HRX::UI {

class ColorInferer : public platform::Behaviour {
  HRX_OBJECT(ColorInferer, platform::Behaviour, "HRX::UI::ColorInferer")

 public:
  static void Describe(platform::Type<ColorInferer>& type);

  platform::Handle<platform::Graphic> target;
  platform::Color onSelectColor = platform::Color::White();
  platform::Color deSelectColor = platform::Color::White();

 protected:
  // Raises MissingObject when the object has no pointer listener.
  void OnFirstFrame() override;

 private:
  void OnSelect(platform::SceneObject* object, platform::BaseEventData& data);
  void OnDeselect(platform::SceneObject* object, platform::BaseEventData& data);
};

}  // namespace HRX::UI
