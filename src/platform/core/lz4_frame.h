// The client's LZ4 frame: the raw length as a 32-bit big-endian integer, then one LZ4 block (the block format, no
// LZ4 frame header). The bundle manifests and the network's compressed frames are written in it.
//
// It lives in the core library because that is the one library all of its users link: the network transport links
// the core and nothing else of the platform, while the asset-bundle layer and the packer link more. The core links
// liblz4 privately; no header of the client sees LZ4's own.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "platform/core/binary_io.h"

namespace platform {

// The largest raw length a frame can declare: the block decoder counts in signed 32-bit sizes.
inline constexpr std::size_t kLz4MaxRawLength = 0x7FFFFFFF;

// Length prefix and block; raises FormatError when LZ4 cannot take that many bytes.
Bytes Lz4Pack(std::span<const std::uint8_t> raw);

// Decodes a frame whose block must produce exactly the raw length. A frame shorter than its length field, a length
// above `maxRawLength` or beyond what the block can expand to (255 bytes a block byte), a corrupt block, or one that
// decodes to another length raises FormatError saying which; nothing is allocated for a length the block cannot
// reach. A zero length with no block at all is the empty frame.
Bytes Lz4UnpackOrThrow(std::span<const std::uint8_t> packed, std::size_t maxRawLength = kLz4MaxRawLength);
// The same, with none for a damaged frame.
std::optional<Bytes> Lz4Unpack(std::span<const std::uint8_t> packed);

}  // namespace platform
