// The Lua host of the toolkit's Lua components. Install puts the global table "Zel" into a Lua environment (the
// game root's gate, managers by name, the pool facade, the Lua component look-ups and the value type names of
// LuaData) and makes the root's createLuaComponentDel build the component table of every LuaBinder of an object
// that has none yet: the global class named by the binder's luaName gives it, through its function New(binder) for
// an instance component or as the class table itself for a static one. The table is stored in the binder's luaComp
// and bound to the binder's Lua behaviour, so the engine's moments reach it. Main thread only.
#pragma once

#include "minigames/toolkit/lua/lua_binder.h"
#include "platform/lua/lua_state.h"

namespace RaruzaDevi::lib_Tavrin {

class LuaComponentHost {
 public:
  static constexpr std::string_view kGlobalName = "Zel";
  // Puts the "Zel" table into the environment; its UseAsComponentHost() installs the live root's delegate.
  static void Install(platform::LuaState& env);
  // Makes the root build Lua components from the environment's classes.
  static void InstallOn(ZelG::ZelGame& root, platform::LuaState& env);
  static void InstallOn(ZelG::ZelGame& root, const platform::LuaTable& globals);
  // Builds the component of one binder; false (logged) when its class is missing or does not build one.
  static bool Build(LuaBinder& binder, const platform::LuaTable& globals);
};

}  // namespace RaruzaDevi::lib_Tavrin
