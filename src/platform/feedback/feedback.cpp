#include "platform/feedback/feedback.h"

#include <algorithm>
#include <cmath>

#include "platform/reflect/type.h"
#include "platform/render/material.h"
#include "platform/render/renderers.h"
#include "platform/scene/frame_loop.h"

namespace platform {

HRX_REGISTER(FeedbackPlayer);

void Feedback::Initialization(FeedbackPlayer& owner) {
  owner_ = &owner;
  CustomInitialization();
}

void Feedback::Play(Vector3 position, float intensity) {
  if (!active) return;
  if (playing_) Stop();
  playing_ = true;
  started_ = false;
  waited_ = 0;
  elapsed_ = 0;
  position_ = position;
  intensity_ = intensity;
  if (initialDelay <= 0) Step(0);
}

void Feedback::Stop() {
  if (!playing_) return;
  playing_ = false;
  if (started_) CustomStop();
  started_ = false;
}

void Feedback::Step(float seconds) {
  if (!playing_) return;
  if (!started_) {
    waited_ += seconds;
    if (waited_ < initialDelay) return;
    started_ = true;
    seconds = waited_ - initialDelay;  // what is left of the step after the delay
    CustomPlay(position_, intensity_);
    if (!playing_) return;  // the play stopped itself
  }
  elapsed_ += seconds;
  const float duration = Duration();
  if (duration <= 0 || elapsed_ >= duration) {
    CustomUpdate(1);
    playing_ = false;
    started_ = false;
    return;
  }
  CustomUpdate(elapsed_ / duration);
}

void FeedbackPlayer::Describe(Type<FeedbackPlayer>& type) {
  type.Field("playOnStart", &FeedbackPlayer::playOnStart)
      .Field("playOnEnable", &FeedbackPlayer::playOnEnable)
      .Field("feedbacksIntensity", &FeedbackPlayer::feedbacksIntensity)
      .Method("Initialization",
              [](FeedbackPlayer& self, std::span<const Value>) {
                self.Initialization();
                return Value{};
              })
      .Method("PlayFeedbacks",
              [](FeedbackPlayer& self, std::span<const Value>) {
                self.PlayFeedbacks();
                return Value{};
              })
      .Method("StopFeedbacks", [](FeedbackPlayer& self, std::span<const Value>) {
        self.StopFeedbacks();
        return Value{};
      });
}

void FeedbackPlayer::Initialization() {
  initialized_ = true;
  std::vector<Feedback*> all;
  for (const auto& f : feedbacks_) all.push_back(f.get());
  for (Feedback* f : all) {
    if (Holds(f)) f->Initialization(*this);
  }
}

bool FeedbackPlayer::Holds(const Feedback* feedback) const {
  return std::any_of(feedbacks_.begin(), feedbacks_.end(), [&](const auto& f) { return f.get() == feedback; });
}

void FeedbackPlayer::PlayFeedbacks() { PlayFeedbacks(Transform().Position()); }

void FeedbackPlayer::PlayFeedbacks(Vector3 position, float intensity) {
  if (!initialized_) Initialization();
  // A feedback may add or remove feedbacks while it starts: walk what was there, skipping what went.
  std::vector<Feedback*> all;
  for (const auto& f : feedbacks_) all.push_back(f.get());
  const Handle<FeedbackPlayer> self(this);
  for (Feedback* f : all) {
    if (!self || !Holds(f)) continue;
    f->Play(position, intensity * feedbacksIntensity);
  }
}

void FeedbackPlayer::StopFeedbacks() {
  std::vector<Feedback*> all;
  for (const auto& f : feedbacks_) all.push_back(f.get());
  for (Feedback* f : all) {
    if (Holds(f)) f->Stop();
  }
}

bool FeedbackPlayer::IsPlaying() const {
  return std::any_of(feedbacks_.begin(), feedbacks_.end(), [](const auto& f) { return f->IsPlaying(); });
}

void FeedbackPlayer::RemoveFeedback(Feedback& feedback) {
  auto it = std::find_if(feedbacks_.begin(), feedbacks_.end(), [&](const auto& f) { return f.get() == &feedback; });
  if (it == feedbacks_.end()) return;
  std::unique_ptr<Feedback> taken = std::move(*it);
  feedbacks_.erase(it);
  taken->Stop();
  removed_.push_back(std::move(taken));
}

void FeedbackPlayer::OnEnable() {
  if (playOnEnable) PlayFeedbacks();
}

void FeedbackPlayer::OnFirstFrame() {
  if (playOnStart) PlayFeedbacks();
}

void FeedbackPlayer::OnFrame() {
  removed_.clear();
  const float seconds = Time::Delta();
  std::vector<Feedback*> all;
  for (const auto& f : feedbacks_) {
    if (f->IsPlaying()) all.push_back(f.get());
  }
  const Handle<FeedbackPlayer> self(this);
  for (Feedback* f : all) {
    if (!self) return;
    if (Holds(f)) f->Step(seconds);
  }
}

// Flicker.

const std::string& FlickerFeedback::Property() const {
  static const std::string kMainColor = "_Color";
  return mode == Mode::kColor ? kMainColor : propertyName;
}

namespace {

std::vector<Material*> MaterialsOf(Renderer* renderer) {
  std::vector<Material*> out;
  if (!renderer) return out;
  if (Material* m = renderer->material.Get()) out.push_back(m);
  if (auto* meshRenderer = dynamic_cast<MeshRenderer*>(renderer)) {
    for (const auto& h : meshRenderer->materials) {
      if (Material* m = h.Get(); m && std::find(out.begin(), out.end(), m) == out.end()) out.push_back(m);
    }
  }
  return out;
}

}  // namespace

void FlickerFeedback::CustomInitialization() {
  initialColors_.clear();
  for (Material* m : MaterialsOf(boundRenderer.Get())) initialColors_.push_back(m->GetColor(Property()));
}

void FlickerFeedback::Paint(bool flicker) {
  const std::vector<Material*> materials = MaterialsOf(boundRenderer.Get());
  for (std::size_t i = 0; i < materials.size(); ++i) {
    if (flicker) {
      materials[i]->SetColor(Property(), flickerColor);
    } else if (i < initialColors_.size()) {
      materials[i]->SetColor(Property(), initialColors_[i]);
    }
  }
}

void FlickerFeedback::CustomPlay(Vector3, float) {
  if (initialColors_.empty()) CustomInitialization();
  Paint(true);
}

void FlickerFeedback::CustomUpdate(float fraction) {
  if (fraction >= 1) {
    Paint(false);
    return;
  }
  const float octave = std::max(flickerOctave, 1e-4f);
  const auto phase = static_cast<long long>(std::floor(fraction * flickerDuration / octave));
  Paint(phase % 2 == 0);
}

void FlickerFeedback::CustomStop() { Paint(false); }

// Scale.

void ScaleFeedback::CustomPlay(Vector3, float intensity) {
  intensity_ = intensity;
  if (Transform* t = animateScaleTarget.Get()) start_ = t->LocalScale();
  CustomUpdate(0);
}

void ScaleFeedback::CustomUpdate(float fraction) {
  Transform* t = animateScaleTarget.Get();
  if (!t) return;
  Vector3 scale = t->LocalScale();
  const KeyframeCurve* curves[3] = {&animateScaleX, &animateScaleY, &animateScaleZ};
  const bool animate[3] = {animateX, animateY, animateZ};
  for (int axis = 0; axis < 3; ++axis) {
    if (!animate[axis]) continue;
    const float v = remapCurveZero + (remapCurveOne - remapCurveZero) * curves[axis]->Evaluate(fraction);
    switch (mode) {
      case Mode::kAbsolute:
        scale[axis] = v;
        break;
      case Mode::kAdditive:
        scale[axis] = start_[axis] + v * intensity_;
        break;
      case Mode::kMultiply:
        scale[axis] = start_[axis] * v;
        break;
    }
  }
  t->SetLocalScale(scale);
}

}  // namespace platform
