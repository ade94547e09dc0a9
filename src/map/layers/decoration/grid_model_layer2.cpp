/*
 * Loads the decoration layer and holds the one instantiation of its base template that the header
 * declares extern.
 */
#include "map/layers/decoration/grid_model_layer2.h"

#include "map/core/runtime/map_manager.h"
#include "map/layers/tile/tile_object_layer_impl.h"
#include "platform/core/error.h"

namespace HRX::Map {

template class TileObjectLayerOf<TileGridObjectLayerData2, TileGridObjectLayerView2>;

GridModelLayer2::GridModelLayer2() = default;
GridModelLayer2::~GridModelLayer2() = default;

void GridModelLayer2::Load(const config::MapLayerData& layerData, const MapSetting* setting) {
  const auto* record = dynamic_cast<const config::GridModelLayerData2*>(&layerData);
  if (!record || !setting) return;
  // The map's origin shifts the layer's own, so a setting is required.
  MakeDataAndView(*record, record->origin + setting->origin);
  // Registered last, with data and view in place.
  if (Map* map = Map::currentMap()) map->AddMapLayer(shared_from_this());
}

bool GridModelLayer2::Resize(float, float, bool) {
  throw platform::NotImplemented("the decoration layer keeps its extent");
}

}  // namespace HRX::Map
