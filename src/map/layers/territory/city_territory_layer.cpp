/*
 * Builds the city territory layer, with one model object per territory in the record. Load
 * prepares the territories, attaches data and view, adds the territories to the data and registers
 * the layer with the map. Later viewport updates reach the base layer only while this layer is
 * active.
 */
#include "map/layers/territory/city_territory_layer.h"

#include "map/core/config/map_records.h"
#include "map/core/runtime/map.h"
#include "map/core/runtime/map_manager.h"

namespace HRX::Map {

std::unique_ptr<MapObjectView> CityTerritoryLayerView::CreateObjectView(IMapObjectData* data) {
  auto view = std::make_unique<CityTerritoryView>(*data, this);
  // Without layer data the model is made for level 0.
  view->CreateModel(*data, mLayerData ? mLayerData->currentLOD() : 0);
  return view;
}

void CityTerritoryLayer::Load(const config::MapLayerData& layerData, const MapSetting* setting) {
  const auto* record = dynamic_cast<const config::CityTerritoryLayerData*>(&layerData);
  // A record of another type leaves the layer without data or view from this call, and
  // unregistered.
  if (!record) return;
  const platform::Vector3 origin = record->origin + (setting ? setting->origin : platform::Vector3(0, 0, 0));
  const MapLayerDataHeader header(record->id(), record->name, record->zTileCount, record->xTileCount, record->tileWidth,
                                  record->tileHeight, GridType::Rectangle, origin);
  Map* map = Map::currentMap();
  std::vector<std::shared_ptr<CityTerritoryData>> territories;
  if (map) {
    for (const auto& territory : record->territories) {
      // The run-time id names both template and object; territoryID is kept separately as the
      // record's own number.
      const std::int32_t id = map->nextCustomObjectID();
      ModelTemplate* modelTemplate = map->GetOrCreateModelTemplate(id, territory.assetPath, false, false);
      // With origin x 100, a position of x 5 becomes x 105, while worldBounds passes through
      // unchanged.
      territories.push_back(std::make_shared<CityTerritoryData>(id, modelTemplate, territory.territoryID,
                                                                territory.position + origin, territory.worldBounds));
    }
  }
  auto data = std::make_shared<QuadTreeObjectLayerData>(header, MakeLayerLODConfig(*record), nullptr, nullptr);
  auto view = std::make_unique<CityTerritoryLayerView>(data.get(), false);
  view->set_active(record->active);
  Attach(std::move(data), std::move(view));
  mLayerData->isLoading = true;
  // The moves leave null pointers in the local list, which is not used again.
  for (auto& territory : territories) mLayerData->AddObjectData(std::move(territory));
  mLayerData->isLoading = false;
  if (map) map->AddMapLayer(shared_from_this());
}

bool CityTerritoryLayer::UpdateViewport(const platform::Rect& newViewport, float newCameraZoom) {
  if (!active()) return false;
  return PieceLayer::UpdateViewport(newViewport, newCameraZoom);
}

}  // namespace HRX::Map
