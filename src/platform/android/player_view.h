// The Java side of the engine's player as the Android stand-in installs it when the app's activity starts: the
// player class's static field "currentActivity" (the activity, holding its player object in "mPlayer"), the
// player's "getView", the view's "getWindowVisibleDisplayFrame" (filling an "android.graphics.Rect" made with
// "<init>", read with "height"). The visible frame is the whole screen while the on-screen keyboard is closed and
// the screen less the keyboard's share of its height while it is open. Main thread.
#pragma once

#include <string_view>

namespace platform::android {

inline constexpr std::string_view kPlayerObjectClass = "com.hrx.engine.player.EnginePlayer";
inline constexpr std::string_view kViewClass = "android.view.View";
inline constexpr std::string_view kRectClass = "android.graphics.Rect";

// Installs (or re-installs) those classes and fields.
void InstallPlayerView();

}  // namespace platform::android
