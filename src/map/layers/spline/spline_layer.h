// The spline layer ("LayerSpline"): the meshes the map editor generated along splines (roads and similar strips),
// each an object template of its own, read from "Splines.bytes" in the map's data folder, hidden at the levels that
// say so. Every map gets one after its other layers, made without a record; a missing file gives an empty layer, and
// so does a damaged one, which is logged once with its path.
//
// The map keeps a handle to the layer; the game's wrapper drives its viewport. Main thread only.
#pragma once

#include <memory>

#include "map/layers/model/model_view.h"
#include "map/layers/object/map_object_layer_view.h"
#include "map/layers/piece/piece_layer.h"
#include "map/layers/spline/spline_file.h"

namespace HRX::Map {

class SplineLayerView : public MapObjectLayerView {
 public:
  using MapObjectLayerView::MapObjectLayerView;

  // A spline view with its model at the layer's level.
  std::unique_ptr<MapObjectView> CreateObjectView(IMapObjectData* object) override;
};

class SplineView : public ModelView {
 public:
  using ModelView::ModelView;

  // The record hears of it, then the model is shown or hidden by the level.
  void OnModelReady(ModelBase* model) override;
  // The layer's level; the template's levels are not asked.
  int CalculateLOD() override;
  // At a level that hides the pieces the model is only switched off; otherwise it gets a model of the new level.
  void OnLODChanged() override;
  // Switches the model off at a level that hides the pieces, on otherwise; true when hidden.
  bool CheckVisibility(ModelBase* model);
};

class SplineLayer : public PieceLayer {
 public:
  // Over the whole map at the setting's origin, with a new run-time id; the record is not read. The file's pieces
  // and levels, or none and one level from zoom 1 when the file is missing or damaged.
  void Load(const config::MapLayerData& layerData, const MapSetting* setting) override;
  // The pieces show with the viewport updates alone.
  void RefreshObjectsInViewport() override {}

 private:
  void AddPieces(const SplineFileData& file);
};

}  // namespace HRX::Map
