// Any bytes as a sound clip: refused or read, never a crash, a read out of bounds or an allocation its bytes
// could not fill.
#include <cstddef>
#include <cstdint>

#include "platform/assets/asset_codec.h"
#include "platform/core/console.h"
#include "platform/core/run_local.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  platform::Console::SetEcho(false);
  try {
    platform::DecodeAsset("platform::AudioClip", {data, size}, "fuzzed", {});
  } catch (const platform::Error&) {
  }
  platform::EndRun();
  return 0;
}
