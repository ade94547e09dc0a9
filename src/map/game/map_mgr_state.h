// Internal to the map facade: the state its load, unload and camera set-up fill, which the queries read.
#pragma once

#include <memory>

#include "map/game/map_layer.h"
#include "platform/scene/scene_object.h"

namespace HRX::Map {

struct MapMgrState {
  bool hasCurrentMap = false;                               // set while a map is loaded
  std::unique_ptr<MapLayerLOD> mLODLayer;                   // made with the layer wrappers of a load
  platform::Handle<platform::SceneObject> mapCameraGroup;  // the object carrying the map cameras
};

MapMgrState& GetMapMgrState();

}  // namespace HRX::Map
