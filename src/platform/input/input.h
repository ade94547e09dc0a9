// Touch input. Once a frame, before behaviours run, the input system reads the window's touches and mouse and the
// scripted touch source, and turns them into touch records: a touch begins in one frame, moves or stays in the
// following ones and ends (or is cancelled) in a last one, after which it is gone. The left mouse button acts as
// the touch with finger id 0. Positions are logical screen pixels from the bottom-left corner. Main thread only.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "platform/core/event.h"
#include "platform/math/math.h"

namespace platform {

enum class TouchPhase { kBegan = 0, kMoved = 1, kStationary = 2, kEnded = 3, kCanceled = 4 };
enum class TouchType { kDirect = 0, kIndirect = 1, kStylus = 2 };
// The few keyboard keys the client reacts to (developer switches on a desktop; the offline map viewer's letters; Q
// held with the mouse moved zooms the bridge editor on a desktop).
enum class Key : std::uint8_t { kF1, kBackquote, kC, kG, kM, kP, kZ, kQ };
inline constexpr int kKeyCount = 8;

struct Touch {
  int fingerId = 0;
  Vector2 position{0, 0};
  Vector2 rawPosition{0, 0};  // where the touch began
  Vector2 deltaPosition{0, 0};
  float deltaTime = 0;  // seconds since the touch last changed
  int tapCount = 1;
  TouchPhase phase = TouchPhase::kBegan;
  TouchType type = TouchType::kDirect;
  float pressure = 1;
  float maximumPossiblePressure = 1;
  float radius = 0;
  float radiusVariance = 0;
  float altitudeAngle = kPi / 2;
  float azimuthAngle = 0;
};

class Input {
 public:
  // Hooks input into this run's frame loop; any other call does it too.
  static void Enable();

  static int TouchCount();
  // Raises IndexError for an index out of range.
  static const Touch& GetTouch(int index);
  static std::span<const Touch> Touches();

  static Vector2 MousePosition();
  // Button 0 left, 1 right, 2 middle: held, went down this frame, went up this frame.
  static bool GetMouseButton(int button);
  static bool GetMouseButtonDown(int button);
  static bool GetMouseButtonUp(int button);
  // Wheel or scripted scroll of this frame: x across, y up.
  static Vector2 MouseScrollDelta();
  // The device's back key (Escape on a desktop) went down this frame.
  static bool BackPressed();
  // The key went down this frame.
  static bool GetKeyDown(Key key);
  // The key is held this frame (it went down in this frame or an earlier one and has not gone up).
  static bool GetKey(Key key);
  // The text typed this frame, UTF-8: a backspace is "\b", the return key "\n".
  static const std::string& InputString();

  // Taps that follow each other within this time and distance count up the tap count.
  static constexpr float kMultiTapSeconds = 0.5f;
  static constexpr float kMultiTapPixels = 40;

  // Fired each frame after the touches are read (the UI's pointer events listen here).
  static Event<>& Updated();
  // Reads the input now; the frame loop does this in its before-frame phase.
  static void Update();
};

// Touches that tests and replays play in: each call takes effect at the next input update. A finger that goes down
// and up before an update still begins in one frame and ends in the next.
class TouchScript {
 public:
  static void Down(int fingerId, Vector2 position);
  static void Move(int fingerId, Vector2 position);
  static void Up(int fingerId);
  static void Cancel(int fingerId);
  // A wheel turn with the mouse at `at`.
  static void Scroll(Vector2 delta, Vector2 at);
  static void Back();
  static void PressKey(Key key);
  // The key goes down and stays held until ReleaseKey.
  static void HoldKey(Key key);
  static void ReleaseKey(Key key);
  // The mouse moves to `at` without a button (a held button's move is the touch's Move with finger id 0).
  static void MoveMouse(Vector2 at);
  // Typed text, read as InputString at the next input update ("\b" erases, "\n" is the return key).
  static void Type(std::string_view text);
};

}  // namespace platform
