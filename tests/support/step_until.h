// Stepping a client until a condition holds, for waits that mix frame-driven work (tweens, routines, delayed calls
// on the run's clock) with work on other threads and processes (web requests, servers, decoders).
#pragma once

#include <chrono>
#include <functional>
#include <thread>

namespace hrx::test {

// The real-time budget of a wait on another thread, process or socket. It is generous because it is spent only when
// the wait fails: a wait that succeeds ends as soon as its condition holds.
inline constexpr std::chrono::milliseconds kRealTimeLimit = std::chrono::seconds(60);

struct StepBudget {
  // Frame-driven work ends within this many frames however slow each frame is: a loaded machine makes frames slower,
  // never more of them.
  int frames = 20000;
  // Work on other threads and processes gets at least this much real time, counted over the frames stepped.
  std::chrono::milliseconds realTime = kRealTimeLimit;
};

// Calls `step` until `done` holds and says whether it does. It gives up only once both budgets are spent, so neither
// a busy machine (slow frames) nor a fast one (many frames while a peer is still busy) decides the outcome.
inline bool StepUntil(const std::function<bool()>& done, const std::function<void()>& step, StepBudget budget = {}) {
  const auto deadline = std::chrono::steady_clock::now() + budget.realTime;
  for (int frame = 0; !done(); ++frame) {
    if (frame >= budget.frames && std::chrono::steady_clock::now() > deadline) return false;
    step();
  }
  return true;
}

// A budget for a wait on another thread or process alone: real time is what bounds it.
inline StepBudget RealTime(std::chrono::milliseconds limit) { return StepBudget{0, limit}; }

// Looks at `done` a millisecond apart, stepping nothing, until it holds or `limit` of real time has passed, and says
// whether it holds: for a wait on another thread or process alone.
inline bool PollUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = kRealTimeLimit) {
  return StepUntil(done, [] { std::this_thread::sleep_for(std::chrono::milliseconds(1)); }, RealTime(limit));
}

}  // namespace hrx::test
