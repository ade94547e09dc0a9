// The application's own life beyond the frame loop: the event raised once when it quits, after the last frame and
// before the scenes are torn down. Main thread.
#pragma once

#include "platform/core/event.h"

namespace platform {

class Application {
 public:
  static Event<>& Quitting();
  // Raises Quitting, once a run; the client's entry calls it when its frame loop has stopped. An error raised by a
  // handler is logged as an exception and ends the firing.
  static void Quit();
  static bool IsQuitting();
};

}  // namespace platform
