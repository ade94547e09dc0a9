// Drives a client whose work partly runs off the main thread (the web thread, the checks and stores of downloaded
// archives) frame by frame until a condition holds.
#pragma once

#include <chrono>
#include <functional>
#include <thread>

#include "platform/http/web_request.h"

namespace hrx::test {

// Calls `step` (one frame) until `done` holds or `limit` of real time has passed; returns whether `done` holds.
// Before each step the other threads get real time: up to 20 ms while web requests are in flight, so that time-outs
// on the run's clock only end requests that really get no answer, and a millisecond otherwise. The bound is real
// time, not a count of frames: an archive is checked and written to disk after its request has ended, and how many
// frames that spans depends on how busy the machine and its disk are.
inline bool DriveFrames(const std::function<bool()>& done, const std::function<void()>& step,
                        std::chrono::milliseconds limit = std::chrono::seconds(30)) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    for (int k = 1; k < 20 && platform::WebRequest::PendingCount() > 0; ++k) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    step();
  }
  return true;
}

}  // namespace hrx::test
