#include "map/game/map_layer.h"

namespace HRX::Map {

void MapLayerLOD::AddOnLODChanged(LODChangedHandler handler) {
  std::lock_guard lock(mHandlersLock);
  mOnLODChanged.Add(std::move(handler));
}

void MapLayerLOD::RemoveOnLODChanged(const LODChangedHandler& handler) {
  std::lock_guard lock(mHandlersLock);
  mOnLODChanged.Remove(handler);
}

bool MapLayerLOD::HasOnLODChangedHandlers() const {
  std::lock_guard lock(mHandlersLock);
  return !mOnLODChanged.Empty();
}

void MapLayerLOD::OnLODChanged(int lod, float cameraHeight) {
  mCurrentLOD = lod;
  platform::Event<int, float> handlers;
  {
    std::lock_guard lock(mHandlersLock);
    handlers = mOnLODChanged;  // shares the entries, so a handler removed meanwhile is still skipped
  }
  handlers.Invoke(lod, cameraHeight);
}

}  // namespace HRX::Map
