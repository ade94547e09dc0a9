/*
 * Reads and writes the tile file, which holds templates, tile records with their levels and
 * children, and a table giving a tile record index per grid cell. Later versions append further
 * tables at the end: template qualities above version 1, culling flags above version 2. Read and
 * Write must keep the same field order. The grid size is not in the file, so the caller of Read
 * supplies it.
 */
#include "map/layers/tile/optimized_tile_file.h"

#include "map/layers/tile/prefab_init_info_io.h"
#include "platform/core/error.h"
#include "platform/core/text_format.h"

namespace HRX::Map {
namespace {

constexpr std::size_t kTileMinBytes = 8;
constexpr std::size_t kLODMinBytes = 8;
// Two floats, an int16 and one byte: 4 + 4 + 2 + 1.
constexpr std::size_t kChildBytes = 11;

}  // namespace

OptimizedTileFile OptimizedTileFile::Read(std::span<const std::uint8_t> bytes, std::int32_t rows, std::int32_t cols) {
  // Tested before the casts to size_t below, where a negative number would turn into a huge one.
  if (rows < 0 || cols < 0) throw platform::FormatError("a layer of negative size");
  platform::BinaryReader reader(bytes);
  OptimizedTileFile file;
  file.version = reader.ReadI32();
  const std::int32_t templateCount = ReadTileFileCount(reader, kPrefabInitInfoMinBytes, "template");
  for (std::int32_t i = 0; i < templateCount; ++i) file.templates.push_back(ReadPrefabInitInfo(reader));
  const std::int32_t tileCount = ReadTileFileCount(reader, kTileMinBytes, "tile");
  for (std::int32_t t = 0; t < tileCount; ++t) {
    // The reference holds until the next emplace_back on tiles, which comes only in the next round
    // of the loop.
    Tile& tile = file.tiles.emplace_back();
    tile.localId = reader.ReadI32();
    const std::int32_t lodCount = ReadTileFileCount(reader, kLODMinBytes, "level");
    for (std::int32_t l = 0; l < lodCount; ++l) {
      LOD& lod = tile.lods.emplace_back();
      lod.originalPrefabPath = ReadTileFileText(reader);
      const std::int32_t childCount = ReadTileFileCount(reader, kChildBytes, "child");
      lod.childPrefabs.reserve(static_cast<std::size_t>(childCount));
      for (std::int32_t c = 0; c < childCount; ++c) {
        ChildPrefabTransform2 child;
        child.x = reader.ReadF32();
        child.z = reader.ReadF32();
        child.prefabInitInfoIndex = reader.ReadI16();
        child.objectType = static_cast<TileObjectType>(reader.ReadU8());
        // With 3 templates only 0 to 2 pass, so a child's index can be used on templates without
        // another range test.
        if (child.prefabInitInfoIndex < 0 || child.prefabInitInfoIndex >= templateCount) {
          throw platform::FormatError(
              platform::Format("tile {0} names template {1} of {2}", t, child.prefabInitInfoIndex, templateCount));
        }
        lod.childPrefabs.push_back(child);
      }
    }
  }
  const std::size_t cellCount = static_cast<std::size_t>(rows) * static_cast<std::size_t>(cols);
  // Dividing the bytes left avoids an overflow that cellCount * 4 could have. A 10 by 20 grid has
  // 200 cells and needs at least 800 bytes here.
  if (cellCount > reader.Remaining() / 4) throw platform::FormatError("the cell table runs past the end");
  file.cells.reserve(cellCount);
  for (std::size_t i = 0; i < cellCount; ++i) {
    const std::int32_t index = reader.ReadI32();
    // Only the upper end is tested. A negative index is stored as it is, so code that uses cells
    // must check for it before indexing tiles.
    if (index >= tileCount) {
      throw platform::FormatError(platform::Format("cell {0} names tile record {1} of {2}", i, index, tileCount));
    }
    file.cells.push_back(index);
  }
  if (file.version > 1) {
    // The qualities follow the cell table, not their templates, so they are filled in by a second
    // pass in template order.
    for (PrefabInitInfo& info : file.templates) info.maxVisibleQuality = reader.ReadI16();
  }
  // Sized for every version, so older files give false for each cell instead of an empty table.
  file.noObjectCulling.assign(cellCount, false);
  if (file.version > 2) {
    const std::span<const std::uint8_t> flags = reader.ReadSpan(cellCount);
    for (std::size_t i = 0; i < cellCount; ++i) file.noObjectCulling[i] = flags[i] != 0;
  }
  // Leftover bytes mean that the grid size or version does not match the layout, so the file is
  // refused.
  if (!reader.AtEnd()) throw platform::FormatError(platform::Format("{0} bytes after the tiles", reader.Remaining()));
  return file;
}

// Checks nothing: for Read to accept the result, cells must hold rows * cols entries, and so must
// noObjectCulling above version 2.
platform::Bytes OptimizedTileFile::Write() const {
  platform::BinaryWriter writer;
  writer.WriteI32(version);
  writer.WriteI32(static_cast<std::int32_t>(templates.size()));
  for (const PrefabInitInfo& info : templates) WritePrefabInitInfo(writer, info);
  writer.WriteI32(static_cast<std::int32_t>(tiles.size()));
  for (const Tile& tile : tiles) {
    writer.WriteI32(tile.localId);
    writer.WriteI32(static_cast<std::int32_t>(tile.lods.size()));
    for (const LOD& lod : tile.lods) {
      WriteTileFileText(writer, lod.originalPrefabPath);
      writer.WriteI32(static_cast<std::int32_t>(lod.childPrefabs.size()));
      for (const ChildPrefabTransform2& child : lod.childPrefabs) {
        writer.WriteF32(child.x);
        writer.WriteF32(child.z);
        writer.WriteI16(child.prefabInitInfoIndex);
        writer.WriteU8(static_cast<std::uint8_t>(child.objectType));
      }
    }
  }
  for (std::int32_t cell : cells) writer.WriteI32(cell);
  if (version > 1) {
    for (const PrefabInitInfo& info : templates) writer.WriteI16(info.maxVisibleQuality);
  }
  // Version 2 keeps the qualities but drops these flags, so they read back as false.
  if (version > 2) {
    for (bool flag : noObjectCulling) writer.WriteU8(flag ? 1 : 0);
  }
  return writer.Take();
}

}  // namespace HRX::Map
