// The LZ4 wrapper of the flagged frames and the bundle manifests: a 4-byte big-endian raw length, then one LZ4 block
// (the block format, no frame header). The codec itself is the platform's LZ4 frame; this is its interface on the
// wire, with offsets and a cap of its own.
#pragma once

#include <cstdint>
#include <span>

#include "platform/core/binary_io.h"

namespace HRX {

class ZLib {
 public:
  // The largest raw length UnZip accepts; a larger one is refused before anything is allocated.
  static constexpr std::int64_t kMaxRawLength = 256 * 1024 * 1024;

  // Compresses `len` bytes from `offset` (`len` < 0: to the end) with the library's default block compressor.
  static platform::Bytes Zip(std::span<const std::uint8_t> unzip, int offset = 0, int len = -1);
  // Decodes the wrapped form in `len` bytes from `offset` (`len` < 0: to the end). A raw length that is negative,
  // beyond what the block can expand to (255 bytes a block byte) or above kMaxRawLength, a corrupt block, or a block
  // that decodes to another length raises FormatError. A zero raw length with no block decodes to nothing.
  static platform::Bytes UnZip(std::span<const std::uint8_t> zip, int offset = 0, int len = -1);
};

}  // namespace HRX
