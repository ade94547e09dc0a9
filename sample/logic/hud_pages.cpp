/*
 * Drives a panel that opens and closes with a timed fade and slide, and wires its tabs, pager and
 * rename field. OnFirstFrame records the resting places and binds the buttons; Show and Hide then
 * start the actions from those places. Closing takes two steps: Hide starts the fade and keeps it
 * in hiding_, and OnLateFrame deactivates the panel once that action has ended. open_ turns at the
 * start of a movement, so a click halfway through reverses it.
 */
#include "sample/logic/hud_pages.h"

#include "framework/resources/resource_mgr.h"
#include "platform/core/console.h"
#include "platform/ui/button.h"
#include "platform/ui/input_field.h"
#include "toolkit/actions/ui_action_mgr.h"
#include "toolkit/widgets/hrx_widgets.h"
#include "ui/pages/page_view.h"
#include "ui/pages/tabs.h"

namespace Game {

HRX_REGISTER(HudPages);

namespace {

constexpr std::string_view kPanel = "Panel";
constexpr std::string_view kPagesOpener = "Open";
constexpr std::string_view kCloser = "Panel/Close";
constexpr std::string_view kTabs = "Panel/Tabs";
constexpr std::string_view kPager = "Panel/UnitsPage/Pager";
constexpr std::string_view kDots = "Panel/UnitsPage/Dots";
constexpr float kDotSpacing = 36;
constexpr std::string_view kRenameBox = "Panel/RenamePage/Card/View/Box";
constexpr std::string_view kCityTitle = "Panel/CityPage/Title";
constexpr std::string_view kRenameCard = "Panel/RenamePage/Card";

}  // namespace

HudPages* HudPages::Build(platform::Transform& hud) {
  const std::string path(kTemplatePath);
  platform::SceneObject* made = HRX::ResourceMgr::Exists(path) ? HRX::ResourceMgr::LoadGameObject(path) : nullptr;
  if (!made) {
    platform::Console::Warning("Map HUD: the content has no " + path);
    return nullptr;
  }
  // Beside the HUD rather than in it, so that its canvas sorts above the other screens' lines; one panel a HUD.
  platform::Transform* parent = hud.Parent() ? hud.Parent() : &hud;
  // Looked up before the new panel gets its parent; afterwards the same name could find the new
  // one.
  if (platform::Transform* old = parent->Find(made->Name())) platform::SceneObject::Destroy(&old->Owner());
  made->Transform().SetParent(parent, false);
  return &made->AddComponent<HudPages>();
}

platform::SceneObject* HudPages::Find(std::string_view path) const {
  platform::Transform* found = Transform().Find(path);
  return found ? &found->Owner() : nullptr;
}

void HudPages::OnFirstFrame() {
  // Both places must be read before the first Show or Hide moves anything, as every later target
  // is computed from them. Without this step they stay at 0, 0.
  if (platform::SceneObject* panel = Find(kPanel)) {
    restingPosition_ = static_cast<platform::UiRect&>(panel->Transform()).AnchoredPosition();
  }
  if (platform::SceneObject* card = Find(kRenameCard)) {
    cardPosition_ = static_cast<platform::UiRect&>(card->Transform()).AnchoredPosition();
  }
  // Opener and closer are bound alike; a path that finds no object or no button is passed over.
  for (auto [path, handler] :
       {std::pair{kPagesOpener, &HudPages::OnOpenClicked}, std::pair{kCloser, &HudPages::Hide}}) {
    platform::SceneObject* found = Find(path);
    if (auto* button = found ? found->GetComponent<platform::Button>() : nullptr) {
      button->onClick.Add(platform::Bind(this, handler));
    }
  }
  if (platform::SceneObject* tabs = Find(kTabs)) {
    if (auto* group = tabs->GetComponent<HRX::UI::HRXTabGroup>()) group->SetDefaultTabOn(std::string("Units"));
  }
  if (platform::SceneObject* box = Find(kRenameBox)) {
    if (auto* field = box->GetComponent<platform::InputField>()) {
      field->onEndEdit.Add(platform::Bind(this, &HudPages::OnRenamed));
    }
  }
}

void HudPages::OnOpenClicked() {
  if (open_) {
    Hide();
  } else {
    Show();
  }
}

void HudPages::Show() {
  platform::SceneObject* panel = Find(kPanel);
  if (!panel) return;
  open_ = true;
  // Forgetting the running fade-out keeps OnLateFrame from switching off a panel that was opened
  // again while it was still closing.
  hiding_ = nullptr;
  HRX::UI::UIActionMgr::RemoveTargetAllAction(panel);
  auto& rect = static_cast<platform::UiRect&>(panel->Transform());
  // The slide starts 220 units below the resting place: a panel resting at y 100 starts at y -120
  // and rises to 100. Setting the start outright also means that a reopening halfway through a
  // close begins from the bottom again.
  rect.SetAnchoredPosition(restingPosition_ - platform::Vector2(0, kSlideDistance));
  // The card comes back to its place in the panel: the keyboard may have let it go while the panel slid away.
  if (platform::SceneObject* card = Find(kRenameCard)) {
    static_cast<platform::UiRect&>(card->Transform()).SetAnchoredPosition(cardPosition_);
  }
  panel->SetActive(true);
  HRX::UI::UIActionMgr::RunAction(panel, std::make_shared<HRX::UI::FadeIn>(kSlideSeconds));
  HRX::UI::UIActionMgr::RunAction(panel, std::make_shared<HRX::UI::MoveTo>(restingPosition_, kSlideSeconds));
  // The pager starts on its first card with its dot lit.
  if (platform::SceneObject* pager = Find(kPager)) {
    // A negative index means that no page was chosen yet, so later openings keep the page the
    // player left.
    if (auto* view = pager->GetComponent<HRX::UI::HRXPageView>(); view && view->CurrentPageIndex() < 0) view->pageTo(0);
  }
}

void HudPages::Hide() {
  platform::SceneObject* panel = Find(kPanel);
  // A second Hide while the panel is closed or closing returns here and does not restart the fade.
  if (!panel || !open_) return;
  open_ = false;
  if (platform::SceneObject* box = Find(kRenameBox)) {
    // The field gives up its focus before the panel begins to leave.
    if (auto* field = box->GetComponent<platform::InputField>()) field->DeactivateInputField();
  }
  HRX::UI::UIActionMgr::RemoveTargetAllAction(panel);
  // Shared with the action manager so that OnLateFrame can ask whether it has ended. The slide
  // takes the same 0.3 seconds, so watching the fade is enough.
  hiding_ = std::make_shared<HRX::UI::FadeOut>(kSlideSeconds);
  HRX::UI::UIActionMgr::RunAction(panel, hiding_);
  HRX::UI::UIActionMgr::RunAction(
      panel, std::make_shared<HRX::UI::MoveTo>(restingPosition_ - platform::Vector2(0, kSlideDistance), kSlideSeconds));
}

void HudPages::OnLateFrame() {
  LayOutDots();
  // The panel has to stay active until the fade is over, or the closing would not be seen.
  if (!hiding_ || !hiding_->IsEnd()) return;
  hiding_ = nullptr;
  if (platform::SceneObject* panel = Find(kPanel); panel && !open_) panel->SetActive(false);
}

void HudPages::LayOutDots() {
  // The pager copies its first dot for each further page once it starts; the row is laid out here, centred.
  platform::SceneObject* dots = Find(kDots);
  const std::size_t count = dots ? dots->Transform().ChildCount() : 0;
  // The places depend only on the number of dots, so nothing is done until that number changes.
  if (count == laidDots_) return;
  laidDots_ = count;
  for (std::size_t i = 0; i < count; ++i) {
    if (auto* dot = dynamic_cast<platform::UiRect*>(&dots->Transform().GetChild(i))) {
      // Offsets are counted from the middle of the row: 3 dots stand at -36, 0 and 36, and 4 dots
      // at -54, -18, 18 and 54. With no dots the loop does not run, so count - 1 is not evaluated.
      dot->SetAnchoredPosition({(float(i) - float(count - 1) / 2) * kDotSpacing, 0});
    }
  }
}

void HudPages::OnRenamed(const std::string& name) {
  // An empty entry keeps the title as it was.
  if (name.empty()) return;
  platform::SceneObject* title = Find(kCityTitle);
  if (auto* text = title ? title->GetComponent<HRX::UI::HRXText>() : nullptr) text->SetText(name);
}

}  // namespace Game
