/*
 * Builds the sample map's detail sprites from its JSON description and writes them as two binary
 * files. The builder splits the map into tiles and the tiles into cells, and gives each cell a
 * group and, unless it is bare, a run of random keys. The sprites file holds the groups and the
 * grid, the spawn point file the offsets and keys, so both have to come from the same build to fit
 * together.
 */
#include "detail_sprites_writer.h"

#include <algorithm>
#include <cmath>
#include <random>

#include <nlohmann/json.hpp>

#include "map/core/file/map_file_io.h"
#include "platform/core/error.h"
#include "platform/core/text_format.h"


namespace HRX::Map::tools {

namespace {

// Together these allow at most 40 * 18 = 720 cells a side, or 518400 in all. Even with 255 keys
// and a count byte in every cell, the offsets stay within 32 bits.
constexpr int kMaxTiles = 40;
constexpr int kMaxSubcellsPerTileSide = 18;

}  // namespace

// The values go out without names or tags, so the order and width of these writes are the format.
platform::Bytes DetailSpritesFiles::WriteSprites() const {
  platform::BinaryWriter w;
  w.WriteI32(1);
  w.WriteI32(0);
  w.WriteI32(static_cast<std::int32_t>(groups.size()));
  for (const auto& group : groups) MapFileIO::WriteStringArray(w, group);
  w.WriteF32(alpha0Height);
  w.WriteF32(alpha1Height);
  w.WriteBool(crossfading);
  w.WriteBool(updateScale);
  MapFileIO::WriteString(w, "");
  w.WriteI32(rows);
  w.WriteI32(cols);
  w.WriteF32(tileSize);
  w.WriteF32(gridSize);
  w.WriteI32(spriteCountPerGrid);
  // No count is written ahead of these bytes; there is one for each cell, and the number of cells
  // follows from the rows, columns and the two sizes above.
  w.WriteBytes(groupIndices);
  return w.Take();
}

platform::Bytes DetailSpritesFiles::WriteSpawnPoints() const {
  platform::BinaryWriter w;
  w.WriteI32(1);
  w.WriteI32(0);
  MapFileIO::WriteIntArray(w, keyOffsets);
  // The key count is written here because the bytes after it do not tell their own length.
  w.WriteI32(static_cast<std::int32_t>(keys.size()));
  w.WriteBytes(keys);
  return w.Take();
}

std::optional<DetailSpritesFiles> BuildSampleDetailSprites(std::string_view descriptionJson) {
  // Parsing without exceptions lets broken JSON be reported as a FormatError, like the other
  // faults of the description found here.
  const auto json = nlohmann::ordered_json::parse(descriptionJson, nullptr, false);
  if (json.is_discarded() || !json.is_object()) throw platform::FormatError("the map description is not a JSON object");
  const auto found = json.find("detail_sprites");
  if (found == json.end()) return std::nullopt;
  const auto& part = *found;
  const auto size = json.at("size").get<std::vector<float>>();

  DetailSpritesFiles files;
  files.groups = part.at("groups").get<std::vector<std::vector<std::string>>>();
  const auto heights = part.at("alpha_heights").get<std::vector<float>>();
  files.alpha0Height = heights.at(0);
  files.alpha1Height = heights.at(1);
  files.tileSize = part.at("tile").get<float>();
  files.gridSize = part.at("grid").get<float>();
  // Rounded up, so a part tile at the edge still counts: a size of 100 with tiles of 32 gives 4
  // columns.
  files.cols = static_cast<std::int32_t>(std::ceil(size.at(0) / files.tileSize));
  files.rows = static_cast<std::int32_t>(std::ceil(size.at(1) / files.tileSize));
  // The cells along one tile side, rounded down: a tile of 64 with a grid of 3.5 gives 18, the
  // most that is allowed.
  const int a = static_cast<int>(std::floor(files.tileSize / files.gridSize));
  if (files.rows > kMaxTiles || files.cols > kMaxTiles || a < 1 || a > kMaxSubcellsPerTileSide) {
    throw platform::FormatError(platform::Format("detail sprites need at most {0} tiles and {1} sub-cells a tile side",
                                                 kMaxTiles, kMaxSubcellsPerTileSide));
  }
  // A group index is stored in one byte.
  if (files.groups.empty() || files.groups.size() > 255)
    throw platform::FormatError("detail sprites need 1 to 255 groups");
  const auto keyCount = part.at("keys_per_cell").get<std::vector<int>>();
  const float bareShare = part.value("bare_share", 0.0f);
  // The same seed repeats the same sprites with the same standard library. Every draw below moves
  // the generator on, so adding or reordering one changes everything after it.
  std::mt19937 random(json.at("seed").get<unsigned>() ^ 0x5eed5u);
  // The number of keys in a cell is stored in one byte, hence the limits.
  std::uniform_int_distribution<int> keysIn(std::clamp(keyCount.at(0), 0, 255), std::clamp(keyCount.at(1), 0, 255));
  std::uniform_int_distribution<int> key(0, 255);
  std::uniform_real_distribution<float> unit(0, 1);
  // Groups follow broad bands across the map, so that one kind of dressing covers a whole meadow.
  const float phase = unit(random) * 6.2831853f;
  const int width = files.cols * a;
  const int height = files.rows * a;
  const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
  files.groupIndices.resize(count);
  files.keyOffsets.resize(count);
  for (int gy = 0; gy < height; ++gy) {
    for (int gx = 0; gx < width; ++gx) {
      const std::size_t index =
          static_cast<std::size_t>(gx) + static_cast<std::size_t>(gy) * static_cast<std::size_t>(width);
      const float x = static_cast<float>(gx) * files.gridSize;
      const float z = static_cast<float>(gy) * files.gridSize;
      // The two sines add up to between -2 and 2, which becomes a share from 0 to 1. With three
      // groups a share of 0.5 picks group 1; a share of 1 would give 3 and is held at 2.
      const float band = (std::sin(x * 0.004f + phase) + std::sin(z * 0.003f - phase) + 2) / 4;
      files.groupIndices[index] = static_cast<std::uint8_t>(std::min<std::size_t>(
          static_cast<std::size_t>(band * static_cast<float>(files.groups.size())), files.groups.size() - 1));
      if (unit(random) < bareShare) {
        // A bare cell still has its group but adds nothing to the keys; -1 sets it apart from a
        // cell with zero keys, which has an offset and a count byte of 0.
        files.keyOffsets[index] = -1;
        continue;
      }
      // The offset points at the count byte, with the keys right behind it. If the first cell has
      // 3 keys, its offset is 0 and the next cell that is not bare starts at 4.
      files.keyOffsets[index] = static_cast<std::int32_t>(files.keys.size());
      const int keys = keysIn(random);
      files.keys.push_back(static_cast<std::uint8_t>(keys));
      for (int k = 0; k < keys; ++k) files.keys.push_back(static_cast<std::uint8_t>(key(random)));
    }
  }
  return files;
}

}  // namespace HRX::Map::tools
