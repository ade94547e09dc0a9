/*
 * Loads placed models into a quad-tree data object and gives each one a view when asked. Load
 * attaches an empty data and view pair first, then adds the records whose template the current map
 * knows, and joins the map last. Resizing drops objects from the data and then their views.
 */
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
  // A record without an object list still gets a header, with an extent of 0 by 0.
  return {record.id(),         record.name, 1, 1, objects ? objects->width : 0, objects ? objects->height : 0,
          GridType::Rectangle, origin};
}

void ModelLayer::Load(const config::MapLayerData& record, const MapSetting* setting) {
  auto data = std::make_shared<QuadTreeObjectLayerData>(MakeHeader(record, setting), MakeLayerLODConfig(record), nullptr,
                                                        GetScaleConfig());
  auto view = std::make_unique<ModelLayerView>(data.get(), true);
  view->set_active(record.active);
  Attach(std::move(data), std::move(view));

  Map* map = Map::currentMap();
  // The local handle was moved into the layer above, so the data is reached through the member
  // from here on. The flag stays set for the whole loop and is cleared before the map sees the
  // layer.
  mLayerData->isLoading = true;
  if (const auto* objects = dynamic_cast<const config::MapObjectLayerData*>(&record); objects && map) {
    for (const auto& object : objects->objects) {
      const auto* model = dynamic_cast<const config::ModelData*>(object.get());
      if (!model) continue;
      // An id that finds nothing and an id of another kind of object both end as null here, and
      // the model is skipped.
      auto* modelTemplate = dynamic_cast<ModelTemplate*>(map->FindObject(model->modelTemplateID));
      if (!modelTemplate) continue;
      mLayerData->AddObjectData(std::make_shared<ModelData>(model->id(), 0, model->position, model->rotation,
                                                            model->scale, modelTemplate, true));
    }
  }
  mLayerData->isLoading = false;
  if (map) map->AddMapLayer(shared_from_this());
}

bool ModelLayer::Resize(float newWidth, float newHeight, bool) {
  if (!mLayerData) return false;
  const std::vector<std::int32_t> removed = mLayerData->Resize(newWidth, newHeight);
  // The data has already let these objects go, so their views are removed by id. False can also
  // mean that the extent changed and no object fell outside it.
  for (const std::int32_t objectID : removed) {
    if (mLayerView) mLayerView->RemoveObjectView(objectID);
  }
  return !removed.empty();
}

void ModelLayer::GetAllObjects(std::vector<IMapObjectData*>& objects) const {
  if (!mLayerData) return;
  // The list is not cleared first, and the pointers stay owned by the layer's data.
  for (const auto& [objectID, object] : mLayerData->objects()) objects.push_back(object.get());
}

}  // namespace HRX::Map
