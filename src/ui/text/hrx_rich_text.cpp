#include "ui/text/hrx_rich_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>

#include "framework/localization/localization_mgr.h"
#include "platform/core/utf8.h"
#include "platform/text/arabic_shaping.h"
#include "platform/text/pattern.h"
#include "platform/ui/canvas.h"
#include "platform/ui/layout.h"
#include "platform/ui/ui_geometry.h"
#include "ui/list/ui_pools.h"
#include "ui/text/hrx_text_manager.h"

namespace HRX::UI {

HRX_REGISTER(HRXRichText);

namespace {

constexpr std::string_view kVariationSelector16 = "\xEF\xB8\x8F";  // U+FE0F
constexpr std::int32_t kMailLink = -2;

// UTF-16 units of valid UTF-8.
int Utf16Length(std::string_view utf8) {
  int units = 0;
  for (unsigned char c : utf8) {
    if ((c & 0xC0) == 0x80) continue;
    units += c >= 0xF0 ? 2 : 1;
  }
  return units;
}

// The tag's number: 0 when absent or "-" alone; none when it does not fit a signed 32-bit integer.
std::optional<std::int32_t> TagNumber(std::string_view digits) {
  if (digits.empty() || digits == "-") return 0;
  std::int64_t value = 0;
  const bool negative = digits.front() == '-';
  for (char c : digits.substr(negative ? 1 : 0)) {
    value = value * 10 + (c - '0');
    if (value > INT32_MAX) return std::nullopt;
  }
  return static_cast<std::int32_t>(negative ? -value : value);
}

std::string Number(float value) {
  char buffer[32];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

std::string QuadOf(const SpriteInforGroup& group) {
  return "<quad size=" + Number(group.Size) + " width=" + Number(group.Width) + " />";
}

bool InThaiMarks(char32_t c) {
  return (c >= 0x0E00 && c <= 0x0E5B) || (c >= 0x0E80 && c <= 0x0EFF) || (c >= 0x200B && c <= 0x200F) ||
         (c >= 0x202A && c <= 0x202E) || (c >= 0x2047 && c <= 0x2049) || (c >= 0x205F && c <= 0x206F) ||
         (c >= 0x20D0 && c <= 0x20FF) || (c >= 0x3000 && c <= 0x303F) || (c >= 0xA000 && c <= 0xA4CF);
}

}  // namespace

void HRXRichText::Describe(platform::Type<HRXRichText>& type) {
  type.Field("IsShowTextEnd", &HRXRichText::IsShowTextEnd).Field("WithoutUnderLine", &HRXRichText::WithoutUnderLine);
}

HRXRichText::HRXRichText() = default;

HRXRichText::~HRXRichText() {
  // Records are plain values; the pools are not touched while the client is being torn down.
}

HRXTextManager* HRXRichText::Manager() const { return m_inlineManager.Get(); }

void HRXRichText::FindManager() {
  if (!m_inlineManager) m_inlineManager = Owner().GetComponentInParent<HRXTextManager>();
}

const HrefInfo* HRXRichText::GetHrefInfo(std::int32_t id) const {
  for (const auto& h : _listHrefInfos) {
    if (h->Id == id) return h.get();
  }
  return nullptr;
}

void HRXRichText::ReturnRecords() {
  for (auto& info : m_spriteInfo) Pool<SpriteTagInfo>::Release(std::move(info));
  m_spriteInfo.clear();
  for (auto& info : _listHrefInfos) Pool<HrefInfo>::Release(std::move(info));
  _listHrefInfos.clear();
}

std::string HRXRichText::GetOutputText(std::string_view rawInput) {
  ReturnRecords();
  if (rawInput.empty()) return {};
  FindManager();
  const HRXTextManager* manager = Manager();
  if (!manager) return std::string(rawInput);
  const std::string input = platform::ToValidUtf8(rawInput);
  std::string out;
  out.reserve(input.size() + 16);
  int units = 0;
  auto append = [&](std::string_view piece) {
    out += piece;
    units += Utf16Length(piece);
  };
  std::size_t p = 0;
  for (const auto& match : platform::Pattern::FindAll(input, TagRegex, true)) {
    if (match.start < p || match.groups.size() < 2) continue;
    const auto number = TagNumber(match.groups[0]);
    if (!number) continue;  // too large for 32 bits: stays as typed
    const std::string& name = match.groups[1];
    const std::string_view before(input.data() + p, match.start - p);
    if (*number >= 0) {
      const SpriteInforGroup* group = manager->FindGroup(*number, name);
      if (!group) continue;  // copied with the next piece
      if (!before.empty() && before != kVariationSelector16) append(before);
      const int at = units;
      append(QuadOf(*group));
      auto info = Pool<SpriteTagInfo>::Get();
      info->Index = 4 * at;
      info->Id = *number;
      info->Tag = name;
      info->Size = {group->Size * group->Width, group->Size};
      info->UVs = group->ListSpriteInfor.front().Uv;
      info->XOffset = static_cast<std::int32_t>(std::trunc(float(group->XOffset) * group->Width));
      info->YOffset = static_cast<std::int32_t>(std::trunc(float(group->YOffset) * group->Width));
      info->Pos = {};
      m_spriteInfo.push_back(std::move(info));
    } else {
      append(before);
      append("<color=" + std::string(linkColorStr) + ">[");
      const int start = units;
      append(*number == kMailLink ? ::HRX::Localization::LocalizationMgr::Get("Mail_Address_Link_Text") : name);
      const int end = units;
      append("]</color>");
      auto info = Pool<HrefInfo>::Get();
      info->Id = -*number;
      info->StartIndex = 4 * start;
      info->EndIndex = 4 * end - 1;
      info->Name = name;
      info->Boxes.clear();
      _listHrefInfos.push_back(std::move(info));
    }
    p = match.end;
  }
  const std::string_view rest(input.data() + p, input.size() - p);
  if (!rest.empty() && rest != kVariationSelector16) append(rest);
  return out;
}

void HRXRichText::RefreshOutput() {
  _textEndStr = IsShowTextEnd ? UpdateShowEndStr(_baseText) : std::string();
  _text = GetOutputText(IsShowTextEnd ? _textEndStr : _baseText);
  text = _text;
}

// Compared with the text as the widget reads it (a keyed widget's translation, else the raw text it holds): the same
// text calls no setter, so a keyed widget given its own translation keeps its key, and an empty text on an empty
// widget changes nothing. Otherwise the localized widget's setter keeps the value as its override text, drops the key
// and stores the escaped value through `Store`, where the mark-up is read.
void HRXRichText::SetText(std::string_view value) {
  const bool followsKey = !Key().empty() && CurrentLanguage() != kRightToLeftLanguage;
  const std::string current = followsKey ? HRXText::Text() : _baseText;
  if (value.empty() && current.empty()) return;
  if (value.empty() || value != current) {
    HRXText::SetText(value);
    return;
  }
  FollowKey();
}

bool HRXRichText::FollowKey() {
  // In Arabic the stored text stands, as for every keyed widget there.
  if (Key().empty() || CurrentLanguage() == kRightToLeftLanguage) return false;
  std::string current = HRXText::Text();
  if (current == _baseText) return false;
  _baseText = std::move(current);
  RefreshOutput();
  return true;
}

const std::string& HRXRichText::Text() {
  FollowKey();
  return _text;
}

// The mark-up must be read in logical order, so the widget leaves right-to-left runs to the layout's own
// bidirectional ordering and shaping instead of storing Arabic in display order.
void HRXRichText::Store(std::string value) {
  _baseText = std::move(value);
  RefreshOutput();
}

void HRXRichText::OnCreate() {
  HRXText::OnCreate();
  bidirectional = true;
  meshPerCharacter = true;
  supportRichText = true;
  // The layout draws right-to-left runs in their order already: mirroring the mesh as well would turn every letter
  // round and move the sprites and links away from their places. The Arabic alignment stays.
  if (CurrentLanguage() == kRightToLeftLanguage) {
    if (auto* mirror = GetComponent<platform::MeshMirror>()) mirror->horizontal = false;
  }
}

void HRXRichText::OnEnable() {
  HRXText::OnEnable();
  FindManager();
  if (!_baseText.empty()) RefreshOutput();
}

void HRXRichText::OnFirstFrame() {
  HRXText::OnFirstFrame();
  FindManager();
  RefreshOutput();
}

void HRXRichText::OnFrame() {
  FollowKey();
  // Meshes are built again every frame, so the sprites follow a moving text; the last transform is kept for callers.
  orginPos = Transform().Position();
  orginScale = Transform().LossyScale();
  orginRoation = Transform().Rotation();
}

void HRXRichText::OnDisable() {
  HRXText::OnDisable();
  ReturnRecords();
  UpdateDrawSprite();
}

void HRXRichText::Clear() {
  HRXTextManager* manager = Manager();
  if (!manager) return;
  for (std::int32_t id : m_lastRenderIndexs) manager->UpdateTextInfo(*this, id, nullptr);
  m_lastRenderIndexs.clear();
}

void HRXRichText::PopulateMesh(platform::VertexHelper& mesh) const {
  const_cast<HRXRichText*>(this)->FollowKey();
  HRXText::PopulateMesh(mesh);
  const_cast<HRXRichText*>(this)->AfterMesh(mesh);
}

void HRXRichText::AfterMesh(platform::VertexHelper& mesh) {
  const platform::TextLayout& layout = Layout();
  auto& vertices = mesh.MutableVertices();
  const int n = static_cast<int>(layout.characters.size());
  const int v = static_cast<int>(vertices.size());
  // Character to quad: one quad a character when the mesh has one for nearly every character.
  std::vector<int> quadOf(static_cast<std::size_t>(n), 0);
  const std::u16string chars = platform::Utf8ToUtf16(_text);
  const bool thai = CurrentLanguage() == "th";
  int q = 0;
  for (int i = 0; i < n; ++i) {
    quadOf[static_cast<std::size_t>(i)] = q;
    if (v >= 4 * n - 40) {
      ++q;
      continue;
    }
    const char16_t c = i < int(chars.size()) ? chars[std::size_t(i)] : u' ';
    if (layout.characters[std::size_t(i)].charWidth == 0) {
      if (thai && InThaiMarks(c)) ++q;
    } else if (c != u' ') {
      ++q;
    }
  }
  for (auto& t : m_spriteInfo) {
    const int c = t->Index / 4;
    if (c < 0 || c >= n) continue;
    const int quad = quadOf[std::size_t(c)];
    if (v < 4 * quad + 4) continue;
    for (int k = 0; k < 4; ++k) {
      auto& vertex = vertices[std::size_t(4 * quad + k)];
      vertex.uv = {0, 0};
      vertex.color.a = 0;
      t->Pos[std::size_t(k)] = Transform().TransformPoint(vertex.position) + platform::Vector3{float(t->XOffset), -0.06f, 0};
    }
  }
  // Link boxes, one per line. A box ends where its line does: in a right-to-left run the quads step leftwards
  // along the text, so a step to the left does not mean a new line.
  auto lineOf = [&layout](int c) {
    for (std::size_t l = 0; l < layout.lines.size(); ++l) {
      if (c < layout.lines[l].start + layout.lines[l].length) return int(l);
    }
    return int(layout.lines.size());
  };
  struct Underline {
    platform::Rect box;
    int line;
  };
  std::vector<std::vector<Underline>> underlines;
  for (auto& h : _listHrefInfos) {
    h->Boxes.clear();
    auto& lines = underlines.emplace_back();
    const int sc = h->StartIndex / 4;
    const int ec = h->EndIndex / 4;
    if (sc < 0 || ec < 0 || sc >= n || ec >= n) continue;
    const int s = 4 * quadOf[std::size_t(sc)];
    if (s >= v) continue;
    const int e = 4 * quadOf[std::size_t(ec)];
    float xMin = vertices[std::size_t(s)].position.x;
    float yMin = vertices[std::size_t(s)].position.y;
    float xMax = xMin;
    float yMax = yMin;
    int c = sc;
    int line = lineOf(sc);
    for (int i = s; i < e && i < v; ++i) {
      while (c + 1 < n && quadOf[std::size_t(c + 1)] <= i / 4) ++c;
      const platform::Vector3 p = vertices[std::size_t(i)].position;
      if (const int at = lineOf(c); at != line) {
        h->Boxes.push_back({xMin, yMin, xMax - xMin, yMax - yMin});
        lines.push_back({h->Boxes.back(), line});
        line = at;
        xMin = xMax = p.x;
        yMin = yMax = p.y;
        continue;
      }
      xMin = std::min(xMin, p.x);
      xMax = std::max(xMax, p.x);
      yMin = std::min(yMin, p.y);
      yMax = std::max(yMax, p.y);
    }
    h->Boxes.push_back({xMin, yMin, xMax - xMin, yMax - yMin});
    lines.push_back({h->Boxes.back(), line});
    // The underline also runs under the last character, on whichever side of the box it stands.
    if (e + 3 < v) {
      const int lastLine = lineOf(ec);
      for (Underline& u : lines) {
        if (u.line != lastLine) continue;
        float left = u.box.x;
        float right = u.box.xMax();
        for (int k = 0; k < 4; ++k) {
          left = std::min(left, vertices[std::size_t(e + k)].position.x);
          right = std::max(right, vertices[std::size_t(e + k)].position.x);
        }
        u.box.x = left;
        u.box.width = right - left;
      }
    }
  }
  if (!WithoutUnderLine && !_listHrefInfos.empty()) {
    platform::TextSettings settings = Settings();
    settings.richText = false;
    const platform::TextLayout underscore = platform::LayoutText("_", settings);
    const platform::Rect uv = underscore.glyphs.empty() ? platform::Rect{0, 0, 0, 0} : underscore.glyphs.front().uv;
    const platform::Color32 colour = platform::ToColor32(underlineColor);
    // Just under the baseline of the box's lowest vertices.
    const float f = float(fontSize);
    for (const auto& lines : underlines) {
      for (const Underline& u : lines) {
        mesh.AddQuad({u.box.x, u.box.y - 0.12f * f, u.box.width, std::max(1.f, 0.08f * f)}, uv, colour);
      }
    }
  }
  UpdateDrawSprite();
}

void HRXRichText::UpdateDrawSprite() {
  HRXTextManager* manager = Manager();
  if (!manager) return;
  for (std::int32_t id : m_lastRenderIndexs) manager->UpdateTextInfo(*this, id, nullptr);
  m_lastRenderIndexs.clear();
  for (const auto& t : m_spriteInfo) {
    if (std::find(m_lastRenderIndexs.begin(), m_lastRenderIndexs.end(), t->Id) != m_lastRenderIndexs.end()) continue;
    std::vector<SpriteTagInfo*> tags;
    for (const auto& other : m_spriteInfo) {
      if (other->Id == t->Id) tags.push_back(other.get());
    }
    manager->UpdateTextInfo(*this, t->Id, &tags);
    m_lastRenderIndexs.push_back(t->Id);
  }
  manager->UpdateRenderIndexs();
}

std::string HRXRichText::UpdateShowEndStr(std::string_view rawInput) {
  if (rawInput.empty()) return {};
  const std::string input = platform::ToValidUtf8(rawInput);
  const platform::UiRect* rect = RectTransform();
  const float w = rect ? rect->SizeDelta().x : 0;
  platform::TextSettings settings = Settings();
  settings.boxSize = {0, 0};
  settings.horizontalOverflow = platform::HorizontalWrap::kOverflow;
  settings.verticalOverflow = platform::VerticalWrap::kOverflow;
  if (platform::LayoutText(input, settings).preferredSize.x < w || horizontalOverflow == platform::HorizontalWrap::kOverflow) {
    return input;
  }
  const float e = platform::LayoutText(EMOJI_WIDTH_STR, settings).preferredSize.x;
  const HRXTextManager* manager = Manager();
  struct Piece {
    std::size_t start, end;
    bool tag;
    std::optional<std::int32_t> number;
    std::string name;
  };
  std::vector<Piece> pieces;
  std::size_t p = 0;
  for (const auto& match : platform::Pattern::FindAll(input, TagRegex, true)) {
    if (match.start < p || match.groups.size() < 2) continue;
    if (match.start > p) pieces.push_back({p, match.start, false, {}, {}});
    pieces.push_back({match.start, match.end, true, TagNumber(match.groups[0]), match.groups[1]});
    p = match.end;
  }
  if (p < input.size()) pieces.push_back({p, input.size(), false, {}, {}});
  float r = 0;
  std::vector<std::string> kept;
  for (std::size_t k = pieces.size(); k-- > 0;) {
    const Piece& piece = pieces[k];
    const std::string_view body(input.data() + piece.start, piece.end - piece.start);
    const bool knownSprite = piece.tag && piece.number && *piece.number >= 0 && manager &&
                             manager->FindGroup(*piece.number, piece.name);
    if (piece.tag && piece.number && *piece.number < 0) continue;  // links are left out of the shortened text
    if (knownSprite) {
      if (r + e > w) break;
      r += e;
      kept.emplace_back(body);
      if (k > 0 && !pieces[k - 1].tag &&
          std::string_view(input.data() + pieces[k - 1].start, pieces[k - 1].end - pieces[k - 1].start) ==
              kVariationSelector16) {
        --k;
      }
      continue;
    }
    // Plain text (an unknown tag counts as plain): keep what fits, from the end.
    const platform::TextLayout run = platform::LayoutText(body, settings);
    // UTF-16 unit to byte offset.
    std::vector<std::size_t> byteOf;
    for (std::size_t b = 0; b < body.size(); ++b) {
      const auto c = static_cast<unsigned char>(body[b]);
      if ((c & 0xC0) == 0x80) continue;
      byteOf.push_back(b);
      if (c >= 0xF0) byteOf.push_back(b);
    }
    byteOf.push_back(body.size());
    bool overflowed = false;
    for (std::size_t i = run.characters.size(); i-- > 0;) {
      r += run.characters[i].charWidth;
      if (r > w) {
        const std::size_t from = i + 1 < byteOf.size() ? byteOf[i + 1] : body.size();
        kept.emplace_back(body.substr(from));
        overflowed = true;
        break;
      }
    }
    if (overflowed) break;
    kept.emplace_back(body);
  }
  std::string result;
  for (auto it = kept.rbegin(); it != kept.rend(); ++it) result += *it;
  return result;
}

// Measured on the output text: a keyed widget's text as read is its key's mark-up, tags and all.
float HRXRichText::PreferredWidth() const {
  platform::TextSettings settings = Settings();
  settings.boxSize = {0, 0};
  settings.bestFit = false;
  const float w = platform::LayoutText(_text, settings).preferredSize.x;
  const platform::UiRect* rect = RectTransform();
  const float limit = rect ? rect->SizeDelta().x : w;
  return w < limit || horizontalOverflow == platform::HorizontalWrap::kOverflow ? w : limit;
}

float HRXRichText::PreferredHeight() const {
  platform::TextSettings settings = Settings();
  settings.bestFit = false;
  const platform::UiRect* rect = RectTransform();
  settings.boxSize = {rect ? rect->LocalRect().width : 0, 0};
  const float h = platform::LayoutText(_text, settings).preferredSize.y;
  const float limit = rect ? rect->SizeDelta().y : h;
  return h < limit || verticalOverflow == platform::VerticalWrap::kOverflow ? h : limit;
}

void HRXRichText::OnPointerClick(platform::PointerEventData& data) {
  const platform::UiRect* rect = RectTransform();
  if (!rect) return;
  const platform::Canvas* canvas = GetCanvas();
  const auto local = platform::ScreenPointToLocalPointInRectangle(*rect, data.position,
                                                                   canvas ? canvas->EventCamera() : nullptr);
  if (local) {
    for (const auto& h : _listHrefInfos) {
      for (const platform::Rect& b : h->Boxes) {
        if (b.x <= local->x && local->x < b.x + b.width && b.y <= local->y && local->y < b.y + b.height) {
          const std::string name = h->Name;
          const std::int32_t id = h->Id;
          OnHrefClick.Invoke(name, id);
          return;
        }
      }
    }
  }
  OnOtherHrefClick.Invoke(std::string(), -1);
}

}  // namespace HRX::UI
