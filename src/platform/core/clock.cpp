#include "platform/core/clock.h"

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <vector>

namespace platform {
namespace {

// Ticks between 0001-01-01 and 1970-01-01.
constexpr std::int64_t kUnixEpochTicks = 621355968000000000LL;

std::shared_ptr<Clock>& ClockSlot() {
  static std::shared_ptr<Clock> clock = std::make_shared<SystemClock>();
  return clock;
}
std::mutex& ClockMutex() {
  static std::mutex mutex;
  return mutex;
}
std::atomic<Clock*> g_clock{nullptr};

}  // namespace

std::int64_t SystemClock::MonotonicNanos() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

std::int64_t SystemClock::UtcTicks() {
  const auto now = std::chrono::system_clock::now().time_since_epoch();
  return kUnixEpochTicks + std::chrono::duration_cast<std::chrono::nanoseconds>(now).count() / 100;
}

std::int64_t SystemClock::LocalOffsetTicks(std::int64_t utcTicks) {
  const std::time_t seconds = static_cast<std::time_t>((utcTicks - kUnixEpochTicks) / 10000000);
  std::tm local{};
  localtime_r(&seconds, &local);
  return static_cast<std::int64_t>(local.tm_gmtoff) * 10000000;
}

void SystemClock::SleepUntil(std::int64_t deadlineNanos) {
  std::unique_lock lock(mutex_);
  const std::uint64_t seen = wakeCount_;
  const auto deadline = std::chrono::steady_clock::time_point(std::chrono::nanoseconds(deadlineNanos));
  wake_.wait_until(lock, deadline, [&] { return wakeCount_ != seen; });
}

void SystemClock::WakeAll() {
  {
    std::lock_guard lock(mutex_);
    ++wakeCount_;
  }
  wake_.notify_all();
}

ManualClock::ManualClock() : utc_(kUnixEpochTicks + 1704067200LL * 10000000) {}

std::int64_t ManualClock::MonotonicNanos() {
  std::lock_guard lock(mutex_);
  return monotonic_;
}

std::int64_t ManualClock::UtcTicks() {
  std::lock_guard lock(mutex_);
  return utc_;
}

std::int64_t ManualClock::LocalOffsetTicks(std::int64_t) {
  std::lock_guard lock(mutex_);
  return localOffset_;
}

void ManualClock::SleepUntil(std::int64_t deadlineNanos) {
  std::unique_lock lock(mutex_);
  const std::uint64_t seen = wakeCount_;
  changed_.wait(lock, [&] { return monotonic_ >= deadlineNanos || wakeCount_ != seen; });
}

void ManualClock::WakeAll() {
  {
    std::lock_guard lock(mutex_);
    ++wakeCount_;
  }
  changed_.notify_all();
}

void ManualClock::PaceUntil(std::int64_t deadlineNanos) {
  std::int64_t behind;
  {
    std::lock_guard lock(mutex_);
    behind = deadlineNanos - monotonic_;
  }
  if (behind > 0) AdvanceNanos(behind);
}

void ManualClock::AdvanceNanos(std::int64_t nanos) {
  {
    std::lock_guard lock(mutex_);
    monotonic_ += nanos;
    utc_ += nanos / 100;
  }
  changed_.notify_all();
}

void ManualClock::AdvanceSeconds(double seconds) {
  AdvanceNanos(static_cast<std::int64_t>(std::llround(seconds * 1e9)));
}

void ManualClock::SetUtcTicks(std::int64_t ticks) {
  std::lock_guard lock(mutex_);
  utc_ = ticks;
}

void ManualClock::SetLocalOffsetTicks(std::int64_t offset) {
  std::lock_guard lock(mutex_);
  localOffset_ = offset;
}

namespace {

// The span over which the cycle counter's rate is first measured, and after which the measurement starts afresh.
constexpr std::int64_t kRateMinNanos = 2'000'000;
constexpr std::int64_t kRateMaxNanos = 10'000'000'000;
// Rates outside this range (nanoseconds a tick) mean the counter is not a steady one.
constexpr double kLowestRate = 0.01;
constexpr double kHighestRate = 100;

// The counter is read only where the system clock counts on it: always on 64-bit ARM; on x86 when the kernel
// keeps time with it, which it does only when the counter runs steadily and alike on every core.
bool CycleCounterIsSteady() {
#if defined(__aarch64__)
  return true;
#elif defined(__x86_64__) && defined(__linux__)
  static const bool steady = [] {
    std::FILE* file = std::fopen("/sys/devices/system/clocksource/clocksource0/current_clocksource", "r");
    if (!file) return false;
    char name[16] = {};
    const bool read = std::fgets(name, sizeof name, file) != nullptr;
    std::fclose(file);
    return read && std::strncmp(name, "tsc", 3) == 0 && (name[3] == '\n' || name[3] == '\0');
  }();
  return steady;
#else
  return false;
#endif
}

}  // namespace

void StepStopwatch::Restart(std::int64_t limitNanos) {
  limitNanos_ = limitNanos;
  MeasureRate();
  if (nanosPerTick_ > 0) limitTicks_ = TicksFor(limitNanos);
}

std::int64_t StepStopwatch::TicksFor(std::int64_t nanos) const {
  // Past this the product of ticks and rate could leave the range of the result: no run lasts that long.
  constexpr std::int64_t kLongest = std::int64_t{1} << 62;
  if (nanos >= kLongest) return std::numeric_limits<std::int64_t>::max();
  if (nanos <= -kLongest) return std::numeric_limits<std::int64_t>::min();
  auto ticks = static_cast<std::int64_t>(std::ceil(static_cast<double>(nanos) / nanosPerTick_));
  // The division rounds; the reading's own conversion decides.
  while (TicksToNanos(ticks) < nanos) ++ticks;
  while (TicksToNanos(ticks - 1) >= nanos) --ticks;
  return ticks;
}

void StepStopwatch::MeasureRate() {
  Clock& clock = GetClock();
  start_ = clock.MonotonicNanos();
  if (!CycleCounterIsSteady() || dynamic_cast<SystemClock*>(&clock) == nullptr) {
    nanosPerTick_ = 0;
    rateFromSet_ = false;
    return;
  }
  startTicks_ = Ticks();
  if (!rateFromSet_) {
    rateFromNanos_ = start_;
    rateFromTicks_ = startTicks_;
    rateFromSet_ = true;
    return;
  }
  const std::int64_t nanos = start_ - rateFromNanos_;
  if (nanos < kRateMinNanos) return;
  const double rate =
      startTicks_ > rateFromTicks_ ? static_cast<double>(nanos) / static_cast<double>(startTicks_ - rateFromTicks_) : 0;
  nanosPerTick_ = rate >= kLowestRate && rate <= kHighestRate ? rate : 0;
  // A long span gives a precise rate; past that, measure afresh so that the rate follows the counter.
  if (nanosPerTick_ == 0 || nanos > kRateMaxNanos) {
    rateFromNanos_ = start_;
    rateFromTicks_ = startTicks_;
  }
}

Clock& GetClock() {
  Clock* clock = g_clock.load(std::memory_order_acquire);
  if (clock) return *clock;
  std::lock_guard lock(ClockMutex());
  g_clock.store(ClockSlot().get(), std::memory_order_release);
  return *ClockSlot();
}

std::shared_ptr<Clock> GetClockShared() {
  std::lock_guard lock(ClockMutex());
  return ClockSlot();
}

void SetClock(std::shared_ptr<Clock> clock) {
  std::lock_guard lock(ClockMutex());
  if (!clock) clock = std::make_shared<SystemClock>();
  // The previous clock stays alive for the process: a worker may still be sleeping on it.
  static std::vector<std::shared_ptr<Clock>> retired;
  retired.push_back(ClockSlot());
  ClockSlot() = std::move(clock);
  g_clock.store(ClockSlot().get(), std::memory_order_release);
  retired.back()->WakeAll();
}

}  // namespace platform
