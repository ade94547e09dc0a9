/*
 * Runs a callback at a fixed interval on a worker thread. Start and Stop work under the mutex,
 * while the worker reads only atomics to learn whether to go on. Stopping clears running_, wakes
 * the clock and waits for alive_ to fall before joining.
 */
#include "chat/utils/chat_timer.h"

#include <chrono>
#include <memory>

#include "platform/core/clock.h"
#include "platform/core/console.h"

namespace VSP::Chat::Utils {

ChatTimer::ChatTimer(std::int64_t intervalMillis, std::function<void()> tick)
    : intervalNanos_(intervalMillis * 1'000'000), tick_(std::move(tick)) {}

ChatTimer::~ChatTimer() {
  Stop();
  std::lock_guard lock(mutex_);
  if (worker_.joinable()) {
    if (std::this_thread::get_id() == worker_.get_id()) {
      worker_.detach();
    } else {
      JoinWorker();
    }
  }
}

// Must be called with mutex_ held, from a thread other than the worker, and with running_ already
// false; otherwise the loop would not end.
void ChatTimer::JoinWorker() {
  // A wake that comes before the worker sleeps is lost, so it is repeated until the worker has ended.
  while (alive_) {
    platform::GetClock().WakeAll();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  worker_.join();
}

void ChatTimer::Start() {
  std::lock_guard lock(mutex_);
  if (running_) return;
  if (worker_.joinable() && std::this_thread::get_id() == worker_.get_id()) {
    // Restarted from its own tick: the worker goes on after the tick, from a fresh interval.
    restart_ = true;
    running_ = true;
    return;
  }
  // A worker stopped from its own tick has ended but is still joinable, and assigning over a
  // joinable std::thread terminates the program.
  if (worker_.joinable()) JoinWorker();
  running_ = true;
  restart_ = false;
  alive_ = true;
  const std::int64_t first = platform::GetClock().MonotonicNanos() + intervalNanos_;
  worker_ = std::thread([this, first] { Run(first); });
}

void ChatTimer::Stop() {
  std::lock_guard lock(mutex_);
  running_ = false;
  restart_ = false;
  // A thread cannot join itself; on the worker, clearing running_ is enough, as the loop ends
  // after the tick.
  if (!worker_.joinable() || std::this_thread::get_id() == worker_.get_id()) return;
  JoinWorker();
}

void ChatTimer::Run(std::int64_t deadline) {
  const std::shared_ptr<platform::Clock> clock = platform::GetClockShared();
  while (running_) {
    clock->SleepUntil(deadline);
    if (!running_) break;
    // WakeAll can end the sleep early, so a wake before the deadline goes back to sleep without a
    // tick.
    if (clock->MonotonicNanos() < deadline) continue;
    try {
      tick_();
    } catch (const std::exception& e) {
      platform::Console::Exception(std::string("chat timer tick: ") + e.what());
    }
    if (restart_.exchange(false)) {
      deadline = clock->MonotonicNanos() + intervalNanos_;
    } else {
      // Counts from the last deadline, not from now, so delays do not add up: with 100 ms, a tick
      // due at 100 and done at 130 is followed by one at 200.
      deadline += intervalNanos_;
    }
  }
  alive_ = false;
}

}  // namespace VSP::Chat::Utils
