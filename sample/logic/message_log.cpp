#include "sample/logic/message_log.h"

#include <cmath>

#include "platform/core/console.h"
#include "platform/render/texture.h"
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

const char* const kPlaces[] = {"Riverside", "Stonebridge", "Ashford", "Northwatch", "Greenhollow", "Ironpeak"};
const char* const kPeople[] = {"Mira", "Tomas", "Ayla", "Jun", "Karim", "Lena"};

// One generated line: icons, links and texts of one to three lines.
std::string MakeLine(int n) {
  const std::string place = kPlaces[n % 6];
  const std::string who = kPeople[(n / 6) % 6];
  switch (n % 5) {
    case 0: return "[0#coin] Tax from " + place + ": " + std::to_string(100 + n % 400) + " gold";
    case 1: return "[0#sword] " + who + " of [-" + std::to_string(10 + n % 7) + "#" + place + " Guard] won a skirmish";
    case 2: return "[0#smile] " + who + ": see you at [-" + std::to_string(20 + n % 5) + "#" + place + "]!";
    case 3:
      return "[0#scroll] Report " + std::to_string(n) + ": the road from " + place +
             " is open again, and the caravans of the east are on their way with grain, iron and cloth.";
    default: return "[0#flag] Line " + std::to_string(n) + " [0#coin][0#coin]";
  }
}

// Five 32 px icons in a row: coin, crossed sword, smile, scroll and flag.
platform::Texture& IconTexture() {
  constexpr int kSide = 32;
  constexpr int kIcons = 5;
  auto& t = platform::Texture::Create(kSide * kIcons, kSide);
  std::vector<platform::Color32> px(std::size_t(kSide * kIcons * kSide), platform::Color32{0, 0, 0, 0});
  auto put = [&](int icon, int x, int y, platform::Color32 c) {
    if (x >= 0 && x < kSide && y >= 0 && y < kSide) px[std::size_t(y * kSide * kIcons + icon * kSide + x)] = c;
  };
  for (int y = 0; y < kSide; ++y) {
    for (int x = 0; x < kSide; ++x) {
      const float d = std::hypot(float(x) - 15.5f, float(y) - 15.5f);
      if (d < 14) put(0, x, y, d > 10 ? platform::Color32{196, 140, 30, 255} : platform::Color32{250, 204, 70, 255});
      if (std::abs(x - y) < 3 && x > 4 && x < 28) put(1, x, y, {210, 215, 225, 255});
      if (x > 6 && x < 12 && std::abs(x + y - 31) < 5) put(1, x, y, {140, 90, 40, 255});
      if (d < 14) {
        const bool eye = std::hypot(float(x) - 10.5f, float(y) - 20.5f) < 2.5f || std::hypot(float(x) - 20.5f, float(y) - 20.5f) < 2.5f;
        const bool mouth = d > 6 && d < 9 && y < 13;
        put(2, x, y, eye || mouth ? platform::Color32{90, 50, 10, 255} : platform::Color32{255, 214, 60, 255});
      }
      if (x > 6 && x < 26 && y > 3 && y < 29) {
        const bool line = (y % 5 == 0) && x > 9 && x < 23;
        put(3, x, y, line ? platform::Color32{120, 90, 60, 255} : platform::Color32{238, 222, 184, 255});
      }
      if (x > 6 && x < 9 && y > 2 && y < 30) put(4, x, y, {110, 80, 50, 255});
      if (x >= 9 && x < 26 && y > 16 && y < 29) put(4, x, y, {210, 50, 50, 255});
    }
  }
  t.SetPixels(px);
  return t;
}

HRX::UI::SpriteInforGroup Icon(const char* tag, int index, int count) {
  HRX::UI::SpriteInforGroup g;
  g.Tag = tag;
  g.Size = 20;
  g.Width = 1;
  HRX::UI::SpriteInfor s;
  const float u0 = float(index) / float(count);
  const float u1 = float(index + 1) / float(count);
  s.Uv = {platform::Vector2{u0, 0}, platform::Vector2{u1, 0}, platform::Vector2{u1, 1}, platform::Vector2{u0, 1}};
  g.ListSpriteInfor.push_back(s);
  return g;
}

platform::UiRect& Stretch(platform::SceneObject& o, platform::Vector2 inset = {0, 0}) {
  auto& r = static_cast<platform::UiRect&>(o.Transform());
  r.SetAnchorMin({0, 0});
  r.SetAnchorMax({1, 1});
  r.SetSizeDelta({-2 * inset.x, -2 * inset.y});
  return r;
}

}  // namespace

MessageLog& MessageLog::Build(platform::Transform& hud) {
  auto& panel = platform::SceneObject::CreateUi("MessageLog", &hud);
  panel.SetActive(false);
  auto& rect = static_cast<platform::UiRect&>(panel.Transform());
  rect.SetAnchorMin({0, 0});
  rect.SetAnchorMax({0, 0});
  rect.SetPivot({0, 0});
  rect.SetAnchoredPosition({20, 200});  // above the bottom bar and the sign-in line
  rect.SetSizeDelta({kWidth, kHeight});
  panel.AddComponent<platform::Image>().color = {0.05f, 0.08f, 0.12f, 0.78f};

  // The sprites of every line are one mesh drawn over the texts.
  auto& manager = panel.AddComponent<HRX::UI::HRXTextManager>();
  auto& asset = platform::AssetStore::Make<HRX::UI::HRXSpriteAsset>("UI/LogIcons.asset");
  asset.SpriteId = 0;
  asset.TexSource = &IconTexture();
  asset.ListSpriteGroup = {Icon("coin", 0, 5), Icon("sword", 1, 5), Icon("smile", 2, 5), Icon("scroll", 3, 5),
                           Icon("flag", 4, 5)};

  auto& view = platform::SceneObject::CreateUi("List", &panel.Transform());
  Stretch(view, {6, 6});
  view.AddComponent<platform::Image>().color = {0, 0, 0, 0.01f};  // takes the drags
  view.AddComponent<platform::RectMask2D>();  // rows and icons beyond the panel are cut off
  auto& scroll = view.AddComponent<platform::ScrollRect>();
  auto& content = platform::SceneObject::CreateUi("Content", &view.Transform());
  Stretch(content);
  scroll.content = static_cast<platform::UiRect*>(&content.Transform());
  scroll.movementType = platform::ScrollRect::MovementType::kElastic;

  auto& sprites = platform::SceneObject::CreateUi("Icons", &view.Transform());
  Stretch(sprites);
  auto& graphic = sprites.AddComponent<HRX::UI::HRXSpriteGraphic>();
  graphic.MHRXSpriteAsset = &asset;
  graphic.raycastTarget = false;
  manager.m_spriteGraphics.push_back(&graphic);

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
  list.InitListView(int(log.lines_.size()), [handle = platform::Handle<MessageLog>(&log)](
                                                HRX::UI::HRXRecyclingListView& l, int index) {
    MessageLog* self = handle.Get();
    return self ? self->Row(l, index) : nullptr;
  });
  list.MovePanelToItemIndex(int(log.lines_.size()) - 1, 0);
  return log;
}

HRX::UI::HRXRecyclingListView* MessageLog::List() const {
  return static_cast<HRX::UI::HRXRecyclingListView*>(list_.Get());
}

HRX::UI::HRXRecyclingListViewItem* MessageLog::Row(HRX::UI::HRXRecyclingListView& list, int index) {
  if (index < 0 || index >= int(lines_.size())) return nullptr;
  auto* item = list.NewListViewItem("LogRow");
  if (!item) return nullptr;
  auto* text = item->Owner().GetComponentInChildren<HRX::UI::HRXRichText>();
  if (!text) return item;
  if (!item->IsInitHandlerCalled()) {
    item->SetIsInitHandlerCalled(true);
    text->OnHrefClick.Add([handle = platform::Handle<MessageLog>(this)](const std::string& name, std::int32_t id) {
      if (MessageLog* self = handle.Get()) self->OnLink(name, id);
    });
  }
  text->SetText(lines_[std::size_t(index)]);
  const float height = std::ceil(text->PreferredHeight()) + 2;
  item->CachedRectTransform().SetSizeWithCurrentAnchors(1, height);
  return item;
}

void MessageLog::OnLink(const std::string& name, std::int32_t id) {
  platform::Console::Info("Message log: link \"" + name + "\" (" + std::to_string(id) + ") tapped");
}

void MessageLog::AddLine(std::string line) {
  HRX::UI::HRXRecyclingListView* list = List();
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
  nextLine_ = kSecondsPerLine;
  ++arrived_;
  // Every third arrival edits a shown line instead: it grows by a remark, and its row grows with it.
  HRX::UI::HRXRecyclingListView* list = List();
  if (arrived_ % 3 == 0 && list && list->ShownItemCount() > 2) {
    const int index = list->ItemList()[1]->ItemIndex();
    lines_[std::size_t(index)] += " [0#smile] (seen by [-30#Scouts])";
    list->RefreshItemByItemIndex(index);
    return;
  }
  AddLine("[0#flag] New: " + MakeLine(int(lines_.size())));
}

}  // namespace Game
