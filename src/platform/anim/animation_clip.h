// An animation clip: curves of keyed values over the clip's time, each driving one transform property of one object
// below the animated one (by its path, "" for the object itself), and events at points of its time. Values between
// keys are interpolated linearly; before the first key and after the last the end keys hold. A looping clip starts
// again after its length. Clips, curves, keys and events are described, so content can write them as assets.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/assets/asset.h"
#include "platform/math/math.h"
#include "platform/reflect/type.h"

namespace platform {

class Transform;

class AnimationClip;

enum class AnimatedProperty { kLocalPosition, kLocalEulerAngles, kLocalScale };

struct AnimationKey {
  HRX_DESCRIBED(AnimationKey, "platform::AnimationKey")

 public:
  static void Describe(Type<AnimationKey>& type);
  float time = 0;  // seconds from the clip's start
  Vector3 value{0, 0, 0};
};

struct AnimationCurve {
  HRX_DESCRIBED(AnimationCurve, "platform::AnimationCurve")

 public:
  static void Describe(Type<AnimationCurve>& type);
  std::string path;  // below the animated object, "/" between names; "" is the object itself
  AnimatedProperty property = AnimatedProperty::kLocalPosition;
  std::vector<AnimationKey> keys;  // in rising time

  // The curve's value at `time`; (0, 0, 0) without keys.
  Vector3 Evaluate(float time) const;
};

// What a state plays now, as the animator reports it.
struct AnimatorStateInfo {
  std::int32_t shortNameHash = 0;
  std::int32_t fullPathHash = 0;  // of "<layer name>.<state name>"
  float normalizedTime = 0;       // beyond 1 for a looping clip that came round
  float length = 0;               // seconds
  float speed = 1;
  bool loop = false;

  // Whether the state's name is `name` (compared by the name's hash).
  bool IsName(std::string_view name) const;
};

// A clip that a layer plays now, with its share of the layer's pose.
struct AnimatorClipInfo {
  Handle<AnimationClip> clip;
  float weight = 0;
};

// Which of an event's parameters the operation it names is handed; None calls it without one.
enum class AnimationEventParameter : std::int32_t { None = 0, Float = 1, Int = 2, String = 3, Object = 4 };

// A point of a clip's time at which the animator playing the clip calls the operation `functionName` on the
// behaviours of its object: the described method of that name (with the parameter that `parameter` picks), and
// OnAnimationEvent with this record. The last four fields are filled in by the animator when it fires the event.
struct AnimationEvent {
  HRX_DESCRIBED(AnimationEvent, "platform::AnimationEvent")

 public:
  static void Describe(Type<AnimationEvent>& type);
  float time = 0;  // seconds from the clip's start
  std::string functionName;
  float floatParameter = 0;
  std::int32_t intParameter = 0;
  std::string stringParameter;
  Handle<Object> objectReferenceParameter;
  AnimationEventParameter parameter = AnimationEventParameter::None;

  bool isFiredByAnimator = false;
  int layerIndex = 0;
  AnimatorStateInfo animatorStateInfo;
  AnimatorClipInfo animatorClipInfo;
};

class AnimationClip : public Asset {
  HRX_OBJECT(AnimationClip, Asset, "platform::AnimationClip")

 public:
  static void Describe(Type<AnimationClip>& type);
  AnimationClip() = default;

  float length = 0;  // seconds
  bool loop = false;
  std::vector<AnimationCurve> curves;
  std::vector<AnimationEvent> events;  // in rising time

  // Keys are sorted by time; the length grows to the last key.
  void AddCurve(AnimationCurve curve);
  // Placed after the events at or before its time (events of one time fire in the order they were added).
  void AddEvent(AnimationEvent event);
  // The described forms of the two lists: setting one adds each entry as AddCurve or AddEvent would.
  std::vector<AnimationCurve> Curves() const;
  void SetCurves(std::vector<AnimationCurve> value);
  std::vector<AnimationEvent> Events() const;
  void SetEvents(std::vector<AnimationEvent> value);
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

#include "platform/anim/animation_curve_value.h"  // IWYU pragma: export
