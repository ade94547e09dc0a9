// A text entry box. Selecting it or tapping it starts editing and opens the on-screen keyboard with its text; while
// it edits, the characters typed each frame go in at the caret, replacing the selection, a backspace removes the
// selection or the character before the caret, and a tap on the text moves the caret there. The keyboard carries
// the field's selection: each frame the field takes the keyboard's selection before it applies the typing and hands
// back its text and selection after. The return key submits a single-line field (onSubmit, then editing ends) and
// breaks the line of a multi-line one. Editing ends when another object is selected or the field is deactivated,
// with onEndEdit, and the keyboard closes. onValueChanged fires once for each frame (or each call) that changes the
// text. A validator may change or refuse each typed character. The text component shows the text with a blinking
// caret; the placeholder shows while the text is empty. A layout sizes the field by its text component's preferred
// size.
//
// Positions (caret, selection) count UTF-16 units, as the keyboard and the text layout do, and always fall between
// whole characters. Main thread only.
#pragma once

#include <functional>
#include <string>

#include "platform/core/event.h"
#include "platform/ui/event_system.h"
#include "platform/ui/graphic.h"
#include "platform/ui/layout.h"
#include "platform/ui/selectable.h"

namespace platform {

class Text;
class TouchScreenKeyboard;

class InputField : public Selectable, public PointerDownHandler, public PointerClickHandler, public LayoutElement {
  HRX_OBJECT(InputField, Selectable, "platform::InputField")

 public:
  static void Describe(Type<InputField>& type);

  // Given the text, the insertion position and the typed character, the character to insert; 0 refuses it.
  using ValidateInput = std::function<char32_t(const std::string& text, int charIndex, char32_t addedChar)>;

  Handle<platform::Text> textComponent;
  Handle<Graphic> placeholder;
  int characterLimit = 0;  // characters (not bytes); 0 for no limit
  bool multiLine = false;
  bool readOnly = false;
  float caretBlinkRate = 0.85f;  // blinks a second; 0 keeps it on
  float caretWidth = 2;          // canvas units
  Color caretColor{0.2f, 0.2f, 0.25f, 1};
  ValidateInput onValidateInput;  // every character passes as typed when empty
  Event<std::string> onValueChanged;
  Event<std::string> onSubmit;
  Event<std::string> onEndEdit;

  const std::string& Text() const { return text_; }
  // Repaired to UTF-8 and cut to the character limit; the caret goes to the end.
  void SetText(const std::string& value) { Assign(value, true); }
  void SetTextWithoutNotify(const std::string& value) { Assign(value, false); }
  bool IsFocused() const { return focused_; }
  // Starts editing (and selects the field); nothing while it is not interactable.
  void ActivateInputField();
  // Ends editing with onEndEdit; nothing while it is not editing.
  void DeactivateInputField();
  // The keyboard this field opened, while it edits and the keyboard is open; null otherwise.
  TouchScreenKeyboard* Keyboard() const;

  int CaretPosition() const { return caret_; }
  // Moves the caret and collapses the selection there.
  void SetCaretPosition(int position) { SetSelection(position, position); }
  int SelectionAnchorPosition() const { return anchor_; }
  int SelectionFocusPosition() const { return caret_; }
  // The selection runs from the anchor to the focus, which is the caret; both are put on character boundaries.
  void SetSelection(int anchor, int focus);
  void SelectAll() { SetSelection(0, Utf16Length()); }
  // The text's length in UTF-16 units.
  int Utf16Length() const;

  // What a layout asks of the field: the size its text component would like for the text (0 without one), ahead of
  // the text component's own answers.
  float PreferredWidth() const override;
  float PreferredHeight() const override;
  int LayoutPriority() const override { return 1; }

  void OnSelect(BaseEventData& data) override { ActivateInputField(); }
  void OnDeselect(BaseEventData& data) override { DeactivateInputField(); }
  // While editing, a press on the text puts the caret at the character nearest to it.
  void OnPointerDown(PointerEventData& data) override;
  // A tap on a field that stayed selected without editing (it did not take input then) starts editing.
  void OnPointerClick(PointerEventData& data) override { ActivateInputField(); }

 protected:
  void OnEnable() override { UpdateDisplay(); }
  void OnDisable() override;
  void OnFrame() override;
  void OnLateFrame() override;
  void OnDestroy() override;

 private:
  void Assign(const std::string& value, bool notify);
  void UpdateDisplay();
  // Applies the frame's typing; true when a return submitted a single-line field.
  bool ApplyTyping(std::string_view typed);
  void InsertAtCaret(char32_t character);
  void DeleteSelection();
  void PushToKeyboard() const;
  void PlaceCaret();
  void HideCaret();

  std::string text_;
  int caret_ = 0;   // UTF-16 units
  int anchor_ = 0;  // UTF-16 units
  bool focused_ = false;
  double focusedAt_ = 0;  // real seconds, for the blink
  Handle<SceneObject> caretObject_;
};

}  // namespace platform
