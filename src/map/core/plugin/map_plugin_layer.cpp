/*
 * Handles the shared life cycle of plug-in layers: creating the root object, switching it on and
 * off, tracking the level of detail and tearing everything down. The root is held through a handle
 * that may come back empty, so each use checks it first.
 */
#include "map/core/plugin/map_plugin_layer.h"

#include "map/core/runtime/map.h"
#include "map/core/runtime/map_view.h"
#include "platform/core/error.h"

namespace HRX::Map {

MapPluginLayerBase::MapPluginLayerBase() : mLODConfig(std::make_unique<MapLayerLODConfig>()) {}

void MapPluginLayerBase::Unload() {
  // The map may hold the last reference: keep the layer alive until its root is gone too.
  const std::shared_ptr<MapLayerBase> keep = weak_from_this().lock();
  if (Map* map = Map::currentMap()) map->RemoveMapLayerByID(mLayerID);
  if (platform::SceneObject* root = mGameObject.Get()) platform::SceneObject::Destroy(root);
  mGameObject = {};
}

bool MapPluginLayerBase::active() const {
  const platform::SceneObject* root = mGameObject.Get();
  return root && root->ActiveSelf();
}

void MapPluginLayerBase::set_active(bool active) {
  if (platform::SceneObject* root = mGameObject.Get()) root->SetActive(active);
}

void MapPluginLayerBase::CreateGameObject(const std::string& name) {
  // Checked before any member is set, so a failed call leaves name, id and root unchanged.
  Map* map = Map::currentMap();
  if (!map) throw platform::MissingObject("the plug-in layer " + name + " needs a current map");
  mName = name;
  mLayerID = map->nextCustomObjectID();
  // Stays null when the map has no view or the view has no root; the object is then created
  // without a parent.
  platform::Transform* parent = nullptr;
  if (map->view() && map->view()->root()) parent = &map->view()->root()->Transform();
  mGameObject = platform::SceneObject::Create(name, parent);
}

bool MapPluginLayerBase::UpdateLODStatus(float zoom) {
  if (!mLODConfig) return false;
  const int lod = mLODConfig->GetLODLevel(mCurrentLOD, zoom);
  if (lod == mCurrentLOD) return false;
  // Going from level 0 to 2 stores 0 as the last level. A further call that stays at 2 returns
  // early and keeps that 0.
  mLastLOD = mCurrentLOD;
  mCurrentLOD = lod;
  return true;
}

}  // namespace HRX::Map
