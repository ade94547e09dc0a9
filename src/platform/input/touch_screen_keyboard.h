// The phone's on-screen keyboard. One keyboard at a time: a text field opens it when it takes focus and closes it
// when editing ends. While it is open the characters typed reach the app as the frame's Input::InputString (from
// SDL's text input, started while the keyboard is open) and the keyboard holds a copy of the field's text and a
// selection, in UTF-16 units as a phone counts them, which the field reads and sets. The keyboard covers
// ShareOfScreen() of the screen's height from the bottom edge while it is open: the Android side's visible display
// frame leaves that part out. Main thread only.
#pragma once

#include <string>

namespace platform {

struct RangeInt {
  int start = 0;
  int length = 0;

  friend bool operator==(const RangeInt&, const RangeInt&) = default;
};

class TouchScreenKeyboard {
 public:
  static constexpr float kDefaultShareOfScreen = 0.4f;

  // Opens the keyboard (the same object while it stays open) with the text and a caret at its end.
  static TouchScreenKeyboard& Open(std::string text, bool multiline = false);
  // The open keyboard, or null.
  static TouchScreenKeyboard* Current();
  static bool Visible() { return Current() != nullptr; }
  // The share of the screen's height the open keyboard covers, 0 to 1; set by tests and the developer overlay.
  static float ShareOfScreen();
  static void SetShareOfScreen(float share);

  bool Active() const { return active_; }
  // False closes the keyboard; it cannot be opened again through this object.
  void SetActive(bool active);
  bool Multiline() const { return multiline_; }
  const std::string& Text() const { return text_; }
  // The selection is cut to the new text.
  void SetText(std::string text);
  RangeInt Selection() const { return selection_; }
  // Clamped into the text (a start past the end is the end; the length never runs past it) and moved off the
  // middle of a surrogate pair.
  void SetSelection(RangeInt selection);

 private:
  bool active_ = false;
  bool multiline_ = false;
  std::string text_;
  RangeInt selection_;
};

}  // namespace platform
