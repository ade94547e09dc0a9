/*
 * Maps cells to positions and back for a rectangle grid, by scaling and flooring, and for a
 * hexagon grid, by way of cube coordinates whose three components sum to zero. A converter comes
 * from the factory without layer data, and SetLayerData must run before any conversion: the
 * methods dereference mLayerData, and the hexagon ones use sizes that OnSetLayer caches.
 * HexagonalUtils is stateless, and its cube_round decides which hexagon a position falls in.
 */
#include "map/core/layer/coordinate_converter.h"

#include <cmath>

#include "map/core/layer/layer_builders.h"
#include "map/core/layer/map_layer.h"

namespace HRX::Map {
namespace {

constexpr float kSqrt3 = 1.7320508f;
constexpr float kDegToRad = 0.017453292f;

// Only 0 is replaced by the layer's own count; any other number is used as given, even beyond the
// layer.
int Cols(const MapLayerData* data, std::int32_t cols) { return cols == 0 && data ? data->horizontalTileCount() : cols; }
int Rows(const MapLayerData* data, std::int32_t rows) { return rows == 0 && data ? data->verticalTileCount() : rows; }

float Round(float value) { return std::nearbyint(value); }  // halves to even in the default rounding mode

}  // namespace

float MapLayerCoordinateConverter::GetLayerWidthInMeter(std::int32_t cols) const {
  return static_cast<float>(Cols(mLayerData, cols)) * mLayerData->tileWidth();
}

float MapLayerCoordinateConverter::GetLayerHeightInMeter(std::int32_t rows) const {
  return static_cast<float>(Rows(mLayerData, rows)) * mLayerData->tileHeight();
}

platform::Vector2Int MapLayerXZRectangleCoordinateConverter::FromWorldPositionToCoordinate(
    const platform::Vector3& position) const {
  const platform::Vector3& o = mLayerData->layerOffset();
  // Floor rather than a plain cast, which truncates towards zero: with width 1 and origin 0, x =
  // -0.5 belongs to column -1, not 0.
  return {static_cast<int>(std::floor((position.x - o.x) / mLayerData->tileWidth())),
          static_cast<int>(std::floor((position.z - o.z) / mLayerData->tileHeight()))};
}

platform::Vector3 MapLayerXZRectangleCoordinateConverter::FromCoordinateToWorldPosition(std::int32_t x,
                                                                                        std::int32_t y) const {
  const platform::Vector3& o = mLayerData->layerOffset();
  return {mLayerData->tileWidth() * static_cast<float>(x) + o.x, o.y,
          mLayerData->tileHeight() * static_cast<float>(y) + o.z};
}

platform::Vector3 MapLayerXZRectangleCoordinateConverter::FromCoordinateToWorldPositionCenter(std::int32_t x,
                                                                                              std::int32_t y) const {
  const platform::Vector3& o = mLayerData->layerOffset();
  const float w = mLayerData->tileWidth();
  const float h = mLayerData->tileHeight();
  // With width 10 and origin x 5, column 2 has its centre at 20 + 5 + 5 = 30.
  return {w * static_cast<float>(x) + w / 2 + o.x, o.y, h * static_cast<float>(y) + h / 2 + o.z};
}

// A pointy-topped hexagon is two centre-to-corner lengths high, so half the height is its size.
void MapLayerHexagonalCoordinateConverter::OnSetLayer() {
  mSize = mLayerData->tileHeight() / 2;
  mTileOffsetX = mLayerData->tileWidth() / 2;
  mTileOffsetY = mLayerData->tileHeight() / 2;
}

platform::Vector3 MapLayerHexagonalCoordinateConverter::FromCoordinateToWorldPositionCenter(std::int32_t x,
                                                                                            std::int32_t y) const {
  // For hexagons the plain position is already the centre, so no half cell is added.
  return FromCoordinateToWorldPosition(x, y);
}

float MapLayerHexagonalCoordinateConverter::GetLayerWidthInMeter(std::int32_t cols) const {
  const float w = mLayerData->tileWidth();
  // The extra half cell is the shift of the odd rows: 10 columns of width 2 span 21.
  return w * static_cast<float>(Cols(mLayerData, cols)) + w / 2;
}

float MapLayerHexagonalCoordinateConverter::GetLayerHeightInMeter(std::int32_t rows) const {
  const float h = mLayerData->tileHeight();
  // Rows interlock, so each one after the first adds three quarters of a height: 3 rows of height
  // 2 span 2 + 2 * 1.5 = 5.
  return h + static_cast<float>(Rows(mLayerData, rows) - 1) * 0.75f * h;
}

platform::Vector3 MapLayerXZHexagonalCoordinateConverter::FromCoordinateToLocalPosition(std::int32_t x,
                                                                                        std::int32_t y) const {
  // The parity test by bit also holds for negative rows: -1 & 1 is 1, where -1 % 2 would be -1.
  const float shift = 0.5f * static_cast<float>(y & 1);
  // Column spacing derives from the height, not from tileWidth; the two agree for regular
  // hexagons, whose width is about 0.866 of their height.
  return {(static_cast<float>(x) + shift) * mSize * kSqrt3, 0, 1.5f * mSize * static_cast<float>(y)};
}

platform::Vector3 MapLayerXZHexagonalCoordinateConverter::FromCoordinateToWorldPosition(std::int32_t x,
                                                                                        std::int32_t y) const {
  const platform::Vector3 local = FromCoordinateToLocalPosition(x, y);
  return {mTileOffsetX + local.x, 0, mTileOffsetY + local.z};
}

platform::Vector2Int MapLayerXZHexagonalCoordinateConverter::FromWorldPositionToCoordinate(
    const platform::Vector3& position) const {
  const float x = position.x - mTileOffsetX;
  const float z = position.z - mTileOffsetY;
  // Inverse of FromCoordinateToLocalPosition, giving fractional cube x and z. With mSize 1, the
  // centre of cell (1, 1) is local (2.598, 1.5), so q = 1.5 - 0.5 = 1 and r = 1; the offset step
  // below then returns column 1, row 1.
  const float q = (x * 0.57735026f + z * -0.33333334f) / mSize;
  const float r = z * 0.6666667f / mSize;
  const platform::Vector3 cube = HexagonalUtils::cube_round(q, -q - r, r);
  const int row = static_cast<int>(cube.z);
  // Taking the parity off first keeps the division exact for negative rows: row -1 gives -2 / 2 =
  // -1, where -1 / 2 would truncate to 0.
  const int col = static_cast<int>(cube.x) + (row - (row & 1)) / 2;
  return {col, row};
}

std::unique_ptr<MapLayerCoordinateConverter> LayerBuilders::GetMapLayerCoordinateConverter(GridType shape) {
  switch (shape) {
    case GridType::Rectangle:
      return std::make_unique<MapLayerXZRectangleCoordinateConverter>();
    case GridType::Hexagonal:
      return std::make_unique<MapLayerXZHexagonalCoordinateConverter>();
  }
  return nullptr;
}

namespace {

// Corners lie 60 degrees apart, starting at startDegrees. The sine goes to z or y as xz says, and
// the remaining axis keeps the centre's value.
platform::Vector3 Corner(const platform::Vector3& center, float size, std::int32_t i, float startDegrees, bool xz) {
  const float radians = (60.0f * static_cast<float>(i) + startDegrees) * kDegToRad;
  const float c = size * std::cos(radians);
  const float s = size * std::sin(radians);
  return xz ? platform::Vector3(center.x + c, center.y, center.z + s)
            : platform::Vector3(center.x + c, center.y + s, center.z);
}

}  // namespace

platform::Vector3 HexagonalUtils::flat_hex_corner_xy(const platform::Vector3& center, float size, std::int32_t i) {
  return Corner(center, size, i, 0, false);
}

platform::Vector3 HexagonalUtils::flat_hex_corner_xz(const platform::Vector3& center, float size, std::int32_t i) {
  return Corner(center, size, i, 0, true);
}

// Starting at -30 degrees puts corner 2 at 90, straight along the second axis.
platform::Vector3 HexagonalUtils::pointy_hex_corner_xy(const platform::Vector3& center, float size, std::int32_t i) {
  return Corner(center, size, i, -30, false);
}

platform::Vector3 HexagonalUtils::pointy_hex_corner_xz(const platform::Vector3& center, float size, std::int32_t i) {
  return Corner(center, size, i, -30, true);
}

// The middle component is redundant, being -x - z, and is ignored. Cube (1, -4, 3) becomes column
// 1 + (3 - 1) / 2 = 2, row 3; oddr_to_cube reverses this.
platform::Vector2Int HexagonalUtils::cube_to_oddr(std::int32_t x, std::int32_t, std::int32_t z) {
  return {x + (z - (z & 1)) / 2, z};
}

platform::Vector3 HexagonalUtils::oddr_to_cube(std::int32_t col, std::int32_t row) {
  const std::int32_t x = col - (row - (row & 1)) / 2;
  const std::int32_t z = row;
  return {static_cast<float>(x), static_cast<float>(-x - z), static_cast<float>(z)};
}

// A step to a neighbour changes two components by one, hence the halving: (0, 0, 0) to (1, -2, 1)
// is 4 / 2 = 2 steps. Both cells must have components that sum to zero.
std::int32_t HexagonalUtils::cube_distance(std::int32_t ax, std::int32_t ay, std::int32_t az, std::int32_t bx,
                                           std::int32_t by, std::int32_t bz) {
  return (std::abs(ax - bx) + std::abs(ay - by) + std::abs(az - bz)) / 2;
}

platform::Vector3 HexagonalUtils::cube_round(float x, float y, float z) {
  float rx = Round(x);
  float ry = Round(y);
  float rz = Round(z);
  const float ex = std::abs(rx - x);
  const float ey = std::abs(ry - y);
  const float ez = std::abs(rz - z);
  // Rounding separately can break the zero sum: (0.4, 0.4, -0.8) rounds to (0, 0, -1). The errors
  // of x and y tie, so x is kept and y is rebuilt, giving (0, 1, -1).
  if (ex > ey && ex > ez) {
    rx = -ry - rz;
  } else if (ey > ez) {
    ry = -rx - rz;
  } else {
    rz = -rx - ry;
  }
  return {rx, ry, rz};
}

}  // namespace HRX::Map
