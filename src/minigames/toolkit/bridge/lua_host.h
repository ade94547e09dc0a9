// The bridge variant as the host's Lua side sees it: Install puts the global table "QoVedeRedodu" into a Lua
// environment, with
//   SetLoadFunc(function(path, done))   installs the host's load function on the game's loader; `done(object)`
//                                       answers one load, at once or in a later frame
//   Root()                              the current game root
//   SetResults(root, onWin, onFail)     the root's result actions (Lua functions, or nil)
//   Entry(object)                       the template generator of an entry object, whose StartFromLua starts it
//   SetEnabled(behaviour, enabled)      switches a behaviour on or off (a generator that is off does not start
//                                       itself on its first update)
//   NextFrame(function)                 calls the function in the next frame
//   Destroy(object)                     destroys a scene object (or a component's)
// The root's level number is its field levelIndex. Main thread only.
#pragma once

#include "platform/lua/lua_state.h"

namespace RaruzaDevi::QoVedeRedodu::ZelG {

class BridgeLuaHost {
 public:
  static constexpr std::string_view kGlobalName = "QoVedeRedodu";
  static void Install(platform::LuaState& env);
};

}  // namespace RaruzaDevi::QoVedeRedodu::ZelG
