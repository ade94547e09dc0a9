// The application's own life beyond the frame loop: the event raised once when it quits, after the last frame and
// before the scenes are torn down, and the events of gaining or losing the focus and of being paused or resumed
// (the window's events, on a phone the activity's), and the link the app was opened with. Each change is raised on
// the event and then on every active behaviour of the scene (OnApplicationFocus, OnApplicationPause,
// OnApplicationQuit before Quitting). Main thread.
#pragma once

#include <string>

#include "platform/core/event.h"

namespace platform {

class Application {
 public:
  static Event<>& Quitting();
  // Raises Quitting, once a run; the client's entry calls it when its frame loop has stopped. An error raised by a
  // handler is logged as an exception and ends the firing.
  static void Quit();
  static bool IsQuitting();

  // Raised with the new state when it changes; an app starts focused and running.
  static Event<bool>& FocusChanged();
  static Event<bool>& PauseChanged();
  static void SetFocused(bool focused);
  static void SetPaused(bool paused);
  static bool IsFocused();
  static bool IsPaused();

  // The link (URL) the app was opened with; empty when it was opened without one.
  static const std::string& AbsoluteURL();
  // The launch link, set by the app's entry before the first scene (a phone's launcher passes it).
  static void SetAbsoluteURL(std::string url);
  // A later opening through a link: AbsoluteURL becomes `url` and DeepLinkActivated is raised with it.
  static void ActivateDeepLink(std::string url);
  static Event<const std::string&>& DeepLinkActivated();
};

}  // namespace platform
