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
namespace {

using platform::Vector2;
using platform::Vector3;

// Object layers keep their objects shown within this margin of the camera's viewport.
const platform::Rect kStartViewport{-10000, -10000, 1000, 1000};
constexpr float kViewportOffset = 20;
constexpr float kEditorViewportOffset = 200;
constexpr float kMaxViewportSize = 10000;

float ViewportOffset() {
  Map* map = Map::currentMap();
  return map && map->isEditorMode() ? kEditorViewportOffset : kViewportOffset;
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

Grid GridOf(const config::MapLayerData& record) {
  if (auto* grid = dynamic_cast<const config::GridObjectLayerData*>(&record)) {
    return {grid->zTileCount, grid->xTileCount, grid->tileWidth, grid->tileHeight, grid->gridType};
  }
  if (auto* ground = dynamic_cast<const config::BlendTerrainLayerData*>(&record)) {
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
    if (!colors->layers.empty()) {
      const auto& first = colors->layers.front();
      return {first.verticalTileCount, first.horizontalTileCount, first.tileWidth, first.tileHeight};
    }
  }
  return {};
}

// The ids of the objects a record holds.
std::vector<std::int32_t> ObjectIDsOf(const config::MapLayerData& record) {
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
      mViewport(kStartViewport, Vector2(ViewportOffset(), ViewportOffset()), Vector2(0, 0),
                Vector2(kMaxViewportSize, kMaxViewportSize)) {}

void RecordLayerData::OnDestroy() { mViewport.OnDestroy(); }

bool RecordLayerData::UpdateViewport(const platform::Rect& newViewport, float newZoom) {
  bool lodChanged = false;
  Map* map = Map::currentMap();
  const bool followZoom = !map || map->enableLOD;
  if (followZoom && newZoom != mCurrentZoom) lodChanged = SetZoom(newZoom);
  bool passOutline = false;
  if (mViewport.Update(newViewport, passOutline)) RefreshObjectsInViewport();
  return lodChanged;
}

bool RecordLayerData::Contains(std::int32_t objectID) const {
  return std::find(mObjectIDs.begin(), mObjectIDs.end(), objectID) != mObjectIDs.end();
}

void RecordLayer::Build(const MapLayerDataHeader& header, const config::MapLayerData& record) {
  mLayerData = std::make_shared<RecordLayerData>(header, MakeLayerLODConfig(record));
  for (std::int32_t objectID : ObjectIDsOf(record)) mLayerData->AddObjectID(objectID);
  mLayerView = std::make_unique<RecordLayerView>(mLayerData.get(), true);
  mLayerView->set_active(record.active);
  if (Map* map = Map::currentMap()) map->AddMapLayer(shared_from_this());
}

void RecordLayer::Load(const config::MapLayerData& record, const MapSetting* setting) {
  if (!Accepts(record)) return;
  const Grid grid = GridOf(record);
  const MapLayerDataHeader header(record.id(), record.name, grid.rows, grid.cols, grid.tileWidth, grid.tileHeight,
                                  grid.type, OriginOf(record, setting));
  Build(header, record);
}

void RecordLayer::OnDestroy() {
  if (mLayerView) mLayerView->OnDestroy();
  if (mLayerData) {
    if (Map* map = Map::currentMap()) map->DestroyObject(mLayerData.get());
  }
}

void RecordLayer::Unload() {
  if (Map* map = Map::currentMap()) map->RemoveMapLayerByID(id());
}

std::int32_t RecordLayer::id() const { return mLayerData ? mLayerData->id() : 0; }
bool RecordLayer::active() const { return mLayerView && mLayerView->active(); }
void RecordLayer::set_active(bool active) {
  if (mLayerView) mLayerView->set_active(active);
}
platform::SceneObject* RecordLayer::gameObject() const { return mLayerView ? mLayerView->root() : nullptr; }
bool RecordLayer::Contains(std::int32_t objectID) const { return mLayerData && mLayerData->Contains(objectID); }
int RecordLayer::GetCurrentLOD() const { return mLayerData ? mLayerData->currentLOD() : 0; }
void RecordLayer::RefreshObjectsInViewport() {
  if (mLayerData) mLayerData->RefreshObjectsInViewport();
}
bool RecordLayer::UpdateViewport(const platform::Rect& newViewport, float newCameraZoom) {
  if (!mLayerData) return false;
  const bool lodChanged = mLayerData->UpdateViewport(newViewport, newCameraZoom);
  if (mLayerView) mLayerView->SetZoom(newCameraZoom, lodChanged);
  return lodChanged;
}
float RecordLayer::GetTotalWidth() const { return mLayerData ? mLayerData->GetLayerWidthInMeter(0) : 0; }
float RecordLayer::GetTotalHeight() const { return mLayerData ? mLayerData->GetLayerHeightInMeter(0) : 0; }
bool RecordLayer::Resize(float, float, bool) { throw platform::NotImplemented("this layer keeps its extent"); }
const std::string& RecordLayer::name() const {
  static const std::string kNone;
  return mLayerData ? mLayerData->name() : kNone;
}
GridType RecordLayer::gridType() const { return mLayerData ? mLayerData->gridType() : GridType::Rectangle; }
std::int32_t RecordLayer::horizontalTileCount() const { return mLayerData ? mLayerData->horizontalTileCount() : 0; }
std::int32_t RecordLayer::verticalTileCount() const { return mLayerData ? mLayerData->verticalTileCount() : 0; }
float RecordLayer::tileWidth() const { return mLayerData ? mLayerData->tileWidth() : 0; }
float RecordLayer::tileHeight() const { return mLayerData ? mLayerData->tileHeight() : 0; }
Vector3 RecordLayer::layerOffset() const { return mLayerData ? mLayerData->layerOffset() : Vector3(0, 0, 0); }
int RecordLayer::lodCount() const { return mLayerData ? mLayerData->lodCount() : 0; }

}  // namespace HRX::Map
