// CRC-32 of the flagged frames: the reflected polynomial 0xEDB88320 with an all-ones start and a final complement,
// the same sums as zlib's crc32. The table is built once, before first use, and only read afterwards.
#pragma once

#include <cstdint>
#include <span>

namespace HRX {

class Crc {
 public:
  // The CRC-32 of `len` bytes from `offset` (`len` < 0: up to the end), handed around as int32 with the same bits.
  // A range outside `bytes` raises IndexError.
  static std::int32_t Crc32(std::span<const std::uint8_t> bytes, int offset = 0, int len = -1);
};

}  // namespace HRX
