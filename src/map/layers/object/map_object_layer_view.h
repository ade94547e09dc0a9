// The view side of an object layer: one object view per object that has been shown, made the first time its object
// is shown and kept while it is hidden, and the set of views whose objects are active. The data decides; this turns
// its decisions into views: the data's active-state and scale callbacks are bound here, and the map's transform
// messages for this layer's objects move their views.
//
// The layer view owns its object views; the layer owns the layer view. Calls out (the map's event listener, the
// views themselves) may remove views meanwhile: walks go over a copy of the ids. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "map/core/layer/map_layer.h"
#include "map/layers/object/map_object_view.h"
#include "platform/core/lifetime.h"
#include "platform/core/ordered_map.h"

namespace HRX::Map {

class GameMessage;
class Map;
class IMapObjectData;
class MapObjectData;

class MapObjectLayerView : public MapLayerView, public platform::Lifetime {
 public:
  using Views = platform::OrderedMap<std::int32_t, std::unique_ptr<MapObjectView>>;
  using VisibleViews = platform::OrderedMap<std::int32_t, MapObjectView*>;

  // Makes the layer's root and listens for the map's transform messages.
  MapObjectLayerView(MapLayerData* layerData, bool asyncLoading);
  ~MapObjectLayerView() override;

  // Destroys the root, then every object view, and stops listening.
  void OnDestroy() override;
  // Every visible view follows the zoom; the map's event listener hears of each.
  void SetZoom(float zoom, bool lodChanged) override;
  // A new model at the layer's level for every visible view whose object still exists.
  void ReloadVisibleViews() override;

  // Makes the object's view the first time (the map's event listener hears of it), else switches the view on.
  virtual void ShowObject(IMapObjectData* object, int lod);
  virtual void HideObject(IMapObjectData* object, int lod);
  // A view for the object, with its model made.
  virtual std::unique_ptr<MapObjectView> CreateObjectView(IMapObjectData* object) = 0;
  virtual void RemoveObjectInternal(MapObjectView* view) { view->OnDestroy(); }

  // The data's callbacks.
  void OnObjectActiveStateChange(MapObjectData* object, int lod);
  void OnObjectScaleChange(MapObjectData* object);
  // Moves the view of the message's object when the message is for this layer.
  void OnObjectTransformChange(GameMessage& message);

  MapObjectView* GetObjectView(std::int32_t objectID) const;
  void AddVisibleView(MapObjectView* view);
  void RemoveVisibleView(MapObjectView* view);
  // Destroys and forgets the object's view; false when there is none.
  bool RemoveObjectView(std::int32_t objectID);

  const Views& views() const { return mViews; }
  const VisibleViews& visibleViews() const { return mVisibleViews; }

 protected:
  // The ids of the views, to walk while calls out change the maps.
  static std::vector<std::int32_t> IdsOf(const VisibleViews& views);
  static std::vector<std::int32_t> IdsOf(const Views& views);

  Views mViews;
  VisibleViews mVisibleViews;

 private:
  void StopListening();

  Map* mListeningMap = nullptr;
  std::weak_ptr<const void> mListeningMapLife;
};

}  // namespace HRX::Map
