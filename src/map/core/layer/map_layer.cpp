/*
 * Holds the shared behaviour of layer data and layer views. The data passes grid questions to the
 * converter chosen by its grid type and turns zoom into a level of detail, telling the current map
 * when that level changes. The view only manages its root object; what goes under it is left to
 * derived classes.
 */
#include "map/core/layer/map_layer.h"

#include "map/core/layer/coordinate_converter.h"
#include "map/core/layer/layer_builders.h"
#include "map/core/runtime/map.h"
#include "map/core/runtime/map_view.h"

namespace HRX::Map {

MapLayerData::MapLayerData(const MapLayerDataHeader& header, std::unique_ptr<MapLayerLODConfig> lodConfig)
    : BaseObject(header.layerID, kAddToObjectList),
      mName(header.name),
      mRows(header.rows),
      mCols(header.cols),
      mTileWidth(header.tileWidth),
      mTileHeight(header.tileHeight),
      mGridType(header.gridType),
      mConverter(LayerBuilders::GetMapLayerCoordinateConverter(header.gridType)),
      mLayerOrigin(header.origin),
      mLODConfig(std::move(lodConfig)) {
  // Done in the body, once all members are set, because the hexagon converter reads the tile sizes
  // back through this pointer at once.
  if (mConverter) mConverter->SetLayerData(this);
}

// Defined here because deleting the converter needs its complete type, which the header only
// declares.
MapLayerData::~MapLayerData() = default;

bool MapLayerData::SetZoom(float zoom) {
  if (!mLODConfig) return false;
  const int lod = mLODConfig->GetLODLevel(mCurrentLOD, zoom);
  const bool changed = lod != mCurrentLOD;
  if (changed) {
    // Both levels are updated before the map is told, so its handler reads the new ones from this
    // object; currentZoom still holds the previous zoom then.
    mLastLOD = mCurrentLOD;
    mCurrentLOD = lod;
    if (Map* map = Map::currentMap()) map->OnMapLayerLODChanged(mName, lod);
  }
  // Stored even when the level stays the same, but not when there is no LOD table.
  mCurrentZoom = zoom;
  return changed;
}

platform::Vector2Int MapLayerData::FromWorldPositionToCoordinate(const platform::Vector3& position) const {
  // Without a converter the answer is cell (0, 0), which callers cannot tell from a real hit.
  return mConverter ? mConverter->FromWorldPositionToCoordinate(position) : platform::Vector2Int(0, 0);
}

platform::Vector3 MapLayerData::FromCoordinateToWorldPosition(std::int32_t x, std::int32_t y) const {
  return mConverter ? mConverter->FromCoordinateToWorldPosition(x, y) : platform::Vector3(0, 0, 0);
}

platform::Vector3 MapLayerData::FromCoordinateToWorldPositionCenter(std::int32_t x, std::int32_t y) const {
  return mConverter ? mConverter->FromCoordinateToWorldPositionCenter(x, y) : platform::Vector3(0, 0, 0);
}

int MapLayerData::GetLODFromCameraHeight(float cameraHeight) const {
  Map* map = Map::currentMap();
  // -1 also stands for no LOD table or no current map. The query leaves the current level
  // untouched.
  if (!mLODConfig || !map) return -1;
  return mLODConfig->GetLODFromZoom(map->CalculateCameraZoom(cameraHeight));
}

float MapLayerData::GetLayerWidthInMeter(std::int32_t cols) const {
  return mConverter ? mConverter->GetLayerWidthInMeter(cols) : 0;
}

float MapLayerData::GetLayerHeightInMeter(std::int32_t rows) const {
  return mConverter ? mConverter->GetLayerHeightInMeter(rows) : 0;
}

MapLayerView::MapLayerView(MapLayerData* layerData, bool asyncLoading)
    : mLayerData(layerData), mAsyncLoading(asyncLoading) {
  platform::SceneObject& rootObject = platform::SceneObject::Create(layerData ? layerData->name() : std::string());
  Map* map = Map::currentMap();
  // Without a current map or a map view, the root is left without a parent.
  platform::SceneObject* mapRoot = map && map->view() ? map->view()->root() : nullptr;
  if (mapRoot) rootObject.Transform().SetParent(&mapRoot->Transform(), true);
  mRoot = rootObject;
}

void MapLayerView::OnDestroy() {
  platform::SceneObject::Destroy(mRoot.Get());
  // set_active and active check the handle for null, so they can still be called after this.
  mRoot.Reset();
}

void MapLayerView::set_active(bool active) {
  if (platform::SceneObject* rootObject = mRoot.Get()) rootObject->SetActive(active);
}

bool MapLayerView::active() const {
  const platform::SceneObject* rootObject = mRoot.Get();
  return rootObject && rootObject->ActiveSelf();
}

// A record whose config has an empty list gives a table without levels, not null.
std::unique_ptr<MapLayerLODConfig> MakeLayerLODConfig(const config::MapLayerData& record) {
  if (!record.config) return nullptr;
  std::vector<MapLayerLODConfig::LOD> levels;
  for (const config::MapLayerLODConfigItem& item : record.config->lodConfigs) {
    levels.emplace_back(item.name, item.changeZoom, item.changeZoomThreshold, item.hideObject, item.shaderLOD,
                        item.useRenderTexture, item.flag, item.terrainLODTileCount);
  }
  return std::make_unique<MapLayerLODConfig>(std::move(levels));
}

}  // namespace HRX::Map
