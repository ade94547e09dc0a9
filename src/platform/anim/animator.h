// Plays animation clips on the object it sits on and the objects below it. Its states are named clips; the first
// state added is the default one, which starts when the animator is enabled. Play switches to a state at its start.
// Each frame the current state's time grows by the frame's scaled seconds times `speed`, and its clip sets the
// transforms it drives. Main thread.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/anim/animation_clip.h"
#include "platform/scene/scene_object.h"

namespace platform {

class Animator : public Behaviour {
  HRX_OBJECT(Animator, Behaviour, "platform::Animator")

 public:
  static void Describe(Type<Animator>& type) { type.Field("speed", &Animator::speed); }

  float speed = 1;

  // The hash by which callers name states and parameters instead of by text: 32-bit FNV-1a of the UTF-8 bytes.
  static std::int32_t StringToHash(std::string_view name);

  // Adds a state, or gives an existing one of that name a new clip.
  void AddState(std::string name, AnimationClip& clip);
  bool HasState(std::string_view name) const;
  // Switches to the state named `stateName` at its start and sets its first pose now. A name that no state has is
  // logged as a warning and changes nothing.
  void Play(std::string_view stateName);
  // Empty before any state plays.
  const std::string& GetCurrentStateName() const;
  bool IsPlayingAnimation(std::string_view stateName) const;
  // Seconds the current state has played, scaled by `speed`.
  double CurrentTime() const { return time_; }
  // The current state's time as a fraction of its clip's length (beyond 1 for a looping clip that came round).
  float GetCurrentNormalizedTime() const;

 private:
  struct State {
    std::string name;
    Handle<AnimationClip> clip;
  };

  void OnEnable() override;
  void OnFrame() override;
  const State* Current() const;
  void Sample();

  std::vector<State> states_;
  int current_ = -1;
  double time_ = 0;
};

}  // namespace platform
