// Any bytes as a ring-tower level file: every line is read or skipped, never a crash or a read out of bounds.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "minigames/arcade/ridodevod/level_file.h"
#include "platform/core/console.h"
#include "platform/core/run_local.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  platform::Console::SetEcho(false);
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto file = mq::RidoDevod::ParseLevelFile(text);
  // Each ring comes from one line of its own, so there are never more rings than line feeds.
  std::size_t lines = 0;
  for (const char c : text) lines += c == '\n' ? 1 : 0;
  if (file.brickList.size() > lines) std::abort();
  platform::EndRun();
  return 0;
}
