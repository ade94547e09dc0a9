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
  if (MapView* view = CurrentView()) view->AddMapObjectView(mObjectID, this);
}

MapObjectView::~MapObjectView() {
  MapView* view = CurrentView();
  // Another view may have taken the id since; only this view's own entry goes.
  if (view && view->GetMapObjectView(mObjectID) == this) view->RemoveMapObjectView(mObjectID, this);
}

}  // namespace HRX::Map
