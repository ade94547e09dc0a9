#include "kernel/timer.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/core/clock.h"

namespace GameEngine {

namespace {

// TEVE_ALWAYS never reports a negative elapsed time.
constexpr float kSmallestAlwaysElapsed = 0.001f;
constexpr float kAtOnce = -std::numeric_limits<float>::infinity();
constexpr float kNever = std::numeric_limits<float>::infinity();

// A reading safely before `x`, a sum of the given magnitudes: float rounding in the exact checks stays far inside.
float Earlier(float x, float magnitude) { return x - (1e-3f + magnitude * 1e-5f); }

}  // namespace

TimerEvent::TimerEvent(TimerEventType type, float src, float dest, float span, onEventFunc func, std::any data)
    : mType(type), mSource(src), mDest(dest), mSpan(span), mFunc(std::move(func)), mData(std::move(data)) {}

void TimerEvent::changed() {
  if (mTimer) mTimer->markChanged();
}

void TimerEvent::destroy() {
  mFunc = nullptr;
  mEnabled = false;
  AllocatedObject::destroy();
  changed();
}

void TimerEvent::setPause(bool val) {
  mIsPause = val;
  if (val) mPauseSecond = -1;
  changed();
}

void TimerEvent::setSource(float source) {
  mSource = source;
  changed();
}

void TimerEvent::setDestination(float dest) {
  mDest = dest;
  changed();
}

void TimerEvent::setEnabled(bool enabled) {
  mEnabled = enabled;
  changed();
}

void TimerEvent::update(float t) {
  if (!mEnabled || mIsNeedUnload) return;
  if (mIsPause) {
    // Only the time between the first and the last paused update is left out.
    if (mPauseSecond > 0) mInvalidTime += t - mPauseSecond;
    mPauseSecond = t;
    return;
  }
  const float e = t - mInvalidTime - mSource;
  switch (mType) {
    case TEVE_ALWAYS:
      call(e < 0 ? kSmallestAlwaysElapsed : e, false);
      break;
    case TEVE_ONCE:
      if (e >= mDest) {
        call(e, false);
        mIsNeedUnload = true;
      }
      break;
    case TEVE_UNTIL:
      if (e > mDest) {
        mIsNeedUnload = true;
        call(e, true);
      } else {
        periodic(t, e, false);
      }
      break;
    case TEVE_DELAY:
      if (e >= mDest) periodic(t, e, true);
      break;
    default:
      break;
  }
}

void TimerEvent::periodic(float t, float e, bool firstCall) {
  if (mSpan == 0) {
    call(e, false);
    return;
  }
  if (mLast == 0) {
    mLast = t;
    call(e, firstCall);
    return;
  }
  const float m = std::fmod(t - mLast, mSpan);
  // Frames longer than the tolerance can step over a period.
  if (RealEqual(mSpan - m, 0, kPeriodTolerance)) {
    mLast = t;
    call(e, false);
  }
}

float TimerEvent::nextPeriod() const {
  // A period within the tolerance (or below zero) can fire at any distance.
  if (!(mSpan > kPeriodTolerance + 0.01f)) return kAtOnce;
  return Earlier(mLast + mSpan - kPeriodTolerance, std::fabs(mLast) + std::fabs(mSpan));
}

float TimerEvent::nextWake() const {
  if (mIsDestroy || mIsNeedUnload) return kAtOnce;  // the walk takes it out
  if (!mEnabled) return kNever;
  if (mIsPause) return kAtOnce;  // paused updates count the paused time
  const float due = Earlier(mSource + mInvalidTime + mDest, std::fabs(mSource) + std::fabs(mInvalidTime) +
                                                                std::fabs(mDest));
  switch (mType) {
    case TEVE_ALWAYS:
      return kAtOnce;
    case TEVE_ONCE:
      return due;
    case TEVE_UNTIL:
      // Before its first call it calls at the next update; afterwards at its deadline or its next period.
      if (mSpan == 0 || mLast == 0) return kAtOnce;
      return std::min(due, nextPeriod());
    case TEVE_DELAY:
      if (mSpan == 0 || mLast == 0) return due;
      return std::max(due, nextPeriod());
    default:
      return kNever;
  }
}

Timer::Timer() { reset(); }

Timer::~Timer() {
  for (auto& event : mTimerEvents) event->mTimer = nullptr;
}

void Timer::reset() {
  mWatchStart = platform::GetClock().MonotonicNanos();
  mWatchStopped = -1;
  mCurrentEvent = nullptr;
  mTimeLastFrame = 0;
  mTimeSinceLastFrame = 0;
  mIsPause = false;
  mScale = 1;
}

void Timer::destroy() {
  if (mWatchStopped < 0) mWatchStopped = platform::GetClock().MonotonicNanos();
}

std::uint64_t Timer::getMilliseconds() const {
  const std::int64_t now = mWatchStopped >= 0 ? mWatchStopped : platform::GetClock().MonotonicNanos();
  const std::int64_t elapsed = now - mWatchStart;
  return elapsed > 0 ? static_cast<std::uint64_t>(elapsed / 1000000) : 0;
}

std::shared_ptr<TimerEvent> Timer::addTimerEvent(TimerEventType type, float second, float span,
                                                 TimerEvent::onEventFunc func, std::any data) {
  if (type == TEVE_NONE || (type == TEVE_ONCE && second == 0)) {
    if (func) func(0, data, false);
    return nullptr;
  }
  auto event = std::make_shared<TimerEvent>(type, getSeconds(), second, span, std::move(func), std::move(data));
  event->mTimer = this;
  mTimerEvents.push_back(event);
  mWakes.push_back(kAtOnce);
  return event;
}

void Timer::removeTimerEvent(TimerEvent* event) {
  if (!event) return;
  event->destroy();
  if (mIsUpdate) return;
  auto it = std::find_if(mTimerEvents.begin(), mTimerEvents.end(), [&](const auto& e) { return e.get() == event; });
  if (it != mTimerEvents.end()) eraseEvent(it);
}

void Timer::eraseEvent(std::vector<std::shared_ptr<TimerEvent>>::iterator it) {
  (*it)->mTimer = nullptr;
  mWakes.erase(mWakes.begin() + (it - mTimerEvents.begin()));
  mTimerEvents.erase(it);
}

void Timer::eraseAt(std::size_t index, TimerEvent* event) {
  // A callback may have started a nested update that moved the list; find the event again then.
  if (index < mTimerEvents.size() && mTimerEvents[index].get() == event) {
    eraseEvent(mTimerEvents.begin() + static_cast<std::ptrdiff_t>(index));
    return;
  }
  auto it = std::find_if(mTimerEvents.begin(), mTimerEvents.end(), [&](const auto& e) { return e.get() == event; });
  if (it != mTimerEvents.end()) eraseEvent(it);
}

bool Timer::update() {
  const float reading = getSeconds();
  mTimeSinceLastFrame = reading - mTimeLastFrame;
  mTimeLastFrame = reading;
  if (mIsPause) return false;

  // mIsUpdate is not cleared when a callback raises: removals until the next update stay marks, and that walk
  // carries them out. A walk started from inside a callback only marks too, so no event goes while it runs.
  mIsUpdate = true;
  struct ActiveWalk {
    int& count;
    explicit ActiveWalk(int& c) : count(++c) {}
    ~ActiveWalk() { --count; }
  } walk(mActiveWalks);
  const bool outermost = mActiveWalks == 1;
  const float t = reading * mScale;
  // A change made before this walk makes it update every event; one made during it, the rest of it and the next.
  const bool everyEvent = mChanged;
  mChanged = false;
  // Events added by a callback lie beyond the start of the walk and wait for the next frame.
  std::size_t i = mTimerEvents.size();
  while (i > 0) {
    if (!everyEvent && !mChanged) {
      const float* wakes = mWakes.data();
      std::size_t next = std::min(i, mWakes.size());
      while (next > 0 && t < wakes[next - 1]) --next;
      // The walk ends on the oldest event, skipped or not.
      if (next == 0) {
        if (!mTimerEvents.empty()) mCurrentEvent = mTimerEvents.front().get();
        break;
      }
      i = next;
    }
    --i;
    if (i >= mTimerEvents.size()) continue;
    TimerEvent* event = mTimerEvents[i].get();
    mCurrentEvent = event;
    if (event->isDestroy()) {
      if (outermost) eraseAt(i, event);
      mCurrentEvent = nullptr;
      continue;
    }
    event->update(t);
    if (mCurrentEvent && mCurrentEvent->isNeedUnload()) {
      if (outermost) {
        eraseAt(i, mCurrentEvent);
      } else if (i < mTimerEvents.size() && mTimerEvents[i].get() == mCurrentEvent) {
        mWakes[i] = kAtOnce;
      }
      mCurrentEvent = nullptr;
      continue;
    }
    if (i < mTimerEvents.size() && mTimerEvents[i].get() == event) mWakes[i] = event->nextWake();
  }
  if (outermost) mIsUpdate = false;
  return true;
}

}  // namespace GameEngine
