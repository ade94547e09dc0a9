/*
 * Runs a layered state machine over animation clips and turns it into a pose, root motion, events
 * and callbacks. States, parameters and transitions refer to each other by index, and each layer
 * holds a current state and, during a fade, a next one. A frame goes through Step to Advance,
 * which moves the clocks, takes transitions, fires events and state moments, samples the layers,
 * moves the root, and then applies target matching and inverse kinematics. Callbacks can change
 * the machine or destroy the animator, so they run from lists moved aside beforehand, with a
 * handle to the animator checked between calls.
 */
#include "platform/anim/animator.h"

#include <algorithm>
#include <cmath>

#include "platform/core/console.h"
#include "platform/core/error.h"
#include "platform/render/renderers.h"
#include "platform/scene/frame_loop.h"

namespace platform {

namespace {

// The weight is not limited to 0..1; callers that need that clamp it themselves.
Vector3 LerpUnclamped3(const Vector3& a, const Vector3& b, float t) { return a + (b - a) * t; }

// The shortest turn that takes the direction of `from` to that of `to`.
Quaternion FromTo(const Vector3& from, const Vector3& to) {
  const Vector3 a = Normalized(from);
  const Vector3 b = Normalized(to);
  const float d = Dot(a, b);
  // Nearly parallel directions have almost no cross product to take an axis from, so they count as
  // no turn.
  if (d >= 1 - 1e-6f) return IdentityQuaternion();
  // For opposite directions the cross product vanishes as well, yet the turn is 180 degrees. Any
  // axis at right angles to `a` will do: the one from kRight, or from kUp when `a` lies along
  // kRight.
  if (d <= -1 + 1e-6f) {
    Vector3 axis = Cross(vec::kRight, a);
    if (SqrMagnitude(axis) < 1e-8f) axis = Cross(vec::kUp, a);
    return AngleAxis(180, Normalized(axis));
  }
  const Vector3 axis = Cross(a, b);
  // The cross product with 1 + dot as the real part is the wanted turn once normalized. For
  // directions 90 degrees apart it is an axis of length 1 and w = 1, so w becomes 0.707, the
  // cosine of the half angle of 45 degrees.
  return glm::normalize(MakeQuaternion(axis.x, axis.y, axis.z, 1 + d));
}

// Most events a looping clip fires in one advance: passes beyond this many are skipped (a frame far longer than the
// clip would otherwise fire its events without end).
constexpr int kMostPassesPerAdvance = 4;

}  // namespace

void Animator::Describe(Type<Animator>& type) {
  type.Field("speed", &Animator::speed)
      .Field("keepAnimatorControllerStateOnDisable", &Animator::keepAnimatorControllerStateOnDisable)
      .Field("updateMode", &Animator::updateMode)
      .Field("cullingMode", &Animator::cullingMode)
      .Field("applyRootMotion", &Animator::applyRootMotion)
      .Field("fireEvents", &Animator::fireEvents)
      .Field("avatar", &Animator::avatar)
      .Field("stabilizeFeet", &Animator::stabilizeFeet)
      .Field("feetPivotActive", &Animator::feetPivotActive)
      .Field("layersAffectMassCenter", &Animator::layersAffectMassCenter)
      .Property("runtimeAnimatorController", &Animator::ControllerHandle, &Animator::SetControllerHandle);
}

// The 32-bit FNV-1a hash over the name's bytes, so case counts. The arithmetic is unsigned because
// it has to wrap; the final cast can give a negative number. State names, layer paths, parameters
// and transitions all use this one hash, so a number worked out once stays good for the lookups by
// hash.
std::int32_t Animator::StringToHash(std::string_view name) {
  std::uint32_t hash = 2166136261u;
  for (const char c : name) {
    hash ^= static_cast<std::uint8_t>(c);
    hash *= 16777619u;
  }
  return static_cast<std::int32_t>(hash);
}

// The index returned is the layer's place in the list, and layers are sampled in that order, so a
// later layer goes over the earlier ones.
int Animator::AddLayer(std::string name, float weight, bool iKPass) {
  Layer layer;
  layer.name = std::move(name);
  layer.weight = std::clamp(weight, 0.0f, 1.0f);
  layer.iKPass = iKPass;
  layers_.push_back(std::move(layer));
  return static_cast<int>(layers_.size()) - 1;
}

bool Animator::GetLayerIKPass(int layerIndex) const {
  const Layer* layer = LayerAt(layerIndex);
  return layer && layer->iKPass;
}

void Animator::SetLayerIKPass(int layerIndex, bool iKPass) {
  if (LayerAt(layerIndex)) layers_[static_cast<std::size_t>(layerIndex)].iKPass = iKPass;
}

// Replaces the whole machine. The order of rebuilding matters: layers come before the states that
// name them, parameters before the states whose speed refers to one, and states before the
// transitions, because AddState and AddTransition turn names into indices at once.
void Animator::setRuntimeAnimatorController(AnimatorController* controller) {
  states_.clear();
  // One base layer is there even without a controller; much of the code takes layers_.front()
  // without asking. The controller's own layers follow from index 1.
  layers_.assign(1, Layer{"Base Layer"});
  transitions_.clear();
  initial_.clear();
  values_.clear();
  due_.clear();
  match_ = {};
  controller_ = controller;
  if (!controller) return;
  layers_.front().iKPass = controller->baseLayerIKPass;
  for (const AnimatorControllerLayer& layer : controller->layers)
    AddLayer(layer.name, layer.defaultWeight, layer.iKPass);
  for (const AnimatorControllerParameter& parameter : controller->parameters) AddParameter(parameter);
  for (const AnimatorState& state : controller->states) {
    if (!state.motion) throw MissingObject("Animator: state \"" + state.name + "\" of the controller has no clip");
    AddState(state.name, *state.motion, state.layer, state.speed, state.speedParameter);
  }
  for (const AnimatorStateTransition& transition : controller->transitions) AddTransition(transition);
  // An animator that is not active yet gets its default states from OnEnable instead.
  if (IsActiveAndEnabled()) StartDefaults();
}

// Null for an index outside the list. The getters by layer build on this and answer with an empty
// or zero result instead of throwing.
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

// The base layer is left out: it is sampled at full weight whatever its stored weight, since there
// is nothing below it to mix with.
void Animator::SetLayerWeight(int layerIndex, float weight) {
  if (layerIndex <= 0 || layerIndex >= static_cast<int>(layers_.size())) return;
  layers_[static_cast<std::size_t>(layerIndex)].weight = std::clamp(weight, 0.0f, 1.0f);
}

void Animator::AddState(std::string name, AnimationClip& clip, int layer, float stateSpeed,
                        std::string speedParameter) {
  if (!LayerAt(layer)) throw IndexError("Animator: no layer " + std::to_string(layer));
  // Looked up once, so the parameter has to be added before the state. An empty or unknown name
  // gives -1, and the state's speed is then not scaled by a parameter.
  const int parameter = speedParameter.empty() ? -1 : ParameterIndex(std::string_view(speedParameter));
  // A known name has its clip and speed replaced in place. The state keeps its index, so layers
  // playing it and transitions leading to it stay right.
  for (State& state : states_) {
    if (state.name == name) {
      state.clip = Handle<AnimationClip>(&clip);
      state.speed = stateSpeed;
      state.speedParameter = parameter;
      return;
    }
  }
  const std::int32_t hash = StringToHash(name);
  states_.push_back({std::move(name), hash, Handle<AnimationClip>(&clip), layer, stateSpeed, parameter});
}

// Leaves out the animator's own speed, which the callers multiply in. A state speed of 2 with its
// parameter at 0.5 gives 1. The parameter is read on each call, so a change takes effect with the
// next advance.
double Animator::StateSpeed(int state) const {
  const State& s = states_[static_cast<std::size_t>(state)];
  double result = s.speed;
  if (s.speedParameter >= 0) result *= values_[static_cast<std::size_t>(s.speedParameter)].defaultFloat;
  return result;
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
  // A hash of 0 marks the empty info given when nothing plays, so that one matches no name.
  return shortNameHash != 0 && shortNameHash == Animator::StringToHash(name);
}

// Kept twice: values_ holds the live values, in the same fields as the defaults, and initial_ is
// the copy that OnDisable puts back. Both lists are filled together, so an index means the same
// parameter in both.
void Animator::AddParameter(AnimatorControllerParameter parameter) {
  parameter.nameHash = StringToHash(parameter.name);
  initial_.push_back(parameter);
  values_.push_back(std::move(parameter));
}

void Animator::AddTransition(AnimatorStateTransition transition) {
  Transition t;
  // An empty `from` means a transition from any state and is stored as -1. Find also gives -1 for
  // an unknown name, which is why the check below looks at the name as well as the index.
  t.from = transition.from.empty() ? -1 : Find(transition.from);
  t.to = Find(transition.to);
  if ((!transition.from.empty() && t.from < 0) || t.to < 0) {
    throw MissingKey("Animator: a transition between states that do not exist: \"" + transition.from + "\" -> \"" +
                     transition.to + "\"");
  }
  // Hashes a text such as "Walk -> Run", or " -> Run" for a transition from any state. It has to
  // come before the move below, which takes the names away.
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

// Cuts to the state on its own layer, ending a fade there. A negative index is a name that was not
// found: it gives a warning when logWarnings is set and changes nothing.
void Animator::Start(int state, double time, const char* what) {
  if (state < 0) {
    if (logWarnings) Console::Warning("Animator on " + Owner().Name() + ": no state " + what);
    return;
  }
  Layer& layer = layers_[static_cast<std::size_t>(states_[static_cast<std::size_t>(state)].layer)];
  // Exits are queued while the layer still holds the old states and times, since each moment
  // records them. During a fade both states are left.
  if (layer.current >= 0) QueueMoment(MomentKind::Exit, layer.current, layer.time);
  if (layer.next >= 0) QueueMoment(MomentKind::Exit, layer.next, layer.nextTime);
  layer.current = state;
  layer.time = time;
  // Fresh means that events exactly at the start time are still due; without it the first advance
  // would skip an event at time 0.
  layer.currentFresh = true;
  layer.next = -1;
  QueueMoment(MomentKind::Enter, state, time);
  // The pose is written before the callbacks run, so a state behaviour sees the new state's pose.
  // The callbacks come last because they may change the machine again.
  Sample();
  FireMoments();
}

void Animator::Play(std::string_view stateName, float normalizedTime) {
  const int state = Find(stateName);
  // The share of the clip becomes seconds: 0.5 of a 4 second clip starts at 2. For an unknown name
  // the length is not asked, since there is no state to ask.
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

// Begins a fade to a valid state index, with duration and offset in seconds. With nothing playing
// on the layer or no duration it cuts over at once, with the same moments as Start.
void Animator::Fade(int state, double duration, double offset, AnimatorTransitionInfo transition) {
  Layer& layer = layers_[static_cast<std::size_t>(states_[static_cast<std::size_t>(state)].layer)];
  if (!Current(layer) || duration <= 0) {
    if (layer.current >= 0) QueueMoment(MomentKind::Exit, layer.current, layer.time);
    if (layer.next >= 0) QueueMoment(MomentKind::Exit, layer.next, layer.nextTime);
    layer.current = state;
    layer.time = offset;
    layer.currentFresh = true;
    layer.next = -1;
    QueueMoment(MomentKind::Enter, state, offset);
    Sample();
    FireMoments();
    return;
  }
  // A fade already under way loses its target: that state exits and the new one takes its place,
  // while the current state goes on as the one being left.
  if (layer.next >= 0) QueueMoment(MomentKind::Exit, layer.next, layer.nextTime);
  QueueMoment(MomentKind::Enter, state, offset);
  const bool base = &layer == &layers_.front();
  // Feet held for an earlier fade belong to another pose; they are taken again below.
  if (base) feetHeld_ = false;
  layer.next = state;
  layer.nextTime = offset;
  layer.nextFresh = true;
  layer.fadeTime = 0;
  layer.fadeLength = duration;
  // Whatever unit the caller began with, the record reports the duration in seconds.
  transition.duration = static_cast<float>(duration);
  layer.transition = transition;
  Sample();
  if (base && stabilizeFeet) HoldFeet();  // where this fade finds them
  FireMoments();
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
  // A negative layer means whichever layer has the state; otherwise only a state of exactly that
  // layer counts, and a state of this name on another layer is reported as missing.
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

// Both values are seconds already and go to Fade as they are, so clip lengths play no part.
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
  // Gives the returned reference something lasting to point to when nothing plays.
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

// Describes a state at a given time. The normalized time is not wrapped, so 5 seconds of a 2
// second clip give 2.5: two full rounds and a half. The speed includes both the animator's and the
// state's parameter. A negative state gives an empty info, which lets callers pass a layer's
// `next` without asking first.
AnimatorStateInfo Animator::Info(int state, double time) const {
  if (state < 0) return {};
  const State& s = states_[static_cast<std::size_t>(state)];
  AnimatorStateInfo info;
  info.shortNameHash = s.hash;
  info.fullPathHash = StringToHash(layers_[static_cast<std::size_t>(s.layer)].name + "." + s.name);
  info.length = s.clip ? s.clip->length : 0;
  info.loop = s.clip && s.clip->loop;
  info.speed = static_cast<float>(speed * StateSpeed(state));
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
  // The stored record stays as it was when the fade began; the progress is worked out from the
  // fade's clock on each call.
  info.normalizedTime = layer->fadeLength > 0 ? static_cast<float>(layer->fadeTime / layer->fadeLength) : 1;
  return info;
}

std::vector<AnimatorClipInfo> Animator::GetCurrentAnimatorClipInfo(int layerIndex) const {
  const Layer* layer = LayerAt(layerIndex);
  const State* state = layer ? Current(*layer) : nullptr;
  if (!state || !state->clip) return {};
  // The share is within the layer and leaves out the layer's own weight. Halfway through a fade,
  // this and GetNextAnimatorClipInfo report 0.5 each.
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
  // A state without a clip still adds an empty name, so the positions match the order of the
  // states.
  for (const State& state : states_) names.push_back(state.clip ? state.clip->Name() : std::string());
  return names;
}

std::vector<Handle<AnimationClip>> Animator::animationClips() const {
  std::vector<Handle<AnimationClip>> clips;
  for (const State& state : states_) clips.push_back(state.clip);
  return clips;
}

float Animator::GetCurrentNormalizedTime() const { return GetCurrentAnimatorStateInfo().normalizedTime; }

// Looks at the clips of all states, playing or not. Only position and angle curves of the object
// itself count; a scale curve does not.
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

// An unknown parameter and one of another type both give null. That is how the setters below come
// to do nothing and the getters to answer 0 or false in either case. The pointer goes into
// values_, so it must not be kept across AddParameter.
AnimatorControllerParameter* Animator::Parameter(int index, AnimatorControllerParameterType type) {
  if (index < 0 || values_[static_cast<std::size_t>(index)].type != type) return nullptr;
  return &values_[static_cast<std::size_t>(index)];
}

const AnimatorControllerParameter* Animator::Parameter(int index, AnimatorControllerParameterType type) const {
  if (index < 0 || values_[static_cast<std::size_t>(index)].type != type) return nullptr;
  return &values_[static_cast<std::size_t>(index)];
}

namespace {

// Moves towards the target by an exponential share: with equal damp and delta times about 63
// percent of the way, so 0 towards 10 gives about 6.3. Two half steps end where one whole step
// does, so the result does not hang on the frame rate while the target stays put.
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
// The trigger stays set until a transition that names it is taken, ResetTrigger clears it, or
// disabling puts the parameters back to their first values.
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
  // A condition on an unknown parameter does not hold, so its transition is not taken.
  const int index = ParameterIndex(std::string_view(condition.parameter));
  if (index < 0) return false;
  const AnimatorControllerParameter& p = values_[static_cast<std::size_t>(index)];
  using Mode = AnimatorConditionMode;
  switch (p.type) {
    case AnimatorControllerParameterType::Bool:
    case AnimatorControllerParameterType::Trigger:
      // Bools and triggers understand If and IfNot alone; a comparison mode gives false.
      return (condition.mode == Mode::If && p.defaultBool) || (condition.mode == Mode::IfNot && !p.defaultBool);
    case AnimatorControllerParameterType::Float:
    case AnimatorControllerParameterType::Int: {
      // Integers are compared as floats, so one piece of code serves both types against the float
      // threshold.
      const float value =
          p.type == AnimatorControllerParameterType::Float ? p.defaultFloat : static_cast<float>(p.defaultInt);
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

// Takes the first transition, in the order they were added, that fits the layer's current state
// and whose conditions hold; at most one per layer and advance. Nothing is taken during a fade.
// The layer has to be an element of layers_, since its index comes from its address.
void Animator::TryTransitions(Layer& layer) {
  if (layer.next >= 0 || !Current(layer)) return;
  const float normalized = GetCurrentAnimatorStateInfo(static_cast<int>(&layer - layers_.data())).normalizedTime;
  const int layerIndex = static_cast<int>(&layer - layers_.data());
  for (const Transition& t : transitions_) {
    // A transition belongs to the layer of its target state.
    if (states_[static_cast<std::size_t>(t.to)].layer != layerIndex) continue;
    // A transition from a named state needs that state to be current. One from any state is
    // skipped when its target already plays, or it would start that state over and over.
    if (t.from >= 0 ? t.from != layer.current : t.to == layer.current) continue;
    const AnimatorStateTransition& r = t.record;
    // With neither conditions nor an exit time it would be due at once in each advance, so it is
    // not taken at all.
    if (r.conditions.empty() && !r.hasExitTime) continue;
    // The normalized time is not wrapped: an exit time of 0.75 stays reached in later rounds of a
    // looping clip, and one of 2.5 is reached halfway through the third.
    if (r.hasExitTime && normalized < r.exitTime) continue;
    if (!std::all_of(r.conditions.begin(), r.conditions.end(), [&](const auto& c) { return Holds(c); })) continue;
    // Triggers are used up only once the whole transition is decided; one whose other conditions
    // fail leaves them set. The index needs no check here, as a condition on an unknown parameter
    // has already failed above.
    for (const AnimatorCondition& c : r.conditions) {
      const int index = ParameterIndex(std::string_view(c.parameter));
      auto& p = values_[static_cast<std::size_t>(index)];
      if (p.type == AnimatorControllerParameterType::Trigger) p.defaultBool = false;  // consumed
    }
    // The duration is seconds when fixed, else a share of the current clip: 0.25 of 2 seconds is
    // 0.5. The offset is a share of the target clip.
    const double duration = r.hasFixedDuration ? r.duration : r.duration * Length(layer.current);
    // This runs inside Advance, where state callbacks are held back, so no callback can change the
    // transition list while `t` still refers into it.
    Fade(t.to, duration, static_cast<double>(r.offset) * Length(t.to), {t.hash, 0, 0, t.from < 0});
    return;
  }
}

// ---- Playing ----

void Animator::OnEnable() {
  // A layer that kept its state over a disable goes on from there; the defaults start only when no
  // layer has one.
  for (const Layer& layer : layers_) {
    if (layer.current >= 0) return;
  }
  StartDefaults();
}

// Gives each idle layer the state that was added first for it. Layers already playing are left
// alone, so this can run at the start of each frame. The result tells whether any layer was
// started.
bool Animator::StartDefaults() {
  bool started = false;
  for (std::size_t l = 0; l < layers_.size(); ++l) {
    if (layers_[l].current >= 0) continue;
    for (std::size_t s = 0; s < states_.size(); ++s) {
      if (states_[s].layer != static_cast<int>(l)) continue;
      layers_[l].current = static_cast<int>(s);
      layers_[l].time = 0;
      layers_[l].currentFresh = true;
      layers_[l].next = -1;
      QueueMoment(MomentKind::Enter, static_cast<int>(s), 0);
      started = true;
      break;
    }
  }
  if (started) Sample();
  // Called even when nothing started, so that moments queued earlier do not stay behind.
  FireMoments();
  return started;
}

void Animator::OnDisable() {
  // A target match ends in either case, even when the states are kept.
  match_ = {};
  if (keepAnimatorControllerStateOnDisable) return;
  for (Layer& layer : layers_) {
    if (layer.current >= 0) QueueMoment(MomentKind::Exit, layer.current, layer.time);
    if (layer.next >= 0) QueueMoment(MomentKind::Exit, layer.next, layer.nextTime);
    layer.current = -1;
    layer.next = -1;
    layer.time = 0;
  }
  // Parameters go back before the exit callbacks run, so a behaviour that reads one there gets the
  // first value, and one that it sets there is kept.
  values_ = initial_;
  FireMoments();
}

void Animator::OnFrame() {
  if (updateMode == AnimatorUpdateMode::AnimatePhysics) return;
  // Has to be read before StartDefaults fills the layer. If the base layer starts in this frame,
  // the step is left out so that its start pose is shown. An upper layer starting alone does not
  // hold up a base layer that already plays.
  const bool baseWasIdle = layers_.front().current < 0;
  // States and layers added after the animator was enabled start with this frame, at their start.
  if (StartDefaults() && baseWasIdle) return;
  Step(updateMode == AnimatorUpdateMode::UnscaledTime ? Time::UnscaledDelta() : Time::Delta());
}

// The counterpart of OnFrame for the physics mode. The two tests of updateMode are opposites, so
// in any mode just one of the two steps the animator.
void Animator::OnFixedStep() {
  if (updateMode != AnimatorUpdateMode::AnimatePhysics) return;
  const bool baseWasIdle = layers_.front().current < 0;
  if (StartDefaults() && baseWasIdle) return;
  Step(Time::FixedDelta());
}

void Animator::Step(double seconds) {
  if (recorderMode_ == AnimatorRecorderMode::Playback) return;  // the recorded frame stays
  // Complete culling stops time itself: a hidden animator goes on later from where it was.
  // CullUpdateTransforms is handled in Advance instead, where the clocks run on and just the pose
  // is left out.
  if (cullingMode == AnimatorCullingMode::CullCompletely && !AnyRendererVisible()) return;
  Advance(seconds);
  if (recorderMode_ == AnimatorRecorderMode::Record) Record(seconds);
}

// ---- Recording ----

namespace {

constexpr std::size_t kMostRecordedFrames = 10000;

}  // namespace

// Starts a new recording and drops the old one. A frame count of 0 or less keeps as many frames as
// kMostRecordedFrames allows, and a larger count is cut to that number.
void Animator::StartRecording(int frameCount) {
  recorderMode_ = AnimatorRecorderMode::Record;
  recorded_.clear();
  recordedNodes_.clear();
  recordClock_ = 0;
  // Minus one marks that no frame has been recorded yet.
  recorderStart_ = recorderStop_ = -1;
  recordLimit_ = frameCount > 0 ? std::min<std::size_t>(static_cast<std::size_t>(frameCount), kMostRecordedFrames)
                                : kMostRecordedFrames;
  recordedNodes_.emplace_back(&Transform());
  // Records just the animator's object and the objects that some state's curve drives, each once.
  // The order of this list is the order of the poses in each frame, so it stays fixed for the
  // whole recording.
  for (const State& state : states_) {
    if (!state.clip) continue;
    for (const AnimationCurve& curve : state.clip->curves) {
      platform::Transform* node = curve.path.empty() ? &Transform() : Transform().Find(curve.path);
      if (!node) continue;
      const Handle<platform::Transform> handle(node);
      if (std::find(recordedNodes_.begin(), recordedNodes_.end(), handle) == recordedNodes_.end()) {
        recordedNodes_.push_back(handle);
      }
    }
  }
}

void Animator::StopRecording() {
  // The frames are kept, so StartPlayback can show them afterwards.
  if (recorderMode_ == AnimatorRecorderMode::Record) recorderMode_ = AnimatorRecorderMode::Offline;
}

void Animator::StartPlayback() {
  if (recorded_.empty()) return;
  recorderMode_ = AnimatorRecorderMode::Playback;
  // Sets the time anew to bring an earlier value into the recorded range and to show its frame at
  // once.
  setPlaybackTime(playbackTime_);
}

void Animator::StopPlayback() {
  if (recorderMode_ == AnimatorRecorderMode::Playback) recorderMode_ = AnimatorRecorderMode::Offline;
}

void Animator::setPlaybackTime(float seconds) {
  // Held between the first and last recorded times. Without frames there is no range yet, so the
  // value is kept as given and StartPlayback brings it into range later.
  playbackTime_ =
      recorded_.empty() ? seconds : std::clamp(seconds, recorderStart_, std::max(recorderStart_, recorderStop_));
  if (recorderMode_ == AnimatorRecorderMode::Playback) ShowRecorded();
}

void Animator::Record(double seconds) {
  recordClock_ += seconds;
  RecordedFrame frame;
  frame.time = static_cast<float>(recordClock_);
  frame.poses.reserve(recordedNodes_.size());
  for (const Handle<platform::Transform>& handle : recordedNodes_) {
    const platform::Transform* node = handle.Get();
    // A node that is gone still gets a neutral entry, because poses and nodes are paired by
    // position; leaving it out would shift the ones after it.
    frame.poses.emplace_back(node ? node->LocalPosition() : Vector3(0, 0, 0),
                             node ? node->LocalRotation() : IdentityQuaternion(),
                             node ? node->LocalScale() : Vector3(1, 1, 1));
  }
  // When the limit is reached the oldest frame goes, so the recording is a moving window. With a
  // limit of 3 and frames 0.1 seconds apart, the fourth frame moves the range from 0.1..0.3 to
  // 0.2..0.4.
  if (recorded_.size() >= recordLimit_) recorded_.erase(recorded_.begin());
  recorded_.push_back(std::move(frame));
  recorderStart_ = recorded_.front().time;
  recorderStop_ = recorded_.back().time;
}

void Animator::ShowRecorded() {
  // The last frame kept at or before the playback time (the first one before its time).
  const auto after = std::upper_bound(recorded_.begin(), recorded_.end(), playbackTime_,
                                      [](float t, const RecordedFrame& f) { return t < f.time; });
  // There is at least one frame here: playback mode is entered only with frames recorded, and
  // starting a new recording leaves that mode before the next time can be set.
  const RecordedFrame& frame = after == recorded_.begin() ? recorded_.front() : *(after - 1);
  for (std::size_t n = 0; n < recordedNodes_.size() && n < frame.poses.size(); ++n) {
    platform::Transform* node = recordedNodes_[n].Get();
    if (!node) continue;
    const auto& [position, rotation, scale] = frame.poses[n];
    node->SetLocalPosition(position);
    node->SetLocalRotation(rotation);
    node->SetLocalScale(scale);
  }
}

// Goes past the checks in Step: the update mode, complete culling and playback do not hold it
// back, and the advance is not recorded.
void Animator::UpdateAnimator(float deltaTime) { Advance(deltaTime); }

// An object with no renderers on it or below counts as not visible.
bool Animator::AnyRendererVisible() const {
  for (const Renderer* renderer : Owner().GetComponentsInChildren<Renderer>()) {
    if (renderer->IsVisible()) return true;
  }
  return false;
}

// Handles are collected up front because a callback may add or destroy components, which would
// upset a walk over the live list. Only behaviours on the animator's own object are listed, not
// those below it.
std::vector<Handle<Behaviour>> Animator::Listeners() const {
  std::vector<Handle<Behaviour>> out;
  for (const auto& component : Owner().Components()) {
    if (component.get() == this || component->IsDestroyed()) continue;
    if (auto* behaviour = dynamic_cast<Behaviour*>(component.get())) out.emplace_back(behaviour);
  }
  return out;
}

namespace {

// How far a root curve moved between two clip times, once round the end for a loop that came round.
Vector3 Moved(const AnimationCurve& curve, const AnimationClip& clip, float before, float after, bool cameRound) {
  // When a loop came round, the way to the end and the way from the start are added. With x
  // growing by 1 a second over a length of 2, going from 1.5 to 0.25 gives 0.5 + 0.25 = 0.75; the
  // plain difference would be -1.25 and throw the object back.
  if (!cameRound) return curve.Evaluate(after) - curve.Evaluate(before);
  return (curve.Evaluate(clip.length) - curve.Evaluate(before)) + (curve.Evaluate(after) - curve.Evaluate(0));
}

}  // namespace

// One whole step. Clocks and transitions of all layers come first, then events and state
// callbacks, then the pose, the root and the corrections on top of it. Each later stage reads what
// the earlier ones left, so the order has to stay.
void Animator::Advance(double seconds) {
  const Handle<Animator> self(this);
  Layer& base = layers_.front();
  // Remembered before the clocks move: RootMotion needs the time the base state had, and whether
  // that state is still the current one afterwards.
  const State* rooted = Current(base);
  const double before = base.time;
  due_.clear();
  inAdvance_ = true;  // the moments of the states wait for the end of the walk over the layers
  for (std::size_t l = 0; l < layers_.size(); ++l) {
    Layer& layer = layers_[l];
    if (!Current(layer)) continue;
    const float weight = l == 0 ? 1 : layer.weight;
    const double step = seconds * speed;
    const double was = layer.time;
    layer.time += step * StateSpeed(layer.current);
    // Weighted with the fade as it stood before this step; the next state's events below use the
    // fade after it. The clock has moved already, so the old and the new time bound the stretch
    // whose events are due.
    CollectEvents(
        static_cast<int>(l), layer.current, was, layer.time, layer.currentFresh,
        layer.next >= 0 ? weight * (1 - static_cast<float>(std::min(1.0, layer.fadeTime / layer.fadeLength))) : weight);
    layer.currentFresh = false;
    if (layer.next >= 0) {
      const double nextWas = layer.nextTime;
      layer.nextTime += step * StateSpeed(layer.next);
      // The size of the step counts, so a fade also completes when the animator runs backwards.
      // The states' own speeds do not change it, but an animator speed of 0 halts it.
      layer.fadeTime += std::abs(step);
      const float faded = static_cast<float>(std::min(1.0, layer.fadeTime / layer.fadeLength));
      CollectEvents(static_cast<int>(l), layer.next, nextWas, layer.nextTime, layer.nextFresh, weight * faded);
      layer.nextFresh = false;
      // The fade is done: the next state becomes current at the time it has reached, without
      // starting again, and so without a second Enter.
      if (layer.fadeTime >= layer.fadeLength) {
        QueueMoment(MomentKind::Exit, layer.current, layer.time);
        layer.current = layer.next;
        layer.time = layer.nextTime;
        layer.next = -1;
      }
    }
    QueueMoment(MomentKind::Update, layer.current, layer.time);
    if (layer.next >= 0) QueueMoment(MomentKind::Update, layer.next, layer.nextTime);
    // Comes after the clocks, so an exit time reached in this step counts at once. A fade that
    // begins here has a fade time of 0 and gets its first share in the next advance.
    TryTransitions(layer);
  }
  // From here callbacks may run. Those queued by all layers are fired together below, after the
  // clip events.
  inAdvance_ = false;
  FireEvents();
  // A callback may have destroyed the animator, so the handle is asked before its members are used
  // again.
  if (!self) return;
  FireMoments();
  if (!self) return;
  const bool writePose = cullingMode != AnimatorCullingMode::CullUpdateTransforms || AnyRendererVisible();
  // The root's own curves are left out here; RootMotion decides whether they move the object, go
  // to a listener or are written as a pose.
  if (writePose) Sample(false);
  if (writePose) StabilizeFeet();
  // If the base layer's current state changed in this step, the two times belong to different
  // clips, so no difference is taken and the frame has no root motion. This also runs while the
  // pose is culled, so a hidden object still moves along.
  RootMotion(seconds, rooted == Current(layers_.front()) ? rooted : nullptr, before);
  if (!self) return;
  if (!writePose) return;
  // Matching moves the whole object, and the limbs are solved after that, so that hands and feet
  // reach their goals from the object's last place.
  ApplyMatch(seconds);
  RunIKPasses();
}

// ---- Events ----

void Animator::CollectEvents(int layer, int state, double before, double after, bool fresh, float weight) {
  // Playing backwards fires no events, and neither do times that are not finite.
  if (!fireEvents || !std::isfinite(before) || !std::isfinite(after) || after < before) return;
  const State& s = states_[static_cast<std::size_t>(state)];
  const AnimationClip* clip = s.clip.Get();
  if (!clip || clip->events.empty()) return;
  // Puts the events of one stretch in the list. The start is left out unless `withFrom` is set,
  // and the end counts, so an event on the border of two frames fires once. The event's index is
  // stored, not its address, and looked up again when it is fired.
  const auto due = [&](float from, float to, bool withFrom) {
    for (std::size_t i = 0; i < clip->events.size(); ++i) {
      const float t = clip->events[i].time;
      if ((withFrom ? t >= from : t > from) && t <= to) due_.push_back({s.clip, i, layer, state, weight});
    }
  };
  const double length = clip->length;
  if (!clip->loop || length <= 0) {
    // Clamped to the clip, so past the end both times are the length and nothing is due again.
    // `fresh` still lets an event at the very start time through when the clock has not moved.
    const auto from = static_cast<float>(std::clamp(before, 0.0, std::max(length, 0.0)));
    const auto to = static_cast<float>(std::clamp(after, 0.0, std::max(length, 0.0)));
    if (to > from || fresh) due(from, to, fresh);
    return;
  }
  // With a length of 1, going from 0.8 to 3.3 crosses passes 0 to 3. That makes due the events
  // after 0.8 up to 1, two whole passes, and then those from 0 to 0.3.
  const double firstPass = std::floor(before / length);
  const double lastPass = std::floor(after / length);
  const auto from = static_cast<float>(before - firstPass * length);
  const auto to = static_cast<float>(after - lastPass * length);
  if (firstPass == lastPass) {
    if (to > from || fresh) due(from, to, fresh);
    return;
  }
  due(from, static_cast<float>(length), fresh);
  // Only the whole passes between the first and the last are limited; the stretches at both ends
  // are collected in any case.
  const int between = static_cast<int>(std::min<double>(lastPass - firstPass - 1, kMostPassesPerAdvance));
  for (int pass = 0; pass < between; ++pass) due(0, static_cast<float>(length), true);
  // The new round includes its own time 0, which no earlier stretch has covered.
  due(0, to, true);
}

void Animator::FireEvents() {
  if (due_.empty()) return;
  const Handle<Animator> self(this);
  // The list is moved out because a callback may advance the animator again and fill due_ anew.
  // The clear after it gives the moved-from vector a known empty state.
  const std::vector<DueEvent> due = std::move(due_);
  due_.clear();
  for (const DueEvent& d : due) {
    const AnimationClip* clip = d.clip.Get();
    // An earlier callback may have released the clip or shortened its events, so both are looked
    // at again.
    if (!clip || d.index >= clip->events.size()) continue;
    // A copy, so filling in the fields below leaves the clip's own record as the author gave it.
    AnimationEvent event = clip->events[d.index];
    event.isFiredByAnimator = true;
    event.layerIndex = d.layer;
    const Layer& layer = layers_[static_cast<std::size_t>(d.layer)];
    // The info tells of the state when the event is fired: the next state's clock if this state is
    // still being faded in, else the layer's current clock.
    event.animatorStateInfo = Info(d.state, d.state == layer.next ? layer.nextTime : layer.time);
    event.animatorClipInfo = {d.clip, d.weight};
    std::vector<Value> args;
    switch (event.parameter) {
      case AnimationEventParameter::None:
        break;
      case AnimationEventParameter::Float:
        args.emplace_back(event.floatParameter);
        break;
      case AnimationEventParameter::Int:
        args.emplace_back(static_cast<std::int64_t>(event.intParameter));
        break;
      case AnimationEventParameter::String:
        args.emplace_back(event.stringParameter);
        break;
      case AnimationEventParameter::Object:
        // An object travels as its id, not as a pointer.
        args.emplace_back(event.objectReferenceParameter.Id());
        break;
    }
    for (const Handle<Behaviour>& listener : Listeners()) {
      if (!self) return;
      Behaviour* behaviour = listener.Get();
      if (!behaviour || !behaviour->IsActiveAndEnabled()) continue;
      const detail::Raising raising(behaviour);
      try {
        behaviour->OnAnimationEvent(event);
        // The callback may have destroyed its own behaviour, so the handle is asked again before
        // the named method is looked up.
        if (!listener) continue;
        // A name that no described method has is ignored, as a receiver that is not there.
        if (const MethodInfo* method = behaviour->GetType().FindMethod(event.functionName)) {
          method->invoke(behaviour, std::span<const Value>(args));
        }
      } catch (...) {
        FrameLoop::ReportCallbackError("animation event");
      }
    }
  }
}

// ---- Pose, root motion and target matching ----

void Animator::RootMotion(double seconds, const State* rooted, double before) {
  // Works out this frame's root change and then gives it to one of three takers: listeners that
  // handle OnAnimatorMove, the built-in motion, or neither, in which case the root curves are
  // written as a plain pose. A null `rooted` leaves the change at zero.
  deltaPosition_ = {0, 0, 0};
  deltaRotation_ = IdentityQuaternion();
  velocity_ = {0, 0, 0};
  angularVelocity_ = {0, 0, 0};
  if (rooted && rooted->clip) {
    // The base clip's own moves, as this frame's change, turned by where the object faces.
    const AnimationClip& clip = *rooted->clip;
    const Layer& base = layers_.front();
    const float from = clip.ClipTime(before);
    const float to = clip.ClipTime(base.time);
    // The loop came round when the clip time fell although the state's own time grew; a fall while
    // playing backwards is not one.
    const bool cameRound = clip.loop && to < from && base.time > before;
    if (const auto* curve = clip.RootCurve(AnimatedProperty::kLocalPosition)) {
      deltaPosition_ = Rotate(Transform().Rotation(), Moved(*curve, clip, from, to, cameRound));
      // Velocities are per second of the step; one of zero or negative length leaves them at zero.
      if (seconds > 0) velocity_ = deltaPosition_ / static_cast<float>(seconds);
    }
    if (const auto* curve = clip.RootCurve(AnimatedProperty::kLocalEulerAngles)) {
      const Vector3 turned = Moved(*curve, clip, from, to, cameRound);
      deltaRotation_ = Euler(turned);
      if (seconds > 0) angularVelocity_ = glm::radians(turned) / static_cast<float>(seconds);
    }
  }
  rootMotionApplied_ = false;
  // The changes are already set, so a listener can read them and move the object itself. The
  // result is kept, and Sample leaves the root curves out from then on.
  rootHandled_ = AnimatorMoveHandled();
  if (rootHandled_) return;
  if (applyRootMotion) {
    ApplyBuiltinRootMotion();
    return;
  }
  // Nobody takes the motion, so no change is reported and the curves place the object directly.
  deltaPosition_ = {0, 0, 0};
  deltaRotation_ = IdentityQuaternion();
  velocity_ = {0, 0, 0};
  angularVelocity_ = {0, 0, 0};
  SampleRoot();
}

bool Animator::AnimatorMoveHandled() {
  const Handle<Animator> self(this);
  bool handled = false;
  for (const Handle<Behaviour>& listener : Listeners()) {
    if (!self) return true;
    Behaviour* behaviour = listener.Get();
    if (!behaviour || !behaviour->IsActiveAndEnabled()) continue;
    // Cleared before each call. If it is still false afterwards, the listener counts as having
    // handled the move. All listeners are called, even after one has handled it.
    detail::g_animatorMoveNotImplemented = false;
    const detail::Raising raising(behaviour);
    try {
      behaviour->OnAnimatorMove();
    } catch (...) {
      FrameLoop::ReportCallbackError("OnAnimatorMove");
    }
    handled = handled || !detail::g_animatorMoveNotImplemented;
  }
  return handled || !self;
}

void Animator::ApplyBuiltinRootMotion() {
  // The position change has already been turned into the object's facing, so it is added as it is.
  // The rotation change is multiplied on the right, which makes it a turn about the object's own
  // axes.
  Transform().SetPosition(Transform().Position() + deltaPosition_);
  Transform().SetRotation(Transform().Rotation() * deltaRotation_);
  rootMotionApplied_ = true;
}

namespace {

// Null when the part has no bone in the avatar or its object is not found; the callers then leave
// their work undone.
Transform* MatchPart(const Animator& animator, AvatarTarget part) {
  switch (part) {
    case AvatarTarget::Root:
      return &animator.Transform();
    case AvatarTarget::Body:
      return animator.GetBoneTransform(HumanBodyBones::Hips);
    case AvatarTarget::LeftFoot:
      return animator.GetBoneTransform(HumanBodyBones::LeftFoot);
    case AvatarTarget::RightFoot:
      return animator.GetBoneTransform(HumanBodyBones::RightFoot);
    case AvatarTarget::LeftHand:
      return animator.GetBoneTransform(HumanBodyBones::LeftHand);
    case AvatarTarget::RightHand:
      return animator.GetBoneTransform(HumanBodyBones::RightHand);
  }
  return nullptr;
}

}  // namespace

void Animator::MatchTarget(const Vector3& matchPosition, const Quaternion& matchRotation, AvatarTarget targetBodyPart,
                           const MatchTargetWeightMask& weightMask, float startNormalizedTime,
                           float targetNormalizedTime) {
  const Layer& base = layers_.front();
  // A second match does not replace a running one. None starts during a fade either, since the
  // times are measured on the one current state.
  if (match_.active || base.current < 0 || base.next >= 0) return;
  const float now = GetCurrentNormalizedTime();
  // Does nothing when the target time has been reached already, or when the window would end
  // before it begins.
  if (now >= targetNormalizedTime || startNormalizedTime > targetNormalizedTime) return;
  match_.active = true;
  match_.position = matchPosition;
  match_.rotation = matchRotation;
  match_.part = targetBodyPart;
  match_.mask = weightMask;
  match_.start = startNormalizedTime;
  match_.target = targetNormalizedTime;
  match_.state = base.current;
  // Progress is counted from the later of now and the window's start, so a match asked for in the
  // middle of its window spreads over what is left of it.
  match_.last = std::max(now, startNormalizedTime);
  target_.reset();
}

void Animator::InterruptMatchTarget(bool completeMatch) {
  if (!match_.active) return;
  // Completing covers the whole remaining gap in one go; otherwise the object stays where the
  // match has brought it so far.
  if (completeMatch) MoveTowardsMatch(1);
  match_ = {};
}

void Animator::ApplyMatch(double) {
  if (!match_.active) return;
  const Layer& base = layers_.front();
  if (base.current != match_.state) {
    match_ = {};  // another state plays: the match is off
    return;
  }
  const float now = GetCurrentNormalizedTime();
  if (now < match_.start) return;
  // The share of what is left to go that this frame covers.
  const float left = match_.target - match_.last;
  // Each frame covers its part of the time left, which adds up to an even approach. From 0.2 to a
  // target of 0.8, a frame reaching 0.35 covers 0.15 / 0.6 = a quarter; the next, at 0.5, covers
  // 0.15 / 0.45 = a third of the remaining three quarters, so half is done at half the time. At or
  // past the target the share is 1.
  const float share = now >= match_.target || left <= 0 ? 1 : (now - match_.last) / left;
  MoveTowardsMatch(share);
  match_.last = now;
  if (now >= match_.target) match_ = {};
}

void Animator::MoveTowardsMatch(float share) {
  platform::Transform* part = MatchPart(*this, match_.part);
  if (!part) return;
  // The part's gap is measured afresh on each call and the whole object is moved by it. The mask
  // scales each axis by itself: a weight of 0 leaves that axis to the animation.
  const Vector3 gap = (match_.position - part->Position()) * match_.mask.positionXYZWeight;
  Transform().SetPosition(Transform().Position() + gap * share);
  // The turn in world space from the part's present rotation to the wanted one. It is applied on
  // the left of the object's rotation, which carries the part along.
  const Quaternion turn = match_.rotation * glm::inverse(part->Rotation());
  const Quaternion step = Slerp(IdentityQuaternion(), turn, share * Clamp01(match_.mask.rotationWeight));
  Transform().SetRotation(step * Transform().Rotation());
}

// A running match comes first, then the last answer of SetTarget, then the object's own place.
Vector3 Animator::targetPosition() const {
  if (match_.active) return match_.position;
  return target_ ? target_->first : Transform().Position();
}

Quaternion Animator::targetRotation() const {
  if (match_.active) return match_.rotation;
  return target_ ? target_->second : Transform().Rotation();
}

void Animator::SetTarget(AvatarTarget targetIndex, float targetNormalizedTime) {
  const Layer& base = layers_.front();
  const State* state = Current(base);
  if (!state || !state->clip) return;
  // Pose the base clip at the asked time, read the part, and pose the present time again.
  const AnimationClip& clip = *state->clip;
  // Posed without the root curves, so the part is found relative to where the object stands now.
  // For a looping clip a time of 1 is folded back to the start.
  clip.SampleAt(Transform(), clip.ClipTime(static_cast<double>(targetNormalizedTime) * clip.length), false);
  if (platform::Transform* part = MatchPart(*this, targetIndex)) target_ = {part->Position(), part->Rotation()};
  Sample();
}

void Animator::Rebind() { Sample(); }

// Takes the values that the transforms had before animation first wrote to them. Sample calls it
// ahead of writing, and the flag keeps later calls from storing animated values as defaults.
void Animator::RememberDefaults() {
  if (defaultsTaken_) return;
  defaultsTaken_ = true;
  for (const State& state : states_) {
    if (!state.clip) continue;
    for (const AnimationCurve& curve : state.clip->curves) {
      // One entry per path and property: several clips often drive the same one, and one value is
      // enough to put it back.
      const bool known = std::any_of(defaults_.begin(), defaults_.end(), [&](const auto& d) {
        return std::get<0>(d) == curve.path && std::get<1>(d) == curve.property;
      });
      if (known) continue;
      platform::Transform* target = curve.path.empty() ? &Transform() : Transform().Find(curve.path);
      if (!target) continue;
      Vector3 value{0, 0, 0};
      switch (curve.property) {
        case AnimatedProperty::kLocalPosition:
          value = target->LocalPosition();
          break;
        case AnimatedProperty::kLocalEulerAngles:
          value = target->LocalEulerAngles();
          break;
        case AnimatedProperty::kLocalScale:
          value = target->LocalScale();
          break;
      }
      defaults_.emplace_back(curve.path, curve.property, value);
    }
  }
}

void Animator::WriteDefaultValues() {
  RememberDefaults();
  for (const auto& [path, property, value] : defaults_) {
    platform::Transform* target = path.empty() ? &Transform() : Transform().Find(path);
    if (!target) continue;
    switch (property) {
      case AnimatedProperty::kLocalPosition:
        target->SetLocalPosition(value);
        break;
      case AnimatedProperty::kLocalEulerAngles:
        target->SetLocalEulerAngles(value);
        break;
      case AnimatedProperty::kLocalScale:
        target->SetLocalScale(value);
        break;
    }
  }
}

// Also null when the index is past the end of the states, not just when the layer is idle.
const Animator::State* Animator::Current(const Layer& layer) const {
  return layer.current >= 0 && layer.current < static_cast<int>(states_.size())
             ? &states_[static_cast<std::size_t>(layer.current)]
             : nullptr;
}

void Animator::Sample(bool withRoot) {
  RememberDefaults();
  // The root's own curves are root motion once something takes it.
  withRoot = withRoot && !applyRootMotion && !rootHandled_;
  // From the base upwards: each upper layer mixes over what the transforms hold by then.
  for (std::size_t l = 0; l < layers_.size(); ++l) SampleLayer(layers_[l], l == 0, withRoot);
}

// Writes the base layer's root curves as a pose, for frames in which nothing takes them as motion.
// Upper layers have no part in it.
void Animator::SampleRoot() {
  const Layer& base = layers_.front();
  const State* state = Current(base);
  if (!state || !state->clip) return;
  const AnimationClip& clip = *state->clip;
  for (const AnimatedProperty property :
       {AnimatedProperty::kLocalPosition, AnimatedProperty::kLocalEulerAngles, AnimatedProperty::kLocalScale}) {
    const AnimationCurve* curve = clip.RootCurve(property);
    if (!curve) continue;
    const AnimationCurve* from = nullptr;
    const State* next = base.next >= 0 ? &states_[static_cast<std::size_t>(base.next)] : nullptr;
    Vector3 value = curve->Evaluate(clip.ClipTime(base.time));
    if (next && next->clip) {
      from = next->clip->RootCurve(property);
      // Mixed only if the next clip drives the property too; if it does not, the current clip's
      // value holds until the fade is over. The fade length is above 0 here, since Fade cuts over
      // for anything less.
      if (from) {
        const float fade = static_cast<float>(std::min(1.0, base.fadeTime / base.fadeLength));
        value = LerpUnclamped3(value, from->Evaluate(next->clip->ClipTime(base.nextTime)), fade);
      }
    }
    switch (property) {
      case AnimatedProperty::kLocalPosition:
        Transform().SetLocalPosition(value);
        break;
      case AnimatedProperty::kLocalEulerAngles:
        Transform().SetLocalEulerAngles(value);
        break;
      case AnimatedProperty::kLocalScale:
        Transform().SetLocalScale(value);
        break;
    }
  }
}

// Writes one layer's pose. The base layer sets values outright, an upper one mixes over the
// present values by its weight, and at weight 0 it leaves everything alone.
void Animator::SampleLayer(const Layer& layer, bool base, bool withRoot) {
  const State* state = Current(layer);
  if (!state || !state->clip) return;
  const float weight = base ? 1 : layer.weight;
  if (weight <= 0) return;
  // The body's place is the base layer's unless the layers above may move it.
  platform::Transform* hips = base || layersAffectMassCenter ? nullptr : GetBoneTransform(HumanBodyBones::Hips);
  const Vector3 hipsPlace = hips ? hips->LocalPosition() : Vector3(0, 0, 0);
  // Puts the hips back when the function is left, on whichever of its returns, so an upper layer
  // changes the limbs but not the body's place. If the hips are the animator's own object nothing
  // is put back.
  struct KeepHips {
    platform::Transform* hips;
    Vector3 place;
    ~KeepHips() {
      if (hips) hips->SetLocalPosition(place);
    }
  } keep{hips == &Transform() ? nullptr : hips, hipsPlace};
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
    // Sampled from the next clip's side with the fade as its weight. A property that only the next
    // clip drives therefore takes its value from the start of the fade.
    next.clip->SampleBlendedAt(Transform(), next.clip->ClipTime(layer.nextTime), *state->clip,
                               state->clip->ClipTime(layer.time), fade, withRoot);
    return;
  }
  state->clip->SampleOver(Transform(), state->clip->ClipTime(layer.time), weight * (1 - fade), withRoot);
  next.clip->SampleOver(Transform(), next.clip->ClipTime(layer.nextTime), weight * fade, withRoot);
}

// ---- Humanoid bones and inverse kinematics ----

platform::Transform* Animator::GetBoneTransform(HumanBodyBones humanBoneId) const {
  // Goes from the bone to its name, from the name to a path in the avatar, and from the path to an
  // object below this one. Without an avatar, a mapping or the object it is null. An empty path
  // means the animator's own object.
  const Avatar* map = avatar.Get();
  if (!map) return nullptr;
  const std::string_view name = HumanBoneName(humanBoneId);
  if (name.empty()) return nullptr;
  const auto found = map->humanBones.find(std::string(name));
  if (found == map->humanBones.end()) return nullptr;
  return found->second.empty() ? &Transform() : Transform().Find(found->second);
}

Vector3 Animator::bodyPosition() const {
  const platform::Transform* hips = GetBoneTransform(HumanBodyBones::Hips);
  return hips ? hips->Position() : Transform().Position();
}

void Animator::setBodyPosition(const Vector3& position) {
  platform::Transform* hips = GetBoneTransform(HumanBodyBones::Hips);
  (hips ? hips : &Transform())->SetPosition(position);
}

Quaternion Animator::bodyRotation() const {
  const platform::Transform* hips = GetBoneTransform(HumanBodyBones::Hips);
  return hips ? hips->Rotation() : Transform().Rotation();
}

void Animator::setBodyRotation(const Quaternion& rotation) {
  platform::Transform* hips = GetBoneTransform(HumanBodyBones::Hips);
  (hips ? hips : &Transform())->SetRotation(rotation);
}

float Animator::humanScale() const {
  const platform::Transform* hips = GetBoneTransform(HumanBodyBones::Hips);
  if (!hips || !isHuman()) return 1;
  const float scale = Transform().LossyScale().y;
  const float height = hips->Position().y - Transform().Position().y;
  // The hips' height with the object's scale taken out: hips 2 units up at a scale of 2 give 1. If
  // the scale or the height is not above 0, it is 1.
  return scale > 0 && height > 0 ? height / scale : 1;
}

float Animator::leftFeetBottomHeight() const {
  const platform::Transform* foot = GetBoneTransform(HumanBodyBones::LeftFoot);
  return foot ? foot->Position().y - Transform().Position().y : 0;
}

float Animator::rightFeetBottomHeight() const {
  const platform::Transform* foot = GetBoneTransform(HumanBodyBones::RightFoot);
  return foot ? foot->Position().y - Transform().Position().y : 0;
}

Vector3 Animator::pivotPosition() const {
  const platform::Transform* left = GetBoneTransform(HumanBodyBones::LeftFoot);
  const platform::Transform* right = GetBoneTransform(HumanBodyBones::RightFoot);
  if (!left || !right) return Transform().Position();
  const Vector3 feet = LerpUnclamped3(left->Position(), right->Position(), pivotWeight());
  // feetPivotActive picks the pivot: 0 is the body's place, 1 the point between the feet, weighted
  // towards the lower one.
  return LerpUnclamped3(bodyPosition(), feet, Clamp01(feetPivotActive));
}

float Animator::pivotWeight() const {
  const platform::Transform* left = GetBoneTransform(HumanBodyBones::LeftFoot);
  const platform::Transform* right = GetBoneTransform(HumanBodyBones::RightFoot);
  if (!left || !right) return 0;
  // The lower foot carries the body: all of it once it is a tenth of a unit lower than the other.
  const float lower = (left->Position().y - right->Position().y) / 0.1f;
  // 0 is all on the left foot, 1 all on the right, 0.5 even. A left foot 0.05 higher gives lower =
  // 0.5 and so 0.75, towards the right.
  return Clamp01(0.5f + 0.5f * lower);
}

void Animator::SetBoneLocalRotation(HumanBodyBones humanBoneId, const Quaternion& rotation) {
  // Taken only while the IK listeners run. The rotations are collected and applied after the limbs
  // and the look-at, so they have the last word on their bones.
  if (!inIKPass_) return;
  boneRotations_.emplace_back(humanBoneId, rotation);
}

namespace {

// A row per goal, indexed by the goal's number, so the rows must stay in that order. Each goes
// from the upper bone over the middle joint to the end bone.
constexpr HumanBodyBones kLimbs[4][3] = {
    {HumanBodyBones::LeftUpperLeg, HumanBodyBones::LeftLowerLeg, HumanBodyBones::LeftFoot},
    {HumanBodyBones::RightUpperLeg, HumanBodyBones::RightLowerLeg, HumanBodyBones::RightFoot},
    {HumanBodyBones::LeftUpperArm, HumanBodyBones::LeftLowerArm, HumanBodyBones::LeftHand},
    {HumanBodyBones::RightUpperArm, HumanBodyBones::RightLowerArm, HumanBodyBones::RightHand},
};

// Numbers past the last goal are held at 3, which keeps them inside goals_ and kLimbs. Goals and
// hints of one number share an entry of goals_.
std::size_t Index(AvatarIKGoal goal) { return std::min<std::size_t>(static_cast<std::size_t>(goal), 3); }
std::size_t Index(AvatarIKHint hint) { return std::min<std::size_t>(static_cast<std::size_t>(hint), 3); }

}  // namespace

Vector3 Animator::GetIKPosition(AvatarIKGoal goal) const { return goals_[Index(goal)].position; }
void Animator::SetIKPosition(AvatarIKGoal goal, const Vector3& goalPosition) {
  goals_[Index(goal)].position = goalPosition;
}
Quaternion Animator::GetIKRotation(AvatarIKGoal goal) const { return goals_[Index(goal)].rotation; }
void Animator::SetIKRotation(AvatarIKGoal goal, const Quaternion& goalRotation) {
  goals_[Index(goal)].rotation = goalRotation;
}
float Animator::GetIKPositionWeight(AvatarIKGoal goal) const { return goals_[Index(goal)].positionWeight; }
void Animator::SetIKPositionWeight(AvatarIKGoal goal, float value) {
  goals_[Index(goal)].positionWeight = Clamp01(value);
}
float Animator::GetIKRotationWeight(AvatarIKGoal goal) const { return goals_[Index(goal)].rotationWeight; }
void Animator::SetIKRotationWeight(AvatarIKGoal goal, float value) {
  goals_[Index(goal)].rotationWeight = Clamp01(value);
}
Vector3 Animator::GetIKHintPosition(AvatarIKHint hint) const { return goals_[Index(hint)].hint; }
void Animator::SetIKHintPosition(AvatarIKHint hint, const Vector3& hintPosition) {
  goals_[Index(hint)].hint = hintPosition;
}
float Animator::GetIKHintPositionWeight(AvatarIKHint hint) const { return goals_[Index(hint)].hintWeight; }
void Animator::SetIKHintPositionWeight(AvatarIKHint hint, float value) {
  goals_[Index(hint)].hintWeight = Clamp01(value);
}

void Animator::SetLookAtPosition(const Vector3& lookAtPosition) { lookAt_.position = lookAtPosition; }

void Animator::SetLookAtWeight(float weight, float bodyWeight, float headWeight, float eyesWeight, float clampWeight) {
  // Each weight is held in 0..1; SolveLookAt multiplies the overall weight into the shares of
  // body, head and eyes.
  lookAt_.weight = Clamp01(weight);
  lookAt_.body = Clamp01(bodyWeight);
  lookAt_.head = Clamp01(headWeight);
  lookAt_.eyes = Clamp01(eyesWeight);
  lookAt_.clamp = Clamp01(clampWeight);
}

// Runs a full round for each layer that asks for one: reset the goals, let the listeners set them,
// then solve. A later layer's round starts from the pose that the earlier one solved.
void Animator::RunIKPasses() {
  const Handle<Animator> self(this);
  for (std::size_t l = 0; l < layers_.size(); ++l) {
    if (!layers_[l].iKPass) continue;
    // Each pass starts from the animated pose: the goals sit on the end bones, at weight 0.
    for (std::size_t g = 0; g < 4; ++g) {
      IKGoal& goal = goals_[g];
      // Goals last for one pass, so a listener has to set its weights each time. Starting from the
      // end bones means that a goal given a weight but no position leaves the limb where it is.
      goal.positionWeight = goal.rotationWeight = goal.hintWeight = 0;
      if (const platform::Transform* end = GetBoneTransform(kLimbs[g][2])) {
        goal.position = end->Position();
        goal.rotation = end->Rotation();
      }
    }
    lookAt_.weight = 0;
    boneRotations_.clear();
    inIKPass_ = true;
    for (const Handle<Behaviour>& listener : Listeners()) {
      if (!self) return;
      Behaviour* behaviour = listener.Get();
      if (!behaviour || !behaviour->IsActiveAndEnabled()) continue;
      const detail::Raising raising(behaviour);
      try {
        behaviour->OnAnimatorIK(static_cast<int>(l));
      } catch (...) {
        FrameLoop::ReportCallbackError("OnAnimatorIK");
      }
    }
    if (!self) return;
    inIKPass_ = false;
    // The limbs are solved first, then the look-at turns the spine, chest, head and eyes; the
    // rotations given by bone replace the result last.
    for (std::size_t g = 0; g < 4; ++g) SolveLimb(static_cast<AvatarIKGoal>(g));
    SolveLookAt();
    for (const auto& [bone, rotation] : boneRotations_) {
      if (platform::Transform* node = GetBoneTransform(bone)) node->SetLocalRotation(rotation);
    }
  }
}

// Two-bone IK: the middle joint bends so that the chain spans the distance to the target, the upper bone then turns
// the chain onto it, and a hint turns the bend plane about that line towards its point. A target out of reach leaves
// the chain straight, pointing at it.
void Animator::SolveLimb(AvatarIKGoal which) {
  const IKGoal& goal = goals_[Index(which)];
  if (goal.positionWeight <= 0 && goal.rotationWeight <= 0) return;
  const HumanBodyBones* bones = kLimbs[Index(which)];
  platform::Transform* upper = GetBoneTransform(bones[0]);
  platform::Transform* lower = GetBoneTransform(bones[1]);
  platform::Transform* end = GetBoneTransform(bones[2]);
  if (!upper || !lower || !end) return;
  if (goal.positionWeight > 0) {
    const Vector3 a = upper->Position();
    const Vector3 b = lower->Position();
    const Vector3 c = end->Position();
    // The weight moves the target rather than mixing poses: at 0.5 the chain reaches for the point
    // halfway between the animated place and the goal.
    const Vector3 target = LerpUnclamped3(c, goal.position, goal.positionWeight);
    const float upperLength = Distance(a, b);
    const float lowerLength = Distance(b, c);
    if (upperLength > 1e-5f && lowerLength > 1e-5f) {
      // Held just inside what two bones can span: bones of 3 and 2 reach from a little over 1 to a
      // little under 5. Within that the three lengths always form a triangle for the angle below.
      const float reach = std::clamp(Distance(a, target), std::abs(upperLength - lowerLength) + 1e-5f,
                                     (upperLength + lowerLength) * (1 - 1e-5f));
      // The law of cosines gives the angle at the middle joint. Two bones of length 1 with a reach
      // of 1 give 0.5, so 60 degrees; a reach of 1.414 gives 90. The clamp keeps rounding from
      // handing acos a value outside its range.
      const float cosBend = std::clamp(
          (upperLength * upperLength + lowerLength * lowerLength - reach * reach) / (2 * upperLength * lowerLength),
          -1.0f, 1.0f);
      const float bend = std::acos(cosBend);
      const Vector3 toUpper = Normalized(a - b);
      // The part of the lower bone at right angles to the upper one. Bending along it keeps the
      // knee or elbow in the plane the animation gave it.
      Vector3 side = (c - b) - toUpper * Dot(c - b, toUpper);
      if (SqrMagnitude(side) < 1e-10f) {
        // A straight limb: knees bend forward (the foot goes back), elbows back (the hand goes forward).
        const bool leg = which == AvatarIKGoal::LeftFoot || which == AvatarIKGoal::RightFoot;
        const Vector3 forward = Transform().Forward() * (leg ? -1.0f : 1.0f);
        side = forward - toUpper * Dot(forward, toUpper);
        // The forward direction can lie along the bone itself and leave no side; some other
        // direction across the bone is then taken.
        if (SqrMagnitude(side) < 1e-10f) side = Cross(toUpper, vec::kRight);
      }
      side = Normalized(side);
      const Vector3 bent = (toUpper * std::cos(bend) + side * std::sin(bend)) * lowerLength;
      // The lower bone turns first and sets the distance between the two ends of the chain.
      // Turning the upper bone afterwards keeps that distance, so the end comes to lie on the
      // target's line. The end's position is read again in between because the first turn has
      // moved it.
      lower->SetRotation(FromTo(c - b, bent) * lower->Rotation());
      upper->SetRotation(FromTo(end->Position() - a, target - a) * upper->Rotation());
      if (goal.hintWeight > 0) {
        const Vector3 axis = Normalized(target - a);
        const Vector3 knee = lower->Position() - a;
        const Vector3 pole = goal.hint - a;
        // The parts along the line from the upper joint to the target are taken out, so only the
        // direction round that line counts. If the knee or the hint lies on the line there is no
        // such direction, and the hint is left out.
        const Vector3 kneeFlat = knee - axis * Dot(knee, axis);
        const Vector3 poleFlat = pole - axis * Dot(pole, axis);
        if (SqrMagnitude(kneeFlat) > 1e-10f && SqrMagnitude(poleFlat) > 1e-10f) {
          const Quaternion swing = FromTo(kneeFlat, poleFlat);
          upper->SetRotation(Slerp(IdentityQuaternion(), swing, goal.hintWeight) * upper->Rotation());
        }
      }
    }
  }
  // Comes last, because turning the bones above has carried the end bone's rotation along.
  if (goal.rotationWeight > 0) end->SetRotation(Slerp(end->Rotation(), goal.rotation, goal.rotationWeight));
}

void Animator::SolveLookAt() {
  if (lookAt_.weight <= 0) return;
  // The most the head turns from where it looks: 180 degrees unclamped, none at a clamp weight of 1.
  const float most = 180 * (1 - lookAt_.clamp);
  const auto turn = [&](platform::Transform* node, float share) {
    if (!node || share <= 0) return;
    const Vector3 to = lookAt_.position - node->Position();
    if (SqrMagnitude(to) < 1e-10f) return;
    Quaternion full = FromTo(node->Forward(), to);
    const float angle = glm::degrees(glm::angle(full));
    // A turn beyond the limit is cut to it, not dropped: with a clamp weight of 0.5 the limit is
    // 90 degrees, and a turn of 120 is shortened to 90 / 120 = 0.75 of itself. The share is then
    // taken of what is left.
    if (angle > most && angle > 0) full = Slerp(IdentityQuaternion(), full, most / angle);
    node->SetRotation(Slerp(IdentityQuaternion(), full, share) * node->Rotation());
  };
  // The spine and chest take part of the turn first, the head the rest.
  turn(GetBoneTransform(HumanBodyBones::Spine), lookAt_.weight * lookAt_.body * 0.25f);
  // The order is from the body outwards. Each bone's forward direction is read when its turn
  // comes, so what the bones above it have already turned is not turned again.
  turn(GetBoneTransform(HumanBodyBones::Chest), lookAt_.weight * lookAt_.body * 0.25f);
  turn(GetBoneTransform(HumanBodyBones::Head), lookAt_.weight * lookAt_.head);
  turn(GetBoneTransform(HumanBodyBones::LeftEye), lookAt_.weight * lookAt_.eyes);
  turn(GetBoneTransform(HumanBodyBones::RightEye), lookAt_.weight * lookAt_.eyes);
}

HRX_REGISTER(Animator);

}  // namespace platform

namespace platform {

// ---- Humanoid settings, playables and state behaviours ----

namespace {

// The clip's root stays at one height: no curve of the object's own position, or one whose keys keep y.
bool Grounded(const AnimationClip* clip) {
  // Without a clip nothing moves the root, so it counts as grounded. The heights are compared
  // exactly, so the smallest difference between two keys makes the clip one that leaves the
  // ground.
  if (!clip) return true;
  const AnimationCurve* root = clip->RootCurve(AnimatedProperty::kLocalPosition);
  if (!root || root->keys.empty()) return true;
  const float y = root->keys.front().value.y;
  for (const AnimationKey& key : root->keys) {
    if (key.value.y != y) return false;
  }
  return true;
}

}  // namespace

float Animator::gravityWeight() const {
  const Layer& base = layers_.front();
  const State* current = Current(base);
  if (!current) return 0;
  float fade = 0;
  if (base.next >= 0 && base.fadeLength > 0) fade = static_cast<float>(std::min(1.0, base.fadeTime / base.fadeLength));
  // The share of the base pose that comes from grounded clips. At a fade of 0.3 from a grounded
  // clip to one that is not, it is 0.7; between two grounded clips it stays at 1.
  float weight = Grounded(current->clip.Get()) ? 1 - fade : 0;
  if (base.next >= 0 && Grounded(states_[static_cast<std::size_t>(base.next)].clip.Get())) weight += fade;
  return weight;
}

// Builds a new picture of what plays now; it is filled once and does not follow the animator
// afterwards. An upper layer of weight 0.5 at a fade of 0.25 gives 0.375 for the current clip and
// 0.125 for the next.
PlayableGraph Animator::playableGraph() const {
  PlayableGraph graph = PlayableGraph::Create();
  graph.outputs = 1;
  for (std::size_t l = 0; l < layers_.size(); ++l) {
    const Layer& layer = layers_[l];
    if (!Current(layer)) continue;
    const float weight = l == 0 ? 1 : layer.weight;
    float fade = 0;
    if (layer.next >= 0)
      fade = layer.fadeLength > 0 ? static_cast<float>(std::min(1.0, layer.fadeTime / layer.fadeLength)) : 1;
    const State& current = states_[static_cast<std::size_t>(layer.current)];
    graph.playables.push_back({current.hash, static_cast<int>(l), current.clip, layer.time, weight * (1 - fade)});
    if (layer.next < 0) continue;
    const State& next = states_[static_cast<std::size_t>(layer.next)];
    graph.playables.push_back({next.hash, static_cast<int>(l), next.clip, layer.nextTime, weight * fade});
  }
  return graph;
}

bool Animator::hasBoundPlayables() const {
  for (const Layer& layer : layers_) {
    if (Current(layer)) return true;
  }
  return false;
}

void Animator::AddStateBehaviour(std::string_view stateName, std::shared_ptr<StateMachineBehaviour> behaviour) {
  const int state = Find(stateName);
  // The state has to be there before its behaviours; an unknown name throws, while a null
  // behaviour for a known state is ignored.
  if (state < 0) throw MissingKey("Animator: no state \"" + std::string(stateName) + "\" for a behaviour");
  if (behaviour) states_[static_cast<std::size_t>(state)].behaviours.push_back(std::move(behaviour));
}

// The pointers are lent: the states share ownership of the behaviours, so a pointer may end when
// its state is replaced.
std::vector<StateMachineBehaviour*> Animator::GetBehaviours() const {
  std::vector<StateMachineBehaviour*> out;
  for (const State& state : states_) {
    for (const auto& behaviour : state.behaviours) out.push_back(behaviour.get());
  }
  return out;
}

std::vector<StateMachineBehaviour*> Animator::GetBehaviours(std::int32_t fullPathHash, int layerIndex) const {
  std::vector<StateMachineBehaviour*> out;
  for (std::size_t s = 0; s < states_.size(); ++s) {
    const State& state = states_[s];
    // The full path is hashed from layer and state name on each call. The time of 0 handed to Info
    // has no effect on it.
    if (state.layer != layerIndex || Info(static_cast<int>(s), 0).fullPathHash != fullPathHash) continue;
    for (const auto& behaviour : state.behaviours) out.push_back(behaviour.get());
  }
  return out;
}

void Animator::QueueMoment(MomentKind kind, int state, double time) {
  if (state < 0) return;
  const State& s = states_[static_cast<std::size_t>(state)];
  if (s.behaviours.empty()) return;
  // The info is taken now rather than when the callback runs: an Exit has to report the time at
  // which the state was left, and by then the layer has moved on. States without behaviours queue
  // nothing.
  moments_.push_back({kind, state, s.layer, Info(state, time)});
}

void Animator::FireMoments() {
  // During the walk over the layers nothing is fired; Advance calls this again once the walk is
  // done. Callbacks in between could change the layers and states being walked.
  if (inAdvance_ || moments_.empty()) return;
  const Handle<Animator> self(this);
  // Moved out first, since a callback may call Play or CrossFade, which queue moments of their own
  // and fire them in a nested call.
  const std::vector<Moment> moments = std::move(moments_);
  moments_.clear();
  for (const Moment& moment : moments) {
    if (!self) return;
    if (moment.state >= static_cast<int>(states_.size())) continue;  // the machine was replaced meanwhile
    // Held here: a moment may take the behaviours off the state.
    const auto behaviours = states_[static_cast<std::size_t>(moment.state)].behaviours;
    for (const auto& behaviour : behaviours) {
      if (!self) return;
      try {
        switch (moment.kind) {
          case MomentKind::Enter:
            behaviour->OnStateEnter(*this, moment.info, moment.layer);
            break;
          case MomentKind::Update:
            behaviour->OnStateUpdate(*this, moment.info, moment.layer);
            break;
          case MomentKind::Exit:
            behaviour->OnStateExit(*this, moment.info, moment.layer);
            break;
        }
      } catch (...) {
        // An error in one behaviour is reported and the remaining behaviours and moments still get
        // their call.
        FrameLoop::ReportCallbackError("state behaviour");
      }
    }
  }
}

// Keeps the feet's places in world space, so that they can be held while the object and the pose
// above them move. A foot without a bone gets a filler that StabilizeFeet passes over.
void Animator::HoldFeet() {
  constexpr HumanBodyBones kFootBones[2] = {HumanBodyBones::LeftFoot, HumanBodyBones::RightFoot};
  for (int f = 0; f < 2; ++f) {
    const platform::Transform* foot = GetBoneTransform(kFootBones[f]);
    heldFeet_[f] = foot ? foot->Position() : Vector3(0, 0, 0);
  }
  feetHeld_ = true;
}

void Animator::StabilizeFeet() {
  const Layer& base = layers_.front();
  const bool fading = base.next >= 0;
  // Feet are held only for the length of a base layer fade; dropping the flag makes the next fade
  // take new places.
  if (!stabilizeFeet || !fading) {
    feetHeld_ = false;
    return;
  }
  constexpr AvatarIKGoal kFeet[2] = {AvatarIKGoal::LeftFoot, AvatarIKGoal::RightFoot};
  constexpr HumanBodyBones kFootBones[2] = {HumanBodyBones::LeftFoot, HumanBodyBones::RightFoot};
  if (!feetHeld_) {
    HoldFeet();  // set while the fade ran
    return;
  }
  for (int f = 0; f < 2; ++f) {
    if (!GetBoneTransform(kFootBones[f])) continue;
    IKGoal& goal = goals_[static_cast<std::size_t>(kFeet[f])];
    // SolveLimb reads its target from goals_, so the foot's entry is borrowed for this one call
    // and put back afterwards. Without that, what was set for the foot through the IK methods
    // would be lost.
    const IKGoal kept = goal;
    goal.position = heldFeet_[f];
    goal.positionWeight = 1;
    goal.rotationWeight = 0;
    goal.hintWeight = 0;
    SolveLimb(kFeet[f]);
    goal = kept;
  }
}

}  // namespace platform
