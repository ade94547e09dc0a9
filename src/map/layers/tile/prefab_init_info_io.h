// One entry of a tile-object layer's template table as the map editor writes it, shared by the front layer's tile
// file and the decoration layer's header: the path (int32 byte length, then UTF-8; below 1 is empty), the footprint
// corner and size, the rotation (x, y, z, w), the scale and the height, all float32 little-endian. The highest
// visible quality is not part of the entry.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "map/layers/tile/optimized_tile_file.h"
#include "platform/core/binary_io.h"

namespace HRX::Map {

// The fewest bytes an entry takes (an empty path).
inline constexpr std::size_t kPrefabInitInfoMinBytes = 4 + 12 * 4;

PrefabInitInfo ReadPrefabInitInfo(platform::BinaryReader& reader);
void WritePrefabInitInfo(platform::BinaryWriter& writer, const PrefabInitInfo& info);
// An int32 byte length and the bytes; a length below 1 is the empty string.
std::string ReadTileFileText(platform::BinaryReader& reader);
void WriteTileFileText(platform::BinaryWriter& writer, const std::string& text);
// An int32 count of entries of at least `bytesEach` bytes; FormatError for a negative count or one that the rest of
// the bytes cannot hold, so that no count allocates more than the file has. `what` names the entries.
std::int32_t ReadTileFileCount(platform::BinaryReader& reader, std::size_t bytesEach, const char* what);

}  // namespace HRX::Map
