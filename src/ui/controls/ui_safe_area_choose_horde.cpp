/*
 * Lets the base class fit the panel first, because the offset is computed from the rect it
 * returns.
 */
#include "ui/controls/ui_safe_area_choose_horde.h"

#include "platform/render/display.h"

namespace HRX::UI {

HRX_REGISTER(UISafeAreaChooseHorde);

platform::Rect UISafeAreaChooseHorde::ApplySafeArea(platform::Rect area) {
  const platform::Rect applied = SafeAreaPanel::ApplySafeArea(area);
  if (platform::UiRect* test = rectTest.Get()) {
    // On a screen 2400 wide, an applied x of 100 and width of 2200 give 100; y is reset to 0.
    test->SetAnchoredPosition({static_cast<float>(platform::Screen::Width()) - applied.x - applied.width, 0});
  }
  return applied;
}

}  // namespace HRX::UI
