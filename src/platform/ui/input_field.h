// A text entry box. Selecting it or tapping it starts editing; while it edits, the text typed each frame is added
// at the end and a backspace removes the last character (there is no caret). The return key submits a single-line
// field (onSubmit, then editing ends) and breaks the line of a multi-line one. Editing ends when another object is
// selected or the field is deactivated, with onEndEdit. onValueChanged fires once for each frame (or each call)
// that changes the text. The text component shows the text; the placeholder shows while the text is empty.
// Main thread only.
#pragma once

#include <string>

#include "platform/core/event.h"
#include "platform/ui/event_system.h"
#include "platform/ui/graphic.h"
#include "platform/ui/selectable.h"

namespace platform {

class Text;

class InputField : public Selectable, public PointerClickHandler {
  HRX_OBJECT(InputField, Selectable, "platform::InputField")

 public:
  static void Describe(Type<InputField>& type);

  Handle<platform::Text> textComponent;
  Handle<Graphic> placeholder;
  int characterLimit = 0;  // characters (not bytes); 0 for no limit
  bool multiLine = false;
  bool readOnly = false;
  Event<std::string> onValueChanged;
  Event<std::string> onSubmit;
  Event<std::string> onEndEdit;

  const std::string& Text() const { return text_; }
  // Repaired to UTF-8 and cut to the character limit.
  void SetText(const std::string& value) { Assign(value, true); }
  void SetTextWithoutNotify(const std::string& value) { Assign(value, false); }
  bool IsFocused() const { return focused_; }
  // Starts editing (and selects the field); nothing while it is not interactable.
  void ActivateInputField();
  // Ends editing with onEndEdit; nothing while it is not editing.
  void DeactivateInputField();

  void OnSelect(BaseEventData& data) override { ActivateInputField(); }
  void OnDeselect(BaseEventData& data) override { DeactivateInputField(); }
  // A tap on a field that stayed selected without editing (it did not take input then) starts editing.
  void OnPointerClick(PointerEventData& data) override { ActivateInputField(); }

 protected:
  void OnEnable() override { UpdateDisplay(); }
  void OnDisable() override;
  void OnFrame() override;

 private:
  void Assign(const std::string& value, bool notify);
  void UpdateDisplay();

  std::string text_;
  bool focused_ = false;
};

}  // namespace platform
