// The city territory layer ("LayerCityTerritory"): one model per city territory, placed on the map and switched by
// level of detail like any model object. Territories are indexed by their world bounds as stored (no origin added),
// while their positions are relative to the layer and get its origin. The game logic drives the viewport.
//
// The layer owns data and view; models come from the map's pools. Main thread only.
#pragma once

#include <cstdint>
#include <memory>

#include "map/layers/model/model_view.h"
#include "map/layers/object/map_object_data.h"
#include "map/layers/object/map_object_layer_view.h"
#include "map/layers/piece/piece_layer.h"

namespace HRX::Map {

class CityTerritoryData : public ModelData {
 public:
  CityTerritoryData(std::int32_t id, ModelTemplate* modelTemplate, std::int32_t territoryID,
                    const platform::Vector3& position, const platform::Rect& bounds)
      : ModelData(id, 0, position, platform::IdentityQuaternion(), {1, 1, 1}, modelTemplate, false),
        mTerritoryID(territoryID) {
    mBounds = bounds;
  }

  std::int32_t territoryID() const { return mTerritoryID; }

 private:
  std::int32_t mTerritoryID;
};

class CityTerritoryView : public ModelView {
 public:
  using ModelView::ModelView;
};

class CityTerritoryLayerView : public MapObjectLayerView {
 public:
  using MapObjectLayerView::MapObjectLayerView;
  std::unique_ptr<MapObjectView> CreateObjectView(IMapObjectData* data) override;
};

class CityTerritoryLayer : public PieceLayer {
 public:
  void Load(const config::MapLayerData& layerData, const MapSetting* setting) override;
  // False while the layer is inactive.
  bool UpdateViewport(const platform::Rect& newViewport, float newCameraZoom) override;
};

}  // namespace HRX::Map
