// The battle test scene as an engine scene: loading "BattleTest" makes an instance of the content's scene template
// (its camera, field, manager and troops), taken through the resource manager, so its archive must be at hand.
#pragma once

#include <string_view>

namespace HRX::Act::Test {

class BattleTestScene {
 public:
  static constexpr std::string_view kName = "BattleTest";
  static constexpr std::string_view kTemplatePath = "Battle/Scenes/BattleTest.prefab";
};

}  // namespace HRX::Act::Test
