// Any bytes as a cube map, and a well-formed cube map with bytes of it overwritten (so that the fuzzer reaches the
// faces' pictures): refused or read, never a crash, a read out of bounds or a picture larger than a face.
#include <cstddef>
#include <cstdint>

#include "platform/assets/asset_codec.h"
#include "platform/core/console.h"
#include "platform/core/run_local.h"
#include "platform/render/cubemap.h"

namespace {

void Decode(std::span<const std::uint8_t> bytes) {
  try {
    platform::DecodeAsset("platform::Cubemap", bytes, "fuzzed", {});
  } catch (const platform::Error&) {
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  platform::Console::SetEcho(false);
  {
    Decode({data, size});
    platform::Cubemap& cube = platform::Cubemap::Create(3);
    for (int i = 0; i < platform::Cubemap::kFaceCount; ++i) {
      cube.Fill(platform::CubemapFace(i), {std::uint8_t(40 * i), 90, 200, 255});
    }
    platform::BinaryWriter w;
    platform::EncodeAsset(cube, w);
    platform::Bytes record = w.Data();
    // Three bytes at a time: where in the record (16 bits) and the byte written there.
    for (std::size_t i = 0; i + 2 < size; i += 3) {
      record[(std::size_t(data[i]) | std::size_t(data[i + 1]) << 8) % record.size()] = data[i + 2];
    }
    Decode(record);
  }
  platform::EndRun();
  return 0;
}
