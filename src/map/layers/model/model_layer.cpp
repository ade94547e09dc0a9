#include "map/layers/model/model_layer.h"

#include "map/core/config/map_records.h"
#include "map/core/model/model_template.h"
#include "map/core/runtime/map.h"
#include "map/core/runtime/map_manager.h"
#include "map/layers/model/model_view.h"

namespace HRX::Map {

std::unique_ptr<MapObjectView> ModelLayerView::CreateObjectView(IMapObjectData* object) {
  auto view = std::make_unique<ModelView>(*object, this);
  view->CreateModel(*object, mLayerData ? mLayerData->currentLOD() : 0);
  return view;
}

MapLayerDataHeader ModelLayer::MakeHeader(const config::MapLayerData& record, const MapSetting* setting) {
  const auto* objects = dynamic_cast<const config::MapObjectLayerData*>(&record);
  const platform::Vector3 origin = record.origin + (setting ? setting->origin : platform::Vector3(0, 0, 0));
  return {record.id(),         record.name, 1, 1, objects ? objects->width : 0, objects ? objects->height : 0,
          GridType::Rectangle, origin};
}

void ModelLayer::BindCallbacks() {
  mLayerData->SetObjectActiveStateChangeCallback(platform::Bind(static_cast<MapObjectLayerView*>(mLayerView.get()),
                                                                &MapObjectLayerView::OnObjectActiveStateChange));
  mLayerData->SetObjectScaleChangeCallback(
      platform::Bind(static_cast<MapObjectLayerView*>(mLayerView.get()), &MapObjectLayerView::OnObjectScaleChange));
}

void ModelLayer::Load(const config::MapLayerData& record, const MapSetting* setting) {
  mLayerData = std::make_shared<QuadTreeObjectLayerData>(MakeHeader(record, setting), MakeLayerLODConfig(record),
                                                         nullptr, GetScaleConfig());
  mLayerView = std::make_unique<ModelLayerView>(mLayerData.get(), true);
  mLayerView->set_active(record.active);
  BindCallbacks();

  Map* map = Map::currentMap();
  mLayerData->isLoading = true;
  if (const auto* objects = dynamic_cast<const config::MapObjectLayerData*>(&record); objects && map) {
    for (const auto& object : objects->objects) {
      const auto* model = dynamic_cast<const config::ModelData*>(object.get());
      if (!model) continue;
      auto* modelTemplate = dynamic_cast<ModelTemplate*>(map->FindObject(model->modelTemplateID));
      if (!modelTemplate) continue;
      mLayerData->AddObjectData(std::make_shared<ModelData>(model->id(), 0, model->position, model->rotation,
                                                            model->scale, modelTemplate, true));
    }
  }
  mLayerData->isLoading = false;
  if (map) map->AddMapLayer(shared_from_this());
}

void ModelLayer::OnDestroy() {
  if (mLayerView) mLayerView->OnDestroy();
  if (mLayerData) {
    if (Map* map = Map::currentMap()) map->DestroyObject(mLayerData.get());
  }
  mLayerView.reset();
  mLayerData.reset();
}

void ModelLayer::Unload() {
  if (Map* map = Map::currentMap()) map->RemoveMapLayerByID(id());
}

std::int32_t ModelLayer::id() const { return mLayerData ? mLayerData->id() : 0; }

bool ModelLayer::active() const { return mLayerView && mLayerView->active(); }

void ModelLayer::set_active(bool active) {
  if (mLayerView) mLayerView->set_active(active);
}

platform::SceneObject* ModelLayer::gameObject() const { return mLayerView ? mLayerView->root() : nullptr; }

bool ModelLayer::Contains(std::int32_t objectID) const { return mLayerData && mLayerData->Contains(objectID); }

int ModelLayer::GetCurrentLOD() const { return mLayerData ? mLayerData->currentLOD() : 0; }

void ModelLayer::RefreshObjectsInViewport() {
  if (mLayerData) mLayerData->RefreshObjectsInViewport();
}

bool ModelLayer::UpdateViewport(const platform::Rect& newViewport, float newCameraZoom) {
  if (!mLayerData) return false;
  const bool lodChanged = mLayerData->UpdateViewport(newViewport, newCameraZoom);
  if (lodChanged && mLayerView) mLayerView->SetZoom(newCameraZoom, true);
  return lodChanged;
}

float ModelLayer::GetTotalWidth() const { return mLayerData ? mLayerData->GetLayerWidthInMeter(0) : 0; }

float ModelLayer::GetTotalHeight() const { return mLayerData ? mLayerData->GetLayerHeightInMeter(0) : 0; }

bool ModelLayer::Resize(float newWidth, float newHeight, bool) {
  if (!mLayerData) return false;
  const std::vector<std::int32_t> removed = mLayerData->Resize(newWidth, newHeight);
  for (const std::int32_t objectID : removed) {
    if (mLayerView) mLayerView->RemoveObjectView(objectID);
  }
  return !removed.empty();
}

const std::string& ModelLayer::name() const {
  static const std::string kNone;
  return mLayerData ? mLayerData->name() : kNone;
}

platform::Vector3 ModelLayer::layerOffset() const {
  return mLayerData ? mLayerData->layerOffset() : platform::Vector3(0, 0, 0);
}

int ModelLayer::lodCount() const { return mLayerData ? mLayerData->lodCount() : 0; }

void ModelLayer::GetAllObjects(std::vector<IMapObjectData*>& objects) const {
  if (!mLayerData) return;
  for (const auto& [objectID, object] : mLayerData->objects()) objects.push_back(object.get());
}

}  // namespace HRX::Map
