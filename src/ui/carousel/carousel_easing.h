// The easing curves of the carousel's tweens: each maps a tween's time progress r (0 to 1) to its eased progress,
// which moves the tweened value from its start to its end. The cubic, back, elastic and bounce curves with their
// in, out and combined forms; a combined curve runs its first curve at double speed over the first half of the time
// and the lower half of the range, and its second curve over the rest. Pure functions, any thread.
#pragma once

#include <cstdint>
#include <map>

namespace HRX::UI {

// The easing methods a carousel tween may name; ScrollViewPro::Method.
enum class ScrollViewProMethod : std::int32_t {
  LINEAR = 0,
  EASE_IN = 1,
  EASE_OUT = 2,
  EASE_IN_OUT = 3,
  EASE_OUT_IN = 4,
  EASE_IN_BACK = 5,
  EASE_OUT_BACK = 6,
  EASE_IN_OUT_BACK = 7,
  EASE_OUT_IN_BACK = 8,
  EASE_IN_ELASTIC = 9,
  EASE_OUT_ELASTIC = 10,
  EASE_IN_OUT_ELASTIC = 11,
  EASE_IN_BOUNCE = 12,
  EASE_OUT_BOUNCE = 13,
  EASE_IN_OUT_BOUNCE = 14,
  EASE_OUT_IN_BOUNCE = 15,
  EASE_IN_TO_OUT_ELASTIC = 16,
};

// An easing function: time progress to eased progress.
using UserCallBack = float (*)(float);

struct ScrollViewProEasing {
  static float linear(float r);
  static float easeIn(float r);
  static float easeOut(float r);
  static float easeInOut(float r);
  static float easeOutIn(float r);
  // Only halves of the combined back curves: the table has no entry of their own.
  static float easeInBack(float r);
  static float easeOutBack(float r);
  static float easeInOutBack(float r);
  static float easeOutInBack(float r);
  static float easeInElastic(float r);
  static float easeOutElastic(float r);
  static float easeInOutElastic(float r);
  // Has no method of its own.
  static float easeOutInElastic(float r);
  static float easeInBounce(float r);
  static float easeOutBounce(float r);
  static float easeInOutBounce(float r);
  static float easeOutInBounce(float r);
  static float easeInToOutElastic(float r);

  // first(2r) / 2 below the middle of the time, second(2(r - 1/2)) / 2 + 1/2 from it on.
  static float easeCombined(UserCallBack first, UserCallBack second, float r);

  // The table a carousel builds when it starts: every method but the two single back curves.
  static std::map<ScrollViewProMethod, UserCallBack> Transitions();
};

}  // namespace HRX::UI
