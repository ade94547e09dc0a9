// The generated far levels of the ground as the map editor writes them: "<data folder>/Res/terrain_lod_data.bytes".
// Little-endian: a table of object-template paths, one grid of pieces per generated level (rows, columns, then each
// cell's world position and path index, row by row), then one setting per level (camera height, block size, real
// block size). Strings are an int32 byte count and UTF-8 bytes.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/core/binary_io.h"
#include "platform/math/math.h"

namespace HRX::Map {

struct TerrainLODFile {
  struct Cell {
    platform::Vector3 position;
    std::int32_t pathIndex = 0;
  };
  struct Grid {
    std::int32_t rows = 0;
    std::int32_t cols = 0;
    std::vector<Cell> cells;  // row-major: cell (x, y) at x + y * cols
  };
  struct Setting {
    float cameraHeight = 0;
    std::int32_t blockSize = 0;
    std::int32_t realBlockSize = 0;
  };

  std::vector<std::string> paths;
  std::vector<Grid> grids;
  std::vector<Setting> settings;

  // Raises FormatError (or IndexError for running out of bytes) for a damaged file: a negative count, a grid larger
  // than the bytes left, a path index outside the table, or bytes left over. Nothing is sized by a count before the
  // bytes for it are known to be there.
  static TerrainLODFile Read(std::span<const std::uint8_t> bytes);
  platform::Bytes Write() const;
};

}  // namespace HRX::Map
