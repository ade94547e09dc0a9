// Feeds arbitrary text to the text layout with rich-text tags and best fit on: tags unpaired, crossed, cut off or
// holding any value, lone surrogates and control characters. No input may crash, hang or read out of bounds, and
// the line records must stay inside the text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/core/console.h"
#include "platform/text/text_layout.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  platform::Console::SetEnabled(false);
  if (size < 3) return 0;
  platform::TextSettings settings;
  settings.richText = true;
  settings.bestFit = (data[0] & 1) != 0;
  settings.bidirectional = (data[0] & 2) != 0;
  settings.horizontalOverflow = (data[0] & 4) ? platform::HorizontalWrap::kOverflow : platform::HorizontalWrap::kWrap;
  settings.minSize = 6;
  settings.maxSize = 6 + data[1] % 24;
  settings.fontSize = 1 + data[1] % 40;
  settings.boxSize = {float(data[2]) * 2, float(data[2] % 64) * 3};
  const std::string_view text(reinterpret_cast<const char*>(data + 3), size - 3);
  const platform::TextLayout layout = platform::LayoutText(text, settings);
  int previousEnd = 0;
  for (const platform::TextLine& line : layout.lines) {
    if (line.start != previousEnd || line.length < 0 || line.start + line.length > layout.characterCount) std::abort();
    previousEnd = line.start + line.length;
  }
  for (const platform::PlacedGlyph& glyph : layout.glyphs) {
    if (glyph.index < 0 || glyph.index >= layout.characterCount) std::abort();
  }
  return 0;
}
