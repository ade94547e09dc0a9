// The simple animation component beside the animator: it plays clips that were added to it by name, with no states
// machine, parameters or layers. One clip plays at a time (a cross-fade mixes the one being left into the new one);
// each named clip has a state with its own speed, time and wrap mode. Each frame the playing state's time grows by
// the frame's scaled seconds times its speed and its clip sets the transforms it drives on the object and below.
// A clip that plays once stops at its end, leaving its last pose; one that clamps forever holds its last pose and
// keeps playing. With playAutomatically the default clip starts when the component is enabled. Main thread.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/anim/animation_clip.h"
#include "platform/scene/scene_object.h"

namespace platform {

// How a clip goes on past its end. Default takes the clip's own: loop when the clip loops, else once.
enum class WrapMode : std::int32_t { Default = 0, Once = 1, Loop = 2, PingPong = 4, ClampForever = 8 };

// One named clip of an animation component and how it plays.
class AnimationState {
 public:
  AnimationState(std::string name, AnimationClip& clip) : name_(std::move(name)), clip_(&clip) {}

  const std::string& name() const { return name_; }
  AnimationClip* clip() const { return clip_.Get(); }
  float length() const;
  float speed = 1;
  WrapMode wrapMode = WrapMode::Default;  // Default: the component's wrap mode
  // Seconds played; it may run past the length, the wrap mode decides what is shown.
  float time = 0;
  float normalizedTime() const;
  void setNormalizedTime(float value);
  bool enabled = false;  // playing
  float weight = 0;

 private:
  std::string name_;
  Handle<AnimationClip> clip_;
};

class Animation : public Behaviour {
  HRX_OBJECT(Animation, Behaviour, "platform::Animation")

 public:
  static void Describe(Type<Animation>& type);

  Handle<AnimationClip> clip;  // the default clip
  bool playAutomatically = true;
  WrapMode wrapMode = WrapMode::Default;  // for states whose own is Default

  // Adds the clip under the name, or gives the existing state of that name the clip (its time starts again).
  void AddClip(AnimationClip& clip, std::string name);
  void RemoveClip(std::string_view name);
  AnimationClip* GetClip(std::string_view name) const;
  int GetClipCount() const { return static_cast<int>(states_.size()); }
  // The state of the named clip; null for a name that was not added.
  AnimationState* operator[](std::string_view name);
  const AnimationState* operator[](std::string_view name) const;

  // Plays the default clip (added under its own name when it is not there yet); false without one.
  bool Play();
  // Plays the named clip from its start, stopping the others; false, and nothing changed, for a name not added.
  bool Play(std::string_view name);
  // Fades the one playing out and the named one in over `fadeLength` seconds; the named one starts from its start
  // unless it plays already. False for a name not added.
  bool CrossFade(std::string_view name, float fadeLength = 0.3f);
  // Stops every clip, or the named one; a stopped clip's time goes back to 0 and its pose stays.
  void Stop();
  void Stop(std::string_view name);
  bool IsPlaying(std::string_view name) const;
  bool isPlaying() const;
  // Sets the pose of the playing clips at their present times now.
  void Sample();
  // Advances by `deltaTime` seconds now, as a frame would.
  void UpdateAnimation(float deltaTime);

 private:
  void OnEnable() override;
  void OnFrame() override;

  AnimationState* Find(std::string_view name) const;
  WrapMode ModeOf(const AnimationState& state) const;
  // The clip's own time for the state's time under its wrap mode.
  float ClipTimeOf(const AnimationState& state) const;
  // True when a state that plays once has come to its end.
  bool Ended(const AnimationState& state) const;

  std::vector<std::unique_ptr<AnimationState>> states_;
  AnimationState* current_ = nullptr;
  AnimationState* fadingOut_ = nullptr;
  float fadeLength_ = 0;
  float faded_ = 0;
};

}  // namespace platform
