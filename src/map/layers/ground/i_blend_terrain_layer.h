// Marks the ground layers; the map's active ground layer is one of them.
#pragma once

namespace HRX::Map {

class MapLayerBase;

class IBlendTerrainLayer {
 public:
  virtual ~IBlendTerrainLayer() = default;
  virtual MapLayerBase& layer() = 0;
};

}  // namespace HRX::Map
