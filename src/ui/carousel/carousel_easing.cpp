/*
 * Computes the carousel's easing curves from closed formulas, without state. Within a family the
 * out form mirrors the in form, out(r) = 1 - in(1 - r), so a change to one needs the matching
 * change to the other. The mixed forms go through easeCombined, and Transitions files the curves
 * under their enum values.
 */
#include "ui/carousel/carousel_easing.h"

#include <cmath>
#include <numbers>

namespace HRX::UI {
namespace {

constexpr float kBackOvershoot = 1.70158f;
constexpr float kElasticPeriod = 0.3f;
constexpr float kElasticPhase = 0.075f;  // a quarter period: the curve starts at a node of its sine
constexpr float kTwoPi = 2 * std::numbers::pi_v<float>;
// 2.75 squared, so the first arc reaches 1 at r = 1 / 2.75.
constexpr float kBounce = 7.5625f;

}  // namespace

float ScrollViewProEasing::linear(float r) { return r; }
float ScrollViewProEasing::easeIn(float r) { return r * r * r; }
float ScrollViewProEasing::easeOut(float r) {
  const float q = r - 1;
  return q * q * q + 1;
}
float ScrollViewProEasing::easeInOut(float r) { return easeCombined(easeIn, easeOut, r); }
float ScrollViewProEasing::easeOutIn(float r) { return easeCombined(easeOut, easeIn, r); }

// Falls to about -0.1 near r = 0.42 before it climbs to 1, so the tweened value first moves
// backwards.
float ScrollViewProEasing::easeInBack(float r) { return r * r * ((kBackOvershoot + 1) * r - kBackOvershoot); }
float ScrollViewProEasing::easeOutBack(float r) {
  const float q = r - 1;
  return q * q * ((kBackOvershoot + 1) * q + kBackOvershoot) + 1;
}
float ScrollViewProEasing::easeInOutBack(float r) { return easeCombined(easeInBack, easeOutBack, r); }
float ScrollViewProEasing::easeOutInBack(float r) { return easeCombined(easeOutBack, easeInBack, r); }

float ScrollViewProEasing::easeInElastic(float r) {
  // The formula alone gives about -0.0005 at r = 0; returning the ends as they are makes the tween
  // start and stop exactly.
  if (r == 0 || r == 1) return r;
  const float q = r - 1;
  return -std::exp2(10 * q) * std::sin((q - kElasticPhase) * kTwoPi / kElasticPeriod);
}
float ScrollViewProEasing::easeOutElastic(float r) {
  if (r == 0 || r == 1) return r;
  return std::exp2(-10 * r) * std::sin((r - kElasticPhase) * kTwoPi / kElasticPeriod) + 1;
}
float ScrollViewProEasing::easeInOutElastic(float r) { return easeCombined(easeInElastic, easeOutElastic, r); }
float ScrollViewProEasing::easeOutInElastic(float r) { return easeCombined(easeOutElastic, easeInElastic, r); }

float ScrollViewProEasing::easeInBounce(float r) { return 1 - easeOutBounce(1 - r); }
float ScrollViewProEasing::easeOutBounce(float r) {
  // Four arcs that touch 1 at 1, 2 and 2.5 of 2.75 and end at 1.
  if (r < 1 / 2.75f) return kBounce * r * r;
  if (r < 2 / 2.75f) {
    // The arc is lowest at its middle, 0.75; at 0.5 / 2.75 to either side the square adds 0.25 and
    // it reaches 1.
    const float q = r - 1.5f / 2.75f;
    return kBounce * q * q + 0.75f;
  }
  if (static_cast<double>(r) < 2.5 / 2.75) {
    const float q = r - 2.25f / 2.75f;
    return kBounce * q * q + 0.9375f;
  }
  const float q = r - 2.625f / 2.75f;
  return kBounce * q * q + 0.984375f;
}
float ScrollViewProEasing::easeInOutBounce(float r) { return easeCombined(easeInBounce, easeOutBounce, r); }
float ScrollViewProEasing::easeOutInBounce(float r) { return easeCombined(easeOutBounce, easeInBounce, r); }
float ScrollViewProEasing::easeInToOutElastic(float r) { return easeCombined(easeIn, easeOutElastic, r); }

float ScrollViewProEasing::easeCombined(UserCallBack first, UserCallBack second, float r) {
  // easeInOut(0.25) is easeIn(0.5) / 2 = 0.0625, and easeInOut(0.75) is 0.875 / 2 + 0.5 = 0.9375.
  // The halves meet at 0.5 because the first curve ends at 1 and the second starts at 0.
  if (r < 0.5f) return first(r * 2) * 0.5f;
  return second((r - 0.5f) * 2) * 0.5f + 0.5f;
}

std::map<ScrollViewProMethod, UserCallBack> ScrollViewProEasing::Transitions() {
  using M = ScrollViewProMethod;
  // EASE_IN_BACK and EASE_OUT_BACK have no entry, so look methods up with find: operator[] would
  // insert a null function pointer for them.
  return {
      {M::LINEAR, linear},
      {M::EASE_IN, easeIn},
      {M::EASE_OUT, easeOut},
      {M::EASE_IN_OUT, easeInOut},
      {M::EASE_OUT_IN, easeOutIn},
      {M::EASE_IN_OUT_BACK, easeInOutBack},
      {M::EASE_OUT_IN_BACK, easeOutInBack},
      {M::EASE_IN_ELASTIC, easeInElastic},
      {M::EASE_OUT_ELASTIC, easeOutElastic},
      {M::EASE_IN_OUT_ELASTIC, easeInOutElastic},
      {M::EASE_IN_BOUNCE, easeInBounce},
      {M::EASE_OUT_BOUNCE, easeOutBounce},
      {M::EASE_IN_OUT_BOUNCE, easeInOutBounce},
      {M::EASE_OUT_IN_BOUNCE, easeOutInBounce},
      {M::EASE_IN_TO_OUT_ELASTIC, easeInToOutElastic},
  };
}

}  // namespace HRX::UI
