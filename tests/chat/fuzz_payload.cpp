// Received message bodies and stored messages: any bytes either read as a payload or are refused.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "chat/model/payload_json.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  if (const auto payload = VSP::Chat::PayloadFromJson(text)) {
    // What was read writes out and reads back the same.
    const std::string again = VSP::Chat::PayloadToJson(payload);
    if (VSP::Chat::PayloadToJson(VSP::Chat::PayloadFromJson(again)) != again) __builtin_trap();
  }
  (void)VSP::Chat::ChatMessageFromJson(text);
  return 0;
}
