// A timer that waits on a worker thread of its own, on the run's clock, and calls its tick there: once, or every
// period. The tick should only hand work to the main thread (ThreadManager::RunInMainThread). Stop and the
// destructor wake and join the worker, so no tick runs after either returns. Start, Stop and the destructor belong to
// one thread (the main thread). An owner whose ticks post to ThreadManager calls ThreadManager::EnsureQueue before
// it is made, so the queue outlives it.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <thread>

namespace VSP {

class WorkerTimer {
 public:
  WorkerTimer(std::int64_t periodMillis, bool repeat, std::function<void()> tick);
  ~WorkerTimer();
  WorkerTimer(const WorkerTimer&) = delete;
  WorkerTimer& operator=(const WorkerTimer&) = delete;

  // Does nothing while running; otherwise the first tick comes one period after now.
  void Start();
  void Stop();
  bool Running() const { return running_.load(); }
  // Ticks so far (for diagnostics and tests).
  std::uint64_t TickCount() const { return ticks_.load(); }

 private:
  void Run(std::int64_t firstDeadline);

  std::int64_t periodNanos_;
  bool repeat_;
  std::function<void()> tick_;
  std::thread worker_;
  std::atomic<bool> stop_{false};
  std::atomic<bool> running_{false};
  std::atomic<std::uint64_t> ticks_{0};
};

}  // namespace VSP
