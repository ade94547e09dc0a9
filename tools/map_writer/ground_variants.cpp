#include "ground_variants.h"

#include <sstream>

#include <nlohmann/json.hpp>

#include "platform/core/error.h"

namespace HRX::Map::tools {
namespace {

// The full piece of each type, from the ground's piece list ("path group base mask").
std::vector<std::string> FullPieces(const SampleGround& ground, int groups) {
  std::vector<std::string> paths(static_cast<std::size_t>(groups));
  std::istringstream lines(ground.piecesText);
  std::string path;
  int group = 0;
  int base = 0;
  int mask = 0;
  while (lines >> path >> group >> base >> mask) {
    if (mask == 15 && group >= 0 && group < groups && paths[static_cast<std::size_t>(group)].empty()) {
      paths[static_cast<std::size_t>(group)] = path;
    }
  }
  for (const std::string& found : paths) {
    if (found.empty()) throw platform::FormatError("a ground type has no full piece");
  }
  return paths;
}

// Replaces the blended record by `made`, keeping its place, id, origin and levels.
template <typename Record>
Record& Replace(config::VellornData& data, std::unique_ptr<Record> made) {
  for (auto& layer : data.map.mapLayers) {
    auto* blended = dynamic_cast<config::BlendTerrainLayerData*>(layer.get());
    if (!blended) continue;
    made->SetID(blended->id());
    made->name = blended->name;
    made->origin = blended->origin;
    made->config = blended->config;
    made->tileWidth = blended->tileWidth;
    made->tileHeight = blended->tileHeight;
    made->rows = blended->rows;
    made->cols = blended->cols;
    made->useGeneratedLOD = blended->useGeneratedLOD;
    Record& kept = *made;
    layer = std::move(made);
    return kept;
  }
  throw platform::FormatError("the map has no blended ground to replace");
}

// These grounds have one tile level, LOD 0, and then the generated levels: the blended ground's other tile levels
// are dropped so that its generated levels follow LOD 0 (a configuration with more levels than that would leave the
// ground empty past LOD 0).
template <typename Record>
void KeepOneTileLevel(Record& record, const SampleGround& ground) {
  if (!record.config) return;
  auto& levels = record.config->lodConfigs;
  const std::size_t generated = ground.lods.settings.size();
  if (generated == 0 || levels.size() <= generated + 1) return;
  levels.erase(levels.begin() + 1, levels.end() - static_cast<std::ptrdiff_t>(generated));
}

template <typename Record>
void FillTiles(Record& record, const SampleGround& ground, int groups) {
  KeepOneTileLevel(record, ground);
  record.tilePrefabPaths = {""};
  for (const std::string& path : FullPieces(ground, groups)) record.tilePrefabPaths.push_back(path);
  record.tiles.assign(static_cast<std::size_t>(record.rows * record.cols), 0);
  for (int r = 0; r < record.rows; ++r) {
    for (int c = 0; c < record.cols; ++c) {
      record.tiles[static_cast<std::size_t>(c + r * record.cols)] =
          static_cast<std::uint16_t>(ground.tileGroups[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)] + 1);
    }
  }
}

}  // namespace

int SampleGroundTypes(std::string_view descriptionJson) {
  const auto json = nlohmann::ordered_json::parse(descriptionJson);
  return static_cast<int>(json.at("ground_groups").size());
}

void UseSimpleGround(config::VellornData& data, const SampleGround& ground, int groups) {
  auto& record = Replace(data, std::make_unique<config::SimpleBlendTerrainLayerData>());
  FillTiles(record, ground, groups);
}

void UseTileBlockGround(config::VellornData& data, const SampleGround& ground, int groups) {
  auto& record = Replace(data, std::make_unique<config::TileBlockTerrainLayerData>());
  FillTiles(record, ground, groups);
  const auto n = static_cast<std::uint16_t>(record.tilePrefabPaths.size());
  const auto at = [&](int c, int r) -> std::uint16_t& { return record.tiles[static_cast<std::size_t>(c + r * record.cols)]; };
  // Greedy rectangles, row by row: as wide as the type runs, then as deep as whole rows of it follow.
  for (int r = 0; r < record.rows; ++r) {
    for (int c = 0; c < record.cols; ++c) {
      const std::uint16_t type = at(c, r);
      if (type == 0 || type >= n) continue;
      int w = 1;
      while (c + w < record.cols && at(c + w, r) == type) ++w;
      int h = 1;
      const auto rowMatches = [&](int row) {
        for (int k = 0; k < w; ++k) {
          if (at(c + k, row) != type) return false;
        }
        return true;
      };
      while (r + h < record.rows && rowMatches(r + h)) ++h;
      if (w < 2 || h < 2) continue;
      const auto value = static_cast<std::uint16_t>(n + record.tileBlocks.size());
      record.tileBlocks.emplace_back(c, r, c + w - 1, r + h - 1, type);
      for (int y = r; y < r + h; ++y) {
        for (int x = c; x < c + w; ++x) at(x, y) = value;
      }
    }
  }
  for (int type = 1; type < n; ++type) {
    const float u0 = static_cast<float>(type - 1) / static_cast<float>(groups);
    const float u1 = static_cast<float>(type) / static_cast<float>(groups);
    record.singleTileTypeAtlasUVMappings[type] = {{u0, 0}, {u0, 1}, {u1, 1}, {u1, 0}};
    record.singleTileTypeAtlasMaterialMappings[type] = kGroundAtlasMaterial;
  }
}

}  // namespace HRX::Map::tools
