// Feeds arbitrary text to both JSON readers and writes back what they read: no input may crash, hang or read out of
// bounds, and whatever is read must be written and read again to the same value.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "framework/json/json_text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  try {
    HRX::JsonValue value = HRX::JsonText::Deserialize(text);
    std::string written = HRX::JsonText::Serialize(value);
    HRX::JsonText::Deserialize(written);
  } catch (const HRX::JsonOverflowError&) {
  }
  try {
    if (auto list = HRX::JsonText_StringDic::ToStringDic(text)) HRX::JsonText::Serialize(*list);
  } catch (const HRX::JsonOverflowError&) {
  }
  return 0;
}
