/*
 * Fills each big tile with its own random scatter of front scenery and records it per level.
 * Templates from the description are first expanded into a table of turns and levels; the tile
 * loop then stores indices into that table with positions local to the tile. A single seeded
 * stream runs through all tiles, so a draw added in one tile shifts everything after it. Every
 * cell gets a record, even when nothing could be placed in it.
 */
#include "sample_front.h"

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/error.h"
#include "platform/core/text_format.h"

namespace HRX::Map::tools {
namespace {

using nlohmann::ordered_json;

constexpr int kFrontLevels = 3;
constexpr int kFrontTurns = 4;

struct FrontScenery {
  std::string path;
  float width = 0;
  float depth = 0;
  int lods = 1;
  TileObjectType type = TileObjectType::StaticObject;
  int perTile = 0;
};

}  // namespace

OptimizedTileFile BuildSampleFrontTiles(std::string_view descriptionJson, int rows, int cols, float tile,
                                        const std::function<bool(platform::Vector2)>& clear) {
  const auto json = ordered_json::parse(descriptionJson);
  std::vector<FrontScenery> scenery;
  for (const auto& entry : json.at("templates")) {
    const auto front = entry.find("front");
    if (front == entry.end()) continue;
    FrontScenery s;
    s.path = entry.at("path").get<std::string>();
    const auto size = entry.at("size").get<std::vector<float>>();
    s.width = size.at(0);
    s.depth = size.at(2);
    s.lods = entry.value("lods", 1);
    s.type = static_cast<TileObjectType>(front->at("type").get<int>());
    s.perTile = front->at("per_tile").get<int>();
    scenery.push_back(s);
  }
  if (scenery.empty()) throw platform::FormatError("the map description needs front scenery");
  OptimizedTileFile file;
  file.version = 3;
  // Template (model m, turn t, level l) at ((m * turns) + t) * levels + l.
  for (const FrontScenery& s : scenery) {
    for (int t = 0; t < kFrontTurns; ++t) {
      for (int l = 0; l < kFrontLevels; ++l) {
        PrefabInitInfo info;
        // Levels beyond the model's own repeat its coarsest prefab, so every turn fills exactly
        // kFrontLevels entries and the index formula holds.
        info.prefabPath = platform::Format("{0}_lod{1}.prefab", s.path, std::min(l, s.lods - 1));
        // A quarter or three-quarter turn swaps the footprint's sides: a 6 by 10 model gets bounds
        // of 10 by 6 at turns 1 and 3.
        const bool across = t % 2 == 1;
        info.boundsWidth = across ? s.depth : s.width;
        info.boundsHeight = across ? s.width : s.depth;
        info.boundsMinX = -info.boundsWidth / 2;
        info.boundsMinZ = -info.boundsHeight / 2;
        info.rotation = platform::Euler(0, 90.0f * static_cast<float>(t), 0);
        file.templates.push_back(info);
      }
    }
  }
  std::mt19937 random(json.at("seed").get<unsigned>() ^ 0xf12u);
  std::uniform_real_distribution<float> unit(0, 1);
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < cols; ++c) {
      OptimizedTileFile::Tile record;
      record.localId = r * cols + c;
      record.lods.resize(kFrontLevels);
      for (std::size_t m = 0; m < scenery.size(); ++m) {
        const FrontScenery& s = scenery[m];
        // Big objects appear in about 35 percent of tiles, decided by one draw per template and
        // tile; other types take no draw here. The count is an upper limit, since positions that
        // `clear` refuses are not tried again.
        const int count = s.type == TileObjectType::BigObject ? (unit(random) < 0.35f ? s.perTile : 0) : s.perTile;
        for (int k = 0; k < count; ++k) {
          // Half the longer side plus 2 keeps the footprint inside its tile at any turn, so an
          // object is listed in one tile only. With a tile of 100 and a 6 by 10 model the margin
          // is 7 and positions run from 7 to 93.
          const float margin = std::max(s.width, s.depth) / 2 + 2;
          const float x = margin + unit(random) * (tile - 2 * margin);
          const float z = margin + unit(random) * (tile - 2 * margin);
          // `clear` expects world coordinates, while the record below keeps x and z relative to
          // the tile.
          if (!clear({static_cast<float>(c) * tile + x, static_cast<float>(r) * tile + z})) continue;
          const int turn = static_cast<int>(unit(random) * kFrontTurns) % kFrontTurns;
          for (int l = 0; l < kFrontLevels; ++l) {
            // Far away only the trees and houses stay.
            if (l == kFrontLevels - 1 && s.type != TileObjectType::StaticObject &&
                s.type != TileObjectType::BigObject) {
              continue;
            }
            // For example, model 2 at turn 1 and level 2 gives (2 * 4 + 1) * 3 + 2 = 29, the place
            // where the loops above pushed that template.
            const auto index = static_cast<std::int16_t>((static_cast<int>(m) * kFrontTurns + turn) * kFrontLevels + l);
            record.lods[static_cast<std::size_t>(l)].childPrefabs.push_back({x, z, index, s.type});
          }
        }
      }
      for (int l = 0; l < kFrontLevels; ++l) {
        record.lods[static_cast<std::size_t>(l)].originalPrefabPath = platform::Format("front/tile_{0}_{1}", c, r);
      }
      // The cell stores the index its record is about to take, so this must come before the push
      // onto tiles. As every cell has a record, the index equals localId.
      file.cells.push_back(static_cast<std::int32_t>(file.tiles.size()));
      file.noObjectCulling.push_back(false);
      file.tiles.push_back(std::move(record));
    }
  }
  return file;
}

}  // namespace HRX::Map::tools
