// The river layer ("LayerRiver"): the river pieces of the map, river meshes placed as model templates relative to the
// layer's origin. A piece can be hidden at one level of its own, every level can hide all pieces, and a level's
// shader level of detail limits the shader of a river piece's material when the piece is shown at that level.
//
// The map keeps a handle to the layer; the game's wrapper drives its viewport. Main thread only.
#pragma once

#include <cstdint>
#include <memory>

#include "map/layers/model/model_view.h"
#include "map/layers/object/map_object_data.h"
#include "map/layers/object/map_object_layer_view.h"
#include "map/layers/piece/piece_layer.h"

namespace HRX::Map {

class KeepScaleConfig;

class RiverData : public ModelData {
 public:
  RiverData(std::int32_t id, std::uint32_t flag, const platform::Vector3& position,
            const platform::Quaternion& rotation, const platform::Vector3& scale, ModelTemplate* modelTemplate,
            bool calculateBounds, std::int32_t hideLOD)
      : ModelData(id, flag, position, rotation, scale, modelTemplate, calculateBounds), mHideLOD(hideLOD) {}

  // The level at which the piece is hidden; -1 for none.
  std::int32_t hideLOD() const { return mHideLOD; }

 private:
  std::int32_t mHideLOD;
};

class RiverLayerView : public MapObjectLayerView {
 public:
  using MapObjectLayerView::MapObjectLayerView;

  // A river view with its model at the layer's level.
  std::unique_ptr<MapObjectView> CreateObjectView(IMapObjectData* object) override;
};

class RiverView : public ModelView {
 public:
  using ModelView::ModelView;

  // The record hears of it; the layer level's shader limit goes to the shader of the material of the model's mesh
  // renderer (every user of that shader follows it); then the piece is shown or hidden by the level.
  void OnModelReady(ModelBase* model) override;
  // The layer's level; the template's levels are not asked.
  int CalculateLOD() override;
  // A piece hidden at the new level only has its model switched off; otherwise it gets a model of the new level.
  void OnLODChanged() override;
  // Switches the model on or off by the layer's level (its hideObject) and the piece's own hidden level; true when
  // the piece is hidden.
  bool CheckRiverVisibility(ModelBase* model);
};

class RiverLayer : public PieceLayer {
 public:
  // One cell of the record's size at the record's origin plus the setting's; all of the record's levels; the river
  // pieces whose template exists, placed at their position plus the layer's origin.
  void Load(const config::MapLayerData& layerData, const MapSetting* setting) override;
  virtual const KeepScaleConfig* GetScaleConfig() const { return nullptr; }
};

}  // namespace HRX::Map
