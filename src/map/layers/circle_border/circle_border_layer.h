// The circle border layer ("LayerCircleBorder"): the ring of border pieces around a circular map. Below the combine
// level each piece shows its own model for the layer's level; from the combine level on a piece keeps only a
// placeholder and shows nothing, except the pieces that stay visible at the higher levels, whose model of the higher
// level fades in while the camera rises through a band that starts at the combine level's camera height. Outside
// maps of the editing tool every piece model is a cross-fade model.
//
// The map keeps a handle to the layer; the game's wrapper drives its viewport. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "map/layers/model/model_layer.h"
#include "map/layers/model/model_view.h"
#include "map/layers/object/map_object_data.h"
#include "map/layers/object/map_object_layer_data.h"

namespace HRX::Map {

class CircleBorderData : public ModelData {
 public:
  CircleBorderData(std::int32_t id, std::uint32_t flag, const platform::Vector3& position,
                   const platform::Quaternion& rotation, const platform::Vector3& scale, ModelTemplate* modelTemplate,
                   bool isAlwaysVisibleAtHigherLODs)
      : ModelData(id, flag, position, rotation, scale, modelTemplate, true),
        mIsAlwaysVisibleAtHigherLODs(isAlwaysVisibleAtHigherLODs) {}

  // A piece that stays visible at the higher levels overlaps every viewport of the map.
  platform::Rect GetBounds() const override;
  bool isAlwaysVisibleAtHigherLODs() const { return mIsAlwaysVisibleAtHigherLODs; }

 private:
  bool mIsAlwaysVisibleAtHigherLODs;
};

class CircleBorderLayerData : public QuadTreeObjectLayerData {
 public:
  CircleBorderLayerData(const MapLayerDataHeader& header, std::unique_ptr<MapLayerLODConfig> lodConfig,
                        std::int32_t combineBorderLOD)
      : QuadTreeObjectLayerData(header, std::move(lodConfig), nullptr, nullptr), combineBorderLOD(combineBorderLOD) {}

  // The first level at which the pieces are combined.
  std::int32_t combineBorderLOD;
};

class CircleBorderLayerView : public ModelLayerView {
 public:
  // The fade band starts at the camera height of the combine level's change zoom (zoom 0 when the level is outside
  // the layer's table) and is 400 high; on a map of the editing tool it is (0, 0).
  CircleBorderLayerView(CircleBorderLayerData* layerData, bool asyncLoading);

  // Every view follows the zoom, shown or hidden; the map's event listener is not told.
  void SetZoom(float zoom, bool lodChanged) override;
  std::unique_ptr<MapObjectView> CreateObjectView(IMapObjectData* object) override;

  float crossFadeLowerHeight() const { return mCrossfadeLowerHeight; }
  float crossFadeUpperHeight() const { return mCrossfadeUpperHeight; }

 private:
  float mCrossfadeLowerHeight = 0;
  float mCrossfadeUpperHeight = 0;
};

class CircleBorderView : public ModelView {
 public:
  CircleBorderView(const IMapObjectData& object, CircleBorderLayerView* layerView);

  // On a map of the editing tool, the model view's choice. Below the combine level, or for a piece that stays
  // visible, a cross-fade model; otherwise a placeholder.
  ModelBase* CreateModelInternal(const IMapObjectData& object, int newLOD) override;
  // A placeholder for a hidden piece; for a shown one a cross-fade model from the layer's last level to newLOD,
  // keeping the old level's instance below the combine level.
  ModelBase* CreateCrossfadeModel(const IMapObjectData& object, int newLOD);

  int singleModelLOD() const { return mSingleModelLOD; }

 private:
  ModelBase* Placeholder(const IMapObjectData& object);

  int mSingleModelLOD = 2;
};

class CircleBorderLayer : public ModelLayer {
 public:
  // As the model layer, with every level's terrain tile count 1, a cross-fading view and the record's combine
  // level; the records of circle-border pieces whose template exists. The view then loads synchronously.
  void Load(const config::MapLayerData& layerData, const MapSetting* setting) override;
  // The level-0 template path of the first piece; none for a layer without pieces.
  std::optional<std::string> GetBorderPrefabPath() const;
};

}  // namespace HRX::Map
