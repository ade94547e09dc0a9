// The typed configuration table from arbitrary bytes: every kept row is as wide as the header, and every record
// either writes into a Lua table or is refused with FormatError.
#include <cstdint>
#include <string>

#include "minigames/toolkit/lua/game_managers.h"
#include "platform/core/console.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using RaruzaDevi::lib_Tavrin::ConfigMgr;
  static platform::LuaState& lua = []() -> platform::LuaState& {
    platform::Console::SetEnabled(false);
    static platform::LuaState state;
    return state;
  }();
  const std::string text(reinterpret_cast<const char*>(data), size);
  const auto table = ConfigMgr::ConvertCSVtoDataTable(text);
  for (const auto& row : table.rows) {
    if (row.size() != table.header.size()) __builtin_trap();
  }
  for (std::size_t i = 1; i <= table.RecordCount(); ++i) {
    const platform::LuaTable record = lua.NewTable();
    try {
      ConfigMgr::SetLuaValue(table, static_cast<int>(i), record);
    } catch (const platform::FormatError&) {
    }
  }
  lua.FullCollect();
  return 0;
}
