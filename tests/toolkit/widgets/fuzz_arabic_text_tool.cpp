// Feeds arbitrary text to the right-to-left conversion: the shaping, the line reversal by the text's own line feeds
// and by line lengths taken from the input. No input may crash, hang or read out of bounds.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/console.h"
#include "toolkit/widgets/arabic_text_tool.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  platform::Console::SetEnabled(false);
  using ArabicTool::Scripts::ArabicTextTool;
  // Half of the bytes as UTF-16 units (lone surrogates included), the first few as line lengths.
  std::u16string text;
  for (std::size_t i = 0; i + 1 < size; i += 2) text.push_back(char16_t(data[i] | (data[i + 1] << 8)));
  std::vector<int> lengths;
  for (std::size_t i = 0; i < size && i < 6; ++i) lengths.push_back(int(data[i] % 40) - 2);
  ArabicTextTool::Convert(std::u16string_view(text));
  ArabicTextTool::ReverseOnly(std::u16string_view(text));
  ArabicTextTool::Reverse(text, lengths, true);
  ArabicTextTool::Reverse(ArabicTextTool::Convert(std::u16string_view(text)), lengths, false);
  ArabicTextTool::ReverseOnly(std::string_view(reinterpret_cast<const char*>(data), size));
  return 0;
}
