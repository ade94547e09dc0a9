/*
 * Runs timed feedbacks and the player that owns them. The player's calls go through Walk, which
 * reaches each feedback in its three lists; the base class then handles delay, elapsed time and
 * ending, and calls the Custom hooks of the kind. A play goes from Play through Step to
 * CustomPlay, then CustomUpdate with a growing fraction, and ends with CustomUpdate(1) or, when
 * cut short, CustomStop. Removal is postponed while any walk runs, because erasing would shift
 * elements still being visited.
 */
#include "platform/feedback/feedback.h"

#include <algorithm>
#include <cmath>

#include "platform/reflect/type.h"
#include "platform/render/material.h"
#include "platform/render/renderers.h"
#include "platform/scene/frame_loop.h"

namespace platform {

HRX_REGISTER(FeedbackPlayer);

// The owner is set before the hook runs, so the hook can already use Owner().
void Feedback::Initialization(FeedbackPlayer& owner) {
  owner_ = &owner;
  CustomInitialization();
}

void Feedback::Play(Vector3 position, float intensity) {
  if (!active) return;
  // A restart ends the old play first, so a kind gives back what it changed before CustomPlay runs
  // again.
  if (playing_) Stop();
  playing_ = true;
  started_ = false;
  waited_ = 0;
  elapsed_ = 0;
  position_ = position;
  intensity_ = intensity;
  // Without a delay CustomPlay runs within this call, not on the next frame. A feedback with no
  // duration also finishes here.
  if (initialDelay <= 0) Step(0);
}

void Feedback::Stop() {
  if (!playing_) return;
  // Cleared before the hook, so a Stop() made from inside CustomStop does nothing. A play stopped
  // during its delay skips the hook, since CustomPlay never ran.
  playing_ = false;
  if (started_) CustomStop();
  started_ = false;
}

void Feedback::Step(float seconds) {
  if (!playing_) return;
  if (!started_) {
    waited_ += seconds;
    if (waited_ < initialDelay) return;
    // Set before CustomPlay, so a Stop() from inside it still reaches CustomStop. With a delay of
    // 0.1 and two steps of 0.06, the play starts in the second step with 0.02 seconds already
    // gone.
    started_ = true;
    seconds = waited_ - initialDelay;  // what is left of the step after the delay
    CustomPlay(position_, intensity_);
    if (!playing_) return;  // the play stopped itself
  }
  elapsed_ += seconds;
  const float duration = Duration();
  // The test for zero also keeps the division below valid. A play that runs out gets
  // CustomUpdate(1) and no CustomStop, so a kind that restores something must do it in both.
  if (duration <= 0 || elapsed_ >= duration) {
    CustomUpdate(1);
    playing_ = false;
    started_ = false;
    return;
  }
  CustomUpdate(elapsed_ / duration);
}

// The methods described here ignore their arguments: PlayFeedbacks called by name uses the
// player's own position and an intensity of 1.
void FeedbackPlayer::Describe(Type<FeedbackPlayer>& type) {
  type.Field("playOnStart", &FeedbackPlayer::playOnStart)
      .Field("playOnEnable", &FeedbackPlayer::playOnEnable)
      .Field("feedbacksIntensity", &FeedbackPlayer::feedbacksIntensity)
      .Field("flickers", &FeedbackPlayer::flickers_)
      .Field("scales", &FeedbackPlayer::scales_)
      .Field("bloomShakes", &FeedbackPlayer::bloomShakes_)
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

// ListOf has no general body, so a new kind needs its own specialisation here, and its list must
// also be added to Feedbacks, Walk, DropPending and IsPlaying.
template <>
std::vector<FlickerFeedback>& FeedbackPlayer::ListOf<FlickerFeedback>() {
  return flickers_;
}
template <>
std::vector<ScaleFeedback>& FeedbackPlayer::ListOf<ScaleFeedback>() {
  return scales_;
}
template <>
std::vector<BloomShakeFeedback>& FeedbackPlayer::ListOf<BloomShakeFeedback>() {
  return bloomShakes_;
}

// The pointers lead into the vectors, so they last only until a feedback of that kind is added or
// removed.
std::vector<Feedback*> FeedbackPlayer::Feedbacks() {
  std::vector<Feedback*> all;
  for (auto& f : flickers_) all.push_back(&f);
  for (auto& f : scales_) all.push_back(&f);
  for (auto& f : bloomShakes_) all.push_back(&f);
  return all;
}

template <typename Call>
void FeedbackPlayer::Walk(const Call& call) {
  const Handle<FeedbackPlayer> self(this);
  // A count, not a flag, because walks nest: a feedback's hook may call StopFeedbacks while
  // OnFrame is stepping. Only the outermost walk drops removed feedbacks.
  ++walking_;
  const auto each = [&](auto& list) {
    for (std::size_t i = 0; i < list.size() && self; ++i) {
      Feedback& f = list[i];
      // A feedback removed during the walk is still in its list, but must not be played or stepped
      // again.
      if (std::find(pendingRemoval_.begin(), pendingRemoval_.end(), &f) != pendingRemoval_.end()) continue;
      call(f);
    }
  };
  try {
    each(flickers_);
    each(scales_);
    each(bloomShakes_);
  } catch (...) {
    // The count is restored before rethrowing; otherwise one exception would postpone all later
    // removals for good.
    --walking_;
    if (self) DropPending();
    throw;
  }
  --walking_;
  if (self) DropPending();
}

void FeedbackPlayer::DropPending() {
  if (walking_ > 0 || pendingRemoval_.empty()) return;
  const std::vector<Feedback*> pending = std::move(pendingRemoval_);
  pendingRemoval_.clear();
  const auto drop = [&](auto& list) {
    // Matching by address works because erase_if tests each element before anything is moved into
    // its place. The elements behind a removed one then shift down.
    std::erase_if(list,
                  [&](const Feedback& f) { return std::find(pending.begin(), pending.end(), &f) != pending.end(); });
  };
  drop(flickers_);
  drop(scales_);
  drop(bloomShakes_);
}

void FeedbackPlayer::Initialization() {
  // Set before the walk, so a play started by a feedback's initialisation does not begin another
  // one.
  initialized_ = true;
  Walk([this](Feedback& f) { f.Initialization(*this); });
}

void FeedbackPlayer::PlayFeedbacks() { PlayFeedbacks(Transform().Position()); }

void FeedbackPlayer::PlayFeedbacks(Vector3 position, float intensity) {
  if (!initialized_) Initialization();
  const float scaled = intensity * feedbacksIntensity;
  Walk([&](Feedback& f) { f.Play(position, scaled); });
}

void FeedbackPlayer::StopFeedbacks() {
  Walk([](Feedback& f) { f.Stop(); });
}

bool FeedbackPlayer::IsPlaying() const {
  const auto any = [](const auto& list) {
    return std::any_of(list.begin(), list.end(), [](const Feedback& f) { return f.IsPlaying(); });
  };
  return any(flickers_) || any(scales_) || any(bloomShakes_);
}

void FeedbackPlayer::RemoveFeedback(Feedback& feedback) {
  const std::vector<Feedback*> all = Feedbacks();
  // An address that is not in the lists is ignored, so pendingRemoval_ holds only the player's own
  // feedbacks.
  if (std::find(all.begin(), all.end(), &feedback) == all.end()) return;
  feedback.Stop();
  pendingRemoval_.push_back(&feedback);
  // Outside a walk the feedback is erased at once, and the caller's reference must not be used
  // afterwards.
  DropPending();
}

// With playOnStart set as well, the later of the two plays restarts whatever the earlier one still
// has running.
void FeedbackPlayer::OnEnable() {
  if (playOnEnable) PlayFeedbacks();
}

void FeedbackPlayer::OnFirstFrame() {
  if (playOnStart) PlayFeedbacks();
}

void FeedbackPlayer::OnFrame() {
  if (!IsPlaying()) return;
  const float seconds = Time::Delta();
  Walk([seconds](Feedback& f) { f.Step(seconds); });
}

// Flicker.

void FlickerFeedback::Describe(Type<FlickerFeedback>& type) {
  // The casts are needed because members inherited from Feedback have the type of a pointer to a
  // Feedback member.
  type.Field("active", static_cast<bool FlickerFeedback::*>(&FlickerFeedback::active))
      .Field("label", static_cast<std::string FlickerFeedback::*>(&FlickerFeedback::label))
      .Field("initialDelay", static_cast<float FlickerFeedback::*>(&FlickerFeedback::initialDelay))
      .Field("boundRenderer", &FlickerFeedback::boundRenderer)
      .Field("mode", &FlickerFeedback::mode)
      .Field("propertyName", &FlickerFeedback::propertyName)
      .Field("flickerColor", &FlickerFeedback::flickerColor)
      .Field("flickerDuration", &FlickerFeedback::flickerDuration)
      .Field("flickerOctave", &FlickerFeedback::flickerOctave);
}

const std::string& FlickerFeedback::Property() const {
  static const std::string kMainColor = "_Color";
  return mode == Mode::kColor ? kMainColor : propertyName;
}

namespace {

// The order matters, as recorded colours are matched by index. Empty handles and repeats are left
// out: material A with materials A, B, A gives A, B.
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
      // A material beyond the recorded colours has nothing to give back and is left alone.
      materials[i]->SetColor(Property(), initialColors_[i]);
    }
  }
}

void FlickerFeedback::CustomPlay(Vector3, float) {
  // Covers a renderer that was bound only after initialisation, when nothing could be recorded.
  if (initialColors_.empty()) CustomInitialization();
  Paint(true);
}

void FlickerFeedback::CustomUpdate(float fraction) {
  if (fraction >= 1) {
    Paint(false);
    return;
  }
  // The lower limit prevents division by zero. With a duration of 0.2 and an octave of 0.04,
  // fraction 0.3 gives phase 1, the initial colour, and fraction 0.5 gives phase 2, the flicker
  // colour.
  const float octave = std::max(flickerOctave, 1e-4f);
  const auto phase = static_cast<long long>(std::floor(fraction * flickerDuration / octave));
  Paint(phase % 2 == 0);
}

void FlickerFeedback::CustomStop() { Paint(false); }

// Scale.

void ScaleFeedback::Describe(Type<ScaleFeedback>& type) {
  type.Field("active", static_cast<bool ScaleFeedback::*>(&ScaleFeedback::active))
      .Field("label", static_cast<std::string ScaleFeedback::*>(&ScaleFeedback::label))
      .Field("initialDelay", static_cast<float ScaleFeedback::*>(&ScaleFeedback::initialDelay))
      .Field("animateScaleTarget", &ScaleFeedback::animateScaleTarget)
      .Field("mode", &ScaleFeedback::mode)
      .Field("animateScaleDuration", &ScaleFeedback::animateScaleDuration)
      .Field("remapCurveZero", &ScaleFeedback::remapCurveZero)
      .Field("remapCurveOne", &ScaleFeedback::remapCurveOne)
      .Field("animateX", &ScaleFeedback::animateX)
      .Field("animateY", &ScaleFeedback::animateY)
      .Field("animateZ", &ScaleFeedback::animateZ)
      .Field("animateScaleX", &ScaleFeedback::animateScaleX)
      .Field("animateScaleY", &ScaleFeedback::animateScaleY)
      .Field("animateScaleZ", &ScaleFeedback::animateScaleZ);
}

void ScaleFeedback::CustomPlay(Vector3, float intensity) {
  // The base's copy is private, so this kind keeps its own for the additive mode.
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
    // With a range of 1 to 2, a curve value of 0.5 gives 1.5. From a start of 2 at intensity 0.5,
    // the absolute mode sets 1.5, the additive 2.75 and the multiplying 3.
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
