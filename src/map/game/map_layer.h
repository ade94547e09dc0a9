// The game's wrappers of the map engine's layers. The facade makes one wrapper per registered layer kind, under the
// key of its registry entry; each passes the facade's view to the matching engine layer of the current map.
// Main thread only, except where a member says otherwise.
#pragma once

#include <mutex>
#include <string>

#include "platform/core/event.h"

namespace HRX::Map {

class MapLayer {
 public:
  explicit MapLayer(std::string layerName) : mLayerName(std::move(layerName)) {}
  virtual ~MapLayer() = default;
  MapLayer(const MapLayer&) = delete;
  MapLayer& operator=(const MapLayer&) = delete;

  const std::string& LayerName() const { return mLayerName; }
  // The engine layer's level of detail; -1 for a wrapper without an engine layer.
  virtual int GetCurrentLOD() const = 0;

 private:
  std::string mLayerName;
};

// The wrapper of the map's level-of-detail layer. It raises OnLODChanged with the new level and the map camera's
// height whenever the level changes.
class MapLayerLOD final : public MapLayer {
 public:
  using LODChangedHandler = platform::Delegate<void(int lod, float cameraHeight)>;

  explicit MapLayerLOD(std::string layerName) : MapLayer(std::move(layerName)) {}

  // Adding and removing handlers is safe from any thread.
  void AddOnLODChanged(LODChangedHandler handler);
  void RemoveOnLODChanged(const LODChangedHandler& handler);
  bool HasOnLODChangedHandlers() const;

  // The engine layer's level of detail; 0 while there is no engine layer.
  int GetCurrentLOD() const override { return mCurrentLOD; }

 protected:
  // Takes the engine layer's new level of detail and tells the handlers. Main thread.
  void OnLODChanged(int lod, float cameraHeight);

 private:
  friend struct MapLayerLODAccess;

  mutable std::mutex mHandlersLock;
  platform::Event<int, float> mOnLODChanged;
  int mCurrentLOD = 0;
};

}  // namespace HRX::Map
