/*
 * Reads the layer's big tiles and header into memory during construction. LoadTiles fills mTiles,
 * the constructor then points the base class's per-cell entries at them, and LoadHeader brings in
 * the templates and culling flags. A missing or damaged file costs only its own content, and
 * construction goes on.
 */
#include "map/layers/decoration/tile_grid_layer_data2.h"

#include <string>

#include "map/core/map_resource_mgr.h"
#include "map/core/runtime/map.h"
#include "map/layers/tile/tile_object_streaming_impl.h"
#include "platform/core/console.h"
#include "platform/core/error.h"

namespace HRX::Map {

template class TileObjectStreaming<DecorationTileStreaming>;

namespace {

constexpr const char* kCullManagerName = "tile object layer 2 cull manager";

// Reads one file of the layer whole; null (logged when damaged) when it is missing or cannot be read.
template <typename Parse>
auto ReadFile(const std::string& path, Parse&& parse) -> std::optional<decltype(parse(platform::Bytes{}))> {
  const std::shared_ptr<const platform::Bytes> stream = MapModuleResourceMgr::LoadTextStream(path);
  MapModuleResourceMgr::UnloadText(path);
  if (!stream) return std::nullopt;
  try {
    return parse(*stream);
  } catch (const platform::Error& e) {
    // Logged and swallowed, so one damaged tile file does not stop the others from loading.
    platform::Console::Error(path + ": left out as damaged: " + e.what());
    return std::nullopt;
  }
}

}  // namespace

TileGridObjectLayerData2::TileGridObjectLayerData2(const MapLayerDataHeader& header,
                                                   std::unique_ptr<MapLayerLODConfig> lodConfig,
                                                   const std::vector<const KeepScaleConfig*>& scaleConfigs)
    // The start viewport is an absolute position here, not one relative to the map's origin.
    : TileObjectStreaming(header, std::move(lodConfig), scaleConfigs, kCullManagerName, {-10000, -10000, 0, 0}, 3000) {
  // One slot per cell. It must not be resized after the loop below, which stores pointers to its
  // elements.
  mTiles.resize(mBigTileDatas.size());
  LoadTiles();
  for (std::size_t cell = 0; cell < mTiles.size(); ++cell) {
    if (!mTiles[cell]) continue;
    mBigTileDatas[cell] = &*mTiles[cell];
    const auto& levels = mTiles[cell]->objectsOfEachLOD;
    // Level 0's child count serves as the size hint; a tile without levels reserves nothing.
    mTileChildren[static_cast<std::int32_t>(cell)].reserve(levels.empty() ? 0 : levels.front().size());
  }
  LoadHeader();
}

TileGridObjectLayerData2::~TileGridObjectLayerData2() = default;

void TileGridObjectLayerData2::LoadTiles() {
  Map* map = Map::currentMap();
  if (!map) return;
  const std::string folder = DecorationBigTileFolder(map->dataFolder());
  const std::string allTiles = DecorationAllTilesPath(folder);
  // When the combined file exists it is the only source: if it is damaged, all cells stay empty
  // and the single-tile files are not tried.
  if (MapModuleResourceMgr::Exists(allTiles)) {
    auto file = ReadFile(allTiles, [](const platform::Bytes& bytes) { return DecorationAllTilesFile::Read(bytes); });
    if (!file) return;
    for (DecorationAllTilesFile::Tile& tile : file->tiles) {
      // A record outside the grid has no cell to stand in.
      if (tile.x < 0 || tile.y < 0 || tile.x >= mCols || tile.y >= mRows) continue;
      // With 10 columns, tile (3, 2) goes to cell 3 + 2 * 10 = 23. A later record for the same
      // cell replaces the earlier one.
      mTiles[static_cast<std::size_t>(tile.x + tile.y * mCols)] = std::move(tile.data);
    }
    return;
  }
  for (std::int32_t y = 0; y < mRows; ++y) {
    for (std::int32_t x = 0; x < mCols; ++x) {
      const std::string path = DecorationTilePath(folder, x, y);
      auto tile = ReadFile(path, [](const platform::Bytes& bytes) { return DecorationTileFile::Read(bytes); });
      if (tile) mTiles[static_cast<std::size_t>(x + y * mCols)] = std::move(*tile);
    }
  }
}

void TileGridObjectLayerData2::LoadHeader() {
  Map* map = Map::currentMap();
  if (!map) return;
  const std::string path = DecorationHeaderPath(DecorationBigTileFolder(map->dataFolder()));
  const std::shared_ptr<const platform::Bytes> stream = MapModuleResourceMgr::LoadTextStream(path);
  // The shared pointer keeps the bytes alive after the unload, so they can still be parsed below.
  MapModuleResourceMgr::UnloadText(path);
  if (!stream) {
    platform::Console::Error("invalid header " + path);
    return;
  }
  try {
    // Parsed into a local first, so a damaged header leaves both members as they were.
    DecorationHeaderFile header = DecorationHeaderFile::Read(*stream, mRows, mCols);
    mPrefabInfos = std::move(header.templates);
    // Files below minor 3 give no flags; the existing ones are kept, not replaced by an empty
    // vector.
    if (!header.noObjectCulling.empty()) mDontUpdateTileBigObjectCulling = std::move(header.noObjectCulling);
  } catch (const platform::Error& e) {
    platform::Console::Error(path + ": left out as damaged: " + e.what());
  }
}

}  // namespace HRX::Map
