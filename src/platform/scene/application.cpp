#include "platform/scene/application.h"

#include <exception>
#include <string>

#include "platform/core/console.h"
#include "platform/core/run_local.h"

namespace platform {
namespace {

struct ApplicationState {
  Event<> quitting;
  bool quit = false;
};

RunLocal<ApplicationState> g_application;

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

}  // namespace platform
