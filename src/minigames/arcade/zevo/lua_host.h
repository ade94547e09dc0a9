// The hole-shot game as the host's Lua side sees it: Install puts two global tables into a Lua environment,
//   ZelGameEntryGenFromPrefab.StartFromLua(entry)   starts the game from its entry object (or its generator)
//   Zevo.Root()                                     the current game root, whose levelIndex is the host's level
//   Zevo.SetResults(root, onWin, onFail)            the root's result actions (Lua functions, or nil)
//   Zevo.SetLevelPrefab(level)                      the level template, placed inactive by the host
//   Zevo.SetBackground(part)                        the background part's template
//   Zevo.SetPart(fragment, part)                    the part template of a fragment index
//   Zevo.RegisterShaders(bloom, occlusion)          the shader texts of the camera effects, before the entry is read
//                                                   (the packed effect materials name these shaders)
//   Zevo.Progress()                                 the game's flow manager (its state and ResetLua), or nil
//   Zevo.Destroy(object)                            destroys a scene object (or a component's)
// Main thread only.
#pragma once

#include <string_view>

#include "platform/lua/lua_state.h"

namespace RaruzaDevi::Zevo {

class ZevoLuaHost {
 public:
  static constexpr std::string_view kGlobalName = "Zevo";
  static constexpr std::string_view kEntryName = "ZelGameEntryGenFromPrefab";
  static constexpr const char* kBloomShader = "Zevo/Bloom";
  static constexpr const char* kOcclusionShader = "Zevo/Occlusion";
  static void Install(platform::LuaState& env);
};

}  // namespace RaruzaDevi::Zevo
