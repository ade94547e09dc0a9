/*
 * Loads a carousel prefab into the HUD and feeds a scroll view whose items are numbered from 1.
 * Build makes the object and adds the behaviour; OnCreate reads the names, binds the item handler
 * and asks for the first fill. From then on the scroll view reports cards to OnInitializeItem,
 * while OnLateFrame reads the scroll view's lists to choose the shown name and the drawing order.
 * The item number ties it together: it picks the portrait file and, less one, the entry in names_.
 */
#include "sample/logic/hud_carousel.h"

#include <algorithm>

#include "framework/resources/resource_mgr.h"
#include "platform/core/console.h"
#include "platform/core/text_utils.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "toolkit/widgets/hrx_widgets.h"
#include "ui/carousel/scroll_view_pro.h"
#include "ui/carousel/scroll_view_pro_item.h"

namespace Game {

HRX_REGISTER(HudCarousel);

namespace {

constexpr std::string_view kWindow = "Panel/Window";
constexpr std::string_view kOpener = "Open";
constexpr std::string_view kArabic = "ar";
constexpr std::string_view kFrontName = "Panel/Name";

platform::Text* TextAt(platform::Transform& root, std::string_view path) {
  platform::Transform* found = root.Find(path);
  return found ? found->Owner().GetComponent<platform::Text>() : nullptr;
}

}  // namespace

HudCarousel* HudCarousel::Build(platform::Transform& hud) {
  const std::string path(kTemplatePath);
  platform::SceneObject* made = HRX::ResourceMgr::Exists(path) ? HRX::ResourceMgr::LoadGameObject(path) : nullptr;
  if (!made) {
    platform::Console::Warning("Map HUD: the content has no " + path);
    return nullptr;
  }
  made->Transform().SetParent(&hud, false);
  // The Arabic HUD has its title on the right and the language switch on the left: the opener follows the switch.
  auto* opener = dynamic_cast<platform::UiRect*>(made->Transform().Find(kOpener));
  // Negating x together with the move to the left anchor keeps the inset from the edge: an opener
  // at x -40 from the right edge lands at x 40 from the left one.
  if (opener && HRX::UI::HRXText::CurrentLanguage() == kArabic) {
    opener->SetAnchorMin({0, 1});
    opener->SetAnchorMax({0, 1});
    const platform::Vector2 at = opener->AnchoredPosition();
    opener->SetAnchoredPosition({-at.x, at.y});
  }
  return &made->AddComponent<HudCarousel>();
}

HRX::UI::ScrollViewPro* HudCarousel::Carousel() const {
  platform::Transform* window = Transform().Find(kWindow);
  return window ? window->Owner().GetComponent<HRX::UI::ScrollViewPro>() : nullptr;
}

void HudCarousel::OnCreate() {
  if (auto text = HRX::ResourceMgr::LoadText(std::string(kUnitsPath), true)) {
    for (std::string_view line : platform::Split(*text, '\n')) {
      // Blank lines are skipped, so a newline at the end of the file adds no unit. Units are
      // numbered by the lines that remain, and the portrait files must be numbered the same way.
      if (!line.empty()) names_.emplace_back(line);
    }
  }
  HRX::UI::ScrollViewPro* carousel = Carousel();
  if (!carousel) return;
  // Bound before the refresh below, so that the cards which that refresh reports already get their
  // portraits.
  carousel->onInitializeItem.Add(platform::Bind(this, &HudCarousel::OnInitializeItem));
  // The strip waits closed until the button opens it; its slots are filled from the start.
  carousel->refresh_list();
  // OnLateFrame does nothing while the strip is inactive, so the first name has to be set here.
  ShowName(1);
}

void HudCarousel::OnDestroy() {
  HRX::UI::ScrollViewPro* carousel = Carousel();
  if (!carousel) return;
  carousel->onInitializeItem.Remove(platform::Bind(this, &HudCarousel::OnInitializeItem));
}

void HudCarousel::OnInitializeItem(platform::SceneObject* card, std::int32_t index) {
  // Valid numbers run from 1 to the count of names: with 3 names, card 3 gets a portrait and card
  // 4 keeps what it had.
  if (!card || index < 1 || static_cast<std::size_t>(index) > names_.size()) return;
  if (platform::Transform* portrait = card->Transform().Find("Portrait")) {
    if (auto* image = portrait->Owner().GetComponent<platform::Image>()) {
      image->sprite = &HRX::ResourceMgr::LoadSprite("UI/HudCarousel/unit_" + std::to_string(index) + ".sprite");
    }
  }
}

// A number outside the names, such as the 0 that OnLateFrame passes when it found no front card,
// leaves the last name standing.
void HudCarousel::ShowName(std::int32_t index) {
  platform::Text* label = TextAt(Transform(), kFrontName);
  if (!label || index < 1 || static_cast<std::size_t>(index) > names_.size()) return;
  const std::string& name = names_[static_cast<std::size_t>(index - 1)];
  if (label->text != name) label->text = name;
}

void HudCarousel::OnLateFrame() {
  HRX::UI::ScrollViewPro* carousel = Carousel();
  if (!carousel || !carousel->IsActiveAndEnabled()) return;
  // The canvas draws children in order: the cards go from the back (least depth) to the front.
  std::vector<std::pair<std::int32_t, platform::Transform*>>& cards = cards_;
  cards.clear();
  // Starting below zero lets a card of depth 0 win; on equal depths the earlier card keeps the
  // front.
  std::int32_t nearest = -1;
  std::int32_t front = 0;
  // The two lists run in parallel, card and item number; the loop stops at the shorter one.
  for (std::size_t i = 0; i < carousel->itemList.size() && i < carousel->itemIndexList.size(); ++i) {
    platform::UiRect* rect = carousel->itemList[i].Get();
    auto* item = rect ? rect->Owner().GetComponent<HRX::UI::ScrollViewProItem>() : nullptr;
    if (!item) continue;
    cards.emplace_back(item->Depth(), rect);
    // A card scaled to nothing still takes part in the sorting but cannot give the name.
    if (rect->LocalScale().x > 0 && item->Depth() > nearest) {
      nearest = item->Depth();
      front = carousel->itemIndexList[i];
    }
  }
  // The name follows the card nearest the front, also while the strip turns.
  ShowName(front);
  // Stable, so cards of equal depth keep their list order. Depths 2, 0, 1 give the sibling places
  // 3, 1, 2.
  std::stable_sort(cards.begin(), cards.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  for (std::size_t i = 0; i < cards.size(); ++i) {
    platform::Transform* card = cards[i].second;
    if (card->SiblingIndex() != i + 1) card->SetSiblingIndex(i + 1);  // after the inactive template
  }
}

}  // namespace Game
