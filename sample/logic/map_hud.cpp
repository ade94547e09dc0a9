/*
 * Builds the map's HUD from a prefab and keeps its zoom and selection labels current. Build is the
 * centre: it runs at creation and again on each language switch, replacing the whole HUD, adding
 * the other panels and binding the buttons. What must outlast a rebuild, the selected place, is
 * kept in the behaviour and written again at the end. Marker clicks arrive through an event, zoom
 * changes are polled each late frame, and the zoom buttons go through ZoomBy to the map camera.
 */
#include "sample/logic/map_hud.h"

#include <algorithm>
#include <cmath>

#include "framework/localization/localization_mgr.h"
#include "framework/resources/resource_mgr.h"
#include "map/core/runtime/map.h"
#include "map/game/map_mgr.h"
#include "map/view/camera/map_camera_mgr.h"
#include "platform/core/console.h"
#include "platform/core/numbers.h"
#include "platform/ui/layout.h"
#include "sample/logic/hud_carousel.h"
#include "sample/logic/hud_widgets.h"
#include "sample/logic/map_media.h"
#include "sample/logic/marker_layer.h"
#include "sample/logic/message_log.h"
#include "sample/logic/sample_battle.h"
#include "sample/logic/sample_card.h"
#include "toolkit/touch/event_trigger_listener.h"
#include "toolkit/touch/hrx_ui_mask_layer.h"
#include "toolkit/widgets/hrx_widgets.h"

namespace Game {
namespace {

// The HUD as the Arabic reader expects it: every element at the mirror place across the screen's middle.
void MirrorLayout(platform::Transform& node) {
  // Both anchors are read before either is written, as each new one comes from the other's old
  // value. A rect with anchors 0 to 0.25, pivot 0 and x 20 becomes 0.75 to 1, pivot 1 and x -20.
  // The root itself is left alone; only what lies below it is mirrored.
  for (platform::Transform* child : node.Children()) {
    if (auto* rect = dynamic_cast<platform::UiRect*>(child)) {
      const platform::Vector2 min = rect->AnchorMin();
      const platform::Vector2 max = rect->AnchorMax();
      rect->SetAnchorMin({1 - max.x, min.y});
      rect->SetAnchorMax({1 - min.x, max.y});
      const platform::Vector2 pivot = rect->Pivot();
      rect->SetPivot({1 - pivot.x, pivot.y});
      const platform::Vector2 at = rect->AnchoredPosition();
      rect->SetAnchoredPosition({-at.x, at.y});
    }
    MirrorLayout(*child);
  }
}

}  // namespace

HRX_REGISTER(MapHud);

void MapHud::OnCreate() {
  // The game's texts, in the language kept from the last run (English the first time).
  HRX::Localization::LocalizationMgr::Init(kTextFolder, false);
  MarkerLayer::MarkerClicked().Add(platform::Bind(this, &MapHud::OnMarkerClicked));
  // Comes after the texts are loaded, since building the HUD may already format them.
  Build();
}

void MapHud::OnDestroy() {
  // The subscription outlives single HUDs and ends only here, with the behaviour itself.
  MarkerLayer::MarkerClicked().Remove(platform::Bind(this, &MapHud::OnMarkerClicked));
  if (platform::SceneObject* hud = hud_.Get()) platform::SceneObject::Destroy(hud);
}

void MapHud::Build() {
  if (platform::SceneObject* old = hud_.Get()) platform::SceneObject::Destroy(old);
  // Cleared at once, so that if the prefab is absent Label finds no HUD and the text updates do
  // nothing.
  hud_ = nullptr;
  const std::string path(kTemplatePath);
  platform::SceneObject* hud = HRX::ResourceMgr::Exists(path) ? HRX::ResourceMgr::LoadGameObject(path) : nullptr;
  if (!hud) {
    platform::Console::Warning("Map HUD: the content has no " + path);
    return;
  }
  hud->Transform().SetParent(&Transform(), false);
  // Touches on the HUD's empty ground go on to the map; its buttons keep theirs.
  if (!hud->GetComponent<HRX::UI::HRXUIMaskLayer>()) hud->AddComponent<HRX::UI::HRXUIMaskLayer>().SetBlockClick(false);
  hud_ = hud;
  SampleBattle::AttachButton(hud->Transform());  // before the mirroring, which moves it too
  SampleCard::AttachButtons(hud->Transform());
  if (HRX::UI::HRXText::CurrentLanguage() == kArabic) {
    // Only what is attached by now gets mirrored. The panels built further down come after it, and
    // the carousel moves its own opener for Arabic.
    MirrorLayout(hud->Transform());
    // The labels hold their Arabic in display order already and are aligned for it; their mesh mirror would turn
    // every letter round as well.
    for (platform::MeshMirror* mirror : hud->GetComponentsInChildren<platform::MeshMirror>(true)) {
      mirror->horizontal = false;
    }
  }
  // Buttons are found by name directly under the HUD; a name that is not there is skipped.
  const struct {
    const char* name;
    void (MapHud::*handler)(platform::SceneObject*, platform::PointerEventData&);
  } buttons[] = {{"ZoomIn", &MapHud::OnZoomIn}, {"ZoomOut", &MapHud::OnZoomOut}, {"Language", &MapHud::OnLanguage}};
  for (const auto& button : buttons) {
    if (platform::Transform* found = hud->Transform().Find(button.name)) {
      HRX::EventTriggerListener::Get(found->Owner()).onClick().Add(platform::Bind(this, button.handler));
    }
  }
  MessageLog::Build(hud->Transform());
  HudWidgets::Build(hud->Transform());
  HudCarousel::Build(hud->Transform());
  MapMedia::Build(hud->Transform());
  // The new label has no zoom yet. With -1 kept as the shown value, any zoom from 0 up differs
  // enough for the next late frame to write it.
  shownZoom_ = -1;
  // Writes the hint again in the current language for the place chosen before the rebuild.
  if (!place_.empty()) OnMarkerClicked(place_);
}

// Searched anew on each call, as a pointer kept from an earlier HUD would not survive a rebuild.
// Null when the HUD, the path or the text component is absent.
HRX::UI::HRXText* MapHud::Label(std::string_view path) const {
  platform::SceneObject* hud = hud_.Get();
  platform::Transform* found = hud ? hud->Transform().Find(path) : nullptr;
  return found ? found->Owner().GetComponent<HRX::UI::HRXText>() : nullptr;
}

void MapHud::OnLateFrame() {
  if (!HRX::Map::MapMgr::IsLoaded()) return;
  const float zoom = HRX::Map::MapMgr::GetZoom();
  // The label shows one decimal, so smaller moves are left out: with 2.0 shown, 2.04 changes
  // nothing and 2.06 writes 2.1.
  if (std::abs(zoom - shownZoom_) >= 0.05f) ShowZoom(zoom);
}

void MapHud::ShowZoom(float zoom) {
  HRX::UI::HRXText* label = Label("TopBar/Zoom");
  if (!label) return;
  // Stored only once there is a label to write, so a label that is absent now is tried again in
  // later frames.
  shownZoom_ = zoom;
  label->SetText(HRX::Localization::LocalizationMgr::Format("MapHud_Zoom", platform::FormatFixed(zoom, 1)));
}

void MapHud::OnMarkerClicked(const std::string& place) {
  // Kept even if there is no hint to write, so that a later Build can show it.
  place_ = place;
  if (HRX::UI::HRXText* hint = Label("BottomBar/Hint")) {
    hint->SetText(HRX::Localization::LocalizationMgr::Format("MapHud_Selected", place));
  }
}

void MapHud::ZoomBy(float heightShare) {
  HRX::Map::Map* map = HRX::Map::Map::currentMap();
  if (!map) return;
  const float height = HRX::Map::MapCameraMgr::currentCameraHeight() * heightShare;
  // The share scales the present height, and the result is held within the camera's limits: at
  // height 100 a share of 0.5 asks for 50, but a minimum of 60 gives 60. The camera call wants a
  // zoom, so the height is converted below.
  const float target =
      std::clamp(height, HRX::Map::MapCameraMgr::currentMinimumHeight(), HRX::Map::MapMgr::GetMapCameraMaxHeight());
  // The target is the point already looked at, so the view changes height without moving over the
  // map.
  const platform::Vector3 lookAt = HRX::Map::MapMgr::GetLookAtPosition();
  HRX::Map::MapCameraMgr::MoveCameraToTarget(lookAt.x, lookAt.z, map->CalculateCameraZoom(target), kZoomSeconds,
                                             kZoomSeconds, {}, true);
}

void MapHud::OnZoomIn(platform::SceneObject*, platform::PointerEventData&) { ZoomBy(kZoomStep); }
// The reciprocal makes one step out undo one step in, as long as neither was cut off at a limit.
void MapHud::OnZoomOut(platform::SceneObject*, platform::PointerEventData&) { ZoomBy(1 / kZoomStep); }

void MapHud::OnLanguage(platform::SceneObject*, platform::PointerEventData&) {
  // Any language other than Arabic switches to Arabic, and Arabic switches to English.
  SwitchLanguage(HRX::UI::HRXText::CurrentLanguage() == kArabic ? kEnglish : kArabic);
}

void MapHud::SwitchLanguage(std::string_view language) {
  // The language and its texts must be in place before Build, which reads them for the labels and
  // for the choice to mirror. Starting from a fresh prefab also means that a mirrored layout never
  // has to be turned back.
  HRX::Localization::LocalizationMgr::SetLocalizationLanguage(language);
  HRX::Localization::LocalizationMgr::Load(language, false);
  Build();
}

}  // namespace Game
