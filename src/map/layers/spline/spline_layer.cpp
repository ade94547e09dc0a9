/*
 * Creates the spline layer for the current map and fills it from the spline file. Load attaches an
 * empty layer with one default level, reads the file, and lets AddPieces add the models and
 * replace the levels. The views then follow the layer's level: CheckVisibility switches a model on
 * or off when it arrives and when the level changes.
 */
#include "map/layers/spline/spline_layer.h"

#include "map/core/map_core_def.h"
#include "map/core/map_resource_mgr.h"
#include "map/core/model/model.h"
#include "map/core/runtime/map.h"
#include "map/core/runtime/map_manager.h"
#include "platform/core/console.h"
#include "platform/core/error.h"

namespace HRX::Map {
namespace {

constexpr const char* kLayerName = "LayerSpline";

// Before the file is read, and when it cannot be: one level from zoom 1.
std::unique_ptr<MapLayerLODConfig> InitialLevels() {
  // The data has a usable level config from the start; hideObject is false in it, so this level
  // hides nothing.
  return std::make_unique<MapLayerLODConfig>(std::vector<MapLayerLODConfig::LOD>{
      {MapLayerLODConfig::GetDefaultLODName(0), 1, 0, false, 100, false, MapLayerLODConfigFlag::None, 0}});
}

const MapLayerLODConfig::LOD* CurrentSplineLevel(const MapLayerData* data) {
  MapLayerLODConfig* levels = data ? data->lodConfig() : nullptr;
  return levels ? levels->GetLOD(data->currentLOD()) : nullptr;
}

}  // namespace

std::unique_ptr<MapObjectView> SplineLayerView::CreateObjectView(IMapObjectData* object) {
  auto view = std::make_unique<SplineView>(*object, this);
  view->CreateModel(*object, mLayerData ? mLayerData->currentLOD() : 0);
  return view;
}

void SplineView::OnModelReady(ModelBase* model) {
  ModelView::OnModelReady(model);
  CheckVisibility(model);
}

// Without layer data or a current level nothing counts as hidden, and the model is switched on.
bool SplineView::CheckVisibility(ModelBase* model) {
  const MapLayerLODConfig::LOD* level = CurrentSplineLevel(mLayerView ? mLayerView->layerData() : nullptr);
  const bool hidden = level && level->hideObject;
  if (model) model->set_active(!hidden);
  return hidden;
}

int SplineView::CalculateLOD() { return LayerLOD(); }

void SplineView::OnLODChanged() {
  // Stopping here leaves a hidden piece with the model it has. A later change to a level that
  // shows pieces switches that model on, then lets the base class handle the new level.
  if (CheckVisibility(mModel)) return;
  ModelView::OnLODChanged();
}

void SplineLayer::Load(const config::MapLayerData&, const MapSetting* setting) {
  Map* map = Map::currentMap();
  // Ids, extent and data folder all come from the map, so without one nothing is attached and
  // mLayerData is not set by this call.
  if (!map) return;
  const platform::Vector3 origin = setting ? setting->origin : platform::Vector3(0, 0, 0);
  const MapLayerDataHeader header(map->nextCustomObjectID(), kLayerName, 1, 1, map->mapWidth(), map->mapHeight(),
                                  GridType::Rectangle, origin);
  auto data = std::make_shared<QuadTreeObjectLayerData>(header, InitialLevels(), nullptr, nullptr);
  auto view = std::make_unique<SplineLayerView>(data.get(), true);
  view->set_active(true);
  // Both locals are empty after the move, so the code below goes through mLayerData. The view's
  // raw pointer stays good because moving a shared_ptr does not move the object.
  Attach(std::move(data), std::move(view));
  mLayerData->isLoading = true;

  const std::string path = MapCoreDef::GetFullExportedSplineDataFilePath(map->dataFolder());
  if (const std::shared_ptr<const platform::Bytes> bytes = MapModuleResourceMgr::LoadTextStream(path)) {
    // Read whole before anything is added, so that a damaged file leaves the layer as a missing one does.
    std::optional<SplineFileData> file;
    try {
      file = SplineFileData::Read(*bytes);
    } catch (const platform::Error& e) {
      platform::Console::Error("The spline file " + path + " is damaged and is left out: " + e.what());
    }
    // An empty optional means that Read raised an error; the default level from InitialLevels then
    // stays in force.
    if (file) AddPieces(*file);
  }
  // Reached whether the text was loaded, damaged or absent, so the release does not depend on the
  // outcome above.
  MapModuleResourceMgr::UnloadText(path);
  mLayerData->isLoading = false;
  map->AddMapLayer(shared_from_this());
}

// Relies on Load having found a map and attached the data; neither is tested again here.
void SplineLayer::AddPieces(const SplineFileData& file) {
  Map* map = Map::currentMap();
  const platform::Vector3 origin = mLayerData->layerOffset();
  for (const SplineFileData::Piece& piece : file.pieces) {
    // One new id serves both the template and the object placed from it, so two pieces with the
    // same path still ask for templates under different ids.
    const std::int32_t objectID = map->nextCustomObjectID();
    ModelTemplate* modelTemplate = map->GetOrCreateModelTemplate(objectID, piece.prefabPath, false, false);
    mLayerData->AddObjectData(std::make_shared<ModelData>(objectID, 0, piece.position + origin,
                                                          platform::IdentityQuaternion(), platform::Vector3(1, 1, 1),
                                                          modelTemplate, true));
  }
  std::vector<MapLayerLODConfig::LOD> levels;
  for (const SplineFileData::LOD& level : file.lods) {
    levels.emplace_back("", level.changeZoom, level.changeZoomThreshold, level.hideObject, level.shaderLOD,
                        level.useRenderTexture, MapLayerLODConfigFlag::None, 0);
  }
  // Replaces the whole config, so the default level does not remain in front of the file's levels.
  mLayerData->set_lodConfig(std::make_unique<MapLayerLODConfig>(std::move(levels)));
}

}  // namespace HRX::Map
