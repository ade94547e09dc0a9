// Feeds any UTF-16 text, lone surrogates included, to the emoji tagging: no input may crash or read out of bounds,
// every record must lie inside the text, and a text without records must come back unchanged.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "framework/sdk/foundation.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::u16string text;
  for (std::size_t i = 0; i + 1 < size; i += 2) text += static_cast<char16_t>(data[i] | (data[i + 1] << 8));
  std::vector<HRX::Foundation::EmojiCodePoint> records;
  const std::u16string tagged = HRX::Foundation::ReplaceEmojiInStringWithTagEx(text, records, u"[", u"]");
  for (const auto& record : records) {
    if (record.FirstPointIndex < 0 || static_cast<std::size_t>(record.FirstPointIndex) >= text.size()) std::abort();
    if (record.Length == 2 &&
        static_cast<std::size_t>(record.LastPointIndex) != static_cast<std::size_t>(record.FirstPointIndex) + 1)
      std::abort();
  }
  if (records.empty() && tagged != text) std::abort();
  std::string utf8(reinterpret_cast<const char*>(data), size);
  HRX::Foundation::ReplaceEmojiInStringWithTag(utf8, "<", ">");
  return 0;
}
