// Settings that follow the camera height: a curve of values over height (CurveConfig) with its field-of-view kind,
// the component that applies that field of view to the map cameras, and the fade-by-height settings. Times are camera
// heights.
#pragma once

#include <memory>
#include <vector>

#include "platform/scene/scene_object.h"

namespace HRX::Map {

struct CurveKey {
  float time = 0;
  float value = 0;
  friend bool operator==(const CurveKey&, const CurveKey&) = default;
};

// Keys sorted by time, evaluated linearly between neighbours and held at the ends.
class AnimationCurve {
 public:
  std::vector<CurveKey> keys;

  float Evaluate(float time) const;
};

class CurveConfig {
 public:
  CurveConfig() = default;
  CurveConfig(float startTime, float startValue, float deltaTime, float deltaValue);
  virtual ~CurveConfig() = default;

  void SetInfo(float startTime, float startValue, float deltaTime, float deltaValue);
  float GetValue(float time) const { return curve.Evaluate(time); }
  // Removes keys from the end, or adds keys one step after another from the last key (or from the start values).
  void SetNodeCount(int count);

  float mStartTime = 0;
  float mStartValue = 1;
  float mDeltaTime = 10;
  float mDeltaValue = 1;
  AnimationCurve curve;
};

// Vertical field of view in degrees over camera height.
class FOVConfig : public CurveConfig {
 public:
  FOVConfig() : CurveConfig(0, 15, 50, 5) {}

  // Clamped into [2, 170].
  float GetFOV(float cameraHeight) const;
};

// Sets the field of view of every map camera from its curve when the camera height has changed. Whoever places it calls
// UpdateFOV; the map does not.
class FOVControl : public platform::Component {
  HRX_OBJECT(FOVControl, platform::Component, "HRX::Map::FOVControl")

 public:
  static constexpr float kDefaultFOV = 15;

  std::shared_ptr<const FOVConfig> config;  // an editor asset several objects may share
  float mLastCameraHeight = 0;

  void UpdateFOV();
  // The curve's field of view, or kDefaultFOV without a curve.
  float GetFOV(float cameraHeight) const;
};

struct FadeConfig {
  float minCameraHeight = 20;
  float maxCameraHeight = 40;
  float minAlpha = 0;
};

}  // namespace HRX::Map
