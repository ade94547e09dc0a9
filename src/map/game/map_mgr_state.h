// Internal to the map facade: its run's state, which Init, the loads and the frame fill and the queries read.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "map/game/map_layer.h"
#include "map/game/map_layer_decoration.h"
#include "map/game/map_resource_mgr_impl.h"
#include "platform/core/event.h"
#include "platform/render/renderers.h"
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
  // Walks over the wrappers in progress, the count of times the wrappers were dropped, and the dropped ones that a
  // walk in progress still holds.
  int walkingLayers = 0;
  std::uint64_t layerGeneration = 0;
  std::vector<std::unique_ptr<MapLayer>> retiredLayers;
  // The wrappers the facade calls directly; null while the wrappers do not exist.
  MapLayerFront* frontLayer = nullptr;
  MapLayerDecoration* decorationLayer = nullptr;
  MapLayerLOD* lodLayer = nullptr;
  std::vector<platform::Delegate<void(float)>> tempZoomHandlers;
  std::vector<std::function<void(platform::Vector2)>> mapSizeActions;
  // The resource adapter of the last Init; earlier ones stay for the run, since maps loaded through them may still
  // point at their template stand-ins.
  std::unique_ptr<MapResourceMgrImpl> resources;
  std::vector<std::unique_ptr<MapResourceMgrImpl>> retiredResources;
  std::vector<platform::Handle<platform::SpriteRenderer>> cityLodSprites;
  platform::Handle<platform::SpriteRenderer> playerCityLodSprite;
  std::mutex popupLock;
  platform::Event<> popupDebugUIEvent;

  MapMgrState();
};

MapMgrState& GetMapMgrState();

}  // namespace HRX::Map
