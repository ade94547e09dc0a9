/*
 * Turns the stored level file into cell records and level settings, and answers questions about
 * the generated levels by level number. LoadLODData parses the file, builds both lists locally and
 * hands them over together at the end. GeneratedLODTiles takes such lists and turns a level into
 * an index by subtracting the number of tile levels. Loading and Destroy both go through the
 * current map, which issues the ids and removes the objects.
 */
#include "map/layers/ground/generated_lod.h"

#include "map/core/map_resource_mgr.h"
#include "map/core/runtime/map.h"
#include "map/layers/ground/terrain_lod_file.h"
#include "platform/core/console.h"
#include "platform/core/error.h"

namespace HRX::Map {

std::string TerrainLODDataPath(const std::string& dataFolder) { return dataFolder + "/Res/terrain_lod_data.bytes"; }

void LoadLODData(const std::string& path, const platform::Quaternion& rotation,
                 std::optional<std::vector<GeneratedLODGrid>>& lodTiles,
                 std::optional<std::vector<TerrainRenderTextureLODSetting>>& lodSettings) {
  // Clearing first means the early returns below leave both results empty, even if the caller
  // passed in filled ones.
  lodTiles.reset();
  lodSettings.reset();
  const std::shared_ptr<const platform::Bytes> stream = MapModuleResourceMgr::LoadTextStream(path);
  if (!stream) {
    MapModuleResourceMgr::UnloadText(path);
    return;
  }
  TerrainLODFile file;
  try {
    file = TerrainLODFile::Read(*stream);
  } catch (const platform::Error& e) {
    MapModuleResourceMgr::UnloadText(path);
    platform::Console::Error(path + ": generated ground levels left out: " + e.what());
    return;
  }
  Map* map = Map::currentMap();
  std::vector<GeneratedLODGrid> grids;
  for (const TerrainLODFile::Grid& read : file.grids) {
    GeneratedLODGrid& grid = grids.emplace_back();
    grid.rows = read.rows;
    grid.cols = read.cols;
    grid.cells.reserve(read.cells.size());
    for (const TerrainLODFile::Cell& cell : read.cells) {
      // Without a current map the cells are still made, with id 0 and no model template, so the
      // grid keeps its full shape.
      const std::int32_t id = map ? map->nextCustomObjectID() : 0;
      const std::string& piece = file.paths[static_cast<std::size_t>(cell.pathIndex)];
      ModelTemplate* modelTemplate = map ? map->GetOrCreateModelTemplate(id, piece, false, true) : nullptr;
      // Records are appended in file order and GeneratedLODGrid::At looks them up by x + y * cols,
      // so the file must list cells row by row: in a grid 4 wide, cell (1, 2) is index 9.
      grid.cells.push_back(std::make_shared<ModelData>(id, 0, cell.position, rotation, platform::Vector3(1, 1, 1),
                                                       modelTemplate, false));
    }
  }
  std::vector<TerrainRenderTextureLODSetting> settings;
  for (const TerrainLODFile::Setting& read : file.settings) {
    TerrainRenderTextureLODSetting& setting = settings.emplace_back(read.cameraHeight, read.blockSize, nullptr);
    setting.set_realBlockSize(read.realBlockSize);
  }
  MapModuleResourceMgr::UnloadText(path);
  for (const std::string& piece : file.paths) MapModuleResourceMgr::LoadPrefab(piece);
  lodTiles = std::move(grids);
  lodSettings = std::move(settings);
}

GeneratedLODTiles::GeneratedLODTiles(std::vector<GeneratedLODGrid> grids,
                                     std::vector<TerrainRenderTextureLODSetting> settings, int lodCount)
    : mOtherLODTiles(std::move(grids)), mLODSettings(std::move(settings)) {
  // Reads the member because the parameter has already been moved from. With 5 levels and 2
  // settings the result is 3: levels 0 to 2 are tiles, and levels 3 and 4 use indices 0 and 1.
  mDefaultLODCount = lodCount - static_cast<int>(mLODSettings.size());
}

const GeneratedLODGrid* GeneratedLODTiles::GridOf(int lod) const {
  const int index = lod - mDefaultLODCount;
  if (index < 0 || index >= static_cast<int>(mOtherLODTiles.size())) return nullptr;
  return &mOtherLODTiles[static_cast<std::size_t>(index)];
}

std::int32_t GeneratedLODTiles::RealBlockSize(int lod) const {
  const int index = lod - mDefaultLODCount;
  if (index < 0 || index >= static_cast<int>(mLODSettings.size())) return 0;
  return mLODSettings[static_cast<std::size_t>(index)].realBlockSize();
}

// True only for the last generated level, and only if one cell spans the layer's width. With 3
// tile levels and 2 settings, just level 4 passes the size test (2 == 4 - 3 + 1). With no settings
// that test fails for every level that reaches it, so back() is not called on an empty list.
bool GeneratedLODTiles::IsOneTileLOD(int lod, std::int32_t layerCols) const {
  if (lod < mDefaultLODCount) return false;
  if (static_cast<int>(mLODSettings.size()) != lod - mDefaultLODCount + 1) return false;
  return mLODSettings.back().realBlockSize() == layerCols;
}

// The grids are dropped after the loop because the map is handed raw pointers into them. Settings
// and the default count stay, so afterwards RealBlockSize still answers while GridOf returns null.
// A second call finds nothing to destroy.
void GeneratedLODTiles::Destroy() {
  Map* map = Map::currentMap();
  for (GeneratedLODGrid& grid : mOtherLODTiles) {
    for (const auto& cell : grid.cells) {
      if (map && cell) map->DestroyObject(cell.get());
    }
  }
  mOtherLODTiles.clear();
}

}  // namespace HRX::Map
