// The decoration tile-object layer's files under "<data folder>/BigTiles", as the map editor writes them
// (little-endian, float32 IEEE):
//   "GridModelLayer2Header.bytes": major and minor version (int32); the template table (count, then entries as in the
//     front layer's tile file); from minor 2 each template's highest visible quality (int16); from minor 3 one
//     culling flag byte per cell, row by row.
//   "all_tiles.bytes": two unused int32; the tile count; per tile its column, row and level count (int32), then per
//     level a child count and that many 15-byte children: x, z (float32), template index (int16), object type
//     (byte), view id (int32).
//   "tile_<x>_<y>.bytes": two unused int32; the level count; per level a child count and that many 17-byte children,
//     laid out as above with an unused int16 after the template index.
// Readers raise FormatError (or IndexError past the end) for a damaged file and size nothing by a count before the
// bytes for it are known to be there.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "map/layers/tile/optimized_tile_file.h"
#include "platform/core/binary_io.h"

namespace HRX::Map {

// One child placement of a big tile, relative to the tile's origin corner. Children of different tiles with the same
// view id are shown by one scene object.
struct BigTileChildPrefabData {
  float x = 0;
  float z = 0;
  std::int32_t viewID = 0;
  std::int16_t prefabInitInfoIndex = -1;
  TileObjectType objectType = TileObjectType::StaticObject;

  // The placement without its view id, for the derived values the front layer's placements share.
  ChildPrefabTransform2 transform() const { return {x, z, prefabInitInfoIndex, objectType}; }
  friend bool operator==(const BigTileChildPrefabData&, const BigTileChildPrefabData&) = default;
};

// One big tile: its children per level. It has no id of its own.
struct ComplexGridBigTileData {
  std::vector<std::vector<BigTileChildPrefabData>> objectsOfEachLOD;
  friend bool operator==(const ComplexGridBigTileData&, const ComplexGridBigTileData&) = default;
};

struct DecorationHeaderFile {
  std::int32_t majorVersion = 1;
  std::int32_t minorVersion = 3;
  std::vector<PrefabInitInfo> templates;  // qualities 32767 before minor 2
  std::vector<bool> noObjectCulling;      // rows x cols, y outer; all false before minor 3

  static DecorationHeaderFile Read(std::span<const std::uint8_t> bytes, std::int32_t rows, std::int32_t cols);
  platform::Bytes Write() const;
};

struct DecorationAllTilesFile {
  struct Tile {
    std::int32_t x = 0;
    std::int32_t y = 0;
    ComplexGridBigTileData data;
  };
  std::vector<Tile> tiles;

  static DecorationAllTilesFile Read(std::span<const std::uint8_t> bytes);
  platform::Bytes Write() const;
};

struct DecorationTileFile {
  static ComplexGridBigTileData Read(std::span<const std::uint8_t> bytes);
  static platform::Bytes Write(const ComplexGridBigTileData& tile);
};

// "<data folder>/BigTiles".
std::string DecorationBigTileFolder(const std::string& dataFolder);
std::string DecorationHeaderPath(const std::string& bigTileFolder);
std::string DecorationAllTilesPath(const std::string& bigTileFolder);
// "<folder>/tile_<x>_<y>.bytes".
std::string DecorationTilePath(const std::string& bigTileFolder, std::int32_t x, std::int32_t y);

}  // namespace HRX::Map
