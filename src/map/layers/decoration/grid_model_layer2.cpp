#include "map/layers/decoration/grid_model_layer2.h"

#include "map/core/map_module.h"
#include "map/core/map_resource_mgr.h"
#include "map/core/model/model_loading.h"
#include "map/core/runtime/map.h"
#include "map/core/runtime/map_manager.h"
#include "platform/core/error.h"

namespace HRX::Map {

GridModelLayer2::GridModelLayer2() = default;
GridModelLayer2::~GridModelLayer2() = default;

void GridModelLayer2::Load(const config::MapLayerData& layerData, const MapSetting* setting) {
  const auto* record = dynamic_cast<const config::GridModelLayerData2*>(&layerData);
  if (!record || !setting) return;
  const platform::Vector3 origin = record->origin + setting->origin;
  const MapLayerDataHeader header(record->id(), record->name, record->zTileCount, record->xTileCount,
                                  record->tileWidth, record->tileHeight, record->gridType, origin);
  mGroupManager = ModelLODGroupManager::Create(*record);
  const std::string scalePath = MapModule::configResDirectory().value_or(std::string()) + kScaleConfigName;
  const KeepScaleConfig* scaleConfig = MapModuleResourceMgr::LoadResource<KeepScaleConfig>(scalePath);
  mLayerData = std::make_shared<TileGridObjectLayerData2>(header, MakeLayerLODConfig(*record),
                                                          std::vector<const KeepScaleConfig*>{scaleConfig});
  mLayerData->StartCulling();
  mLayerView = std::make_unique<TileGridObjectLayerView2>(mLayerData.get(), true);
  mLayerView->set_active(record->active);
  mLayerData->SetObjectActiveStateChangeCallback(
      platform::Bind(mLayerView.get(), &TileGridObjectLayerView2::OnObjectActiveStateChange));
  mLayerData->SetObjectScaleChangeCallback(
      platform::Bind(mLayerView.get(), &TileGridObjectLayerView2::OnObjectScaleChange));
  if (Map* map = Map::currentMap()) map->AddMapLayer(shared_from_this());
}

void GridModelLayer2::OnDestroy() {
  if (mLayerData) mLayerData->RemoveQueuedActions();
  if (mLayerView) mLayerView->OnDestroy();
  if (mLayerData) {
    if (Map* map = Map::currentMap()) map->DestroyObject(mLayerData.get());
  }
}

void GridModelLayer2::Unload() {
  if (Map* map = Map::currentMap()) map->RemoveMapLayerByID(id());
}

bool GridModelLayer2::UpdateViewport(const platform::Rect& newViewport, float newCameraZoom) {
  return mLayerData && mLayerData->UpdateViewport(newViewport, newCameraZoom);
}

void GridModelLayer2::UpdateObjectScale() {
  if (mLayerData) mLayerData->UpdateObjectScaleAtHeight();
}

void GridModelLayer2::OnShowNPC(std::int64_t npcID, const platform::Vector3& center, float radius) {
  if (mLayerData) mLayerData->OnShowNPC(npcID, center, radius);
}

void GridModelLayer2::OnHideNPC(std::int64_t npcID) {
  if (mLayerData) mLayerData->OnHideNPC(npcID);
}

bool GridModelLayer2::Resize(float, float, bool) {
  throw platform::NotImplemented("the decoration layer keeps its extent");
}
std::int32_t GridModelLayer2::id() const { return mLayerData ? mLayerData->id() : 0; }
bool GridModelLayer2::active() const { return mLayerView && mLayerView->active(); }
void GridModelLayer2::set_active(bool active) {
  if (mLayerView) mLayerView->set_active(active);
}
platform::SceneObject* GridModelLayer2::gameObject() const { return mLayerView ? mLayerView->root() : nullptr; }
int GridModelLayer2::GetCurrentLOD() const { return mLayerData ? mLayerData->currentLOD() : 0; }
float GridModelLayer2::GetTotalWidth() const { return mLayerData ? mLayerData->GetLayerWidthInMeter(0) : 0; }
float GridModelLayer2::GetTotalHeight() const { return mLayerData ? mLayerData->GetLayerHeightInMeter(0) : 0; }
const std::string& GridModelLayer2::name() const {
  static const std::string kNone;
  return mLayerData ? mLayerData->name() : kNone;
}
GridType GridModelLayer2::gridType() const { return mLayerData ? mLayerData->gridType() : GridType::Rectangle; }
std::int32_t GridModelLayer2::horizontalTileCount() const {
  return mLayerData ? mLayerData->horizontalTileCount() : 0;
}
std::int32_t GridModelLayer2::verticalTileCount() const { return mLayerData ? mLayerData->verticalTileCount() : 0; }
float GridModelLayer2::tileWidth() const { return mLayerData ? mLayerData->tileWidth() : 0; }
float GridModelLayer2::tileHeight() const { return mLayerData ? mLayerData->tileHeight() : 0; }
platform::Vector3 GridModelLayer2::layerOffset() const {
  return mLayerData ? mLayerData->layerOffset() : platform::Vector3(0, 0, 0);
}
int GridModelLayer2::lodCount() const { return mLayerData ? mLayerData->lodCount() : 0; }

}  // namespace HRX::Map
