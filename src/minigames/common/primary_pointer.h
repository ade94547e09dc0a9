// The primary pointer of the drawing puzzles: the first touch where there is one (the mouse counts as one), else the
// mouse's first button. Main thread only.
#pragma once

#include "platform/math/math.h"

namespace mq::MiniGameCommon {

struct Pointer {
  bool down = false;  // went down this frame
  bool held = false;  // down now, the frame it went down included
  bool up = false;    // went up (or the touch was cancelled) this frame
  platform::Vector2 position{0, 0};
};

// The pointer as it is in this frame.
Pointer PrimaryPointer();

}  // namespace mq::MiniGameCommon
