// Any bytes as a physics material: refused or read, never a crash or a read out of bounds.
#include <cstddef>
#include <cstdint>

#include "platform/assets/asset_codec.h"
#include "platform/core/console.h"
#include "platform/core/run_local.h"
#include "platform/physics/physics_material.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  platform::Console::SetEcho(false);
  try {
    platform::DecodeAsset("platform::PhysicsMaterial", {data, size}, "fuzzed", {});
  } catch (const platform::Error&) {
  }
  platform::EndRun();
  return 0;
}
