/*
 * Applies the (offset, length) range rules to platform LZ4 calls; a bad range raises IndexError
 * before any packing or unpacking starts.
 */
#include "transport/codec/zlib.h"

#include "platform/core/lz4_frame.h"
#include "transport/codec/ranges.h"

namespace HRX {

platform::Bytes ZLib::Zip(std::span<const std::uint8_t> unzip, int offset, int len) {
  return platform::Lz4Pack(SubRange(unzip, offset, len));
}

platform::Bytes ZLib::UnZip(std::span<const std::uint8_t> zip, int offset, int len) {
  return platform::Lz4UnpackOrThrow(SubRange(zip, offset, len), static_cast<std::size_t>(kMaxRawLength));
}

}  // namespace HRX
