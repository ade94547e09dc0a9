#include "platform/anim/animator.h"

#include <algorithm>
#include <cmath>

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
  const std::int32_t hash = StringToHash(name);
  states_.push_back({std::move(name), hash, Handle<AnimationClip>(&clip)});
}

bool Animator::HasState(std::string_view name) const { return Find(name) >= 0; }
bool Animator::HasState(std::int32_t stateHash) const { return Find(stateHash) >= 0; }

void Animator::AddParameter(AnimatorControllerParameter parameter) {
  parameter.nameHash = StringToHash(parameter.name);
  initial_.push_back(parameter);
  values_.push_back(std::move(parameter));
}

int Animator::Find(std::string_view name) const {
  for (std::size_t i = 0; i < states_.size(); ++i) {
    if (states_[i].name == name) return static_cast<int>(i);
  }
  return -1;
}

int Animator::Find(std::int32_t hash) const {
  for (std::size_t i = 0; i < states_.size(); ++i) {
    if (states_[i].hash == hash) return static_cast<int>(i);
  }
  return -1;
}

float Animator::Length(int state) const {
  const auto& clip = states_[static_cast<std::size_t>(state)].clip;
  return clip ? clip->length : 0;
}

void Animator::Start(int state, double time, const char* what) {
  if (state < 0) {
    Console::Warning("Animator on " + Owner().Name() + ": no state " + what);
    return;
  }
  current_ = state;
  time_ = time;
  next_ = -1;
  Sample();
}

void Animator::Play(std::string_view stateName, float normalizedTime) {
  const int state = Find(stateName);
  Start(state, state < 0 ? 0 : static_cast<double>(normalizedTime) * Length(state), std::string(stateName).c_str());
}

void Animator::Play(std::int32_t stateHash, float normalizedTime) {
  const int state = Find(stateHash);
  Start(state, state < 0 ? 0 : static_cast<double>(normalizedTime) * Length(state), std::to_string(stateHash).c_str());
}

void Animator::PlayInFixedTime(std::string_view stateName, float fixedTime) {
  Start(Find(stateName), fixedTime, std::string(stateName).c_str());
}

void Animator::PlayInFixedTime(std::int32_t stateHash, float fixedTime) {
  Start(Find(stateHash), fixedTime, std::to_string(stateHash).c_str());
}

void Animator::Fade(int state, double duration, double offset) {
  if (!Current() || duration <= 0) {
    current_ = state;
    time_ = offset;
    next_ = -1;
    Sample();
    return;
  }
  next_ = state;
  nextTime_ = offset;
  fadeTime_ = 0;
  fadeLength_ = duration;
  Sample();
}

void Animator::CrossFade(std::string_view stateName, float normalizedTransitionDuration, float normalizedTimeOffset) {
  const int state = Find(stateName);
  if (state < 0) return Start(state, 0, std::string(stateName).c_str());
  const float from = current_ >= 0 ? Length(current_) : 0;
  Fade(state, static_cast<double>(normalizedTransitionDuration) * from,
       static_cast<double>(normalizedTimeOffset) * Length(state));
}

void Animator::CrossFade(std::int32_t stateHash, float normalizedTransitionDuration, float normalizedTimeOffset) {
  const int state = Find(stateHash);
  if (state < 0) return Start(state, 0, std::to_string(stateHash).c_str());
  const float from = current_ >= 0 ? Length(current_) : 0;
  Fade(state, static_cast<double>(normalizedTransitionDuration) * from,
       static_cast<double>(normalizedTimeOffset) * Length(state));
}

void Animator::CrossFadeInFixedTime(std::string_view stateName, float fixedTransitionDuration, float fixedTimeOffset) {
  const int state = Find(stateName);
  if (state < 0) return Start(state, 0, std::string(stateName).c_str());
  Fade(state, fixedTransitionDuration, fixedTimeOffset);
}

void Animator::CrossFadeInFixedTime(std::int32_t stateHash, float fixedTransitionDuration, float fixedTimeOffset) {
  const int state = Find(stateHash);
  if (state < 0) return Start(state, 0, std::to_string(stateHash).c_str());
  Fade(state, fixedTransitionDuration, fixedTimeOffset);
}

const std::string& Animator::GetCurrentStateName() const {
  static const std::string none;
  const State* state = Current();
  return state ? state->name : none;
}

const std::string& Animator::GetNextStateName() const {
  static const std::string none;
  return next_ >= 0 ? states_[static_cast<std::size_t>(next_)].name : none;
}

bool Animator::IsPlayingAnimation(std::string_view stateName) const {
  const State* state = Current();
  return state && state->name == stateName;
}

AnimatorStateInfo Animator::Info(int state, double time) const {
  if (state < 0) return {};
  const State& s = states_[static_cast<std::size_t>(state)];
  AnimatorStateInfo info;
  info.shortNameHash = s.hash;
  info.length = s.clip ? s.clip->length : 0;
  info.loop = s.clip && s.clip->loop;
  info.speed = speed;
  info.normalizedTime = info.length > 0 ? static_cast<float>(time / info.length) : 0;
  return info;
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo() const { return Info(Current() ? current_ : -1, time_); }
AnimatorStateInfo Animator::GetNextAnimatorStateInfo() const { return Info(next_, nextTime_); }

std::vector<std::string> Animator::GetAnimationNames() const {
  std::vector<std::string> names;
  for (const State& state : states_) names.push_back(state.clip ? state.clip->Name() : std::string());
  return names;
}

float Animator::GetCurrentNormalizedTime() const { return GetCurrentAnimatorStateInfo().normalizedTime; }

// ---- Parameters ----

int Animator::ParameterIndex(std::string_view name) const {
  for (std::size_t i = 0; i < values_.size(); ++i) {
    if (values_[i].name == name) return static_cast<int>(i);
  }
  return -1;
}

int Animator::ParameterIndex(std::int32_t id) const {
  for (std::size_t i = 0; i < values_.size(); ++i) {
    if (values_[i].nameHash == id) return static_cast<int>(i);
  }
  return -1;
}

AnimatorControllerParameter* Animator::Parameter(int index, AnimatorControllerParameterType type) {
  if (index < 0 || values_[static_cast<std::size_t>(index)].type != type) return nullptr;
  return &values_[static_cast<std::size_t>(index)];
}

const AnimatorControllerParameter* Animator::Parameter(int index, AnimatorControllerParameterType type) const {
  if (index < 0 || values_[static_cast<std::size_t>(index)].type != type) return nullptr;
  return &values_[static_cast<std::size_t>(index)];
}

namespace {

float Damped(float current, float target, float dampTime, float deltaTime) {
  if (dampTime <= 0) return target;
  return current + (target - current) * (1 - std::exp(-deltaTime / dampTime));
}

}  // namespace

using Kind = AnimatorControllerParameterType;

void Animator::SetFloat(std::string_view name, float value) {
  if (auto* p = Parameter(ParameterIndex(name), Kind::Float)) p->defaultFloat = value;
}
void Animator::SetFloat(std::int32_t id, float value) {
  if (auto* p = Parameter(ParameterIndex(id), Kind::Float)) p->defaultFloat = value;
}
void Animator::SetFloat(std::string_view name, float value, float dampTime, float deltaTime) {
  if (auto* p = Parameter(ParameterIndex(name), Kind::Float)) {
    p->defaultFloat = Damped(p->defaultFloat, value, dampTime, deltaTime);
  }
}
void Animator::SetFloat(std::int32_t id, float value, float dampTime, float deltaTime) {
  if (auto* p = Parameter(ParameterIndex(id), Kind::Float)) {
    p->defaultFloat = Damped(p->defaultFloat, value, dampTime, deltaTime);
  }
}
float Animator::GetFloat(std::string_view name) const {
  const auto* p = Parameter(ParameterIndex(name), Kind::Float);
  return p ? p->defaultFloat : 0;
}
float Animator::GetFloat(std::int32_t id) const {
  const auto* p = Parameter(ParameterIndex(id), Kind::Float);
  return p ? p->defaultFloat : 0;
}
void Animator::SetInteger(std::string_view name, std::int32_t value) {
  if (auto* p = Parameter(ParameterIndex(name), Kind::Int)) p->defaultInt = value;
}
void Animator::SetInteger(std::int32_t id, std::int32_t value) {
  if (auto* p = Parameter(ParameterIndex(id), Kind::Int)) p->defaultInt = value;
}
std::int32_t Animator::GetInteger(std::string_view name) const {
  const auto* p = Parameter(ParameterIndex(name), Kind::Int);
  return p ? p->defaultInt : 0;
}
std::int32_t Animator::GetInteger(std::int32_t id) const {
  const auto* p = Parameter(ParameterIndex(id), Kind::Int);
  return p ? p->defaultInt : 0;
}
void Animator::SetBool(std::string_view name, bool value) {
  if (auto* p = Parameter(ParameterIndex(name), Kind::Bool)) p->defaultBool = value;
}
void Animator::SetBool(std::int32_t id, bool value) {
  if (auto* p = Parameter(ParameterIndex(id), Kind::Bool)) p->defaultBool = value;
}
bool Animator::GetBool(std::string_view name) const {
  const auto* p = Parameter(ParameterIndex(name), Kind::Bool);
  return p && p->defaultBool;
}
bool Animator::GetBool(std::int32_t id) const {
  const auto* p = Parameter(ParameterIndex(id), Kind::Bool);
  return p && p->defaultBool;
}
void Animator::SetTrigger(std::string_view name) {
  if (auto* p = Parameter(ParameterIndex(name), Kind::Trigger)) p->defaultBool = true;
}
void Animator::SetTrigger(std::int32_t id) {
  if (auto* p = Parameter(ParameterIndex(id), Kind::Trigger)) p->defaultBool = true;
}
void Animator::ResetTrigger(std::string_view name) {
  if (auto* p = Parameter(ParameterIndex(name), Kind::Trigger)) p->defaultBool = false;
}
void Animator::ResetTrigger(std::int32_t id) {
  if (auto* p = Parameter(ParameterIndex(id), Kind::Trigger)) p->defaultBool = false;
}

// ---- Playing ----

void Animator::OnEnable() {
  if (current_ < 0 && !states_.empty()) Play(states_.front().name);
}

void Animator::OnDisable() {
  if (keepAnimatorControllerStateOnDisable) return;
  current_ = -1;
  next_ = -1;
  time_ = 0;
  values_ = initial_;
}

void Animator::OnFrame() {
  if (current_ < 0 && !states_.empty()) {
    // States added after the animator was enabled: the default one starts with this frame.
    Play(states_.front().name);
    return;
  }
  Advance(static_cast<double>(Time::Delta()));
}

void Animator::UpdateAnimator(float deltaTime) { Advance(deltaTime); }

void Animator::Advance(double seconds) {
  if (!Current()) return;
  const double step = seconds * speed;
  time_ += step;
  if (next_ >= 0) {
    nextTime_ += step;
    fadeTime_ += std::abs(step);
    if (fadeTime_ >= fadeLength_) {
      current_ = next_;
      time_ = nextTime_;
      next_ = -1;
    }
  }
  Sample();
}

const Animator::State* Animator::Current() const {
  return current_ >= 0 && current_ < static_cast<int>(states_.size()) ? &states_[current_] : nullptr;
}

void Animator::Sample() {
  const State* state = Current();
  if (!state || !state->clip) return;
  if (next_ < 0) {
    state->clip->SampleAt(Transform(), state->clip->ClipTime(time_));
    return;
  }
  const State& next = states_[static_cast<std::size_t>(next_)];
  if (!next.clip) return;
  const float weight = fadeLength_ > 0 ? static_cast<float>(std::min(1.0, fadeTime_ / fadeLength_)) : 1;
  next.clip->SampleBlendedAt(Transform(), next.clip->ClipTime(nextTime_), *state->clip, state->clip->ClipTime(time_),
                             weight);
}

HRX_REGISTER(Animator);

}  // namespace platform
