/*
 * Each curve multiplies the distance e - s by a weight that depends on t alone and adds s; nothing
 * is stored between calls.
 */
#include "map/core/math/easing.h"

#include <cmath>

namespace HRX::Map {

float Easing::EaseInQuad(float s, float e, float t) { return (e - s) * t * t + s; }
float Easing::EaseInCubic(float s, float e, float t) { return (e - s) * t * t * t + s; }
float Easing::EaseInQuart(float s, float e, float t) { return (e - s) * t * t * t * t + s; }
float Easing::EaseInQuint(float s, float e, float t) { return (e - s) * t * t * t * t * t + s; }
float Easing::EaseOutQuad(float s, float e, float t) { return s - (e - s) * t * (t - 2); }

float Easing::EaseOutCubic(float s, float e, float t) {
  const float u = t - 1;
  return (e - s) * (u * u * u + 1) + s;
}

// The weight is 1 - u^4 with u running from -1 to 0, so half time gives 1 - 0.0625 = 0.9375.
float Easing::EaseOutQuart(float s, float e, float t) {
  const float u = t - 1;
  return s - (e - s) * (u * u * u * u - 1);
}

float Easing::EaseOutExpo(float s, float e, float t) { return (e - s) * (1 - std::pow(2.0f, -10 * t)) + s; }

}  // namespace HRX::Map
