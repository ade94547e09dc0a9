// Two small helpers that screen templates attach: a slider value that switches an object on from a threshold, and a
// drag on an object that scrolls a framework scroll view elsewhere. Main thread only.
#pragma once

#include "platform/scene/scene_object.h"
#include "toolkit/widgets/hrx_controls.h"

namespace UI {

// Bind OnSliderValueChange to a slider's value-changed event: `go` is active while the value is at least
// `activeValue`.
class HRXSliderValueChange : public platform::Behaviour {
  HRX_OBJECT(HRXSliderValueChange, platform::Behaviour, "UI::HRXSliderValueChange")

 public:
  static void Describe(platform::Type<HRXSliderValueChange>& type);

  platform::Handle<platform::SceneObject> go;
  float activeValue = 0;

  void OnSliderValueChange(float value);
};

// Passes the drags on its object (through the object's pointer event listener, added when missing) to `esv`.
class UIDragScrollView : public platform::Behaviour {
  HRX_OBJECT(UIDragScrollView, platform::Behaviour, "UI::UIDragScrollView")

 public:
  static void Describe(platform::Type<UIDragScrollView>& type);

  platform::Handle<HRX::UI::HRXScrollRect> esv;

 protected:
  void OnFirstFrame() override;
};

}  // namespace UI
