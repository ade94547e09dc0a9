/*
 * Wraps the LZ4 library's block calls in size checks and adds a framing that carries the raw
 * length. Failures while compressing throw, whereas a block that does not decode to the expected
 * length gives nullopt.
 */
#include "platform/assets/lz4_block.h"

#include <lz4.h>

#include <limits>

namespace platform {

namespace {
// LZ4 cannot expand a block by more than this factor (one literal-length byte per 255 output bytes at best).
constexpr std::uint64_t kMaxRatio = 255;
}  // namespace

Bytes Lz4CompressBlock(std::span<const std::uint8_t> raw) {
  if (raw.size() > static_cast<std::size_t>(LZ4_MAX_INPUT_SIZE)) throw FormatError("block too large for LZ4");
  // Sized for the worst case, since incompressible input grows a little; the buffer is cut to the
  // written length afterwards.
  Bytes out(static_cast<std::size_t>(LZ4_compressBound(static_cast<int>(raw.size()))));
  const int written = LZ4_compress_default(reinterpret_cast<const char*>(raw.data()), reinterpret_cast<char*>(out.data()),
                                           static_cast<int>(raw.size()), static_cast<int>(out.size()));
  if (written <= 0 && !raw.empty()) throw FormatError("LZ4 compression failed");
  out.resize(static_cast<std::size_t>(written));
  return out;
}

std::optional<Bytes> Lz4DecompressBlock(std::span<const std::uint8_t> block, std::size_t rawLength) {
  // Compressing empty input yields a single zero token, so that byte and no bytes at all both
  // stand for nothing.
  if (rawLength == 0) return block.empty() || (block.size() == 1 && block[0] == 0) ? std::optional<Bytes>(Bytes{}) : std::nullopt;
  if (rawLength > static_cast<std::size_t>(std::numeric_limits<int>::max())) return std::nullopt;
  // A 10-byte block may claim up to 255 * 10 + 16 = 2566 bytes; 2567 is refused.
  if (rawLength > kMaxRatio * block.size() + 16) return std::nullopt;
  Bytes out(rawLength);
  const int read = LZ4_decompress_safe(reinterpret_cast<const char*>(block.data()), reinterpret_cast<char*>(out.data()),
                                       static_cast<int>(block.size()), static_cast<int>(out.size()));
  // A block that decodes cleanly but comes out shorter than rawLength is refused too.
  if (read < 0 || static_cast<std::size_t>(read) != rawLength) return std::nullopt;
  return out;
}

Bytes Lz4Pack(std::span<const std::uint8_t> raw) {
  BinaryWriter writer;
  writer.WriteU32Be(static_cast<std::uint32_t>(raw.size()));
  writer.WriteBytes(Lz4CompressBlock(raw));
  return writer.Take();
}

std::optional<Bytes> Lz4Unpack(std::span<const std::uint8_t> packed) {
  if (packed.size() < 4) return std::nullopt;
  BinaryReader reader(packed);
  const std::uint32_t length = reader.ReadU32Be();
  return Lz4DecompressBlock(packed.subspan(4), length);
}

}  // namespace platform
