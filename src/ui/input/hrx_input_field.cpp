/*
 * Adapts text input in two cooperating parts. The field passes typed characters through a
 * string-based validator, drops presses and clicks that belong to a drag, and holds a select-all
 * request until the keyboard can take it. The scaler listens to the field's value changes and
 * resizes it to the preferred size, which its measuring methods work out by laying out the current
 * text. Its setup must succeed before any of this works, so it is tried on creation and again at
 * each enable.
 */
#include "ui/input/hrx_input_field.h"

#include <algorithm>
#include <cmath>

#include "platform/core/utf8.h"
#include "platform/input/touch_screen_keyboard.h"
#include "platform/ui/scroll_rect.h"
#include "ui/input/rect_offsets.h"

namespace HRX::UI {

HRX_REGISTER(HRXinputField);
HRX_REGISTER(HRXInputFieldScaler);

namespace {

// The first code point of valid UTF-8 text; 0 for an empty one.
char32_t FirstCodePoint(const std::string& text) {
  if (text.empty()) return 0;
  const unsigned char lead = static_cast<unsigned char>(text[0]);
  // The lead byte gives the length, capped at the bytes present. For the bytes C3 A9 the length is
  // 2, the mask 0xFF >> 3 keeps 3 from the lead, and (3 << 6) | 0x29 gives 0xE9.
  const std::size_t length = std::min<std::size_t>(lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4, text.size());
  char32_t cp = length == 1 ? lead : lead & (0xFF >> (length + 1));
  for (std::size_t k = 1; k < length; ++k) cp = (cp << 6) | (static_cast<unsigned char>(text[k]) & 0x3F);
  return cp;
}

platform::UiRect* UiRectOf(platform::SceneObject& object) {
  return object.Transform().IsUiRect() ? static_cast<platform::UiRect*>(&object.Transform()) : nullptr;
}

// The rect's left and right edges in world space.
std::pair<float, float> WorldEdges(const platform::UiRect& rect) {
  const platform::Rect r = rect.LocalRect();
  return {rect.TransformPoint({r.x, r.y, 0}).x, rect.TransformPoint({r.x + r.width, r.y, 0}).x};
}

}  // namespace

// ---- HRXinputField ----

void HRXinputField::Describe(platform::Type<HRXinputField>& type) {
  type.Field("SelectAllFlag", &HRXinputField::SelectAllFlag)
      .Method("CharacterLength", [](HRXinputField& self, std::span<const platform::Value>) {
        return platform::Value(self.CharacterLength());
      });
}

// Wraps a validator that works on strings so that it fits the field's per-character hook. Only the
// first character of its answer counts, and an empty answer yields 0. An empty validator clears
// the hook.
void HRXinputField::SetOnValidateInput(TextValidator validator) {
  if (!validator) {
    onValidateInput = {};
    return;
  }
  onValidateInput = [validator = std::move(validator)](const std::string& text, int index, char32_t added) {
    std::string typed;
    platform::AppendUtf8(typed, added);
    // An answer that is not text is repaired first, so a broken one cannot insert half a character.
    return FirstCodePoint(platform::ToValidUtf8(validator(text, index, typed)));
  };
}

void HRXinputField::OnSelect(platform::BaseEventData&) {
  // The request is only noted here, since the keyboard may not be open yet; OnLateFrame carries it
  // out.
  if (SelectAllFlag) mShouldSelectAll = true;
}

void HRXinputField::OnPointerDown(platform::PointerEventData& data) {
  if (!data.dragging) InputField::OnPointerDown(data);
}

void HRXinputField::OnPointerClick(platform::PointerEventData& data) {
  if (!data.dragging) InputField::OnPointerClick(data);
}

void HRXinputField::OnLateFrame() {
  InputField::OnLateFrame();
  if (!mShouldSelectAll) return;
  platform::TouchScreenKeyboard* keyboard = Keyboard();
  if (!keyboard) return;  // waits for the frame in which the keyboard is open
  try {
    // The length is in UTF-16 units, so a character outside the basic plane, such as most emoji,
    // counts as 2.
    keyboard->SetSelection({0, Utf16Length()});
  } catch (const platform::Error&) {
    return;  // tried again next frame
  }
  mShouldSelectAll = false;
}

// ---- HRXInputFieldScaler ----

void HRXInputFieldScaler::Describe(platform::Type<HRXInputFieldScaler>& type) {
  type.Field("fontSize", &HRXInputFieldScaler::fontSize)
      .Field("fixedWidth", &HRXInputFieldScaler::fixedWidth)
      .Field("keepInitWidthSize", &HRXInputFieldScaler::keepInitWidthSize)
      .Field("priority", &HRXInputFieldScaler::priority);
}

void HRXInputFieldScaler::OnCreate() { SetUp(); }

// Runs its body once: the flag is raised only after both the field and its rect are found, so an
// early failure can be repeated without harm.
void HRXInputFieldScaler::SetUp() {
  if (setUp_) return;
  platform::InputField* field = GetComponent<platform::InputField>();
  platform::UiRect* rect = UiRectOf(Owner());
  if (!field || !rect) return;  // tried again when enabled
  setUp_ = true;
  mInputField = field;
  mTextComponent = field->textComponent;
  mRect = rect;
  mInitLocalPosition = rect->LocalPosition();
  // The search starts at the parent, so a scroll rect on the field's own object is not taken.
  if (const platform::Transform* parent = Transform().Parent()) {
    if (auto* scroll = parent->Owner().GetComponentInParent<platform::ScrollRect>()) {
      mScrollRectTrans = UiRectOf(scroll->Owner());
    }
  }
  if (platform::Text* text = mTextComponent.Get()) text->fontSize = fontSize;
  if (auto* hint = dynamic_cast<platform::Text*>(field->placeholder.Get())) hint->fontSize = fontSize;
  // The size is kept before the field is resized below, because PreferredWidth returns to it. The
  // font sizes are set earlier still, so that the height is measured with them.
  originalSize = rect->SizeDelta();
  // A field of fixed width wraps and grows in height; otherwise it stays on one line and grows
  // sideways.
  field->multiLine = fixedWidth;
  rect->SetSizeWithCurrentAnchors(1, platform::LayoutUtility::GetPreferredHeight(Owner()));
}

void HRXInputFieldScaler::OnEnable() {
  SetUp();
  if (platform::InputField* field = mInputField.Get()) {
    field->onValueChanged.Add(platform::Bind(this, &HRXInputFieldScaler::OnValueChanged));
  }
}

void HRXInputFieldScaler::OnDisable() {
  if (platform::InputField* field = mInputField.Get()) {
    field->onValueChanged.Remove(platform::Bind(this, &HRXInputFieldScaler::OnValueChanged));
  }
}

void HRXInputFieldScaler::OnValueChanged(const std::string&) {
  platform::UiRect* rect = mRect.Get();
  if (!rect) return;
  // Width (axis 0) goes before height (axis 1), because the height is measured by wrapping the
  // text at its current width.
  if (!fixedWidth) rect->SetSizeWithCurrentAnchors(0, platform::LayoutUtility::GetPreferredWidth(Owner()));
  rect->SetSizeWithCurrentAnchors(1, platform::LayoutUtility::GetPreferredHeight(Owner()));
  const platform::UiRect* scroll = mScrollRectTrans.Get();
  if (!scroll) return;
  m_desginRect = scroll->LocalRect();
  const float height = rect->Size().y;
  // Keeps the field's bottom edge in place as its height changes. With a starting y of 0, a pivot
  // of 0.5 and a viewport 100 high, a height of 140 gives y = 20 and a height of 60 gives y = -20;
  // the bottom is at -50 both times.
  SetUiLocalPosition(*rect, {rect->LocalPosition().x,
                             mInitLocalPosition.y + (height - m_desginRect.height) * rect->Pivot().y, 0});
}

std::string HRXInputFieldScaler::MeasuredText() const {
  const platform::InputField* field = mInputField.Get();
  const std::string text = field ? field->Text() : std::string();
  // A space stands in for empty text, so an empty field is still measured as one line high.
  return text.empty() ? std::string(" ") : text;
}

// Takes the text's own style but frees the measurement from its box: height may overflow, a width
// of 0 or less turns wrapping off, and best fit is off so that the font is not shrunk to fit.
platform::TextSettings HRXInputFieldScaler::GenerationSettings(platform::Vector2 extents) const {
  platform::TextSettings s;
  if (const platform::Text* text = mTextComponent.Get()) s = text->Settings();
  s.boxSize = extents;
  s.verticalOverflow = platform::VerticalWrap::kOverflow;
  if (extents.x <= 0) s.horizontalOverflow = platform::HorizontalWrap::kOverflow;
  s.bestFit = false;
  return s;
}

float HRXInputFieldScaler::TextWidth() const {
  return platform::LayoutText(MeasuredText(), GenerationSettings({0, 0})).preferredSize.x;
}

float HRXInputFieldScaler::TextComponentInset() const {
  // The inset is measured once and kept; 0 means not measured yet. A field from 0 to 200 with its
  // text from 10 to 185 gives 10 + 15 = 25.
  if (_offsetTextComponentLeftRingt != 0) return _offsetTextComponentLeftRingt;
  const platform::UiRect* field = mRect.Get();
  const platform::Text* text = mTextComponent.Get();
  if (!field || !text || !text->RectTransform()) return 0;
  const auto [fieldLeft, fieldRight] = WorldEdges(*field);
  const auto [textLeft, textRight] = WorldEdges(*text->RectTransform());
  _offsetTextComponentLeftRingt = std::fabs(fieldLeft - textLeft) + std::fabs(fieldRight - textRight);
  return _offsetTextComponentLeftRingt;
}

float HRXInputFieldScaler::ExtraHeight() const {
  // The margin is the unwrapped height of the text at the first measurement that is not 0; later
  // text does not change it.
  if (_offsetHeight == 0) {
    _offsetHeight = platform::LayoutText(MeasuredText(), GenerationSettings({0, 0})).preferredSize.y;
  }
  return _offsetHeight;
}

// With a text width of 120, an inset of 25 and an original width of 200, the result is 145, or 200
// when the initial width is kept as a minimum.
float HRXInputFieldScaler::PreferredWidth() const {
  if (fixedWidth) return originalSize.x;
  const float width = TextWidth() + TextComponentInset();
  return keepInitWidthSize ? std::max(width, originalSize.x) : width;
}

float HRXInputFieldScaler::PreferredHeight() const {
  const platform::Text* text = mTextComponent.Get();
  const float width = text && text->RectTransform() ? text->RectTransform()->Size().x : 0;
  // A width of 0 would wrap nothing: the text is measured on one line then.
  return platform::LayoutText(MeasuredText(), GenerationSettings({std::max(width, 0.0f), 0})).preferredSize.y +
         ExtraHeight();
}

float HRXInputFieldScaler::MinHeight() const {
  // The viewport is read again on each call, so the minimum follows its resizing; without a scroll
  // rect the last stored rect is used.
  if (const platform::UiRect* scroll = mScrollRectTrans.Get()) m_desginRect = scroll->LocalRect();
  return m_desginRect.height;
}

}  // namespace HRX::UI
