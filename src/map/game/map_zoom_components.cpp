#include "map/game/map_zoom_components.h"

#include "map/core/runtime/map.h"
#include "map/game/map_mgr.h"

namespace HRX::Map {

HRX_REGISTER(MapGroundLOD);
HRX_REGISTER(ChangeMaterialInLOD);

void MapGroundLOD::Describe(platform::Type<MapGroundLOD>& type) {
  type.Field("textureTiling", &MapGroundLOD::textureTiling)
      .Field("mRenderer", &MapGroundLOD::mRenderer)
      .Field("mGroundMaterial", &MapGroundLOD::mGroundMaterial);
}

void MapGroundLOD::OnEnable() {
  if (Map* map = Map::currentMap()) map->ZoomChangeEvent.Add(platform::Bind(this, &MapGroundLOD::UpdateTiling));
  if (!mRenderer) mRenderer = Owner().GetComponentInChildren<platform::Renderer>();
}

void MapGroundLOD::OnDisable() {
  if (Map* map = Map::currentMap()) map->ZoomChangeEvent.Remove(platform::Bind(this, &MapGroundLOD::UpdateTiling));
}

void MapGroundLOD::UpdateTiling(float zoom) {
  Map* map = Map::currentMap();
  const TextureTilingConfig* tiling = textureTiling.Get();
  platform::Renderer* renderer = mRenderer.Get();
  if (!map || !tiling || !renderer) return;
  platform::Material* material = renderer->material.Get();
  if (!material) return;
  material->SetFloat("_Tiling", tiling->GetValue(map->CalculateCameraHeightFromZoom(zoom)));
}

void ChangeMaterialInLOD::Describe(platform::Type<ChangeMaterialInLOD>& type) {
  type.Field("targetLOD", &ChangeMaterialInLOD::targetLOD)
      .Field("targetRenderer", &ChangeMaterialInLOD::targetRenderer)
      .Field("newMaterial", &ChangeMaterialInLOD::newMaterial);
}

void ChangeMaterialInLOD::OnFirstFrame() {
  MapMgr::MapLODChangeEvent().Add(platform::Bind(this, &ChangeMaterialInLOD::OnLODChange));
  if (platform::Renderer* renderer = targetRenderer.Get()) mOldMaterial = renderer->material;
}

void ChangeMaterialInLOD::OnDestroy() {
  MapMgr::MapLODChangeEvent().Remove(platform::Bind(this, &ChangeMaterialInLOD::OnLODChange));
}

void ChangeMaterialInLOD::OnLODChange(int lod, float) {
  platform::Renderer* renderer = targetRenderer.Get();
  if (!newMaterial || !renderer) return;
  renderer->material = lod < targetLOD ? mOldMaterial : newMaterial;
}

}  // namespace HRX::Map
