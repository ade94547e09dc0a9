// A repeating timer of the chat: its ticks run on a worker thread of its own, on the run's clock. Start, Stop and
// SetInterval may be called from any thread, the timer's own tick included (a tick that stops its timer ends the
// worker once it returns). The destructor stops the timer and waits for a running tick, so it must not run on the
// timer's own thread.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>

namespace VSP::Chat::Utils {

class ChatTimer {
 public:
  ChatTimer(std::int64_t intervalMillis, std::function<void()> tick);
  ~ChatTimer();
  ChatTimer(const ChatTimer&) = delete;
  ChatTimer& operator=(const ChatTimer&) = delete;

  // Does nothing while started; otherwise the first tick comes one interval after now.
  void Start();
  void Stop();
  bool Running() const { return running_.load(); }
  // Takes effect from the next tick on.
  void SetInterval(std::int64_t intervalMillis) { intervalNanos_ = intervalMillis * 1'000'000; }
  std::int64_t IntervalMillis() const { return intervalNanos_.load() / 1'000'000; }

 private:
  void Run(std::int64_t firstDeadline);
  void JoinWorker();

  std::atomic<std::int64_t> intervalNanos_;
  std::function<void()> tick_;
  std::mutex mutex_;  // Start and Stop, one at a time
  std::thread worker_;
  std::atomic<std::thread::id> workerId_{};
  std::atomic<bool> running_{false};
  std::atomic<bool> restart_{false};
  std::atomic<bool> alive_{false};
};

}  // namespace VSP::Chat::Utils
