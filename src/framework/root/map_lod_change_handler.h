// Hears the world map's level-of-detail changes through MapLodChangeRegistry.
#pragma once

namespace HRX {

class IMapLodChangeHandler {
 public:
  virtual ~IMapLodChangeHandler() = default;
  // The map's new level of detail and the map camera's height.
  virtual void OnLodChange(int lod, float height) = 0;
};

}  // namespace HRX
