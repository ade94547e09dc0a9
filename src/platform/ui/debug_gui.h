// Immediate-mode drawing for developer tools. In each draw pass the listeners of OnDraw describe their controls anew
// with Label, Button and Space; the controls stack from the top of the screen downwards along its left edge, each as
// wide as its text and its style's inner margins, and are drawn over everything else: the text with a box around it
// (the left inner margin is left clear, so it moves the text and its box to the right). Sizes and margins are pixels of a screen 1080 wide; a narrower screen shows
// everything scaled down to fit. A button reports a press in the pass of the frame in which a touch (or the
// mouse) that went down on it comes up on it. Main thread only.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/core/event.h"
#include "platform/math/math.h"

namespace platform {

// How a control shows its text: size in pixels, colour, weight, and the inner margins between the control's edges
// and its text.
struct GuiStyle {
  int fontSize = 14;
  Color textColor = Color::White();
  bool bold = false;
  float paddingLeft = 6;
  float paddingRight = 6;
  float paddingTop = 3;
  float paddingBottom = 3;
};

class DebugGui {
 public:
  enum class ItemKind { kLabel, kButton };
  struct Item {
    ItemKind kind = ItemKind::kLabel;
    std::string text;
    Rect rect;  // screen pixels from the bottom-left corner
    GuiStyle style;
    bool pressed = false;
    bool placed = false;     // put at a rectangle of the caller's, in unscaled screen pixels
    bool background = true;  // a faint box behind a label
  };

  // Listeners describe their controls here, in the render phase; the first use hooks the pass into the renderer.
  static Event<>& OnDraw();
  static void Label(std::string_view text, const GuiStyle& style);
  // A label at `rect` (screen pixels from the top-left corner, neither it nor the style scaled), its text from the
  // rectangle's left edge and running past it where longer; it leaves the stack of controls as it is.
  static void Label(std::string_view text, const Rect& rect, const GuiStyle& style, bool background = true);
  // True in the pass in which the button is pressed.
  static bool Button(std::string_view text, const GuiStyle& style);
  // Leaves `pixels` of room below the last control.
  static void Space(float pixels);

  // The controls of the last pass, top to bottom.
  static const std::vector<Item>& LastPass();
  // Screen pixels per pixel of the styles in the current screen: at most 1.
  static float Scale();
};

}  // namespace platform
