// Conversion between world positions on the ground (x and z) and the integer cells (column, row) of a layer's grid,
// and the metres that a number of columns or rows spans. One converter per layer data, chosen by its grid type: a
// rectangle grid from the layer's origin, or pointy-topped hexagons in odd-r offset coordinates (odd rows shifted half
// a cell towards +x) that ignore the layer's origin. The converter names its layer data without owning it.
#pragma once

#include <cstdint>
#include <memory>

#include "map/core/config/map_records.h"
#include "platform/math/math.h"

namespace HRX::Map {

class MapLayerData;

class MapLayerCoordinateConverter {
 public:
  virtual ~MapLayerCoordinateConverter() = default;

  void SetLayerData(const MapLayerData* layerData) {
    mLayerData = layerData;
    OnSetLayer();
  }

  virtual platform::Vector2Int FromWorldPositionToCoordinate(const platform::Vector3& position) const = 0;
  virtual platform::Vector3 FromCoordinateToWorldPosition(std::int32_t x, std::int32_t y) const = 0;
  virtual platform::Vector3 FromCoordinateToWorldPositionCenter(std::int32_t x, std::int32_t y) const = 0;
  // 0 means all columns (rows) of the layer.
  virtual float GetLayerWidthInMeter(std::int32_t cols) const;
  virtual float GetLayerHeightInMeter(std::int32_t rows) const;
  virtual void OnSetLayer() {}

 protected:
  const MapLayerData* mLayerData = nullptr;
};

class MapLayerXZRectangleCoordinateConverter : public MapLayerCoordinateConverter {
 public:
  // Cells outside the layer are returned as computed.
  platform::Vector2Int FromWorldPositionToCoordinate(const platform::Vector3& position) const override;
  // The cell's minimum corner.
  platform::Vector3 FromCoordinateToWorldPosition(std::int32_t x, std::int32_t y) const override;
  platform::Vector3 FromCoordinateToWorldPositionCenter(std::int32_t x, std::int32_t y) const override;
};

class MapLayerHexagonalCoordinateConverter : public MapLayerCoordinateConverter {
 public:
  platform::Vector3 FromCoordinateToWorldPositionCenter(std::int32_t x, std::int32_t y) const override;
  float GetLayerWidthInMeter(std::int32_t cols) const override;
  float GetLayerHeightInMeter(std::int32_t rows) const override;
  void OnSetLayer() override;

 protected:
  float mSize = 0;  // centre to corner
  float mTileOffsetX = 0;
  float mTileOffsetY = 0;
};

class MapLayerXZHexagonalCoordinateConverter : public MapLayerHexagonalCoordinateConverter {
 public:
  platform::Vector2Int FromWorldPositionToCoordinate(const platform::Vector3& position) const override;
  // The cell's centre at height 0; the layer's origin is not added.
  platform::Vector3 FromCoordinateToWorldPosition(std::int32_t x, std::int32_t y) const override;
  // The cell's centre relative to cell (0, 0)'s.
  platform::Vector3 FromCoordinateToLocalPosition(std::int32_t x, std::int32_t y) const;
};

class HexagonalUtils {
 public:
  // Corner i (any integer; they repeat after 5) of a flat- or pointy-topped hexagon in the x-y or x-z plane.
  static platform::Vector3 flat_hex_corner_xy(const platform::Vector3& center, float size, std::int32_t i);
  static platform::Vector3 flat_hex_corner_xz(const platform::Vector3& center, float size, std::int32_t i);
  static platform::Vector3 pointy_hex_corner_xy(const platform::Vector3& center, float size, std::int32_t i);
  static platform::Vector3 pointy_hex_corner_xz(const platform::Vector3& center, float size, std::int32_t i);
  static platform::Vector2Int cube_to_oddr(std::int32_t x, std::int32_t y, std::int32_t z);
  static platform::Vector3 oddr_to_cube(std::int32_t col, std::int32_t row);
  static std::int32_t cube_distance(std::int32_t ax, std::int32_t ay, std::int32_t az, std::int32_t bx, std::int32_t by,
                                    std::int32_t bz);
  // Halves go to the even neighbour; the component that rounded furthest is rebuilt from the other two.
  static platform::Vector3 cube_round(float x, float y, float z);
};

}  // namespace HRX::Map
