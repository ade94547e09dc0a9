// Lines of the session list's journal: any bytes either read as a line or are skipped.
#include <cstddef>
#include <cstdint>
#include <string>

#include "chat/client/chat_implement.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string line(reinterpret_cast<const char*>(data), size);
  const auto read = VSP::Chat::ChatImplement::DeserializeSessionInfo(line);
  if (read.success) {
    const std::string written = VSP::Chat::ChatImplement::SerializeSessionInfo(
        read.channelId, read.session ? &*read.session : nullptr, read.deleteFlag);
    if (!VSP::Chat::ChatImplement::DeserializeSessionInfo(written).success) __builtin_trap();
  }
  return 0;
}
