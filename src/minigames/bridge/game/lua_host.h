// The bridge game as the host's Lua side sees it, beside the toolkit's table: Install puts the global table
// "QoVedeRedoduGame" into a Lua environment, with
//   SetCurLevelPrefab(levelObject)   makes the level object (or its PolyLevel) the level manager's template
//   Progress()                       the live progress manager (its curState and ResetLua), or nil
// Both need the game's managers, which exist once the entry's templates are made. Main thread only.
#pragma once

#include <string_view>

#include "platform/lua/lua_state.h"

namespace RaruzaDevi::QoVedeRedodu {

class BridgeGameLuaHost {
 public:
  static constexpr std::string_view kGlobalName = "QoVedeRedoduGame";
  static void Install(platform::LuaState& env);
};

}  // namespace RaruzaDevi::QoVedeRedodu
