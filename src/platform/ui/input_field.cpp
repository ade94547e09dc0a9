#include "platform/ui/input_field.h"

#include "platform/core/utf8.h"
#include "platform/input/input.h"
#include "platform/ui/text.h"

namespace platform {

HRX_REGISTER(InputField);

namespace {

bool IsContinuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

std::size_t CharacterCount(std::string_view text) {
  std::size_t count = 0;
  for (char c : text) count += IsContinuation(c) ? 0 : 1;
  return count;
}

void EraseLastCharacter(std::string& text) {
  while (!text.empty() && IsContinuation(text.back())) text.pop_back();
  if (!text.empty()) text.pop_back();
}

// The first `limit` characters of valid UTF-8 text (all of it for a limit of 0 or less).
std::string Limited(std::string text, int limit) {
  if (limit <= 0) return text;
  std::size_t seen = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (IsContinuation(text[i])) continue;
    if (seen == static_cast<std::size_t>(limit)) {
      text.resize(i);
      break;
    }
    ++seen;
  }
  return text;
}

struct Typed {
  std::string text;
  bool submitted = false;
};

// Typed input applied to the text: characters appended up to the limit, "\b" erasing the last one, other control
// characters dropped. The return key breaks the line of a multi-line field; in a single-line one it submits, and
// what was typed after it is not taken.
Typed ApplyTyping(std::string text, std::string_view typedBytes, int limit, bool multiLine) {
  const std::string typed = ToValidUtf8(typedBytes);
  Typed out{std::move(text)};
  std::size_t count = CharacterCount(out.text);
  for (std::size_t i = 0; i < typed.size();) {
    std::size_t length = 1;
    while (i + length < typed.size() && IsContinuation(typed[i + length])) ++length;
    const std::string_view character(typed.data() + i, length);
    i += length;
    const unsigned char first = static_cast<unsigned char>(character[0]);
    if (character == "\b") {
      if (count > 0) --count;
      EraseLastCharacter(out.text);
      continue;
    }
    if (character == "\n" && !multiLine) {
      out.submitted = true;
      break;
    }
    if (first < 0x20 && character != "\n") continue;
    if (first == 0x7F) continue;
    if (limit > 0 && count >= static_cast<std::size_t>(limit)) continue;
    out.text += character;
    ++count;
  }
  return out;
}

}  // namespace

void InputField::Describe(Type<InputField>& type) {
  type.Field("textComponent", &InputField::textComponent)
      .Field("placeholder", &InputField::placeholder)
      .Field("characterLimit", &InputField::characterLimit)
      .Field("multiLine", &InputField::multiLine)
      .Field("readOnly", &InputField::readOnly)
      .Property("text", &InputField::Text, &InputField::SetText)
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

void InputField::Assign(const std::string& value, bool notify) {
  std::string made = Limited(ToValidUtf8(value), characterLimit);
  if (made == text_) return;
  text_ = std::move(made);
  UpdateDisplay();
  if (notify) onValueChanged.Invoke(text_);
}

void InputField::ActivateInputField() {
  if (focused_ || !IsActiveAndEnabled() || !IsInteractable()) return;
  focused_ = true;
  if (!IsSelected()) Select();
}

void InputField::DeactivateInputField() {
  if (!focused_) return;
  focused_ = false;
  // Given up, so that the next tap on the field selects it again and starts editing.
  if (IsSelected()) EventSystem::SetSelected(nullptr);
  onEndEdit.Invoke(text_);
}

void InputField::OnDisable() {
  DeactivateInputField();
  Selectable::OnDisable();
}

void InputField::OnFrame() {
  if (!focused_ || readOnly) return;
  const std::string& typed = Input::InputString();
  if (typed.empty()) return;
  Typed result = ApplyTyping(text_, typed, characterLimit, multiLine);
  Handle<InputField> self(this);
  if (result.text != text_) {
    text_ = std::move(result.text);
    UpdateDisplay();
    onValueChanged.Invoke(text_);
  }
  // A handler may have destroyed the field or ended the editing.
  if (!self || !result.submitted || !focused_) return;
  onSubmit.Invoke(text_);
  if (self) DeactivateInputField();
}

void InputField::UpdateDisplay() {
  if (platform::Text* shown = textComponent.Get()) shown->SetText(text_);
  if (Graphic* hint = placeholder.Get()) hint->SetEnabled(text_.empty());
}

}  // namespace platform
