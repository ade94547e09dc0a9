// The complex-grid decoration layer, made at run time by Map::CreateComplexGridModelLayer. It does not follow the
// camera: it shows the objects inside a local viewport (a centre and a size) that the scene object
// "Decoration_Viewport" under its root drives through its ComplexGridObjectLayerViewportControl; moving that object
// moves the viewport and scaling it resizes the viewport. The control finds its layer as the current map's first
// layer named "LayerDecoration".
//
// The layer owns its data (ComplexGridObjectLayerData) and its view (ComplexGridObjectLayerView); the view shows each
// shown object by a scene object from the map view's reusable pool. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

#include "map/core/layer/map_layer.h"
#include "map/layers/complex_grid/complex_grid_layer_data.h"
#include "map/layers/map_layer_over.h"
#include "platform/core/lifetime.h"

namespace HRX::Map {

class GameObjectPool;
class ComplexGridObjectLayerViewportControl;

class ComplexGridObjectLayerView : public MapLayerView, public platform::Lifetime {
 public:
  ComplexGridObjectLayerView(ComplexGridObjectLayerData* layerData, bool asyncLoading,
                             const platform::Vector3& localViewportCenter);

  // Destroys the root, every shown object and the viewport object.
  void OnDestroy() override;
  void SetZoom(float, bool) override {}
  void ReloadVisibleViews() override {}
  void OnObjectActiveStateChange(ComplexGridModelData* data, int lod);

  // Null when the object is not shown.
  platform::SceneObject* ViewOf(std::int32_t objectID) const;
  std::size_t shownCount() const { return mTileViews.size(); }
  ComplexGridObjectLayerViewportControl* viewportControl() const { return mViewportControl.Get(); }

 private:
  void ShowObject(ComplexGridModelData* data);
  void HideObject(ComplexGridModelData* data);

  std::unordered_map<std::int32_t, platform::Handle<platform::SceneObject>> mTileViews;
  GameObjectPool* mObjectPool = nullptr;
  platform::Handle<ComplexGridObjectLayerViewportControl> mViewportControl;
};

class ComplexGridModelLayer : public MapLayerOver<ComplexGridObjectLayerData, ComplexGridObjectLayerView> {
 public:
  void OnDestroy() override;
  void Load(const config::MapLayerData& layerData, const MapSetting* setting) override;
  // The root object's own flag.
  bool active() const override;
  void set_active(bool active) override;
  // The camera's viewport does not drive this layer: false and nothing done.
  bool UpdateViewport(const platform::Rect&, float) override { return false; }
  // The grid's extent.
  float GetTotalWidth() const override;
  float GetTotalHeight() const override;
  // Raises NotImplemented.
  bool Resize(float newWidth, float newHeight, bool useLayerOffset) override;
  GridType gridType() const override { return GridType::Rectangle; }

  // Shows what lies in the rectangle of that centre and size (x extent, z extent), at zoom 0.
  bool SetLocalViewport(const platform::Vector3& newLocalViewCenter, const platform::Vector2& newLocalViewportSize);
  const platform::Vector3& localViewCenter() const { return mLocalViewCenter; }
  const platform::Vector2& localViewSize() const { return mLocalViewSize; }

 private:
  bool DoUpdateViewport(const platform::Rect& viewport, float zoom);

  platform::Vector3 mLocalViewCenter{-10000, 0, -10000};
  platform::Vector2 mLocalViewSize{0, 0};
};

// On the "Decoration_Viewport" object: keeps the object on the ground and hands its position and its x and z scale
// (clamped to 1..10000) to the layer as the local viewport whenever they change.
class ComplexGridObjectLayerViewportControl : public platform::Behaviour {
  HRX_OBJECT(ComplexGridObjectLayerViewportControl, platform::Behaviour,
             "HRX::Map::ComplexGridObjectLayerViewportControl")

 public:
  static void Describe(platform::Type<ComplexGridObjectLayerViewportControl>& type);
  static constexpr float kMinSize = 1;
  static constexpr float kMaxSize = 10000;

  void ForceUpdate(bool force);

 protected:
  void OnFirstFrame() override;
  void OnFrame() override;

 private:
  static ComplexGridModelLayer* Layer();
};

}  // namespace HRX::Map
