// An animation clip: curves of keyed values over the clip's time, each driving one transform property of one object
// below the animated one (by its path, "" for the object itself). Values between keys are interpolated linearly;
// before the first key and after the last the end keys hold. A looping clip starts again after its length.
#pragma once

#include <string>
#include <vector>

#include "platform/assets/asset.h"
#include "platform/math/math.h"

namespace platform {

class Transform;

enum class AnimatedProperty { kLocalPosition, kLocalEulerAngles, kLocalScale };

struct AnimationKey {
  float time = 0;  // seconds from the clip's start
  Vector3 value{0, 0, 0};
};

struct AnimationCurve {
  std::string path;  // below the animated object, "/" between names; "" is the object itself
  AnimatedProperty property = AnimatedProperty::kLocalPosition;
  std::vector<AnimationKey> keys;  // in rising time

  // The curve's value at `time`; (0, 0, 0) without keys.
  Vector3 Evaluate(float time) const;
};

class AnimationClip : public Asset {
  HRX_OBJECT(AnimationClip, Asset, "platform::AnimationClip")

 public:
  AnimationClip() = default;

  float length = 0;  // seconds
  bool loop = false;
  std::vector<AnimationCurve> curves;

  // Keys are sorted by time; the length grows to the last key.
  void AddCurve(AnimationCurve curve);
  // The clip's own time for `time` seconds of playing: wrapped when looping, else held at the length.
  float ClipTime(double time) const;
  // Sets the properties that the curves drive at `time` seconds of the clip, under `root`. A curve whose path finds
  // no object is skipped, and so are the curves of `root` itself unless `withRoot`.
  void SampleAt(Transform& root, float time, bool withRoot = true) const;
  // As SampleAt, mixed with `from` at `fromTime`: a property that both clips drive takes from's value times
  // (1 - weight) plus this clip's times weight; one that only this clip drives takes its own value.
  void SampleBlendedAt(Transform& root, float time, const AnimationClip& from, float fromTime, float weight,
                       bool withRoot = true) const;
  // As SampleAt, mixed over what the properties hold now: the present value times (1 - weight) plus the clip's
  // times weight (a layer over the ones below it).
  void SampleOver(Transform& root, float time, float weight, bool withRoot = true) const;
  // The curve of `property` of the animated object itself; null when the clip has none.
  const AnimationCurve* RootCurve(AnimatedProperty property) const;
};

}  // namespace platform
