/*
 * Loads the front layer's tile file into the tables that the streaming base works from, and
 * answers obstacle queries about its tiles. Loading runs once, in the constructor; a missing or
 * damaged file leaves the layer without tiles instead of failing the map. Tile records are owned
 * here, while the cell table points into them.
 */
#include "map/layers/tile/tile_grid_layer_data.h"

#include <string>

#include "map/core/map_core_def.h"
#include "map/core/map_resource_mgr.h"
#include "map/core/obstacles/obstacle.h"
#include "map/core/runtime/map.h"
#include "map/layers/tile/tile_object_streaming_impl.h"
#include "platform/core/console.h"
#include "platform/core/error.h"

namespace HRX::Map {

template class TileObjectStreaming<FrontTileStreaming>;

namespace {

// The start viewport lies far off the map's corner.
platform::Rect StartViewport() {
  // An empty rectangle; with the origin at (500, 0, 500), or no map, it starts at (-9500, -9500)
  // or (-10000, -10000).
  const Map* map = Map::currentMap();
  const platform::Vector3 mapOrigin = map ? map->origin() : platform::Vector3(0, 0, 0);
  return {mapOrigin.x - 10000, mapOrigin.z - 10000, 0, 0};
}

}  // namespace

TileGridObjectLayerData::TileGridObjectLayerData(const MapLayerDataHeader& header,
                                                 std::unique_ptr<MapLayerLODConfig> lodConfig,
                                                 const std::vector<const KeepScaleConfig*>& scaleConfigs)
    : TileObjectStreaming(header, std::move(lodConfig), scaleConfigs, header.name, StartViewport(), 1600) {
  // Runs after the base is built, because parsing needs its row and column counts.
  LoadTiles();
}

TileGridObjectLayerData::~TileGridObjectLayerData() = default;

void TileGridObjectLayerData::LoadTiles() {
  Map* map = Map::currentMap();
  if (!map) return;
  const std::string path =
      map->dataFolder() + "/" + std::string(MapCoreDef::MAP_OPTIMIZED_FRONT_TILE_DATA_FILE_PATH_NAME);
  const std::shared_ptr<const platform::Bytes> stream = MapModuleResourceMgr::LoadTextStream(path);
  if (!stream) {
    MapModuleResourceMgr::UnloadText(path);
    return;
  }
  OptimizedTileFile file;
  try {
    // Parsing goes into a local, so a throw leaves the layer's own tables untouched.
    file = OptimizedTileFile::Read(*stream, mRows, mCols);
  } catch (const platform::Error& e) {
    MapModuleResourceMgr::UnloadText(path);
    platform::Console::Error(path + ": the front tiles are left out: " + e.what());
    return;
  }
  // The text is released on every path once it was requested, here only after parsing has finished
  // with the bytes.
  MapModuleResourceMgr::UnloadText(path);
  mBigTileDatas.assign(file.cells.size(), nullptr);
  mPrefabInfos = std::move(file.templates);
  mTileIDBase = map->nextCustomObjectID();
  for (OptimizedTileFile::Tile& read : file.tiles) {
    auto tile = std::make_unique<OptimizedTileData>();
    // Unsigned addition wraps where signed overflow would be undefined. Base 1000 and local id 7
    // give 1007.
    tile->id =
        static_cast<std::int32_t>(static_cast<std::uint32_t>(mTileIDBase) + static_cast<std::uint32_t>(read.localId));
    for (OptimizedTileFile::LOD& lod : read.lods) {
      tile->objectsOfEachLOD.push_back({std::move(lod.originalPrefabPath), std::move(lod.childPrefabs)});
    }
    mTileRecords.push_back(std::move(tile));
  }
  // Needs the complete record list. Several cells may name one record and then share its pointer;
  // Read has already refused indices past the list.
  for (std::size_t cell = 0; cell < file.cells.size(); ++cell) {
    if (file.cells[cell] >= 0) mBigTileDatas[cell] = mTileRecords[static_cast<std::size_t>(file.cells[cell])].get();
  }
  mDontUpdateTileBigObjectCulling = std::move(file.noObjectCulling);
}

void TileGridObjectLayerData::OnDestroy() {
  // The base goes first, as its cell table holds bare pointers to the records cleared next.
  TileObjectStreaming::OnDestroy();
  mTileRecords.clear();
}

void TileGridObjectLayerData::CollectBigTilesInViewport(std::vector<ObstacleDisplayInfo>& tiles) const {
  Map* map = Map::currentMap();
  if (!map) return;
  // Appends without clearing `tiles`. The pointers are borrowed and end with the records in
  // OnDestroy.
  ForEachTileCell(GetViewRect(map->viewport), [&](const OptimizedTileData& tile, std::int32_t x, std::int32_t z) {
    tiles.push_back({&tile, FromCoordinateToWorldPositionCenter(x, z)});
  });
}

std::int32_t TileGridObjectLayerData::ObstacleShapeOf(std::int32_t tileID) const {
  // Undoes the id sum of LoadTiles with the same wrapping: 1007 less base 1000 is local id 7,
  // which selects the shape.
  const auto localId =
      static_cast<std::int32_t>(static_cast<std::uint32_t>(tileID) - static_cast<std::uint32_t>(mTileIDBase));
  return FrontTileObstacleShapeID(localId);
}

}  // namespace HRX::Map
