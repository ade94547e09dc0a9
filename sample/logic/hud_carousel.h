// The map HUD's troop carousel, the content's "UI/HudCarousel.prefab" under the HUD: a button in the title bar opens
// a strip of unit portraits in the middle of the screen that the player flings; it snaps to whole portraits and brakes
// at its ends. The logic fills each card the carousel reports with its unit's portrait, names the unit at the front
// above the strip, and draws the nearer cards over the farther ones. Main thread only.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/scene/scene_object.h"

namespace HRX::UI {
class ScrollViewPro;
}

namespace Game {

class HudCarousel : public platform::Behaviour {
  HRX_OBJECT(HudCarousel, platform::Behaviour, "Game::HudCarousel")

 public:
  static constexpr std::string_view kTemplatePath = "UI/HudCarousel.prefab";
  // The units' names, one a line, in the carousel's order; unit i's portrait is "UI/HudCarousel/unit_<i>.sprite".
  static constexpr std::string_view kUnitsPath = "UI/HudCarousel/units.bytes";

  // Puts the carousel under the HUD; null, with a warning, when the content lacks it.
  static HudCarousel* Build(platform::Transform& hud);

  HRX::UI::ScrollViewPro* Carousel() const;

 private:
  void OnCreate() override;
  void OnDestroy() override;
  void OnLateFrame() override;
  void OnInitializeItem(platform::SceneObject* card, std::int32_t index);
  void ShowName(std::int32_t index);

  std::vector<std::string> names_;
  std::vector<std::pair<std::int32_t, platform::Transform*>> cards_;  // by depth, kept between frames
};

}  // namespace Game
