/*
 * Reads values off a height curve by linear interpolation, extends or trims that curve in fixed
 * steps, and applies the result as a field of view. UpdateFOV takes the height from the current
 * map's camera group, passes it through FOVConfig::GetFOV, which clamps what Evaluate returns, and
 * writes the answer back to the same group. Evaluate searches by halves, so the keys must be
 * sorted by time.
 */
#include "map/core/curve_config.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "map/core/math/tolerance.h"
#include "map/core/runtime/map.h"
#include "map/view/camera/map_cameras.h"

namespace HRX::Map {

float AnimationCurve::Evaluate(float time) const {
  if (keys.empty()) return 0;
  if (time <= keys.front().time) return keys.front().value;
  if (time >= keys.back().time) return keys.back().value;
  // Finds the first key strictly later than time, so of several keys at one time the last becomes
  // the left neighbour. With keys (0, 15) and (50, 20), time 20 gives t = 0.4 and the value 17.
  auto next = std::upper_bound(keys.begin(), keys.end(), time, [](float t, const CurveKey& k) { return t < k.time; });
  // A key time that is not a number leaves the keys unordered, and the search may then end at either end.
  if (next == keys.end()) return keys.back().value;
  if (next == keys.begin()) return keys.front().value;
  auto prev = next - 1;
  const float span = next->time - prev->time;
  if (span <= 0) return next->value;
  const float t = (time - prev->time) / span;
  return prev->value + (next->value - prev->value) * t;
}

CurveConfig::CurveConfig(float startTime, float startValue, float deltaTime, float deltaValue)
    : mStartTime(startTime), mStartValue(startValue), mDeltaTime(deltaTime), mDeltaValue(deltaValue) {}

void CurveConfig::SetInfo(float startTime, float startValue, float deltaTime, float deltaValue) {
  mStartTime = startTime;
  mStartValue = startValue;
  mDeltaTime = deltaTime;
  mDeltaValue = deltaValue;
}

void CurveConfig::SetNodeCount(int count) {
  count = std::max(count, 0);
  auto& keys = curve.keys;
  const auto wanted = static_cast<std::size_t>(count);
  if (keys.size() == wanted) return;
  if (keys.size() > wanted) {
    keys.resize(wanted);
    return;
  }
  // A copy, because push_back may move the keys. The start values serve as a base and do not
  // become a key: from (0, 15) with steps 50 and 5 the first keys added are (50, 20) and (100,
  // 25).
  const CurveKey base = keys.empty() ? CurveKey{mStartTime, mStartValue} : keys.back();
  const std::size_t missing = wanted - keys.size();
  for (std::size_t i = 1; i <= missing; ++i) {
    const auto step = static_cast<float>(i);
    keys.push_back({base.time + mDeltaTime * step, base.value + mDeltaValue * step});
  }
}

float FOVConfig::GetFOV(float cameraHeight) const { return std::clamp(GetValue(cameraHeight), 2.0f, 170.0f); }

HRX_REGISTER(FOVControl);

void FOVControl::UpdateFOV() {
  Map* map = Map::currentMap();
  MapCameras* group = map ? map->camera() : nullptr;
  const platform::Transform* container = group ? group->transform() : nullptr;
  if (!config || !container) return;
  const float h = container->Position().y;
  // Compared with the height last applied, not with the last call's, so a slow drift adds up until
  // it counts.
  if (Tolerance::EngineApproximately(h, mLastCameraHeight)) return;
  mLastCameraHeight = h;
  group->set_fieldOfView(config->GetFOV(h));
}

float FOVControl::GetFOV(float cameraHeight) const { return config ? config->GetFOV(cameraHeight) : kDefaultFOV; }

}  // namespace HRX::Map
