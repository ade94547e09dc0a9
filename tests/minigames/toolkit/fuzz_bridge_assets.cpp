// Feeds any bytes to the archive readers of the bridge variant's reference list and state-machine description: a
// raised platform error is the expected answer to damage; a crash, a sanitizer report or a huge allocation is a
// finding.
#include <cstddef>
#include <cstdint>
#include <span>

#include "minigames/toolkit/bridge/zel.h"
#include "platform/assets/asset_codec.h"
#include "platform/core/console.h"
#include "platform/core/error.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool quiet = [] {
    platform::Console::SetEnabled(false);
    return true;
  }();
  (void)quiet;
  const std::span<const std::uint8_t> bytes(data, size);
  for (const char* type : {"RaruzaDevi::QoVedeRedodu::ZelG::ZelReferSo", "RaruzaDevi::QoVedeRedodu::ZelG::Fsm::ZelFsmSo"}) {
    try {
      platform::Object& asset = platform::DecodeAsset(type, bytes, "fuzz.asset", {});
      platform::ReleaseAsset(asset);
    } catch (const platform::Error&) {
    }
  }
  return 0;
}
