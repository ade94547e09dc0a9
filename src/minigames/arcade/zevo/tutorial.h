// The hole-shot game's copy of the toolkit games' tutorial: the same steps, asset, modules and manager as the bridge
// game's, in this game's namespace, with the differences of the arcade flavour: no finger and no skip control, a
// start on request (`BeginTutorial`, from the HUD's help control), a held press that counts as a drag after 0.3 s
// and as a long press after a further 1.1 s on the target, the press's total time handed to the step every frame,
// and matching only while a run is in progress. Main thread only.
#pragma once

#include <string>

#include "minigames/common/tutorial.h"
#include "minigames/toolkit/arcade/zel.h"

namespace RaruzaDevi::Zevo {

using TutorialActonTpe = mq::MiniGameCommon::TutorialActonTpe;
enum class ETutorialModule { None = 0, Highlight = 1, Arrow = 2, Popup = 4, All = 7 };

struct ZevoTutorialVariant {
  static constexpr bool kBridge = false;
  using ETutorialModule = Zevo::ETutorialModule;
  using Behaviour = ZelG::ZelBehaviour;
  template <class T>
  using Singleton = ZelG::ZelBehaviourSingleton<T>;
  using Game = ZelG::ZelGame;
  using Fsm = ZelG::Fsm::NFsm<std::string, std::string>;
  using SkipControl = platform::Component;  // none in this game

  // The game root's main camera; the engine's without a root.
  static platform::Camera* MainCamera();

  static constexpr std::string_view kHighlightShader = "Zevo/TutorialHighlight";
  HRX_TUTORIAL_TYPE_NAMES("RaruzaDevi::Zevo");
};

HRX_TUTORIAL_ALIASES(ZevoTutorialVariant);

}  // namespace RaruzaDevi::Zevo
