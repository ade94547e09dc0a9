// The ground divided into a regular grid whose cells carry a region id (a byte, 0 for none): which region a ground
// position lies in and which regions a circle's bounding square touches. Built while the map loads, then only read.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/math/math.h"

namespace HRX::Map {

namespace config {
struct GridRegionSetting;
}  // namespace config

class GridRegionTemplate {
 public:
  GridRegionTemplate(const platform::Color32& color, std::uint8_t type) : color(color), type(type) {}

  platform::Color32 color;
  std::uint8_t type = 0;
};

class GridRegionSetting {
 public:
  GridRegionSetting(std::int32_t horizontalGridCount, std::int32_t verticalGridCount, float gridWidth, float gridHeight,
                    std::vector<std::uint8_t> gridData, std::vector<GridRegionTemplate> templates);
  // From the map file's record, its templates in order.
  explicit GridRegionSetting(const config::GridRegionSetting& record);

  // (floor(x / gridWidth), floor(z / gridHeight)).
  platform::Vector2Int FromPositionToCoordinate(const platform::Vector3& pos) const;
  // 0 outside the grid, and for a cell past the end of the grid data.
  std::int32_t GetRegionID(std::int32_t row, std::int32_t col) const;
  std::int32_t GetRegionID(const platform::Vector3& pos) const;
  // The ids (without 0, each once) of the cells under the circle's bounding square, row by row from the lowest z.
  void GetIntersectedRegions(const platform::Vector3& center, float radius,
                             std::vector<std::int32_t>& intersectedRegions) const;

  const std::vector<GridRegionTemplate>& templates() const { return mTemplates; }

 private:
  std::int32_t mHorizontalGridCount = 0;
  std::int32_t mVerticalGridCount = 0;
  float mGridWidth = 0;
  float mGridHeight = 0;
  std::vector<std::uint8_t> mGridData;
  std::vector<GridRegionTemplate> mTemplates;
};

}  // namespace HRX::Map
