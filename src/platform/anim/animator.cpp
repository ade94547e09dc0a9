#include "platform/anim/animator.h"

#include <algorithm>

#include "platform/core/console.h"
#include "platform/scene/frame_loop.h"

namespace platform {

std::int32_t Animator::StringToHash(std::string_view name) {
  std::uint32_t hash = 2166136261u;
  for (const char c : name) {
    hash ^= static_cast<std::uint8_t>(c);
    hash *= 16777619u;
  }
  return static_cast<std::int32_t>(hash);
}

void Animator::AddState(std::string name, AnimationClip& clip) {
  for (State& state : states_) {
    if (state.name == name) {
      state.clip = Handle<AnimationClip>(&clip);
      return;
    }
  }
  states_.push_back({std::move(name), Handle<AnimationClip>(&clip)});
}

bool Animator::HasState(std::string_view name) const {
  return std::any_of(states_.begin(), states_.end(), [name](const State& state) { return state.name == name; });
}

void Animator::Play(std::string_view stateName) {
  for (std::size_t i = 0; i < states_.size(); ++i) {
    if (states_[i].name != stateName) continue;
    current_ = static_cast<int>(i);
    time_ = 0;
    Sample();
    return;
  }
  Console::Warning("Animator on " + Owner().Name() + ": no state " + std::string(stateName));
}

const std::string& Animator::GetCurrentStateName() const {
  static const std::string none;
  const State* state = Current();
  return state ? state->name : none;
}

bool Animator::IsPlayingAnimation(std::string_view stateName) const {
  const State* state = Current();
  return state && state->name == stateName;
}

float Animator::GetCurrentNormalizedTime() const {
  const State* state = Current();
  if (!state || !state->clip || state->clip->length <= 0) return 0;
  return static_cast<float>(time_ / state->clip->length);
}

void Animator::OnEnable() {
  if (current_ < 0 && !states_.empty()) Play(states_.front().name);
}

void Animator::OnFrame() {
  if (current_ < 0 && !states_.empty()) {
    // States added after the animator was enabled: the default one starts with this frame.
    Play(states_.front().name);
    return;
  }
  if (!Current()) return;
  time_ += static_cast<double>(Time::Delta()) * speed;
  Sample();
}

const Animator::State* Animator::Current() const {
  return current_ >= 0 && current_ < static_cast<int>(states_.size()) ? &states_[current_] : nullptr;
}

void Animator::Sample() {
  const State* state = Current();
  if (!state || !state->clip) return;
  state->clip->SampleAt(Transform(), state->clip->ClipTime(time_));
}

HRX_REGISTER(Animator);

}  // namespace platform
