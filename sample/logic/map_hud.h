// The map screen's HUD: the HUD template of the content over the map (title, zoom, the place last tapped, zoom
// buttons and a language switch) on a mask layer, so that touches on its empty ground still reach the map while its
// buttons keep theirs. The language switch turns between English and Arabic; the HUD is built again in the new
// language, mirrored for Arabic. Lives on the logic's root object beside the world map. Main thread only.
#pragma once

#include <string>
#include <string_view>

#include "platform/scene/scene_object.h"
#include "platform/ui/event_system.h"

namespace HRX::UI {
class HRXText;
}

namespace Game {

class MapHud : public platform::Behaviour {
  HRX_OBJECT(MapHud, platform::Behaviour, "Game::MapHud")

 public:
  static constexpr std::string_view kTemplatePath = "UI/MapHud.prefab";
  static constexpr std::string_view kTextFolder = "Res/i18n/";
  static constexpr std::string_view kArabic = "ar";
  static constexpr std::string_view kEnglish = "en";
  // A zoom button moves the camera this share of its height down or up, in this many seconds.
  static constexpr float kZoomStep = 0.7f;
  static constexpr float kZoomSeconds = 0.35f;

  // Builds the HUD, in the current language; again after a language change. Nothing without the template.
  void Build();
  // Makes the language current (and kept) and builds the HUD again in it.
  void SwitchLanguage(std::string_view language);
  platform::SceneObject* hud() const { return hud_.Get(); }

 private:
  void OnCreate() override;
  void OnLateFrame() override;
  void OnDestroy() override;

  void OnZoomIn(platform::SceneObject* button, platform::PointerEventData& data);
  void OnZoomOut(platform::SceneObject* button, platform::PointerEventData& data);
  void OnLanguage(platform::SceneObject* button, platform::PointerEventData& data);
  void OnMarkerClicked(const std::string& place);
  void ZoomBy(float heightShare);
  void ShowZoom(float zoom);
  HRX::UI::HRXText* Label(std::string_view path) const;

  platform::Handle<platform::SceneObject> hud_;
  float shownZoom_ = -1;
  std::string place_;
};

}  // namespace Game
