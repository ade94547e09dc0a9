// The script-map reader against any bytes: it stops or reads, never reads out of bounds, and what it keeps follows
// the line rule.
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

#include "minigames/base/lua_state_manager.h"
#include "platform/core/console.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool quiet = [] {
    platform::Console::SetEnabled(false);
    return true;
  }();
  (void)quiet;
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::map<std::string, std::string> map;
  mq::MiniGameBase::LuaStateManager::ReadLuaFileList(text, map);
  for (const auto& [name, path] : map) {
    if (name.find(':') != std::string::npos || path.find(':') != std::string::npos) __builtin_trap();
    if (name.find('\n') != std::string::npos || path.find('\n') != std::string::npos) __builtin_trap();
  }
  return 0;
}
