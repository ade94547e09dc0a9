/*
 * Turns the far ground levels between their byte form and a TerrainLODFile. Read and Write walk
 * the same sequence (paths, grids, settings), so a change of field or order in one must be made in
 * the other. Read checks the data as it goes and throws at the first fault, so a caller gets a
 * whole file or an exception. Write checks nothing and takes its members as consistent.
 */
#include "map/layers/ground/terrain_lod_file.h"

#include "platform/core/error.h"
#include "platform/core/text_format.h"

namespace HRX::Map {
namespace {

// Three position floats and one path index of four bytes each: 3 * 4 + 4 = 16. It must follow the
// cell layout, as the size check in Read rests on it.
constexpr std::size_t kCellBytes = 16;

std::int32_t ReadCount(platform::BinaryReader& reader, const char* what) {
  const std::int32_t count = reader.ReadI32();
  if (count < 0) throw platform::FormatError(platform::Format("negative {0} count {1}", what, count));
  return count;
}

}  // namespace

TerrainLODFile TerrainLODFile::Read(std::span<const std::uint8_t> bytes) {
  platform::BinaryReader reader(bytes);
  TerrainLODFile file;
  const std::int32_t pathCount = ReadCount(reader, "path");
  for (std::int32_t i = 0; i < pathCount; ++i) file.paths.push_back(reader.ReadString32());
  const std::int32_t lodCount = ReadCount(reader, "level");
  for (std::int32_t lod = 0; lod < lodCount; ++lod) {
    Grid& grid = file.grids.emplace_back();
    grid.rows = ReadCount(reader, "row");
    grid.cols = ReadCount(reader, "column");
    const auto cells = static_cast<std::uint64_t>(grid.rows) * static_cast<std::uint64_t>(grid.cols);
    // Two non-negative 32-bit counts cannot overflow a 64-bit product, and dividing the rest keeps
    // this side in range too. With 40 bytes left, 40 / 16 allows 2 cells, so a 1 x 3 grid is
    // refused before the reserve.
    if (cells > reader.Remaining() / kCellBytes) {
      throw platform::FormatError(platform::Format("level {0} claims {1} x {2} cells past the end", lod, grid.rows,
                                                   grid.cols));
    }
    grid.cells.reserve(static_cast<std::size_t>(cells));
    for (std::uint64_t c = 0; c < cells; ++c) {
      Cell cell;
      cell.position.x = reader.ReadF32();
      cell.position.y = reader.ReadF32();
      cell.position.z = reader.ReadF32();
      cell.pathIndex = reader.ReadI32();
      if (cell.pathIndex < 0 || cell.pathIndex >= pathCount) {
        throw platform::FormatError(platform::Format("level {0} names path {1} of {2}", lod, cell.pathIndex,
                                                     pathCount));
      }
      grid.cells.push_back(cell);
    }
  }
  const std::int32_t settingCount = ReadCount(reader, "setting");
  for (std::int32_t i = 0; i < settingCount; ++i) {
    Setting setting;
    setting.cameraHeight = reader.ReadF32();
    setting.blockSize = reader.ReadI32();
    setting.realBlockSize = reader.ReadI32();
    file.settings.push_back(setting);
  }
  if (!reader.AtEnd()) throw platform::FormatError(platform::Format("{0} bytes after the settings", reader.Remaining()));
  return file;
}

platform::Bytes TerrainLODFile::Write() const {
  platform::BinaryWriter writer;
  writer.WriteI32(static_cast<std::int32_t>(paths.size()));
  for (const std::string& path : paths) writer.WriteString32(path);
  writer.WriteI32(static_cast<std::int32_t>(grids.size()));
  for (const Grid& grid : grids) {
    writer.WriteI32(grid.rows);
    writer.WriteI32(grid.cols);
    // No cell count is written: Read derives it from rows * cols, so the list must hold exactly
    // that many cells or all that follows is read out of step.
    for (const Cell& cell : grid.cells) {
      writer.WriteF32(cell.position.x);
      writer.WriteF32(cell.position.y);
      writer.WriteF32(cell.position.z);
      writer.WriteI32(cell.pathIndex);
    }
  }
  writer.WriteI32(static_cast<std::int32_t>(settings.size()));
  for (const Setting& setting : settings) {
    writer.WriteF32(setting.cameraHeight);
    writer.WriteI32(setting.blockSize);
    writer.WriteI32(setting.realBlockSize);
  }
  return writer.Take();
}

}  // namespace HRX::Map
