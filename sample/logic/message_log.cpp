/*
 * Shows a scrolling log whose text lives in lines_, with the list's rows as reusable views of it.
 * Build assembles the panel, fills lines_ and starts the list, which gets its rows from Row.
 * OnFrame is the clock: each interval either adds a line through AddLine or rewrites one on show
 * and refreshes its row. lines_ must change before the list is told, since Row reads it by index.
 * Lines are stored already localized and keep the language they were made in.
 */
#include "sample/logic/message_log.h"

#include <cmath>

#include "framework/localization/localization_mgr.h"
#include "framework/resources/resource_mgr.h"
#include "platform/core/console.h"
#include "platform/scene/frame_loop.h"
#include "platform/ui/image.h"
#include "platform/ui/mask.h"
#include "platform/ui/scroll_rect.h"
#include "ui/list/recycling_list_view.h"
#include "ui/text/hrx_rich_text.h"
#include "ui/text/hrx_text_manager.h"

namespace Game {

HRX_REGISTER(MessageLog);

namespace {

constexpr float kWidth = 330;
constexpr float kHeight = 230;
constexpr int kFontSize = 16;
constexpr float kTitleHeight = 28;

// MakeLine's remainders by 6 are the length of these two tables; a shorter table would be read
// past its end.
const char* const kPlaces[] = {"Riverside", "Stonebridge", "Ashford", "Northwatch", "Greenhollow", "Ironpeak"};
const char* const kPeople[] = {"Mira", "Tomas", "Ayla", "Jun", "Karim", "Lena"};

constexpr const char* kIconsPath = "UI/LogIcons.asset";

// One generated line of the current language: icons, links and texts of one to three lines.
std::string MakeLine(int n) {
  using HRX::Localization::LocalizationMgr;
  // The place changes with each n, the person every six, and the kind follows n % 5, so a number
  // gives the same line again in the same language. For n = 6: Riverside, Tomas, and the skirmish
  // text with 10 + 6 % 7 = 16.
  const std::string place = kPlaces[n % 6];
  const std::string who = kPeople[(n / 6) % 6];
  switch (n % 5) {
    case 0: return LocalizationMgr::Format("MapLog_Tax", place, 100 + n % 400);
    case 1: return LocalizationMgr::Format("MapLog_Skirmish", who, 10 + n % 7, place);
    case 2: return LocalizationMgr::Format("MapLog_Meet", who, 20 + n % 5, place);
    case 3: return LocalizationMgr::Format("MapLog_Report", n, place);
    default: return LocalizationMgr::Format("MapLog_Line", n);
  }
}

platform::UiRect& Stretch(platform::SceneObject& o, platform::Vector2 inset = {0, 0}) {
  auto& r = static_cast<platform::UiRect&>(o.Transform());
  r.SetAnchorMin({0, 0});
  r.SetAnchorMax({1, 1});
  // With the anchors on the parent's corners the size is a difference from the parent's: an inset
  // of {8, 2} gives {-16, -4}.
  r.SetSizeDelta({-2 * inset.x, -2 * inset.y});
  return r;
}

}  // namespace

MessageLog& MessageLog::Build(platform::Transform& hud) {
  auto& panel = platform::SceneObject::CreateUi("MessageLog", &hud);
  // Kept inactive until the components, the row template and lines_ are in place.
  panel.SetActive(false);
  auto& rect = static_cast<platform::UiRect&>(panel.Transform());
  rect.SetAnchorMin({0, 0});
  rect.SetAnchorMax({0, 0});
  rect.SetPivot({0, 0});
  rect.SetAnchoredPosition({20, 200});  // above the bottom bar and the sign-in line
  rect.SetSizeDelta({kWidth, kHeight});
  if (HRX::UI::HRXText::CurrentLanguage() == "ar") {  // at the mirror place, as the rest of the HUD
    rect.SetAnchorMin({1, 0});
    rect.SetAnchorMax({1, 0});
    rect.SetPivot({1, 0});
    rect.SetAnchoredPosition({-20, 200});
  }
  panel.AddComponent<platform::Image>().color = {0.05f, 0.08f, 0.12f, 0.78f};

  // The sprites of every line are one mesh drawn over the texts.
  auto& manager = panel.AddComponent<HRX::UI::HRXTextManager>();
  auto* asset = HRX::ResourceMgr::LoadResource<HRX::UI::HRXSpriteAsset>(kIconsPath, false, false);
  // Building goes on without the asset: the icon graphics below are still made but not handed to
  // the text managers.
  if (!asset) platform::Console::Warning(std::string("Message log: the content has no ") + kIconsPath);

  // The title, a keyed rich text: its key's text in the current language, with an icon and a link.
  auto& title = platform::SceneObject::CreateUi("Title", &panel.Transform());
  auto& titleRect = static_cast<platform::UiRect&>(title.Transform());
  // A tab on top of the panel.
  titleRect.SetAnchorMin({0, 1});
  titleRect.SetAnchorMax({1, 1});
  // The tab's bottom edge sits on the panel's top edge, so it spans 230 to 258 above the panel's
  // foot.
  titleRect.SetPivot({0.5f, 0});
  titleRect.SetSizeDelta({0, kTitleHeight});
  titleRect.SetAnchoredPosition({0, 0});
  title.SetActive(false);
  auto& tab = platform::SceneObject::CreateUi("Tab", &title.Transform());
  Stretch(tab);
  tab.AddComponent<platform::Image>().color = {0.05f, 0.08f, 0.12f, 0.78f};
  auto& titleLabel = platform::SceneObject::CreateUi("Label", &title.Transform());
  Stretch(titleLabel, {8, 2});
  // The list's icons are cut off at the list's edges, so the title draws its own.
  auto& titleManager = title.AddComponent<HRX::UI::HRXTextManager>();
  auto& titleIcons = platform::SceneObject::CreateUi("TitleIcons", &title.Transform());
  Stretch(titleIcons);
  auto& titleGraphic = titleIcons.AddComponent<HRX::UI::HRXSpriteGraphic>();
  titleGraphic.MHRXSpriteAsset = asset;
  titleGraphic.raycastTarget = false;
  if (asset) titleManager.m_spriteGraphics.push_back(&titleGraphic);
  auto& titleText = titleLabel.AddComponent<HRX::UI::HRXRichText>();
  titleText.fontSize = kFontSize + 1;
  titleText.color = {1, 0.86f, 0.5f, 1};
  titleText.alignment = platform::TextAnchor::kMiddleLeft;
  titleText.verticalOverflow = platform::VerticalWrap::kOverflow;
  titleText.SetKey("MapLog_Title");
  titleText.OnHrefClick.Add([](const std::string& name, std::int32_t id) {
    platform::Console::Info("Message log: link \"" + name + "\" (" + std::to_string(id) + ") tapped");
  });
  title.SetActive(true);

  auto& view = platform::SceneObject::CreateUi("List", &panel.Transform());
  Stretch(view, {6, 6});
  view.AddComponent<platform::Image>().color = {0, 0, 0, 0.01f};  // takes the drags
  view.AddComponent<platform::RectMask2D>();  // rows and icons beyond the panel are cut off
  auto& scroll = view.AddComponent<platform::ScrollRect>();
  auto& content = platform::SceneObject::CreateUi("Content", &view.Transform());
  Stretch(content);
  scroll.content = static_cast<platform::UiRect*>(&content.Transform());
  scroll.movementType = platform::ScrollRect::MovementType::kElastic;

  // Made after Content, so it draws over the rows, and kept under List, so the mask cuts it too.
  auto& sprites = platform::SceneObject::CreateUi("Icons", &view.Transform());
  Stretch(sprites);
  auto& graphic = sprites.AddComponent<HRX::UI::HRXSpriteGraphic>();
  graphic.MHRXSpriteAsset = asset;
  graphic.raycastTarget = false;
  if (asset) manager.m_spriteGraphics.push_back(&graphic);

  // Row asks for this template by the name "LogRow"; the two must match. Its height of 24 is a
  // start that Row replaces.
  auto& row = platform::SceneObject::CreateUi("LogRow", &panel.Transform());
  static_cast<platform::UiRect&>(row.Transform()).SetSizeDelta({kWidth - 12, 24});
  auto& label = platform::SceneObject::CreateUi("Text", &row.Transform());
  Stretch(label, {4, 1});
  auto& text = label.AddComponent<HRX::UI::HRXRichText>();
  text.fontSize = kFontSize;
  text.color = {0.92f, 0.94f, 0.96f, 1};
  text.verticalOverflow = platform::VerticalWrap::kOverflow;

  auto& list = view.AddComponent<HRX::UI::HRXRecyclingListView>();
  list.ItemPrefabDataList().push_back({&row, 2, 0, 0});
  list.SetItemSnapEnable(true);
  list.mViewPortSnapPivot = {0.5f, 0.5f};
  list.mItemSnapPivot = {0.5f, 0.5f};

  auto& log = panel.AddComponent<MessageLog>();
  log.list_ = &list;
  for (int i = 0; i < kFirstLines; ++i) log.lines_.push_back(MakeLine(i));
  panel.SetActive(true);
  // lines_ is filled first because Row returns null for an index beyond it. The handle lets the
  // callback answer null once the log is gone.
  list.InitListView(int(log.lines_.size()), [handle = platform::Handle<MessageLog>(&log)](
                                                HRX::UI::HRXRecyclingListView& l, int index) {
    MessageLog* self = handle.Get();
    return self ? self->Row(l, index) : nullptr;
  });
  list.MovePanelToItemIndex(int(log.lines_.size()) - 1, 0);
  return log;
}

HRX::UI::HRXRecyclingListView* MessageLog::List() const {
  // The cast holds because Build, which sets list_, stores this very type; an empty handle gives
  // null.
  return static_cast<HRX::UI::HRXRecyclingListView*>(list_.Get());
}

HRX::UI::HRXRecyclingListViewItem* MessageLog::Row(HRX::UI::HRXRecyclingListView& list, int index) {
  if (index < 0 || index >= int(lines_.size())) return nullptr;
  auto* item = list.NewListViewItem("LogRow");
  if (!item) return nullptr;
  auto* text = item->Owner().GetComponentInChildren<HRX::UI::HRXRichText>();
  if (!text) return item;
  // Rows are reused, so the handler is attached once per row; without the flag each reuse would
  // add another and one tap would be logged several times.
  if (!item->IsInitHandlerCalled()) {
    item->SetIsInitHandlerCalled(true);
    text->OnHrefClick.Add([handle = platform::Handle<MessageLog>(this)](const std::string& name, std::int32_t id) {
      if (MessageLog* self = handle.Get()) self->OnLink(name, id);
    });
  }
  text->SetText(lines_[std::size_t(index)]);
  // Measured after SetText, as the height depends on the text. The 2 makes up for the label's
  // inset of 1 above and below: 37.3 becomes 38 + 2 = 40.
  const float height = std::ceil(text->PreferredHeight()) + 2;
  item->CachedRectTransform().SetSizeWithCurrentAnchors(1, height);
  return item;
}

void MessageLog::OnLink(const std::string& name, std::int32_t id) {
  platform::Console::Info("Message log: link \"" + name + "\" (" + std::to_string(id) + ") tapped");
}

void MessageLog::AddLine(std::string line) {
  HRX::UI::HRXRecyclingListView* list = List();
  // Decided before the line is added: with 3000 lines, the list follows if its last shown row is
  // 2998 or 2999. A reader who has scrolled further up is not moved.
  const bool following = list && list->ShownItemCount() > 0 &&
                         list->ItemList().back()->ItemIndex() >= int(lines_.size()) - 2;
  lines_.push_back(std::move(line));
  if (!list) return;
  list->SetListItemCount(int(lines_.size()), false);
  if (following) list->MovePanelToItemIndex(int(lines_.size()) - 1, 0);
}

void MessageLog::OnFrame() {
  nextLine_ -= platform::Time::Delta();
  if (nextLine_ > 0) return;
  // The wait restarts in full, so a long frame brings one line, not several to catch up.
  nextLine_ = kSecondsPerLine;
  ++arrived_;
  // Every third arrival edits a shown line instead: it grows by a remark, and its row grows with it.
  HRX::UI::HRXRecyclingListView* list = List();
  // More than two shown rows guarantee that index 1 exists. With fewer, the third arrival adds a
  // line like the others.
  if (arrived_ % 3 == 0 && list && list->ShownItemCount() > 2) {
    const int index = list->ItemList()[1]->ItemIndex();
    lines_[std::size_t(index)] = HRX::Localization::LocalizationMgr::Format("MapLog_Seen", lines_[std::size_t(index)]);
    // Row is what sets text and height, so without a refresh the shown row would keep the old
    // ones.
    list->RefreshItemByItemIndex(index);
    return;
  }
  // The count is the next line's number and edits use none up: the first arrival is
  // MakeLine(3000).
  AddLine(HRX::Localization::LocalizationMgr::Format("MapLog_New", MakeLine(int(lines_.size()))));
}

}  // namespace Game
