/*
 * Converts the decoration layer's header and tile files between bytes and structs. Both tile
 * layouts share ReadLevels and WriteLevels, with a flag choosing between the 15-byte and the
 * 17-byte child. Each Write emits its fields in the order its Read takes them, so a layout change
 * has to be made on both sides. The tile readers insist on reaching the end of the bytes, while
 * the header reader ignores what follows its last section.
 */
#include "map/layers/decoration/decoration_tile_files.h"

#include "map/layers/tile/prefab_init_info_io.h"
#include "platform/core/error.h"
#include "platform/core/text_format.h"

namespace HRX::Map {
namespace {

// Two floats, the int16 index, the type byte and the int32 view id: 4 + 4 + 2 + 1 + 4 = 15, and
// two more for the unused int16. These sizes must match what ReadLevels takes per child, since its
// count check relies on them.
constexpr std::size_t kAllTilesChildBytes = 15;
constexpr std::size_t kTileChildBytes = 17;

// The levels of one tile; `unusedField` is the int16 of the per-tile layout.
ComplexGridBigTileData ReadLevels(platform::BinaryReader& reader, bool unusedField) {
  const std::size_t childBytes = unusedField ? kTileChildBytes : kAllTilesChildBytes;
  ComplexGridBigTileData tile;
  // A level takes at least the 4 bytes of its own child count, which bounds how many levels the
  // remaining bytes can hold.
  const std::int32_t lodCount = ReadTileFileCount(reader, 4, "level");
  for (std::int32_t l = 0; l < lodCount; ++l) {
    auto& children = tile.objectsOfEachLOD.emplace_back();
    const std::int32_t childCount = ReadTileFileCount(reader, childBytes, "child");
    // The count has been checked against the bytes left, so a damaged one cannot ask for a huge
    // block: 30 bytes hold at most two 15-byte children.
    children.reserve(static_cast<std::size_t>(childCount));
    for (std::int32_t c = 0; c < childCount; ++c) {
      BigTileChildPrefabData& child = children.emplace_back();
      child.x = reader.ReadF32();
      child.z = reader.ReadF32();
      child.prefabInitInfoIndex = reader.ReadI16();
      // Consumed though its value is dropped; without this the type and view id would be read two
      // bytes early.
      if (unusedField) reader.ReadI16();
      child.objectType = static_cast<TileObjectType>(reader.ReadU8());
      child.viewID = reader.ReadI32();
    }
  }
  return tile;
}

void WriteLevels(platform::BinaryWriter& writer, const ComplexGridBigTileData& tile, bool unusedField) {
  writer.WriteI32(static_cast<std::int32_t>(tile.objectsOfEachLOD.size()));
  for (const auto& children : tile.objectsOfEachLOD) {
    writer.WriteI32(static_cast<std::int32_t>(children.size()));
    for (const BigTileChildPrefabData& child : children) {
      writer.WriteF32(child.x);
      writer.WriteF32(child.z);
      writer.WriteI16(child.prefabInitInfoIndex);
      if (unusedField) writer.WriteI16(0);
      writer.WriteU8(static_cast<std::uint8_t>(child.objectType));
      writer.WriteI32(child.viewID);
    }
  }
}

// Leftover bytes mean that the counts and the layout disagree, so the file is refused instead of
// returning partly understood tiles.
void ExpectEnd(const platform::BinaryReader& reader) {
  if (!reader.AtEnd()) throw platform::FormatError(platform::Format("{0} bytes after the tiles", reader.Remaining()));
}

}  // namespace

DecorationHeaderFile DecorationHeaderFile::Read(std::span<const std::uint8_t> bytes, std::int32_t rows,
                                                std::int32_t cols) {
  // Tested before the casts below, where a negative size would turn into a huge cell count.
  if (rows < 0 || cols < 0) throw platform::FormatError("a layer of negative size");
  platform::BinaryReader reader(bytes);
  DecorationHeaderFile file;
  file.majorVersion = reader.ReadI32();
  file.minorVersion = reader.ReadI32();
  const std::int32_t count = ReadTileFileCount(reader, kPrefabInitInfoMinBytes, "template");
  file.templates.reserve(static_cast<std::size_t>(count));
  for (std::int32_t i = 0; i < count; ++i) file.templates.push_back(ReadPrefabInitInfo(reader));
  // The qualities follow the whole table as a block of their own and are not part of the entries,
  // hence the second pass.
  if (file.minorVersion >= 2) {
    for (PrefabInitInfo& info : file.templates) info.maxVisibleQuality = reader.ReadI16();
  }
  const std::size_t cells = static_cast<std::size_t>(rows) * static_cast<std::size_t>(cols);
  // Below minor 3 the vector stays empty, which LoadHeader tests for. Otherwise 4 rows of 3
  // columns take 12 bytes, and cell x 2, y 1 is flag 5.
  if (file.minorVersion >= 3) {
    // Takes all flag bytes before the vector is sized, so a short file fails first.
    const std::span<const std::uint8_t> flags = reader.ReadSpan(cells);
    file.noObjectCulling.assign(cells, false);
    for (std::size_t i = 0; i < cells; ++i) file.noObjectCulling[i] = flags[i] != 0;
  }
  return file;
}

platform::Bytes DecorationHeaderFile::Write() const {
  platform::BinaryWriter writer;
  writer.WriteI32(majorVersion);
  writer.WriteI32(minorVersion);
  writer.WriteI32(static_cast<std::int32_t>(templates.size()));
  for (const PrefabInitInfo& info : templates) WritePrefabInitInfo(writer, info);
  if (minorVersion >= 2) {
    for (const PrefabInitInfo& info : templates) writer.WriteI16(info.maxVisibleQuality);
  }
  // No flag count is stored, so the vector must hold rows x cols entries for Read to find its
  // sections again.
  if (minorVersion >= 3) {
    for (bool flag : noObjectCulling) writer.WriteU8(flag ? 1 : 0);
  }
  return writer.Take();
}

DecorationAllTilesFile DecorationAllTilesFile::Read(std::span<const std::uint8_t> bytes) {
  platform::BinaryReader reader(bytes);
  // The two unused values are only stepped over; Write puts zeros in their place.
  reader.ReadI32();
  reader.ReadI32();
  DecorationAllTilesFile file;
  // The smallest tile is its column, row and level count, 4 bytes each. The coordinates are not
  // checked against a grid here; that is left to the caller.
  const std::int32_t count = ReadTileFileCount(reader, 12, "tile");
  for (std::int32_t t = 0; t < count; ++t) {
    Tile& tile = file.tiles.emplace_back();
    tile.x = reader.ReadI32();
    tile.y = reader.ReadI32();
    tile.data = ReadLevels(reader, false);
  }
  ExpectEnd(reader);
  return file;
}

platform::Bytes DecorationAllTilesFile::Write() const {
  platform::BinaryWriter writer;
  writer.WriteI32(0);
  writer.WriteI32(0);
  writer.WriteI32(static_cast<std::int32_t>(tiles.size()));
  for (const Tile& tile : tiles) {
    writer.WriteI32(tile.x);
    writer.WriteI32(tile.y);
    WriteLevels(writer, tile.data, false);
  }
  return writer.Take();
}

// The bytes hold no coordinates: the tile's place in the grid comes only from the file name.
ComplexGridBigTileData DecorationTileFile::Read(std::span<const std::uint8_t> bytes) {
  platform::BinaryReader reader(bytes);
  reader.ReadI32();
  reader.ReadI32();
  ComplexGridBigTileData tile = ReadLevels(reader, true);
  ExpectEnd(reader);
  return tile;
}

platform::Bytes DecorationTileFile::Write(const ComplexGridBigTileData& tile) {
  platform::BinaryWriter writer;
  writer.WriteI32(0);
  writer.WriteI32(0);
  WriteLevels(writer, tile, true);
  return writer.Take();
}

std::string DecorationBigTileFolder(const std::string& dataFolder) { return dataFolder + "/BigTiles"; }
std::string DecorationHeaderPath(const std::string& folder) { return folder + "/GridModelLayer2Header.bytes"; }
std::string DecorationAllTilesPath(const std::string& folder) { return folder + "/all_tiles.bytes"; }
std::string DecorationTilePath(const std::string& folder, std::int32_t x, std::int32_t y) {
  return platform::Format("{0}/tile_{1}_{2}.bytes", folder, x, y);
}

}  // namespace HRX::Map
