/*
 * Keeps a curve's keys sorted by time and evaluates it by finding the two keys around a time and
 * blending them. Evaluate relies on the order and the finite times that SetKeys establishes, so
 * keys have to come in through it.
 */
#include "platform/math/keyframe_curve.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace platform {

KeyframeCurve KeyframeCurve::EaseInOut(float timeStart, float valueStart, float timeEnd, float valueEnd) {
  return KeyframeCurve({{timeStart, valueStart, 0, 0}, {timeEnd, valueEnd, 0, 0}});
}

void KeyframeCurve::SetKeys(std::vector<Keyframe> keys) {
  // This has to come before the sort: a NaN time compares false with everything, which breaks the
  // ordering stable_sort needs.
  std::erase_if(keys, [](const Keyframe& key) { return !std::isfinite(key.time); });
  std::stable_sort(keys.begin(), keys.end(), [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
  keys_ = std::move(keys);
}

float KeyframeCurve::Evaluate(float time) const {
  if (keys_.empty()) return 0;
  if (!(time > keys_.front().time)) return keys_.front().value;  // NaN too
  if (time >= keys_.back().time) return keys_.back().value;
  // The time now lies strictly between the first and last key, so `next` is neither begin() nor
  // end(). Among keys of one time `left` is the last, so `span` is above 0.
  const auto next =
      std::upper_bound(keys_.begin(), keys_.end(), time, [](float t, const Keyframe& key) { return t < key.time; });
  const Keyframe& left = *(next - 1);
  const Keyframe& right = *next;
  const float span = right.time - left.time;
  if (!std::isfinite(left.outTangent) || !std::isfinite(right.inTangent)) return left.value;
  const float s = (time - left.time) / span;
  const float s2 = s * s;
  const float s3 = s2 * s;
  const float h00 = 2 * s3 - 3 * s2 + 1;
  const float h10 = s3 - 2 * s2 + s;
  const float h01 = -2 * s3 + 3 * s2;
  const float h11 = s3 - s2;
  return h00 * left.value + h10 * span * left.outTangent + h01 * right.value + h11 * span * right.inTangent;
}

}  // namespace platform
