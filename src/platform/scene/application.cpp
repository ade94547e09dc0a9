#include "platform/scene/application.h"

#include <exception>
#include <string>
#include <vector>

#include "platform/core/console.h"
#include "platform/core/run_local.h"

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

struct StartupMethod {
  const char* name;
  void (*method)();
};

// Marked as libraries load, for the process; made on first use, since a library may mark before this file's statics.
std::vector<StartupMethod>& Marked() {
  static std::vector<StartupMethod> marked;
  return marked;
}

struct StartupState {
  std::size_t called = 0;  // marked functions called in this run, from the first
};
RunLocal<StartupState> g_startup;

}  // namespace

Event<>& Application::Quitting() { return g_application->quitting; }

bool Application::IsQuitting() { return g_application->quit; }

void Application::Quit() {
  ApplicationState& state = *g_application;
  if (state.quit) return;
  state.quit = true;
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
  state.focused = focused;
  state.focusChanged.Invoke(focused);
}

void Application::SetPaused(bool paused) {
  ApplicationState& state = *g_application;
  if (state.paused == paused) return;
  state.paused = paused;
  state.pauseChanged.Invoke(paused);
}

const std::string& Application::AbsoluteURL() { return g_application->absoluteURL; }
void Application::SetAbsoluteURL(std::string url) { g_application->absoluteURL = std::move(url); }
Event<const std::string&>& Application::DeepLinkActivated() { return g_application->deepLinkActivated; }

void Application::ActivateDeepLink(std::string url) {
  ApplicationState& state = *g_application;
  state.absoluteURL = std::move(url);
  const std::string link = state.absoluteURL;  // a handler may activate another link meanwhile
  state.deepLinkActivated.Invoke(link);
}

void Application::MarkStartupMethod(const char* name, void (*method)()) { Marked().push_back({name, method}); }

void Application::RunStartupMethods() {
  // Indexed, and the count read afresh: a method may load a library that marks more.
  for (StartupState& state = *g_startup; state.called < Marked().size();) {
    const StartupMethod marked = Marked()[state.called++];
    try {
      marked.method();
    } catch (const std::exception& e) {
      Console::Exception(std::string("start-up method ") + marked.name + ": " + e.what());
    }
  }
}

}  // namespace platform
