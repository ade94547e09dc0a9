/*
 * Turns the input system's touch records into gesture events. The first use of an accessor hooks a
 * listener to Input::Updated; from then on each update rebuilds the list of current gestures from
 * the touches and raises the events that fit each finger's phase. The events, the list and the
 * hook share one run-local state.
 */
#include "platform/input/touch_gestures.h"

#include <vector>

#include "platform/core/run_local.h"
#include "platform/scene/frame_loop.h"

namespace platform {
namespace {

struct GestureState {
  bool hooked = false;
  Delegate<void()> listener;
  Event<const Gesture&> start;
  Event<const Gesture&> down;
  Event<const Gesture&> up;
  Event<const Gesture&> cancel;
  std::vector<Gesture> current;
};
RunLocal<GestureState> g_gestures;

// A listener's exception is reported and stops here, so the frame's other events and fingers still
// get their turn.
void Raise(Event<const Gesture&>& event, const Gesture& gesture) {
  try {
    event.Invoke(gesture);
  } catch (...) {
    FrameLoop::ReportCallbackError("touch gesture");
  }
}

void Read() {
  GestureState& s = *g_gestures;
  s.current.clear();
  const auto touches = Input::Touches();
  for (const Touch& t : touches) {
    Gesture g;
    g.fingerIndex = t.fingerId;
    g.touchCount = static_cast<int>(touches.size());
    g.position = t.position;
    g.startPosition = t.rawPosition;
    g.deltaPosition = t.deltaPosition;
    g.deltaTime = t.deltaTime;
    g.phase = t.phase;
    s.current.push_back(g);
  }
  // A copy: a listener may start listening or read Current meanwhile.
  const std::vector<Gesture> gestures = s.current;
  // The list is complete before the first event goes out, so a listener that asks Current about
  // another finger gets this frame's gesture.
  for (const Gesture& g : gestures) {
    switch (g.phase) {
      case TouchPhase::kBegan:
        Raise(s.start, g);
        Raise(s.down, g);
        break;
      case TouchPhase::kMoved:
      case TouchPhase::kStationary:
        Raise(s.down, g);
        break;
      case TouchPhase::kEnded:
        Raise(s.up, g);
        break;
      case TouchPhase::kCanceled:
        Raise(s.cancel, g);
        break;
    }
  }
}

GestureState& Started() {
  GestureState& s = *g_gestures;
  if (!s.hooked) {
    s.hooked = true;
    s.listener = [] { Read(); };
    Input::Updated().Add(s.listener);
  }
  return s;
}

}  // namespace

Event<const Gesture&>& TouchGestures::TouchStart() { return Started().start; }
Event<const Gesture&>& TouchGestures::TouchDown() { return Started().down; }
Event<const Gesture&>& TouchGestures::TouchUp() { return Started().up; }
Event<const Gesture&>& TouchGestures::Cancel() { return Started().cancel; }

// The pointer leads into the list that the next update clears, so it must not be kept beyond the
// frame.
const Gesture* TouchGestures::Current(int fingerIndex) {
  for (const Gesture& g : Started().current) {
    if (g.fingerIndex == fingerIndex) return &g;
  }
  return nullptr;
}

}  // namespace platform
