// Internal to the map facade: the state its load, unload and camera set-up fill, which the queries read.
#pragma once

#include <memory>

#include "map/game/map_layer.h"

namespace HRX::Map {

struct MapMgrState {
  std::unique_ptr<MapLayerLOD> mLODLayer;  // made with the layer wrappers of a load
};

MapMgrState& GetMapMgrState();

}  // namespace HRX::Map
