/*
 * Builds the frame that record layers share and keeps it in step with the camera. Load asks
 * Accepts, reads the grid from the record's concrete type and passes a header to Build, which
 * makes the data and the view, attaches both and joins the current map last. Later viewport
 * updates go to the data first, and its answer on the level is handed on to the view. Without a
 * current map a layer can still be built and updated, but it is registered nowhere.
 */
#include "map/layers/map_layers.h"

#include <cmath>

#include "map/core/layer/coordinate_converter.h"
#include "map/core/math/plane_geometry.h"
#include "map/core/outline/prefab_outline.h"
#include "map/core/runtime/map_object_data.h"
#include "map/core/runtime/map.h"
#include "map/core/runtime/map_manager.h"
#include "platform/core/error.h"

namespace HRX::Map {

// Does nothing without a current map. A layer's Unload comes through here, so the caller must not
// count on the layer outliving the call.
void RemoveMapLayerFromCurrentMap(std::int32_t id) {
  if (Map* map = Map::currentMap()) map->RemoveMapLayerByID(id);
}

namespace {

using platform::Vector2;
using platform::Vector3;

// Object layers keep their objects shown within this margin of the camera's viewport.
const platform::Rect kObjectLayerStartViewport{-10000, -10000, 1000, 1000};
constexpr float kObjectLayerViewportOffset = 20;
constexpr float kObjectLayerEditorViewportOffset = 200;
constexpr float kObjectLayerMaxViewportSize = 10000;

// Read while the data object is constructed, so a layer starts with the margin of the mode it was
// built in: 200 in the editor, 20 otherwise or without a map.
float ObjectLayerViewportOffset() {
  Map* map = Map::currentMap();
  return map && map->isEditorMode() ? kObjectLayerEditorViewportOffset : kObjectLayerViewportOffset;
}

Vector3 OriginOf(const config::MapLayerData& record, const MapSetting* setting) {
  return record.origin + (setting ? setting->origin : Vector3(0, 0, 0));
}

// The grid a record describes: the tile grid of grid and ground records, one cell over the extent of the others.
struct Grid {
  std::int32_t rows = 1;
  std::int32_t cols = 1;
  float tileWidth = 0;
  float tileHeight = 0;
  GridType type = GridType::Rectangle;
};

// Rows come before columns, as the header takes them: a grid record with zTileCount 20 and
// xTileCount 30 gives 20 rows and 30 columns. The first cast that succeeds decides.
Grid GridOf(const config::MapLayerData& record) {
  if (auto* grid = dynamic_cast<const config::GridObjectLayerData*>(&record)) {
    return {grid->zTileCount, grid->xTileCount, grid->tileWidth, grid->tileHeight, grid->gridType};
  }
  if (auto* ground = dynamic_cast<const config::BlendTerrainLayerData*>(&record)) {
    // No grid type is given here or in the cases below, so the member's default, Rectangle,
    // stands.
    return {ground->rows, ground->cols, ground->tileWidth, ground->tileHeight};
  }
  if (auto* ground = dynamic_cast<const config::SimpleBlendTerrainLayerData*>(&record)) {
    return {ground->rows, ground->cols, ground->tileWidth, ground->tileHeight};
  }
  if (auto* ground = dynamic_cast<const config::TileBlockTerrainLayerData*>(&record)) {
    return {ground->rows, ground->cols, ground->tileWidth, ground->tileHeight};
  }
  if (auto* fog = dynamic_cast<const config::SplitFogLayerData*>(&record)) {
    return {fog->rows, fog->cols, fog->tileWidth, fog->tileHeight};
  }
  if (auto* territory = dynamic_cast<const config::CityTerritoryLayerData*>(&record)) {
    return {territory->zTileCount, territory->xTileCount, territory->tileWidth, territory->tileHeight};
  }
  if (auto* objects = dynamic_cast<const config::MapObjectLayerData*>(&record)) {
    return {1, 1, objects->width, objects->height};
  }
  if (auto* lod = dynamic_cast<const config::LODLayerData*>(&record)) return {1, 1, lod->mapWidth, lod->mapHeight};
  if (auto* region = dynamic_cast<const config::RuntimeRegionLayerData*>(&record)) {
    return {1, 1, region->layerWidth, region->layerHeight};
  }
  if (auto* colors = dynamic_cast<const config::RuntimeRegionColorLayerData*>(&record)) {
    // Only the first entry's grid counts; with no entries, control falls through to the default of
    // one cell of 0 by 0.
    if (!colors->layers.empty()) {
      const auto& first = colors->layers.front();
      return {first.verticalTileCount, first.horizontalTileCount, first.tileWidth, first.tileHeight};
    }
  }
  return {};
}

// The ids of the objects a record holds.
std::vector<std::int32_t> ObjectIDsOf(const config::MapLayerData& record) {
  // Null entries are skipped, while record order and duplicates are kept. A record that is neither
  // kind yields an empty list, so its layer contains no object.
  std::vector<std::int32_t> ids;
  if (auto* grid = dynamic_cast<const config::GridObjectLayerData*>(&record)) {
    for (const auto& object : grid->objects) {
      if (object) ids.push_back(object->id());
    }
  } else if (auto* objects = dynamic_cast<const config::MapObjectLayerData*>(&record)) {
    for (const auto& object : objects->objects) {
      if (object) ids.push_back(object->id());
    }
  }
  return ids;
}

}  // namespace

RecordLayerData::RecordLayerData(const MapLayerDataHeader& header, std::unique_ptr<MapLayerLODConfig> lodConfig)
    : MapLayerData(header, std::move(lodConfig)),
      mViewport(kObjectLayerStartViewport, Vector2(ObjectLayerViewportOffset(), ObjectLayerViewportOffset()),
                Vector2(0, 0), Vector2(kObjectLayerMaxViewportSize, kObjectLayerMaxViewportSize)) {}

void RecordLayerData::OnDestroy() { mViewport.OnDestroy(); }

bool RecordLayerData::UpdateViewport(const platform::Rect& newViewport, float newZoom) {
  bool lodChanged = false;
  Map* map = Map::currentMap();
  const bool followZoom = !map || map->enableLOD;
  // While the map's LOD switching is off the zoom is not applied, yet the viewport below still
  // follows the camera.
  if (followZoom && newZoom != mCurrentZoom) lodChanged = SetZoom(newZoom);
  bool passOutline = false;
  // A moved viewport refreshes the objects but does not affect the result, which reports a level
  // change alone.
  if (mViewport.Update(newViewport, passOutline)) RefreshObjectsInViewport();
  return lodChanged;
}

bool RecordLayerData::Contains(std::int32_t objectID) const {
  return std::find(mObjectIDs.begin(), mObjectIDs.end(), objectID) != mObjectIDs.end();
}

void RecordLayer::Build(const MapLayerDataHeader& header, const config::MapLayerData& record) {
  // The view takes a raw pointer to the data, so it has to be made before Attach is given the data
  // and leaves the local handle empty.
  auto data = std::make_shared<RecordLayerData>(header, MakeLayerLODConfig(record));
  for (std::int32_t objectID : ObjectIDsOf(record)) data->AddObjectID(objectID);
  auto view = std::make_unique<RecordLayerView>(data.get(), true);
  view->set_active(record.active);
  Attach(std::move(data), std::move(view));
  // shared_from_this requires that a shared_ptr already owns the layer. Joining last means the map
  // receives a layer whose data and view are in place.
  if (Map* map = Map::currentMap()) map->AddMapLayer(shared_from_this());
}

void RecordLayer::Load(const config::MapLayerData& record, const MapSetting* setting) {
  // A refused record returns before anything is built, so whatever the layer held stays as it was.
  if (!Accepts(record)) return;
  const Grid grid = GridOf(record);
  const MapLayerDataHeader header(record.id(), record.name, grid.rows, grid.cols, grid.tileWidth, grid.tileHeight,
                                  grid.type, OriginOf(record, setting));
  Build(header, record);
}

bool RecordLayer::UpdateViewport(const platform::Rect& newViewport, float newCameraZoom) {
  if (!mLayerData) return false;
  const bool lodChanged = mLayerData->UpdateViewport(newViewport, newCameraZoom);
  if (mLayerView) mLayerView->SetZoom(newCameraZoom, lodChanged);
  return lodChanged;
}
bool RecordLayer::Resize(float, float, bool) { throw platform::NotImplemented("this layer keeps its extent"); }
}  // namespace HRX::Map
