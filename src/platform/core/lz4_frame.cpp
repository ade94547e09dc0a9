/*
 * Packs bytes into a length prefix followed by one LZ4 block, and unpacks them again. Unpacking
 * tests the declared length against the size of the block that follows before it allocates or
 * decodes anything. The throwing decoder does all the work; the optional-returning one only turns
 * its format errors into an empty result.
 */
#include "platform/core/lz4_frame.h"

#include <lz4.h>

#include <algorithm>
#include <limits>
#include <string>

#include "platform/core/error.h"

namespace platform {

namespace {

constexpr std::size_t kLengthBytes = 4;
// An LZ4 sequence can repeat a match at most 255 bytes for each byte of the block.
constexpr std::uint64_t kMaxExpansion = 255;

// Keeps the cast of the raw length to int in the decoder call lossless.
static_assert(kLz4MaxRawLength <= static_cast<std::size_t>(std::numeric_limits<int>::max()));

}  // namespace

Bytes Lz4Pack(std::span<const std::uint8_t> raw) {
  if (raw.size() > static_cast<std::size_t>(LZ4_MAX_INPUT_SIZE)) {
    throw FormatError("LZ4 cannot compress " + std::to_string(raw.size()) + " bytes");
  }
  const int rawSize = static_cast<int>(raw.size());
  // Worst-case compressed size for this input, so the block cannot run out of room; the surplus is
  // cut off at the end.
  const int bound = LZ4_compressBound(rawSize);
  Bytes out(kLengthBytes + static_cast<std::size_t>(bound));
  const auto length = static_cast<std::uint32_t>(rawSize);
  // Most significant byte first: a length of 0x00012345 is stored as 00 01 23 45.
  for (std::size_t i = 0; i < kLengthBytes; ++i) out[i] = static_cast<std::uint8_t>(length >> (24 - 8 * i));
  const int written = LZ4_compress_default(reinterpret_cast<const char*>(raw.data()),
                                           reinterpret_cast<char*>(out.data() + kLengthBytes), rawSize, bound);
  if (written <= 0) throw FormatError("LZ4 compression failed");
  out.resize(kLengthBytes + static_cast<std::size_t>(written));
  return out;
}

Bytes Lz4UnpackOrThrow(std::span<const std::uint8_t> packed, std::size_t maxRawLength) {
  if (packed.size() < kLengthBytes) throw FormatError("LZ4 wrapper shorter than its raw length");
  const std::uint32_t rawLength = (std::uint32_t{packed[0]} << 24) | (std::uint32_t{packed[1]} << 16) |
                                  (std::uint32_t{packed[2]} << 8) | std::uint32_t{packed[3]};
  const auto block = packed.subspan(kLengthBytes);
  // A zero length followed by block bytes does not end here: it goes on to the decoder, which must
  // then produce zero bytes.
  if (rawLength == 0 && block.empty()) return {};
  if (block.size() > static_cast<std::size_t>(std::numeric_limits<int>::max())) {
    throw FormatError("LZ4 block of " + std::to_string(block.size()) + " bytes is larger than any block can be");
  }
  // A 10-byte block can declare at most 2550 bytes. With an empty block the limit is 0, so any
  // nonzero length fails here.
  if (rawLength > std::min(maxRawLength, kLz4MaxRawLength) || rawLength > kMaxExpansion * block.size()) {
    throw FormatError("LZ4 raw length " + std::to_string(rawLength) + " impossible for a block of " +
                      std::to_string(block.size()) + " bytes");
  }
  Bytes out(rawLength);
  const int decoded =
      LZ4_decompress_safe(reinterpret_cast<const char*>(block.data()), reinterpret_cast<char*>(out.data()),
                          static_cast<int>(block.size()), static_cast<int>(rawLength));
  // LZ4 returns a negative value for a malformed block or one that would overrun the output, and a
  // smaller count for one that ends early.
  if (decoded < 0 || static_cast<std::uint32_t>(decoded) != rawLength) {
    throw FormatError("LZ4 block corrupt or of another length (" + std::to_string(decoded) + " of " +
                      std::to_string(rawLength) + ")");
  }
  return out;
}

std::optional<Bytes> Lz4Unpack(std::span<const std::uint8_t> packed) {
  try {
    return Lz4UnpackOrThrow(packed);
  } catch (const FormatError&) {
    // Other exceptions, such as a failed allocation, still reach the caller.
    return std::nullopt;
  }
}

}  // namespace platform
