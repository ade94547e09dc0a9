// The screen the client draws on: a window through SDL when a display exists, an offscreen surface otherwise
// (chosen without a flag), with an OpenGL ES 3.0 context. Everything is drawn into a screen target of the logical
// screen size, which is then shown in the window; captures read that target, so a test sees the same pixels as a
// player. Opened on first use, closed when the run ends. Main thread only.
#pragma once

#include <cstdint>

#include "platform/math/math.h"

namespace platform {

class RenderTexture;

class Screen {
 public:
  // The logical size in pixels; the default is a phone held upright.
  static int Width();
  static int Height();
  // Resizes the screen target (and the window); also before the display is open.
  static void SetSize(int width, int height);
  static Rect Area() { return {0, 0, float(Width()), float(Height())}; }
  // Pixels per inch as the phone would report it: 320 unless set; 0 stands for a phone that cannot tell.
  static float Dpi();
  // Raises Error for a negative or non-finite density.
  static void SetDpi(float dpi);
  // Whether the screen stays on while the app runs (the desktop's screen saver held off with it).
  static void SetKeepAwake(bool keepAwake);
  static bool KeepAwake();
};

class Display {
 public:
  // Opens the window and the context when they are not open yet. Raises Error when no context can be made.
  static void Open();
  static bool IsOpen();
  // True when there is no window to show (offscreen surface).
  static bool IsOffscreen();
  // The target everything of a frame is drawn into.
  static RenderTexture& ScreenTarget();
  // Copies the screen target into the window and swaps, first tying the swap to the display refresh as
  // `QualitySettings::VSyncCount` asks (0, the default, does not wait).
  static void Present();
  // The refreshes each swap now waits for.
  static int SwapInterval();
  // Waits until the GPU has done all drawing asked of it (for measurements).
  static void Finish();
  // Set when the window was asked to close; the input system checks it.
  static bool CloseRequested();
  static void RequestClose();
};

}  // namespace platform
