#include "platform/anim/animator.h"

#include <algorithm>
#include <cmath>

#include "platform/core/console.h"
#include "platform/core/error.h"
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

int Animator::AddLayer(std::string name, float weight) {
  layers_.push_back(Layer{std::move(name), std::clamp(weight, 0.0f, 1.0f)});
  return static_cast<int>(layers_.size()) - 1;
}

const Animator::Layer* Animator::LayerAt(int layerIndex) const {
  if (layerIndex < 0 || layerIndex >= static_cast<int>(layers_.size())) return nullptr;
  return &layers_[static_cast<std::size_t>(layerIndex)];
}

std::string Animator::GetLayerName(int layerIndex) const {
  const Layer* layer = LayerAt(layerIndex);
  return layer ? layer->name : std::string();
}

int Animator::GetLayerIndex(std::string_view layerName) const {
  for (std::size_t i = 0; i < layers_.size(); ++i) {
    if (layers_[i].name == layerName) return static_cast<int>(i);
  }
  return -1;
}

float Animator::GetLayerWeight(int layerIndex) const {
  const Layer* layer = LayerAt(layerIndex);
  return layer ? layer->weight : 0;
}

void Animator::SetLayerWeight(int layerIndex, float weight) {
  if (layerIndex <= 0 || layerIndex >= static_cast<int>(layers_.size())) return;
  layers_[static_cast<std::size_t>(layerIndex)].weight = std::clamp(weight, 0.0f, 1.0f);
}

void Animator::AddState(std::string name, AnimationClip& clip, int layer) {
  if (!LayerAt(layer)) throw IndexError("Animator: no layer " + std::to_string(layer));
  for (State& state : states_) {
    if (state.name == name) {
      state.clip = Handle<AnimationClip>(&clip);
      return;
    }
  }
  const std::int32_t hash = StringToHash(name);
  states_.push_back({std::move(name), hash, Handle<AnimationClip>(&clip), layer});
}

bool Animator::HasState(std::string_view name) const { return Find(name) >= 0; }
bool Animator::HasState(std::int32_t stateHash) const { return Find(stateHash) >= 0; }

bool Animator::HasState(int layerIndex, std::int32_t stateHash) const {
  for (const State& state : states_) {
    if (state.layer == layerIndex && state.hash == stateHash) return true;
  }
  return false;
}

bool AnimatorStateInfo::IsName(std::string_view name) const {
  return shortNameHash != 0 && shortNameHash == Animator::StringToHash(name);
}

void Animator::AddParameter(AnimatorControllerParameter parameter) {
  parameter.nameHash = StringToHash(parameter.name);
  initial_.push_back(parameter);
  values_.push_back(std::move(parameter));
}

void Animator::AddTransition(AnimatorStateTransition transition) {
  Transition t;
  t.from = transition.from.empty() ? -1 : Find(transition.from);
  t.to = Find(transition.to);
  if ((!transition.from.empty() && t.from < 0) || t.to < 0) {
    throw MissingKey("Animator: a transition between states that do not exist: \"" + transition.from + "\" -> \"" +
                     transition.to + "\"");
  }
  t.hash = StringToHash(transition.from + " -> " + transition.to);
  t.record = std::move(transition);
  transitions_.push_back(std::move(t));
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
  Layer& layer = layers_[static_cast<std::size_t>(states_[static_cast<std::size_t>(state)].layer)];
  layer.current = state;
  layer.time = time;
  layer.next = -1;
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

void Animator::Fade(int state, double duration, double offset, AnimatorTransitionInfo transition) {
  Layer& layer = layers_[static_cast<std::size_t>(states_[static_cast<std::size_t>(state)].layer)];
  if (!Current(layer) || duration <= 0) {
    layer.current = state;
    layer.time = offset;
    layer.next = -1;
    Sample();
    return;
  }
  layer.next = state;
  layer.nextTime = offset;
  layer.fadeTime = 0;
  layer.fadeLength = duration;
  transition.duration = static_cast<float>(duration);
  layer.transition = transition;
  Sample();
}

void Animator::CrossFade(std::string_view stateName, float normalizedTransitionDuration, float normalizedTimeOffset) {
  const int state = Find(stateName);
  if (state < 0) return Start(state, 0, std::string(stateName).c_str());
  const Layer& layer = layers_[static_cast<std::size_t>(states_[static_cast<std::size_t>(state)].layer)];
  const float from = layer.current >= 0 ? Length(layer.current) : 0;
  Fade(state, static_cast<double>(normalizedTransitionDuration) * from,
       static_cast<double>(normalizedTimeOffset) * Length(state));
}

void Animator::CrossFade(std::int32_t stateHash, float normalizedTransitionDuration, float normalizedTimeOffset) {
  const int state = Find(stateHash);
  if (state < 0) return Start(state, 0, std::to_string(stateHash).c_str());
  const Layer& layer = layers_[static_cast<std::size_t>(states_[static_cast<std::size_t>(state)].layer)];
  const float from = layer.current >= 0 ? Length(layer.current) : 0;
  Fade(state, static_cast<double>(normalizedTransitionDuration) * from,
       static_cast<double>(normalizedTimeOffset) * Length(state));
}

void Animator::CrossFade(std::string_view stateName, float normalizedTransitionDuration, int layer,
                         float normalizedTimeOffset) {
  if (layer < 0) return CrossFade(stateName, normalizedTransitionDuration, normalizedTimeOffset);
  int state = -1;
  for (std::size_t i = 0; i < states_.size() && state < 0; ++i) {
    if (states_[i].layer == layer && states_[i].name == stateName) state = static_cast<int>(i);
  }
  if (state < 0) return Start(state, 0, std::string(stateName).c_str());
  const Layer& target = layers_[static_cast<std::size_t>(layer)];
  const float from = target.current >= 0 ? Length(target.current) : 0;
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
  const State* state = Current(layers_.front());
  return state ? state->name : none;
}

const std::string& Animator::GetNextStateName() const {
  static const std::string none;
  const int next = layers_.front().next;
  return next >= 0 ? states_[static_cast<std::size_t>(next)].name : none;
}

bool Animator::IsPlayingAnimation(std::string_view stateName) const {
  const State* state = Current(layers_.front());
  return state && state->name == stateName;
}

bool Animator::IsInTransition(int layerIndex) const {
  const Layer* layer = LayerAt(layerIndex);
  return layer && layer->next >= 0;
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

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int layerIndex) const {
  const Layer* layer = LayerAt(layerIndex);
  if (!layer || !Current(*layer)) return {};
  return Info(layer->current, layer->time);
}

AnimatorStateInfo Animator::GetNextAnimatorStateInfo(int layerIndex) const {
  const Layer* layer = LayerAt(layerIndex);
  return layer ? Info(layer->next, layer->nextTime) : AnimatorStateInfo{};
}

AnimatorTransitionInfo Animator::GetAnimatorTransitionInfo(int layerIndex) const {
  const Layer* layer = LayerAt(layerIndex);
  if (!layer || layer->next < 0) return {};
  AnimatorTransitionInfo info = layer->transition;
  info.normalizedTime = layer->fadeLength > 0 ? static_cast<float>(layer->fadeTime / layer->fadeLength) : 1;
  return info;
}

std::vector<AnimatorClipInfo> Animator::GetCurrentAnimatorClipInfo(int layerIndex) const {
  const Layer* layer = LayerAt(layerIndex);
  const State* state = layer ? Current(*layer) : nullptr;
  if (!state || !state->clip) return {};
  const float faded = layer->next >= 0 ? GetAnimatorTransitionInfo(layerIndex).normalizedTime : 0;
  return {{state->clip, 1 - std::min(faded, 1.0f)}};
}

std::vector<AnimatorClipInfo> Animator::GetNextAnimatorClipInfo(int layerIndex) const {
  const Layer* layer = LayerAt(layerIndex);
  if (!layer || layer->next < 0) return {};
  const State& next = states_[static_cast<std::size_t>(layer->next)];
  if (!next.clip) return {};
  return {{next.clip, std::min(GetAnimatorTransitionInfo(layerIndex).normalizedTime, 1.0f)}};
}

std::vector<std::string> Animator::GetAnimationNames() const {
  std::vector<std::string> names;
  for (const State& state : states_) names.push_back(state.clip ? state.clip->Name() : std::string());
  return names;
}

std::vector<Handle<AnimationClip>> Animator::animationClips() const {
  std::vector<Handle<AnimationClip>> clips;
  for (const State& state : states_) clips.push_back(state.clip);
  return clips;
}

float Animator::GetCurrentNormalizedTime() const { return GetCurrentAnimatorStateInfo().normalizedTime; }

bool Animator::hasRootMotion() const {
  for (const State& state : states_) {
    if (state.clip && (state.clip->RootCurve(AnimatedProperty::kLocalPosition) ||
                       state.clip->RootCurve(AnimatedProperty::kLocalEulerAngles))) {
      return true;
    }
  }
  return false;
}

Vector3 Animator::rootPosition() const { return Transform().Position(); }
void Animator::setRootPosition(const Vector3& position) { Transform().SetPosition(position); }
Quaternion Animator::rootRotation() const { return Transform().Rotation(); }
void Animator::setRootRotation(const Quaternion& rotation) { Transform().SetRotation(rotation); }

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

// ---- Transitions ----

bool Animator::Holds(const AnimatorCondition& condition) const {
  const int index = ParameterIndex(std::string_view(condition.parameter));
  if (index < 0) return false;
  const AnimatorControllerParameter& p = values_[static_cast<std::size_t>(index)];
  using Mode = AnimatorConditionMode;
  switch (p.type) {
    case AnimatorControllerParameterType::Bool:
    case AnimatorControllerParameterType::Trigger:
      return (condition.mode == Mode::If && p.defaultBool) || (condition.mode == Mode::IfNot && !p.defaultBool);
    case AnimatorControllerParameterType::Float:
    case AnimatorControllerParameterType::Int: {
      const float value = p.type == AnimatorControllerParameterType::Float ? p.defaultFloat
                                                                            : static_cast<float>(p.defaultInt);
      switch (condition.mode) {
        case Mode::Greater:
          return value > condition.threshold;
        case Mode::Less:
          return value < condition.threshold;
        case Mode::Equals:
          return Approximately(value, condition.threshold);
        case Mode::NotEqual:
          return !Approximately(value, condition.threshold);
        default:
          return false;
      }
    }
  }
  return false;
}

void Animator::TryTransitions(Layer& layer) {
  if (layer.next >= 0 || !Current(layer)) return;
  const float normalized = GetCurrentAnimatorStateInfo(static_cast<int>(&layer - layers_.data())).normalizedTime;
  const int layerIndex = static_cast<int>(&layer - layers_.data());
  for (const Transition& t : transitions_) {
    if (states_[static_cast<std::size_t>(t.to)].layer != layerIndex) continue;
    if (t.from >= 0 ? t.from != layer.current : t.to == layer.current) continue;
    const AnimatorStateTransition& r = t.record;
    if (r.conditions.empty() && !r.hasExitTime) continue;
    if (r.hasExitTime && normalized < r.exitTime) continue;
    if (!std::all_of(r.conditions.begin(), r.conditions.end(), [&](const auto& c) { return Holds(c); })) continue;
    for (const AnimatorCondition& c : r.conditions) {
      const int index = ParameterIndex(std::string_view(c.parameter));
      auto& p = values_[static_cast<std::size_t>(index)];
      if (p.type == AnimatorControllerParameterType::Trigger) p.defaultBool = false;  // consumed
    }
    const double duration = r.hasFixedDuration ? r.duration : r.duration * Length(layer.current);
    Fade(t.to, duration, static_cast<double>(r.offset) * Length(t.to), {t.hash, 0, 0, t.from < 0});
    return;
  }
}

// ---- Playing ----

void Animator::OnEnable() {
  for (const Layer& layer : layers_) {
    if (layer.current >= 0) return;
  }
  StartDefaults();
}

bool Animator::StartDefaults() {
  bool started = false;
  for (std::size_t l = 0; l < layers_.size(); ++l) {
    if (layers_[l].current >= 0) continue;
    for (std::size_t s = 0; s < states_.size(); ++s) {
      if (states_[s].layer != static_cast<int>(l)) continue;
      layers_[l].current = static_cast<int>(s);
      layers_[l].time = 0;
      layers_[l].next = -1;
      started = true;
      break;
    }
  }
  if (started) Sample();
  return started;
}

void Animator::OnDisable() {
  if (keepAnimatorControllerStateOnDisable) return;
  for (Layer& layer : layers_) {
    layer.current = -1;
    layer.next = -1;
    layer.time = 0;
  }
  values_ = initial_;
}

void Animator::OnFrame() {
  const bool baseWasIdle = layers_.front().current < 0;
  // States and layers added after the animator was enabled start with this frame, at their start.
  if (StartDefaults() && baseWasIdle) return;
  Advance(static_cast<double>(Time::Delta()));
}

void Animator::UpdateAnimator(float deltaTime) { Advance(deltaTime); }

namespace {

// How far a root curve moved between two clip times, once round the end for a loop that came round.
Vector3 Moved(const AnimationCurve& curve, const AnimationClip& clip, float before, float after, bool cameRound) {
  if (!cameRound) return curve.Evaluate(after) - curve.Evaluate(before);
  return (curve.Evaluate(clip.length) - curve.Evaluate(before)) + (curve.Evaluate(after) - curve.Evaluate(0));
}

}  // namespace

void Animator::Advance(double seconds) {
  Layer& base = layers_.front();
  const State* rooted = Current(base);
  const double before = base.time;
  for (Layer& layer : layers_) {
    if (!Current(layer)) continue;
    const double step = seconds * speed;
    layer.time += step;
    if (layer.next >= 0) {
      layer.nextTime += step;
      layer.fadeTime += std::abs(step);
      if (layer.fadeTime >= layer.fadeLength) {
        layer.current = layer.next;
        layer.time = layer.nextTime;
        layer.next = -1;
      }
    }
    TryTransitions(layer);
  }
  deltaPosition_ = {0, 0, 0};
  deltaRotation_ = IdentityQuaternion();
  velocity_ = {0, 0, 0};
  if (applyRootMotion && rooted && rooted->clip && rooted == Current(base)) {
    // The base clip's own moves go onto the object as this frame's change, turned by where the object faces.
    const AnimationClip& clip = *rooted->clip;
    const float from = clip.ClipTime(before);
    const float to = clip.ClipTime(base.time);
    const bool cameRound = clip.loop && to < from && base.time > before;
    if (const auto* curve = clip.RootCurve(AnimatedProperty::kLocalPosition)) {
      deltaPosition_ = Rotate(Transform().Rotation(), Moved(*curve, clip, from, to, cameRound));
      Transform().SetPosition(Transform().Position() + deltaPosition_);
      if (seconds > 0) velocity_ = deltaPosition_ / static_cast<float>(seconds);
    }
    if (const auto* curve = clip.RootCurve(AnimatedProperty::kLocalEulerAngles)) {
      deltaRotation_ = Euler(Moved(*curve, clip, from, to, cameRound));
      Transform().SetRotation(Transform().Rotation() * deltaRotation_);
    }
  }
  Sample();
}

const Animator::State* Animator::Current(const Layer& layer) const {
  return layer.current >= 0 && layer.current < static_cast<int>(states_.size())
             ? &states_[static_cast<std::size_t>(layer.current)]
             : nullptr;
}

void Animator::Sample() {
  for (std::size_t l = 0; l < layers_.size(); ++l) SampleLayer(layers_[l], l == 0);
}

void Animator::SampleLayer(const Layer& layer, bool base) {
  const State* state = Current(layer);
  if (!state || !state->clip) return;
  const bool withRoot = !applyRootMotion;
  const float weight = base ? 1 : layer.weight;
  if (weight <= 0) return;
  if (layer.next < 0) {
    if (base) {
      state->clip->SampleAt(Transform(), state->clip->ClipTime(layer.time), withRoot);
    } else {
      state->clip->SampleOver(Transform(), state->clip->ClipTime(layer.time), weight, withRoot);
    }
    return;
  }
  const State& next = states_[static_cast<std::size_t>(layer.next)];
  if (!next.clip) return;
  const float fade = layer.fadeLength > 0 ? static_cast<float>(std::min(1.0, layer.fadeTime / layer.fadeLength)) : 1;
  if (base) {
    next.clip->SampleBlendedAt(Transform(), next.clip->ClipTime(layer.nextTime), *state->clip,
                               state->clip->ClipTime(layer.time), fade, withRoot);
    return;
  }
  state->clip->SampleOver(Transform(), state->clip->ClipTime(layer.time), weight * (1 - fade), withRoot);
  next.clip->SampleOver(Transform(), next.clip->ClipTime(layer.nextTime), weight * fade, withRoot);
}

HRX_REGISTER(Animator);

}  // namespace platform
