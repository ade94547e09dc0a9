/*
 * Reports the safe rectangle and turns it into panel anchors. Each frame a panel compares the
 * rectangle and the screen size with those of its last fitting and refits on a difference, so a
 * simulated area reaches it without any notification.
 */
#include "platform/ui/safe_area.h"

#include "platform/core/run_local.h"
#include "platform/render/display.h"

namespace platform {

HRX_REGISTER(SafeAreaPanel);

namespace {

struct SafeAreaState {
  std::optional<Rect> simulated;
};
RunLocal<SafeAreaState> g_safeArea;

Vector2 ScreenSize() { return {float(Screen::Width()), float(Screen::Height())}; }

bool Same(Rect a, Rect b) { return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height; }

}  // namespace

Rect SafeArea::Get() { return g_safeArea->simulated.value_or(Screen::Area()); }

void SafeArea::Simulate(std::optional<Rect> area) { g_safeArea->simulated = area; }

void SafeAreaPanel::Describe(Type<SafeAreaPanel>& type) {
  type.Field("conformX", &SafeAreaPanel::conformX).Field("conformY", &SafeAreaPanel::conformY);
}

void SafeAreaPanel::Refresh() {
  seen_ = SafeArea::Get();
  seenScreen_ = ScreenSize();
  applied_ = ApplySafeArea(seen_);
}

void SafeAreaPanel::OnFrame() {
  if (!Same(SafeArea::Get(), seen_) || ScreenSize() != seenScreen_) Refresh();
}

Rect SafeAreaPanel::ApplySafeArea(Rect area) {
  const Vector2 screen = ScreenSize();
  if (!conformX) {
    area.x = 0;
    area.width = screen.x;
  }
  if (!conformY) {
    area.y = 0;
    area.height = screen.y;
  }
  auto* rect = dynamic_cast<UiRect*>(&Transform());
  // A screen without size would mean dividing by zero, so the anchors then stay as they are.
  if (rect && screen.x > 0 && screen.y > 0) {
    // Anchors are shares of the screen: a rectangle from y = 100 to 1900 on a screen 2000 high
    // gives 0.05 and 0.95.
    rect->SetAnchorMin({area.x / screen.x, area.y / screen.y});
    rect->SetAnchorMax({area.xMax() / screen.x, area.yMax() / screen.y});
    rect->ApplyAnchors();
  }
  return area;
}

}  // namespace platform
