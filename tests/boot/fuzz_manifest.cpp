// Any bytes as a bundle manifest file: unpacking and reading never crash, hang or allocate what a length claims.
#include <cstddef>
#include <cstdint>

#include "boot/ab/bundle_data.h"
#include "platform/core/lz4_frame.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> bytes(data, size);
  AB::BundleDatas::Deserialize(bytes);
  if (auto raw = platform::Lz4Unpack(bytes)) {
    if (auto manifest = AB::BundleDatas::Deserialize(*raw)) AB::BundleDatas::Serialize(*manifest);
  }
  return 0;
}
