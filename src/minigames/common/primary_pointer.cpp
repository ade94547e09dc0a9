/*
 * Reads one pointer state per call from touch 0, falling back to mouse button 0 when nothing
 * touches.
 */
#include "minigames/common/primary_pointer.h"

#include "platform/input/input.h"

namespace mq::MiniGameCommon {

Pointer PrimaryPointer() {
  Pointer p;
  if (platform::Input::TouchCount() > 0) {
    const platform::Touch& t = platform::Input::GetTouch(0);
    p.down = t.phase == platform::TouchPhase::kBegan;
    p.up = t.phase == platform::TouchPhase::kEnded || t.phase == platform::TouchPhase::kCanceled;
    // A touch listed in its ending frame is no longer held, so up and held exclude each other
    // here.
    p.held = !p.up;
    p.position = t.position;
    return p;
  }
  p.down = platform::Input::GetMouseButtonDown(0);
  p.held = platform::Input::GetMouseButton(0);
  p.up = platform::Input::GetMouseButtonUp(0);
  p.position = platform::Input::MousePosition();
  return p;
}

}  // namespace mq::MiniGameCommon
