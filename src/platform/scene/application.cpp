/*
 * Holds the run's quit, focus and pause states and its link, and tells listeners when they change.
 * Focus and pause setters ignore a repeated value, store the new one, then raise the event and
 * call the behaviours. Quit works the other way round: behaviours hear of it before the event's
 * handlers.
 */
#include "platform/scene/application.h"

#include <exception>
#include <string>

#include "platform/core/console.h"
#include "platform/core/run_local.h"
#include "platform/scene/moments.h"

namespace platform {
namespace {

struct ApplicationState {
  Event<> quitting;
  bool quit = false;
  Event<bool> focusChanged;
  Event<bool> pauseChanged;
  bool focused = true;
  bool paused = false;
  std::string absoluteURL;
  Event<const std::string&> deepLinkActivated;
};

RunLocal<ApplicationState> g_application;

}  // namespace

Event<>& Application::Quitting() { return g_application->quitting; }

bool Application::IsQuitting() { return g_application->quit; }

void Application::Quit() {
  ApplicationState& state = *g_application;
  if (state.quit) return;
  // Set before anything is called, so that a callback calling Quit again returns at once and
  // IsQuitting already answers true.
  state.quit = true;
  RaiseMomentOnAll("OnApplicationQuit", [](Behaviour& b) { b.OnApplicationQuit(); });
  try {
    state.quitting.Invoke();
  } catch (const std::exception& e) {
    Console::Exception(std::string("quitting: ") + e.what());
  }
}

Event<bool>& Application::FocusChanged() { return g_application->focusChanged; }
Event<bool>& Application::PauseChanged() { return g_application->pauseChanged; }
bool Application::IsFocused() { return g_application->focused; }
bool Application::IsPaused() { return g_application->paused; }

void Application::SetFocused(bool focused) {
  ApplicationState& state = *g_application;
  if (state.focused == focused) return;
  // Stored first, so that handlers asking IsFocused see the new value.
  state.focused = focused;
  state.focusChanged.Invoke(focused);
  RaiseMomentOnAll("OnApplicationFocus", [focused](Behaviour& b) { b.OnApplicationFocus(focused); });
}

void Application::SetPaused(bool paused) {
  ApplicationState& state = *g_application;
  if (state.paused == paused) return;
  state.paused = paused;
  state.pauseChanged.Invoke(paused);
  RaiseMomentOnAll("OnApplicationPause", [paused](Behaviour& b) { b.OnApplicationPause(paused); });
}

const std::string& Application::AbsoluteURL() { return g_application->absoluteURL; }
// Raises no event; ActivateDeepLink is the call that does.
void Application::SetAbsoluteURL(std::string url) { g_application->absoluteURL = std::move(url); }
Event<const std::string&>& Application::DeepLinkActivated() { return g_application->deepLinkActivated; }

void Application::ActivateDeepLink(std::string url) {
  ApplicationState& state = *g_application;
  state.absoluteURL = std::move(url);
  // If a handler for link A activates link B, the handlers still to come for A get A, while
  // AbsoluteURL already answers B.
  const std::string link = state.absoluteURL;  // a handler may activate another link meanwhile
  state.deepLinkActivated.Invoke(link);
}

}  // namespace platform
