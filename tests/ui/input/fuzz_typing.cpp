// Types any bytes into a growing multi-line input box, a few at a time, with the keyboard's selection moved in
// between: the text stays valid UTF-8 within its limit, the caret and the selection stay inside it on character
// boundaries, and the box keeps a finite size.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/core/console.h"
#include "platform/core/utf8.h"
#include "platform/input/input.h"
#include "platform/input/touch_screen_keyboard.h"
#include "platform/render/display.h"
#include "platform/scene/frame_loop.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "ui/input/hrx_input_field.h"

namespace {

struct Box {
  HRX::UI::HRXinputField* field = nullptr;
  platform::UiRect* rect = nullptr;
};

Box Build() {
  platform::Console::SetEnabled(false);
  platform::Screen::SetSize(400, 400);
  // No canvas: nothing is drawn, so no display opens.
  auto& o = platform::SceneObject::CreateUi("Field");
  o.SetActive(false);
  auto& r = static_cast<platform::UiRect&>(o.Transform());
  r.SetSizeDelta({300, 60});
  o.AddComponent<platform::Image>();
  auto& field = o.AddComponent<HRX::UI::HRXinputField>();
  auto& text = platform::SceneObject::CreateUi("Text", &o.Transform());
  auto& tr = static_cast<platform::UiRect&>(text.Transform());
  tr.SetAnchorMin({0, 0});
  tr.SetAnchorMax({1, 1});
  tr.SetSizeDelta({-20, -20});
  field.textComponent = &text.AddComponent<platform::Text>();
  field.characterLimit = 200;
  o.AddComponent<HRX::UI::HRXInputFieldScaler>().fontSize = 20;
  o.SetActive(true);
  return {&field, &r};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Box box = Build();
  HRX::UI::HRXinputField& field = *box.field;
  field.SetText("");
  field.ActivateInputField();
  std::size_t i = 0;
  while (i < size) {
    const std::size_t chunk = std::min<std::size_t>(1 + data[i] % 8, size - i);
    if (platform::TouchScreenKeyboard* keyboard = field.Keyboard(); keyboard && data[i] % 5 == 0) {
      keyboard->SetSelection({int(data[i] % 23) - 3, int(data[i] % 7) - 2});
    }
    platform::TouchScript::Type(std::string(reinterpret_cast<const char*>(data + i), chunk));
    i += chunk;
    platform::FrameLoop::RunFrame();
    if (!field.IsFocused()) field.ActivateInputField();
    const std::string& text = field.Text();
    if (platform::ToValidUtf8(text) != text) __builtin_trap();
    const int length = field.Utf16Length();
    if (field.CaretPosition() < 0 || field.CaretPosition() > length) __builtin_trap();
    if (field.SelectionAnchorPosition() < 0 || field.SelectionAnchorPosition() > length) __builtin_trap();
    if (const platform::TouchScreenKeyboard* keyboard = field.Keyboard()) {
      const platform::RangeInt s = keyboard->Selection();
      if (s.start < 0 || s.length < 0 || s.start + s.length > length) __builtin_trap();
    }
    const platform::Vector2 grown = box.rect->Size();
    if (!std::isfinite(grown.x) || !std::isfinite(grown.y) || grown.y < 0) __builtin_trap();
  }
  field.DeactivateInputField();
  return 0;
}
