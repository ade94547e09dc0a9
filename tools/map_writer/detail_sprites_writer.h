// Writes a map's two ground detail sprite files: the sprite file (groups of template paths, fade heights, the grid and
// each sub-cell's group) and the spawn-point file (each sub-cell's keys). The sample map builds both from the
// "detail_sprites" part of its description.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/binary_io.h"

namespace HRX::Map::tools {

struct DetailSpritesFiles {
  std::vector<std::vector<std::string>> groups;  // template paths of each group
  float alpha0Height = 18;                       // fully clear at and above
  float alpha1Height = 17;                       // fully drawn at and below
  bool crossfading = true;
  bool updateScale = true;
  std::int32_t rows = 0;
  std::int32_t cols = 0;
  float tileSize = 0;
  float gridSize = 0;
  std::int32_t spriteCountPerGrid = 5;
  std::vector<std::uint8_t> groupIndices;  // by sub-cell index gx + gy * (cols * sub-cells per tile side)
  std::vector<std::int32_t> keyOffsets;    // by sub-cell index; negative for a sub-cell without sprites
  std::vector<std::uint8_t> keys;          // at each offset: a key count, then the keys

  platform::Bytes WriteSprites() const;
  platform::Bytes WriteSpawnPoints() const;
};

// The sample's detail sprites from the description's "detail_sprites" object, over the map's "size"; nothing when the
// description has none. Raises FormatError for a grid the sprites cannot use.
std::optional<DetailSpritesFiles> BuildSampleDetailSprites(std::string_view descriptionJson);

}  // namespace HRX::Map::tools
