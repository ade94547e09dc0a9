// LZ4 block compression with the client's framing: the raw length as an unsigned 32-bit big-endian integer, then
// one LZ4 block. Used by the archive manifests and the network frames.
#pragma once

#include <optional>
#include <span>

#include "platform/core/binary_io.h"

namespace platform {

// One LZ4 block, no framing.
Bytes Lz4CompressBlock(std::span<const std::uint8_t> raw);
// Decodes one block that must produce exactly `rawLength` bytes; nullopt for a damaged block. The length is checked
// against what a block of this size can produce before anything is allocated.
std::optional<Bytes> Lz4DecompressBlock(std::span<const std::uint8_t> block, std::size_t rawLength);

// Length prefix and block.
Bytes Lz4Pack(std::span<const std::uint8_t> raw);
std::optional<Bytes> Lz4Unpack(std::span<const std::uint8_t> packed);

}  // namespace platform
