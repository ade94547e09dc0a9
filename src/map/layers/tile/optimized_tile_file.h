// The front tile-object layer's file, "<data folder>/OptimizedTiles/OptimizedTileData.bytes", as the map editor
// writes it. Little-endian: version; the template table (path, footprint corner and size, rotation, scale, height);
// the tile records (local id, then per level the editor's source template and the child placements of 11 bytes:
// x, z, template index as int16, object type as a byte); a cell table of rows x cols record indices (negative: no
// tile); from version 2 each template's highest visible quality (int16); from version 3 one culling flag byte per
// cell. A string is an int32 byte length and that many UTF-8 bytes; a length below 1 is the empty string. The rows and
// columns are the layer's, not the file's.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "map/core/map_core_def.h"
#include "platform/core/binary_io.h"
#include "platform/math/math.h"

namespace HRX::Map {

// One template of the table: the footprint is relative to the template's pivot, in metres on the ground.
struct PrefabInitInfo {
  std::string prefabPath;
  float boundsWidth = 0;
  float boundsHeight = 0;
  float boundsMinX = 0;
  float boundsMinZ = 0;
  platform::Quaternion rotation = platform::IdentityQuaternion();
  platform::Vector3 scale{1, 1, 1};
  float y = 0;
  std::int16_t maxVisibleQuality = 32767;
};

// One child placement, relative to its tile's origin corner.
struct ChildPrefabTransform2 {
  float x = 0;
  float z = 0;
  std::int16_t prefabInitInfoIndex = 0;
  TileObjectType objectType = TileObjectType::StaticObject;
};

struct OptimizedTileFile {
  struct LOD {
    std::string originalPrefabPath;
    std::vector<ChildPrefabTransform2> childPrefabs;
  };
  struct Tile {
    std::int32_t localId = 0;
    std::vector<LOD> lods;
  };

  std::int32_t version = 3;
  std::vector<PrefabInitInfo> templates;
  std::vector<Tile> tiles;
  std::vector<std::int32_t> cells;    // rows x cols, y outer: a tile index or negative for none
  std::vector<bool> noObjectCulling;  // rows x cols, y outer; all false before version 3

  // Raises FormatError (or IndexError past the end) for a damaged file: a negative count, a count larger than the
  // bytes left could hold, a child naming a template outside the table, a cell naming a record outside the list, or
  // bytes left over. Nothing is sized by a count before the bytes for it are known to be there.
  static OptimizedTileFile Read(std::span<const std::uint8_t> bytes, std::int32_t rows, std::int32_t cols);
  // The layout of `version`.
  platform::Bytes Write() const;
};

}  // namespace HRX::Map
