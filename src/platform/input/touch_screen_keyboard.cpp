/*
 * Keeps the one on-screen keyboard with its text and selection, and switches SDL's text input on
 * and off with it. Open reuses the active object or makes a new one; closing only clears the
 * active flag, so the closed object stays in the run-local state until the next Open replaces it.
 */
#include "platform/input/touch_screen_keyboard.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "platform/core/run_local.h"
#include "platform/core/utf8.h"
#include "platform/render/display.h"

namespace platform {

namespace {

struct KeyboardState {
  std::unique_ptr<TouchScreenKeyboard> open;
  float share = TouchScreenKeyboard::kDefaultShareOfScreen;
};
RunLocal<KeyboardState> g_keyboard;

// UTF-16 units of each character boundary of the text, in order: 0, then the end of each code point.
std::vector<int> Boundaries(const std::string& text) {
  std::vector<int> out{0};
  int units = 0;
  for (std::size_t i = 0; i < text.size();) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    // The lead byte tells the length, which relies on the valid UTF-8 that SetText ensures. Only
    // four-byte code points need two UTF-16 units: "a" followed by an emoji gives 0, 1, 3.
    const std::size_t length = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
    units += length == 4 ? 2 : 1;
    i += length;
    out.push_back(units);
  }
  return out;
}

// The boundary at or before `units`.
int Snap(const std::vector<int>& boundaries, int units) {
  auto it = std::upper_bound(boundaries.begin(), boundaries.end(), units);
  return it == boundaries.begin() ? 0 : *(it - 1);
}

void TextInput(bool on) {
  if (!Display::IsOpen()) return;
  if (on) {
    SDL_StartTextInput();
  } else {
    SDL_StopTextInput();
  }
}

}  // namespace

TouchScreenKeyboard& TouchScreenKeyboard::Open(std::string text, bool multiline) {
  KeyboardState& s = *g_keyboard;
  if (!s.open || !s.open->active_) {
    s.open = std::make_unique<TouchScreenKeyboard>();
    s.open->active_ = true;
    TextInput(true);
  }
  s.open->multiline_ = multiline;
  s.open->SetText(std::move(text));
  // Set after the text, since the caret is clamped to whatever text is held.
  s.open->SetSelection({Boundaries(s.open->text_).back(), 0});
  return *s.open;
}

TouchScreenKeyboard* TouchScreenKeyboard::Current() {
  KeyboardState& s = *g_keyboard;
  return s.open && s.open->active_ ? s.open.get() : nullptr;
}

float TouchScreenKeyboard::ShareOfScreen() { return g_keyboard->share; }

void TouchScreenKeyboard::SetShareOfScreen(float share) {
  // std::clamp would let a NaN through, so the finite test comes first.
  g_keyboard->share = std::isfinite(share) ? std::clamp(share, 0.0f, 1.0f) : kDefaultShareOfScreen;
}

void TouchScreenKeyboard::SetActive(bool active) {
  if (active || !active_) return;
  active_ = false;
  TextInput(false);
}

void TouchScreenKeyboard::SetText(std::string text) {
  text_ = ToValidUtf8(text);
  SetSelection(selection_);
}

void TouchScreenKeyboard::SetSelection(RangeInt selection) {
  const std::vector<int> boundaries = Boundaries(text_);
  const int end = boundaries.back();
  const int start = Snap(boundaries, std::clamp(selection.start, 0, end));
  // Counts from the snapped start. With boundaries 0, 1, 3 a selection of start 2, length 1 gets
  // start 1, and its stop 2 snaps to 1, leaving a caret at 1.
  const int stop = Snap(boundaries, std::clamp(start + std::max(selection.length, 0), start, end));
  selection_ = {start, stop - start};
}

}  // namespace platform
