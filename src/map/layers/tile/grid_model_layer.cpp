/*
 * Sets up the front tile-object layer from its grid record and shows or hides obstacles for the
 * big tiles in view, with one reused list carrying those tiles from data to view.
 */
#include "map/layers/tile/grid_model_layer.h"

#include "map/core/runtime/map_manager.h"
#include "map/layers/tile/tile_object_layer_impl.h"
#include "platform/core/error.h"

namespace HRX::Map {

// The one instantiation that the header's extern template declaration refers to; without it, users
// of the header could fail to link.
template class TileObjectLayerOf<TileGridObjectLayerData, TileGridObjectLayerView>;

GridModelLayer::GridModelLayer() { mBigTilesInViewport.reserve(100); }
GridModelLayer::~GridModelLayer() = default;

void GridModelLayer::Load(const config::MapLayerData& layerData, const MapSetting* setting) {
  const auto* record = dynamic_cast<const config::GridObjectLayerData*>(&layerData);
  if (!record) return;
  MakeDataAndView(*record, record->origin + (setting ? setting->origin : platform::Vector3(0, 0, 0)));
  mLayerData->isLoading = true;
  if (Map* map = Map::currentMap()) map->AddMapLayer(shared_from_this());
}

void GridModelLayer::ShowObstacles(bool visible) {
  if (!mLayerView) return;
  // With no data there is nothing to collect, so a request to show hides instead.
  if (!visible || !mLayerData) {
    mLayerView->HideObstacles();
    return;
  }
  mLayerData->CollectBigTilesInViewport(mBigTilesInViewport);
  mLayerView->ShowObstacles(mBigTilesInViewport);
  // clear keeps the capacity, so the constructor's reserve serves later calls too.
  mBigTilesInViewport.clear();
}

bool GridModelLayer::Resize(float, float, bool) { throw platform::NotImplemented("the front layer keeps its extent"); }

}  // namespace HRX::Map
