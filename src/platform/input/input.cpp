/*
 * Gathers SDL events and scripted input into one snapshot per frame, which the getters then read.
 * Building InputState hooks Input::Update before each frame. Update clears the last frame's
 * one-frame values, brings in the scripted ones, drains SDL's queue and applies the finger changes
 * in order. A finger passes through at most one begin or end per frame, so changes that come too
 * soon wait in pending for a later Update. TouchScript mostly fills the pending fields and
 * incoming, so its calls show from the next Update on.
 */
#include "platform/input/input.h"
#include "platform/input/multi_touch.h"

#include <SDL.h>

#include <algorithm>
#include <deque>
#include <optional>
#include <utility>
#include <vector>

#include "platform/core/error.h"
#include "platform/core/run_local.h"
#include "platform/render/display.h"
#include "platform/scene/application.h"
#include "platform/scene/frame_loop.h"

namespace platform {

namespace {

// kCancel comes only from TouchScript; SDL's finger and mouse events map to the other three.
enum class Kind { kDown, kMove, kUp, kCancel };

// A change to one finger, from SDL or the script. `key` tells the sources' fingers apart.
struct Change {
  Kind kind;
  std::int64_t key;
  Vector2 position;
};

// Key ranges keep the sources apart: SDL fingers are 0 or more, the mouse is -1, and scripted
// fingers with ids from 0 start at -1000000 and go down.
constexpr std::int64_t kMouseKey = -1;
// Scripted fingers keep the id the script gave them.
constexpr std::int64_t kScriptBase = -1000000;
// Finger 3 becomes key -1000003, and FreeFingerId turns it back: -1000000 - (-1000003) = 3.
std::int64_t ScriptKey(int fingerId) { return kScriptBase - fingerId; }
constexpr int kButtons = 3;

struct Finger {
  std::int64_t key;
  Touch touch;
  // Time of the finger's last change, from which the next deltaTime is measured.
  double changedAt;
};

// The keyboard's symbols of the keys the client reads.
constexpr std::pair<SDL_Keycode, Key> kKeySymbols[] = {{SDLK_F1, Key::kF1}, {SDLK_BACKQUOTE, Key::kBackquote},
                                                       {SDLK_c, Key::kC},   {SDLK_g, Key::kG},
                                                       {SDLK_m, Key::kM},   {SDLK_p, Key::kP},
                                                       {SDLK_z, Key::kZ},   {SDLK_q, Key::kQ}};

struct InputState {
  std::vector<Finger> fingers;
  std::vector<Touch> touches;  // the frame's records, in finger order
  bool multiTouch = true;
  std::deque<Change> pending;  // changes that wait for a later frame
  // Changes gathered since the last Update; they are applied after those left over in pending.
  std::vector<Change> incoming;
  Vector2 scroll{0, 0};
  Vector2 pendingScroll{0, 0};
  Vector2 mouse{0, 0};
  // buttons lasts from press to release, while down and up are true only in the frame of the
  // change. Both can be true in one frame after a quick click.
  bool buttons[kButtons] = {};
  bool down[kButtons] = {};
  bool up[kButtons] = {};
  bool back = false;
  bool pendingBack = false;
  // Keys pressed in this frame only; held lasts until the release.
  bool keys[kKeyCount] = {};
  bool pendingKeys[kKeyCount] = {};
  bool held[kKeyCount] = {};
  // Scripted holds and releases, applied at the next update in this order.
  std::vector<std::pair<Key, bool>> pendingHolds;
  // Empty when the script did not move the mouse, so that the last position stays.
  std::optional<Vector2> pendingMouse;
  std::string text;
  std::string pendingText;
  // The last tap, for counting taps that follow each other.
  double lastTapAt = -1;
  Vector2 lastTapPosition{0, 0};
  int lastTapCount = 0;
  Event<> updated;
  Delegate<void()> hook;

  InputState() {
    hook = [] { Input::Update(); };
    FrameLoop::Hook(FramePhase::kBeforeFrame).Add(hook);
  }
};

RunLocal<InputState> g_input;

// The mouse is finger 0 and a scripted finger keeps its own id. An SDL finger gets the lowest id
// from 1 that no tracked finger uses: with 1 and 3 taken it gets 2. Ids are reused once a finger
// has left the list.
int FreeFingerId(const InputState& s, std::int64_t key) {
  if (key == kMouseKey) return 0;
  if (key <= kScriptBase) return static_cast<int>(kScriptBase - key);
  for (int id = 1;; ++id) {
    bool used =
        std::any_of(s.fingers.begin(), s.fingers.end(), [&](const Finger& f) { return f.touch.fingerId == id; });
    if (!used) return id;
  }
}

// The pointer leads into the vector, so it holds only until a finger is added or removed.
Finger* FindFinger(InputState& s, std::int64_t key) {
  for (auto& f : s.fingers) {
    if (f.key == key) return &f;
  }
  return nullptr;
}

// SDL window coordinates (top-left origin; fractions of the window for fingers) to logical screen pixels
// (bottom-left origin). The window may be shown at another size than the logical screen.
Vector2 FromWindow(float x, float y, bool normalised, Uint32 windowId = 0) {
  // On an 800 x 600 screen shown in a 400 x 300 window, the window point (100, 75) scales to (200,
  // 150) and flips to (200, 450). The finger fraction (0.25, 0.25) gives the same point. When the
  // window is not found, the point is flipped without scaling.
  const float w = float(Screen::Width());
  const float h = float(Screen::Height());
  if (normalised) return {x * w, (1 - y) * h};
  int ww = 0;
  int wh = 0;
  if (SDL_Window* window = SDL_GetWindowFromID(windowId)) SDL_GetWindowSize(window, &ww, &wh);
  if (ww > 0 && wh > 0) {
    x *= w / float(ww);
    y *= h / float(wh);
  }
  return {x, h - y};
}

// Adds to the state that Update has just reset, so it must run after the resets. Finger changes
// are only collected here; Apply handles them later.
void ReadSdl(InputState& s) {
  if (!Display::IsOpen()) return;
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    switch (e.type) {
      case SDL_QUIT:
        Display::RequestClose();
        FrameLoop::Stop();
        break;
      case SDL_FINGERDOWN:
      case SDL_FINGERMOTION:
      case SDL_FINGERUP: {
        const Kind kind = e.type == SDL_FINGERDOWN ? Kind::kDown : e.type == SDL_FINGERUP ? Kind::kUp : Kind::kMove;
        // Finger keys stay non-negative so they never meet the mouse's.
        const std::int64_t key = (static_cast<std::int64_t>(e.tfinger.fingerId) & 0x3fffffffffffffff);
        s.incoming.push_back({kind, key, FromWindow(e.tfinger.x, e.tfinger.y, true)});
        break;
      }
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP: {
        // SDL also sends mouse events made from touches. Taking them would count one touch twice,
        // as a finger and as the mouse.
        if (e.button.which == SDL_TOUCH_MOUSEID) break;
        // Left is 0, right is 1, and the remaining buttons share 2.
        const int button = e.button.button == SDL_BUTTON_LEFT ? 0 : e.button.button == SDL_BUTTON_RIGHT ? 1 : 2;
        const bool pressed = e.type == SDL_MOUSEBUTTONDOWN;
        s.buttons[button] = pressed;
        (pressed ? s.down : s.up)[button] = true;
        s.mouse = FromWindow(float(e.button.x), float(e.button.y), false, e.button.windowID);
        // Only the left button acts as a finger; the others show through the button getters alone.
        if (button == 0) s.incoming.push_back({pressed ? Kind::kDown : Kind::kUp, kMouseKey, s.mouse});
        break;
      }
      case SDL_MOUSEMOTION:
        if (e.motion.which == SDL_TOUCH_MOUSEID) break;
        s.mouse = FromWindow(float(e.motion.x), float(e.motion.y), false, e.motion.windowID);
        // Without the left button down, motion moves the pointer but makes no touch.
        if (s.buttons[0]) s.incoming.push_back({Kind::kMove, kMouseKey, s.mouse});
        break;
      case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) Application::SetFocused(true);
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
          Application::SetFocused(false);
          // The key-up of a key held while the window loses focus goes elsewhere.
          std::fill(std::begin(s.held), std::end(s.held), false);
        }
        if (e.window.event == SDL_WINDOWEVENT_MINIMIZED) Application::SetPaused(true);
        if (e.window.event == SDL_WINDOWEVENT_RESTORED) Application::SetPaused(false);
        break;
      case SDL_MOUSEWHEEL:
        // Adds up, because several wheel events can arrive in a frame and a scripted scroll may
        // already be there.
        s.scroll += Vector2(float(e.wheel.x), float(e.wheel.y));
        break;
      case SDL_KEYDOWN:
        if (e.key.keysym.scancode == SDL_SCANCODE_AC_BACK || e.key.keysym.scancode == SDL_SCANCODE_ESCAPE) {
          s.back = true;
        }
        // Repeats are left out so that a held key counts as one press. Backspace and Enter below
        // sit outside this test, so holding them keeps adding characters.
        if (!e.key.repeat) {
          for (const auto& [sym, key] : kKeySymbols) {
            if (e.key.keysym.sym != sym) continue;
            s.keys[int(key)] = true;
            s.held[int(key)] = true;
          }
        }
        // SDL's text events do not carry these keys, so they are added to the text as control
        // characters.
        if (e.key.keysym.sym == SDLK_BACKSPACE) s.text += '\b';
        if (e.key.keysym.sym == SDLK_RETURN || e.key.keysym.sym == SDLK_KP_ENTER) s.text += '\n';
        break;
      case SDL_KEYUP:
        for (const auto& [sym, key] : kKeySymbols) {
          if (e.key.keysym.sym == sym) s.held[int(key)] = false;
        }
        break;
      case SDL_TEXTINPUT:
        s.text += e.text.text;
        break;
      default:
        break;
    }
  }
}

// Applies one change; false when it has to wait for the next frame (the finger already changed phase in this one).
bool Apply(InputState& s, const Change& c, double now) {
  // True means the change is used up or dropped, false that Update must keep it. A tap with down
  // and up in one frame shows kBegan first; its up waits and gives kEnded in the next frame, and
  // the finger is removed in the one after.
  Finger* f = FindFinger(s, c.key);
  switch (c.kind) {
    case Kind::kDown: {
      // A finger that is still down ignores a second down; one that ends in this frame comes back in the next.
      if (f) return f->touch.phase != TouchPhase::kEnded && f->touch.phase != TouchPhase::kCanceled;
      Finger made{c.key, {}, now};
      made.touch.fingerId = FreeFingerId(s, c.key);
      made.touch.position = made.touch.rawPosition = c.position;
      made.touch.phase = TouchPhase::kBegan;
      // Compares this press with the last release, in time and distance. A press close enough
      // after a tap with count 1 gets count 2; otherwise counting starts again at 1. A negative
      // lastTapAt means there has been no tap yet.
      const bool follows = s.lastTapAt >= 0 && now - s.lastTapAt <= Input::kMultiTapSeconds &&
                           Distance(c.position, s.lastTapPosition) <= Input::kMultiTapPixels;
      made.touch.tapCount = follows ? s.lastTapCount + 1 : 1;
      s.fingers.push_back(made);
      return true;
    }
    case Kind::kMove: {
      // A move without a finger is dropped. One for a finger that ended in this frame is kept,
      // since it can belong to the next touch with the same key.
      if (!f || f->touch.phase == TouchPhase::kEnded || f->touch.phase == TouchPhase::kCanceled) return f == nullptr;
      if (c.position == f->touch.position) return true;
      // Adds up over the frame: moves from x = 0 to 3 and then to 5 leave a delta of 5.
      f->touch.deltaPosition += c.position - f->touch.position;
      f->touch.position = c.position;
      f->touch.deltaTime = float(now - f->changedAt);
      f->changedAt = now;
      // A touch that began in this frame stays kBegan even if it also moved, so readers do not
      // miss its start.
      if (f->touch.phase != TouchPhase::kBegan) f->touch.phase = TouchPhase::kMoved;
      return true;
    }
    case Kind::kUp:
    case Kind::kCancel: {
      if (!f) return true;
      // The start and the end must show in different frames, so an up or cancel waits while the
      // finger is new or already ending.
      if (f->touch.phase == TouchPhase::kBegan || f->touch.phase == TouchPhase::kEnded ||
          f->touch.phase == TouchPhase::kCanceled) {
        return false;
      }
      f->touch.phase = c.kind == Kind::kUp ? TouchPhase::kEnded : TouchPhase::kCanceled;
      f->touch.deltaTime = float(now - f->changedAt);
      f->changedAt = now;
      // A cancelled touch is not a tap and leaves the tap count's history as it was.
      if (c.kind == Kind::kUp) {
        s.lastTapAt = now;
        s.lastTapPosition = f->touch.position;
        s.lastTapCount = f->touch.tapCount;
      }
      return true;
    }
  }
  return true;
}

}  // namespace

// Called only for its effect: building the state is what hooks Update into the frame loop.
void Input::Enable() { g_input.Get(); }

void Input::Update() {
  auto& s = *g_input;
  const double now = Time::RealSinceStartup();
  // These fingers ended in the previous Update and have been visible for one frame. Removing them
  // first lets a waiting down with the same key begin a new touch below.
  std::erase_if(s.fingers, [](const Finger& f) {
    return f.touch.phase == TouchPhase::kEnded || f.touch.phase == TouchPhase::kCanceled;
  });
  // Fingers start the frame as stationary; Apply changes the phase of those that move or end. This
  // also turns last frame's kBegan into a phase that an up may end.
  for (auto& f : s.fingers) {
    f.touch.phase = TouchPhase::kStationary;
    f.touch.deltaPosition = {0, 0};
  }
  std::fill(std::begin(s.down), std::end(s.down), false);
  std::fill(std::begin(s.up), std::end(s.up), false);
  s.scroll = s.pendingScroll;
  s.pendingScroll = {0, 0};
  s.back = s.pendingBack;
  s.pendingBack = false;
  std::copy(std::begin(s.pendingKeys), std::end(s.pendingKeys), std::begin(s.keys));
  std::fill(std::begin(s.pendingKeys), std::end(s.pendingKeys), false);
  for (const auto& [key, hold] : s.pendingHolds) {
    // Holding a key that was not held counts as a press too. A hold followed by a release before
    // one Update leaves held false but keys true, so GetKey still reports it for this frame.
    if (hold && !s.held[int(key)]) s.keys[int(key)] = true;
    s.held[int(key)] = hold;
  }
  s.pendingHolds.clear();
  // Set before SDL is read, so a real mouse motion in the same frame wins.
  if (s.pendingMouse) s.mouse = *s.pendingMouse;
  s.pendingMouse.reset();
  s.text = std::move(s.pendingText);
  // A moved-from string has no promised content, so it is emptied explicitly.
  s.pendingText.clear();
  ReadSdl(s);

  // Changes that waited come first, in order; a finger that has to wait holds back its later changes too.
  std::deque<Change> work = std::move(s.pending);
  work.insert(work.end(), s.incoming.begin(), s.incoming.end());
  s.incoming.clear();
  s.pending.clear();
  // Keys of fingers with a waiting change. For down, up, down, move on one finger in one frame,
  // the down applies and the rest wait; the next frame applies the up, and the third applies the
  // second down and the move. Other fingers are not held back.
  std::vector<std::int64_t> held;
  for (const Change& c : work) {
    const bool blocked = std::find(held.begin(), held.end(), c.key) != held.end();
    if (blocked || !Apply(s, c, now)) {
      s.pending.push_back(c);
      if (!blocked) held.push_back(c.key);
    }
  }

  s.touches.clear();
  for (const auto& f : s.fingers) {
    // With multi-touch off only the finger longest in the list is reported, though the others are
    // still tracked.
    if (!s.multiTouch && !s.touches.empty()) break;
    s.touches.push_back(f.touch);
  }
  // While the mouse acts as a finger, the pointer follows that touch, so both agree even when a
  // change is still waiting.
  if (Finger* mouse = FindFinger(s, kMouseKey)) s.mouse = mouse->touch.position;
  // Runs last, so listeners see the finished snapshot.
  s.updated.Invoke();
}

bool MultiTouch::Enabled() { return g_input->multiTouch; }
void MultiTouch::SetEnabled(bool enabled) { g_input->multiTouch = enabled; }

int Input::TouchCount() { return static_cast<int>(g_input->touches.size()); }

// The reference, like the span from Touches, is good only until the next Update rebuilds the list.
const Touch& Input::GetTouch(int index) {
  auto& t = g_input->touches;
  if (index < 0 || index >= static_cast<int>(t.size())) throw IndexError("touch index out of range");
  return t[static_cast<std::size_t>(index)];
}

std::span<const Touch> Input::Touches() { return g_input->touches; }
Vector2 Input::MousePosition() { return g_input->mouse; }

bool Input::GetMouseButton(int button) { return button >= 0 && button < kButtons && g_input->buttons[button]; }
bool Input::GetMouseButtonDown(int button) { return button >= 0 && button < kButtons && g_input->down[button]; }
bool Input::GetMouseButtonUp(int button) { return button >= 0 && button < kButtons && g_input->up[button]; }
Vector2 Input::MouseScrollDelta() { return g_input->scroll; }
bool Input::BackPressed() { return g_input->back; }
bool Input::GetKeyDown(Key key) { return g_input->keys[int(key)]; }
// A key that went down and up within one frame still counts as held in that frame.
bool Input::GetKey(Key key) { return g_input->held[int(key)] || g_input->keys[int(key)]; }
const std::string& Input::InputString() { return g_input->text; }
Event<>& Input::Updated() { return g_input->updated; }

void TouchScript::Down(int fingerId, Vector2 position) {
  g_input->incoming.push_back({Kind::kDown, ScriptKey(fingerId), position});
}
void TouchScript::Move(int fingerId, Vector2 position) {
  g_input->incoming.push_back({Kind::kMove, ScriptKey(fingerId), position});
}
// The position is left empty because Apply does not read it for an up or a cancel: the touch ends
// where it last was.
void TouchScript::Up(int fingerId) { g_input->incoming.push_back({Kind::kUp, ScriptKey(fingerId), {}}); }
void TouchScript::Cancel(int fingerId) { g_input->incoming.push_back({Kind::kCancel, ScriptKey(fingerId), {}}); }

void TouchScript::Scroll(Vector2 delta, Vector2 at) {
  g_input->pendingScroll += delta;
  // Takes effect at once, while the scroll itself waits for the next Update.
  g_input->mouse = at;
}

void TouchScript::Back() { g_input->pendingBack = true; }
void TouchScript::PressKey(Key key) { g_input->pendingKeys[int(key)] = true; }
// Queued rather than set directly, so that holds and releases keep the order in which they were
// called.
void TouchScript::HoldKey(Key key) { g_input->pendingHolds.emplace_back(key, true); }
void TouchScript::ReleaseKey(Key key) { g_input->pendingHolds.emplace_back(key, false); }
void TouchScript::MoveMouse(Vector2 at) { g_input->pendingMouse = at; }
void TouchScript::Type(std::string_view text) { g_input->pendingText += text; }

}  // namespace platform
