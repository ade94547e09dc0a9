/*
 * Answers region queries by turning a ground position into a column and a row and reading one byte
 * from a row-major array. The position look-up and the square query both convert with
 * FromPositionToCoordinate and read through the row and column overload of GetRegionID, which
 * holds the bounds checks.
 */
#include "map/core/spatial/grid_region_setting.h"

#include <algorithm>
#include <cmath>

#include "map/core/config/map_records.h"
#include "platform/core/numbers.h"

namespace HRX::Map {

GridRegionSetting::GridRegionSetting(std::int32_t horizontalGridCount, std::int32_t verticalGridCount, float gridWidth,
                                     float gridHeight, std::vector<std::uint8_t> gridData,
                                     std::vector<GridRegionTemplate> templates)
    : mHorizontalGridCount(horizontalGridCount),
      mVerticalGridCount(verticalGridCount),
      mGridWidth(gridWidth),
      mGridHeight(gridHeight),
      mGridData(std::move(gridData)),
      mTemplates(std::move(templates)) {}

GridRegionSetting::GridRegionSetting(const config::GridRegionSetting& record)
    : GridRegionSetting(record.horizontalGridCount, record.verticalGridCount, record.gridWidth, record.gridHeight,
                        record.gridData, {}) {
  for (const auto& t : record.templates) mTemplates.emplace_back(t.color, t.type);
}

platform::Vector2Int GridRegionSetting::FromPositionToCoordinate(const platform::Vector3& pos) const {
  // Rounds down, not toward zero: with cells 10 wide, x = -0.5 gives column -1, outside the grid,
  // instead of column 0. The result is not clamped.
  return {platform::FloorToInt(pos.x / mGridWidth), platform::FloorToInt(pos.z / mGridHeight)};
}

std::int32_t GridRegionSetting::GetRegionID(std::int32_t row, std::int32_t col) const {
  // Must come before the index: with 10 columns, row 2 and column 10 would give 30, which is row
  // 3, column 0.
  if (col < 0 || row < 0 || col >= mHorizontalGridCount || row >= mVerticalGridCount) return 0;
  const std::int64_t index = static_cast<std::int64_t>(col) + static_cast<std::int64_t>(row) * mHorizontalGridCount;
  // A grid whose data is shorter than its counts has no region in the missing cells.
  if (index >= static_cast<std::int64_t>(mGridData.size())) return 0;
  return mGridData[static_cast<std::size_t>(index)];
}

std::int32_t GridRegionSetting::GetRegionID(const platform::Vector3& pos) const {
  const platform::Vector2Int c = FromPositionToCoordinate(pos);
  // The coordinate has the column in x and the row in y, so they swap places for the row-first
  // overload.
  return GetRegionID(c.y, c.x);
}

void GridRegionSetting::GetIntersectedRegions(const platform::Vector3& center, float radius,
                                              std::vector<std::int32_t>& intersectedRegions) const {
  intersectedRegions.clear();
  const platform::Vector2Int lo = FromPositionToCoordinate({center.x - radius, 0, center.z - radius});
  // The upper edge is inclusive: centre x 5 and radius 5 with cells 10 wide reach columns 0 and 1.
  const platform::Vector2Int hi = FromPositionToCoordinate({center.x + radius, 0, center.z + radius});
  // Only cells inside the grid can hold an id.
  const std::int32_t rowFrom = std::max(lo.y, 0), rowTo = std::min(hi.y, mVerticalGridCount - 1);
  const std::int32_t colFrom = std::max(lo.x, 0), colTo = std::min(hi.x, mHorizontalGridCount - 1);
  // A square wholly off the grid leaves a start above its end, so the loops do not run.
  for (std::int32_t row = rowFrom; row <= rowTo; ++row) {
    for (std::int32_t col = colFrom; col <= colTo; ++col) {
      const std::int32_t id = GetRegionID(row, col);
      // The linear search stays short: ids are non-zero bytes, so the list holds at most 255.
      if (id == 0 || std::find(intersectedRegions.begin(), intersectedRegions.end(), id) != intersectedRegions.end()) {
        continue;
      }
      intersectedRegions.push_back(id);
    }
  }
}

}  // namespace HRX::Map
