// Easing curves of the map's animations: each goes from s at t = 0 to e at t = 1; t is not clamped.
#pragma once

namespace HRX::Map {

class Easing {
 public:
  static float EaseInQuad(float s, float e, float t);
  static float EaseInCubic(float s, float e, float t);
  static float EaseInQuart(float s, float e, float t);
  static float EaseInQuint(float s, float e, float t);
  static float EaseOutQuad(float s, float e, float t);
  static float EaseOutCubic(float s, float e, float t);
  static float EaseOutQuart(float s, float e, float t);
  // At t = 1 this stops 2^-10 short of e.
  static float EaseOutExpo(float s, float e, float t);
};

}  // namespace HRX::Map
