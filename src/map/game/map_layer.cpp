/*
 * Carries view changes from the game to the engine's map layers. A zoom or look-at change just
 * sets a wrapper's dirty flag; a later Update clears it, and UpdateEngineLayer hands the current
 * map's viewport and zoom to the engine layer. Map and layer are looked up anew in each call
 * instead of being stored, so a wrapper follows a change of the current map. On top of that step,
 * the level-of-detail wrapper tells its handlers of a new level, the front wrapper rescales
 * objects and the ground wrapper advances its level transition.
 */
#include "map/game/map_layer.h"

#include "map/core/layer/map_layer.h"
#include "map/core/math/tolerance.h"
#include "map/core/runtime/map.h"
#include "map/layers/circle_border/circle_border_layer.h"
#include "map/layers/lod_only/lod_layer.h"
#include "map/layers/map_layers.h"
#include "map/view/camera/map_camera_mgr.h"
#include "platform/core/error.h"

namespace HRX::Map {
namespace {

// Breadth of the direct children first, then depth first below each, as the scene's look-up by name does.
platform::SceneObject* FindDescendant(platform::SceneObject& root, const std::string& name) {
  for (platform::Transform* child : root.Transform().Children()) {
    if (!child->Owner().IsDestroyed() && child->Owner().Name() == name) return &child->Owner();
  }
  // Reached when no direct child matches. The first subtree with a match wins, even over a
  // shallower one: with A/P/X and B/X below the root, a search for X returns the one under A.
  for (platform::Transform* child : root.Transform().Children()) {
    // A destroyed child is skipped together with everything below it.
    if (child->Owner().IsDestroyed()) continue;
    if (platform::SceneObject* found = FindDescendant(child->Owner(), name)) return found;
  }
  return nullptr;
}

}  // namespace

MapLayer::MapLayer(std::string name, platform::SceneObject* layerRootNode) : mLayerName(std::move(name)) {
  // The parameter name has been moved from by now, so the search has to use the member.
  if (layerRootNode) mLayerNode = FindDescendant(*layerRootNode, mLayerName);
}

void MapLayerPlugin::Attach(std::string name, platform::SceneObject* layerRootNode) {
  mLayerName = std::move(name);
  // Without a root or a match the node becomes null, so a second call does not keep the node of
  // the first.
  mLayerNode = layerRootNode ? FindDescendant(*layerRootNode, mLayerName) : nullptr;
}

void MapLayerPlugin::Update() {
  if (!DirtyFlag()) return;
  // Cleared before UpdateImpl, so that an UpdateImpl which marks the wrapper dirty again gets
  // another run in the next frame.
  SetDirtyFlag(false);
  UpdateImpl();
}

bool MapLayer::LayerEnable() const {
  const platform::SceneObject* node = mLayerNode.Get();
  return node && node->ActiveInHierarchy();
}

void MapLayer::SetLayerEnable(bool enable) {
  if (platform::SceneObject* node = mLayerNode.Get()) node->SetActive(enable);
}

bool MapLayer::UpdateEngineLayer(MapLayerBase* layer) {
  if (!DirtyFlag()) return false;
  // Cleared before the checks below: without a map or layer the view change is dropped, not kept
  // for later. A false result can therefore mean clean, nothing to update, or an update that
  // reported false.
  SetDirtyFlag(false);
  Map* map = Map::currentMap();
  if (!map || !layer) return false;
  return layer->UpdateViewport(map->viewport, map->GetZoom());
}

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

bool MapLayerLOD::Load(const config::MapLayerData*) {
  // Makes the first Update pass the view on even if the camera has not moved since loading.
  SetDirtyFlag(true);
  return true;
}

int MapLayerLOD::GetLODFromCameraHeight(float height) const {
  const Map* map = Map::currentMap();
  const LODLayer* layer = map ? map->lodLayer() : nullptr;
  const MapLayerData* data = layer ? layer->GetLayerData() : nullptr;
  // Also raised when the layer exists but has no configuration data. GetCurrentLOD, in contrast,
  // answers 0 when the layer is missing.
  if (!data) throw platform::MissingObject("no level-of-detail layer on the current map");
  return data->GetLODFromCameraHeight(height);
}

std::optional<std::string> MapLayerCircleBorder::GetBorderPrefabPath() const {
  const auto* layer = dynamic_cast<const CircleBorderLayer*>(EngineLayer());
  return layer ? layer->GetBorderPrefabPath() : std::nullopt;
}

int MapLayerLOD::GetCurrentLOD() const {
  const Map* map = Map::currentMap();
  const LODLayer* layer = map ? map->lodLayer() : nullptr;
  return layer ? layer->GetCurrentLOD() : 0;
}

void MapLayerLOD::Update() {
  Map* map = Map::currentMap();
  LODLayer* layer = map ? map->lodLayer() : nullptr;
  if (!DirtyFlag() || !layer) {
    SetDirtyFlag(false);
    return;
  }
  const bool lodChanged = UpdateEngineLayer(layer);
  // The level is read after the viewport update, so handlers get the new one. A change that
  // happens while there are no handlers is not reported to those added later.
  if (lodChanged && HasOnLODChangedHandlers())
    OnLODChanged(layer->GetCurrentLOD(), MapCameraMgr::currentCameraHeight());
}

void MapLayerLOD::OnLODChanged(int lod, float cameraHeight) {
  platform::Event<int, float> handlers;
  {
    // Held for the copy alone. The mutex is not recursive, so a handler that adds or removes
    // handlers would deadlock if it were called under the lock.
    std::lock_guard lock(mHandlersLock);
    handlers = mOnLODChanged;  // shares the entries, so a handler removed meanwhile is still skipped
  }
  handlers.Invoke(lod, cameraHeight);
}

// The conversions to MapLayerBase* need the complete layer classes, which the header does not
// include.
MapLayerBase* CircleBorderLayerOf(const Map& map) { return map.circleBorderLayer(); }
MapLayerBase* RiverLayerOf(const Map& map) { return map.riverLayer(); }
MapLayerBase* SplineLayerOf(const Map& map) { return map.splineLayer(); }
MapLayerBase* DecorationLayerOf(const Map& map) { return map.decorationLayer(); }
MapLayerBase* DynamicObjectLayerOf(const Map& map) { return map.dynamicObjectLayer(); }
MapLayerBase* FrontLayerOf(const Map& map) { return map.frontLayer(); }
MapLayerBase* GroundLayerOf(const Map& map) { return map.blendTerrainLayer(); }

template <MapLayerBase* (*Layer)(const Map&), bool MarksDirtyOnLoad, int MissingLOD>
MapLayerBase* ViewportLayerWrapper<Layer, MarksDirtyOnLoad, MissingLOD>::EngineLayer() {
  const Map* map = Map::currentMap();
  return map ? Layer(*map) : nullptr;
}

template <MapLayerBase* (*Layer)(const Map&), bool MarksDirtyOnLoad, int MissingLOD>
int ViewportLayerWrapper<Layer, MarksDirtyOnLoad, MissingLOD>::GetCurrentLOD() const {
  const MapLayerBase* layer = EngineLayer();
  return layer ? layer->GetCurrentLOD() : MissingLOD;
}

template <MapLayerBase* (*Layer)(const Map&), bool MarksDirtyOnLoad, int MissingLOD>
void ViewportLayerWrapper<Layer, MarksDirtyOnLoad, MissingLOD>::Update() {
  if (!DirtyFlag()) return;
  MapLayerBase* layer = EngineLayer();
  if (!layer) {
    SetDirtyFlag(false);
    return;
  }
  UpdateEngineLayer(layer);
}

// The template's member bodies are in this source file, so each argument set used as a base class
// in the header needs an instantiation here with the same values; a wrapper with a new set would
// otherwise fail to link.
template class ViewportLayerWrapper<&CircleBorderLayerOf, false, -1>;
template class ViewportLayerWrapper<&RiverLayerOf, false, -1>;
template class ViewportLayerWrapper<&SplineLayerOf, true, 0>;
template class ViewportLayerWrapper<&DynamicObjectLayerOf, false, -1>;
template class ViewportLayerWrapper<&FrontLayerOf, true, 0>;
template class ViewportLayerWrapper<&GroundLayerOf, true, 0>;

void MapLayerFront::Update() {
  if (!DirtyFlag()) return;
  SetDirtyFlag(false);
  MapLayerBase* layer = EngineLayer();
  if (!layer) return;
  // Both heights must be above the limit to skip. With a limit of 3100, a move from 3000 to 3200
  // still updates once, and so does one from 3200 to 3000; a move from 3200 to 3300 does not.
  if (MapCameraMgr::currentCameraHeight() > mMaxUpdateHeight && MapCameraMgr::lastCameraHeight() > mMaxUpdateHeight) {
    return;
  }
  // UpdateEngineLayer returns at once when the flag is clear, so the flag cleared above has to be
  // set again.
  SetDirtyFlag(true);
  UpdateEngineLayer(layer);
  Map* map = Map::currentMap();
  auto* front = dynamic_cast<GridModelLayer*>(layer);
  if (!map || !front) return;
  const float zoom = map->GetZoom();
  // A pure pan ends here without a rescale. mCurrentZoom stays as it was while updates are skipped
  // high up, so the first step after coming down compares with the zoom of the last rescale.
  if (Tolerance::EngineApproximately(zoom, mCurrentZoom)) return;
  mCurrentZoom = zoom;
  front->UpdateObjectScale();
}

void MapLayerFront::OnShowNPC(std::int64_t npcID, const platform::Vector3& center, float radius) {
  if (auto* front = dynamic_cast<GridModelLayer*>(EngineLayer())) front->OnShowNPC(npcID, center, radius);
}

void MapLayerFront::OnHideNPC(std::int64_t npcID) {
  if (auto* front = dynamic_cast<GridModelLayer*>(EngineLayer())) front->OnHideNPC(npcID);
}

void MapLayerFront::ShowObstacle(bool visible) {
  if (auto* front = dynamic_cast<GridModelLayer*>(EngineLayer())) front->ShowObstacles(visible);
}

void MapLayerGround::Update() {
  MapLayerBase* layer = EngineLayer();
  // Returns with the flag untouched, so a pending view change waits here until a ground layer
  // exists.
  if (!layer) return;
  UpdateEngineLayer(layer);
  // Outside the dirty check, because a running transition has to advance while the camera stands
  // still.
  if (auto* ground = dynamic_cast<BlendTerrainLayer*>(layer)) ground->UpdateLODTransition();
}

void MapLayerGround::LODSwitchCameraToHeight(float cameraHeight, const platform::Vector3& viewCenter) {
  if (auto* ground = dynamic_cast<BlendTerrainLayer*>(EngineLayer())) {
    ground->ForceLODSwitchTransition(viewCenter, cameraHeight);
  }
}

void MapLayerGround::SetLODSwitchTransitionHandler(std::shared_ptr<IGroundLayerLODSwitchTransitionHandler> handler) {
  // The handler is not kept here: without a ground layer it is dropped, and the layer of a later
  // map needs its own call.
  if (auto* ground = dynamic_cast<BlendTerrainLayer*>(EngineLayer())) ground->SetLODSwitchHandler(std::move(handler));
}

void MapLayerGround::EnableLODSwitchTransition(bool enable) {
  if (auto* ground = dynamic_cast<BlendTerrainLayer*>(EngineLayer())) ground->EnableLODSwitchTransition(enable);
}

void MapLayerDynamicObject::AddEntity(const std::shared_ptr<IDynamicObjectData>& entity) {
  Map* map = Map::currentMap();
  DynamicObjectLayer* layer = map ? map->dynamicObjectLayer() : nullptr;
  if (!layer || !entity) return;
  layer->RemoveObject(entity->GetEntityID());
  layer->AddObject(entity);
}

void MapLayerDynamicObject::AddEntities(std::span<const std::shared_ptr<IDynamicObjectData>> entities) {
  // Duplicate ids in the span replace one another in order, so the last one stays. Null entries
  // are skipped by AddEntity.
  for (const auto& entity : entities) AddEntity(entity);
}

void MapLayerDynamicObject::RemoveEntity(std::int32_t entityID) {
  Map* map = Map::currentMap();
  if (DynamicObjectLayer* layer = map ? map->dynamicObjectLayer() : nullptr) layer->RemoveObject(entityID);
}

}  // namespace HRX::Map
