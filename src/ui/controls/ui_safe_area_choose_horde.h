// A safe-area panel that, once the panel is fitted, moves a test rectangle sideways by the width of the unsafe band
// on the screen's right (0 on a device without a right-hand notch). Main thread only.
#pragma once

#include "platform/ui/safe_area.h"

namespace HRX::UI {

class UISafeAreaChooseHorde : public platform::SafeAreaPanel {
  HRX_OBJECT(UISafeAreaChooseHorde, platform::SafeAreaPanel, "HRX::UI::UISafeAreaChooseHorde")

 public:
  static void Describe(platform::Type<UISafeAreaChooseHorde>& type) {
    type.Field("rectTest", &UISafeAreaChooseHorde::rectTest);
  }

  platform::Handle<platform::UiRect> rectTest;  // optional

 protected:
  platform::Rect ApplySafeArea(platform::Rect area) override;
};

}  // namespace HRX::UI
