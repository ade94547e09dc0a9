// Drives a client whose work partly runs off the main thread (the web thread, the checks and stores of downloaded
// archives) frame by frame until a condition holds.
#pragma once

#include <chrono>
#include <functional>
#include <thread>

#include "platform/http/web_request.h"
#include "support/step_until.h"

namespace hrx::test {

// Calls `step` (one frame) until `done` holds; returns whether it does. Before each step the other threads get real
// time: up to 20 ms while web requests are in flight, so that time-outs on the run's clock only end requests that
// really get no answer, and a millisecond otherwise. An archive is checked and written to disk after its request has
// ended, and how many frames that spans depends on how busy the machine and its disk are, so the wait gives up only
// once both its frames and its real time are spent.
inline bool DriveFrames(const std::function<bool()>& done, const std::function<void()>& step,
                        std::chrono::milliseconds realTime = std::chrono::seconds(60)) {
  return StepUntil(done, [&step] {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    for (int k = 1; k < 20 && platform::WebRequest::PendingCount() > 0; ++k) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    step();
  }, {.realTime = realTime});
}

}  // namespace hrx::test
