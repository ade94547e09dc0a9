/*
 * Edits a line or block of text through the on-screen keyboard and the frame's typed characters.
 * The text is kept as valid UTF-8, while the caret and the selection anchor count UTF-16 units, so
 * edits go through SnapToBoundary to find their bytes. While the field is focused, OnFrame takes
 * the selection from the keyboard, applies the typing, pushes the result back and then tells
 * listeners; OnLateFrame draws the caret from the text's layout. Callbacks may destroy the field
 * or end the editing, so state is settled before they run and checked again after them.
 */
#include "platform/ui/input_field.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/core/utf8.h"
#include "platform/input/input.h"
#include "platform/input/touch_screen_keyboard.h"
#include "platform/scene/frame_loop.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_geometry.h"

namespace platform {

HRX_REGISTER(InputField);

namespace {

bool IsContinuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// Relies on `lead` starting a valid sequence; a continuation byte would be taken for a two-byte
// lead.
std::size_t SequenceLength(unsigned char lead) { return lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4; }

// Decodes the code point at `i` of valid UTF-8 and moves `i` past it.
char32_t Next(std::string_view text, std::size_t& i) {
  const unsigned char lead = static_cast<unsigned char>(text[i]);
  const std::size_t length = std::min(SequenceLength(lead), text.size() - i);
  // The mask keeps the payload bits of the lead: 0x1F for two bytes, 0x0F for three, 0x07 for
  // four. Bytes C3 A9 give 3, then 3 << 6 | 0x29 = 0xE9.
  char32_t cp = length == 1 ? lead : lead & (0xFF >> (length + 1));
  for (std::size_t k = 1; k < length; ++k) cp = (cp << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
  i += length;
  return cp;
}

// Code points from 0x10000 up take a surrogate pair in UTF-16.
int Units(char32_t cp) { return cp >= 0x10000 ? 2 : 1; }

std::size_t CharacterCount(std::string_view text) {
  std::size_t count = 0;
  for (char c : text) count += IsContinuation(c) ? 0 : 1;
  return count;
}

// UTF-16 units of each character boundary of valid UTF-8 text paired with its byte offset, in order.
struct Boundary {
  int units;
  std::size_t byte;
};
// There is at least the boundary {0, 0}, so callers may use front() and back() on empty text. An
// "a" followed by a four-byte emoji gives {0, 0}, {1, 1}, {3, 5}.
std::vector<Boundary> Boundaries(std::string_view text) {
  std::vector<Boundary> out{{0, 0}};
  int units = 0;
  for (std::size_t i = 0; i < text.size();) {
    units += Units(Next(text, i));
    out.push_back({units, i});
  }
  return out;
}

// The boundary at or before `units`, clamped into the text.
Boundary SnapToBoundary(std::string_view text, int units) {
  const std::vector<Boundary> all = Boundaries(text);
  Boundary found = all.front();
  for (const Boundary& b : all) {
    // A position inside a surrogate pair falls back to its start: with boundaries at 0, 1 and 3
    // units, 2 gives 1. Positions past the end give the last boundary.
    if (b.units > units) break;
    found = b;
  }
  return found;
}

// The first `limit` characters of valid UTF-8 text (all of it for a limit of 0 or less).
std::string Limited(std::string text, int limit) {
  if (limit <= 0) return text;
  std::size_t seen = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (IsContinuation(text[i])) continue;
    // Cuts at the lead byte of the first character too many, so no sequence is split.
    if (seen == static_cast<std::size_t>(limit)) {
      text.resize(i);
      break;
    }
    ++seen;
  }
  return text;
}

// A newline passes, because multi-line fields keep it; tab, carriage return and backspace count as
// controls.
bool IsControl(char32_t cp) { return (cp < 0x20 && cp != '\n') || cp == 0x7F; }

// Surrogate values are not characters on their own and have no valid UTF-8 form.
bool IsValidCodePoint(char32_t cp) { return cp <= 0x10FFFF && (cp < 0xD800 || cp > 0xDFFF); }

// Letters of the right-to-left scripts (Hebrew, Arabic and their presentation forms).
bool IsRightToLeft(char32_t cp) {
  return (cp >= 0x0590 && cp <= 0x08FF) || (cp >= 0xFB1D && cp <= 0xFDFF) || (cp >= 0xFE70 && cp <= 0xFEFF);
}

// The code point that starts at UTF-16 position `units` of the text; 0 past its end.
char32_t CodePointAt(std::string_view text, int units) {
  int at = 0;
  for (std::size_t i = 0; i < text.size();) {
    const char32_t cp = Next(text, i);
    // A position on the second unit of a pair yields the character after the pair, not the pair
    // itself.
    if (at >= units) return cp;
    at += Units(cp);
  }
  return 0;
}

// Where the caret stands before the character at `index` of the laid-out text (after the last one at the end): a
// right-to-left letter is entered from its right edge and left at its left one.
Vector2 CaretPoint(const TextLayout& layout, std::string_view shown, int index, float lineHeight, float boxHeight) {
  const int count = int(layout.characters.size());
  // Heights count up from the bottom of the box: a line of 20 in a box of 100 puts the pen at 84,
  // and PlaceCaret then sets the caret from 79 to 99.
  if (count == 0) return {0, boxHeight - lineHeight * 0.8f};
  if (index < count) {
    const CharacterInfo& c = layout.characters[std::size_t(index)];
    return IsRightToLeft(CodePointAt(shown, index)) ? c.cursorPos + Vector2(c.charWidth, 0) : c.cursorPos;
  }
  const CharacterInfo& last = layout.characters.back();
  // After a closing newline the caret belongs at the start of the next line, where no character
  // has been laid out yet.
  if (!shown.empty() && shown.back() == '\n') return {0, last.cursorPos.y - lineHeight};
  int lastStart = count - 1;
  // The layout is indexed by UTF-16 unit, so the last entry may be the second half of a pair,
  // which CodePointAt cannot look up.
  if (lastStart > 0 && CodePointAt(shown, lastStart - 1) >= 0x10000) --lastStart;  // the first unit of a pair
  return IsRightToLeft(CodePointAt(shown, lastStart)) ? last.cursorPos : last.cursorPos + Vector2(last.charWidth, 0);
}

}  // namespace

void InputField::Describe(Type<InputField>& type) {
  type.Field("textComponent", &InputField::textComponent)
      .Field("placeholder", &InputField::placeholder)
      .Field("characterLimit", &InputField::characterLimit)
      .Field("multiLine", &InputField::multiLine)
      .Field("readOnly", &InputField::readOnly)
      .Field("caretBlinkRate", &InputField::caretBlinkRate)
      .Field("caretWidth", &InputField::caretWidth)
      .Field("caretColor", &InputField::caretColor)
      .Property("text", &InputField::Text, &InputField::SetText)
      .Property("caretPosition", &InputField::CaretPosition, &InputField::SetCaretPosition)
      .Method("SetTextWithoutNotify",
              [](InputField& self, std::span<const Value> args) {
                self.SetTextWithoutNotify(args.empty() ? std::string() : args[0].As<std::string>());
                return Value();
              })
      .Method("ActivateInputField",
              [](InputField& self, std::span<const Value>) {
                self.ActivateInputField();
                return Value();
              })
      .Method("DeactivateInputField",
              [](InputField& self, std::span<const Value>) {
                self.DeactivateInputField();
                return Value();
              })
      .Method("IsFocused", [](InputField& self, std::span<const Value>) { return Value(self.IsFocused()); });
}

int InputField::Utf16Length() const { return Boundaries(text_).back().units; }

// `anchor` is the fixed end and `focus` the end with the caret; they may come in either order and
// are clamped into the text.
void InputField::SetSelection(int anchor, int focus) {
  anchor_ = SnapToBoundary(text_, std::max(anchor, 0)).units;
  caret_ = SnapToBoundary(text_, std::max(focus, 0)).units;
  PushToKeyboard();
}

void InputField::Assign(const std::string& value, bool notify) {
  std::string made = Limited(ToValidUtf8(value), characterLimit);
  // Compared after the limit is applied: with a limit of 3, assigning "abcd" over "abc" changes
  // nothing, leaves the caret alone and raises no event.
  if (made == text_) return;
  text_ = std::move(made);
  caret_ = anchor_ = Utf16Length();
  UpdateDisplay();
  PushToKeyboard();
  // Comes last, so a listener finds the text, caret and display in step, and nothing reads the
  // field after a handler that destroys it.
  if (notify) onValueChanged.Invoke(text_);
}

// The current keyboard is shared, so a field without focus gets null and cannot write into another
// field's editing.
TouchScreenKeyboard* InputField::Keyboard() const { return focused_ ? TouchScreenKeyboard::Current() : nullptr; }

void InputField::PushToKeyboard() const {
  TouchScreenKeyboard* keyboard = Keyboard();
  if (!keyboard) return;
  keyboard->SetText(text_);
  // The keyboard takes a start and a length: anchor 5 and caret 2 are sent as start 2, length 3.
  const int start = std::min(anchor_, caret_);
  keyboard->SetSelection({start, std::max(anchor_, caret_) - start});
}

void InputField::ActivateInputField() {
  if (focused_ || !IsActiveAndEnabled() || !IsInteractable()) return;
  // Set before Select, so a nested call from the selection change returns at the check above.
  focused_ = true;
  focusedAt_ = Time::RealSinceStartup();
  caret_ = anchor_ = Utf16Length();
  // The field that edited before gives up the selection, and closes its keyboard, before this one opens its own.
  Handle<InputField> self(this);
  if (!IsSelected()) Select();
  // Changing the selection can run other code that destroys this field or ends its editing; the
  // handle is tested before any member is read.
  if (!self || !focused_) return;
  if (!readOnly) TouchScreenKeyboard::Open(text_, multiLine);
  PushToKeyboard();
}

void InputField::DeactivateInputField() {
  if (!focused_) return;
  // Must come before `focused_` is cleared, since Keyboard() returns null after that.
  if (TouchScreenKeyboard* keyboard = Keyboard()) keyboard->SetActive(false);
  // Cleared before the selection is given up, so a nested call returns at once and onEndEdit is
  // not raised twice.
  focused_ = false;
  HideCaret();
  // Given up, so that the next tap on the field selects it again and starts editing.
  if (IsSelected()) EventSystem::SetSelected(nullptr);
  onEndEdit.Invoke(text_);
}

void InputField::OnDisable() {
  DeactivateInputField();
  Selectable::OnDisable();
}

void InputField::OnDestroy() {
  // The caret is a child of the text component's object, which can outlive this field.
  if (SceneObject* caret = caretObject_.Get()) SceneObject::Destroy(caret);
}

void InputField::OnPointerDown(PointerEventData& data) {
  platform::Text* shown = textComponent.Get();
  // A press on a field that is not yet focused does not place the caret.
  if (!focused_ || !shown || !shown->RectTransform()) return;
  const Canvas* canvas = shown->GetCanvas();
  const std::optional<Vector2> local =
      ScreenPointToLocalPointInRectangle(*shown->RectTransform(), data.position, canvas ? canvas->EventCamera() : nullptr);
  if (!local) return;
  const Rect area = shown->RectTransform()->LocalRect();
  // Moves the origin to the box's bottom left corner, which CaretPoint measures from.
  const Vector2 inBox = *local - Vector2(area.x, area.y);
  const TextLayout& layout = shown->Layout();
  // The nearest caret place to the point, lines weighing more than columns.
  int best = Utf16Length();
  float bestDistance = INFINITY;
  const float lineHeight = layout.lineHeight > 0 ? layout.lineHeight : float(shown->fontSize);
  // Runs one past the last character to include the place after the text.
  for (int i = 0; i <= int(layout.characters.size()); ++i) {
    const Vector2 at = CaretPoint(layout, shown->text, i, lineHeight, area.height);
    // Being 10 off in height costs as much as 40 across, so a press beyond a short line's end
    // stays on that line. The 0.3 aims at the middle of the letters rather than at the pen's
    // height.
    const float distance = std::fabs(inBox.x - at.x) + std::fabs(inBox.y - (at.y + lineHeight * 0.3f)) * 4;
    if (distance < bestDistance) {
      bestDistance = distance;
      best = i;
    }
  }
  SetCaretPosition(best);
  focusedAt_ = Time::RealSinceStartup();
}

// Changes the text and caret alone; the display, the keyboard and the listeners are left to the
// caller.
void InputField::DeleteSelection() {
  const int start = std::min(anchor_, caret_);
  const int stop = std::max(anchor_, caret_);
  if (start == stop) return;
  // Both byte offsets are taken before the erase, while the unit positions still match the text.
  const std::size_t from = SnapToBoundary(text_, start).byte;
  const std::size_t to = SnapToBoundary(text_, stop).byte;
  text_.erase(from, to - from);
  caret_ = anchor_ = start;
}

// Expects the selection to be gone and the character to have passed the limit and validation.
void InputField::InsertAtCaret(char32_t character) {
  std::string bytes;
  AppendUtf8(bytes, character);
  const std::size_t at = SnapToBoundary(text_, caret_).byte;
  text_.insert(at, bytes);
  caret_ = anchor_ = caret_ + Units(character);
}

// Applies typed characters in order and returns true at a newline in a single-line field; what
// came before it is kept and the rest is dropped.
bool InputField::ApplyTyping(std::string_view typedBytes) {
  const std::string typed = ToValidUtf8(typedBytes);
  for (std::size_t i = 0; i < typed.size();) {
    char32_t cp = Next(typed, i);
    if (cp == '\b') {
      if (anchor_ != caret_) {
        DeleteSelection();
      } else if (caret_ > 0) {
        // Snapping removes a whole pair: with the caret at 3 after "a" and an emoji, 2 snaps to 1
        // and units 1 to 3 go.
        anchor_ = SnapToBoundary(text_, caret_ - 1).units;
        DeleteSelection();
      }
      continue;
    }
    if (cp == '\n' && !multiLine) return true;
    if (IsControl(cp)) continue;
    const std::size_t selected = CharacterCount(std::string_view(text_).substr(
        SnapToBoundary(text_, std::min(anchor_, caret_)).byte,
        SnapToBoundary(text_, std::max(anchor_, caret_)).byte - SnapToBoundary(text_, std::min(anchor_, caret_)).byte));
    // Selected characters are about to be replaced, so they do not count: at a limit of 5, five
    // characters with two selected leave room. Skipping instead of stopping lets a later backspace
    // or newline still work.
    if (characterLimit > 0 && CharacterCount(text_) - selected >= std::size_t(characterLimit)) continue;
    if (onValidateInput) {
      const auto validate = onValidateInput;  // kept for its call
      cp = validate(text_, std::min(anchor_, caret_), cp);
      // The validator may substitute a character, so its answer is checked afresh; 0 rejects it.
      // The selection is still intact at this point.
      if (cp == 0 || !IsValidCodePoint(cp) || IsControl(cp) || (cp == '\n' && !multiLine)) continue;
    }
    DeleteSelection();
    InsertAtCaret(cp);
  }
  return false;
}

void InputField::OnFrame() {
  if (!focused_ || readOnly) return;
  Handle<InputField> self(this);
  // The keyboard's selection is where the typing goes.
  if (TouchScreenKeyboard* keyboard = Keyboard()) {
    const RangeInt s = keyboard->Selection();
    anchor_ = SnapToBoundary(text_, s.start).units;
    caret_ = SnapToBoundary(text_, s.start + s.length).units;
  }
  const std::string& typed = Input::InputString();
  if (typed.empty()) return;
  // Comparing whole texts gives at most one change event per frame, and none when a letter and a
  // backspace cancel out.
  const std::string before = text_;
  const bool submitted = ApplyTyping(typed);
  focusedAt_ = Time::RealSinceStartup();
  PushToKeyboard();
  if (text_ != before) {
    UpdateDisplay();
    onValueChanged.Invoke(text_);
  }
  // A handler may have destroyed the field or ended the editing.
  if (!self || !submitted || !focused_) return;
  onSubmit.Invoke(text_);
  // Submitting ends the editing, so onEndEdit follows onSubmit unless a handler has already ended
  // it.
  if (self) DeactivateInputField();
}

void InputField::OnLateFrame() {
  if (focused_) {
    PlaceCaret();
  } else {
    HideCaret();
  }
}

void InputField::HideCaret() {
  if (SceneObject* caret = caretObject_.Get(); caret && caret->ActiveSelf()) caret->SetActive(false);
}

void InputField::PlaceCaret() {
  platform::Text* shown = textComponent.Get();
  if (!shown || !shown->RectTransform()) return;
  SceneObject* caret = caretObject_.Get();
  if (!caret) {
    caret = &CreateUiObject("Caret", &shown->Transform());
    auto& image = caret->AddComponent<Image>();
    // Keeps the caret from catching pointer events meant for the field.
    image.raycastTarget = false;
    caretObject_ = caret;
  }
  // A rate of 2 gives a period of 0.5 seconds, visible for the first 0.25; 0 or less keeps the
  // caret steady. Typing and presses reset `focusedAt_`, so it shows at once after them.
  const bool on =
      caretBlinkRate <= 0 || std::fmod(Time::RealSinceStartup() - focusedAt_, 1.0 / caretBlinkRate) < 0.5 / caretBlinkRate;
  if (caret->ActiveSelf() != on) caret->SetActive(on);
  if (auto* image = caret->GetComponent<Image>()) image->color = caretColor;
  const TextLayout& layout = shown->Layout();
  const Rect area = shown->RectTransform()->LocalRect();
  const float lineHeight = layout.lineHeight > 0 ? layout.lineHeight : float(shown->fontSize);
  // Uses the shown text, which the layout was made from, rather than `text_`.
  const Vector2 pen = CaretPoint(layout, shown->text, caret_, lineHeight, area.height);
  auto& rect = static_cast<UiRect&>(caret->Transform());
  rect.SetAnchorMin({0, 0});
  rect.SetAnchorMax({0, 0});
  // Centres the caret's width on the pen and stands it on its bottom edge.
  rect.SetPivot({0.5f, 0});
  rect.SetSizeDelta({caretWidth, lineHeight});
  rect.SetAnchoredPosition({std::clamp(pen.x, 0.0f, area.width), pen.y - lineHeight * 0.25f});
}

float InputField::PreferredWidth() const {
  const platform::Text* shown = textComponent.Get();
  return shown ? shown->PreferredWidth() : 0;
}

float InputField::PreferredHeight() const {
  const platform::Text* shown = textComponent.Get();
  return shown ? shown->PreferredHeight() : 0;
}

// Call after any change to `text_`: it copies the text to the visible component and shows the
// placeholder while the text is empty.
void InputField::UpdateDisplay() {
  if (platform::Text* shown = textComponent.Get()) shown->SetText(text_);
  if (Graphic* hint = placeholder.Get()) hint->SetEnabled(text_.empty());
}

}  // namespace platform
