/*
 * Keeps one object view per shown object in two maps keyed by object id: mViews owns the views and
 * mVisibleViews borrows pointers to the active ones. Showing and hiding go through
 * OnObjectActiveStateChange, while moves arrive as messages from the map's queue, registered in
 * the constructor and dropped by StopListening. Since a borrowed pointer is valid only while its
 * owner entry lives, removal clears the visible entry before the view is freed, and walks look
 * each id up again.
 */
#include "map/layers/object/map_object_layer_view.h"

#include "map/core/game_message_queue.h"
#include "map/core/runtime/map.h"
#include "map/core/runtime/map_object_data.h"
#include "map/layers/object/map_object_data.h"
#include "platform/core/event.h"

namespace HRX::Map {

MapObjectLayerView::MapObjectLayerView(MapLayerData* layerData, bool asyncLoading)
    : MapLayerView(layerData, asyncLoading) {
  Map* map = Map::currentMap();
  // With no current map or queue nothing is registered and mListeningMap stays null, which
  // StopListening takes as nothing to undo.
  if (!map || !map->messageQueue()) return;
  const platform::Delegate<void(GameMessage&)> handler =
      platform::Bind(this, &MapObjectLayerView::OnObjectTransformChange);
  map->messageQueue()->RegisterGameMessageHandler(GMMapObjectTransformChange::staticType(), this, handler);
  mListeningMap = map;
  mListeningMapLife = map->LifeToken();
}

MapObjectLayerView::~MapObjectLayerView() { StopListening(); }

// Runs from OnDestroy and again from the destructor; clearing both members makes the second call
// do nothing. The life token is tested before the raw map pointer is followed, because the map may
// have gone first.
void MapObjectLayerView::StopListening() {
  // A later view at this address must be able to register: the handler goes from the map it was given to.
  if (mListeningMap && !mListeningMapLife.expired() && mListeningMap->messageQueue()) {
    mListeningMap->messageQueue()->RemoveGameMessageHandler(GMMapObjectTransformChange::staticType(), this);
  }
  mListeningMap = nullptr;
  mListeningMapLife.reset();
}

void MapObjectLayerView::OnDestroy() {
  MapLayerView::OnDestroy();
  for (const std::int32_t objectID : IdsOf(mViews)) {
    // Looked up afresh for each id, as an earlier view's OnDestroy may have removed this one.
    if (auto* entry = mViews.Find(objectID)) {
      if (MapObjectView* view = entry->get()) view->OnDestroy();
    }
  }
  mVisibleViews.Clear();
  mViews.Clear();
  StopListening();
}

void MapObjectLayerView::SetZoom(float zoom, bool lodChanged) {
  for (const std::int32_t objectID : IdsOf(mVisibleViews)) {
    MapObjectView* const* entry = mVisibleViews.Find(objectID);
    if (!entry) continue;
    MapObjectView* view = *entry;
    view->SetZoom(zoom, lodChanged);
    Map* map = Map::currentMap();
    // The view's own SetZoom may have dropped it from the map, so the listener is told only of an
    // id that is still visible, through the pointer found now.
    MapObjectView* const* still = mVisibleViews.Find(objectID);
    if (map && map->eventListener() && still) map->eventListener()->OnMapObjectLODChange(*still);
  }
}

void MapObjectLayerView::ReloadVisibleViews() {
  for (const std::int32_t objectID : IdsOf(mVisibleViews)) {
    MapObjectView* const* entry = mVisibleViews.Find(objectID);
    if (!entry) continue;
    MapObjectView* view = *entry;
    const IMapObjectData* object = view->FindObjectData();
    if (!object) continue;
    view->DestroyModelImpl();
    view->CreateModel(*object, mLayerData ? mLayerData->currentLOD() : 0);
  }
}

void MapObjectLayerView::OnObjectActiveStateChange(MapObjectData* object, int lod) {
  if (object->IsObjActive()) {
    ShowObject(object, lod);
  } else {
    HideObject(object, lod);
  }
}

void MapObjectLayerView::ShowObject(IMapObjectData* object, int) {
  const std::int32_t objectID = object->GetEntityID();
  if (MapObjectView* view = GetObjectView(objectID)) {
    if (object->IsObjActive()) mVisibleViews.Set(objectID, view);
    view->SetActive(object->IsObjActive());
    return;
  }
  std::unique_ptr<MapObjectView> created = CreateObjectView(object);
  if (!created) return;
  MapObjectView* view = created.get();
  // Filed before the listener is called, so that a lookup by id from there finds the view. Moving
  // the unique_ptr leaves the view where it is, so the raw pointer stays good for the visible map.
  mViews.Set(objectID, std::move(created));
  if (object->IsObjActive()) mVisibleViews.Set(objectID, view);
  // Told last: the listener may remove the view.
  Map* map = Map::currentMap();
  if (map && map->eventListener()) map->eventListener()->OnAddMapObject(object);
}

void MapObjectLayerView::HideObject(IMapObjectData* object, int) {
  const std::int32_t objectID = object->GetEntityID();
  MapObjectView* view = GetObjectView(objectID);
  if (!view) return;
  view->SetActive(false);
  // Only the visible entry goes. The view stays in mViews, so the next ShowObject switches it on
  // again instead of making another.
  mVisibleViews.Erase(objectID);
}

void MapObjectLayerView::OnObjectScaleChange(MapObjectData* object) {
  if (MapObjectView* view = GetObjectView(object->GetEntityID())) view->SetScale(object->GetScale());
}

void MapObjectLayerView::OnObjectTransformChange(GameMessage& message) {
  auto* change = dynamic_cast<GMMapObjectTransformChange*>(&message);
  if (!change || !change->data || !mLayerData || change->layerID != mLayerData->id()) return;
  MapObjectView* view = GetObjectView(change->data->GetEntityID());
  if (!view) return;
  // These setters do nothing while the view's model has no transform; CreateModel places a later
  // model from the record instead.
  view->SetPosition(change->data->GetPosition());
  view->SetRotation(change->data->GetRotation());
  view->SetScale(change->data->GetScale());
}

MapObjectView* MapObjectLayerView::GetObjectView(std::int32_t objectID) const {
  const auto* entry = mViews.Find(objectID);
  return entry ? entry->get() : nullptr;
}

void MapObjectLayerView::AddVisibleView(MapObjectView* view) {
  if (view) mVisibleViews.Set(view->objectDataID(), view);
}

void MapObjectLayerView::RemoveVisibleView(MapObjectView* view) {
  if (view) mVisibleViews.Erase(view->objectDataID());
}

bool MapObjectLayerView::RemoveObjectView(std::int32_t objectID) {
  auto* entry = mViews.Find(objectID);
  if (!entry) return false;
  // Out of the maps before it goes: its clean-up may call back into this view.
  std::unique_ptr<MapObjectView> view = std::move(*entry);
  mVisibleViews.Erase(objectID);
  mViews.Erase(objectID);
  // The local owner frees the view on return, so it is still whole during this call although
  // neither map names it.
  RemoveObjectInternal(view.get());
  return true;
}

std::vector<std::int32_t> MapObjectLayerView::IdsOf(const VisibleViews& views) {
  std::vector<std::int32_t> ids;
  ids.reserve(views.size());
  for (const auto& [objectID, view] : views) ids.push_back(objectID);
  return ids;
}

std::vector<std::int32_t> MapObjectLayerView::IdsOf(const Views& views) {
  std::vector<std::int32_t> ids;
  ids.reserve(views.size());
  for (const auto& [objectID, view] : views) ids.push_back(objectID);
  return ids;
}

}  // namespace HRX::Map
