/*
 * Turns the camera's zoom into a level of detail for a layer that shows nothing. Load builds the
 * data and an empty view and hands the layer to the current map; each viewport update then reaches
 * SetZoom through the data object.
 */
#include "map/layers/lod_only/lod_layer.h"

#include "map/core/config/map_records.h"
#include "map/core/runtime/map.h"
#include "map/core/runtime/map_manager.h"
#include "platform/core/error.h"

namespace HRX::Map {

bool LODLayerData::UpdateViewport(const platform::Rect&, float newZoom) {
  // With no current map the zoom still applies; only a map whose LOD switching is off holds the
  // level.
  Map* map = Map::currentMap();
  if (map && !map->enableLOD) return false;
  return SetZoom(newZoom);
}

void LODLayer::Load(const config::MapLayerData& record, const MapSetting* setting) {
  // A record of another kind still loads, as one cell of 0 by 0.
  const auto* lod = dynamic_cast<const config::LODLayerData*>(&record);
  const platform::Vector3 origin = record.origin + (setting ? setting->origin : platform::Vector3(0, 0, 0));
  const MapLayerDataHeader header(record.id(), record.name, 1, 1, lod ? lod->mapWidth : 0, lod ? lod->mapHeight : 0,
                                  GridType::Rectangle, origin);
  auto data = std::make_shared<LODLayerData>(header, MakeLayerLODConfig(record));
  auto view = std::make_unique<DummyLayerView>(data.get());
  Attach(std::move(data), std::move(view));
  if (Map* map = Map::currentMap()) map->AddMapLayer(shared_from_this());
}

bool LODLayer::UpdateViewport(const platform::Rect& newViewport, float newCameraZoom) {
  return mLayerData && mLayerData->UpdateViewport(newViewport, newCameraZoom);
}

bool LODLayer::Resize(float, float, bool) { throw platform::NotImplemented("the LOD layer keeps its extent"); }

}  // namespace HRX::Map
