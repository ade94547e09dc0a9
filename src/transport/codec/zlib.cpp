#include "transport/codec/zlib.h"

#include <lz4.h>

#include <string>

#include "transport/codec/ranges.h"

namespace HRX {
namespace {

// An LZ4 sequence can repeat a match at most 255 bytes for each byte of the block.
constexpr std::int64_t kMaxExpansion = 255;

}  // namespace

platform::Bytes ZLib::Zip(std::span<const std::uint8_t> unzip, int offset, int len) {
  const auto raw = SubRange(unzip, offset, len);
  const int rawSize = static_cast<int>(raw.size());
  const int bound = LZ4_compressBound(rawSize);
  if (bound <= 0) throw platform::FormatError("LZ4 cannot compress " + std::to_string(raw.size()) + " bytes");
  platform::Bytes out(4 + static_cast<std::size_t>(bound));
  const auto size = static_cast<std::uint32_t>(rawSize);
  out[0] = static_cast<std::uint8_t>(size >> 24);
  out[1] = static_cast<std::uint8_t>(size >> 16);
  out[2] = static_cast<std::uint8_t>(size >> 8);
  out[3] = static_cast<std::uint8_t>(size);
  const int written = LZ4_compress_default(reinterpret_cast<const char*>(raw.data()),
                                           reinterpret_cast<char*>(out.data() + 4), rawSize, bound);
  if (written <= 0) throw platform::FormatError("LZ4 compression failed");
  out.resize(4 + static_cast<std::size_t>(written));
  return out;
}

platform::Bytes ZLib::UnZip(std::span<const std::uint8_t> zip, int offset, int len) {
  const auto wrapped = SubRange(zip, offset, len);
  if (wrapped.size() < 4) throw platform::FormatError("LZ4 wrapper shorter than its raw length");
  const std::int32_t rawLength = static_cast<std::int32_t>(
      (std::uint32_t{wrapped[0]} << 24) | (std::uint32_t{wrapped[1]} << 16) | (std::uint32_t{wrapped[2]} << 8) |
      std::uint32_t{wrapped[3]});
  const auto block = wrapped.subspan(4);
  if (rawLength < 0 || rawLength > kMaxRawLength ||
      rawLength > kMaxExpansion * static_cast<std::int64_t>(block.size())) {
    throw platform::FormatError("LZ4 raw length " + std::to_string(rawLength) + " impossible for a block of " +
                                std::to_string(block.size()) + " bytes");
  }
  platform::Bytes out(static_cast<std::size_t>(rawLength));
  const int decoded = LZ4_decompress_safe(reinterpret_cast<const char*>(block.data()),
                                          reinterpret_cast<char*>(out.data()), static_cast<int>(block.size()),
                                          rawLength);
  if (decoded != rawLength) {
    throw platform::FormatError("LZ4 block corrupt or of another length (" + std::to_string(decoded) + " of " +
                                std::to_string(rawLength) + ")");
  }
  return out;
}

}  // namespace HRX
