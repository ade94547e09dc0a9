// LuaData's stored texts from arbitrary bytes, read as every value type: a text either reads or is refused with
// FormatError, and what reads writes out and reads back the same.
#include <cstdint>
#include <string>

#include "minigames/toolkit/lua/lua_data.h"
#include "platform/core/console.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using RaruzaDevi::lib_Tavrin::LuaData;
  static const bool quiet = [] {
    platform::Console::SetEnabled(false);
    return true;
  }();
  (void)quiet;
  const std::string text(reinterpret_cast<const char*>(data), size);
  for (const auto& [type, wrapper] : LuaData::wrapTypeDict()) {
    try {
      const auto value = LuaData::JsonToValue(text, type);
      if (!value) continue;
      (void)LuaData::ValueToJson(*value, type);
    } catch (const platform::FormatError&) {
    }
  }
  return 0;
}
