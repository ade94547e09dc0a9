// Small maps for the layer tests, as the map writer writes them: box templates of a given ground size with their
// level paths in the string table, and object records placed on a layer record.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "map/core/config/map_records.h"
#include "map/core/config/vellorn_data.h"
#include "platform/core/text_format.h"

namespace hrx::test {

// A template of ground size width x depth centred on its origin, with `levels` level paths "<path>_lod<k>.prefab"
// (none for 0: the template is its path alone).
inline void AddBoxTemplate(HRX::Map::config::VellornData& data, std::int32_t id, const std::string& path, float width,
                           float depth, int levels = 0) {
  namespace config = HRX::Map::config;
  auto& templates = data.modelTemplates;
  auto record = std::make_unique<config::ModelTemplate>();
  record->SetID(id);
  record->prefabPath = path;
  record->bounds = platform::Bounds{{0, 0.5f, 0}, {width / 2, 0.5f, depth / 2}};
  for (int lod = 0; lod < levels; ++lod) {
    record->lodInfo.existedLODs.push_back(lod);
    record->lodInfo.lodPrefabPathIndices.push_back(static_cast<std::int32_t>(templates.stringTables.size()));
    templates.stringTables.push_back(platform::Format("{0}_lod{1}.prefab", path, lod));
  }
  templates.modelTemplates.push_back(std::move(record));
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
