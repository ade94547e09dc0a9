/*
 * Shapes motion over time: Ease turns a fraction of elapsed time into a fraction of progress, and
 * the tween functions apply that to floats, vectors and transforms. MoveTo, LocalMoveTo and
 * ScaleTo wrap a transform in a getter and a setter and go through TweenVector to TweenOf, which
 * the float and Vector4 forms use as well. There the platform tween supplies linear time, and the
 * curve is applied at each step. Back and elastic curves leave the range 0 to 1 on the way, so
 * setters must accept values beyond the two ends.
 */
#include "minigames/arcade/uxzuvodar/services/easing.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "platform/scene/scene_object.h"

namespace UxZuvoDar::Services {
namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kBack = 1.70158f;

// Four parabolas with the same steepness, meeting at height 1 where the value touches its end and
// bounces off. The low points between the touches rise: 0.75, 0.9375, 0.984375. Each shift of t
// centres a parabola on its low point; at t = 2 / d the second gives 0.25 + 0.75 = 1, just where
// the third begins. Changing n or d alone breaks these joins.
float BounceOut(float t) {
  constexpr float n = 7.5625f;
  constexpr float d = 2.75f;
  if (t < 1 / d) return n * t * t;
  if (t < 2 / d) {
    t -= 1.5f / d;
    return n * t * t + 0.75f;
  }
  if (t < 2.5f / d) {
    t -= 2.25f / d;
    return n * t * t + 0.9375f;
  }
  t -= 2.625f / d;
  return n * t * t + 0.984375f;
}

float Power(float t, int n) { return std::pow(t, static_cast<float>(n)); }
float PowerIn(float t, int n) { return Power(t, n); }
float PowerOut(float t, int n) { return 1 - Power(1 - t, n); }
float PowerInOut(float t, int n) { return t < 0.5f ? Power(2 * t, n) / 2 : 1 - Power(2 - 2 * t, n) / 2; }
float ElasticOut(float t) {
  // The formula does not land on 1 by itself: at t = 1 it gives about 1.0005, so the ends are
  // returned outright. In between it swings past the target, to about 1.35 at t = 0.15.
  if (t <= 0 || t >= 1) return t <= 0 ? 0.0f : 1.0f;
  return std::pow(2.0f, -10 * t) * std::sin((t * 10 - 0.75f) * (2 * kPi / 3)) + 1;
}
// Without the test, t = 0 would give 2 to the power -10, about 0.001, and the motion would start
// with a small jump. ExpoOut has the same gap at its other end.
float ExpoIn(float t) { return t <= 0 ? 0.0f : std::pow(2.0f, 10 * t - 10); }
float ExpoOut(float t) { return t >= 1 ? 1.0f : 1 - std::pow(2.0f, -10 * t); }
// Needs t within 0 to 1, since a larger t makes the root's argument negative and the result NaN;
// the clamp in Ease sees to that. For example, t = 0.6 gives 1 - 0.8 = 0.2.
float CircIn(float t) { return 1 - std::sqrt(1 - t * t); }
float CircOut(float t) { return std::sqrt(1 - (t - 1) * (t - 1)); }
float BackIn(float t) { return (kBack + 1) * t * t * t - kBack * t * t; }

// The first half of `in` and `out` squeezed into halves of the time.
template <typename A, typename B>
float Halves(float t, A first, B second) {
  // Joins without a step only if first ends on 1 and second starts on 0, as both sides then give
  // 0.5 in the middle.
  return t < 0.5f ? first(2 * t) / 2 : 0.5f + second(2 * t - 1) / 2;
}

}  // namespace

// Gives 0 at the start and 1 at the end, up to rounding, whichever curve is chosen. A new
// enumerator needs its own case here, or it falls through to the linear return at the bottom.
float Ease(EaseFunction curve, float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  switch (curve) {
    case EaseFunction::Linear:
      return t;
    case EaseFunction::QuadIn:
      return PowerIn(t, 2);
    case EaseFunction::QuadOut:
      return PowerOut(t, 2);
    case EaseFunction::QuadOutIn:
      // Slows towards the middle and speeds up again: t = 0.25 gives 0.75 / 2 = 0.375, and t =
      // 0.75 gives 0.5 + 0.25 / 2 = 0.625.
      return Halves(
          t, [](float u) { return PowerOut(u, 2); }, [](float u) { return PowerIn(u, 2); });
    case EaseFunction::CubicIn:
      return PowerIn(t, 3);
    case EaseFunction::CubicOut:
      return PowerOut(t, 3);
    case EaseFunction::CubicInOut:
      return PowerInOut(t, 3);
    case EaseFunction::QuartIn:
      return PowerIn(t, 4);
    case EaseFunction::QuartOut:
      return PowerOut(t, 4);
    case EaseFunction::QuartInOut:
      return PowerInOut(t, 4);
    case EaseFunction::QuintIn:
      return PowerIn(t, 5);
    case EaseFunction::QuintOut:
      return PowerOut(t, 5);
    case EaseFunction::QuintInOut:
      return PowerInOut(t, 5);
    case EaseFunction::SineIn:
      // A float kPi / 2 is not exact, so its cosine is not quite 0; the test makes the end exactly
      // 1.
      return t >= 1 ? 1.0f : 1 - std::cos(t * kPi / 2);
    case EaseFunction::SineOut:
      return t >= 1 ? 1.0f : std::sin(t * kPi / 2);
    case EaseFunction::SineInOut:
      return t >= 1 ? 1.0f : -(std::cos(kPi * t) - 1) / 2;
    case EaseFunction::CircIn:
      return CircIn(t);
    case EaseFunction::CircOut:
      return CircOut(t);
    case EaseFunction::CircInOut:
      return Halves(t, CircIn, CircOut);
    case EaseFunction::ExpoIn:
      return ExpoIn(t);
    case EaseFunction::ExpoOut:
      return ExpoOut(t);
    case EaseFunction::ExpoInOut:
      return Halves(t, ExpoIn, ExpoOut);
    case EaseFunction::ElasticIn:
      // Turning a curve about its centre, 1 - f(1 - t), makes an in curve from an out curve or the
      // reverse. The elastic, back and bounce pairs each rest on one formula this way, so an edit
      // to that formula changes both directions.
      return 1 - ElasticOut(1 - t);
    case EaseFunction::ElasticOut:
      return ElasticOut(t);
    case EaseFunction::ElasticInOut:
      return Halves(
          t, [](float u) { return 1 - ElasticOut(1 - u); }, ElasticOut);
    case EaseFunction::BackIn:
      return BackIn(t);
    case EaseFunction::BackOut:
      return 1 - BackIn(1 - t);
    case EaseFunction::BackInOut:
      return Halves(t, BackIn, [](float u) { return 1 - BackIn(1 - u); });
    case EaseFunction::BounceIn:
      return 1 - BounceOut(1 - t);
    case EaseFunction::BounceOut:
      return BounceOut(t);
    case EaseFunction::BounceInOut:
      return Halves(
          t, [](float u) { return 1 - BounceOut(1 - u); }, BounceOut);
  }
  return t;
}

namespace {

// A linear 0-to-1 tween whose steps set the eased mix of the start (read when it begins) and the end.
template <typename V>
platform::Tween TweenOf(std::function<V()> get, std::function<void(V)> set, V to, float duration, EaseFunction curve,
                        platform::Handle<platform::Object> target) {
  // Progress of one tween. started stays true once set, so running the same tween again would
  // still mix from the first start value.
  struct Run {
    bool started = false;
    V from{};
    float fraction = 0;
  };
  // Shared because the getter and the setter are separate closures, which may be copied; each copy
  // has to see the same start value and fraction.
  auto run = std::make_shared<Run>();
  auto tween = platform::Tweens::To([run] { return run->fraction; },
                                    [run, get, set, to, curve](float f) {
                                      if (!run->started) {
                                        run->started = true;
                                        // Reading here and not at creation lets a tween that
                                        // begins late set off from where the value is by then,
                                        // without a jump back.
                                        run->from = get();
                                      }
                                      // The last step sets the end value itself, since start plus
                                      // difference can miss it by rounding. Before that the curve
                                      // bends the mix: from 2 to 10 on QuadOut, f = 0.5 gives 2 +
                                      // 8 * 0.75 = 8.
                                      run->fraction = f;
                                      set(f >= 1 ? to : run->from + (to - run->from) * Ease(curve, f));
                                    },
                                    1.0f, duration, target);
  // The curve is already applied in the setter; any other ease here would bend the time a second
  // time.
  tween.SetEase(platform::Ease::kLinear);
  return tween;
}

platform::Handle<platform::Object> TargetOf(platform::Transform& transform) {
  return platform::Handle<platform::Object>(&transform);
}

}  // namespace

// The template is private to this file, so the value types on offer are the ones wrapped here.
// Another type needs a wrapper of its own, and has to support default construction, addition,
// subtraction and scaling by a float.
platform::Tween TweenFloat(std::function<float()> get, std::function<void(float)> set, float to, float duration,
                           EaseFunction curve, platform::Handle<platform::Object> target) {
  return TweenOf<float>(std::move(get), std::move(set), to, duration, curve, std::move(target));
}

platform::Tween TweenVector(std::function<platform::Vector3()> get, std::function<void(platform::Vector3)> set,
                            platform::Vector3 to, float duration, EaseFunction curve,
                            platform::Handle<platform::Object> target) {
  return TweenOf<platform::Vector3>(std::move(get), std::move(set), to, duration, curve, std::move(target));
}

platform::Tween TweenVector4(std::function<platform::Vector4()> get, std::function<void(platform::Vector4)> set,
                             platform::Vector4 to, float duration, EaseFunction curve,
                             platform::Handle<platform::Object> target) {
  return TweenOf<platform::Vector4>(std::move(get), std::move(set), to, duration, curve, std::move(target));
}

platform::Tween MoveTo(platform::Transform& transform, platform::Vector3 to, float duration, EaseFunction curve) {
  // The closures hold a handle, not the reference, because the transform may be destroyed before
  // the tween ends. The getter then yields zero and the setter does nothing.
  platform::Handle<platform::Transform> t(&transform);
  return TweenVector([t] { return t ? t->Position() : platform::Vector3{}; },
                     [t](platform::Vector3 v) {
                       if (t) t->SetPosition(v);
                     },
                     to, duration, curve, TargetOf(transform));
}

// The target is relative to the parent, so the object keeps following a parent that moves
// meanwhile; MoveTo aims at a fixed world point.
platform::Tween LocalMoveTo(platform::Transform& transform, platform::Vector3 to, float duration, EaseFunction curve) {
  platform::Handle<platform::Transform> t(&transform);
  return TweenVector([t] { return t ? t->LocalPosition() : platform::Vector3{}; },
                     [t](platform::Vector3 v) {
                       if (t) t->SetLocalPosition(v);
                     },
                     to, duration, curve, TargetOf(transform));
}

// On curves that overshoot, the scale can change sign: from 1 to 0 on BackOut it passes through
// about -0.1 before it settles on 0.
platform::Tween ScaleTo(platform::Transform& transform, platform::Vector3 to, float duration, EaseFunction curve) {
  platform::Handle<platform::Transform> t(&transform);
  return TweenVector([t] { return t ? t->LocalScale() : platform::Vector3{}; },
                     [t](platform::Vector3 v) {
                       if (t) t->SetLocalScale(v);
                     },
                     to, duration, curve, TargetOf(transform));
}

}  // namespace UxZuvoDar::Services
