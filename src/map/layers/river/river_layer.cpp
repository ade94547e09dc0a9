/*
 * Builds the river layer from its record and keeps the river models' visibility in step with the
 * layer's level of detail. Load attaches data and view, fills the data with pieces and hands the
 * layer to the current map; the layer view then makes a RiverView for a piece on request. A
 * model's arrival and a level change both go through CheckRiverVisibility, which reads the level
 * from the layer data.
 */
#include "map/layers/river/river_layer.h"

#include "map/core/config/map_records.h"
#include "map/core/model/model.h"
#include "map/core/model/model_template.h"
#include "map/core/runtime/map.h"
#include "map/core/runtime/map_manager.h"
#include "platform/render/material.h"
#include "platform/render/renderers.h"

namespace HRX::Map {
namespace {

// Null without data or without a level config, so callers test the result before they read a
// level.
const MapLayerLODConfig::LOD* CurrentLevel(const MapLayerData* data) {
  MapLayerLODConfig* levels = data ? data->lodConfig() : nullptr;
  return levels ? levels->GetLOD(data->currentLOD()) : nullptr;
}

}  // namespace

std::unique_ptr<MapObjectView> RiverLayerView::CreateObjectView(IMapObjectData* object) {
  auto view = std::make_unique<RiverView>(*object, this);
  view->CreateModel(*object, mLayerData ? mLayerData->currentLOD() : 0);
  return view;
}

void RiverView::OnModelReady(ModelBase* model) {
  ModelView::OnModelReady(model);
  const MapLayerLODConfig::LOD* level = CurrentLevel(mLayerView ? mLayerView->layerData() : nullptr);
  platform::SceneObject* object = model ? model->gameObject() : nullptr;
  // A shaderLOD of 0 leaves the shader's limit as it stands.
  if (level && level->shaderLOD != 0 && object) {
    if (auto* renderer = object->GetComponent<platform::MeshRenderer>()) {
      platform::Material* material = renderer->material.Get();
      if (platform::Shader* shader = material ? material->GetShader() : nullptr)
        shader->SetMaximumLOD(level->shaderLOD);
    }
  }
  CheckRiverVisibility(model);
}

bool RiverView::CheckRiverVisibility(ModelBase* model) {
  const MapLayerData* data = mLayerView ? mLayerView->layerData() : nullptr;
  const int lod = data ? data->currentLOD() : 0;
  const MapLayerLODConfig::LOD* level = CurrentLevel(data);
  const auto* river = dynamic_cast<const RiverData*>(FindObjectData());
  const std::int32_t hideLOD = river ? river->hideLOD() : -1;
  // With hideLOD 2 the piece is off at level 2 and on at levels 1 and 3, unless the level's
  // hideObject hides it there too. An object that is not a RiverData counts as -1.
  const bool visible = !(level && level->hideObject) && (hideLOD == -1 || hideLOD != lod);
  if (model) model->set_active(visible);
  return !visible;
}

int RiverView::CalculateLOD() { return LayerLOD(); }

void RiverView::OnLODChanged() {
  // The check runs first so that a hidden piece never reaches the base class's model change.
  if (CheckRiverVisibility(mModel)) return;
  ModelView::OnLODChanged();
}

void RiverLayer::Load(const config::MapLayerData& record, const MapSetting* setting) {
  const auto* pieces = dynamic_cast<const config::MapObjectLayerData*>(&record);
  // Record origin x 10 and setting origin x 100 give 110, so a piece at x 5 lands at x 115.
  const platform::Vector3 origin = record.origin + (setting ? setting->origin : platform::Vector3(0, 0, 0));
  const MapLayerDataHeader header(record.id(), record.name, 1, 1, pieces ? pieces->width : 0,
                                  pieces ? pieces->height : 0, GridType::Rectangle, origin);
  auto data = std::make_shared<QuadTreeObjectLayerData>(header, MakeLayerLODConfig(record), nullptr, GetScaleConfig());
  auto view = std::make_unique<RiverLayerView>(data.get(), true);
  view->set_active(record.active);
  Attach(std::move(data), std::move(view));

  Map* map = Map::currentMap();
  mLayerData->isLoading = true;
  if (pieces && map) {
    for (const auto& object : pieces->objects) {
      const auto* piece = dynamic_cast<const config::RiverData*>(object.get());
      if (!piece) continue;
      // A cast of null gives null, so an unknown id and the id of another kind of object both skip
      // the piece.
      auto* modelTemplate = dynamic_cast<ModelTemplate*>(map->FindObject(piece->modelTemplateID));
      if (!modelTemplate) continue;
      mLayerData->AddObjectData(std::make_shared<RiverData>(piece->id(), 0, piece->position + origin, piece->rotation,
                                                            piece->scale, modelTemplate, true, piece->hideLOD));
    }
  }
  mLayerData->isLoading = false;
  // shared_from_this needs a shared_ptr that already holds the layer. Without a map the layer is
  // still attached, but empty and unregistered.
  if (map) map->AddMapLayer(shared_from_this());
}

}  // namespace HRX::Map
