// The kernel's clock: measures the time between engine updates on the run's clock and tells the engine root whether
// a frame may run (not while paused). Timer events come with the kernel services.
#pragma once

#include <cstdint>

namespace GameEngine {

class Timer {
 public:
  Timer();
  virtual ~Timer() = default;

  // Restarts the stopwatch from 0; clears the frame times, the pause and the scale (1).
  void reset();
  // Stops the stopwatch.
  virtual void destroy();
  // Whole milliseconds since the last reset.
  std::uint64_t getMilliseconds() const;
  float getSeconds() const { return static_cast<float>(getMilliseconds()) * 0.001f; }
  float getTimeSinceLastFrame() const { return mTimeSinceLastFrame; }
  // Measures the frame; false while paused.
  bool update();
  bool isPaused() const { return mIsPause; }
  void setPaused(bool paused) { mIsPause = paused; }
  float getScale() const { return mScale; }
  void setScale(float scale) { mScale = scale; }

 private:
  std::int64_t mWatchStart = 0;
  std::int64_t mWatchStopped = -1;  // reading when stopped, or -1 while running
  float mTimeLastFrame = 0;
  float mTimeSinceLastFrame = 0;
  bool mIsPause = false;
  float mScale = 1;
};

}  // namespace GameEngine
