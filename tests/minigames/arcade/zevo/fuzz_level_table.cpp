// A level table against any text: it gives one fragment per row, or stops with its format error, never anything
// else; and the blank lines it skips make no difference.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "minigames/arcade/zevo/config_mgr.h"
#include "platform/core/error.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using RaruzaDevi::Zevo::ConfigMgr;
  const std::string text(reinterpret_cast<const char*>(data), size);
  try {
    const auto config = ConfigMgr::ParseLevelTable(text);
    if (config.fragmentIndex.size() != ConfigMgr::ConvertCSVtoDataTable(text).RowCount()) std::abort();
    // Doubling every line feed after the header adds only blank lines.
    const std::size_t header = text.find('\n', text.find('\n') + 1);
    if (header != std::string::npos) {
      std::string spaced = text.substr(0, header + 1);
      for (std::size_t i = header + 1; i < text.size(); ++i) {
        spaced += text[i];
        if (text[i] == '\n') spaced += " \n";
      }
      if (ConfigMgr::ParseLevelTable(spaced).fragmentIndex != config.fragmentIndex) std::abort();
    }
  } catch (const platform::FormatError&) {
  }
  return 0;
}
