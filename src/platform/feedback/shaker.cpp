/*
 * Times shakes, applies them to a transform's scale, and carries bloom-shake requests from
 * feedbacks to their listeners. StartShaking resets the clock, lets the kind record its starting
 * values and applies the first values at once; OnFrame then advances the clock and shakes until
 * the duration is over. Both a natural end and StopShaking go through Complete, which does the
 * resets that are switched on. The bloom part only builds requests and raises them on one shared
 * event.
 */
#include "platform/feedback/shaker.h"

#include <algorithm>

#include "platform/core/run_local.h"
#include "platform/reflect/type.h"
#include "platform/scene/frame_loop.h"

namespace platform {

HRX_REGISTER(Shaker);
HRX_REGISTER(ScaleShaker);

void Shaker::Describe(Type<Shaker>& type) {
  type.Field("channel", &Shaker::channel)
      .Field("shakeDuration", &Shaker::shakeDuration)
      .Field("playOnAwake", &Shaker::playOnAwake)
      .Field("interruptible", &Shaker::interruptible)
      .Field("resetShakerValuesAfterShake", &Shaker::resetShakerValuesAfterShake)
      .Field("resetTargetValuesAfterShake", &Shaker::resetTargetValuesAfterShake);
}

void Shaker::StartShaking() {
  if (shaking_ && !interruptible) return;
  // Must come before ShakeStarts, which records the target's values. Otherwise a scale of 1 caught
  // at 1.5 in mid-shake would become the base of the new shake.
  if (shaking_ && resetTargetValuesAfterShake) ResetTargetValues();
  shaking_ = true;
  elapsed_ = 0;
  ShakeStarts();
  Shake();
}

void Shaker::StopShaking() {
  // The test keeps a stop on an idle shaker from writing old recorded values over the target.
  if (shaking_) Complete();
}

void Shaker::Complete() {
  shaking_ = false;
  if (resetTargetValuesAfterShake) ResetTargetValues();
  if (resetShakerValuesAfterShake) ResetShakerValues();
}

float Shaker::NormalizedTime() const {
  // The last frame usually overshoots, so 0.25 of 0.2 seconds counts as 1. A duration of zero
  // counts as already over.
  return shakeDuration > 0 ? std::clamp(elapsed_ / shakeDuration, 0.0f, 1.0f) : 1.0f;
}

float Shaker::ShakeFloat(const KeyframeCurve& curve, float remapMin, float remapMax, bool relative,
                         float initial) const {
  // With a range of 0 to 0.5, a curve value of 0.4 gives 0.2, or 1.2 when relative to an initial
  // 1.
  const float v = remapMin + (remapMax - remapMin) * curve.Evaluate(NormalizedTime());
  return relative ? initial + v : v;
}

void Shaker::OnCreate() {
  // Comes first, so a shake started on creation finds the kind initialised.
  Initialization();
  if (playOnAwake) StartShaking();
}

void Shaker::OnEnable() { StartListening(); }
// Disabling ends the listening only; the shake's state stays as it is.
void Shaker::OnDisable() { StopListening(); }

void Shaker::OnFrame() {
  if (!shaking_) return;
  elapsed_ += Time::Delta();
  // Runs before the end test, so the curves reach their final value even when the target is not
  // reset.
  Shake();
  if (elapsed_ >= shakeDuration) Complete();
}

void ScaleShaker::Describe(Type<ScaleShaker>& type) {
  type.Field("targetTransform", &ScaleShaker::targetTransform)
      .Field("relativeValues", &ScaleShaker::relativeValues)
      .Field("remapScaleZero", &ScaleShaker::remapScaleZero)
      .Field("remapScaleOne", &ScaleShaker::remapScaleOne);
}

// The type is qualified because the inherited Transform() hides its name here. That function is
// called on a non-const object, hence the cast.
platform::Transform* ScaleShaker::Target() const {
  if (platform::Transform* t = targetTransform.Get()) return t;
  return &const_cast<ScaleShaker*>(this)->Transform();
}

void ScaleShaker::Initialization() { initial_ = Target()->LocalScale(); }
// Recorded again for each shake, so a scale set between two shakes is kept.
void ScaleShaker::ShakeStarts() { initial_ = Target()->LocalScale(); }

void ScaleShaker::Shake() {
  // Computed from initial_, not from the current scale, so relative offsets do not add up from
  // frame to frame.
  Target()->SetLocalScale({ShakeFloat(shakeScaleX, remapScaleZero, remapScaleOne, relativeValues, initial_.x),
                           ShakeFloat(shakeScaleY, remapScaleZero, remapScaleOne, relativeValues, initial_.y),
                           ShakeFloat(shakeScaleZ, remapScaleZero, remapScaleOne, relativeValues, initial_.z)});
}

void ScaleShaker::ResetTargetValues() { Target()->SetLocalScale(initial_); }

namespace {
struct BloomShakeState {
  Event<const BloomShakeRequest&> requests;
};
RunLocal<BloomShakeState> g_bloomShake;
}  // namespace

Event<const BloomShakeRequest&>& BloomShakeEvent::Requests() { return g_bloomShake->requests; }

void BloomShakeRequest::Describe(Type<BloomShakeRequest>& type) {
  type.Field("intensity", &BloomShakeRequest::intensity)
      .Field("remapIntensityZero", &BloomShakeRequest::remapIntensityZero)
      .Field("remapIntensityOne", &BloomShakeRequest::remapIntensityOne)
      .Field("threshold", &BloomShakeRequest::threshold)
      .Field("remapThresholdZero", &BloomShakeRequest::remapThresholdZero)
      .Field("remapThresholdOne", &BloomShakeRequest::remapThresholdOne)
      .Field("duration", &BloomShakeRequest::duration)
      .Field("relativeValues", &BloomShakeRequest::relativeValues)
      .Field("feedbacksIntensity", &BloomShakeRequest::feedbacksIntensity)
      .Field("channel", &BloomShakeRequest::channel)
      .Field("resetShakerValuesAfterShake", &BloomShakeRequest::resetShakerValuesAfterShake)
      .Field("resetTargetValuesAfterShake", &BloomShakeRequest::resetTargetValuesAfterShake)
      .Field("stop", &BloomShakeRequest::stop);
}

void BloomShakeFeedback::Describe(Type<BloomShakeFeedback>& type) {
  type.Field("active", static_cast<bool BloomShakeFeedback::*>(&BloomShakeFeedback::active))
      .Field("label", static_cast<std::string BloomShakeFeedback::*>(&BloomShakeFeedback::label))
      .Field("initialDelay", static_cast<float BloomShakeFeedback::*>(&BloomShakeFeedback::initialDelay))
      .Field("request", &BloomShakeFeedback::request);
}

void BloomShakeFeedback::CustomPlay(Vector3, float intensity) {
  // Works on a copy, so the play's intensity does not build up in the settings: 2 played at 0.5
  // sends 1 each time.
  BloomShakeRequest r = request;
  r.feedbacksIntensity = request.feedbacksIntensity * intensity;
  r.stop = false;
  BloomShakeEvent::Trigger(r);
}

// Reached only when a started play is cut short. The copy keeps the channel, so listeners can tell
// whether the stop is for them.
void BloomShakeFeedback::CustomStop() {
  BloomShakeRequest r = request;
  r.stop = true;
  BloomShakeEvent::Trigger(r);
}

}  // namespace platform
