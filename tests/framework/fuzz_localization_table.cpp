// Feeds arbitrary bytes to the table-file reader and to the localized-expression parser: no input may crash, hang
// or read out of bounds.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "framework/localization/localization_parse.h"
#include "framework/localization/localization_table.h"
#include "platform/core/console.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  platform::Console::SetEcho(false);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  HRX::Localization::LocalizationTable table = HRX::Localization::LocalizationTable::Read(text);
  for (const std::string& key : table.Keys()) {
    if (!table.Find(key)) __builtin_trap();
  }
  HRX::Localization::LocalizationParse::Parse(text);
  return 0;
}
