// Tweens: values and transforms moved from where they stand to an end value over a time, along an easing curve,
// and sequences of tweens, intervals and callbacks. A tween starts playing when it is made (after its delay) and runs
// once a frame, after the behaviours' OnFrame, on scaled time unless set to run on unscaled time. A tween belongs to
// its target and ends with it, without completing, once the target is destroyed. Main thread only.
//
// A Tween is a handle: copies name the same tween, and a handle outlives the tween it names (it then reads as not
// active). A tween appended to a sequence plays as part of it and no longer on its own.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/math/math.h"
#include "platform/scene/object.h"

namespace platform {

class Transform;
class Material;

enum class Ease {
  kLinear,
  kInSine,
  kOutSine,
  kInOutSine,
  kInQuad,
  kOutQuad,
  kInOutQuad,
  kInCubic,
  kOutCubic,
  kInOutCubic,
  kInQuint,
  kOutQuint,
  kInOutQuint,
  kOutBack,
  kInOutBack,
  kOutExpo,
  kOutElastic,
};

// The eased fraction of a time fraction t in [0, 1]; 0 at 0 and 1 at 1.
float EaseValue(Ease ease, float t);

namespace detail {
struct TweenState;
}

class Tween {
 public:
  Tween() = default;

  // Neither killed nor complete.
  bool IsActive() const;
  bool IsComplete() const;
  // Ends the tween; with `complete` it first jumps to its end (a sequence runs its remaining callbacks).
  void Kill(bool complete = false);
  // Seconds, without the delay.
  float Duration() const;
  float Elapsed() const;
  explicit operator bool() const { return state_ != nullptr; }

  Tween& SetEase(Ease ease);
  Tween& SetDelay(float seconds);
  // Runs on unscaled time: it keeps going while the time scale is 0.
  Tween& SetUpdate(bool unscaled);
  Tween& SetTarget(Handle<Object> target);
  // A name for the tween, so that Tweens::Kill(id) finds it without a handle.
  Tween& SetId(std::string id);
  const std::string& Id() const;
  // Called after every step of the tween, once its value is set.
  Tween& OnUpdate(std::function<void()> call);
  // Called once when the tween reaches its end (not when it is killed without completing).
  Tween& OnComplete(std::function<void()> call);

  // Sequences only: raise std::logic_error on a plain tween.
  Tween& Append(Tween tween);
  Tween& AppendInterval(float seconds);
  Tween& AppendCallback(std::function<void()> call);

  // For the tween library itself.
  explicit Tween(std::shared_ptr<detail::TweenState> state) : state_(std::move(state)) {}

 private:
  std::shared_ptr<detail::TweenState> state_;
};

class Tweens {
 public:
  // Sets a transform's local or world position the way the transform tweens do: on a UI rect the anchored position
  // moves along, so that the layout keeps the new place.
  static void PlaceLocal(Transform& transform, Vector3 localPosition);
  static void PlaceWorld(Transform& transform, Vector3 worldPosition);

  // A value from what `get` gives when the tween starts to `to`. A target makes the tween end with it.
  static Tween To(std::function<float()> get, std::function<void(float)> set, float to, float duration,
                  Handle<Object> target = {});
  static Tween To(std::function<Vector3()> get, std::function<void(Vector3)> set, Vector3 to, float duration,
                  Handle<Object> target = {});
  // A colour from what `get` gives when the tween starts to `to`, each channel (alpha too) eased alike.
  static Tween To(std::function<Color()> get, std::function<void(Color)> set, Color to, float duration,
                  Handle<Object> target = {});
  // A colour property of a material ("_Color", "_EmissionColor"), from its value when the tween starts; the material
  // is the target, so the tween ends with it.
  static Tween MaterialColor(Material& material, std::string property, Color to, float duration);
  // Transform tweens in world space (Move*) or the parent's (LocalMove), with the transform as their target.
  static Tween Move(Transform& transform, Vector3 to, float duration);
  static Tween MoveX(Transform& transform, float to, float duration);
  static Tween MoveY(Transform& transform, float to, float duration);
  static Tween MoveZ(Transform& transform, float to, float duration);
  static Tween LocalMove(Transform& transform, Vector3 to, float duration);
  static Tween LocalMoveX(Transform& transform, float to, float duration);
  static Tween LocalMoveY(Transform& transform, float to, float duration);
  static Tween LocalMoveZ(Transform& transform, float to, float duration);
  // Moves the world position through `points` (the first is where it starts) along a Catmull-Rom curve, in full 3D,
  // each segment drawn as `samplesPerSegment` straight pieces and the whole way taken at an even speed.
  static Tween Path(Transform& transform, std::vector<Vector3> points, float duration, int samplesPerSegment = 10);
  // Punches the local position by `punch` and springs back to where it stood: `vibrato` swings over the duration,
  // each the last one's size times -`elasticity` (0 to 1: 0 only goes out and back), fading out to rest.
  static Tween PunchPosition(Transform& transform, Vector3 punch, float duration, int vibrato = 10,
                             float elasticity = 1);
  static Tween Scale(Transform& transform, Vector3 to, float duration);
  // Rotations to Euler angles in degrees, in world space or the parent's; each axis takes the shorter way round.
  static Tween Rotate(Transform& transform, Vector3 toDegrees, float duration);
  static Tween LocalRotate(Transform& transform, Vector3 toDegrees, float duration);
  // Shakes the local position (or local rotation, in degrees) about where it stands when the shake starts, and puts
  // it back there at the end: `vibrato` moves a second (at least 1), each `strength` per axis at most, fading out
  // over the duration; `randomness` (0 to 180 degrees) is how far each move turns from the opposite of the last one.
  static Tween ShakePosition(Transform& transform, float duration, Vector3 strength, int vibrato = 10,
                             float randomness = 90);
  static Tween ShakeRotation(Transform& transform, float duration, Vector3 strengthDegrees, int vibrato = 10,
                             float randomness = 90);
  // Calls `call` once `seconds` have passed, in game time or, with `ignoreTimeScale`, in real time.
  static Tween DelayedCall(float seconds, std::function<void()> call, bool ignoreTimeScale = false);
  // Calls the method of that name (declared in the type's description, taking no values) on `target` once `seconds`
  // of game time have passed; nothing when the target is gone by then. A name the type lacks raises MissingKey now.
  static Tween Invoke(Object& target, std::string_view method, float seconds);
  // An empty sequence, playing from now: its parts run one after another.
  static Tween Sequence();

  // Kills every tween whose target is `target`, and every sequence that holds one; the number killed.
  static std::size_t Kill(const Object& target, bool complete = false);
  // Kills every tween set to `id` (SetId); the number killed.
  static std::size_t Kill(std::string_view id, bool complete = false);
  static std::size_t KillAll(bool complete = false);
  // Kills every tween (and sequence holding one) whose target passes `test`; the number killed. Tweens without a
  // target are left alone.
  static std::size_t KillWhere(const std::function<bool(const Object& target)>& test, bool complete = false);
  // Tweens playing or waiting for their delay.
  static std::size_t ActiveCount();

  // Advances every tween; the frame loop calls it once a frame with the frame's scaled and unscaled seconds.
  static void Update(float scaledSeconds, float unscaledSeconds);
};

}  // namespace platform
