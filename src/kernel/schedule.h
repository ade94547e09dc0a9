// The kernel's wall clock: starts at the device's local date and time and is then advanced by the engine's frame
// time, so it pauses and scales with the engine timer. The kernel log stamps its lines with it. Reminders come with
// the kernel services.
#pragma once

#include "kernel/frame.h"
#include "kernel/singleton.h"
#include "platform/core/date_time.h"

namespace GameEngine {

class Schedule : public Singleton<Schedule>, public IFrame {
 public:
  Schedule();

  platform::DateTime getTime() const { return mDateTime; }

  // Advances the clock by the frame's time.
  bool frameStarted(FrameEvent evt) override;
  bool frameRenderingQueued(FrameEvent) override { return true; }
  bool frameEnded(FrameEvent) override { return true; }

 protected:
  platform::DateTime mDateTime;
  float mTimeElapsed = 0;
};

}  // namespace GameEngine
