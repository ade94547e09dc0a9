/*
 * Stores keyed curves and events in time order and writes the curves' values onto transforms. The
 * described setters go through AddCurve and AddEvent, which keep the order that Evaluate's binary
 * search and the firing of events depend on. The three sampling methods share one path: evaluate a
 * curve at a clip time, mix the value with another clip's or with what the transform holds, then
 * hand it to Apply. They expect a time already folded by ClipTime or an equivalent.
 */
#include "platform/anim/animation_clip.h"

#include <algorithm>
#include <cmath>

#include "platform/scene/scene_object.h"

namespace platform {

// Needs keys in rising time. With keys of x = 0 at 0 and x = 10 at 2 seconds, time 0.5 gives f =
// 0.25 and x = 2.5.
Vector3 AnimationCurve::Evaluate(float time) const {
  if (keys.empty()) return {0, 0, 0};
  if (time <= keys.front().time) return keys.front().value;
  if (time >= keys.back().time) return keys.back().value;
  // Finds the first key later than the time. The two returns above make sure that there is one and
  // that a key comes before it.
  auto next =
      std::upper_bound(keys.begin(), keys.end(), time, [](float t, const AnimationKey& key) { return t < key.time; });
  auto previous = next - 1;
  const float span = next->time - previous->time;
  if (span <= 0) return next->value;
  const float f = (time - previous->time) / span;
  return previous->value + (next->value - previous->value) * f;
}

void AnimationKey::Describe(Type<AnimationKey>& type) {
  type.Field("time", &AnimationKey::time).Field("value", &AnimationKey::value);
}

void AnimationCurve::Describe(Type<AnimationCurve>& type) {
  type.Field("path", &AnimationCurve::path)
      .Field("property", &AnimationCurve::property)
      .Field("keys", &AnimationCurve::keys);
}

void AnimationEvent::Describe(Type<AnimationEvent>& type) {
  type.Field("time", &AnimationEvent::time)
      .Field("functionName", &AnimationEvent::functionName)
      .Field("floatParameter", &AnimationEvent::floatParameter)
      .Field("intParameter", &AnimationEvent::intParameter)
      .Field("stringParameter", &AnimationEvent::stringParameter)
      .Field("objectReferenceParameter", &AnimationEvent::objectReferenceParameter)
      .Field("parameter", &AnimationEvent::parameter);
}

// A clip written as content has its keys and events in the order the author gave; the setters sort them and grow the
// length to the last key, as AddCurve and AddEvent do.
void AnimationClip::Describe(Type<AnimationClip>& type) {
  type.Field("length", &AnimationClip::length)
      .Field("loop", &AnimationClip::loop)
      .Property("curves", &AnimationClip::Curves, &AnimationClip::SetCurves)
      .Property("events", &AnimationClip::Events, &AnimationClip::SetEvents);
}

std::vector<AnimationCurve> AnimationClip::Curves() const { return curves; }

// The length is not reset with the curves: it stays at least what it was, even when the new curves
// are shorter.
void AnimationClip::SetCurves(std::vector<AnimationCurve> value) {
  curves.clear();
  for (AnimationCurve& curve : value) AddCurve(std::move(curve));
}

std::vector<AnimationEvent> AnimationClip::Events() const { return events; }

void AnimationClip::SetEvents(std::vector<AnimationEvent> value) {
  events.clear();
  for (AnimationEvent& event : value) AddEvent(std::move(event));
}

void AnimationClip::AddEvent(AnimationEvent event) {
  auto at = std::upper_bound(events.begin(), events.end(), event.time,
                             [](float t, const AnimationEvent& e) { return t < e.time; });
  events.insert(at, std::move(event));
}

void AnimationClip::AddCurve(AnimationCurve curve) {
  // Stable, so keys of one time keep their given order. Inside a curve such a pair makes a step:
  // from that time on the later one counts.
  std::stable_sort(curve.keys.begin(), curve.keys.end(),
                   [](const AnimationKey& a, const AnimationKey& b) { return a.time < b.time; });
  if (!curve.keys.empty()) length = std::max(length, curve.keys.back().time);
  curves.push_back(std::move(curve));
}

// With a length of 2, 5 seconds give 1 when looping and 2 otherwise; exactly 2 gives 0 when
// looping. The remainder is taken in double so that a long playing time keeps its precision.
float AnimationClip::ClipTime(double time) const {
  if (length <= 0 || time <= 0) return 0;
  if (!loop) return static_cast<float>(std::min<double>(time, length));
  return static_cast<float>(std::fmod(time, static_cast<double>(length)));
}

namespace {

void Apply(Transform& root, const AnimationCurve& curve, const Vector3& value) {
  // The path is looked up at each sample, so objects may come and go below the root between
  // samples.
  Transform* target = curve.path.empty() ? &root : root.Find(curve.path);
  if (!target) return;
  switch (curve.property) {
    case AnimatedProperty::kLocalPosition:
      target->SetLocalPosition(value);
      break;
    case AnimatedProperty::kLocalEulerAngles:
      target->SetLocalEulerAngles(value);
      break;
    case AnimatedProperty::kLocalScale:
      target->SetLocalScale(value);
      break;
  }
}

}  // namespace

static Vector3 Present(const Transform& target, AnimatedProperty property) {
  switch (property) {
    case AnimatedProperty::kLocalPosition:
      return target.LocalPosition();
    case AnimatedProperty::kLocalEulerAngles:
      return target.LocalEulerAngles();
    case AnimatedProperty::kLocalScale:
      return target.LocalScale();
  }
  return {0, 0, 0};
}

void AnimationClip::SampleAt(Transform& root, float time, bool withRoot) const {
  for (const AnimationCurve& curve : curves) {
    if (withRoot || !curve.path.empty()) Apply(root, curve, curve.Evaluate(time));
  }
}

void AnimationClip::SampleBlendedAt(Transform& root, float time, const AnimationClip& from, float fromTime,
                                    float weight, bool withRoot) const {
  for (const AnimationCurve& curve : curves) {
    if (!withRoot && curve.path.empty()) continue;
    Vector3 value = curve.Evaluate(time);
    // The walk is over this clip's curves, so a property that only `from` drives is not written at
    // all. The first matching curve of `from` is the one used.
    for (const AnimationCurve& other : from.curves) {
      if (other.path != curve.path || other.property != curve.property) continue;
      value = other.Evaluate(fromTime) * (1 - weight) + value * weight;
      break;
    }
    Apply(root, curve, value);
  }
}

void AnimationClip::SampleOver(Transform& root, float time, float weight, bool withRoot) const {
  for (const AnimationCurve& curve : curves) {
    if (!withRoot && curve.path.empty()) continue;
    Transform* target = curve.path.empty() ? &root : root.Find(curve.path);
    if (!target) continue;
    const Vector3 present = Present(*target, curve.property);
    const Vector3 value = curve.Evaluate(time);
    // From 350 towards 10 degrees at weight 0.5 the difference is 20, giving 360, which is the
    // same direction as 0. A plain mix would give 180 and turn the object the long way.
    if (curve.property == AnimatedProperty::kLocalEulerAngles) {
      // Angles read back wrapped: go the short way round from the present one.
      Apply(root, curve,
            present + weight * Vector3(DeltaAngle(present.x, value.x), DeltaAngle(present.y, value.y),
                                       DeltaAngle(present.z, value.z)));
      continue;
    }
    Apply(root, curve, present * (1 - weight) + value * weight);
  }
}

// The pointer goes into `curves`, so it holds only until that list is changed.
const AnimationCurve* AnimationClip::RootCurve(AnimatedProperty property) const {
  for (const AnimationCurve& curve : curves) {
    if (curve.path.empty() && curve.property == property) return &curve;
  }
  return nullptr;
}

HRX_REGISTER(AnimationClip);

}  // namespace platform
