#include "platform/render/display.h"

#include "platform/render/quality_settings.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "platform/core/console.h"
#include "platform/core/error.h"
#include "platform/core/run_local.h"
#include "platform/render/gl.h"
#include "platform/render/quality_settings.h"
#include "platform/render/texture.h"

namespace platform {

namespace {

constexpr int kDefaultWidth = 720;
constexpr int kDefaultHeight = 1280;
constexpr float kDefaultDpi = 320;

// A display exists when the desktop says so; otherwise SDL draws into an offscreen EGL surface.
bool HasDesktop() {
  if (const char* driver = std::getenv("SDL_VIDEODRIVER"); driver && *driver) return std::string(driver) != "offscreen";
  const char* x11 = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  return (x11 && *x11) || (wayland && *wayland);
}

// The window and its context live for the process: GL drivers keep memory in modules that they unload when the last
// context goes, which would then look like a leak. Main thread only.
struct Window {
  bool open = false;
  bool offscreen = true;
  SDL_Window* window = nullptr;
  SDL_GLContext context = nullptr;
  int swapInterval = 0;   // refreshes each swap waits for; the context keeps it for the process
  int askedInterval = 0;  // the quality settings' count last applied or refused
};
Window g_window;

struct DisplayState {
  int width = kDefaultWidth;
  int height = kDefaultHeight;
  float dpi = kDefaultDpi;
  bool closeRequested = false;
  bool keepAwake = false;
  std::unique_ptr<RenderTexture> screen;
};

RunLocal<DisplayState> g_display;

bool InitVideo(bool desktop) {
  if (!desktop) SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
  return SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
}

}  // namespace

int Screen::Width() { return g_display->width; }
int Screen::Height() { return g_display->height; }

void Screen::SetSize(int width, int height) {
  auto& d = *g_display;
  if (width <= 0 || height <= 0) throw Error("screen size must be positive");
  d.width = width;
  d.height = height;
  if (g_window.open) SDL_SetWindowSize(g_window.window, width, height);
  if (d.screen) d.screen->SetSize(width, height);
}

float Screen::Dpi() { return g_display->dpi; }

void Screen::SetDpi(float dpi) {
  if (!std::isfinite(dpi) || dpi < 0) {
    throw Error("screen density must be a finite number of pixels per inch, at least 0");
  }
  g_display->dpi = dpi;
}

void Screen::SetKeepAwake(bool keepAwake) {
  g_display->keepAwake = keepAwake;
  if (!g_window.open) return;
  if (keepAwake) {
    SDL_DisableScreenSaver();
  } else {
    SDL_EnableScreenSaver();
  }
}

bool Screen::KeepAwake() { return g_display->keepAwake; }

namespace {

void OpenWindow(int width, int height) {
  Window& w = g_window;
  bool desktop = HasDesktop();
  if (!InitVideo(desktop)) {
    if (!desktop) throw Error(std::string("no video: ") + SDL_GetError());
    desktop = false;
    if (!InitVideo(false)) throw Error(std::string("no video: ") + SDL_GetError());
  }
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  const Uint32 flags = SDL_WINDOW_OPENGL | (desktop ? SDL_WINDOW_SHOWN : SDL_WINDOW_HIDDEN);
  w.window = SDL_CreateWindow("HRX", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, flags);
  if (!w.window) {
    std::string why = SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    throw Error("no window: " + why);
  }
  w.context = SDL_GL_CreateContext(w.window);
  if (!w.context) {
    std::string why = SDL_GetError();
    SDL_DestroyWindow(w.window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    throw Error("no OpenGL ES 3.0 context: " + why);
  }
  SDL_GL_MakeCurrent(w.window, w.context);
  // Until the quality settings ask for vertical sync, pacing is the frame loop's alone: the swap does not wait.
  SDL_GL_SetSwapInterval(0);
  w.swapInterval = 0;
  w.askedInterval = 0;
  IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);
  w.offscreen = !desktop;
  w.open = true;
  if (g_display->keepAwake) SDL_DisableScreenSaver();
  Console::Info(std::string("display open: ") + (desktop ? "window" : "offscreen") + ", " +
                reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
}

}  // namespace

void Display::Open() {
  auto& d = *g_display;
  if (!g_window.open) OpenWindow(d.width, d.height);
  if (d.screen) return;
  SDL_SetWindowSize(g_window.window, d.width, d.height);
  d.closeRequested = false;
  d.screen = std::make_unique<RenderTexture>(d.width, d.height);
  d.screen->SetName("Screen");
}

bool Display::IsOpen() { return g_window.open; }
bool Display::IsOffscreen() { return g_window.offscreen; }

RenderTexture& Display::ScreenTarget() {
  Open();
  RenderTexture& screen = *g_display->screen;
  // The screen draws with the anti-aliasing of the quality settings.
  screen.SetAntiAliasing(QualitySettings::AntiAliasing());
  return screen;
}

namespace {

// The swap waits for as many display refreshes as the quality settings ask; a driver that refuses a count above one
// ties each frame to one refresh.
void ApplySwapInterval() {
  Window& w = g_window;
  const int wanted = QualitySettings::VSyncCount();
  if (wanted == w.askedInterval) return;
  w.askedInterval = wanted;  // a refused count is asked for once, not every frame
  if (SDL_GL_SetSwapInterval(wanted) == 0) {
    w.swapInterval = wanted;
    return;
  }
  Console::Warning("vertical sync of " + std::to_string(wanted) + " refused: " + SDL_GetError());
  if (wanted > 1 && SDL_GL_SetSwapInterval(1) == 0) w.swapInterval = 1;
}

}  // namespace

int Display::SwapInterval() { return g_window.swapInterval; }

void Display::Present() {
  auto& d = *g_display;
  if (!g_window.open || !d.screen) return;
  ApplySwapInterval();
  if (!g_window.offscreen) {
    int w = 0;
    int h = 0;
    SDL_GL_GetDrawableSize(g_window.window, &w, &h);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, d.screen->GlFramebuffer());
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glBlitFramebuffer(0, 0, d.width, d.height, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_LINEAR);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
  }
  SDL_GL_SwapWindow(g_window.window);
}

void Display::Finish() {
  if (g_window.open) glFinish();
}

bool Display::CloseRequested() { return g_display.Exists() && g_display->closeRequested; }
void Display::RequestClose() { g_display->closeRequested = true; }

}  // namespace platform
