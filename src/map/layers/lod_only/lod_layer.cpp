#include "map/layers/lod_only/lod_layer.h"

#include "map/core/config/map_records.h"
#include "map/core/runtime/map.h"
#include "map/core/runtime/map_manager.h"
#include "platform/core/error.h"

namespace HRX::Map {

bool LODLayerData::UpdateViewport(const platform::Rect&, float newZoom) {
  Map* map = Map::currentMap();
  if (map && !map->enableLOD) return false;
  return SetZoom(newZoom);
}

void LODLayer::Load(const config::MapLayerData& record, const MapSetting* setting) {
  const auto* lod = dynamic_cast<const config::LODLayerData*>(&record);
  const platform::Vector3 origin = record.origin + (setting ? setting->origin : platform::Vector3(0, 0, 0));
  const MapLayerDataHeader header(record.id(), record.name, 1, 1, lod ? lod->mapWidth : 0, lod ? lod->mapHeight : 0,
                                  GridType::Rectangle, origin);
  mLayerData = std::make_shared<LODLayerData>(header, MakeLayerLODConfig(record));
  mLayerView = std::make_unique<DummyLayerView>(mLayerData.get());
  if (Map* map = Map::currentMap()) map->AddMapLayer(shared_from_this());
}

void LODLayer::OnDestroy() {
  if (mLayerData) {
    if (Map* map = Map::currentMap()) map->DestroyObject(mLayerData.get());
  }
  if (mLayerView) mLayerView->OnDestroy();
  mLayerData.reset();
  mLayerView.reset();
}

void LODLayer::Unload() {
  if (Map* map = Map::currentMap()) map->RemoveMapLayerByID(id());
}

std::int32_t LODLayer::id() const { return mLayerData ? mLayerData->id() : 0; }

platform::SceneObject* LODLayer::gameObject() const { return mLayerView ? mLayerView->root() : nullptr; }

int LODLayer::GetCurrentLOD() const { return mLayerData ? mLayerData->currentLOD() : 0; }

bool LODLayer::UpdateViewport(const platform::Rect& newViewport, float newCameraZoom) {
  return mLayerData && mLayerData->UpdateViewport(newViewport, newCameraZoom);
}

float LODLayer::GetTotalWidth() const { return mLayerData ? mLayerData->GetLayerWidthInMeter(0) : 0; }

float LODLayer::GetTotalHeight() const { return mLayerData ? mLayerData->GetLayerHeightInMeter(0) : 0; }

bool LODLayer::Resize(float, float, bool) { throw platform::NotImplemented("the LOD layer keeps its extent"); }

const std::string& LODLayer::name() const {
  static const std::string kNone;
  return mLayerData ? mLayerData->name() : kNone;
}

platform::Vector3 LODLayer::layerOffset() const {
  return mLayerData ? mLayerData->layerOffset() : platform::Vector3(0, 0, 0);
}

int LODLayer::lodCount() const { return mLayerData ? mLayerData->lodCount() : 0; }

}  // namespace HRX::Map
