// Panels that make room for the on-screen keyboard. The keyboard is measured on the Android side: the visible
// display frame of the engine player's view is what the keyboard leaves free, so the keyboard's height is the
// screen's height less the frame's; any failure of those calls counts as no keyboard. HRXTouchKeyBoard sits on an
// input field and moves (or resizes) a panel by the keyboard's share of the screen while the field has focus, and
// puts it back one frame after focus is lost; ChatViewAdaptMobileKeyBoard, attached to a chat view by code, lifts
// the view by the keyboard's height on a 1280-unit design height and lets it fill its parent again when editing
// ends. Main thread only.
#pragma once

#include <cstdint>
#include <string>

#include "platform/async/task.h"
#include "platform/ui/input_field.h"

namespace HRX::UI {

// The keyboard's height in screen pixels through the Android bridge; 0 when any call fails.
std::int32_t MeasureKeyboardHeight();

class HRXTouchKeyBoard : public platform::Behaviour {
  HRX_OBJECT(HRXTouchKeyBoard, platform::Behaviour, "HRX::UI::HRXTouchKeyBoard")

 public:
  static void Describe(platform::Type<HRXTouchKeyBoard>& type);

  // World heights of the templates' canvas.
  static constexpr float kDesignHeight = 1080;

  platform::Handle<platform::SceneObject> m_MovePanel;
  bool m_ChangRectSize = false;  // resize the panel's bottom edge instead of moving it

  // The keyboard's height over the screen's; 0 without a keyboard or when the measure fails.
  static float GetKeyboardHeightRatio();
  float CurrentKeyboardHeightRatio() const { return m_CurrentKeyboardHeightRatio; }

 protected:
  void OnFirstFrame() override;
  void OnLateFrame() override;

 private:
  platform::Task<void> RestoreAtEndOfFrame();

  platform::Handle<platform::InputField> m_InputField;
  platform::Handle<platform::UiRect> m_PanelRectTrans;
  platform::Vector2 m_PanelOffsetMinOriginal{0, 0};
  float m_PanelHeightOriginal = 0;  // recorded only
  float m_CurrentKeyboardHeightRatio = 0;
  platform::Vector3 m_PanelPositionMinOriginal{0, 0, 0};
};

class ChatViewAdaptMobileKeyBoard : public platform::Behaviour {
  HRX_OBJECT(ChatViewAdaptMobileKeyBoard, platform::Behaviour, "HRX::UI::ChatViewAdaptMobileKeyBoard")

 public:
  static constexpr float RESOULUTION_HEIGHT = 1280;

  static ChatViewAdaptMobileKeyBoard& Create(platform::SceneObject& go, platform::InputField* inputField);
  static std::int32_t AndroidGetKeyboardHeight() { return MeasureKeyboardHeight(); }

  platform::Handle<platform::InputField> _inputField;

  void OnValueChanged(const std::string& text) {}
  void OnEndEdit(const std::string& text);

 protected:
  void OnFirstFrame() override;
  void OnFrame() override;
  void OnDestroy() override;

 private:
  platform::Handle<platform::UiRect> _adaptPanelRt;
};

}  // namespace HRX::UI
