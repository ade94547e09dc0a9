/*
 * Runs a callback on a thread of its own at deadlines counted in nanoseconds of the monotonic
 * clock. Start fixes the first deadline and launches Run, which sleeps, checks stop_ and ticks.
 * Stop and Run meet through the atomics stop_ and running_.
 */
#include "sdk/core/worker_timer.h"

#include <chrono>
#include <memory>

#include "platform/core/clock.h"
#include "platform/core/console.h"

namespace VSP {

WorkerTimer::WorkerTimer(std::int64_t periodMillis, bool repeat, std::function<void()> tick)
    : periodNanos_(periodMillis * 1'000'000), repeat_(repeat), tick_(std::move(tick)) {}

WorkerTimer::~WorkerTimer() { Stop(); }

void WorkerTimer::Start() {
  if (running_) return;
  // A one-shot worker ends by itself but stays joinable, and assigning over a joinable std::thread
  // terminates the program.
  if (worker_.joinable()) worker_.join();
  stop_ = false;
  running_ = true;
  const std::int64_t first = platform::GetClock().MonotonicNanos() + periodNanos_;
  worker_ = std::thread([this, first] { Run(first); });
}

void WorkerTimer::Stop() {
  stop_ = true;
  if (worker_.joinable()) {
    // A wake that comes before the worker sleeps is lost, so it is repeated until the worker has seen the stop.
    while (running_) {
      platform::GetClock().WakeAll();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    worker_.join();
  }
  running_ = false;
}

void WorkerTimer::Run(std::int64_t deadline) {
  const std::shared_ptr<platform::Clock> clock = platform::GetClockShared();
  while (!stop_) {
    clock->SleepUntil(deadline);
    if (stop_) break;
    // An early wake goes back to sleep for the same deadline.
    if (clock->MonotonicNanos() < deadline) continue;
    try {
      tick_();
    } catch (const std::exception& e) {
      platform::Console::Exception(std::string("timer tick: ") + e.what());
    }
    ++ticks_;
    if (!repeat_) break;
    // Counting from the old deadline prevents drift: with a 1000 ms period, a tick run at 1030 is
    // still followed by one due at 2000.
    deadline += periodNanos_;
  }
  running_ = false;
}

}  // namespace VSP
