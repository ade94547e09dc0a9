/*
 * Plays named clips straight onto the object's transforms, with one current state and at most one
 * fading out. The states sit in one owned list, and current_ and fadingOut_ are plain pointers
 * into it, so a state leaves the list only after both have let go of it. Play and CrossFade choose
 * the current state; each frame then advances the state times and the fade, writes the pose, and
 * last stops a clip that has run out. State times run on unwrapped, and ClipTimeOf folds them into
 * the clip just before sampling.
 */
#include "platform/anim/animation.h"

#include <algorithm>
#include <cmath>

#include "platform/scene/frame_loop.h"

namespace platform {

HRX_REGISTER(Animation);

void Animation::Describe(Type<Animation>& type) {
  type.Field("clip", &Animation::clip).Field("playAutomatically", &Animation::playAutomatically);
}

float AnimationState::length() const {
  const AnimationClip* c = clip();
  return c ? c->length : 0;
}

// Not wrapped: 3 seconds played of a 2 second clip give 1.5. Without a clip or a length it is 0.
float AnimationState::normalizedTime() const {
  const float l = length();
  return l > 0 ? time / l : 0;
}

void AnimationState::setNormalizedTime(float value) { time = value * length(); }

AnimationState* Animation::Find(std::string_view name) const {
  for (const auto& state : states_) {
    if (state->name() == name) return state.get();
  }
  return nullptr;
}

void Animation::AddClip(AnimationClip& newClip, std::string name) {
  // Assigning over the state keeps its address, so pointers to it stay valid, but speed, wrap
  // mode, enabled and weight go back to their defaults too: a clip playing under this name stops.
  if (AnimationState* existing = Find(name)) {
    *existing = AnimationState(std::move(name), newClip);
    return;
  }
  // Each state is allocated on its own so that its address holds when the vector grows; current_
  // and fadingOut_ rely on that.
  states_.push_back(std::make_unique<AnimationState>(std::move(name), newClip));
}

void Animation::RemoveClip(std::string_view name) {
  AnimationState* state = Find(name);
  if (!state) return;
  // Both pointers are cleared first because the erase below destroys the state.
  if (current_ == state) current_ = nullptr;
  if (fadingOut_ == state) fadingOut_ = nullptr;
  std::erase_if(states_, [state](const auto& s) { return s.get() == state; });
}

AnimationClip* Animation::GetClip(std::string_view name) const {
  const AnimationState* state = Find(name);
  return state ? state->clip() : nullptr;
}

AnimationState* Animation::operator[](std::string_view name) { return Find(name); }
const AnimationState* Animation::operator[](std::string_view name) const { return Find(name); }

bool Animation::Play() {
  AnimationClip* c = clip.Get();
  if (!c) return false;
  if (!Find(c->Name())) AddClip(*c, c->Name());
  return Play(c->Name());
}

bool Animation::Play(std::string_view name) {
  AnimationState* state = Find(name);
  if (!state) return false;
  for (const auto& other : states_) {
    if (other.get() == state) continue;
    other->enabled = false;
    other->time = 0;
    other->weight = 0;
  }
  state->enabled = true;
  state->time = 0;
  state->weight = 1;
  current_ = state;
  fadingOut_ = nullptr;
  // Shows the first pose at once instead of waiting for the next frame.
  Sample();
  return true;
}

bool Animation::CrossFade(std::string_view name, float fadeLength) {
  AnimationState* state = Find(name);
  if (!state) return false;
  if (state == current_ && state->enabled) return true;
  // Only a clip that still plays can be faded from; without one, or without a fade time, this is a
  // plain Play.
  AnimationState* leaving = current_ && current_->enabled ? current_ : nullptr;
  if (!leaving || fadeLength <= 0) return Play(name);
  // A third clip still fading out from an earlier fade is dropped, as one slot holds the leaving
  // clip. When it is the one asked for, it becomes the current state again instead, from its
  // start.
  if (fadingOut_ && fadingOut_ != state) {
    fadingOut_->enabled = false;
    fadingOut_->time = 0;
  }
  fadingOut_ = leaving;
  state->enabled = true;
  state->time = 0;
  state->weight = 0;
  current_ = state;
  fadeLength_ = fadeLength;
  faded_ = 0;
  return true;
}

void Animation::Stop() {
  for (const auto& state : states_) {
    state->enabled = false;
    state->time = 0;
    state->weight = 0;
  }
  current_ = nullptr;
  fadingOut_ = nullptr;
}

void Animation::Stop(std::string_view name) {
  AnimationState* state = Find(name);
  if (!state) return;
  state->enabled = false;
  state->time = 0;
  state->weight = 0;
  if (state == current_) current_ = nullptr;
  if (state == fadingOut_) fadingOut_ = nullptr;
}

bool Animation::IsPlaying(std::string_view name) const {
  const AnimationState* state = Find(name);
  return state && state->enabled;
}

bool Animation::isPlaying() const {
  return std::any_of(states_.begin(), states_.end(), [](const auto& s) { return s->enabled; });
}

// The state's own mode wins, then the component's, then the clip's loop flag.
WrapMode Animation::ModeOf(const AnimationState& state) const {
  WrapMode mode = state.wrapMode == WrapMode::Default ? wrapMode : state.wrapMode;
  if (mode != WrapMode::Default) return mode;
  const AnimationClip* c = state.clip();
  return c && c->loop ? WrapMode::Loop : WrapMode::Once;
}

// With a length of 2 and 3 seconds played, Loop gives 1, PingPong gives 4 - 3 = 1 on the way back,
// and the others hold at 2. A negative time shows the start.
float Animation::ClipTimeOf(const AnimationState& state) const {
  const float length = state.length();
  if (length <= 0) return 0;
  const float t = std::max(state.time, 0.0f);
  switch (ModeOf(state)) {
    case WrapMode::Loop:
      return std::fmod(t, length);
    case WrapMode::PingPong: {
      const float round = std::fmod(t, 2 * length);
      return round <= length ? round : 2 * length - round;
    }
    default:
      return std::min(t, length);
  }
}

bool Animation::Ended(const AnimationState& state) const {
  return ModeOf(state) == WrapMode::Once && state.time >= state.length();
}

void Animation::Sample() {
  AnimationState* state = current_;
  if (!state || !state->enabled || !state->clip()) return;
  AnimationState* from = fadingOut_;
  if (from && from->enabled && from->clip()) {
    state->clip()->SampleBlendedAt(Transform(), ClipTimeOf(*state), *from->clip(), ClipTimeOf(*from), state->weight);
  } else {
    state->clip()->SampleAt(Transform(), ClipTimeOf(*state));
  }
}

void Animation::UpdateAnimation(float deltaTime) {
  AnimationState* state = current_;
  if (!state || !state->enabled) return;
  state->time += deltaTime * state->speed;
  if (AnimationState* from = fadingOut_) {
    from->time += deltaTime * from->speed;
    faded_ += deltaTime;
    // The fade runs on frame seconds, not on either clip's speed: 0.1 seconds into a fade of 0.3
    // the weight is a third. CrossFade lets no fade length of 0 or less get here.
    state->weight = std::min(1.0f, faded_ / fadeLength_);
    from->weight = 1 - state->weight;
    if (state->weight >= 1) {
      from->enabled = false;
      from->time = 0;
      from->weight = 0;
      fadingOut_ = nullptr;
    }
  }
  Sample();
  // Its last pose is shown before it stops.
  if (Ended(*state)) Stop(state->name());
}

void Animation::OnEnable() {
  if (playAutomatically && clip && !isPlaying()) Play();
}

void Animation::OnFrame() { UpdateAnimation(Time::Delta()); }

}  // namespace platform
