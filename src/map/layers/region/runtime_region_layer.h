// The region layer ("LayerRegion"): the map's regions, each a mesh over its area with an optional border line, and
// one border object around them all. Regions are model objects indexed by their world bounds: those in the
// viewport get a region model (an empty holder with the region mesh and the border line under it, all from the
// map view's reusable pool), the others a placeholder. The layer has no levels of detail; the game logic drives its
// viewport and reaches it through the map's handle.
//
// The layer owns data and view; the view owns the border object; region models come from a pool of their own and
// go back to it. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "map/core/model/model.h"
#include "map/layers/model/model_view.h"
#include "map/layers/object/map_object_data.h"
#include "map/layers/object/map_object_layer_view.h"
#include "map/layers/piece/piece_layer.h"

namespace HRX::Map {

class RuntimeRegionData : public ModelData {
 public:
  // Bounds are the record's world bounds, not the template's; the pose is neutral.
  RuntimeRegionData(std::int32_t id, std::int32_t number, ModelTemplate* modelTemplate, const platform::Rect& bounds,
                    std::string borderLinePrefabPath);

  std::int32_t number() const { return mNumber; }
  const std::string& borderLinePrefabPath() const { return mBorderLinePrefabPath; }
  bool regionMeshVisible() const { return mRegionMeshVisible; }
  bool borderLineVisible() const { return mBorderLineVisible; }

 private:
  std::int32_t mNumber;
  std::string mBorderLinePrefabPath;
  bool mRegionMeshVisible = true;
  bool mBorderLineVisible = false;
};

// A holder with the region mesh and, when the region has one, its border line.
class RuntimeRegionModel : public ModelBase {
 public:
  static RuntimeRegionModel* Require(const RuntimeRegionData& data);
  void Init(const RuntimeRegionData& data);
  // The children and the holder go back to the reusable pool, then the model to its own pool.
  void Release() override;

  platform::SceneObject* regionObject() const { return mRegionObject.Get(); }
  platform::SceneObject* borderLineObject() const { return mBorderLineObject.Get(); }

 private:
  std::string mRegionPrefabPath;
  std::string mBorderLinePrefabPath;
  platform::Handle<platform::SceneObject> mRegionObject;
  platform::Handle<platform::SceneObject> mBorderLineObject;
};

class RuntimeRegionView : public ModelView {
 public:
  using ModelView::ModelView;
  // A region model under the layer's root while the region is in view; a placeholder otherwise.
  ModelBase* CreateModelInternal(const IMapObjectData& data, int newLOD) override;
};

class RuntimeRegionLayerView : public MapObjectLayerView {
 public:
  RuntimeRegionLayerView(MapLayerData* layerData, bool asyncLoading, const std::string& borderPrefabPath);
  std::unique_ptr<MapObjectView> CreateObjectView(IMapObjectData* data) override;
  void OnDestroy() override;

  platform::SceneObject* borderObject() const { return mBorder.Get(); }

 private:
  platform::Handle<platform::SceneObject> mBorder;
};

class RuntimeRegionLayer : public PieceLayer {
 public:
  void Load(const config::MapLayerData& layerData, const MapSetting* setting) override;
  // False while the layer is inactive.
  bool UpdateViewport(const platform::Rect& newViewport, float newCameraZoom) override;
};

}  // namespace HRX::Map
