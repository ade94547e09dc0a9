// The one clock behind every time reading of the client: frame times, timers, time-outs, wall-clock dates and the
// waits of worker threads. Tests install a ManualClock and step it; nothing reads the system time directly.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <limits>
#include <memory>
#include <mutex>

namespace platform {

class Clock {
 public:
  virtual ~Clock() = default;
  // Monotonic time in nanoseconds from an arbitrary origin.
  virtual std::int64_t MonotonicNanos() = 0;
  // Wall-clock time as 100 ns ticks since 0001-01-01 00:00:00 UTC.
  virtual std::int64_t UtcTicks() = 0;
  // Offset of local time from UTC at the given UTC instant, in 100 ns ticks.
  virtual std::int64_t LocalOffsetTicks(std::int64_t utcTicks) = 0;
  // Blocks the calling thread until MonotonicNanos() reaches `deadline` or `Wake` is called.
  virtual void SleepUntil(std::int64_t deadlineNanos) = 0;
  // Wakes every thread blocked in SleepUntil so that it can look at its own condition again.
  virtual void WakeAll() = 0;
  // The frame loop's wait for the end of a frame's time. A manual clock moves itself forward instead of waiting,
  // so a capped frame loop runs in simulated time.
  virtual void PaceUntil(std::int64_t deadlineNanos) { SleepUntil(deadlineNanos); }

  double MonotonicSeconds() { return static_cast<double>(MonotonicNanos()) * 1e-9; }
  void SleepFor(std::int64_t nanos) { SleepUntil(MonotonicNanos() + nanos); }
};

class SystemClock final : public Clock {
 public:
  std::int64_t MonotonicNanos() override;
  std::int64_t UtcTicks() override;
  std::int64_t LocalOffsetTicks(std::int64_t utcTicks) override;
  void SleepUntil(std::int64_t deadlineNanos) override;
  void WakeAll() override;

 private:
  std::mutex mutex_;
  std::condition_variable wake_;
  std::uint64_t wakeCount_ = 0;
};

// A clock that moves only when told. Threads sleeping on it wake when it is advanced past their deadline.
class ManualClock final : public Clock {
 public:
  // Starts at 2024-01-01 00:00:00 UTC, local time equal to UTC.
  ManualClock();
  std::int64_t MonotonicNanos() override;
  std::int64_t UtcTicks() override;
  std::int64_t LocalOffsetTicks(std::int64_t utcTicks) override;
  void SleepUntil(std::int64_t deadlineNanos) override;
  void WakeAll() override;
  void PaceUntil(std::int64_t deadlineNanos) override;

  void AdvanceNanos(std::int64_t nanos);
  void AdvanceSeconds(double seconds);
  void SetUtcTicks(std::int64_t ticks);
  void SetLocalOffsetTicks(std::int64_t offset);

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  std::int64_t monotonic_ = 0;
  std::int64_t utc_;
  std::int64_t localOffset_ = 0;
  std::uint64_t wakeCount_ = 0;
};

// The clock of the run; the system clock unless a test or tool installed another.
Clock& GetClock();
void SetClock(std::shared_ptr<Clock> clock);
std::shared_ptr<Clock> GetClockShared();

// Measures elapsed time on the run's clock.
class Stopwatch {
 public:
  Stopwatch() : start_(GetClock().MonotonicNanos()) {}
  void Restart() { start_ = GetClock().MonotonicNanos(); }
  std::int64_t ElapsedNanos() const { return GetClock().MonotonicNanos() - start_; }
  double ElapsedMilliseconds() const { return static_cast<double>(ElapsedNanos()) * 1e-6; }
  double ElapsedSeconds() const { return static_cast<double>(ElapsedNanos()) * 1e-9; }

 private:
  std::int64_t start_;
};

// A stopwatch for a time budget tested after every one of many small steps, where a clock read per step would cost
// more than the steps. Restart reads the run's clock. While that is the system clock, the readings in between come
// from the processor's cycle counter, which the system clock itself counts on, scaled by the rate measured from
// one Restart to a later one: a third of the cost of a clock read. Until a rate is known, and under any other clock
// (a test's manual clock), every reading is a reading of the run's clock, as with Stopwatch. A clock installed
// between two Restarts is seen from the next one on. Not shared between threads.
class StepStopwatch {
 public:
  StepStopwatch() { Restart(); }
  // `limitNanos` is the span that LimitReached tests for until the next Restart.
  void Restart(std::int64_t limitNanos = std::numeric_limits<std::int64_t>::max());
  std::int64_t ElapsedNanos() const {
    if (nanosPerTick_ > 0) return TicksToNanos(static_cast<std::int64_t>(Ticks() - startTicks_));
    return GetClock().MonotonicNanos() - start_;
  }
  // ElapsedNanos() >= the limit given to Restart, with the limit turned into cycle-counter ticks once so that a
  // test after every step is one counter read and one compare.
  bool LimitReached() const {
    if (nanosPerTick_ > 0) return static_cast<std::int64_t>(Ticks() - startTicks_) >= limitTicks_;
    return GetClock().MonotonicNanos() - start_ >= limitNanos_;
  }

 private:
  // The cycle counter, or 0 where there is none to read.
  static std::uint64_t Ticks() {
#if defined(__x86_64__)
    return __builtin_ia32_rdtsc();
#elif defined(__aarch64__)
    std::uint64_t ticks;
    asm volatile("mrs %0, cntvct_el0" : "=r"(ticks));
    return ticks;
#else
    return 0;
#endif
  }

  std::int64_t TicksToNanos(std::int64_t ticks) const {
    return static_cast<std::int64_t>(static_cast<double>(ticks) * nanosPerTick_);
  }
  // Reads the run's clock and the counter, and measures the counter's rate when a long enough span has passed.
  void MeasureRate();
  // The fewest ticks that TicksToNanos turns into `nanos` or more.
  std::int64_t TicksFor(std::int64_t nanos) const;

  std::int64_t start_ = 0;
  std::uint64_t startTicks_ = 0;
  std::int64_t limitNanos_ = 0;
  std::int64_t limitTicks_ = 0;  // while nanosPerTick_ is above 0
  double nanosPerTick_ = 0;      // 0 while every reading goes to the clock
  std::int64_t rateFromNanos_ = 0;
  std::uint64_t rateFromTicks_ = 0;
  bool rateFromSet_ = false;
};

}  // namespace platform
