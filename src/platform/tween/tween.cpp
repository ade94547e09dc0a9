/*
 * Plays values over time: tweens, sequences of them and delayed calls, stepped once a frame. The
 * factories fill a TweenState with a `start` closure that reads the beginning value and an `apply`
 * closure that writes the eased one, and Add puts it on the run's playing list. The list's frame
 * hook calls Update, which uses up the delay and then goes through Advance, Goto and Finish. A
 * Tween is a handle sharing that state, so its setters still act after the tween was added. A
 * sequence drives its parts itself; Update passes over nested tweens and drops them from the list.
 * Killed or completed tweens leave the list at the end of Update.
 */
#include "platform/tween/tween.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <stdexcept>
#include <vector>

#include "platform/core/error.h"
#include "platform/core/random.h"
#include "platform/core/run_local.h"
#include "platform/reflect/type.h"
#include "platform/render/material.h"
#include "platform/scene/frame_loop.h"
#include "platform/scene/scene_object.h"

namespace platform {

// Maps a time fraction, clamped to 0 to 1, to a progress fraction. The back and elastic curves
// leave that range on the way, so what receives the result must cope with values below 0 or above
// 1.
float EaseValue(Ease ease, float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  constexpr float kPi = std::numbers::pi_v<float>;
  switch (ease) {
    case Ease::kLinear:
      return t;
    case Ease::kInSine:
      return 1 - std::cos(t * kPi / 2);
    case Ease::kOutSine:
      return std::sin(t * kPi / 2);
    case Ease::kInOutSine:
      return -(std::cos(kPi * t) - 1) / 2;
    case Ease::kInQuad:
      return t * t;
    case Ease::kOutQuad:
      return 1 - (1 - t) * (1 - t);
    case Ease::kInOutQuad:
      // Two mirrored halves that meet at 0.5: t = 0.25 gives 0.125 and t = 0.75 gives 1 - 0.25 / 2
      // = 0.875. The cubic and quintic in-out curves are built the same way.
      return t < 0.5f ? 2 * t * t : 1 - std::pow(-2 * t + 2, 2.0f) / 2;
    case Ease::kInCubic:
      return t * t * t;
    case Ease::kOutCubic:
      return 1 - std::pow(1 - t, 3.0f);
    case Ease::kInOutCubic:
      return t < 0.5f ? 4 * t * t * t : 1 - std::pow(-2 * t + 2, 3.0f) / 2;
    case Ease::kInQuint:
      return t * t * t * t * t;
    case Ease::kOutQuint:
      return 1 - std::pow(1 - t, 5.0f);
    case Ease::kInOutQuint:
      return t < 0.5f ? 16 * t * t * t * t * t : 1 - std::pow(-2 * t + 2, 5.0f) / 2;
    case Ease::kOutBack: {
      // c1 sets how far the curve overshoots: with this value it peaks at about 1.1 near t = 0.58
      // and then settles back to 1.
      constexpr float c1 = 1.70158f;
      constexpr float c3 = c1 + 1;
      return 1 + c3 * std::pow(t - 1, 3.0f) + c1 * std::pow(t - 1, 2.0f);
    }
    case Ease::kInOutBack: {
      constexpr float c2 = 1.70158f * 1.525f;
      // The first half dips below 0 (about -0.1 at t = 0.25) and the second rises above 1 by the
      // same amount.
      return t < 0.5f ? (std::pow(2 * t, 2.0f) * ((c2 + 1) * 2 * t - c2)) / 2
                      : (std::pow(2 * t - 2, 2.0f) * ((c2 + 1) * (t * 2 - 2) + c2) + 2) / 2;
    }
    case Ease::kOutExpo:
      // The formula alone would end at 1 - 1/1024, a little short of the goal, so the end is
      // returned as exactly 1.
      return t >= 1 ? 1 : 1 - std::pow(2.0f, -10 * t);
    case Ease::kOutElastic: {
      // The ends are returned as they are because the formula gives about 1.0005 at t = 1, which
      // would leave the value slightly off its goal.
      if (t <= 0 || t >= 1) return t;
      constexpr float c4 = 2 * kPi / 3;
      return std::pow(2.0f, -10 * t) * std::sin((t * 10 - 0.75f) * c4) + 1;
    }
  }
  return t;
}

namespace detail {

// The state of one tween, shared by the playing list, the Tween handles and any sequence it is
// part of. `killed` and `complete` are never cleared once set, so a finished tween cannot be
// played again. Killing with completion sets both.
struct TweenState {
  Handle<Object> target;
  // Tells a tween that never had a target from one whose target has gone; a null handle alone
  // looks the same in both cases.
  bool hasTarget = false;
  float duration = 0;
  float delay = 0;
  float elapsed = 0;  // of the duration, after the delay
  float waited = 0;   // of the delay
  Ease ease = Ease::kOutQuad;
  bool unscaled = false;
  bool started = false;
  bool complete = false;
  bool killed = false;
  bool nested = false;               // plays as part of a sequence
  std::function<void()> start;       // takes the start value
  std::function<void(float)> apply;  // the eased fraction
  std::function<void()> onComplete;
  std::function<void()> onUpdate;
  std::string id;
  // Sequence parts, by their start time within the sequence.
  struct Part {
    // `at` must not decrease from part to part, because Goto stops at the first part that is not
    // due. The append methods keep to this by placing parts at the sequence's end, which only
    // moves later.
    float at = 0;
    std::shared_ptr<TweenState> tween;  // or
    std::function<void()> call;
    bool called = false;
  };
  bool sequence = false;
  std::vector<Part> parts;

  bool TargetGone() const { return hasTarget && !target; }

  // Moves the tween to `time` of its duration; a sequence moves its parts. Calls out: may kill anything.
  void Goto(float time) {
    if (!started) {
      // Set before the call, so that a start function which comes back into Goto, by completing
      // this tween for example, does not run twice.
      started = true;
      if (start) start();
    }
    // Time beyond the end is cut off here, so a long frame lands exactly on the end value.
    elapsed = std::min(time, duration);
    if (sequence) {
      // A long step plays every part it reaches, in order: with a 2 second tween at 0 and a 3
      // second one at 2, a step to 5 finishes both. `killed` is tested before each part, so a
      // callback that kills the sequence stops the parts after it.
      for (std::size_t i = 0; i < parts.size() && !killed; ++i) {
        Part& part = parts[i];
        if (elapsed < part.at) break;
        if (part.tween) {
          // Parts get time counted from their own start: at 2.5 seconds, a part placed at 2 is
          // advanced to 0.5. Their `waited` and `delay` are not used here, since Append has
          // already added the delay to `at`.
          if (!part.tween->complete && !part.tween->killed) part.tween->Advance(elapsed - part.at);
        } else if (!part.called) {
          part.called = true;
          if (part.call) part.call();
        }
      }
    } else if (apply) {
      // A tween without duration goes straight to its end value, which also avoids dividing by
      // zero. A sequence never comes here, so its own ease has no effect.
      apply(duration > 0 ? EaseValue(ease, elapsed / duration) : 1.0f);
    }
    if (onUpdate && !killed) {
      // Runs a copy, so that a callback which replaces onUpdate does not destroy the function
      // being executed.
      auto call = onUpdate;
      call();
    }
  }

  // Plays the tween up to `time` of its duration, completing it at its end.
  void Advance(float time) {
    // A tween whose target has gone ends silently: it is killed without applying a value or
    // calling onUpdate or onComplete.
    if (TargetGone()) {
      killed = true;
      return;
    }
    Goto(time);
    // Tested again because the calls made in Goto may have killed this tween, and then onComplete
    // must not run.
    if (!killed && elapsed >= duration) Finish();
  }

  void Finish() {
    if (complete || killed) return;
    // Set before the callback, so that code in it already sees the tween as complete and a Kill
    // from there does nothing.
    complete = true;
    if (onComplete) {
      auto call = onComplete;
      call();
    }
  }

  // Looks into nested parts as well, so killing by the target of one part ends the whole sequence
  // around it.
  bool Holds(const Object& object) const {
    if (hasTarget && target.Get() == &object) return true;
    return std::any_of(parts.begin(), parts.end(), [&](const Part& p) { return p.tween && p.tween->Holds(object); });
  }

  void Kill(bool toEnd) {
    if (killed || complete) return;
    // Completing jumps over any delay left, reads the start value if the tween had not begun,
    // applies the end and runs the callbacks. In a sequence this plays the remaining parts too.
    // With the target gone none of that happens.
    if (toEnd && !TargetGone()) {
      Goto(duration);
      Finish();
    }
    killed = true;
  }
};

}  // namespace detail

namespace {

using detail::TweenState;

struct TweenList {
  std::vector<std::shared_ptr<TweenState>> playing;
  TweenList() {
    // Hooked in the constructor, so a list is stepped from the moment it exists and callers of Add
    // need not register anything.
    FrameLoop::Hook(FramePhase::kFrame).Add([] { Tweens::Update(Time::Delta(), Time::UnscaledDelta()); });
  }
};

RunLocal<TweenList> g_tweens;

// The list holds its own reference, so a tween plays on even when the caller drops the returned
// handle.
Tween Add(std::shared_ptr<TweenState> state) {
  g_tweens->playing.push_back(state);
  return Tween(std::move(state));
}

Transform* Follow(const Handle<Transform>& handle) { return handle.Get(); }

}  // namespace

void Tweens::PlaceLocal(Transform& transform, Vector3 localPosition) {
  if (transform.IsUiRect()) {
    auto& rect = static_cast<UiRect&>(transform);
    // An element that has not been laid out since it was shown may still stand where its template put it.
    rect.ApplyAnchors();
    // Read after ApplyAnchors, which may have moved the element; an older value would give a wrong
    // shift. The anchored position then moves by the same amount as the local one: going from
    // local x 10 to 25 takes anchored x from 4 to 19.
    const Vector3 old = transform.LocalPosition();
    rect.SetAnchoredPosition(rect.AnchoredPosition() + Vector2(localPosition.x - old.x, localPosition.y - old.y));
  }
  // Done for UI elements too, as the anchored shift above has only x and y and would lose the z.
  transform.SetLocalPosition(localPosition);
}

void Tweens::PlaceWorld(Transform& transform, Vector3 worldPosition) {
  const Transform* parent = transform.Parent();
  // Goes through PlaceLocal so that UI elements keep their anchored position in step. Without a
  // parent, world and local are the same.
  Tweens::PlaceLocal(transform, parent ? parent->InverseTransformPoint(worldPosition) : worldPosition);
}

bool Tween::IsActive() const { return state_ && !state_->killed && !state_->complete; }
bool Tween::IsComplete() const { return state_ && state_->complete; }
void Tween::Kill(bool complete) {
  if (state_) state_->Kill(complete);
}
float Tween::Duration() const { return state_ ? state_->duration : 0; }
// Leaves out the delay, so it stays 0 until the delay has passed.
float Tween::Elapsed() const { return state_ ? state_->elapsed : 0; }

Tween& Tween::SetEase(Ease ease) {
  if (state_) state_->ease = ease;
  return *this;
}
Tween& Tween::SetDelay(float seconds) {
  // Negative and non-finite delays become 0. Once a tween has been appended to a sequence a new
  // delay no longer moves it, because Append has fixed its place.
  if (state_) state_->delay = std::isfinite(seconds) ? std::max(0.0f, seconds) : 0;
  return *this;
}
Tween& Tween::SetUpdate(bool unscaled) {
  if (state_) state_->unscaled = unscaled;
  return *this;
}
Tween& Tween::SetTarget(Handle<Object> target) {
  if (state_) {
    state_->target = target;
    // An empty handle takes the target away, and the tween then plays without depending on any
    // object.
    state_->hasTarget = static_cast<bool>(target);
  }
  return *this;
}
Tween& Tween::SetId(std::string id) {
  if (state_) state_->id = std::move(id);
  return *this;
}
const std::string& Tween::Id() const {
  // A static empty string gives handles without a state something lasting to return a reference
  // to.
  static const std::string kNone;
  return state_ ? state_->id : kNone;
}
Tween& Tween::OnUpdate(std::function<void()> call) {
  if (state_) state_->onUpdate = std::move(call);
  return *this;
}
Tween& Tween::OnComplete(std::function<void()> call) {
  if (state_) state_->onComplete = std::move(call);
  return *this;
}

Tween& Tween::Append(Tween tween) {
  if (!state_ || !state_->sequence) throw std::logic_error("Append on a tween that is no sequence");
  // An empty tween is ignored, and so is the sequence itself, which would otherwise hold itself
  // and advance itself without end.
  if (!tween.state_ || tween.state_ == state_) return *this;
  // From here on Update no longer plays the tween by itself; the shared pointer in the part keeps
  // it alive after the list drops it.
  tween.state_->nested = true;
  const float at = state_->duration;
  state_->parts.push_back({at, tween.state_, {}});
  // The delay and duration are read now, so set them before appending. In a sequence 2 seconds
  // long, a tween with delay 0.5 and duration 1 starts at 2.5 and makes the sequence 3.5 long.
  state_->duration = at + tween.state_->delay + tween.state_->duration;
  // The part's own delay is part of its place in the sequence.
  state_->parts.back().at = at + tween.state_->delay;
  return *this;
}

Tween& Tween::AppendInterval(float seconds) {
  if (!state_ || !state_->sequence) throw std::logic_error("AppendInterval on a tween that is no sequence");
  // A pause is nothing but extra duration: no part is added, and whatever is appended next starts
  // after it.
  if (std::isfinite(seconds) && seconds > 0) state_->duration += seconds;
  return *this;
}

Tween& Tween::AppendCallback(std::function<void()> call) {
  if (!state_ || !state_->sequence) throw std::logic_error("AppendCallback on a tween that is no sequence");
  // Takes no time of its own, so callbacks appended one after another share a start time and run
  // in the order they were added. One placed at the very end still runs, since a part is due once
  // the elapsed time equals its start.
  state_->parts.push_back({state_->duration, nullptr, std::move(call)});
  return *this;
}

Tween Tweens::To(std::function<float()> get, std::function<void(float)> set, float to, float duration,
                 Handle<Object> target) {
  auto state = std::make_shared<TweenState>();
  // A negative or non-finite duration becomes 0, which makes the tween jump to its goal on its
  // first step.
  state->duration = std::isfinite(duration) ? std::max(0.0f, duration) : 0;
  // Shared by the two closures: `start` fills it on the first step, after any delay, so the tween
  // sets out from the value as it is then and not as it was at creation.
  auto from = std::make_shared<float>(0);
  state->start = [get, from] { *from = get(); };
  // The fraction is not clamped, so an overshooting ease passes the goal: from 10 to 20 at 1.1
  // gives 21.
  state->apply = [set, from, to](float f) { set(*from + (to - *from) * f); };
  Tween tween = Add(std::move(state));
  if (target) tween.SetTarget(target);
  return tween;
}

Tween Tweens::To(std::function<Vector3()> get, std::function<void(Vector3)> set, Vector3 to, float duration,
                 Handle<Object> target) {
  auto state = std::make_shared<TweenState>();
  state->duration = std::isfinite(duration) ? std::max(0.0f, duration) : 0;
  auto from = std::make_shared<Vector3>(0, 0, 0);
  state->start = [get, from] { *from = get(); };
  state->apply = [set, from, to](float f) { set(*from + (to - *from) * f); };
  Tween tween = Add(std::move(state));
  if (target) tween.SetTarget(target);
  return tween;
}

Tween Tweens::To(std::function<Color()> get, std::function<void(Color)> set, Color to, float duration,
                 Handle<Object> target) {
  auto state = std::make_shared<TweenState>();
  state->duration = std::isfinite(duration) ? std::max(0.0f, duration) : 0;
  auto from = std::make_shared<Color>();
  state->start = [get, from] { *from = get(); };
  // Blends the four channels separately and without clamping, so overshooting eases can produce
  // channels outside the range of the two colours.
  state->apply = [set, from, to](float f) {
    set({from->r + (to.r - from->r) * f, from->g + (to.g - from->g) * f, from->b + (to.b - from->b) * f,
         from->a + (to.a - from->a) * f});
  };
  Tween tween = Add(std::move(state));
  if (target) tween.SetTarget(target);
  return tween;
}

Tween Tweens::MaterialColor(Material& material, std::string property, Color to, float duration) {
  // The closures keep a handle instead of the reference, as the material may go away before the
  // tween ends. It is also the tween's target, so Tweens::Kill finds the tween by its material.
  const Handle<Material> handle(&material);
  return To([handle, property] { return handle ? handle->GetColor(property) : Color{}; },
            [handle, property](Color c) {
              if (Material* m = handle.Get()) m->SetColor(property, c);
            },
            to, duration, Handle<Object>(&material));
}

namespace {

// A transform tween on one axis (0, 1, 2) of the world position.
Tween MoveAxis(Transform& transform, int axis, float to, float duration) {
  Handle<Transform> handle(transform);
  return Tweens::To(
      [handle, axis] {
        const Transform* t = Follow(handle);
        return t ? t->Position()[axis] : 0.0f;
      },
      [handle, axis](float v) {
        if (Transform* t = Follow(handle)) {
          // Reads the position afresh on each step and replaces one axis, so tweens on different
          // axes of one transform can run together. Move writes all three axes and would override
          // them.
          Vector3 p = t->Position();
          p[axis] = v;
          Tweens::PlaceWorld(*t, p);
        }
      },
      to, duration, Handle<Object>(transform));
}

}  // namespace

Tween Tweens::Move(Transform& transform, Vector3 to, float duration) {
  Handle<Transform> handle(transform);
  return To(
      [handle] {
        return Follow(handle) ? Follow(handle)->Position() : Vector3{0, 0, 0};
      },
      [handle](Vector3 v) {
        if (Transform* t = Follow(handle)) Tweens::PlaceWorld(*t, v);
      },
      to, duration, Handle<Object>(transform));
}
Tween Tweens::MoveX(Transform& transform, float to, float duration) { return MoveAxis(transform, 0, to, duration); }
Tween Tweens::MoveY(Transform& transform, float to, float duration) { return MoveAxis(transform, 1, to, duration); }
Tween Tweens::MoveZ(Transform& transform, float to, float duration) { return MoveAxis(transform, 2, to, duration); }

Tween Tweens::LocalMove(Transform& transform, Vector3 to, float duration) {
  Handle<Transform> handle(transform);
  return To(
      [handle] {
        return Follow(handle) ? Follow(handle)->LocalPosition() : Vector3{0, 0, 0};
      },
      [handle](Vector3 v) {
        if (Transform* t = Follow(handle)) Tweens::PlaceLocal(*t, v);
      },
      to, duration, Handle<Object>(transform));
}

namespace {

Tween LocalMoveAxis(Transform& transform, int axis, float to, float duration) {
  Handle<Transform> handle(transform);
  return Tweens::To(
      [handle, axis] {
        const Transform* t = Follow(handle);
        return t ? t->LocalPosition()[axis] : 0.0f;
      },
      [handle, axis](float v) {
        if (Transform* t = Follow(handle)) {
          // As in MoveAxis, the other two axes keep whatever value they have at this step.
          Vector3 p = t->LocalPosition();
          p[axis] = v;
          Tweens::PlaceLocal(*t, p);
        }
      },
      to, duration, Handle<Object>(transform));
}

// The point at `u` (0 to 1) of the Catmull-Rom segment from p1 to p2, with p0 and p3 its neighbours.
Vector3 CatmullRom(const Vector3& p0, const Vector3& p1, const Vector3& p2, const Vector3& p3, float u) {
  const float u2 = u * u;
  const float u3 = u2 * u;
  // At u = 0 the terms leave p1 and at u = 1 they add up to p2, so neighbouring segments meet
  // exactly on the control points.
  return 0.5f * ((2.0f * p1) + (p2 - p0) * u + (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3) * u2 +
                 (3.0f * p1 - p0 - 3.0f * p2 + p3) * u3);
}

}  // namespace

Tween Tweens::LocalMoveX(Transform& transform, float to, float duration) {
  return LocalMoveAxis(transform, 0, to, duration);
}
Tween Tweens::LocalMoveY(Transform& transform, float to, float duration) {
  return LocalMoveAxis(transform, 1, to, duration);
}
Tween Tweens::LocalMoveZ(Transform& transform, float to, float duration) {
  return LocalMoveAxis(transform, 2, to, duration);
}

// Moves through world-space points at a pace set by the distance walked, so that unevenly spaced
// points do not change the speed; the ease then acts on that distance. The transform's own
// position is not part of the curve: the first step puts it at or near the first point.
Tween Tweens::Path(Transform& transform, std::vector<Vector3> points, float duration, int samplesPerSegment) {
  Handle<Transform> handle(transform);
  // The curve as a polyline with the length walked up to each of its points.
  struct Line {
    std::vector<Vector3> points;
    std::vector<float> walked;
  };
  auto line = std::make_shared<Line>();
  const int samples = std::max(1, samplesPerSegment);
  if (points.size() < 2) {
    // A single point is held for the whole duration, and an empty list moves nothing.
    line->points = points;
  } else {
    const std::size_t n = points.size();
    line->points.push_back(points[0]);
    for (std::size_t i = 0; i + 1 < n; ++i) {
      // The ends are their own outer neighbours' mirror images, so the curve starts and ends on the points.
      const Vector3 p0 = i == 0 ? points[0] * 2.0f - points[1] : points[i - 1];
      const Vector3 p3 = i + 2 < n ? points[i + 2] : points[n - 1] * 2.0f - points[n - 2];
      // Starts at 1 because the segment's first point is already there as the end of the one
      // before. Three points with 10 samples give 1 + 2 * 10 = 21 line points.
      for (int k = 1; k <= samples; ++k) {
        line->points.push_back(
            CatmullRom(p0, points[i], points[i + 1], p3, static_cast<float>(k) / static_cast<float>(samples)));
      }
    }
  }
  float total = 0;
  for (std::size_t i = 0; i < line->points.size(); ++i) {
    if (i > 0) total += glm::length(line->points[i] - line->points[i - 1]);
    // The lengths start at 0 and never decrease, which the binary search in `apply` depends on.
    line->walked.push_back(total);
  }
  auto state = std::make_shared<TweenState>();
  state->duration = std::isfinite(duration) ? std::max(0.0f, duration) : 0;
  state->apply = [handle, line](float f) {
    Transform* t = Follow(handle);
    if (!t || line->points.empty()) return;
    const float at = f * line->walked.back();
    const auto it = std::lower_bound(line->walked.begin(), line->walked.end(), at);
    // Finds the piece that holds the distance: with lengths 0, 3 and 7, a distance of 5 gives
    // index 2 and a part of (5 - 3) / 4 = 0.5. The minimum of 1 leaves a point before it to start
    // from when the distance is 0.
    const std::size_t i = static_cast<std::size_t>(std::max<std::ptrdiff_t>(1, it - line->walked.begin()));
    // Reached for a single point or when an overshooting ease asks for more than the whole length;
    // the transform then stays on the last point.
    if (i >= line->points.size()) {
      Tweens::PlaceWorld(*t, line->points.back());
      return;
    }
    const float span = line->walked[i] - line->walked[i - 1];
    // Repeated points make a piece of no length, which would divide by zero, so its end is taken.
    // The clamp holds fractions below 0 at the first point.
    const float part = span > 0 ? std::clamp((at - line->walked[i - 1]) / span, 0.0f, 1.0f) : 1.0f;
    Tweens::PlaceWorld(*t, line->points[i - 1] + (line->points[i] - line->points[i - 1]) * part);
  };
  Tween tween = Add(std::move(state));
  tween.SetTarget(Handle<Object>(transform));
  return tween;
}

Tween Tweens::PunchPosition(Transform& transform, Vector3 punch, float duration, int vibrato, float elasticity) {
  Handle<Transform> handle(transform);
  auto state = std::make_shared<TweenState>();
  state->duration = std::isfinite(duration) ? std::max(0.0f, duration) : 0;
  // The sine and the fade shape the motion already, so time runs evenly unless the caller sets
  // another ease.
  state->ease = Ease::kLinear;
  auto origin = std::make_shared<Vector3>(0, 0, 0);
  const float swings = static_cast<float>(std::max(1, vibrato));
  const float spring = std::clamp(std::isfinite(elasticity) ? elasticity : 1.0f, 0.0f, 1.0f);
  // The rest position is read on the first step. Later steps are offsets from it, so other moves
  // of this transform made during the punch are overwritten.
  state->start = [handle, origin] {
    if (const Transform* t = Follow(handle)) *origin = t->LocalPosition();
  };
  state->apply = [handle, origin, punch, swings, spring](float f) {
    Transform* t = Follow(handle);
    if (!t) return;
    // Out to the punch and back once without elasticity; with it, swings on both sides that fade to rest.
    const float wave = std::sin(f * kPi * (spring > 0 ? swings : 1.0f));
    // Elasticity scales the swings against the punch. With vibrato 2, elasticity 0.5 and a punch
    // of 10, the offset is 1 * 0.75 * 10 = 7.5 at a quarter of the time and -0.5 * 0.25 * 10 =
    // -1.25 at three quarters.
    const float side = wave < 0 ? spring : 1.0f;
    // From f = 1 on the offset is exactly 0, so the transform ends where it began, even with an
    // ease that overshoots.
    const float offset = f >= 1 ? 0.0f : wave * side * (1 - f);
    Tweens::PlaceLocal(*t, *origin + punch * offset);
  };
  Tween tween = Add(std::move(state));
  tween.SetTarget(Handle<Object>(transform));
  return tween;
}

Tween Tweens::Scale(Transform& transform, Vector3 to, float duration) {
  Handle<Transform> handle(transform);
  return To(
      [handle] {
        return Follow(handle) ? Follow(handle)->LocalScale() : Vector3{1, 1, 1};
      },
      [handle](Vector3 v) {
        if (Transform* t = Follow(handle)) t->SetLocalScale(v);
      },
      to, duration, Handle<Object>(transform));
}

namespace {

// The way from `from` to `to` in degrees, each axis taking the shorter way round.
Vector3 ShortestDegrees(Vector3 from, Vector3 to) {
  Vector3 d = to - from;
  for (int i = 0; i < 3; ++i) {
    // Brings the difference into -180 to 180: from 350 to 10 is -340, which becomes +20. Whole
    // turns vanish, so asking for 360 degrees more does not spin.
    d[i] = std::remainder(d[i], 360.0f);
  }
  return d;
}

Tween RotateTo(Transform& transform, Vector3 toDegrees, float duration, bool local) {
  Handle<Transform> handle(transform);
  auto state = std::make_shared<TweenState>();
  state->duration = std::isfinite(duration) ? std::max(0.0f, duration) : 0;
  auto from = std::make_shared<Vector3>(0, 0, 0);
  auto way = std::make_shared<Vector3>(0, 0, 0);
  // The way round is worked out on the first step, from the angles the transform has then.
  state->start = [handle, from, way, toDegrees, local] {
    if (const Transform* t = Follow(handle)) *from = local ? t->LocalEulerAngles() : t->EulerAnglesWorld();
    *way = ShortestDegrees(*from, toDegrees);
  };
  state->apply = [handle, from, way, local](float f) {
    Transform* t = Follow(handle);
    if (!t) return;
    // The three Euler angles are blended separately, not the rotation as a whole. At f = 1 the sum
    // equals the asked angles up to whole turns, which is the same rotation.
    const Quaternion q = Euler(*from + *way * f);
    if (local) {
      t->SetLocalRotation(q);
    } else {
      t->SetRotation(q);
    }
  };
  Tween tween = Add(std::move(state));
  tween.SetTarget(Handle<Object>(transform));
  return tween;
}

// A shake: `set` receives the offset from the value at the start; the last step sets it back to no offset.
Tween Shake(Transform& transform, float duration, Vector3 strength, int vibrato, float randomness,
            std::function<Vector3(const Transform&)> get, std::function<void(Transform&, Vector3)> set) {
  Handle<Transform> handle(transform);
  auto state = std::make_shared<TweenState>();
  state->duration = std::isfinite(duration) ? std::max(0.0f, duration) : 0;
  state->ease = Ease::kLinear;
  // The offsets to pass through, one per move, decided when the shake starts.
  struct Path {
    Vector3 origin{0, 0, 0};
    std::vector<Vector3> points;
  };
  auto path = std::make_shared<Path>();
  // Vibrato counts moves per second: 10 over half a second gives 5. At least one move is made,
  // even with no duration.
  const int moves = std::max(1, static_cast<int>(std::lround(std::max(1, vibrato) * state->duration)));
  const float turn = std::clamp(std::isfinite(randomness) ? randomness : 90.0f, 0.0f, 180.0f);
  state->start = [handle, path, moves, turn, strength, get] {
    if (const Transform* t = Follow(handle)) path->origin = get(*t);
    path->points.clear();
    Random& random = Random::Shared();
    float angle = random.Range(0.0f, 360.0f);
    for (int i = 0; i < moves; ++i) {
      // Weakens the moves evenly: with 5 moves the factors are 1, 0.8, 0.6, 0.4 and 0.2.
      const float fade = 1.0f - static_cast<float>(i) / static_cast<float>(moves);
      // Each move heads roughly opposite the last one, turned by up to `turn` degrees either way.
      angle += 180.0f + random.Range(-turn, turn);
      const float rad = angle * std::numbers::pi_v<float> / 180.0f;
      const float tilt = random.Range(-1.0f, 1.0f);
      const Vector3 dir(std::cos(rad), std::sin(rad), tilt);
      path->points.push_back(Vector3(dir.x * strength.x, dir.y * strength.y, dir.z * strength.z) * fade);
    }
    // The closing point of no offset brings the shake back to its origin, so there is one more
    // point than there are moves.
    path->points.push_back(Vector3(0, 0, 0));
  };
  state->apply = [handle, path, set](float f) {
    Transform* t = Follow(handle);
    if (!t || path->points.empty()) return;
    // Every point gets an equal share of the time, and the offset runs straight from the one
    // before. With 6 points, f = 0.75 gives 4.5: halfway from the fifth point to the sixth.
    const float at = f * static_cast<float>(path->points.size());
    // At f = 1 the product equals the number of points, one past the last index, so it is held at
    // the last.
    const std::size_t i = std::min(path->points.size() - 1, static_cast<std::size_t>(at));
    const Vector3 before = i == 0 ? Vector3(0, 0, 0) : path->points[i - 1];
    const float part = f >= 1.0f ? 1.0f : at - static_cast<float>(i);
    const Vector3 offset = before + (path->points[i] - before) * part;
    set(*t, path->origin + offset);
  };
  Tween tween = Add(std::move(state));
  tween.SetTarget(Handle<Object>(transform));
  return tween;
}

}  // namespace

Tween Tweens::Rotate(Transform& transform, Vector3 toDegrees, float duration) {
  return RotateTo(transform, toDegrees, duration, false);
}
Tween Tweens::LocalRotate(Transform& transform, Vector3 toDegrees, float duration) {
  return RotateTo(transform, toDegrees, duration, true);
}

Tween Tweens::ShakePosition(Transform& transform, float duration, Vector3 strength, int vibrato, float randomness) {
  // Writes through PlaceLocal, so shaking a UI element moves its anchored position along and
  // brings it back at the end.
  return Shake(
      transform, duration, strength, vibrato, randomness, [](const Transform& t) { return t.LocalPosition(); },
      [](Transform& t, Vector3 v) { Tweens::PlaceLocal(t, v); });
}

Tween Tweens::ShakeRotation(Transform& transform, float duration, Vector3 strengthDegrees, int vibrato,
                            float randomness) {
  return Shake(
      transform, duration, strengthDegrees, vibrato, randomness,
      [](const Transform& t) { return t.LocalEulerAngles(); },
      [](Transform& t, Vector3 v) { t.SetLocalEulerAngles(v); });
}

// A sequence whose only part is the callback at its end. Even with 0 seconds the call waits for an
// Update with a positive step, and killing the tween with completion runs it at once.
Tween Tweens::DelayedCall(float seconds, std::function<void()> call, bool ignoreTimeScale) {
  auto state = std::make_shared<TweenState>();
  state->sequence = true;
  state->ease = Ease::kLinear;
  state->unscaled = ignoreTimeScale;
  state->duration = std::isfinite(seconds) ? std::max(0.0f, seconds) : 0;
  state->parts.push_back({state->duration, nullptr, std::move(call)});
  return Add(std::move(state));
}

Tween Tweens::Invoke(Object& target, std::string_view method, float seconds) {
  const MethodInfo* found = target.GetType().FindMethod(method);
  // Looked up now, so a wrong name throws at the caller and not later inside the frame loop.
  if (!found) throw MissingKey("no method " + std::string(method) + " on " + target.GetType().name);
  Handle<Object> handle(target);
  auto invoke = found->invoke;
  Tween call = DelayedCall(seconds, [handle, invoke] {
    if (Object* object = handle.Get()) invoke(object, {});
  });
  // As the target, the object ends the tween when it goes away, and Tweens::Kill on it cancels the
  // pending call.
  call.SetTarget(handle);
  return call;
}

// Starts with no duration, so it has to be filled before the next Update that steps it: an empty
// sequence completes there, and parts appended afterwards do not play.
Tween Tweens::Sequence() {
  auto state = std::make_shared<TweenState>();
  state->sequence = true;
  state->ease = Ease::kLinear;
  return Add(std::move(state));
}

std::size_t Tweens::Kill(const Object& target, bool complete) {
  if (!g_tweens.Exists()) return 0;
  const auto playing = g_tweens->playing;  // a completing tween may start or kill others
  std::size_t killed = 0;
  for (const auto& state : playing) {
    // The flags are read at each turn because completing an earlier tween may have ended this one.
    // Nested tweens are left to their sequence, so the count is of outermost tweens.
    if (state->nested || state->killed || state->complete || !state->Holds(target)) continue;
    state->Kill(complete);
    ++killed;
  }
  return killed;
}

std::size_t Tweens::Kill(std::string_view id, bool complete) {
  // An empty id is refused because tweens that were given none have an empty id too and would
  // match.
  if (!g_tweens.Exists() || id.empty()) return 0;
  const auto playing = g_tweens->playing;
  std::size_t killed = 0;
  for (const auto& state : playing) {
    // Only the outermost tween's own id is compared; the id of a part inside a sequence is not
    // found.
    if (state->nested || state->killed || state->complete || state->id != id) continue;
    state->Kill(complete);
    ++killed;
  }
  return killed;
}

std::size_t Tweens::KillAll(bool complete) {
  if (!g_tweens.Exists()) return 0;
  // Tweens started by completion callbacks during the walk are not in this copy, so they survive
  // the call.
  const auto playing = g_tweens->playing;
  std::size_t killed = 0;
  for (const auto& state : playing) {
    if (state->nested || state->killed || state->complete) continue;
    state->Kill(complete);
    ++killed;
  }
  return killed;
}

std::size_t Tweens::KillWhere(const std::function<bool(const Object& target)>& test, bool complete) {
  if (!g_tweens.Exists() || !test) return 0;
  const auto playing = g_tweens->playing;
  // A std::function because the lambda calls itself for nested sequences. The test sees live
  // targets only, and a tween with no target matches just through its parts.
  const std::function<bool(const TweenState&)> holds = [&](const TweenState& state) {
    if (state.hasTarget) {
      if (const Object* target = state.target.Get(); target && test(*target)) return true;
    }
    return std::any_of(state.parts.begin(), state.parts.end(),
                       [&](const TweenState::Part& p) { return p.tween && holds(*p.tween); });
  };
  std::size_t killed = 0;
  for (const auto& state : playing) {
    if (state->nested || state->killed || state->complete || !holds(*state)) continue;
    state->Kill(complete);
    ++killed;
  }
  return killed;
}

// Tweens still in their delay count as active, and a sequence counts as one whatever it holds.
std::size_t Tweens::ActiveCount() {
  if (!g_tweens.Exists()) return 0;
  return static_cast<std::size_t>(std::count_if(g_tweens->playing.begin(), g_tweens->playing.end(), [](const auto& s) {
    return !s->nested && !s->killed && !s->complete;
  }));
}

void Tweens::Update(float scaledSeconds, float unscaledSeconds) {
  TweenList& list = *g_tweens;
  // Walks a copy: a tween's calls may add and kill tweens; added ones start next frame.
  const auto playing = list.playing;
  for (const auto& state : playing) {
    if (state->nested || state->killed || state->complete) continue;
    float step = state->unscaled ? unscaledSeconds : scaledSeconds;
    // With scaled time standing still, scaled tweens are left untouched while unscaled ones play
    // on. Written this way round, the test also skips a step that is NaN.
    if (!(step > 0)) continue;
    try {
      if (state->waited < state->delay) {
        // The delay takes only what it needs and the rest of the step plays the tween: with 0.1 of
        // the delay left and a step of 0.3, the tween advances by 0.2 in the same frame.
        const float wait = std::min(step, state->delay - state->waited);
        state->waited += wait;
        step -= wait;
        if (state->waited < state->delay) continue;
      }
      state->Advance(state->elapsed + step);
    } catch (...) {
      // A tween whose calls throw is ended, so the error is not raised again every frame, and the
      // tweens after it still get their step.
      state->killed = true;
      FrameLoop::ReportCallbackError("tween");
    }
  }
  // Done after the walk, so tweens ended by others during it go as well. Handles keep their state,
  // so IsComplete still answers afterwards.
  std::erase_if(list.playing, [](const auto& s) { return s->nested || s->killed || s->complete; });
}

}  // namespace platform
