// Feedbacks: short reactions to a game moment (a colour flicker, a scale pulse, a request to shake something), kept
// in a player that plays them together. A FeedbackPlayer owns its feedbacks, in one described list for each kind, so
// that templates carry them and a copy of a player gets copies whose references point into the copy. Each waits its
// initial delay, runs for its duration on scaled time (stepped by the player once a frame) and ends by itself. A
// player is initialised once (by Initialization(), or by itself on its first play): feedbacks then record what they
// will give back, such as a flicker's colours. A feedback of a kind stays where it is until one of that kind is added
// or removed; one removed while the player steps its feedbacks goes once the step is over. Main thread only.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/core/event.h"
#include "platform/math/keyframe_curve.h"
#include "platform/math/math.h"
#include "platform/reflect/type.h"
#include "platform/scene/scene_object.h"

namespace platform {

class FeedbackPlayer;
class Renderer;

class Feedback {
 public:
  virtual ~Feedback() = default;

  bool active = true;  // an inactive feedback is skipped when the player plays
  std::string label;
  float initialDelay = 0;  // seconds

  // Seconds a play lasts, the delay not counted.
  virtual float Duration() const { return 0; }
  bool IsPlaying() const { return playing_; }
  FeedbackPlayer* Owner() const { return owner_; }

  void Initialization(FeedbackPlayer& owner);
  // Starts a play at a world position with an intensity (the player's intensity times the one it was played with).
  void Play(Vector3 position, float intensity);
  void Stop();
  // Advances a play; the player calls it once a frame.
  void Step(float seconds);

 protected:
  virtual void CustomInitialization() {}
  virtual void CustomPlay(Vector3 position, float intensity) = 0;
  // While playing, with the fraction of the duration gone (0 to 1; 1 once at the end).
  virtual void CustomUpdate(float fraction) {}
  virtual void CustomStop() {}

 private:
  FeedbackPlayer* owner_ = nullptr;
  bool playing_ = false;
  bool started_ = false;
  float waited_ = 0;
  float elapsed_ = 0;
  Vector3 position_{0, 0, 0};
  float intensity_ = 1;
};

// Flickers a colour of a renderer's material: every `flickerOctave` seconds it swaps between `flickerColor` and the
// colour the material had at initialisation, for `flickerDuration` seconds, then gives the initial colour back. The
// colour is the material's main colour ("_Color") or, in the property-name mode, the named colour property.
class FlickerFeedback : public Feedback {
  HRX_DESCRIBED(FlickerFeedback, "platform::FlickerFeedback")

 public:
  static void Describe(Type<FlickerFeedback>& type);
  enum class Mode { kColor, kPropertyName };

  Handle<Renderer> boundRenderer;
  Mode mode = Mode::kColor;
  std::string propertyName = "_Tint";
  Color flickerColor{1, 0.1f, 0.1f, 1};
  float flickerDuration = 0.2f;
  float flickerOctave = 0.04f;

  float Duration() const override { return flickerDuration; }
  // The colours recorded at initialisation, one for each material of the renderer (its material, then the others).
  const std::vector<Color>& InitialFlickerColors() const { return initialColors_; }
  const std::string& Property() const;

 protected:
  void CustomInitialization() override;
  void CustomPlay(Vector3 position, float intensity) override;
  void CustomUpdate(float fraction) override;
  void CustomStop() override;

 private:
  void Paint(bool flicker);
  std::vector<Color> initialColors_;
};

// Animates a transform's local scale along a curve per axis over `animateScaleDuration`: each curve value remapped
// from 0..1 to `remapCurveZero`..`remapCurveOne`, and then set as the scale (kAbsolute), added, times the play's
// intensity, to the scale it had when the play started (kAdditive) or multiplied with it (kMultiply). Axes not animated
// keep their value.
class ScaleFeedback : public Feedback {
  HRX_DESCRIBED(ScaleFeedback, "platform::ScaleFeedback")

 public:
  static void Describe(Type<ScaleFeedback>& type);
  enum class Mode { kAbsolute, kAdditive, kMultiply };

  Handle<Transform> animateScaleTarget;
  Mode mode = Mode::kAbsolute;
  float animateScaleDuration = 0.2f;
  float remapCurveZero = 1;
  float remapCurveOne = 2;
  bool animateX = true;
  bool animateY = true;
  bool animateZ = true;
  KeyframeCurve animateScaleX{{{0, 0, 0, 0}, {0.5f, 1, 0, 0}, {1, 0, 0, 0}}};
  KeyframeCurve animateScaleY{{{0, 0, 0, 0}, {0.5f, 1, 0, 0}, {1, 0, 0, 0}}};
  KeyframeCurve animateScaleZ{{{0, 0, 0, 0}, {0.5f, 1, 0, 0}, {1, 0, 0, 0}}};

  float Duration() const override { return animateScaleDuration; }
  // A curve from 0 to 1 that starts slowly: t cubed.
  static KeyframeCurve EaseInCubic() { return KeyframeCurve({{0, 0, 0, 0}, {1, 1, 3, 3}}); }

 protected:
  void CustomPlay(Vector3 position, float intensity) override;
  void CustomUpdate(float fraction) override;

 private:
  Vector3 start_{1, 1, 1};
  float intensity_ = 1;
};

// A request to shake a bloom: its amount follows `intensity` and its threshold `threshold`, each remapped to its
// range (the intensity range times `feedbacksIntensity`), over `duration` seconds; `stop` ends a running shake.
struct BloomShakeRequest {
  HRX_DESCRIBED(BloomShakeRequest, "platform::BloomShakeRequest")

 public:
  static void Describe(Type<BloomShakeRequest>& type);
  KeyframeCurve intensity{{{0, 0, 0, 0}, {0.5f, 1, 0, 0}, {1, 0, 0, 0}}};
  float remapIntensityZero = 0;
  float remapIntensityOne = 1;
  KeyframeCurve threshold{{{0, 0, 0, 0}, {0.5f, 1, 0, 0}, {1, 0, 0, 0}}};
  float remapThresholdZero = 0;
  float remapThresholdOne = 0;
  float duration = 0.2f;
  bool relativeValues = true;
  float feedbacksIntensity = 1;
  int channel = 0;
  bool resetShakerValuesAfterShake = true;
  bool resetTargetValuesAfterShake = true;
  bool stop = false;
};

class BloomShakeEvent {
 public:
  static Event<const BloomShakeRequest&>& Requests();
  static void Trigger(const BloomShakeRequest& request) { Requests().Invoke(request); }
};

// Raises the bloom-shake request of its settings when played (the play's intensity multiplying the request's), and a
// stop request when stopped early.
class BloomShakeFeedback : public Feedback {
  HRX_DESCRIBED(BloomShakeFeedback, "platform::BloomShakeFeedback")

 public:
  static void Describe(Type<BloomShakeFeedback>& type);
  BloomShakeRequest request;

  float Duration() const override { return request.duration; }

 protected:
  void CustomPlay(Vector3 position, float intensity) override;
  void CustomStop() override;
};

class FeedbackPlayer : public Behaviour {
  HRX_OBJECT(FeedbackPlayer, Behaviour, "platform::FeedbackPlayer")

 public:
  static void Describe(Type<FeedbackPlayer>& type);

  bool playOnStart = false;
  bool playOnEnable = false;
  float feedbacksIntensity = 1;

  bool IsInitialized() const { return initialized_; }
  // Lets every feedback record its starting values; again after feedbacks were added.
  void Initialization();
  // Plays every active feedback at the player's position (or `position`).
  void PlayFeedbacks();
  void PlayFeedbacks(Vector3 position, float intensity = 1);
  void StopFeedbacks();
  bool IsPlaying() const;

  // Every feedback: the flickers, then the scales, then the bloom shakes.
  std::vector<Feedback*> Feedbacks();
  // The first feedback of a kind; null when the player has none.
  template <typename T>
  T* GetFeedback() {
    auto& list = ListOf<T>();
    return list.empty() ? nullptr : &list.front();
  }
  template <typename T>
  T& AddFeedback() {
    T& made = ListOf<T>().emplace_back();
    if (initialized_) made.Initialization(*this);
    return made;
  }
  // Takes the feedback out of the player (it stops first); nothing for one the player lacks.
  void RemoveFeedback(Feedback& feedback);

  std::vector<FlickerFeedback>& Flickers() { return flickers_; }
  std::vector<ScaleFeedback>& Scales() { return scales_; }
  std::vector<BloomShakeFeedback>& BloomShakes() { return bloomShakes_; }

 private:
  template <typename T>
  std::vector<T>& ListOf();
  void OnEnable() override;
  void OnFirstFrame() override;
  void OnFrame() override;
  // Calls `call` on each feedback, by index, so that a call may end the walk safely.
  template <typename Call>
  void Walk(const Call& call);
  void DropPending();

  std::vector<FlickerFeedback> flickers_;
  std::vector<ScaleFeedback> scales_;
  std::vector<BloomShakeFeedback> bloomShakes_;
  std::vector<Feedback*> pendingRemoval_;
  int walking_ = 0;
  bool initialized_ = false;
};

}  // namespace platform
