/*
 * Picks a layer's level for a zoom and converts between camera height and zoom. A look-up finds
 * the highest level starting at or below the zoom; that level's flag then decides whether its band
 * delays the way up or the way down. The flagged path compares with the zoom of its previous
 * check, so look-ups change state and their order matters. Layer tables reach the map-wide table
 * through the current map, for names and the largest level count.
 */
#include "map/core/layer/map_layer_lod.h"

#include <algorithm>
#include <cmath>

#include "map/core/math/tolerance.h"
#include "map/core/runtime/map.h"
#include "map/core/runtime/map_data.h"
#include "platform/core/text_format.h"

namespace HRX::Map {
namespace {

bool HasSpecialBuffer(const MapLayerLODConfig::LOD& lod) {
  return (static_cast<std::int32_t>(lod.flag) & static_cast<std::int32_t>(MapLayerLODConfigFlag::UseSpecialHeightBuffer)) != 0;
}

MapLayerLODConfig::LOD DefaultLevel(int index, float changeZoom) {
  return MapLayerLODConfig::LOD(MapLayerLODConfig::GetDefaultLODName(index), changeZoom, 0, false, 100, false,
                                MapLayerLODConfigFlag::None, 0);
}

MapLODManager* CurrentLODManager() {
  Map* map = Map::currentMap();
  return map && map->data() ? map->data()->lodManager() : nullptr;
}

}  // namespace

MapLayerLODConfig::LOD::LOD(std::string lodName, float zoom, float threshold, bool hide, std::int32_t shader,
                            bool renderTexture, MapLayerLODConfigFlag lodFlag, std::int32_t tileCount)
    : changeZoom(zoom),
      changeZoomThreshold(threshold),
      hideObject(hide),
      shaderLOD(shader),
      useRenderTexture(renderTexture),
      flag(lodFlag),
      terrainLODTileCount(tileCount),
      name(std::move(lodName)) {}

MapLayerLODConfig::MapLayerLODConfig(std::vector<LOD> configs) : mLODConfigs(std::move(configs)) {
  if (mLODConfigs.empty()) mLODConfigs.push_back(DefaultLevel(0, 0));
}

std::string MapLayerLODConfig::GetDefaultLODName(int lod) { return platform::Format("lod height {0}", lod); }

// Searches from the top, so the first hit is the highest level that qualifies. This relies on
// ascending changeZoom; of levels with equal starts the last wins.
int MapLayerLODConfig::FindLevelBelow(float zoom) const {
  for (int i = lodCount() - 1; i >= 0; --i) {
    if (mLODConfigs[static_cast<std::size_t>(i)].changeZoom <= zoom) return i;
  }
  return -1;
}

// Both ends of the band count as inside. An index outside the table, such as -1 for no level yet,
// is inside no band.
bool MapLayerLODConfig::IsInLODThreshold(int lod, float zoom) const {
  if (lod < 0 || lod >= lodCount()) return false;
  const LOD& level = mLODConfigs[static_cast<std::size_t>(lod)];
  return level.changeZoom <= zoom && zoom <= level.changeZoom + level.changeZoomThreshold;
}

// found must be a valid index, as it is used unchecked. With level 1 starting at 2, current level
// 0 and a band of 0.5, zoom 2.3 gives 0 and zoom 2.5 gives 1. A current level of -1 skips the
// delay.
int MapLayerLODConfig::Choose(int found, int currentLOD, float zoom, float bandWidth) const {
  if (found == currentLOD) return found;
  const LOD& level = mLODConfigs[static_cast<std::size_t>(found)];
  int result = found;
  // Another level is entered only once the zoom has passed its band; inside the band the level below is taken.
  if (currentLOD != -1 && zoom - level.changeZoom < bandWidth) result = std::max(found - 1, 0);
  return std::min(result, lodCount() - 1);
}

// The flag is read from the level the zoom falls in, not from the current level, so one table may
// mix both kinds.
int MapLayerLODConfig::GetLODLevel(int currentLOD, float zoom) {
  const int found = FindLevelBelow(zoom);
  if (found < 0) return currentLOD;
  return HasSpecialBuffer(mLODConfigs[static_cast<std::size_t>(found)]) ? GetLODLevelSpecial(currentLOD, zoom)
                                                                         : GetLODLevelNormal(currentLOD, zoom);
}

int MapLayerLODConfig::GetLODLevelNormal(int currentLOD, float zoom) {
  // Forgets the special path's last zoom, so the next special check at a zoom above 0 counts as
  // rising and can enter the flagged level right at its start.
  mLastCheckSpecialZoom = 0;
  if (IsInLODThreshold(currentLOD, zoom)) return currentLOD;
  const int found = FindLevelBelow(zoom);
  if (found < 0) return currentLOD;
  return Choose(found, currentLOD, zoom, mLODConfigs[static_cast<std::size_t>(found)].changeZoomThreshold);
}

// Rising enters a level at its start; falling leaves it at the top of its band. With level 1 at 2
// and a threshold of 0.5, rising to 2.1 enters level 1, while falling from 2.8 to 2.3 returns to
// level 0.
int MapLayerLODConfig::GetLODLevelSpecial(int currentLOD, float zoom) {
  // The previous zoom must be read before either path below overwrites it.
  const float last = mLastCheckSpecialZoom;
  const bool rising = last < zoom;
  const int found = FindLevelBelow(zoom);
  if (found >= 0) {
    const float band = rising ? 0 : mLODConfigs[static_cast<std::size_t>(found)].changeZoomThreshold;
    const int result = Choose(found, currentLOD, zoom, band);
    if (result != currentLOD) {
      mLastCheckSpecialZoom = zoom;
      return result;
    }
  }
  mLastCheckSpecialZoom = zoom;
  if (rising) return currentLOD;
  // Falling or unchanged: re-entering the current level's band already switches down.
  if (IsInLODThreshold(currentLOD, zoom)) return std::min(std::max(currentLOD - 1, 0), lodCount() - 1);
  return currentLOD;
}

int MapLayerLODConfig::GetLODFromZoom(float zoom) const { return FindLevelBelow(zoom); }

float MapLayerLODConfig::GetLODChangeZoom(int lodIdx, bool considerThreshold) const {
  if (lodIdx < 0 || lodIdx >= lodCount()) return 0;
  const LOD& level = mLODConfigs[static_cast<std::size_t>(lodIdx)];
  return considerThreshold ? level.changeZoom + level.changeZoomThreshold : level.changeZoom;
}

MapLayerLODConfig::LOD* MapLayerLODConfig::GetLOD(const std::string& lodName) {
  for (LOD& level : mLODConfigs) {
    if (level.name == lodName) return &level;
  }
  return nullptr;
}

MapLayerLODConfig::LOD* MapLayerLODConfig::GetLOD(int index) {
  if (index < 0 || index >= lodCount()) return nullptr;
  return &mLODConfigs[static_cast<std::size_t>(index)];
}

void MapLayerLODConfig::ChangeLODName(const std::string& oldName, const std::string& newName) {
  if (LOD* level = GetLOD(oldName)) level->name = newName;
}

// Level 0 is not checked, so a one-level table passes even without a map, while a longer one then
// fails.
bool MapLayerLODConfig::CheckZoom() const {
  const MapLODManager* manager = CurrentLODManager();
  for (std::size_t i = 1; i < mLODConfigs.size(); ++i) {
    if (!manager || manager->ConvertNameToZoom(mLODConfigs[i].name) < 0) return false;
  }
  return true;
}

void MapLayerLODConfig::SetLODCount(int newCount) {
  const MapLODManager* manager = CurrentLODManager();
  newCount = std::max(newCount, 0);
  if (manager) newCount = std::min(newCount, manager->lodCount());
  if (newCount == lodCount()) return;
  std::vector<LOD> levels;
  for (int i = 0; i < std::min(newCount, lodCount()); ++i) {
    LOD copy = mLODConfigs[static_cast<std::size_t>(i)];
    copy.nameIndex = -1;
    levels.push_back(std::move(copy));
  }
  for (int k = lodCount(); k < newCount; ++k) {
    const MapLODManager::LOD* mapLevel = manager ? manager->GetLOD(k) : nullptr;
    // Each new level starts one zoom unit above the one before, which keeps the order ascending:
    // growing starts 0 and 2 to four levels adds 3 and 4.
    const float changeZoom = levels.empty() ? 1 : levels.back().changeZoom + 1;
    LOD level = DefaultLevel(k, changeZoom);
    if (mapLevel) level.name = mapLevel->name;
    levels.push_back(std::move(level));
  }
  mLODConfigs = std::move(levels);
}

// The copy does not take over the last checked zoom; only the levels are passed on.
MapLayerLODConfig MapLayerLODConfig::Clone() const {
  std::vector<LOD> levels = mLODConfigs;
  for (LOD& level : levels) level.nameIndex = -1;
  return MapLayerLODConfig(std::move(levels));
}

// ---- Map-wide levels ----

MapLODManager::MapLODManager(std::vector<LOD> lods) : mLODs(std::move(lods)) {
  if (mLODs.empty()) mLODs.emplace_back(MapLayerLODConfig::GetDefaultLODName(0), 0.0f, false);
}

const MapLODManager::LOD* MapLODManager::GetLOD(int index) const {
  if (index < 0 || index >= lodCount()) return nullptr;
  return &mLODs[static_cast<std::size_t>(index)];
}

float MapLODManager::ConvertNameToZoom(const std::string& lodName) const {
  for (std::size_t i = 0; i < mLODs.size(); ++i) {
    if (mLODs[i].name == lodName) return static_cast<float>(i);
  }
  return -1;
}

namespace {

float MaximumCameraHeight() {
  Map* map = Map::currentMap();
  return map ? map->GetCameraMoveHeightRange().y : 0;
}

}  // namespace

// With levels at heights 0, 10 and 30, height 15 lies a quarter of the way from level 1 to level 2
// and gives 1.25. With a maximum camera height of 50, height 40 gives 2.5.
float MapLODManager::GetZoom(float cameraHeight) const {
  if (mLODs.empty()) return 0;
  int j = -1;
  for (int i = lodCount() - 1; i >= 0; --i) {
    if (mLODs[static_cast<std::size_t>(i)].cameraHeight <= cameraHeight) {
      j = i;
      break;
    }
  }
  if (j < 0) return 0;
  const int next = std::min(j + 1, lodCount() - 1);
  const float lower = mLODs[static_cast<std::size_t>(j)].cameraHeight;
  const float upper = next == j ? MaximumCameraHeight() : mLODs[static_cast<std::size_t>(next)].cameraHeight;
  const float range = upper - lower;
  // Two levels at the same height would divide by zero; the zoom is then the upper level's index.
  if (Tolerance::EngineApproximately(range, 0.0f)) return static_cast<float>(next);
  return static_cast<float>(j) + (cameraHeight - lower) / range;
}

// The inverse of GetZoom, but limited to zooms from 0 to the level count: with the same heights
// 1.25 gives 15, and 3 or more gives the maximum, 50.
float MapLODManager::GetCameraHeight(float zoom) const {
  if (mLODs.empty()) return 0;
  const int n = lodCount();
  const float z = zoom < 0 ? 0 : std::min(zoom, static_cast<float>(n));
  int i = static_cast<int>(std::floor(z));
  auto height = [this](int index) { return mLODs[static_cast<std::size_t>(index)].cameraHeight; };
  if (z <= static_cast<float>(n - 1)) {
    const float t = platform::Clamp01(z - static_cast<float>(i));
    return height(i) + t * (height(std::min(i + 1, n - 1)) - height(i));
  }
  i = std::clamp(i, 0, n - 1);
  const float t = platform::Clamp01(z - static_cast<float>(i));
  return height(i) + t * (MaximumCameraHeight() - height(i));
}

}  // namespace HRX::Map
