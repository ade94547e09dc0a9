// A keyframed float curve: keys of time, value and in and out tangents, evaluated between two keys as a cubic
// Hermite segment over the left key's out tangent and the right key's in tangent. Before the first key and after the
// last the end values hold; an infinite tangent holds the left value up to the next key. In content a curve is a
// list of vec4(time, value, inTangent, outTangent).
#pragma once

#include <vector>

namespace platform {

struct Keyframe {
  float time = 0;
  float value = 0;
  float inTangent = 0;   // slope arriving at the key
  float outTangent = 0;  // slope leaving the key

  friend bool operator==(const Keyframe&, const Keyframe&) = default;
};

class KeyframeCurve {
 public:
  KeyframeCurve() = default;
  explicit KeyframeCurve(std::vector<Keyframe> keys) { SetKeys(std::move(keys)); }

  // The standard ease-in-out: two keys at the given points with zero tangents.
  static KeyframeCurve EaseInOut(float timeStart, float valueStart, float timeEnd, float valueEnd);

  // The value at `time`; 0 without keys.
  float Evaluate(float time) const;

  const std::vector<Keyframe>& Keys() const { return keys_; }
  // Sorted by time (keys of one time keep their order); keys whose time is not a finite number are dropped.
  void SetKeys(std::vector<Keyframe> keys);
  std::size_t Length() const { return keys_.size(); }

  friend bool operator==(const KeyframeCurve&, const KeyframeCurve&) = default;

 private:
  std::vector<Keyframe> keys_;
};

}  // namespace platform
