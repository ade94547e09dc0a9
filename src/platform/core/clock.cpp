#include "platform/core/clock.h"

#include <atomic>
#include <chrono>
#include <cmath>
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

void ManualClock::AdvanceSeconds(double seconds) { AdvanceNanos(static_cast<std::int64_t>(std::llround(seconds * 1e9))); }

void ManualClock::SetUtcTicks(std::int64_t ticks) {
  std::lock_guard lock(mutex_);
  utc_ = ticks;
}

void ManualClock::SetLocalOffsetTicks(std::int64_t offset) {
  std::lock_guard lock(mutex_);
  localOffset_ = offset;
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
