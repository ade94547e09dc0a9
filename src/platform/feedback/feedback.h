// Feedbacks: short reactions to a game moment (a colour flicker, a scale pulse, a request to shake something), kept
// in a player that plays them together. A FeedbackPlayer owns its feedbacks; each waits its initial delay, runs for
// its duration on scaled time (stepped by the player once a frame) and ends by itself. A player is initialised once
// (by Initialization(), or by itself on its first play): feedbacks then record what they will give back, such as a
// flicker's colours. Feedbacks removed while the player plays are kept until the next frame, so that a feedback may
// remove itself or others from inside its play. Main thread only.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/math/keyframe_curve.h"
#include "platform/math/math.h"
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

  const std::vector<std::unique_ptr<Feedback>>& Feedbacks() const { return feedbacks_; }
  template <typename T>
  T* GetFeedback() const {
    for (const auto& f : feedbacks_) {
      if (auto* t = dynamic_cast<T*>(f.get())) return t;
    }
    return nullptr;
  }
  template <typename T>
  T& AddFeedback() {
    auto feedback = std::make_unique<T>();
    T& ref = *feedback;
    feedbacks_.push_back(std::move(feedback));
    if (initialized_) ref.Initialization(*this);
    return ref;
  }
  // Takes the feedback out of the player (it stops first); nothing for one the player lacks.
  void RemoveFeedback(Feedback& feedback);

 private:
  void OnEnable() override;
  void OnFirstFrame() override;
  void OnFrame() override;
  bool Holds(const Feedback* feedback) const;

  std::vector<std::unique_ptr<Feedback>> feedbacks_;
  std::vector<std::unique_ptr<Feedback>> removed_;  // freed at the next frame
  bool initialized_ = false;
};

// Flickers a colour of a renderer's material: every `flickerOctave` seconds it swaps between `flickerColor` and the
// colour the material had at initialisation, for `flickerDuration` seconds, then gives the initial colour back. The
// colour is the material's main colour ("_Color") or, in the property-name mode, the named colour property.
class FlickerFeedback : public Feedback {
 public:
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
 public:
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

}  // namespace platform
