// The small utilities that the framework and the game share, under the one name the game logic calls them by:
// Common::X for every helper of the topic classes below. Each topic is a header of its own; code that needs one topic
// includes that and calls the topic class, and this header is for code that wants them all.
#pragma once

#include "framework/utils/app_control.h"
#include "framework/utils/battle_log_text.h"
#include "framework/utils/bits.h"
#include "framework/utils/collections.h"
#include "framework/utils/files.h"
#include "framework/utils/hierarchy.h"
#include "framework/utils/numbers.h"
#include "framework/utils/screen_points.h"
#include "framework/utils/strings.h"
#include "framework/utils/timestamps.h"

namespace HRX {

// No two topics share a member name, so every name reaches exactly one topic through this class.
class Common : public Texts,
               public Numbers,
               public Bits,
               public Files,
               public Timestamps,
               public ScreenPoints,
               public Hierarchy,
               public BattleLogText,
               public AppControl,
               public Collections {};

}  // namespace HRX
