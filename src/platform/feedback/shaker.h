// Shakers: behaviours that drive some value of their object over a short shake when a request reaches the channel
// they listen to. The base counts the shake's time (scaled, once a frame) and tells its kind when the shake starts,
// each frame of it, and at its end, where it gives the target its values back when asked to. A shaker listens while
// it is enabled. The requests of one kind travel on an event of their own: the bloom-shake request (for a bloom
// effect's amount and threshold) travels on BloomShakeEvent, raised by BloomShakeFeedback. Main thread only.
#pragma once

#include "platform/core/event.h"
#include "platform/feedback/feedback.h"
#include "platform/math/keyframe_curve.h"
#include "platform/math/math.h"
#include "platform/scene/scene_object.h"

namespace platform {

class Shaker : public Behaviour {
  HRX_OBJECT(Shaker, Behaviour, "platform::Shaker")

 public:
  static void Describe(Type<Shaker>& type);

  int channel = 0;
  float shakeDuration = 0.2f;  // seconds
  bool playOnAwake = false;
  // A new shake may cut a running one short; when clear, requests that come during a shake are dropped.
  bool interruptible = true;
  bool resetShakerValuesAfterShake = true;
  bool resetTargetValuesAfterShake = true;

  bool Shaking() const { return shaking_; }
  // Starts a shake now, or restarts the running one.
  void StartShaking();
  // Ends a running shake as if it had run out.
  void StopShaking();
  // Whether a request of this channel is for this shaker.
  bool ListensTo(int requestChannel) const { return requestChannel == channel; }

  // Subscribes and unsubscribes the kind's request; called when it is enabled and disabled.
  virtual void StartListening() {}
  virtual void StopListening() {}

 protected:
  // The fraction of the shake gone, 0 to 1.
  float NormalizedTime() const;
  // A curve value at the shake's time, remapped from 0..1 to min..max, added to `initial` when relative.
  float ShakeFloat(const KeyframeCurve& curve, float remapMin, float remapMax, bool relative, float initial) const;

  virtual void Initialization() {}
  virtual void ShakeStarts() {}
  virtual void Shake() {}
  virtual void ResetTargetValues() {}
  virtual void ResetShakerValues() {}

  void OnCreate() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnFrame() override;

 private:
  void Complete();
  bool shaking_ = false;
  float elapsed_ = 0;
};

// Shakes the scale of a transform (its own by default): each axis from its curve, remapped to its range and, when
// relative, added to the scale the shake started from.
class ScaleShaker : public Shaker {
  HRX_OBJECT(ScaleShaker, Shaker, "platform::ScaleShaker")

 public:
  static void Describe(Type<ScaleShaker>& type);

  Handle<platform::Transform> targetTransform;
  bool relativeValues = true;
  KeyframeCurve shakeScaleX{{{0, 0, 0, 0}, {0.5f, 1, 0, 0}, {1, 0, 0, 0}}};
  KeyframeCurve shakeScaleY{{{0, 0, 0, 0}, {0.5f, 1, 0, 0}, {1, 0, 0, 0}}};
  KeyframeCurve shakeScaleZ{{{0, 0, 0, 0}, {0.5f, 1, 0, 0}, {1, 0, 0, 0}}};
  float remapScaleZero = 0;
  float remapScaleOne = 1;

 protected:
  void Initialization() override;
  void ShakeStarts() override;
  void Shake() override;
  void ResetTargetValues() override;

 private:
  platform::Transform* Target() const;
  Vector3 initial_{1, 1, 1};
};

}  // namespace platform
