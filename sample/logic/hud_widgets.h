// The map HUD's widget panel, the content's "UI/HudWidgets.prefab" under the HUD: a button at the left edge opens a
// draggable panel with an accordion of a unit's radar chart and a roll plate of the city's sections. Its icons are
// sprites bound late to an atlas of their own bundle. The panel keeps the plate told where its centre is on the
// screen after the panel was dragged, and brings a plate that its hide button closed back when its section opens
// again. Main thread only.
#pragma once

#include <string_view>

#include "platform/scene/scene_object.h"

namespace Game {

class HudWidgets : public platform::Behaviour {
  HRX_OBJECT(HudWidgets, platform::Behaviour, "Game::HudWidgets")

 public:
  static constexpr std::string_view kTemplatePath = "UI/HudWidgets.prefab";

  // Puts the panel under the HUD; null, with a warning, when the content lacks it.
  static HudWidgets* Build(platform::Transform& hud);

 private:
  void OnFirstFrame() override;
  void OnLateFrame() override;
  void OnPlateSectionOpened();
};

}  // namespace Game
