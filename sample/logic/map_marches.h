// The sample logic's map overlays that follow time, as the game logic would drive them: march lines from the start
// point that advance (the marched part paler), an event area marked near the start and outlined by the territory
// layer, and day and night: a lighting updater over the map's sun, night decorations (cottages with windows that
// light up, lamp posts with a glow) and the HUD's moon button, which blends the light to night or back. Made once
// the map is loaded; everything it placed goes with the map. Lives on the logic's root object. Main thread only.
#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "map/game/march_line.h"
#include "platform/math/math.h"
#include "platform/scene/scene_object.h"
#include "platform/ui/event_system.h"

namespace HRX::Light {
class LightingUpdater;
}

namespace Game {

class MapMarches : public platform::Behaviour {
  HRX_OBJECT(MapMarches, platform::Behaviour, "Game::MapMarches")

 public:
  static constexpr std::string_view kButtonPath = "UI/NightButton.prefab";
  static constexpr std::string_view kMarchTemplate = "march/march_line.prefab";
  static constexpr std::string_view kMarchMaterial = "march/march_line.mat";
  static constexpr std::string_view kEventAreaTemplate = "event/event_area.prefab";
  static constexpr float kTransitionSeconds = 2.5f;

  // The moon button on the HUD, when the content has it.
  static void AttachButton(platform::Transform& hud);
  // Blends to night (or back to day) and switches the night decorations.
  void ToggleNight();
  bool night() const { return night_; }
  const std::vector<std::unique_ptr<HRX::Map::MarchLine>>& marches() const { return marches_; }

 private:
  struct Route {
    std::vector<platform::Vector3> points;  // from the start point
    platform::Color color;
    float secondsToMarch = 20;
  };

  void OnLateFrame() override;
  void OnDestroy() override;
  void SetUp(const platform::Vector3& start);
  void PlaceMarches(const platform::Vector3& start);
  void PlaceEventArea(const platform::Vector3& start);
  void PlaceDecorations(const platform::Vector3& start);
  void StartLighting();
  void OnButton(platform::SceneObject* button, platform::PointerEventData& data);

  std::vector<std::unique_ptr<HRX::Map::MarchLine>> marches_;
  std::vector<float> marchSeconds_;
  platform::Handle<HRX::Light::LightingUpdater> updater_;
  bool setUp_ = false;
  bool night_ = false;
  float seconds_ = 0;
};

}  // namespace Game
