// The text widget's promise, as a ratio of two measurements in one run: setting 1,000 wrapping Arabic texts of 200
// characters on HRXText (shaping, the layout that finds the line breaks, the reordering) against the platform's
// layout of the same texts alone, in the same box (at most 3).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "platform/core/run_local.h"
#include "platform/render/display.h"
#include "platform/text/text_layout.h"
#include "platform/ui/canvas.h"
#include "support/ratios.h"
#include "toolkit/widgets/hrx_widgets.h"

namespace {

constexpr int kTexts = 1000;
constexpr int kCharacters = 200;

const std::vector<std::string>& Texts() {
  static const std::vector<std::string> texts = [] {
    // Arabic words of three to seven letters, a number now and then.
    const char* letters[] = {"\xD8\xA8", "\xD8\xAA", "\xD8\xB3", "\xD9\x84", "\xD9\x85", "\xD9\x86", "\xD9\x8A",
                             "\xD8\xB9", "\xD8\xB1", "\xD9\x82", "\xD9\x87", "\xD9\x88", "\xD8\xAF", "\xD9\x83"};
    std::vector<std::string> out;
    unsigned seed = 7;
    for (int t = 0; t < kTexts; ++t) {
      std::string text;
      int count = 0;
      while (count < kCharacters) {
        const int word = 3 + int((seed = seed * 1103515245 + 12345) >> 16) % 5;
        for (int i = 0; i < word && count < kCharacters; ++i, ++count) text += letters[(seed >> (i + 3)) % 14];
        if (count < kCharacters) {
          text += (seed >> 20) % 9 == 0 ? " 42 " : " ";
          count += (seed >> 20) % 9 == 0 ? 4 : 1;
        }
      }
      out.push_back(std::move(text));
    }
    return out;
  }();
  return texts;
}

HRX::UI::HRXText& MakeWidget() {
  platform::Screen::SetSize(720, 1280);
  auto& canvas = platform::CreateCanvas("Canvas");
  auto& o = platform::SceneObject::CreateUi("Label", &canvas.Transform());
  static_cast<platform::UiRect&>(o.Transform()).SetSizeDelta({300, 400});
  auto& text = o.AddComponent<HRX::UI::HRXText>();
  text.fontSize = 20;
  return text;
}

void BM_HRXTextSetArabic(benchmark::State& state) {
  HRX::UI::HRXText& widget = MakeWidget();
  for (auto _ : state) {
    for (const std::string& text : Texts()) {
      widget.horizontalOverflow = platform::HorizontalWrap::kWrap;
      widget.SetText(text);
      benchmark::DoNotOptimize(widget.text.data());
    }
  }
  platform::EndRun();
}
BENCHMARK(BM_HRXTextSetArabic)->Unit(benchmark::kMillisecond);

void BM_PlatformLayoutAlone(benchmark::State& state) {
  HRX::UI::HRXText& widget = MakeWidget();
  platform::TextSettings settings = widget.Settings();
  settings.horizontalOverflow = platform::HorizontalWrap::kWrap;
  settings.verticalOverflow = platform::VerticalWrap::kOverflow;
  for (auto _ : state) {
    for (const std::string& text : Texts()) {
      benchmark::DoNotOptimize(platform::LayoutText(text, settings).lines.size());
    }
  }
  platform::EndRun();
}
BENCHMARK(BM_PlatformLayoutAlone)->Unit(benchmark::kMillisecond);

// The promises, printed after the runs by the shared main.
[[maybe_unused]] const bool g_ratios = [] {
  hrx::bench::TimeRatio("arabic text", "BM_HRXTextSetArabic", "BM_PlatformLayoutAlone", hrx::bench::AtMost(3));
  return true;
}();

}  // namespace
