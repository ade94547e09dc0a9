// Internal to the map facade: its run's state, which Init, the loads and the frame fill and the queries read.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "map/game/map_layer.h"
#include "platform/core/event.h"
#include "platform/scene/scene_object.h"

namespace HRX::Map {

struct MapMgrState {
  // A wrapper kind of the registry: how to make it (none for a kind this build has no wrapper of), and whether it
  // takes part.
  struct LayerEntry {
    std::function<std::unique_ptr<MapLayer>(const std::string& name, platform::SceneObject* layerNode)> type;
    bool enabled = true;
  };

  std::int32_t mapSize = 0;
  std::int32_t minSize = 0;
  std::int32_t maxSize = 0;
  bool init = false;
  platform::Handle<platform::SceneObject> mapRoot;
  platform::Handle<platform::SceneObject> mapLayerOb;
  bool isInitMapNode = false;
  // The registry, in the order wrappers are made, loaded and updated; entries are never removed.
  std::vector<std::pair<std::string, LayerEntry>> layerList;
  // The live wrappers in registry order; an entry without a wrapper holds null.
  std::vector<std::pair<std::string, std::unique_ptr<MapLayer>>> layerMap;
  MapLayerLOD* lodLayer = nullptr;
  std::vector<platform::Delegate<void(float)>> tempZoomHandlers;

  MapMgrState();
};

MapMgrState& GetMapMgrState();

}  // namespace HRX::Map
