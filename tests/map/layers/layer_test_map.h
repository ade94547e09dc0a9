// Small maps for the layer tests, as the map writer writes them: box templates of a given ground size with their
// level paths in the string table, and object records placed on a layer record.
#pragma once

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "map/core/config/map_records.h"
#include "map/core/config/vellorn_data.h"
#include "platform/core/text_format.h"

namespace hrx::test {

// A template of ground size width x depth centred on its origin that exists at the given levels, ascending, each
// with the path "<path>_lod<k>.prefab"; a level index between them takes the path of the nearest level below. No
// levels: the template is its path alone.
inline void AddBoxTemplate(HRX::Map::config::VellornData& data, std::int32_t id, const std::string& path, float width,
                           float depth, const std::vector<std::int32_t>& levels = {}) {
  namespace config = HRX::Map::config;
  auto& templates = data.modelTemplates;
  auto record = std::make_unique<config::ModelTemplate>();
  record->SetID(id);
  record->prefabPath = path;
  record->bounds = platform::Bounds{{0, 0.5f, 0}, {width / 2, 0.5f, depth / 2}};
  record->lodInfo.existedLODs = levels;
  if (!levels.empty()) {
    std::int32_t level = levels.front();
    for (std::int32_t index = 0; index <= levels.back(); ++index) {
      if (std::find(levels.begin(), levels.end(), index) != levels.end()) level = index;
      record->lodInfo.lodPrefabPathIndices.push_back(static_cast<std::int32_t>(templates.stringTables.size()));
      templates.stringTables.push_back(platform::Format("{0}_lod{1}.prefab", path, level));
    }
  }
  templates.modelTemplates.push_back(std::move(record));
}

// The path a template of AddBoxTemplate gives for a level it has.
inline std::string LevelPath(const std::string& path, int level) {
  return platform::Format("{0}_lod{1}.prefab", path, level);
}

// A model record of that template at (x, 0, z).
template <typename Record = HRX::Map::config::ModelData>
Record& AddModelRecord(HRX::Map::config::MapObjectLayerData& layer, std::int32_t id, std::int32_t templateID, float x,
                       float z) {
  auto record = std::make_unique<Record>();
  record->SetID(id);
  record->modelTemplateID = templateID;
  record->position = {x, 0, z};
  Record& placed = *record;
  layer.objects.push_back(std::move(record));
  return placed;
}

// A layer record's levels, starting at the given zooms with no band.
inline void SetLevels(HRX::Map::config::MapLayerData& layer, const std::vector<float>& changeZooms) {
  HRX::Map::config::MapLayerLODConfig config;
  config.lodConfigs.clear();
  for (const float zoom : changeZooms) {
    config.lodConfigs.push_back({.name = "", .changeZoom = zoom, .changeZoomThreshold = 0});
  }
  layer.config = config;
}

}  // namespace hrx::test
