// The touch-gesture source: global events for every finger on the screen, wherever it is, raised once a frame after
// the touches are read. TouchStart when a finger goes down, TouchDown each frame it is on the screen (from the frame
// it went down), TouchUp when it is lifted and Cancel when the system takes the touch away. Listening to any of the
// events starts the source. Main thread only.
#pragma once

#include "platform/core/event.h"
#include "platform/input/input.h"
#include "platform/math/math.h"

namespace platform {

struct Gesture {
  int fingerIndex = 0;
  int touchCount = 0;  // fingers on the screen in this frame
  Vector2 position{0, 0};
  Vector2 startPosition{0, 0};  // where the finger went down
  Vector2 deltaPosition{0, 0};  // since the last frame
  float deltaTime = 0;
  TouchPhase phase = TouchPhase::kBegan;
};

class TouchGestures {
 public:
  static Event<const Gesture&>& TouchStart();
  static Event<const Gesture&>& TouchDown();
  static Event<const Gesture&>& TouchUp();
  static Event<const Gesture&>& Cancel();
  // The finger's gesture of this frame when it is on the screen (or was lifted in it); null otherwise.
  static const Gesture* Current(int fingerIndex);
};

}  // namespace platform
