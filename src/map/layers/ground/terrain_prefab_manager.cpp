/*
 * Keeps the asset paths of ground pieces and answers which of them can be used, and finds the
 * meshes of height-carrying tiles. A path is reached in three steps: the manager finds or makes
 * the group, the group picks the slot of the corner index, and the slot picks the sub-type.
 * Setting a path fills a slot on first use; the queries leave slots as they are, though they may
 * add an empty group.
 */
#include "map/layers/ground/terrain_prefab_manager.h"

#include <algorithm>

#include "map/core/map_resource_mgr.h"
#include "map/core/runtime/map.h"
#include "platform/core/text_format.h"

namespace HRX::Map {

void TerrainPrefab::SetSubGroupPrefabPath(std::int32_t index, std::string path) {
  if (index < 0) return;
  const auto slot = static_cast<std::size_t>(index);
  if (slot >= prefabPaths.size()) prefabPaths.resize(slot + 1);
  prefabPaths[slot] = std::move(path);
}

std::vector<std::int32_t> TerrainPrefab::GetValidPrefabIndices() const {
  // The fixed variation is returned without a look at its path, so it may name an empty or absent
  // entry.
  if (fixedSubGroupPrefabIndex != -1) return {fixedSubGroupPrefabIndex};
  std::vector<std::int32_t> indices;
  for (std::size_t i = 0; i < prefabPaths.size(); ++i) {
    if (!prefabPaths[i].empty()) indices.push_back(static_cast<std::int32_t>(i));
  }
  return indices;
}

const TerrainPrefab* TerrainPrefabGroup::slot(std::int32_t index) const {
  if (index < 0 || index >= kSlotCount) return nullptr;
  const auto& entry = mPrefabPaths[static_cast<std::size_t>(index)];
  return entry ? &*entry : nullptr;
}

void TerrainPrefabGroup::SetPrefabPath(std::int32_t index, std::int32_t subTypeIndex, const std::string& path) {
  if (index < 0 || index >= kSlotCount) return;
  auto& entry = mPrefabPaths[static_cast<std::size_t>(index)];
  // A new slot takes the path as its basic piece whatever the sub-type: setting sub-type 2 first
  // gives entries 0 and 2 the path and leaves 1 empty. The list thus has at least one entry, which
  // GetPrefabPath and the call to front() below need.
  if (!entry) entry.emplace(path);
  entry->SetSubGroupPrefabPath(subTypeIndex, path);
}

std::optional<std::string> TerrainPrefabGroup::GetPrefabPath(std::int32_t index, std::int32_t subTypeIndex) const {
  const TerrainPrefab* prefab = slot(index);
  if (!prefab) return std::nullopt;
  // With three entries, sub-type 7 gives entry 2 and -1 gives entry 0. The chosen entry may still
  // be an empty path.
  const auto last = static_cast<std::int32_t>(prefab->prefabPaths.size()) - 1;
  return prefab->prefabPaths[static_cast<std::size_t>(std::clamp(subTypeIndex, 0, last))];
}

std::vector<std::int32_t> TerrainPrefabGroup::GetPrefabValidFullTileIndices() const {
  std::vector<std::int32_t> indices;
  const auto filled = [this](std::int32_t index) {
    const TerrainPrefab* prefab = slot(index);
    // The basic piece alone decides: a slot with paths just in its variations does not count as
    // filled.
    return prefab && !prefab->prefabPaths.front().empty();
  };
  if (mFixedPrefabIndex < 0) {
    for (std::int32_t i = kFullTile; i <= kLastAlternativeFullTile; ++i) {
      if (filled(i)) indices.push_back(i);
    }
  } else if (filled(mFixedPrefabIndex)) {
    // The fixed index need not be a full tile: a filled slot 3 gives [3].
    indices.push_back(mFixedPrefabIndex);
  }
  // Callers can pick from the list without testing for empty, but slot 15 itself may be unfilled,
  // in which case GetPrefabPath returns nothing for it.
  if (indices.empty()) indices.push_back(kFullTile);
  return indices;
}

std::optional<std::vector<std::int32_t>> TerrainPrefabGroup::GetPrefabValidSubTypeIndices(
    std::int32_t tileIndex) const {
  const TerrainPrefab* prefab = slot(tileIndex);
  if (!prefab) return std::nullopt;
  // Index 15 falls on the [0] side too, so without the flag its variations are not offered;
  // indices 0 to 14 offer theirs.
  if (mOnlyUse15Prefab || tileIndex < kFullTile) return prefab->GetValidPrefabIndices();
  return std::vector<std::int32_t>{0};
}

TerrainPrefabGroup& TerrainPrefabManager::GetOrCreateGroup(std::int32_t groupID) {
  for (const auto& group : mGroups) {
    if (group->groupID() == groupID) return *group;
  }
  // Groups are held by pointer, so a reference handed out earlier stays good when the list grows.
  return *mGroups.emplace_back(std::make_unique<TerrainPrefabGroup>(groupID, mUseOnly15Prefab));
}

void TerrainPrefabManager::SetGroupPrefabByID(std::int32_t groupID, std::int32_t index, std::int32_t subTypeIndex,
                                              const std::string& prefabPath) {
  GetOrCreateGroup(groupID).SetPrefabPath(index, subTypeIndex, prefabPath);
}

std::optional<std::string> TerrainPrefabManager::GetPrefabByID(std::int32_t groupID, std::int32_t index,
                                                               std::int32_t subTypeIndex) {
  return GetOrCreateGroup(groupID).GetPrefabPath(index, subTypeIndex);
}

std::vector<std::int32_t> TerrainPrefabManager::GetPrefabValidFullTileIndicesByID(std::int32_t groupID) {
  return GetOrCreateGroup(groupID).GetPrefabValidFullTileIndices();
}

std::optional<std::vector<std::int32_t>> TerrainPrefabManager::GetPrefabValidSubTypeIndicesByID(
    std::int32_t groupID, std::int32_t tileIndex) {
  return GetOrCreateGroup(groupID).GetPrefabValidSubTypeIndices(tileIndex);
}

std::string TerrainHeightMeshManager::HeightMeshPath(const std::string& dataFolder, std::int32_t tileX,
                                                     std::int32_t tileY) {
  return platform::Format("{0}/terrain_Mesh_{1}_{2}.asset", dataFolder + "/TerrainMesh", tileX, tileY);
}

platform::Handle<platform::Mesh> TerrainHeightMeshManager::GetHeightMesh(std::int32_t tileX,
                                                                         std::int32_t tileY) const {
  const Map* map = Map::currentMap();
  const std::string folder = map ? map->dataFolder() : std::string();
  auto* mesh = MapModuleResourceMgr::LoadResource<platform::Mesh>(HeightMeshPath(folder, tileX, tileY));
  return platform::Handle<platform::Mesh>(mesh);
}

platform::Handle<platform::Mesh> TerrainHeightMeshManager::GetOriginalMesh(const std::string& prefabPath) const {
  auto it = mTileOriginalMesh.find(prefabPath);
  return it == mTileOriginalMesh.end() ? platform::Handle<platform::Mesh>() : it->second;
}

}  // namespace HRX::Map
