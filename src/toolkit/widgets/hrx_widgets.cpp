/*
 * Shows text that is either set directly or looked up by a localization key, and stores Arabic
 * already in display order. Both SetText and the first frame's key lookup end in Store, which
 * sends text with Arabic letters through ConvertRightToLeft: shape, lay out to find the line
 * breaks, then reverse line by line. InitRightToLeft must have recorded the original anchor and
 * overflow before that, as the conversion reads one and changes the live overflow setting.
 */
#include "toolkit/widgets/hrx_widgets.h"

#include <cmath>
#include <limits>
#include <vector>

#include "platform/core/run_local.h"
#include "platform/text/arabic_shaping.h"
#include "toolkit/widgets/arabic_text_tool.h"

namespace HRX::UI {

HRX_REGISTER(HRXText);
HRX_REGISTER(HRXRawImage);

namespace {

using ArabicTool::Scripts::ArabicTextTool;

platform::RunLocal<HRXText::Localization> gLocalization;

bool InArabic() { return HRXText::CurrentLanguage() == HRXText::kRightToLeftLanguage; }

}  // namespace

void HRXText::Describe(platform::Type<HRXText>& type) {
  type.Field("m_Key", &HRXText::m_Key)
      .Field("dontConvertLineFeed", &HRXText::dontConvertLineFeed)
      .Field("m_LanguageIndex", &HRXText::m_LanguageIndex);
}

void HRXText::InstallLocalization(Localization localization) { *gLocalization = std::move(localization); }

// Empty until a language callback is installed.
std::string HRXText::CurrentLanguage() {
  const auto& l = *gLocalization;
  return l.currentLanguage ? l.currentLanguage() : std::string();
}

// Turns a backslash followed by n into one line feed, so the four characters a\nb become three.
// Other backslashes, one at the very end included, are kept. Going byte by byte is sound in UTF-8,
// where a backslash byte never occurs inside a longer character.
std::string HRXText::Escape(std::string_view value) {
  std::string out;
  out.reserve(value.size());
  for (std::size_t i = 0; i < value.size(); ++i) {
    if (value[i] == '\\' && i + 1 < value.size() && value[i + 1] == 'n') {
      out += '\n';
      ++i;
    } else {
      out += value[i];
    }
  }
  return out;
}

bool HRXText::IsArabicChar(char16_t c) { return ArabicTextTool::IsArabicChar(c); }
bool HRXText::HasArabicChar(std::string_view utf8) {
  return ArabicTextTool::HasArabicChar(platform::Utf8ToUtf16(utf8));
}

std::string HRXText::ResolveKey() const {
  const auto& l = *gLocalization;
  // A missing translation shows the key itself, as the service answers for one.
  return Escape(l.uiString ? l.uiString(m_Key) : m_Key);
}

std::string HRXText::Text() const {
  // In Arabic the stored text is returned even with a key, because it is already in display order
  // and a fresh lookup would not be. Otherwise the key is resolved on each call and so follows the
  // language.
  if (m_Key.empty() || InArabic()) return dontConvertLineFeed ? text : Escape(text);
  m_override_text = ResolveKey();
  return m_override_text;
}

// Expects text in reading order; what it leaves in the text member may be in display order and is
// no longer valid input.
void HRXText::Store(std::string value) {
  if (HasArabicChar(value)) value = ConvertRightToLeft(value);
  text = std::move(value);
}

void HRXText::SetText(std::string_view value) {
  m_override_text = std::string(value);
  // With the key gone, Text returns what is stored. The value must not be a view of m_Key or
  // m_override_text, since both change before Store reads it.
  m_Key.clear();
  Store(value.empty() ? std::string() : Escape(value));
}

void HRXText::SetKey(std::string_view key) {
  m_Key = std::string(key);
  m_override_text.clear();
}

void HRXText::SetLanguageIndex(std::int32_t index) {
  m_LanguageIndex = index;
  m_override_text.clear();
}

void HRXText::SetKeyText(std::string_view key) {
  const std::string keyText(key);
  const auto& l = *gLocalization;
  SetText(l.uiString ? l.uiString(keyText) : keyText);
}

void HRXText::SetAsDefaultKeyText() {
  // Fixes the current translation as plain text: SetText clears the key on the way, hence the
  // copy.
  if (!m_Key.empty()) SetKeyText(std::string(m_Key));
}

bool HRXText::HaveLink() {
  if (_linkObj) return true;
  for (std::size_t i = 0; i < Transform().ChildCount(); ++i) {
    platform::SceneObject& child = Transform().GetChild(i).Owner();
    if (child.Name() == "Underline") {
      _linkObj = &child;
      return true;
    }
  }
  // A miss is not remembered, so a child added later is still found.
  return false;
}

platform::TextAnchor HRXText::Mirror(platform::TextAnchor anchor) {
  using A = platform::TextAnchor;
  switch (anchor) {
    case A::kUpperLeft: return A::kUpperRight;
    case A::kUpperRight: return A::kUpperLeft;
    case A::kMiddleLeft: return A::kMiddleRight;
    case A::kMiddleRight: return A::kMiddleLeft;
    case A::kLowerLeft: return A::kLowerRight;
    case A::kLowerRight: return A::kLowerLeft;
    default: return anchor;
  }
}

// The given alignment belongs to the direction isRTL names; the other gets its mirror. With isRTL
// false, upper left stays for left-to-right and right-to-left gets upper right.
void HRXText::InitAlignment(bool isRTL, platform::TextAnchor alignment, platform::TextAnchor& alignLTR,
                            platform::TextAnchor& alignRTL) {
  alignLTR = alignment;
  alignRTL = alignment;
  (isRTL ? alignLTR : alignRTL) = Mirror(alignment);
}

void HRXText::OnCreate() {
  platform::Text::OnCreate();
  // The layout draws lines as given: the text is put in display order before it is stored.
  bidirectional = false;
  InitRightToLeft();
}

void HRXText::InitRightToLeft() {
  // Runs once, but a call before the transform is a UI rect leaves isInit off so a later one can
  // do the work. A second full run would record the mirrored anchor as the original and flip it
  // back.
  if (isInit || !Transform().IsUiRect()) return;
  isInit = true;
  oriAnchor = alignment;
  oriHorizontal = horizontalOverflow;
  if (InArabic()) {
    alignment = Mirror(oriAnchor);
    auto* mirror = GetComponent<platform::MeshMirror>();
    if (!mirror) mirror = &Owner().AddComponent<platform::MeshMirror>();
    mirror->horizontal = true;
    mirror->vertical = false;
  } else {
    InitLanuageArFlip();
  }
}

void HRXText::CopyFrom(const platform::Component& source) {
  platform::Text::CopyFrom(source);
  const auto* from = dynamic_cast<const HRXText*>(&source);
  if (!from) return;
  // Taking over the flag with the originals keeps a copy of a prepared widget from being mirrored
  // again.
  isInit = from->isInit;
  oriAnchor = from->oriAnchor;
  oriHorizontal = from->oriHorizontal;
  m_override_text = from->m_override_text;
}

void HRXText::InitLanuageArFlip() {
  if (auto* mirror = GetComponent<platform::MeshMirror>()) {
    mirror->horizontal = false;
    mirror->vertical = false;
  }
  alignment = oriAnchor;
  horizontalOverflow = oriHorizontal;
}

void HRXText::OnFirstFrame() {
  platform::Text::OnFirstFrame();
  if (m_Key.empty()) return;
  std::string resolved = ResolveKey();
  // An empty translation leaves the stored text standing. Unlike SetText, this path keeps the key.
  if (resolved.empty()) return;
  m_override_text = resolved;
  Store(std::move(resolved));
}

std::string HRXText::ConvertRightToLeft(std::string_view value) {
  InitRightToLeft();
  // Convert gives empty text for input without Arabic, so the check in Store is a precondition
  // here.
  const std::u16string s = ArabicTextTool::Convert(platform::Utf8ToUtf16(value));
  const platform::UiRect* rect = RectTransform();
  const platform::Vector2 size = rect ? rect->LocalRect().Size() : platform::Vector2{0, 0};
  const auto* fitter = GetComponent<platform::ContentSizeFitter>();
  const bool followsContent = fitter && fitter->IsActiveAndEnabled() &&
                              fitter->horizontalFit == platform::ContentSizeFitter::FitMode::kPreferredSize;
  // An overflowing widget keeps its own lines, unless best fit may shrink it into wrapped ones.
  if (followsContent || std::fabs(size.x) < std::numeric_limits<float>::min() ||
      (oriHorizontal == platform::HorizontalWrap::kOverflow && !resizeTextForBestFit)) {
    return platform::Utf16ToUtf8(ArabicTextTool::ReverseOnly(std::u16string_view(s)));
  }
  // Wrapping finds the breaks at the widget's width, and vertical overflow keeps lines below the
  // box from being cut. Both are set before Settings is called.
  horizontalOverflow = platform::HorizontalWrap::kWrap;
  const platform::VerticalWrap savedVertical = verticalOverflow;
  verticalOverflow = platform::VerticalWrap::kOverflow;
  platform::TextSettings settings = Settings();
  settings.bidirectional = false;
  const platform::TextLayout layout = platform::LayoutText(platform::Utf16ToUtf8(s), settings);
  std::vector<int> lengths;
  const int total = static_cast<int>(s.size());
  for (std::size_t i = 0; i < layout.lines.size(); ++i) {
    const int start = layout.lines[i].start;
    const int next = i + 1 < layout.lines.size() ? layout.lines[i + 1].start : -1;
    // Lengths are differences of line starts, so a line feed counts with its line. For 12 units
    // with starts 0, 5 and 9 they are 5, 4 and 3; the last line runs to the end.
    lengths.push_back(next >= 0 && next - start >= 0 ? next - start : total - start);
  }
  // Reverse puts the line breaks into the text, and wrapping display-order lines again could break
  // them in the wrong place. The widget's own choice survives in oriHorizontal, which the test
  // above reads on the next conversion.
  horizontalOverflow = platform::HorizontalWrap::kOverflow;
  verticalOverflow = savedVertical;
  return platform::Utf16ToUtf8(ArabicTextTool::Reverse(s, lengths, true));
}

float HRXText::PreferredWidth() const {
  platform::TextSettings settings = Settings();
  settings.boxSize = {0, 0};
  settings.bestFit = false;
  return platform::LayoutText(Text(), settings).preferredSize.x;
}

float HRXText::PreferredHeight() const {
  platform::TextSettings settings = Settings();
  settings.bestFit = false;
  const platform::UiRect* rect = RectTransform();
  // Height depends on where lines wrap, so the current width is kept; best fit is off so that the
  // font size is not fitted to the box.
  settings.boxSize = {rect ? rect->LocalRect().width : 0, 0};
  return platform::LayoutText(Text(), settings).preferredSize.y;
}

}  // namespace HRX::UI
