// Stepping a client until a condition holds, for waits that mix frame-driven work (tweens, routines, delayed calls
// on the run's clock) with work on other threads and processes (web requests, servers, decoders).
#pragma once

#include <chrono>
#include <functional>
#include <thread>

namespace hrx::test {

struct StepBudget {
  // Frame-driven work ends within this many frames however slow each frame is: a loaded machine makes frames slower,
  // never more of them.
  int frames = 20000;
  // Work on other threads and processes gets at least this much real time, counted over the frames stepped.
  std::chrono::milliseconds realTime = std::chrono::seconds(60);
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

}  // namespace hrx::test
