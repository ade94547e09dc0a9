#include "map/layers/tile/grid_model_layer.h"

#include "map/core/map_module.h"
#include "map/core/map_resource_mgr.h"
#include "map/core/model/model_loading.h"
#include "map/core/runtime/map.h"
#include "map/core/runtime/map_manager.h"
#include "platform/core/error.h"

namespace HRX::Map {

GridModelLayer::GridModelLayer() { mBigTilesInViewport.reserve(100); }
GridModelLayer::~GridModelLayer() = default;

void GridModelLayer::Load(const config::MapLayerData& layerData, const MapSetting* setting) {
  const auto* record = dynamic_cast<const config::GridObjectLayerData*>(&layerData);
  if (!record) return;
  const platform::Vector3 origin = record->origin + (setting ? setting->origin : platform::Vector3(0, 0, 0));
  const MapLayerDataHeader header(record->id(), record->name, record->zTileCount, record->xTileCount,
                                  record->tileWidth, record->tileHeight, record->gridType, origin);
  mGroupManager = ModelLODGroupManager::Create(*record);
  const std::string scalePath = MapModule::configResDirectory().value_or(std::string()) + kScaleConfigName;
  const KeepScaleConfig* scaleConfig = MapModuleResourceMgr::LoadResource<KeepScaleConfig>(scalePath);
  mLayerData = std::make_shared<TileGridObjectLayerData>(header, MakeLayerLODConfig(*record),
                                                         std::vector<const KeepScaleConfig*>{scaleConfig});
  mLayerData->StartCulling();
  mLayerView = std::make_unique<TileGridObjectLayerView>(mLayerData.get(), true);
  mLayerView->set_active(record->active);
  mLayerData->SetObjectActiveStateChangeCallback(
      platform::Bind(mLayerView.get(), &TileGridObjectLayerView::OnObjectActiveStateChange));
  mLayerData->SetObjectScaleChangeCallback(
      platform::Bind(mLayerView.get(), &TileGridObjectLayerView::OnObjectScaleChange));
  mLayerData->isLoading = true;
  if (Map* map = Map::currentMap()) map->AddMapLayer(shared_from_this());
}

void GridModelLayer::OnDestroy() {
  if (mLayerData) mLayerData->RemoveQueuedActions();
  if (mLayerView) mLayerView->OnDestroy();
  if (mLayerData) {
    if (Map* map = Map::currentMap()) map->DestroyObject(mLayerData.get());
  }
}

void GridModelLayer::Unload() {
  if (Map* map = Map::currentMap()) map->RemoveMapLayerByID(id());
}

bool GridModelLayer::UpdateViewport(const platform::Rect& newViewport, float newCameraZoom) {
  return mLayerData && mLayerData->UpdateViewport(newViewport, newCameraZoom);
}

void GridModelLayer::UpdateObjectScale() {
  if (mLayerData) mLayerData->UpdateObjectScaleAtHeight();
}

void GridModelLayer::OnShowNPC(std::int64_t npcID, const platform::Vector3& center, float radius) {
  if (mLayerData) mLayerData->OnShowNPC(npcID, center, radius);
}

void GridModelLayer::OnHideNPC(std::int64_t npcID) {
  if (mLayerData) mLayerData->OnHideNPC(npcID);
}

void GridModelLayer::ShowObstacles(bool visible) {
  if (!mLayerView) return;
  if (!visible || !mLayerData) {
    mLayerView->HideObstacles();
    return;
  }
  mLayerData->CollectBigTilesInViewport(mBigTilesInViewport);
  mLayerView->ShowObstacles(mBigTilesInViewport);
  mBigTilesInViewport.clear();
}

void GridModelLayer::RefreshObjectsInViewport() {
  if (mLayerData) mLayerData->RefreshObjectsInViewport();
}
bool GridModelLayer::Resize(float, float, bool) { throw platform::NotImplemented("the front layer keeps its extent"); }
std::int32_t GridModelLayer::id() const { return mLayerData ? mLayerData->id() : 0; }
bool GridModelLayer::active() const { return mLayerView && mLayerView->active(); }
void GridModelLayer::set_active(bool active) {
  if (mLayerView) mLayerView->set_active(active);
}
platform::SceneObject* GridModelLayer::gameObject() const { return mLayerView ? mLayerView->root() : nullptr; }
bool GridModelLayer::Contains(std::int32_t objectID) const { return mLayerData && mLayerData->Contains(objectID); }
int GridModelLayer::GetCurrentLOD() const { return mLayerData ? mLayerData->currentLOD() : 0; }
float GridModelLayer::GetTotalWidth() const { return mLayerData ? mLayerData->GetLayerWidthInMeter(0) : 0; }
float GridModelLayer::GetTotalHeight() const { return mLayerData ? mLayerData->GetLayerHeightInMeter(0) : 0; }
const std::string& GridModelLayer::name() const {
  static const std::string kNone;
  return mLayerData ? mLayerData->name() : kNone;
}
GridType GridModelLayer::gridType() const { return mLayerData ? mLayerData->gridType() : GridType::Rectangle; }
std::int32_t GridModelLayer::horizontalTileCount() const { return mLayerData ? mLayerData->horizontalTileCount() : 0; }
std::int32_t GridModelLayer::verticalTileCount() const { return mLayerData ? mLayerData->verticalTileCount() : 0; }
float GridModelLayer::tileWidth() const { return mLayerData ? mLayerData->tileWidth() : 0; }
float GridModelLayer::tileHeight() const { return mLayerData ? mLayerData->tileHeight() : 0; }
platform::Vector3 GridModelLayer::layerOffset() const {
  return mLayerData ? mLayerData->layerOffset() : platform::Vector3(0, 0, 0);
}
int GridModelLayer::lodCount() const { return mLayerData ? mLayerData->lodCount() : 0; }

}  // namespace HRX::Map
