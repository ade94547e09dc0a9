/*
 * Adds a widget panel to the HUD and connects its roll plate to the rest of the panel. Build loads
 * the prefab and adds the behaviour, OnFirstFrame binds the section's button, and OnLateFrame
 * passes the plate its screen position while it is active. The plate is looked up on each use, so
 * a prefab without one leaves these steps idle.
 */
#include "sample/logic/hud_widgets.h"

#include <string>

#include "framework/resources/resource_mgr.h"
#include "platform/core/console.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/ui_geometry.h"
#include "ui/controls/roll_plate.h"

namespace Game {

HRX_REGISTER(HudWidgets);

namespace {

constexpr std::string_view kPlateOpener = "Panel/PlateOpen";
constexpr std::string_view kPlate = "Panel/PlateView/RollPlate";

}  // namespace

HudWidgets* HudWidgets::Build(platform::Transform& hud) {
  const std::string path(kTemplatePath);
  platform::SceneObject* made = HRX::ResourceMgr::Exists(path) ? HRX::ResourceMgr::LoadGameObject(path) : nullptr;
  if (!made) {
    platform::Console::Warning("Map HUD: the content has no " + path);
    return nullptr;
  }
  made->Transform().SetParent(&hud, false);
  return &made->AddComponent<HudWidgets>();
}

void HudWidgets::OnFirstFrame() {
  platform::Transform* opener = Transform().Find(kPlateOpener);
  auto* button = opener ? opener->Owner().GetComponent<platform::Button>() : nullptr;
  // This handler is added to the button's click list and only wakes the plate.
  if (button) button->onClick.Add(platform::Bind(this, &HudWidgets::OnPlateSectionOpened));
}

void HudWidgets::OnPlateSectionOpened() {
  if (platform::Transform* plate = Transform().Find(kPlate)) plate->Owner().SetActive(true);
}

void HudWidgets::OnLateFrame() {
  platform::Transform* found = Transform().Find(kPlate);
  auto* plate = found ? found->Owner().GetComponent<HRX::UI::RollPlate>() : nullptr;
  // A hidden plate is skipped; its position is refreshed in the first late frame after it is
  // active again.
  if (!plate || !plate->IsActiveAndEnabled()) return;
  const auto* canvas = Owner().GetComponentInParent<platform::Canvas>();
  // Written every late frame, since a drag can move the plate at any time. The position is
  // converted with the event camera of the canvas above this panel, or with no camera if there is
  // no canvas.
  plate->mRollPlateScreenPos =
      platform::WorldToScreenPoint(canvas ? canvas->EventCamera() : nullptr, plate->Transform().Position());
}

}  // namespace Game
