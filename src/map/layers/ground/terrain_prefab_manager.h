// The ground pieces of the map by terrain type, corner index and sub-type, and the per-tile height meshes that
// replace a piece's own mesh where a ground tile carries heights.
//
// A corner index is the four-bit mask of the corners where the terrain type is present (1 to 14 blend into the
// neighbours, 15 is the full tile, 16 to 31 alternative full tiles); a sub-type is a variation of the same piece.
// The map data owns one manager for the ground and one for the split fog. Groups are made on first use by any look-up
// and never removed. Main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/render/mesh.h"
#include "platform/scene/scene_object.h"

namespace HRX::Map {

// One corner index of one terrain type: the basic piece and its variations.
class TerrainPrefab {
 public:
  explicit TerrainPrefab(std::string firstPrefabPath) { prefabPaths.push_back(std::move(firstPrefabPath)); }

  // Grows the list to index + 1 entries when needed; new entries are empty.
  void SetSubGroupPrefabPath(std::int32_t index, std::string path);
  // The entries whose path is not empty, or only the fixed variation when one is set.
  std::vector<std::int32_t> GetValidPrefabIndices() const;

  std::vector<std::string> prefabPaths;  // 0: the basic piece; 1 on: variations; entries may be empty
  std::int32_t fixedSubGroupPrefabIndex = -1;
};

// The pieces of one terrain type by corner index.
class TerrainPrefabGroup {
 public:
  static constexpr std::int32_t kSlotCount = 500;
  static constexpr std::int32_t kFullTile = 15;
  static constexpr std::int32_t kLastAlternativeFullTile = 31;

  TerrainPrefabGroup(std::int32_t groupID, bool onlyUse15Prefab) : mGroupID(groupID), mOnlyUse15Prefab(onlyUse15Prefab) {}

  // Ignored outside the slots.
  void SetPrefabPath(std::int32_t index, std::int32_t subTypeIndex, const std::string& path);
  // Nothing for an empty slot; the sub-type is clamped to the slot's entries.
  std::optional<std::string> GetPrefabPath(std::int32_t index, std::int32_t subTypeIndex) const;
  // The filled full-tile indices from 15 to 31 (or the fixed one); [15] when there is none.
  std::vector<std::int32_t> GetPrefabValidFullTileIndices() const;
  // Nothing for an empty slot; alternative full tiles offer only [0] unless the group keeps to the 15 basic pieces.
  std::optional<std::vector<std::int32_t>> GetPrefabValidSubTypeIndices(std::int32_t tileIndex) const;

  std::int32_t groupID() const { return mGroupID; }
  bool onlyUse15Prefab() const { return mOnlyUse15Prefab; }
  std::int32_t fixedPrefabIndex() const { return mFixedPrefabIndex; }
  void set_fixedPrefabIndex(std::int32_t index) { mFixedPrefabIndex = index; }
  // Null for an empty slot or an index outside the slots.
  const TerrainPrefab* slot(std::int32_t index) const;

 private:
  std::array<std::optional<TerrainPrefab>, kSlotCount> mPrefabPaths;
  std::int32_t mGroupID;
  bool mOnlyUse15Prefab;
  std::int32_t mFixedPrefabIndex = -1;
};

class TerrainPrefabManager {
 public:
  explicit TerrainPrefabManager(bool useOnly15Prefab) : mUseOnly15Prefab(useOnly15Prefab) {}

  // Each look-up below makes the group when it is missing.
  void SetGroupPrefabByID(std::int32_t groupID, std::int32_t index, std::int32_t subTypeIndex,
                          const std::string& prefabPath);
  std::optional<std::string> GetPrefabByID(std::int32_t groupID, std::int32_t index, std::int32_t subTypeIndex);
  std::vector<std::int32_t> GetPrefabValidFullTileIndicesByID(std::int32_t groupID);
  std::optional<std::vector<std::int32_t>> GetPrefabValidSubTypeIndicesByID(std::int32_t groupID,
                                                                            std::int32_t tileIndex);
  TerrainPrefabGroup& GetOrCreateGroup(std::int32_t groupID);

  bool onlyUse15Prefab() const { return mUseOnly15Prefab; }
  std::size_t groupCount() const { return mGroups.size(); }

 private:
  std::vector<std::unique_ptr<TerrainPrefabGroup>> mGroups;  // in creation order
  bool mUseOnly15Prefab;
};

// The height meshes of one ground view, and the own mesh of every piece whose mesh they may replace.
class TerrainHeightMeshManager {
 public:
  // The mesh asset "<data folder>/TerrainMesh/terrain_Mesh_<x>_<y>.asset" through the map's resources, or null; not
  // cached here.
  platform::Handle<platform::Mesh> GetHeightMesh(std::int32_t tileX, std::int32_t tileY) const;
  static std::string HeightMeshPath(const std::string& dataFolder, std::int32_t tileX, std::int32_t tileY);
  void SetOriginalMesh(const std::string& prefabPath, platform::Handle<platform::Mesh> mesh) {
    mTileOriginalMesh[prefabPath] = mesh;
  }
  // Null when none is registered for the path.
  platform::Handle<platform::Mesh> GetOriginalMesh(const std::string& prefabPath) const;

 private:
  std::map<std::string, platform::Handle<platform::Mesh>> mTileOriginalMesh;
};

}  // namespace HRX::Map
