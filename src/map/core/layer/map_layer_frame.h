// The frame that most layers share: a layer that owns one data object and one view and answers the map's questions
// from them. MapLayerFrame covers the layer as one cell; MapGridLayerFrame answers with the data's grid. A layer kind
// derives from one, builds its data and view in Load (Attach binds the data's object callbacks to the view) and
// overrides what it does otherwise. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "map/core/layer/map_layer.h"
#include "map/core/runtime/map.h"
#include "platform/core/event.h"

namespace HRX::Map {

template <typename Data, typename View>
class MapLayerFrame : public MapLayerBase {
 public:
  // The view first, then the data through the map's late destruction.
  void OnDestroy() override {
    if (mLayerView) mLayerView->OnDestroy();
    if (mLayerData) {
      if (Map* map = Map::currentMap()) map->DestroyObject(mLayerData.get());
    }
    mLayerView.reset();
    mLayerData.reset();
  }
  // Asks the current map to remove the layer; the map then destroys it.
  void Unload() override {
    if (Map* map = Map::currentMap()) map->RemoveMapLayerByID(id());
  }
  std::int32_t id() const override { return mLayerData ? mLayerData->id() : 0; }
  bool active() const override { return mLayerView && mLayerView->active(); }
  void set_active(bool active) override {
    if (mLayerView) mLayerView->set_active(active);
  }
  platform::SceneObject* gameObject() const override { return mLayerView ? mLayerView->root() : nullptr; }
  bool Contains(std::int32_t objectID) const override { return mLayerData && mLayerData->Contains(objectID); }
  int GetCurrentLOD() const override { return mLayerData ? mLayerData->currentLOD() : 0; }
  MapLayerData* GetLayerData() const override { return mLayerData.get(); }
  MapLayerView* GetLayerView() const override { return mLayerView.get(); }
  void RefreshObjectsInViewport() override {
    if (mLayerData) mLayerData->RefreshObjectsInViewport();
  }
  // The view follows the zoom when the layer's level changed; true then.
  bool UpdateViewport(const platform::Rect& newViewport, float newCameraZoom) override {
    if (!mLayerData) return false;
    const bool lodChanged = mLayerData->UpdateViewport(newViewport, newCameraZoom);
    if (lodChanged && mLayerView) mLayerView->SetZoom(newCameraZoom, true);
    return lodChanged;
  }
  float GetTotalWidth() const override { return mLayerData ? mLayerData->GetLayerWidthInMeter(0) : 0; }
  float GetTotalHeight() const override { return mLayerData ? mLayerData->GetLayerHeightInMeter(0) : 0; }
  const std::string& name() const override {
    static const std::string kNone;
    return mLayerData ? mLayerData->name() : kNone;
  }
  // One cell over the whole layer.
  GridType gridType() const override { return GridType::Rectangle; }
  std::int32_t horizontalTileCount() const override { return 1; }
  std::int32_t verticalTileCount() const override { return 1; }
  float tileWidth() const override { return GetTotalWidth(); }
  float tileHeight() const override { return GetTotalHeight(); }
  platform::Vector3 layerOffset() const override {
    return mLayerData ? mLayerData->layerOffset() : platform::Vector3(0, 0, 0);
  }
  int lodCount() const override { return mLayerData ? mLayerData->lodCount() : 0; }

 protected:
  // Takes the data and the view and, for object layers, binds the data's active-state and scale callbacks to the
  // view.
  template <typename D, typename V>
  void Attach(std::shared_ptr<D> data, std::unique_ptr<V> view) {
    mLayerData = std::move(data);
    mLayerView = std::move(view);
    if constexpr (requires(Data& d, View& v) {
                    d.SetObjectActiveStateChangeCallback(platform::Bind(&v, &View::OnObjectActiveStateChange));
                  }) {
      mLayerData->SetObjectActiveStateChangeCallback(platform::Bind(mLayerView.get(), &View::OnObjectActiveStateChange));
      mLayerData->SetObjectScaleChangeCallback(platform::Bind(mLayerView.get(), &View::OnObjectScaleChange));
    }
  }

  std::shared_ptr<Data> mLayerData;
  std::unique_ptr<View> mLayerView;
};

// A layer over the cells of its data's grid.
template <typename Data, typename View>
class MapGridLayerFrame : public MapLayerFrame<Data, View> {
 public:
  GridType gridType() const override { return this->mLayerData ? this->mLayerData->gridType() : GridType::Rectangle; }
  std::int32_t horizontalTileCount() const override {
    return this->mLayerData ? this->mLayerData->horizontalTileCount() : 0;
  }
  std::int32_t verticalTileCount() const override { return this->mLayerData ? this->mLayerData->verticalTileCount() : 0; }
  float tileWidth() const override { return this->mLayerData ? this->mLayerData->tileWidth() : 0; }
  float tileHeight() const override { return this->mLayerData ? this->mLayerData->tileHeight() : 0; }
};

}  // namespace HRX::Map
