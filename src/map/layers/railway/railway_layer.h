// The railway layer ("LayerRailway"): a star of straight railways from one centre outwards, built from equal rail
// pieces laid end to end, and tunnel pieces. Rail pieces may belong to LOD groups whose members are shown by the
// group leader's one model at the group's level. Models come through the map's loading-task queue unless the map's
// pool holds an idle instance of the path. The map keeps no typed handle to the layer; it is found by its name.
//
// The game logic drives its viewport updates. Main thread only.
#pragma once

#include <memory>
#include <vector>

#include "map/core/runtime/map_data.h"
#include "map/layers/model/model_layer.h"
#include "map/layers/model/model_view.h"
#include "map/layers/railway/railway_layer_data.h"

namespace HRX::Map {

class PrefabOutline;

class RailwayLayerView : public ModelLayerView {
 public:
  using ModelLayerView::ModelLayerView;

  // A rail view with its model at the layer's level.
  std::unique_ptr<MapObjectView> CreateObjectView(IMapObjectData* object) override;
};

class RailObjectView : public ModelView {
 public:
  RailObjectView(const IMapObjectData& object, MapLayerView* layerView);

  // A group model at once in placeholder mode, on a layer that loads synchronously, or when the map's pool holds an
  // idle instance of the path; otherwise a placeholder now and, for a shown piece, a queued load that replaces it.
  ModelBase* CreateModelInternal(const IMapObjectData& object, int newLOD) override;
};

class RailwayLayer : public ModelLayer {
 public:
  // As the model layer, with the rails of the record, its LOD groups and, outside maps of the editing tool, the
  // keep-scale configuration "keep_rail_size.asset" of the module's configuration folder; rail records whose
  // template exists, a rail piece without a segment index finding its own by where it lies.
  void Load(const config::MapLayerData& layerData, const MapSetting* setting) override;
  // The model layer's destruction, then the mesh viewer's, then the collider objects.
  void OnDestroy() override;
  const KeepScaleConfig* GetScaleConfig() const override { return mScaleConfig; }

  // Destroys the collider objects at once.
  void Reset();
  // For each rail collider object in order, the first outline found on it or below it (null for none). The rails
  // carry no collider objects, so the list is empty.
  std::vector<PrefabOutline*> GetColliderOutlines() const;
  // The rails get no colliders of their own, and nothing is regenerated: both do nothing.
  void GenerateRailColliders(float, const platform::Vector3&, float, std::int32_t, float) {}
  void SetDirty() {}

  RailwayLayerData* railLayerData() const { return mRailLayerData; }

 private:
  std::vector<platform::Handle<platform::SceneObject>> mRailColliderObjects;
  BigMeshViewer mMeshViewer;
  RailwayLayerData* mRailLayerData = nullptr;  // the inherited data, typed
  const KeepScaleConfig* mScaleConfig = nullptr;
};

}  // namespace HRX::Map
