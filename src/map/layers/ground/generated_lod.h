// The generated far levels of a ground layer: coarser grids of ready-made ground pieces, one grid per generated level,
// each cell standing for a square block of ground tiles. A ground layer's data owns one GeneratedLODTiles; the layer
// decides what showing and hiding a cell does. Main thread only.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "map/core/spatial/rectangles.h"
#include "map/layers/object/map_object_data.h"
#include "platform/render/material.h"

namespace HRX::Map {

class TerrainRenderTextureLODSetting {
 public:
  TerrainRenderTextureLODSetting() = default;
  TerrainRenderTextureLODSetting(float height, std::int32_t s, platform::Handle<platform::Material> mtl)
      : cameraHeight(height), blockSize(s), material(mtl) {}

  std::int32_t realBlockSize() const { return mRealBlockSize; }
  void set_realBlockSize(std::int32_t size) { mRealBlockSize = size; }

  float cameraHeight = 0;  // carried as the editor wrote it
  std::int32_t blockSize = 0;
  platform::Handle<platform::Material> material;  // always empty from the file

 private:
  std::int32_t mRealBlockSize = 0;  // ground tiles along each side of one cell
};

// One generated level: cell (x, y) at x + y * cols. The grid owns its cell records; the map's registry names them.
struct GeneratedLODGrid {
  std::int32_t rows = 0;
  std::int32_t cols = 0;
  std::vector<std::shared_ptr<ModelData>> cells;

  ModelData* At(std::int32_t x, std::int32_t y) const {
    if (x < 0 || y < 0 || x >= cols || y >= rows) return nullptr;
    return cells[static_cast<std::size_t>(x + y * cols)].get();
  }
};

// Reads "<folder>/Res/terrain_lod_data.bytes" through the map's resources and makes a record per cell with a fresh
// run-time id, turned by `rotation`. Both results are empty when the file is missing; a damaged file is logged once
// with its name and counts as missing. The pieces are preloaded once after reading.
void LoadLODData(const std::string& path, const platform::Quaternion& rotation,
                 std::optional<std::vector<GeneratedLODGrid>>& lodTiles,
                 std::optional<std::vector<TerrainRenderTextureLODSetting>>& lodSettings);
std::string TerrainLODDataPath(const std::string& dataFolder);

// The arithmetic of the generated levels over a layer's grid (origin, tile size, columns and rows).
class GeneratedLODTiles {
 public:
  GeneratedLODTiles() = default;
  // `lodCount` is the layer's number of levels; the default count is what the settings leave of it.
  GeneratedLODTiles(std::vector<GeneratedLODGrid> grids, std::vector<TerrainRenderTextureLODSetting> settings,
                    int lodCount);

  int defaultLODCount() const { return mDefaultLODCount; }
  const std::vector<GeneratedLODGrid>& otherLODTiles() const { return mOtherLODTiles; }
  const std::vector<TerrainRenderTextureLODSetting>& lodSettings() const { return mLODSettings; }
  bool IsGenerated(int lod) const { return lod >= mDefaultLODCount && !mLODSettings.empty(); }
  // The grid of a generated level, null for a tile level or one beyond the grids.
  const GeneratedLODGrid* GridOf(int lod) const;
  // 0 for a tile level.
  std::int32_t RealBlockSize(int lod) const;
  bool IsOneTileLOD(int lod, std::int32_t layerCols) const;
  // Destroys every cell record through the map and drops the grids.
  void Destroy();

  // Hides the cells that leave and then shows those that enter between the two cell rectangles at a generated
  // level, through action(cell, x, y, lod, show); false when the rectangles are equal. Only cells inside the grid
  // are visited.
  template <typename Action>
  bool UpdateLODTileViewRect(const Rect2D& oldRect, const Rect2D& newRect, int currentLOD, Action&& action) const {
    const GeneratedLODGrid* grid = GridOf(currentLOD);
    if (!grid || oldRect == newRect) return false;
    const auto visit = [&](const Rect2D& from, const Rect2D& other, bool show) {
      for (std::int32_t y = std::max(from.minY, 0); y <= std::min(from.maxY, grid->rows - 1); ++y) {
        for (std::int32_t x = std::max(from.minX, 0); x <= std::min(from.maxX, grid->cols - 1); ++x) {
          if (!other.Contains(x, y)) action(grid->At(x, y), x, y, currentLOD, show);
        }
      }
    };
    visit(oldRect, newRect, false);
    visit(newRect, oldRect, true);
    return true;
  }

 private:
  std::vector<GeneratedLODGrid> mOtherLODTiles;
  std::vector<TerrainRenderTextureLODSetting> mLODSettings;
  int mDefaultLODCount = 0;
};

}  // namespace HRX::Map
