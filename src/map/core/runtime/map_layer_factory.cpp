// Layers that the game logic and the editing tools make at run time rather than from the map file.
#include <cmath>

#include "map/core/config/map_records.h"
#include "map/core/runtime/map.h"
#include "map/core/runtime/map_view.h"
#include "map/layers/map_layers.h"

namespace HRX::Map {
namespace {

// Fills the parts every run-time layer record shares: its id, name, one default level and a place in the middle of
// the map.
void Place(Map& map, config::MapLayerData& record, const std::string& name, float width, float height,
           std::int32_t layerID) {
  // A layerID of 0 asks the map for the next run-time id; any other value is used as given, takes
  // nothing from the counter and is not checked for a clash here.
  record.SetID(layerID == 0 ? map.nextCustomObjectID() : layerID);
  record.name = name;
  record.config = config::MapLayerLODConfig{};
  // The origin is the low corner that centres the layer: 400 wide on a 1000 wide map starts at x =
  // 300 and ends at 700. A layer wider than the map gets a negative origin.
  record.origin = {(map.mapWidth() - width) / 2, 0, (map.mapHeight() - height) / 2};
}

// Expects positive tile sizes, since each quotient is cast to a 32-bit integer and a zero divisor
// would give no usable count.
void Grid(config::GridObjectLayerData& record, float width, float height, float tileWidth, float tileHeight,
          GridType gridType) {
  record.tileWidth = tileWidth;
  record.tileHeight = tileHeight;
  // Rounding up keeps a partly filled last tile: a height of 1000 with tiles of 300 gives 4 tiles,
  // covering 1200. Place centres the requested size, not this rounded one.
  record.zTileCount = static_cast<std::int32_t>(std::ceil(height / tileHeight));
  record.xTileCount = static_cast<std::int32_t>(std::ceil(width / tileWidth));
  record.gridType = gridType;
}

// Shared last step of the Create methods. The new layer is owned here only by a local shared_ptr,
// so the raw pointer is handed out only when the map's index lookup finds the layer; otherwise the
// caller gets null rather than a pointer that could dangle.
template <typename Layer>
Layer* LoadAndAdd(Map& map, const config::MapLayerData& record, bool addToMap = true) {
  auto layer = std::make_shared<Layer>();
  // Load receives the record through its base type, so Layer has to be the class that matches the
  // concrete record. The record is a local of the calling Create method, so a layer must not keep
  // a reference to it.
  layer->Load(record, nullptr);
  if (addToMap) map.AddMapLayer(layer);
  // The map holds the layer from its load on.
  return map.GetMapLayerIndex(layer.get()) >= 0 ? layer.get() : nullptr;
}

}  // namespace

// Shows the pattern the other Create methods follow: fill a record as if it came from the map
// file, then load a layer from it. Fields not set here keep the record's own defaults. The
// returned pointer does not own the layer and may be null.
GridModelLayer* Map::CreateGridModelLayer(const std::string& name, float layerWidth, float layerHeight,
                                          float tileWidth, float tileHeight, GridType gridType, std::int32_t layerID) {
  config::GridModelLayerData record;
  Place(*this, record, name, layerWidth, layerHeight, layerID);
  Grid(record, layerWidth, layerHeight, tileWidth, tileHeight, gridType);
  return LoadAndAdd<GridModelLayer>(*this, record);
}

ComplexGridModelLayer* Map::CreateComplexGridModelLayer(const std::string& name, float layerWidth, float layerHeight,
                                                        float tileWidth, float tileHeight, GridType gridType,
                                                        std::int32_t layerID,
                                                        const DecorationObjectPlacementSetting& placementSetting) {
  // Place and Grid work on the base parts of this record; the assignments after them fill what the
  // complex layer adds.
  config::ComplexGridModelLayerData record;
  Place(*this, record, name, layerWidth, layerHeight, layerID);
  Grid(record, layerWidth, layerHeight, tileWidth, tileHeight, gridType);
  record.exportData = true;
  record.localViewCenter = {0, 0, 0};
  record.localViewSize = {0, 0};
  record.objectPlacementSetting = placementSetting;
  return LoadAndAdd<ComplexGridModelLayer>(*this, record);
}

BlendTerrainLayer* Map::CreateBlendTerrainLayer(const std::string& name, float layerWidth, float layerHeight,
                                                float tileWidth, float tileHeight, std::int32_t layerID) {
  config::BlendTerrainLayerData record;
  Place(*this, record, name, layerWidth, layerHeight, layerID);
  record.tileWidth = tileWidth;
  record.tileHeight = tileHeight;
  // This record counts rows and columns instead of using Grid, with the same rounding up: 1000
  // wide by 600 high with tiles of 250 gives 3 rows and 4 columns.
  record.rows = static_cast<std::int32_t>(std::ceil(layerHeight / tileHeight));
  record.cols = static_cast<std::int32_t>(std::ceil(layerWidth / tileWidth));
  record.useGeneratedLOD = true;
  record.useDecorationObject = false;
  record.texturePropertyName = "_MainTex";
  record.useTileHeight = false;
  record.generateMeshCollider = false;
  record.getGroundHeightInGame = false;
  record.optimizeMesh = true;
  // Separate from the origin set by Place, which alone carries the centring.
  record.layerPosition = {0, 0, 0};
  return LoadAndAdd<BlendTerrainLayer>(*this, record);
}

SplitFogLayer* Map::CreateSplitFogLayer(const std::string& name, float layerWidth, float layerHeight, float tileWidth,
                                        float tileHeight, std::int32_t layerID) {
  config::SplitFogLayerData record;
  Place(*this, record, name, layerWidth, layerHeight, layerID);
  record.tileWidth = tileWidth;
  record.tileHeight = tileHeight;
  // Rows follow the height and columns the width, as in the blend terrain layer.
  record.rows = static_cast<std::int32_t>(std::ceil(layerHeight / tileHeight));
  record.cols = static_cast<std::int32_t>(std::ceil(layerWidth / tileWidth));
  record.fogHeight = 0;
  record.fogMaskTexPropertyName = "_MaskTex";
  return LoadAndAdd<SplitFogLayer>(*this, record);
}

// A model layer has no tiles, so its plain width and height are stored. With addToMap false the
// AddMapLayer call is skipped, and the result is non-null only if the map already holds the layer
// after Load.
ModelLayer* Map::CreateModelLayer(const std::string& name, float width, float height, bool addToMap,
                                  std::int32_t layerID) {
  config::ModelLayerData record;
  Place(*this, record, name, width, height, layerID);
  record.width = width;
  record.height = height;
  return LoadAndAdd<ModelLayer>(*this, record, addToMap);
}

ModelLayer* Map::CreateCircleBorderLayer(const std::string& name, float width, float height, std::int32_t layerID) {
  config::CircleBorderLayerData record;
  Place(*this, record, name, width, height, layerID);
  record.width = width;
  record.height = height;
  record.combineBorderLOD = 0;
  // Loaded as a CircleBorderLayer but returned as its ModelLayer base; a null result stays null
  // through the conversion.
  return LoadAndAdd<CircleBorderLayer>(*this, record);
}

// The count, total length and prefab length are copied independently and not checked against each
// other, so the caller has to keep them consistent. The center is also the caller's own value,
// unrelated to the origin Place derives from the map size.
RailwayLayer* Map::CreateRailwayLayer(const std::string& name, float width, float height, std::int32_t railCount,
                                      float railTotalLength, float railPrefabLength, float railWidth,
                                      const platform::Vector3& center, std::int32_t layerID) {
  config::RailwayLayerData record;
  Place(*this, record, name, width, height, layerID);
  record.width = width;
  record.height = height;
  // Gives the record a default-constructed manager, to which nothing is added here.
  record.lodGroupManager = std::make_unique<config::ModelLODGroupManager>();
  record.count = railCount;
  record.railWidth = railWidth;
  record.railTotalLength = railTotalLength;
  record.center = center;
  record.railPrefabLength = railPrefabLength;
  return LoadAndAdd<RailwayLayer>(*this, record);
}

// The tests run left to right, so a map with no view, or a view with no pool, answers false before
// the path is looked up.
bool Map::HasCachedObject(const std::string& prefabPath) const {
  return mView && mView->reusableGameObjectPool() && mView->reusableGameObjectPool()->HasCache(prefabPath);
}

}  // namespace HRX::Map
