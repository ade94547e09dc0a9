// The map HUD's pages panel, the content's "UI/HudPages.prefab" beside the HUD on a canvas of its own: a button at the right edge opens a
// panel that fades and slides in by timed UI actions (and out again by its close button or the opener). Its tabs
// switch between a pager of unit cards with indicator dots, a page about the city and a rename box that grows with
// its text and rises above the on-screen keyboard while it has focus; a name entered there becomes the city page's
// title. Main thread only.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/scene/scene_object.h"

namespace HRX::UI {
class UIAction;
}

namespace Game {

class HudPages : public platform::Behaviour {
  HRX_OBJECT(HudPages, platform::Behaviour, "Game::HudPages")

 public:
  static constexpr std::string_view kTemplatePath = "UI/HudPages.prefab";
  static constexpr float kSlideSeconds = 0.3f;
  static constexpr float kSlideDistance = 220;  // canvas units the panel rises while it fades in

  // Puts the panel beside the HUD (in place of one made for an earlier HUD); null, with a warning, when the
  // content lacks it.
  static HudPages* Build(platform::Transform& hud);

  bool IsOpen() const { return open_; }
  void Show();
  void Hide();

 private:
  void OnFirstFrame() override;
  void OnLateFrame() override;
  void OnOpenClicked();
  void OnRenamed(const std::string& name);
  void LayOutDots();
  platform::SceneObject* Find(std::string_view path) const;

  bool open_ = false;
  platform::Vector2 restingPosition_{0, 0};
  platform::Vector2 cardPosition_{0, 0};
  std::shared_ptr<HRX::UI::UIAction> hiding_;
  std::size_t laidDots_ = 0;
};

}  // namespace Game
