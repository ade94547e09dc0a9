#include "map/layers/map_object_view.h"

#include "map/core/runtime/map.h"
#include "map/core/runtime/map_view.h"

namespace HRX::Map {

namespace {

MapView* CurrentView() {
  Map* map = Map::currentMap();
  return map ? map->view() : nullptr;
}

}  // namespace

MapObjectView::MapObjectView(std::int32_t objectID) : mObjectID(objectID) {
  MapView* view = CurrentView();
  if (!view) return;
  view->AddMapObjectView(mObjectID, this);
  mView = view->lifetime();
}

// The entry goes from the view it was added to, which need not be the current map's by now, and only while it is
// still this view's: a newer view of the same object may have taken the id since.
MapObjectView::~MapObjectView() {
  const std::shared_ptr<MapView*> alive = mView.lock();
  if (!alive) return;
  MapView* view = *alive;
  if (view->GetMapObjectView(mObjectID) == this) view->RemoveMapObjectView(mObjectID, this);
}

}  // namespace HRX::Map
