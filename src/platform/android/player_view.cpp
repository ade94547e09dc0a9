/*
 * Registers the player, view and rect classes with JavaClass, so that client code can walk from
 * the current activity to the height of the visible frame. The chain runs from the
 * "currentActivity" field through its "mPlayer" to getView, then getWindowVisibleDisplayFrame and
 * height. Objects travel as copies, and the handlers keep no state of their own.
 */
#include "platform/android/player_view.h"

#include <cmath>

#include "platform/android/android.h"
#include "platform/android/java_class.h"
#include "platform/input/touch_screen_keyboard.h"
#include "platform/render/display.h"

namespace platform::android {

namespace {

// Guards the handlers: a missing or empty argument raises NullPointerException, a value that is no
// object or is of another class ClassCastException.
JavaObject ObjectArg(const ValueList& args, std::size_t i, std::string_view className) {
  if (i >= args.size() || args[i].IsEmpty()) throw JavaException("java.lang.NullPointerException");
  JavaObject object = JavaObject::From(args[i]);
  if (object.className != className) throw JavaException("java.lang.ClassCastException: " + object.className);
  return object;
}

JavaObject MakeRect(int left, int top, int right, int bottom) {
  JavaObject rect{std::string(kRectClass), {}};
  rect.Set("left", Value(left)).Set("top", Value(top)).Set("right", Value(right)).Set("bottom", Value(bottom));
  return rect;
}

// The visible frame in the view's coordinates (y down from the top): the keyboard takes the bottom of the screen.
JavaObject VisibleFrame() {
  const int width = Screen::Width();
  const int height = Screen::Height();
  // The share is rounded to whole pixels: a height of 2000 with a share of 0.4 gives 800, so the
  // frame's bottom is 1200.
  const int keyboard =
      TouchScreenKeyboard::Visible() ? int(std::lround(float(height) * TouchScreenKeyboard::ShareOfScreen())) : 0;
  return MakeRect(0, 0, width, height - keyboard);
}

}  // namespace

void InstallPlayerView() {
  const JavaObject player{std::string(kPlayerObjectClass), {}};
  JavaObject activity{std::string(PlayerClass::kName), {}};
  // Must precede the ToValue below, which copies the fields as they stand.
  activity.Set("mPlayer", player.ToValue());
  JavaClass::InstallField(PlayerClass::kName, "currentActivity", activity.ToValue());
  JavaClass::Install(kPlayerObjectClass, "getView", [](const ValueList& args) {
    // Called for its check alone; the returned object is not needed.
    ObjectArg(args, 0, kPlayerObjectClass);
    return JavaObject{std::string(kViewClass), {}}.ToValue();
  });
  JavaClass::Install(kRectClass, "<init>", [](const ValueList&) { return MakeRect(0, 0, 0, 0).ToValue(); });
  JavaClass::Install(kRectClass, "height", [](const ValueList& args) {
    const JavaObject rect = ObjectArg(args, 0, kRectClass);
    return Value(rect.Field("bottom").As<std::int64_t>() - rect.Field("top").As<std::int64_t>());
  });
  // The rect is filled in place on a phone; here the filled rect is the result.
  JavaClass::Install(kViewClass, "getWindowVisibleDisplayFrame", [](const ValueList& args) {
    ObjectArg(args, 0, kViewClass);
    // The rect's old contents do not matter, only its class. The frame is computed anew on each
    // call, so it follows the keyboard as it opens and closes.
    ObjectArg(args, 1, kRectClass);
    return VisibleFrame().ToValue();
  });
}

}  // namespace platform::android
