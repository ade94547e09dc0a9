// Plays animation clips on the object it sits on and the objects below it. Its states are named clips; the first
// state added is the default one, which starts when the animator is enabled. Play switches to a state at once;
// CrossFade mixes the state being left into the new one over a duration. Each frame the current state's time grows
// by the frame's scaled seconds times `speed`, and its clip sets the transforms it drives. It keeps parameters of four
// kinds, by name or by the name hash that StringToHash gives. Main thread.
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

  // Adds a state, or gives an existing one of that name a new clip.
  void AddState(std::string name, AnimationClip& clip);
  bool HasState(std::string_view name) const;
  bool HasState(std::int32_t stateHash) const;
  // Adds a parameter with its initial value; its hash is taken from its name.
  void AddParameter(AnimatorControllerParameter parameter);

  // Switches to the state at `normalizedTime` of its clip (a fraction of its length) and sets its pose now. A state
  // that does not exist is logged as a warning and changes nothing.
  void Play(std::string_view stateName, float normalizedTime = 0);
  void Play(std::int32_t stateHash, float normalizedTime = 0);
  void PlayInFixedTime(std::string_view stateName, float fixedTime = 0);
  void PlayInFixedTime(std::int32_t stateHash, float fixedTime = 0);
  // Fades from the state playing into the named one over a fraction of the state being left (normalized) or over
  // seconds (fixed); the new state starts at the offset, a fraction of its clip or seconds.
  void CrossFade(std::string_view stateName, float normalizedTransitionDuration, float normalizedTimeOffset = 0);
  void CrossFade(std::int32_t stateHash, float normalizedTransitionDuration, float normalizedTimeOffset = 0);
  void CrossFadeInFixedTime(std::string_view stateName, float fixedTransitionDuration, float fixedTimeOffset = 0);
  void CrossFadeInFixedTime(std::int32_t stateHash, float fixedTransitionDuration, float fixedTimeOffset = 0);

  // Empty before any state plays.
  const std::string& GetCurrentStateName() const;
  // The state being faded into; empty outside a fade.
  const std::string& GetNextStateName() const;
  bool IsPlayingAnimation(std::string_view stateName) const;
  bool IsInTransition() const { return next_ >= 0; }
  AnimatorStateInfo GetCurrentAnimatorStateInfo() const;
  // All zero outside a fade.
  AnimatorStateInfo GetNextAnimatorStateInfo() const;
  // The names of the states' clips, in the order the states were added.
  std::vector<std::string> GetAnimationNames() const;
  // Seconds the current state has played, scaled by `speed`.
  double CurrentTime() const { return time_; }
  // The current state's time as a fraction of its clip's length (beyond 1 for a looping clip that came round).
  float GetCurrentNormalizedTime() const;
  // Advances by `deltaTime` seconds now, as a frame would.
  void UpdateAnimator(float deltaTime);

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
  };

  void OnEnable() override;
  void OnDisable() override;
  void OnFrame() override;
  int Find(std::string_view name) const;
  int Find(std::int32_t hash) const;
  void Start(int state, double time, const char* what);
  void Fade(int state, double duration, double offset);
  const State* Current() const;
  float Length(int state) const;
  AnimatorStateInfo Info(int state, double time) const;
  AnimatorControllerParameter* Parameter(int index, AnimatorControllerParameterType type);
  const AnimatorControllerParameter* Parameter(int index, AnimatorControllerParameterType type) const;
  int ParameterIndex(std::string_view name) const;
  int ParameterIndex(std::int32_t id) const;
  void Advance(double seconds);
  void Sample();

  std::vector<State> states_;
  std::vector<AnimatorControllerParameter> initial_;
  std::vector<AnimatorControllerParameter> values_;
  int current_ = -1;
  double time_ = 0;
  // The fade: the state faded into, its time, the seconds faded and the fade's length.
  int next_ = -1;
  double nextTime_ = 0;
  double fadeTime_ = 0;
  double fadeLength_ = 0;
};

}  // namespace platform
