/*
 * Builds the layer of border pieces from its record and chooses, for each piece and level, between
 * a cross-fade model and an empty placeholder. Load fills the layer data and attaches a view,
 * which works out the camera-height band once, in its constructor. Each piece view copies the
 * combine level from the layer data and reads the band from the layer view when it requests a
 * cross-fade model. On maps of the editing tool the choice is left to the base model view.
 */
#include "map/layers/circle_border/circle_border_layer.h"

#include <algorithm>

#include "map/core/config/map_records.h"
#include "map/core/model/model.h"
#include "map/core/model/model_loading.h"
#include "map/core/model/model_template.h"
#include "map/core/runtime/map.h"
#include "map/core/runtime/map_manager.h"

namespace HRX::Map {
namespace {

// The bounds of a piece that stays visible: larger than any map, so every viewport overlaps it.
const platform::Rect kEverywhere{0, 0, 1000000, 1000000};
constexpr float kCrossfadeBandHeight = 400;

bool IsEditorMap() {
  const Map* map = Map::currentMap();
  return map && map->isEditorMode();
}

// Runs before a piece gets its next model or placeholder, so that an earlier load under the same
// id is not left pending. Without a current map or task manager it does nothing.
void CancelLoading(std::int32_t objectID) {
  Map* map = Map::currentMap();
  if (map && map->loadingTaskManager()) map->loadingTaskManager()->CancelTask(objectID);
}

}  // namespace

platform::Rect CircleBorderData::GetBounds() const {
  return mIsAlwaysVisibleAtHigherLODs ? kEverywhere : ModelData::GetBounds();
}

// ---- CircleBorderLayerView ----

CircleBorderLayerView::CircleBorderLayerView(CircleBorderLayerData* layerData, bool asyncLoading)
    : ModelLayerView(layerData, asyncLoading) {
  const Map* map = Map::currentMap();
  // Without a current map, too, both heights keep their initial 0.
  if (!map || map->isEditorMode()) return;
  const MapLayerLODConfig* levels = layerData->lodConfig();
  const float zoom = levels ? levels->GetLODChangeZoom(layerData->combineBorderLOD, false) : 0;
  // Fixed at construction: a later change of combineBorderLOD does not move the band. A lower
  // height of 600 gives a band from 600 to 1000.
  mCrossfadeLowerHeight = map->CalculateCameraHeightFromZoom(zoom);
  mCrossfadeUpperHeight = mCrossfadeLowerHeight + kCrossfadeBandHeight;
}

void CircleBorderLayerView::SetZoom(float zoom, bool lodChanged) {
  // Each id is looked up again before use, so a view that has gone by its turn is skipped.
  for (const std::int32_t objectID : IdsOf(mViews)) {
    const auto* entry = mViews.Find(objectID);
    if (!entry) continue;
    if (auto* view = dynamic_cast<ModelView*>(entry->get())) view->SetZoom(zoom, lodChanged);
  }
}

std::unique_ptr<MapObjectView> CircleBorderLayerView::CreateObjectView(IMapObjectData* object) {
  auto view = std::make_unique<CircleBorderView>(*object, this);
  // The constructor must have finished first, as it sets the combine level on which the choice of
  // model depends.
  view->CreateModel(*object, mLayerData ? mLayerData->currentLOD() : 0);
  return view;
}

// ---- CircleBorderView ----

CircleBorderView::CircleBorderView(const IMapObjectData& object, CircleBorderLayerView* layerView)
    : ModelView(object, layerView) {
  // Without circle-border data the combine level stays at its default of 2.
  if (const auto* data = dynamic_cast<const CircleBorderLayerData*>(layerView->layerData())) {
    mSingleModelLOD = data->combineBorderLOD;
  }
}

ModelBase* CircleBorderView::CreateModelInternal(const IMapObjectData& object, int newLOD) {
  if (IsEditorMap()) return ModelView::CreateModelInternal(object, newLOD);
  const auto* border = dynamic_cast<const CircleBorderData*>(&object);
  // With a combine level of 2, levels 0 and 1 give each piece a cross-fade model; from level 2 on
  // only the always visible pieces get one.
  if (newLOD < mSingleModelLOD || (border && border->isAlwaysVisibleAtHigherLODs())) {
    return CreateCrossfadeModel(object, newLOD);
  }
  CancelLoading(mObjectDataID);
  return Placeholder(object);
}

ModelBase* CircleBorderView::CreateCrossfadeModel(const IMapObjectData& object, int newLOD) {
  CancelLoading(mObjectDataID);
  const int lod = std::max(newLOD, 0);
  const MapLayerData* data = mLayerView ? mLayerView->layerData() : nullptr;
  const int last = data ? data->lastLOD() : 0;
  // The level to fade from. With a combine level of 2, going from 0 to 1 yields the pair (1, 1),
  // so nothing fades; 1 to 2 yields (1, 2); 2 back to 1 yields (1, 1) through the min below. The
  // first level thus never exceeds the second.
  const int previous = last < mSingleModelLOD && lod < mSingleModelLOD ? lod : last;
  Map* map = Map::currentMap();
  const ModelTemplate* modelTemplate = map ? map->GetEntityModelTemplate(mObjectDataID) : nullptr;
  if (!object.IsObjActive() || !modelTemplate) return Placeholder(object);
  // The cast holds because the constructor accepts only a CircleBorderLayerView.
  const auto* layerView = static_cast<const CircleBorderLayerView*>(mLayerView);
  ModelBase* model =
      CrossfadeModel::Require(modelTemplate->id(), std::min(lod, previous), lod, layerView->crossFadeLowerHeight(),
                              layerView->crossFadeUpperHeight(), lod < mSingleModelLOD, object.GetPosition(),
                              object.GetScale(), object.GetRotation());
  AttachToLayer(*model);
  OnModelReady(model);
  return model;
}

// Carries the piece's placement but no model, and is reported through its own callback instead of
// OnModelReady.
ModelBase* CircleBorderView::Placeholder(const IMapObjectData& object) {
  ModelBase* placeholder = ModelPlaceholder::Require(object.GetPosition(), object.GetScale(), object.GetRotation());
  OnModelPlaceholderReady(placeholder);
  return placeholder;
}

// ---- CircleBorderLayer ----

void CircleBorderLayer::Load(const config::MapLayerData& record, const MapSetting* setting) {
  // A record of another kind leaves this null: the layer is still attached, with combine level 0
  // and no pieces.
  const auto* borders = dynamic_cast<const config::CircleBorderLayerData*>(&record);
  std::unique_ptr<MapLayerLODConfig> levels = MakeLayerLODConfig(record);
  if (levels) {
    for (MapLayerLODConfig::LOD& level : levels->lodConfigs()) level.terrainLODTileCount = 1;
  }
  auto data = std::make_shared<CircleBorderLayerData>(MakeHeader(record, setting), std::move(levels),
                                                      borders ? borders->combineBorderLOD : 0);
  // The view receives a bare pointer, so the data has to outlive it.
  auto view = std::make_unique<CircleBorderLayerView>(data.get(), true);
  view->set_active(record.active);
  Attach(data, std::move(view));

  Map* map = Map::currentMap();
  mLayerData->isLoading = true;
  if (borders && map) {
    for (const auto& object : borders->objects) {
      const auto* piece = dynamic_cast<const config::CircleBorderData*>(object.get());
      if (!piece) continue;
      // Templates must be in the map before this layer loads; a piece whose template is not found
      // is skipped silently.
      auto* modelTemplate = dynamic_cast<ModelTemplate*>(map->FindObject(piece->modelTemplateID));
      if (!modelTemplate) continue;
      mLayerData->AddObjectData(std::make_shared<CircleBorderData>(piece->id(), 0, piece->position, piece->rotation,
                                                                   piece->scale, modelTemplate,
                                                                   piece->isAlwaysVisibleAtHigherLODs));
    }
  }
  mLayerData->isLoading = false;
  // shared_from_this needs a shared_ptr that already owns the layer, so Load cannot run on a bare
  // object or from a constructor.
  if (map) map->AddMapLayer(shared_from_this());
  mLayerView->set_asyncLoading(false);
}

std::optional<std::string> CircleBorderLayer::GetBorderPrefabPath() const {
  if (!mLayerData || mLayerData->objects().empty()) return std::nullopt;
  return mLayerData->objects().begin()->second->GetAssetPath(0);
}

}  // namespace HRX::Map
