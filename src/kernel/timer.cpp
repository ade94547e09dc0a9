#include "kernel/timer.h"

#include "platform/core/clock.h"

namespace GameEngine {

Timer::Timer() { reset(); }

void Timer::reset() {
  mWatchStart = platform::GetClock().MonotonicNanos();
  mWatchStopped = -1;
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

bool Timer::update() {
  const float reading = getSeconds();
  mTimeSinceLastFrame = reading - mTimeLastFrame;
  mTimeLastFrame = reading;
  if (mIsPause) return false;
  return true;
}

}  // namespace GameEngine
