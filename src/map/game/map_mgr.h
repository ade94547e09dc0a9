// The facade through which the game logic drives the world map. There is at most one current map; the facade
// always works on that one. Main thread only.
#pragma once

#include "map/game/map_layer.h"
#include "platform/render/camera.h"

namespace HRX::Map {

class MapMgr {
 public:
  // Subscription to the level-of-detail changes of the current map. Handlers go to the map's level-of-detail
  // wrapper; while there is no current map or it has no such wrapper, adding and removing do nothing.
  class LODChangeEvent {
   public:
    void Add(const MapLayerLOD::LODChangedHandler& handler) const;
    void Remove(const MapLayerLOD::LODChangedHandler& handler) const;
  };
  static LODChangeEvent MapLODChangeEvent() { return {}; }

  // True while the map engine has a current map.
  static bool IsLoaded();
  // The level of detail of the map's level-of-detail wrapper; 0 when there is none.
  static int CurrentLod();
  // The first camera of the current map's camera group (of the camera manager's while no map has one); null before
  // the map cameras are set up.
  static platform::Camera* MapCamera();
};

}  // namespace HRX::Map
