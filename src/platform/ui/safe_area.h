// The device's safe area and the panel that keeps a UI inside it. The safe area is the part of the screen that no
// notch, rounded corner or system bar covers, in screen pixels from the bottom-left corner; the desktop has none of
// those, so it is the whole screen unless a test simulates a device. Main thread only.
#pragma once

#include <optional>

#include "platform/math/math.h"
#include "platform/scene/scene_object.h"

namespace platform {

class SafeArea {
 public:
  // The safe rectangle now: the simulated one when set, else the whole screen.
  static Rect Get();
  // A rectangle to report in place of the device's; nothing goes back to the whole screen.
  static void Simulate(std::optional<Rect> area);
};

// Fits its UI panel (a full-screen child of a canvas) into the safe area: the panel's anchors become the safe
// rectangle's share of the screen, on each axis whose conform switch is on (the other axis spans the screen). The
// panel is fitted when it is enabled and again in any frame in which the safe rectangle or the screen size changed.
class SafeAreaPanel : public Behaviour {
  HRX_OBJECT(SafeAreaPanel, Behaviour, "platform::SafeAreaPanel")

 public:
  static void Describe(Type<SafeAreaPanel>& type);

  bool conformX = true;
  bool conformY = true;

  // Fits the panel now, whether anything changed or not.
  void Refresh();
  // The rectangle last applied, in screen pixels.
  Rect LastSafeArea() const { return applied_; }

 protected:
  // Applies the safe rectangle `area` to the panel and answers the rectangle it applied (the area with the axes that
  // do not conform widened to the screen). Variants extend it.
  virtual Rect ApplySafeArea(Rect area);

  void OnEnable() override { Refresh(); }
  void OnFrame() override;

 private:
  Rect seen_;  // the safe rectangle of the last fitting
  Vector2 seenScreen_{0, 0};
  Rect applied_;
};

}  // namespace platform
