/*
 * Reads the keyboard's size through the Java bridge and turns it into panel positions, written
 * with the setters of rect_offsets. HRXTouchKeyBoard records its panel's resting place on the
 * first frame, then while the field is focused writes only when the measured ratio changes; losing
 * focus starts a coroutine that restores the recorded place. ChatViewAdaptMobileKeyBoard keeps no
 * such record: it repositions its view on every focused frame and relies on the field's end-edit
 * event to clear both offsets.
 */
#include "ui/input/keyboard_adapt.h"

#include <algorithm>

#include "platform/android/android.h"
#include "platform/android/java_class.h"
#include "platform/android/player_view.h"
#include "platform/render/display.h"
#include "ui/input/rect_offsets.h"

namespace HRX::UI {

HRX_REGISTER(HRXTouchKeyBoard);
HRX_REGISTER(ChatViewAdaptMobileKeyBoard);

using platform::JavaClass;
using platform::JavaObject;
using platform::Value;

std::int32_t MeasureKeyboardHeight() {
  const int screen = platform::Screen::Height();
  try {
    const JavaObject activity =
        JavaObject::From(JavaClass::GetStatic(platform::android::PlayerClass::kName, "currentActivity"));
    const JavaObject player = JavaObject::From(activity.Field("mPlayer"));
    const Value view = JavaClass::CallStatic(player.className, "getView", {player.ToValue()});
    const Value rect = JavaClass::CallStatic(platform::android::kRectClass, "<init>");
    // Instance methods go through CallStatic too, with the receiver as the first argument. The
    // height is read from `filled`, the value this call hands back, not from `rect`.
    const Value filled =
        JavaClass::CallStatic(JavaObject::From(view).className, "getWindowVisibleDisplayFrame", {view, rect});
    // On a 2400-pixel screen a visible frame of 1500 gives a keyboard of 900.
    const auto visible = JavaClass::CallStatic<std::int64_t>(platform::android::kRectClass, "height", {filled});
    // A frame taller than the screen (or negative) is no keyboard, not a negative one.
    return std::int32_t(std::clamp<std::int64_t>(screen - visible, 0, screen));
  } catch (const platform::Error&) {
    return 0;
  }
}

// ---- HRXTouchKeyBoard ----

void HRXTouchKeyBoard::Describe(platform::Type<HRXTouchKeyBoard>& type) {
  type.Field("m_MovePanel", &HRXTouchKeyBoard::m_MovePanel).Field("m_ChangRectSize", &HRXTouchKeyBoard::m_ChangRectSize);
}

float HRXTouchKeyBoard::GetKeyboardHeightRatio() {
  const int screen = platform::Screen::Height();
  if (screen <= 0) return 0;
  return float(MeasureKeyboardHeight()) / float(screen);
}

void HRXTouchKeyBoard::OnFirstFrame() {
  m_InputField = GetComponent<platform::InputField>();
  platform::SceneObject* panel = m_MovePanel.Get();
  if (!panel || !panel->Transform().IsUiRect()) return;
  auto& rect = static_cast<platform::UiRect&>(panel->Transform());
  // Applied first so that the values recorded below match the current anchors. When the method
  // returned above, m_PanelRectTrans stays null and OnLateFrame does nothing.
  rect.ApplyAnchors();
  m_PanelRectTrans = &rect;
  m_PanelOffsetMinOriginal = OffsetMin(rect);
  m_PanelHeightOriginal = rect.Size().y;
  m_PanelPositionMinOriginal = rect.Position();
}

void HRXTouchKeyBoard::OnLateFrame() {
  platform::UiRect* panel = m_PanelRectTrans.Get();
  const platform::InputField* field = m_InputField.Get();
  if (!panel || !field) return;
  if (field->IsFocused()) {
    const float r = GetKeyboardHeightRatio();
    if (r == m_CurrentKeyboardHeightRatio) return;
    m_CurrentKeyboardHeightRatio = r;
    if (m_ChangRectSize) {
      SetOffsetMin(*panel, {m_PanelOffsetMinOriginal.x, r * m_PanelOffsetMinOriginal.y});
    } else {
      // A ratio of 0.375 puts the pivot at world y 675; x stays and z becomes 0.
      SetUiPosition(*panel, {panel->Position().x, (1 - r) * kDesignHeight, 0});
    }
    return;
  }
  if (m_CurrentKeyboardHeightRatio == 0) return;
  const platform::Vector2 moved = OffsetMin(*panel) - m_PanelOffsetMinOriginal;
  // The threshold is on the squared distance, so a shift under 0.00001 units starts no restore.
  // Zeroing the ratio afterwards keeps this from running again on each unfocused frame.
  if (moved.x * moved.x + moved.y * moved.y >= 1e-10f) platform::Routines::Start(this, RestoreAtEndOfFrame());
  m_CurrentKeyboardHeightRatio = 0;
}

platform::Task<void> HRXTouchKeyBoard::RestoreAtEndOfFrame() {
  co_await platform::EndOfFrame();
  // Looked up after the wait, because the panel may have been destroyed meanwhile.
  platform::UiRect* panel = m_PanelRectTrans.Get();
  if (!panel) co_return;
  if (m_ChangRectSize) {
    SetOffsetMin(*panel, m_PanelOffsetMinOriginal);
  } else {
    SetUiPosition(*panel, {panel->Position().x, m_PanelPositionMinOriginal.y, 0});
  }
}

// ---- ChatViewAdaptMobileKeyBoard ----

ChatViewAdaptMobileKeyBoard& ChatViewAdaptMobileKeyBoard::Create(platform::SceneObject& go,
                                                                 platform::InputField* inputField) {
  auto& made = go.AddComponent<ChatViewAdaptMobileKeyBoard>();
  // Has to be set before OnFirstFrame, which subscribes to the field it finds here and does not
  // look again.
  made._inputField = inputField;
  return made;
}

void ChatViewAdaptMobileKeyBoard::OnFirstFrame() {
  if (platform::InputField* field = _inputField.Get()) {
    field->onEndEdit.Add(platform::Bind(this, &ChatViewAdaptMobileKeyBoard::OnEndEdit));
    field->onValueChanged.Add(platform::Bind(this, &ChatViewAdaptMobileKeyBoard::OnValueChanged));
  }
  if (Transform().IsUiRect()) _adaptPanelRt = static_cast<platform::UiRect*>(&Transform());
}

void ChatViewAdaptMobileKeyBoard::OnDestroy() {
  // Undoes the two subscriptions of OnFirstFrame; keep the pairs in step. A field that is already
  // gone needs nothing.
  if (platform::InputField* field = _inputField.Get()) {
    field->onEndEdit.Remove(platform::Bind(this, &ChatViewAdaptMobileKeyBoard::OnEndEdit));
    field->onValueChanged.Remove(platform::Bind(this, &ChatViewAdaptMobileKeyBoard::OnValueChanged));
  }
}

void ChatViewAdaptMobileKeyBoard::OnFrame() {
  const platform::InputField* field = _inputField.Get();
  platform::UiRect* view = _adaptPanelRt.Get();
  const int screen = platform::Screen::Height();
  if (!field || !view || !field->IsFocused() || screen <= 0) return;
  const float h = float(AndroidGetKeyboardHeight());
  const platform::Vector3 at = view->Position();
  // With a keyboard of 900 on 2400 pixels, 1280 * 900 / 2400 puts the pivot at world y 480.
  SetUiPosition(*view, {at.x, RESOULUTION_HEIGHT * h / float(screen), at.z});
}

void ChatViewAdaptMobileKeyBoard::OnEndEdit(const std::string&) {
  platform::UiRect* view = _adaptPanelRt.Get();
  if (!view) return;
  // With both offsets at zero the rect's corners lie on its anchors.
  SetOffsetMin(*view, {0, 0});
  SetOffsetMax(*view, {0, 0});
}

}  // namespace HRX::UI
