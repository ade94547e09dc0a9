/*
 * Scatters scenery over the whole map from a seeded random stream and files each object under the
 * big tiles its template bounds overlap. The description's templates are read first and expanded
 * into a table of turns and levels, which the placement loop then uses both for bounds and for the
 * indices it stores. Objects gather in a map keyed by cell, which is flattened into the tile list
 * at the end.
 */
#include "sample_decoration.h"

#include <cmath>
#include <map>
#include <random>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/error.h"
#include "platform/core/text_format.h"

namespace HRX::Map::tools {
namespace {

constexpr int kLevels = 3;
constexpr int kTurns = 4;

struct Scenery {
  std::string path;
  float width = 0;
  float depth = 0;
  int lods = 1;
  TileObjectType type = TileObjectType::StaticObject;
};

}  // namespace

SampleDecoration BuildSampleDecoration(std::string_view descriptionJson, int rows, int cols, float tile,
                                       const std::function<bool(platform::Vector2)>& clear) {
  const auto json = nlohmann::ordered_json::parse(descriptionJson);
  std::vector<Scenery> scenery;
  for (const auto& entry : json.at("templates")) {
    const auto front = entry.find("front");
    // Only templates with a "front" entry count as scenery. The table's model number m is
    // therefore a position in this filtered list, not in the JSON array.
    if (front == entry.end()) continue;
    Scenery s;
    s.path = entry.at("path").get<std::string>();
    const auto size = entry.at("size").get<std::vector<float>>();
    s.width = size.at(0);
    s.depth = size.at(2);
    s.lods = entry.value("lods", 1);
    // Decorations that an NPC hides stay decorations; the rest stands as ordinary objects.
    const int type = front->at("type").get<int>();
    s.type = type <= 1 ? static_cast<TileObjectType>(type) : TileObjectType::StaticObject;
    scenery.push_back(s);
  }
  if (scenery.empty()) throw platform::FormatError("the map description needs scenery for the decoration layer");
  SampleDecoration out;
  out.header.minorVersion = 3;
  // Template (model m, turn t, level l) at ((m * turns) + t) * levels + l.
  for (const Scenery& s : scenery) {
    for (int t = 0; t < kTurns; ++t) {
      for (int l = 0; l < kLevels; ++l) {
        PrefabInitInfo info;
        // A model with fewer levels repeats its coarsest one: with 2 lods the three levels use
        // _lod0, _lod1 and _lod1. The table thus keeps kLevels entries per turn, as the index
        // formula needs.
        info.prefabPath = platform::Format("{0}_lod{1}.prefab", s.path, std::min(l, s.lods - 1));
        const bool across = t % 2 == 1;
        info.boundsWidth = across ? s.depth : s.width;
        info.boundsHeight = across ? s.width : s.depth;
        info.boundsMinX = -info.boundsWidth / 2;
        info.boundsMinZ = -info.boundsHeight / 2;
        info.rotation = platform::Euler(0, 90.0f * static_cast<float>(t) + 45, 0);
        info.scale = {1.15f, 1.15f, 1.15f};
        out.header.templates.push_back(info);
      }
    }
  }
  out.header.noObjectCulling.assign(static_cast<std::size_t>(rows * cols), false);
  std::map<int, ComplexGridBigTileData> tiles;  // by x + y * cols
  // The constant gives this layer a stream of its own from the shared map seed. Adding, removing
  // or reordering draws below changes every later object.
  std::mt19937 random(json.at("seed").get<unsigned>() ^ 0xdec0u);
  std::uniform_real_distribution<float> unit(0, 1);
  // This counts attempts, not placed objects: a rejected position is skipped without a retry.
  const int count = json.at("model_count").get<int>();
  const float width = static_cast<float>(cols) * tile;
  const float height = static_cast<float>(rows) * tile;
  std::int32_t viewID = 0;
  for (int i = 0; i < count; ++i) {
    const std::size_t m = static_cast<std::size_t>(i) % scenery.size();
    const Scenery& s = scenery[m];
    // Every fourth object stands on a tile border, so that the shared views are seen.
    float x = unit(random) * width;
    float z = unit(random) * height;
    // With a tile of 100, an x of 130 is pulled to the border at 100 and then lands between 98 and
    // 102. Near the map's edges this can leave the map, hence the check on x below.
    if (i % 4 == 0) x = std::round(x / tile) * tile + (unit(random) - 0.5f) * 4;
    if (!clear({x, z}) || x < 0 || x >= width) continue;
    // The modulo keeps the turn within 0 to 3 even if the float draw rounds up to 1.
    const int turn = static_cast<int>(unit(random) * kTurns) % kTurns;
    const PrefabInitInfo& info = out.header.templates[static_cast<std::size_t>((m * kTurns + turn) * kLevels)];
    const float x0 = x + info.boundsMinX;
    const float z0 = z + info.boundsMinZ;
    // The bounds become an inclusive range of cells, cut off at the map's edges. With a tile of
    // 100, bounds from 196 to 202 give columns 1 to 2.
    const int c0 = std::max(static_cast<int>(std::floor(x0 / tile)), 0);
    const int c1 = std::min(static_cast<int>(std::floor((x0 + info.boundsWidth) / tile)), cols - 1);
    const int r0 = std::max(static_cast<int>(std::floor(z0 / tile)), 0);
    const int r1 = std::min(static_cast<int>(std::floor((z0 + info.boundsHeight) / tile)), rows - 1);
    ++viewID;
    for (int r = r0; r <= r1; ++r) {
      for (int c = c0; c <= c1; ++c) {
        ComplexGridBigTileData& data = tiles[c + r * cols];
        data.objectsOfEachLOD.resize(kLevels);
        for (int l = 0; l < kLevels; ++l) {
          // The last level keeps static objects only; for other types its list is left without
          // them, but the level itself still exists.
          if (l == kLevels - 1 && s.type != TileObjectType::StaticObject) continue;
          const auto index = static_cast<std::int16_t>((static_cast<int>(m) * kTurns + turn) * kLevels + l);
          // Positions are relative to the tile that lists them, so a neighbour's copy may lie
          // outside 0 to tile: x = 199 is stored as 99 in column 1 and as -1 in column 2. The view
          // id is the same in both.
          data.objectsOfEachLOD[static_cast<std::size_t>(l)].push_back(
              {x - static_cast<float>(c) * tile, z - static_cast<float>(r) * tile, viewID, index, s.type});
        }
      }
    }
  }
  // The map's key order makes the list run row by row, and tiles that no object touches are left
  // out.
  for (auto& [cell, data] : tiles) out.tiles.tiles.push_back({cell % cols, cell / cols, std::move(data)});
  return out;
}

}  // namespace HRX::Map::tools
