// The numbered easing curves of the car-park game, stored as integers in its assets, and timed moves over the
// platform's tweens along them. A number outside 0 to 30 eases linearly. Main thread only.
#pragma once

#include <functional>

#include "platform/math/math.h"
#include "platform/tween/tween.h"

namespace UxZuvoDar::Services {

enum class EaseFunction : int {
  Linear = 0,
  QuadIn = 1,
  QuadOut = 2,
  QuadOutIn = 3,
  CubicIn = 4,
  CubicOut = 5,
  CubicInOut = 6,
  QuartIn = 7,
  QuartOut = 8,
  QuartInOut = 9,
  QuintIn = 10,
  QuintOut = 11,
  QuintInOut = 12,
  SineIn = 13,
  SineOut = 14,
  SineInOut = 15,
  CircIn = 16,
  CircOut = 17,
  CircInOut = 18,
  ExpoIn = 19,
  ExpoOut = 20,
  ExpoInOut = 21,
  ElasticIn = 22,
  ElasticOut = 23,
  ElasticInOut = 24,
  BackIn = 25,
  BackOut = 26,
  BackInOut = 27,
  BounceIn = 28,
  BounceOut = 29,
  BounceInOut = 30,
};

// The eased fraction of the time fraction t (clamped to [0, 1]); 0 at 0 and 1 at 1 for every curve.
float Ease(EaseFunction curve, float t);
inline float Ease(int curve, float t) { return Ease(static_cast<EaseFunction>(curve), t); }

// Moves a value from what `get` gives at the start to `to` over `duration` along `curve`; ends with `target`.
platform::Tween TweenFloat(std::function<float()> get, std::function<void(float)> set, float to, float duration,
                           EaseFunction curve, platform::Handle<platform::Object> target = {});
platform::Tween TweenVector(std::function<platform::Vector3()> get, std::function<void(platform::Vector3)> set,
                            platform::Vector3 to, float duration, EaseFunction curve,
                            platform::Handle<platform::Object> target = {});
platform::Tween TweenVector4(std::function<platform::Vector4()> get, std::function<void(platform::Vector4)> set,
                             platform::Vector4 to, float duration, EaseFunction curve,
                             platform::Handle<platform::Object> target = {});
// Transform moves along a curve, with the transform as target.
platform::Tween MoveTo(platform::Transform& transform, platform::Vector3 to, float duration, EaseFunction curve);
platform::Tween LocalMoveTo(platform::Transform& transform, platform::Vector3 to, float duration, EaseFunction curve);
platform::Tween ScaleTo(platform::Transform& transform, platform::Vector3 to, float duration, EaseFunction curve);

}  // namespace UxZuvoDar::Services
