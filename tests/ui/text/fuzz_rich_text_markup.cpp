// Feeds any bytes to the rich text's mark-up conversion and show-end shortening, under a text manager that knows
// two sprites: nothing may crash or read past the text.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/core/console.h"
#include "platform/render/display.h"
#include "platform/scene/scene.h"
#include "platform/core/run_local.h"
#include "ui/text/hrx_rich_text.h"
#include "rich_text_fixture.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static hrx::test::RichTextScene* scene = [] {
    platform::Console::SetEnabled(false);
    platform::Screen::SetSize(400, 300);
    auto* s = new hrx::test::RichTextScene;
    s->Build();
    return s;
  }();
  static HRX::UI::HRXRichText& widget = scene->Text("Fuzz", {0, 0}, {200, 40}, 18);
  const std::string text(reinterpret_cast<const char*>(data), size);
  widget.IsShowTextEnd = size % 2 == 1;
  widget.SetText(text);
  const std::string& out = widget.OutputText();
  for (const auto& s : widget.Sprites()) {
    if (s->Index < 0 || std::size_t(s->Index / 4) > out.size()) __builtin_trap();
  }
  return 0;
}
