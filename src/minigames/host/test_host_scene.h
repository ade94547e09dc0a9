// The test host as a scene of its own: prepares the mini-game package, then puts the test host's screen from the
// package into the scene. Its LevelManager starts at the next frame.
#pragma once

#include <string_view>

namespace mq {

inline constexpr std::string_view kTestHostScreen = "Assets/RaruzaDevi/TestHost/LevelManager.prefab";

void BuildTestHostScene();

}  // namespace mq
