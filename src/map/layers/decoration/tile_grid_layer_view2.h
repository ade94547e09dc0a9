// The view of the decoration tile-object layer: one scene object per view id, shared by every active tile object
// with that id (a decoration lying across a tile border is placed once), taken from the map view's reusable pool by
// template path and given back when its last user hides. The first active user decides where it stands. The scene
// owns the objects; the view names them by handle. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "map/core/layer/map_layer.h"
#include "map/layers/decoration/tile_grid_layer_data2.h"
#include "platform/core/lifetime.h"

namespace HRX::Map {

class GameObjectPool;

class TileGridObjectLayerView2 : public MapLayerView, public platform::Lifetime {
 public:
  struct TileObjectView {
    platform::Handle<platform::SceneObject> sceneObject;
    std::int32_t activeGridCount = 0;  // the active tile objects using it
  };

  TileGridObjectLayerView2(TileGridObjectLayerData2* layerData, bool asyncLoading);

  void OnDestroy() override;
  void SetZoom(float, bool) override {}
  void ReloadVisibleViews() override {}

  void OnObjectActiveStateChange(TileObjectData2* object);
  void ShowObject(TileObjectData2* object);
  void HideObject(TileObjectData2* object);
  void OnObjectScaleChange(TileObjectData2* object);

  // Null when no record stands for the view id.
  const TileObjectView* ViewOf(std::int32_t viewID) const;
  std::size_t shownCount() const { return mTileViews.size(); }

 private:
  std::unordered_map<std::int32_t, TileObjectView*> mTileViews;
  std::vector<std::unique_ptr<TileObjectView>> mTileObjectViewRecords;  // every record the view made
  std::vector<TileObjectView*> mTileObjectViewPool;                     // the idle ones
  GameObjectPool* mObjectPool = nullptr;
};

}  // namespace HRX::Map
