// What the player sees of the on-screen keyboard: while a keyboard is open, a top-most overlay canvas draws a key
// pad over the bottom ShareOfScreen() of the screen; it goes when the keyboard closes. The pad is a picture only:
// the characters come from the desktop's keyboard through SDL's text input, and touches pass through it. Main
// thread only.
#pragma once

namespace platform {

class SceneObject;

class KeyboardView {
 public:
  static constexpr int kSortingOrder = 32000;

  // Hooks the view into this run's frames; the UI does it when its first canvas is enabled.
  static void Enable();
  // The view's root object while it shows, or null.
  static SceneObject* Current();
};

}  // namespace platform
