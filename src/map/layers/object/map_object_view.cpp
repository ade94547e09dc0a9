#include "map/layers/object/map_object_view.h"

#include "map/core/model/model.h"
#include "map/core/model/model_loading.h"
#include "map/core/runtime/map.h"
#include "map/core/runtime/map_object_data.h"
#include "map/core/runtime/map_view.h"

namespace HRX::Map {

MapObjectView::MapObjectView(const IMapObjectData& object, MapLayerView* layerView)
    : mLayerView(layerView), mObjectDataID(object.GetEntityID()) {
  Map* map = Map::currentMap();
  MapView* view = map ? map->view() : nullptr;
  if (!view) return;
  view->AddMapObjectView(mObjectDataID, this);
  mView = view->lifetime();
}

MapObjectView::~MapObjectView() {
  // A model still held goes back to its pool rather than being lost with the view.
  if (mModel) {
    ModelBase* model = mModel;
    mModel = nullptr;
    model->Release();
  }
  Unregister();
}

// The entry goes from the view it was added to, which need not be the current map's by now, and only while it is
// still this view's: a newer view of the same object may have taken the id since.
void MapObjectView::Unregister() {
  const std::shared_ptr<MapView*> alive = mView.lock();
  mView.reset();
  if (!alive) return;
  MapView* view = *alive;
  if (view->GetMapObjectView(mObjectDataID) == this) view->RemoveMapObjectView(mObjectDataID, this);
}

void MapObjectView::OnDestroy() {
  DestroyModelImpl();
  mModel = nullptr;
  Map* map = Map::currentMap();
  if (map && map->loadingTaskManager()) map->loadingTaskManager()->CancelTask(mObjectDataID);
  Unregister();
}

void MapObjectView::CreateModel(const IMapObjectData& object, int newLOD) {
  ModelBase* model = CreateModelInternal(object, newLOD);
  if (mModel && mModel != model) mModel->Release();
  mModel = model;
  if (platform::Transform* placed = transform()) {
    placed->SetLocalPosition(object.GetPosition() + mModel->placementOffset());
    SetScale(object.GetScale());
    placed->SetRotation(object.GetRotation());
  }
  PostCreateModel(object);
}

void MapObjectView::SetPosition(const platform::Vector3& localPosition) {
  if (platform::Transform* placed = transform()) placed->SetLocalPosition(localPosition + mModel->placementOffset());
}

void MapObjectView::SetRotation(const platform::Quaternion& rotation) {
  if (platform::Transform* placed = transform()) placed->SetRotation(rotation);
}

void MapObjectView::SetScale(const platform::Vector3& scale) {
  if (platform::Transform* placed = transform()) placed->SetLocalScale(scale);
}

void MapObjectView::SetActive(bool active) {
  if (mModel) mModel->set_active(active);
}

void MapObjectView::Refresh(const IMapObjectData& object, int lod) {
  DestroyModelImpl();
  CreateModel(object, lod);
}

platform::Transform* MapObjectView::transform() const { return mModel ? mModel->transform() : nullptr; }

IMapObjectData* MapObjectView::FindObjectData() const {
  Map* map = Map::currentMap();
  return map ? dynamic_cast<IMapObjectData*>(map->FindObject(mObjectDataID)) : nullptr;
}

}  // namespace HRX::Map
