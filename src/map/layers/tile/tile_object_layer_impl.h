// The definitions of the tile-object layers' shared layer class, for the one source of each layer.
#pragma once

#include <string>
#include <vector>

#include "map/core/map_module.h"
#include "map/core/map_resource_mgr.h"
#include "map/core/model/model_loading.h"
#include "map/core/runtime/map.h"
#include "map/core/scale/keep_scale.h"
#include "map/layers/tile/tile_object_layer.h"

namespace HRX::Map {

template <class Data, class View>
TileObjectLayerOf<Data, View>::TileObjectLayerOf() = default;

// Defined here and not in the header, where ModelLODGroupManager is only declared: the unique_ptr
// member needs the complete type to delete it.
template <class Data, class View>
TileObjectLayerOf<Data, View>::~TileObjectLayerOf() = default;

template <class Data, class View>
template <class Record>
void TileObjectLayerOf<Data, View>::MakeDataAndView(const Record& record, const platform::Vector3& origin) {
  const MapLayerDataHeader header(record.id(), record.name, record.zTileCount, record.xTileCount, record.tileWidth,
                                  record.tileHeight, record.gridType, origin);
  mGroupManager = ModelLODGroupManager::Create(record);
  // Without a configuration directory the path is just the bare file name.
  const std::string scalePath = MapModule::configResDirectory().value_or(std::string()) + kScaleConfigName;
  const KeepScaleConfig* scaleConfig = MapModuleResourceMgr::LoadResource<KeepScaleConfig>(scalePath);
  mLayerData =
      std::make_shared<Data>(header, MakeLayerLODConfig(record), std::vector<const KeepScaleConfig*>{scaleConfig});
  mLayerData->StartCulling();
  // The view gets a plain pointer to the data, so the data has to exist first and stay alive as
  // long as the view uses it.
  mLayerView = std::make_unique<View>(mLayerData.get(), true);
  mLayerView->set_active(record.active);
  // Bound last because the callbacks need the view's address. They hold it as a plain pointer, so
  // the view must not be replaced while the data can still call them.
  mLayerData->SetObjectActiveStateChangeCallback(platform::Bind(mLayerView.get(), &View::OnObjectActiveStateChange));
  mLayerData->SetObjectScaleChangeCallback(platform::Bind(mLayerView.get(), &View::OnObjectScaleChange));
}

// Each part is tested because the layer may never have been loaded. Without a current map the data
// is not destroyed here and simply goes with its last shared pointer.
template <class Data, class View>
void TileObjectLayerOf<Data, View>::OnDestroy() {
  if (mLayerData) mLayerData->RemoveQueuedActions();
  if (mLayerView) mLayerView->OnDestroy();
  if (mLayerData) {
    if (Map* map = Map::currentMap()) map->DestroyObject(mLayerData.get());
  }
}

}  // namespace HRX::Map
