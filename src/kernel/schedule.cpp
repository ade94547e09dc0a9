#include "kernel/schedule.h"

namespace GameEngine {

Schedule::Schedule() : mDateTime(platform::DateTime::Now()) {}

bool Schedule::frameStarted(FrameEvent evt) {
  mDateTime = mDateTime.AddSeconds(evt.timeSinceLastFrame);
  mTimeElapsed += evt.timeSinceLastFrame;
  return true;
}

}  // namespace GameEngine
