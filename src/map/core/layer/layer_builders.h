// The parts a map layer is built with from its record: the coordinate converter of its grid and its model LOD
// groups. Each is defined beside what it builds.
#pragma once

#include <cstdint>
#include <memory>

namespace HRX::Map {

namespace config {
enum class GridType : std::int32_t;
class MapLayerData;
}  // namespace config

class MapLayerCoordinateConverter;
class ModelLODGroupManager;

class LayerBuilders {
 public:
  // A new converter for the grid type; null for a type the map does not know.
  static std::unique_ptr<MapLayerCoordinateConverter> GetMapLayerCoordinateConverter(config::GridType shape);
  // One model LOD group per group of the layer record, in record order, with the record's id, level, combine flag and
  // leader; an empty manager for a record without groups.
  static std::unique_ptr<ModelLODGroupManager> CreateLODGroupManager(const config::MapLayerData& layerData);
};

}  // namespace HRX::Map
