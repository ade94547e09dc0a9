/*
 * Builds the ground layer, its prefab table and the text lists that describe the pieces, all from
 * one JSON description. A noise field gives each grid corner a group level, and the levels at a
 * tile's four corners pick its blend piece; tiles near the hill also get height samples. The group
 * that covers each tile is kept in tileGroups, which the far levels read afterwards to colour
 * their larger blocks, so the tile loop has to finish first. The seed fixes both the noise and the
 * choice of variations.
 */
#include "sample_ground.h"

#include <algorithm>
#include <cmath>
#include <random>

#include <nlohmann/json.hpp>

#include "platform/core/error.h"
#include "platform/core/text_format.h"

namespace HRX::Map::tools {
namespace {

using nlohmann::ordered_json;

// Returns a reference into the given object, which must outlive it. A missing key raises a
// FormatError that names the key.
const ordered_json& GroundNeed(const ordered_json& object, const char* key) {
  auto it = object.find(key);
  if (it == object.end()) throw platform::FormatError(platform::Format("the map description needs \"{0}\"", key));
  return *it;
}

// The sum of the four corner bits, so a mask equals it exactly when all corners share the top
// level.
constexpr int kFullTile = 15;
// The order must match the `corners` array in the tile loop, because both are indexed by the same
// k.
constexpr int kCornerBits[4] = {1, 2, 4, 8};  // (0, 0), (1, 0), (0, 1), (1, 1) of a tile

// A smooth value in [0, 1) from a few sine waves with seeded phases.
struct GroundNoise {
  explicit GroundNoise(unsigned seed) {
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> phase(0, 6.2831853f);
    for (auto& p : phases) p = phase(random);
  }
  // The sines add up to a value from -3 to 3, which is mapped onto 0 to 1. The cap below 1 matters
  // to the caller, which multiplies by the number of groups and truncates: with 4 groups the
  // highest level is 3, not 4.
  float operator()(float x, float z) const {
    const float v = std::sin(x * 0.0021f + phases[0]) + std::sin(z * 0.0017f + phases[1]) +
                    0.5f * std::sin((x + z) * 0.0043f + phases[2]) + 0.5f * std::sin((x - z) * 0.0037f + phases[3]);
    return std::clamp((v + 3) / 6, 0.0f, 0.9999f);
  }
  float phases[4];
};

std::string PiecePath(const std::string& group, int index, int subType) {
  return platform::Format(subType > 0 ? "ground/{0}_{1}_b.prefab" : "ground/{0}_{1}.prefab", group, index);
}

}  // namespace

// Ids are taken from `nextId`, first one per tile in row order and then one for the layer, so the
// counter advances by rows * cols + 1.
SampleGround BuildSampleGround(std::string_view descriptionJson, int& nextId) {
  const auto json = ordered_json::parse(descriptionJson);
  const auto& size = GroundNeed(json, "size");
  const float width = size.at(0).get<float>();
  const float height = size.at(1).get<float>();
  const float tile = GroundNeed(json, "ground_tile").get<float>();
  const auto names = GroundNeed(json, "ground_groups").get<std::vector<std::string>>();
  const auto& groundJson = GroundNeed(json, "ground");
  const int alternatives = groundJson.value("alternatives", 0);
  const auto lodBlocks = groundJson.value("lod_blocks", std::vector<int>{});
  const auto& hill = GroundNeed(groundJson, "hill");
  const float hillX = hill.at("centre").at(0).get<float>();
  const float hillZ = hill.at("centre").at(1).get<float>();
  const float hillRadius = hill.at("radius").get<float>();
  const float hillHeight = hill.at("height").get<float>();
  const int resolution = hill.at("resolution").get<int>();
  // Tile size and resolution are used as divisors below, and an empty group list would leave no
  // level to pick.
  if (names.empty() || tile <= 0 || resolution < 1 || alternatives < 0 || alternatives > 16) {
    throw platform::FormatError("the ground needs groups, a tile size, a resolution and at most 16 alternatives");
  }
  const unsigned seed = GroundNeed(json, "seed").get<unsigned>();
  const GroundNoise noise(seed);
  std::mt19937 random(seed ^ 0x5eedu);
  const int groups = static_cast<int>(names.size());

  SampleGround ground;
  // Every group: the blend pieces 1 to 14 over the group below it, the full tile 15, each with a variation, and the
  // alternative full tiles.
  for (int g = 0; g < groups; ++g) {
    config::PrefabGroup group;
    group.id = g;
    // The lowest group has nothing beneath it and names itself as its base.
    const int base = std::max(g - 1, 0);
    for (int index = 0; index <= kFullTile + alternatives; ++index) {
      // Index 0 gets an entry without a path so that a piece's position in prefabPaths equals its
      // index. No tile uses it, since a mask has at least one bit set.
      config::PrefabSubGroup entry;
      if (index > 0) {
        entry.prefabPath = PiecePath(names[static_cast<std::size_t>(g)], index, 0);
        // The last column is the corner mask the piece covers. Alternatives are full tiles too, so
        // index 17 is listed with mask 15.
        ground.piecesText += platform::Format("{0} {1} {2} {3}\n", entry.prefabPath, g, base, std::min(index, kFullTile));
      }
      if (index > 0 && index <= kFullTile) {
        // The variation sits in slot 1, matching the subTypeIndex of 1 that the tile loop sets.
        // Alternatives have no variation, and the loop never gives them that sub-type.
        entry.subGroupPrefabPaths = {"", PiecePath(names[static_cast<std::size_t>(g)], index, 1)};
        ground.piecesText +=
            platform::Format("{0} {1} {2} {3}\n", entry.subGroupPrefabPaths[1], g, base, index);
      }
      group.prefabPaths.push_back(std::move(entry));
    }
    ground.pieces.groups.push_back(std::move(group));
  }

  auto layer = std::make_unique<config::BlendTerrainLayerData>();
  layer->name = "LayerGround";
  // Rounding up covers the whole map: a height of 1000 with tiles of 180 gives 6 rows, the last
  // one reaching past the edge.
  layer->rows = static_cast<int>(std::ceil(height / tile));
  layer->cols = static_cast<int>(std::ceil(width / tile));
  layer->tileWidth = tile;
  layer->tileHeight = tile;
  layer->useGeneratedLOD = !lodBlocks.empty();
  layer->useTileHeight = true;
  layer->getGroundHeightInGame = true;
  // The list has to be set before the loop pushes through it.
  layer->usedTilePrefabPaths = std::vector<std::string>{};
  for (const auto& group : ground.pieces.groups) {
    for (const auto& entry : group.prefabPaths) {
      if (!entry.prefabPath.empty()) layer->usedTilePrefabPaths->push_back(entry.prefabPath);
      for (const auto& path : entry.subGroupPrefabPaths) {
        if (!path.empty()) layer->usedTilePrefabPaths->push_back(path);
      }
    }
  }
  // Depends on the grid corner alone, so tiles that share a corner get the same level there and
  // their blends fit together.
  const auto level = [&](int cx, int cz) {
    return static_cast<int>(noise(static_cast<float>(cx) * tile, static_cast<float>(cz) * tile) * static_cast<float>(groups));
  };
  // A smooth dome, (1 - d²)² times the height: full height at the centre, 0.5625 of it at half the
  // radius, and zero with no slope at the rim, so the hill runs into flat ground without a crease.
  const auto hillAt = [&](float x, float z) {
    const float d = std::hypot(x - hillX, z - hillZ) / hillRadius;
    if (d >= 1) return 0.0f;
    const float t = 1 - d * d;
    return hillHeight * t * t;
  };
  std::uniform_int_distribution<int> coin(0, 3);
  ground.tileGroups.assign(static_cast<std::size_t>(layer->rows), std::vector<int>(static_cast<std::size_t>(layer->cols)));
  for (int r = 0; r < layer->rows; ++r) {
    for (int c = 0; c < layer->cols; ++c) {
      const int corners[4] = {level(c, r), level(c + 1, r), level(c, r + 1), level(c + 1, r + 1)};
      const int top = *std::max_element(std::begin(corners), std::end(corners));
      int mask = 0;
      // Marks the corners at the tile's highest level. Corners {2, 2, 1, 2} give top 2 and mask 1
      // + 2 + 8 = 11, which is piece 11 of group 2.
      for (int k = 0; k < 4; ++k) mask |= corners[k] == top ? kCornerBits[k] : 0;
      auto entry = std::make_unique<config::BlendTerrainTileData>();
      entry->SetID(nextId++);
      entry->type = top;
      entry->index = mask;
      // Drawn for every tile, whichever branch follows. A roll of 0 turns a full tile into an
      // alternative, if there are any, and a roll of 1 picks the variation.
      const int roll = coin(random);
      if (mask == kFullTile && alternatives > 0 && roll == 0) {
        // Alternatives follow the full tile in the group's list: with 3 of them the index is 16,
        // 17 or 18.
        entry->index = kFullTile + 1 + static_cast<int>(random() % static_cast<unsigned>(alternatives));
      } else {
        entry->subTypeIndex = roll == 1 ? 1 : 0;
      }
      // A blended tile counts as the group below its top, so the tile with top 2 and mask 11 is
      // stored as 1. The far levels see only this value, not the mask.
      ground.tileGroups[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)] = mask == kFullTile ? top : std::max(top - 1, 0);
      // Tiles the hill reaches carry its heights, sampled on the world grid so that neighbours meet.
      const float x0 = static_cast<float>(c) * tile;
      const float z0 = static_cast<float>(r) * tile;
      // Clamping the hill's centre to the tile's square gives the nearest point of the tile, so a
      // tile is caught even if only an edge or corner of it lies within the radius. If the centre
      // is inside the tile, the distance is 0.
      if (std::hypot(std::clamp(hillX, x0, x0 + tile) - hillX, std::clamp(hillZ, z0, z0 + tile) - hillZ) < hillRadius) {
        std::vector<float> heights;
        std::string line = platform::Format("{0} {1}", c, r);
        // Gives (resolution + 1)² samples, x running fastest. Both ends are included, so
        // neighbouring tiles each carry the samples of their shared border.
        for (int j = 0; j <= resolution; ++j) {
          for (int i = 0; i <= resolution; ++i) {
            const float h = hillAt(x0 + tile * static_cast<float>(i) / static_cast<float>(resolution),
                                   z0 + tile * static_cast<float>(j) / static_cast<float>(resolution));
            heights.push_back(h);
            line += platform::Format(" {0}", h);
          }
        }
        entry->heights = std::move(heights);
        ground.heightsText += line + "\n";
      }
      layer->tiles.push_back(std::move(entry));
    }
  }

  // Far levels: blocks of tiles, each one flat piece coloured at its tile corners by the four tiles around each
  // corner, so that neighbouring pieces meet in the same colours; a half turn is applied to every piece when it is
  // placed, so the corners are listed turned back.
  for (std::size_t l = 0; l < lodBlocks.size(); ++l) {
    const int block = lodBlocks[l];
    if (block < 1) throw platform::FormatError("a far ground level needs a block of at least one tile");
    TerrainLODFile::Grid grid;
    // Rounds up so that a partial block still gets a piece: 10 columns in blocks of 4 make 3
    // columns of pieces.
    grid.cols = (layer->cols + block - 1) / block;
    grid.rows = (layer->rows + block - 1) / block;
    for (int y = 0; y < grid.rows; ++y) {
      for (int x = 0; x < grid.cols; ++x) {
        const std::string path = platform::Format("ground/far_{0}_{1}_{2}.prefab", block, x, y);
        // The line opens with the path, the piece's side length and its corners per side; a block
        // of 4 has 5 per side, so 25 corners with four groups each follow.
        std::string line = platform::Format("{0} {1} {2}", path, tile * static_cast<float>(block), block + 1);
        // Corners on or past the map's edge ask for tiles that don't exist; clamping repeats the
        // nearest border tile instead of reading outside tileGroups.
        const auto groupAt = [&](int c, int r) {
          r = std::clamp(r, 0, layer->rows - 1);
          c = std::clamp(c, 0, layer->cols - 1);
          return ground.tileGroups[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)];
        };
        for (int j = block; j >= 0; --j) {
          for (int i = block; i >= 0; --i) {
            const int cz = y * block + j;
            const int cx = x * block + i;
            line += platform::Format(" {0} {1} {2} {3}", groupAt(cx - 1, cz - 1), groupAt(cx, cz - 1),
                                     groupAt(cx - 1, cz), groupAt(cx, cz));
          }
        }
        ground.lodPiecesText += line + "\n";
        const float half = tile * static_cast<float>(block) / 2;
        // The cell's position is the block's centre: for tiles of 10 in blocks of 4, x = 1 lies at
        // 40 + 20 = 60. The path index is the current size of paths, so the path must be pushed
        // after this. Paths are shared by all grids, so the index keeps counting from one far
        // level to the next.
        grid.cells.push_back({{static_cast<float>(x * block) * tile + half, 0, static_cast<float>(y * block) * tile + half},
                              static_cast<std::int32_t>(ground.lods.paths.size())});
        ground.lods.paths.push_back(path);
      }
    }
    ground.lods.grids.push_back(std::move(grid));
    ground.lods.settings.push_back({0, block, block});
  }
  layer->SetID(nextId++);
  ground.layer = std::move(layer);
  return ground;
}

}  // namespace HRX::Map::tools
