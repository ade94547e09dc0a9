// Plays animation clips on the object it sits on and the objects below it. Its states are named clips in layers; the
// first state added to a layer is that layer's default one, which starts when the animator is enabled. Play switches
// a layer to a state at once; CrossFade mixes the state being left into the new one over a duration; transitions
// between states fire by themselves when their conditions over the parameters hold (and their exit time is reached),
// consuming the triggers they test. Each frame every layer's state time grows by the frame's scaled seconds times
// `speed`; the base layer's clip sets the transforms it drives, and each layer above mixes its own clip over that by
// its weight. With applyRootMotion, what the base layer's clip does to the object's own position and rotation moves
// the object by the frame's change instead (deltaPosition, velocity). It keeps parameters of four kinds, by name or by
// the name hash that StringToHash gives. Main thread.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/anim/animation_clip.h"
#include "platform/scene/scene_object.h"

namespace platform {

// The stored numbers of the parameter kinds.
enum class AnimatorControllerParameterType : std::int32_t { Float = 1, Int = 3, Bool = 4, Trigger = 9 };

struct AnimatorControllerParameter {
  std::string name;
  std::int32_t nameHash = 0;
  AnimatorControllerParameterType type = AnimatorControllerParameterType::Float;
  float defaultFloat = 0;
  std::int32_t defaultInt = 0;
  bool defaultBool = false;
};

// What a state plays now, as the engine reports it.
struct AnimatorStateInfo {
  std::int32_t shortNameHash = 0;
  float normalizedTime = 0;  // beyond 1 for a looping clip that came round
  float length = 0;          // seconds
  float speed = 1;
  bool loop = false;

  // Whether the state's name is `name` (compared by the name's hash).
  bool IsName(std::string_view name) const;
};

// A fade running in a layer: the transition that started it (its hash is of "from -> to"; 0 for a cross-fade asked
// for by hand), how far it has come as a fraction, and its length.
struct AnimatorTransitionInfo {
  std::int32_t nameHash = 0;
  float normalizedTime = 0;
  float duration = 0;  // seconds
  bool anyState = false;
};

// A clip that a layer plays now, with its share of the layer's pose.
struct AnimatorClipInfo {
  Handle<AnimationClip> clip;
  float weight = 0;
};

enum class AnimatorConditionMode : std::int32_t { If = 1, IfNot = 2, Greater = 3, Less = 4, Equals = 6, NotEqual = 7 };

struct AnimatorCondition {
  AnimatorConditionMode mode = AnimatorConditionMode::If;
  std::string parameter;
  float threshold = 0;
};

// A transition from a state ("" for any state of the layer) to another in the same layer. One without conditions
// needs an exit time. The duration is seconds with hasFixedDuration, else a fraction of the source clip; the offset
// is a fraction of the target clip.
struct AnimatorStateTransition {
  std::string from;
  std::string to;
  std::vector<AnimatorCondition> conditions;
  bool hasExitTime = false;
  float exitTime = 0;  // normalized time of the source state
  float duration = 0;
  bool hasFixedDuration = true;
  float offset = 0;
};

class Animator : public Behaviour {
  HRX_OBJECT(Animator, Behaviour, "platform::Animator")

 public:
  static void Describe(Type<Animator>& type) { type.Field("speed", &Animator::speed); }

  float speed = 1;
  // Keeps the state and parameters over a disable; otherwise enabling again starts the default state afresh.
  bool keepAnimatorControllerStateOnDisable = false;

  // The hash by which callers name states and parameters instead of by text: 32-bit FNV-1a of the UTF-8 bytes.
  static std::int32_t StringToHash(std::string_view name);

  // Adds a layer above the others and gives its index; layer 0, "Base Layer", is always there at weight 1.
  int AddLayer(std::string name, float weight = 1);
  int layerCount() const { return static_cast<int>(layers_.size()); }
  // "" and -1 for a layer that does not exist.
  std::string GetLayerName(int layerIndex) const;
  int GetLayerIndex(std::string_view layerName) const;
  // 0 for a layer that does not exist. The base layer's weight stays 1.
  float GetLayerWeight(int layerIndex) const;
  void SetLayerWeight(int layerIndex, float weight);

  // Adds a state to a layer, or gives an existing one of that name a new clip. Raises IndexError for a layer that
  // does not exist.
  void AddState(std::string name, AnimationClip& clip, int layer = 0);
  bool HasState(std::string_view name) const;
  bool HasState(std::int32_t stateHash) const;
  // Whether that layer has a state of the hash; false for a layer that does not exist.
  bool HasState(int layerIndex, std::int32_t stateHash) const;
  // Adds a parameter with its initial value; its hash is taken from its name.
  void AddParameter(AnimatorControllerParameter parameter);
  // Adds a transition, tried after those added before it. Raises MissingKey for a state that does not exist.
  void AddTransition(AnimatorStateTransition transition);

  // Switches the state's layer to the state at `normalizedTime` of its clip (a fraction of its length) and sets its
  // pose now. A state that does not exist is logged as a warning and changes nothing.
  void Play(std::string_view stateName, float normalizedTime = 0);
  void Play(std::int32_t stateHash, float normalizedTime = 0);
  void PlayInFixedTime(std::string_view stateName, float fixedTime = 0);
  void PlayInFixedTime(std::int32_t stateHash, float fixedTime = 0);
  // Fades from the state its layer plays into the named one over a fraction of the state being left (normalized) or
  // over seconds (fixed); the new state starts at the offset, a fraction of its clip or seconds.
  void CrossFade(std::string_view stateName, float normalizedTransitionDuration, float normalizedTimeOffset = 0);
  void CrossFade(std::int32_t stateHash, float normalizedTransitionDuration, float normalizedTimeOffset = 0);
  // As above on a given layer (-1: the state's own); a state of another layer is looked for in this one only, so
  // nothing starts when the layer has no state of that name.
  void CrossFade(std::string_view stateName, float normalizedTransitionDuration, int layer, float normalizedTimeOffset);
  void CrossFadeInFixedTime(std::string_view stateName, float fixedTransitionDuration, float fixedTimeOffset = 0);
  void CrossFadeInFixedTime(std::int32_t stateHash, float fixedTransitionDuration, float fixedTimeOffset = 0);

  // The base layer's; empty before any state plays.
  const std::string& GetCurrentStateName() const;
  // The state being faded into in the base layer; empty outside a fade.
  const std::string& GetNextStateName() const;
  bool IsPlayingAnimation(std::string_view stateName) const;
  // Queries of one layer; a layer that does not exist reads as one that plays nothing.
  bool IsInTransition(int layerIndex = 0) const;
  AnimatorStateInfo GetCurrentAnimatorStateInfo(int layerIndex = 0) const;
  // All zero outside a fade.
  AnimatorStateInfo GetNextAnimatorStateInfo(int layerIndex = 0) const;
  AnimatorTransitionInfo GetAnimatorTransitionInfo(int layerIndex = 0) const;
  // The clip of the current state, weighted by what the fade has left of it; empty when none plays.
  std::vector<AnimatorClipInfo> GetCurrentAnimatorClipInfo(int layerIndex = 0) const;
  // The clip being faded into, weighted by how far the fade has come; empty outside a fade.
  std::vector<AnimatorClipInfo> GetNextAnimatorClipInfo(int layerIndex = 0) const;
  // The names of the states' clips, in the order the states were added.
  std::vector<std::string> GetAnimationNames() const;
  // The states' clips in that order, one per state (a clip that two states play comes twice).
  std::vector<Handle<AnimationClip>> animationClips() const;
  // Seconds the base layer's current state has played, scaled by `speed`.
  double CurrentTime() const { return layers_.front().time; }
  // The current state's time as a fraction of its clip's length (beyond 1 for a looping clip that came round).
  float GetCurrentNormalizedTime() const;
  // Advances by `deltaTime` seconds now, as a frame would.
  void UpdateAnimator(float deltaTime);

  // Root motion. A clip has it when it drives the object's own position or rotation.
  bool applyRootMotion = false;
  bool hasRootMotion() const;
  // What the root motion did in the last advance, in world space; zero and identity without it.
  Vector3 deltaPosition() const { return deltaPosition_; }
  Quaternion deltaRotation() const { return deltaRotation_; }
  // deltaPosition over the seconds of the last advance.
  Vector3 velocity() const { return velocity_; }
  // The object's position and rotation, which root motion moves.
  Vector3 rootPosition() const;
  void setRootPosition(const Vector3& position);
  Quaternion rootRotation() const;
  void setRootRotation(const Quaternion& rotation);

  // Parameters by name or hash. A setter of a missing parameter or one of another kind does nothing; a getter gives
  // false or 0.
  const std::vector<AnimatorControllerParameter>& parameters() const { return initial_; }
  int parameterCount() const { return static_cast<int>(initial_.size()); }
  void SetFloat(std::string_view name, float value);
  void SetFloat(std::int32_t id, float value);
  // Moves towards `value` over about `dampTime` seconds, by the share of it that `deltaTime` covers.
  void SetFloat(std::string_view name, float value, float dampTime, float deltaTime);
  void SetFloat(std::int32_t id, float value, float dampTime, float deltaTime);
  float GetFloat(std::string_view name) const;
  float GetFloat(std::int32_t id) const;
  void SetInteger(std::string_view name, std::int32_t value);
  void SetInteger(std::int32_t id, std::int32_t value);
  std::int32_t GetInteger(std::string_view name) const;
  std::int32_t GetInteger(std::int32_t id) const;
  void SetBool(std::string_view name, bool value);
  void SetBool(std::int32_t id, bool value);
  bool GetBool(std::string_view name) const;
  bool GetBool(std::int32_t id) const;
  void SetTrigger(std::string_view name);
  void SetTrigger(std::int32_t id);
  void ResetTrigger(std::string_view name);
  void ResetTrigger(std::int32_t id);

 private:
  struct State {
    std::string name;
    std::int32_t hash = 0;
    Handle<AnimationClip> clip;
    int layer = 0;
  };
  struct Layer {
    std::string name;
    float weight = 1;
    int current = -1;
    double time = 0;
    // The fade: the state faded into, its time, the seconds faded and the fade's length, and what started it.
    int next = -1;
    double nextTime = 0;
    double fadeTime = 0;
    double fadeLength = 0;
    AnimatorTransitionInfo transition;
  };
  struct Transition {
    AnimatorStateTransition record;
    int from = -1;  // -1: any state
    int to = -1;
    std::int32_t hash = 0;
  };

  void OnEnable() override;
  void OnDisable() override;
  void OnFrame() override;
  // Starts the default state of each layer that plays none; true when one started.
  bool StartDefaults();
  int Find(std::string_view name) const;
  int Find(std::int32_t hash) const;
  void Start(int state, double time, const char* what);
  void Fade(int state, double duration, double offset, AnimatorTransitionInfo transition = {});
  const State* Current(const Layer& layer) const;
  const Layer* LayerAt(int layerIndex) const;
  float Length(int state) const;
  AnimatorStateInfo Info(int state, double time) const;
  AnimatorControllerParameter* Parameter(int index, AnimatorControllerParameterType type);
  const AnimatorControllerParameter* Parameter(int index, AnimatorControllerParameterType type) const;
  int ParameterIndex(std::string_view name) const;
  int ParameterIndex(std::int32_t id) const;
  bool Holds(const AnimatorCondition& condition) const;
  void TryTransitions(Layer& layer);
  void Advance(double seconds);
  void Sample();
  void SampleLayer(const Layer& layer, bool base);

  std::vector<State> states_;
  std::vector<Layer> layers_{Layer{"Base Layer"}};
  std::vector<Transition> transitions_;
  std::vector<AnimatorControllerParameter> initial_;
  std::vector<AnimatorControllerParameter> values_;
  Vector3 deltaPosition_{0, 0, 0};
  Quaternion deltaRotation_ = IdentityQuaternion();
  Vector3 velocity_{0, 0, 0};
};

}  // namespace platform
