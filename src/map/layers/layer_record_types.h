// Layer-side types that the map file's layer records hold: rail piece kinds, object tag settings of the complex grid
// decoration layer, and the rectangular ground tile block of the tile-block ground layer.
#pragma once

#include <cstdint>
#include <string>

namespace HRX::Map {

enum class RailObjectType : std::int32_t {
  Rail = 0,
  Tunnel = 1,
};

struct ObjectTagSetting {
  std::string name;
  bool visible = false;
};

// Placement options of decoration objects; it has no fields yet.
struct DecorationObjectPlacementSetting {};

// One rectangular block of ground tiles of one tile type, as the tile-block ground layer's record holds it.
struct TileBlock {
  std::uint16_t minX = 0;
  std::uint16_t minY = 0;
  std::uint16_t width = 0;
  std::uint16_t height = 0;
  std::uint16_t singleTileType = 0;

  TileBlock() = default;
  // Inclusive corners; each stored value keeps its low 16 bits.
  TileBlock(std::int32_t minimumX, std::int32_t minimumY, std::int32_t maximumX, std::int32_t maximumY,
            std::int32_t tileType)
      : minX(static_cast<std::uint16_t>(minimumX)),
        minY(static_cast<std::uint16_t>(minimumY)),
        width(static_cast<std::uint16_t>(maximumX - minimumX + 1)),
        height(static_cast<std::uint16_t>(maximumY - minimumY + 1)),
        singleTileType(static_cast<std::uint16_t>(tileType)) {}
  friend bool operator==(const TileBlock&, const TileBlock&) = default;
};

}  // namespace HRX::Map
