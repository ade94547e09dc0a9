#include "platform/tween/tween.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <stdexcept>
#include <vector>

#include "platform/core/random.h"
#include "platform/core/run_local.h"
#include "platform/scene/frame_loop.h"
#include "platform/scene/scene_object.h"

namespace platform {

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
      constexpr float c1 = 1.70158f;
      constexpr float c3 = c1 + 1;
      return 1 + c3 * std::pow(t - 1, 3.0f) + c1 * std::pow(t - 1, 2.0f);
    }
  }
  return t;
}

namespace detail {

struct TweenState {
  Handle<Object> target;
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
  bool nested = false;  // plays as part of a sequence
  std::function<void()> start;        // takes the start value
  std::function<void(float)> apply;   // the eased fraction
  std::function<void()> onComplete;
  std::function<void()> onUpdate;
  std::string id;
  // Sequence parts, by their start time within the sequence.
  struct Part {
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
      started = true;
      if (start) start();
    }
    elapsed = std::min(time, duration);
    if (sequence) {
      for (std::size_t i = 0; i < parts.size() && !killed; ++i) {
        Part& part = parts[i];
        if (elapsed < part.at) break;
        if (part.tween) {
          if (!part.tween->complete && !part.tween->killed) part.tween->Advance(elapsed - part.at);
        } else if (!part.called) {
          part.called = true;
          if (part.call) part.call();
        }
      }
    } else if (apply) {
      apply(duration > 0 ? EaseValue(ease, elapsed / duration) : 1.0f);
    }
    if (onUpdate && !killed) {
      auto call = onUpdate;
      call();
    }
  }

  // Plays the tween up to `time` of its duration, completing it at its end.
  void Advance(float time) {
    if (TargetGone()) {
      killed = true;
      return;
    }
    Goto(time);
    if (!killed && elapsed >= duration) Finish();
  }

  void Finish() {
    if (complete || killed) return;
    complete = true;
    if (onComplete) {
      auto call = onComplete;
      call();
    }
  }

  bool Holds(const Object& object) const {
    if (hasTarget && target.Get() == &object) return true;
    return std::any_of(parts.begin(), parts.end(), [&](const Part& p) { return p.tween && p.tween->Holds(object); });
  }

  void Kill(bool toEnd) {
    if (killed || complete) return;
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
    FrameLoop::Hook(FramePhase::kFrame).Add([] { Tweens::Update(Time::Delta(), Time::UnscaledDelta()); });
  }
};

RunLocal<TweenList> g_tweens;

Tween Add(std::shared_ptr<TweenState> state) {
  g_tweens->playing.push_back(state);
  return Tween(std::move(state));
}

Transform* Follow(const Handle<Transform>& handle) { return handle.Get(); }

}  // namespace

bool Tween::IsActive() const { return state_ && !state_->killed && !state_->complete; }
bool Tween::IsComplete() const { return state_ && state_->complete; }
void Tween::Kill(bool complete) {
  if (state_) state_->Kill(complete);
}
float Tween::Duration() const { return state_ ? state_->duration : 0; }
float Tween::Elapsed() const { return state_ ? state_->elapsed : 0; }

Tween& Tween::SetEase(Ease ease) {
  if (state_) state_->ease = ease;
  return *this;
}
Tween& Tween::SetDelay(float seconds) {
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
    state_->hasTarget = static_cast<bool>(target);
  }
  return *this;
}
Tween& Tween::SetId(std::string id) {
  if (state_) state_->id = std::move(id);
  return *this;
}
const std::string& Tween::Id() const {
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
  if (!tween.state_ || tween.state_ == state_) return *this;
  tween.state_->nested = true;
  const float at = state_->duration;
  state_->parts.push_back({at, tween.state_, {}});
  state_->duration = at + tween.state_->delay + tween.state_->duration;
  // The part's own delay is part of its place in the sequence.
  state_->parts.back().at = at + tween.state_->delay;
  return *this;
}

Tween& Tween::AppendInterval(float seconds) {
  if (!state_ || !state_->sequence) throw std::logic_error("AppendInterval on a tween that is no sequence");
  if (std::isfinite(seconds) && seconds > 0) state_->duration += seconds;
  return *this;
}

Tween& Tween::AppendCallback(std::function<void()> call) {
  if (!state_ || !state_->sequence) throw std::logic_error("AppendCallback on a tween that is no sequence");
  state_->parts.push_back({state_->duration, nullptr, std::move(call)});
  return *this;
}

Tween Tweens::To(std::function<float()> get, std::function<void(float)> set, float to, float duration,
                 Handle<Object> target) {
  auto state = std::make_shared<TweenState>();
  state->duration = std::isfinite(duration) ? std::max(0.0f, duration) : 0;
  auto from = std::make_shared<float>(0);
  state->start = [get, from] { *from = get(); };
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
          Vector3 p = t->Position();
          p[axis] = v;
          t->SetPosition(p);
        }
      },
      to, duration, Handle<Object>(transform));
}

}  // namespace

Tween Tweens::Move(Transform& transform, Vector3 to, float duration) {
  Handle<Transform> handle(transform);
  return To([handle] { return Follow(handle) ? Follow(handle)->Position() : Vector3{0, 0, 0}; },
            [handle](Vector3 v) {
              if (Transform* t = Follow(handle)) t->SetPosition(v);
            },
            to, duration, Handle<Object>(transform));
}
Tween Tweens::MoveX(Transform& transform, float to, float duration) { return MoveAxis(transform, 0, to, duration); }
Tween Tweens::MoveY(Transform& transform, float to, float duration) { return MoveAxis(transform, 1, to, duration); }
Tween Tweens::MoveZ(Transform& transform, float to, float duration) { return MoveAxis(transform, 2, to, duration); }

Tween Tweens::LocalMove(Transform& transform, Vector3 to, float duration) {
  Handle<Transform> handle(transform);
  return To([handle] { return Follow(handle) ? Follow(handle)->LocalPosition() : Vector3{0, 0, 0}; },
            [handle](Vector3 v) {
              if (Transform* t = Follow(handle)) t->SetLocalPosition(v);
            },
            to, duration, Handle<Object>(transform));
}

Tween Tweens::Scale(Transform& transform, Vector3 to, float duration) {
  Handle<Transform> handle(transform);
  return To([handle] { return Follow(handle) ? Follow(handle)->LocalScale() : Vector3{1, 1, 1}; },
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
  state->start = [handle, from, way, toDegrees, local] {
    if (const Transform* t = Follow(handle)) *from = local ? t->LocalEulerAngles() : t->EulerAnglesWorld();
    *way = ShortestDegrees(*from, toDegrees);
  };
  state->apply = [handle, from, way, local](float f) {
    Transform* t = Follow(handle);
    if (!t) return;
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
  const int moves = std::max(1, static_cast<int>(std::lround(std::max(1, vibrato) * state->duration)));
  const float turn = std::clamp(std::isfinite(randomness) ? randomness : 90.0f, 0.0f, 180.0f);
  state->start = [handle, path, moves, turn, strength, get] {
    if (const Transform* t = Follow(handle)) path->origin = get(*t);
    path->points.clear();
    Random& random = Random::Shared();
    float angle = random.Range(0.0f, 360.0f);
    for (int i = 0; i < moves; ++i) {
      const float fade = 1.0f - static_cast<float>(i) / static_cast<float>(moves);
      // Each move heads roughly opposite the last one, turned by up to `turn` degrees either way.
      angle += 180.0f + random.Range(-turn, turn);
      const float rad = angle * std::numbers::pi_v<float> / 180.0f;
      const float tilt = random.Range(-1.0f, 1.0f);
      const Vector3 dir(std::cos(rad), std::sin(rad), tilt);
      path->points.push_back(Vector3(dir.x * strength.x, dir.y * strength.y, dir.z * strength.z) * fade);
    }
    path->points.push_back(Vector3(0, 0, 0));
  };
  state->apply = [handle, path, set](float f) {
    Transform* t = Follow(handle);
    if (!t || path->points.empty()) return;
    const float at = f * static_cast<float>(path->points.size());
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
  return Shake(
      transform, duration, strength, vibrato, randomness, [](const Transform& t) { return t.LocalPosition(); },
      [](Transform& t, Vector3 v) { t.SetLocalPosition(v); });
}

Tween Tweens::ShakeRotation(Transform& transform, float duration, Vector3 strengthDegrees, int vibrato,
                            float randomness) {
  return Shake(
      transform, duration, strengthDegrees, vibrato, randomness,
      [](const Transform& t) { return t.LocalEulerAngles(); },
      [](Transform& t, Vector3 v) { t.SetLocalEulerAngles(v); });
}

Tween Tweens::DelayedCall(float seconds, std::function<void()> call, bool ignoreTimeScale) {
  auto state = std::make_shared<TweenState>();
  state->sequence = true;
  state->ease = Ease::kLinear;
  state->unscaled = ignoreTimeScale;
  state->duration = std::isfinite(seconds) ? std::max(0.0f, seconds) : 0;
  state->parts.push_back({state->duration, nullptr, std::move(call)});
  return Add(std::move(state));
}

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
    if (state->nested || state->killed || state->complete || !state->Holds(target)) continue;
    state->Kill(complete);
    ++killed;
  }
  return killed;
}

std::size_t Tweens::Kill(std::string_view id, bool complete) {
  if (!g_tweens.Exists() || id.empty()) return 0;
  const auto playing = g_tweens->playing;
  std::size_t killed = 0;
  for (const auto& state : playing) {
    if (state->nested || state->killed || state->complete || state->id != id) continue;
    state->Kill(complete);
    ++killed;
  }
  return killed;
}

std::size_t Tweens::KillAll(bool complete) {
  if (!g_tweens.Exists()) return 0;
  const auto playing = g_tweens->playing;
  std::size_t killed = 0;
  for (const auto& state : playing) {
    if (state->nested || state->killed || state->complete) continue;
    state->Kill(complete);
    ++killed;
  }
  return killed;
}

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
    if (!(step > 0)) continue;
    try {
      if (state->waited < state->delay) {
        const float wait = std::min(step, state->delay - state->waited);
        state->waited += wait;
        step -= wait;
        if (state->waited < state->delay) continue;
      }
      state->Advance(state->elapsed + step);
    } catch (...) {
      state->killed = true;
      FrameLoop::ReportCallbackError("tween");
    }
  }
  std::erase_if(list.playing, [](const auto& s) { return s->nested || s->killed || s->complete; });
}

}  // namespace platform
