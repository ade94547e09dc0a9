// Text entry on touch screens. HRXinputField is the engine's field that can select its whole text on the keyboard
// once it has focus, takes a text-based character validator, and ignores presses and clicks that arrive while the
// pointer drags. HRXInputFieldScaler sits on a field's object and makes the box grow with its text: it answers the
// layout's size questions from the measured text, resizes the field on each change, and inside a scroll view moves
// it so that it grows from its pivot. Main thread only.
#pragma once

#include <functional>
#include <string>

#include "platform/text/text_layout.h"
#include "platform/ui/input_field.h"
#include "platform/ui/layout.h"
#include "platform/ui/text.h"

namespace HRX::UI {

class HRXinputField : public platform::InputField {
  HRX_OBJECT(HRXinputField, platform::InputField, "HRX::UI::HRXinputField")

 public:
  static void Describe(platform::Type<HRXinputField>& type);

  // (current text, insertion index, the typed character as a one-character text) -> the text whose first character
  // is inserted; an empty answer refuses the character.
  using TextValidator = std::function<std::string(const std::string& text, int charIndex, const std::string& added)>;

  bool SelectAllFlag = false;  // select the whole text when focused

  // The text's length in 16-bit characters.
  std::int32_t CharacterLength() const { return Utf16Length(); }
  // Installs the validator; an empty one lets every character pass as typed.
  void SetOnValidateInput(TextValidator validator);
  bool SelectAllPending() const { return mShouldSelectAll; }

  // Selection by the event system only arms the select-all; the field starts editing on its click.
  void OnSelect(platform::BaseEventData& data) override;
  void OnPointerDown(platform::PointerEventData& data) override;
  void OnPointerClick(platform::PointerEventData& data) override;

 protected:
  void OnLateFrame() override;

 private:
  bool mShouldSelectAll = false;
};

class HRXInputFieldScaler : public platform::Behaviour, public platform::LayoutElement {
  HRX_OBJECT(HRXInputFieldScaler, platform::Behaviour, "HRX::UI::HRXInputFieldScaler")

 public:
  static void Describe(platform::Type<HRXInputFieldScaler>& type);

  int fontSize = 50;         // forced on the text and the placeholder
  bool fixedWidth = true;    // the width stays; the field is multi-line
  bool keepInitWidthSize = true;  // the width never falls below the initial one
  int priority = 1;

  float MinWidth() const override { return -1; }
  float FlexibleWidth() const override { return -1; }
  float FlexibleHeight() const override { return -1; }
  int LayoutPriority() const override { return priority; }
  float MinHeight() const override;
  float PreferredWidth() const override;
  float PreferredHeight() const override;
  void CalculateLayoutInputHorizontal() {}
  void CalculateLayoutInputVertical() {}

  platform::Vector2 OriginalSize() const { return originalSize; }

 protected:
  void OnCreate() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  void SetUp();
  void OnValueChanged(const std::string& text);
  // The text component's settings for a box of `extents`, free to run past it.
  platform::TextSettings GenerationSettings(platform::Vector2 extents) const;
  float TextWidth() const;
  float TextComponentInset() const;
  float ExtraHeight() const;
  // The field's text, or one blank for an empty one, so that an empty box keeps a line's height.
  std::string MeasuredText() const;

  platform::Handle<platform::UiRect> mScrollRectTrans;
  platform::Handle<platform::InputField> mInputField;
  platform::Handle<platform::Text> mTextComponent;
  platform::Handle<platform::UiRect> mRect;
  platform::Vector3 mInitLocalPosition{0, 0, 0};
  platform::Vector2 originalSize{0, 0};
  mutable float _offsetHeight = 0;
  mutable float _offsetTextComponentLeftRingt = 0;
  mutable platform::Rect m_desginRect{0, 0, 0, 0};
  bool setUp_ = false;
};

}  // namespace HRX::UI
