/*
 * Checks how a ground tile finds its prefab path: the manager keeps groups by ID, a group keeps
 * slots by piece index, and a slot's TerrainPrefab lists the paths of its variations. The rules
 * for which full tiles and variations are offered are tested on single groups, and the manager's
 * test adds creation on first use. A last short test covers the path of a height mesh and the
 * lookup of an original one.
 */
#include <gtest/gtest.h>

#include "map/layers/ground/terrain_prefab_manager.h"

namespace {

using HRX::Map::TerrainPrefab;
using HRX::Map::TerrainPrefabGroup;
using HRX::Map::TerrainPrefabManager;
using Indices = std::vector<std::int32_t>;

TEST(TerrainPrefabTest, VariationsGrowTheListAndOnlyFilledOnesCount) {
  TerrainPrefab prefab("basic");
  // Writing index 3 into a list of one fills 1 and 2 with empty paths, which are then left out of
  // the valid indices.
  prefab.SetSubGroupPrefabPath(3, "third");
  EXPECT_EQ(prefab.prefabPaths, (std::vector<std::string>{"basic", "", "", "third"}));
  EXPECT_EQ(prefab.GetValidPrefabIndices(), (Indices{0, 3}));
  // A fixed index replaces the whole answer, even here, where entry 2 has an empty path.
  prefab.fixedSubGroupPrefabIndex = 2;
  EXPECT_EQ(prefab.GetValidPrefabIndices(), (Indices{2}));
}

TEST(TerrainPrefabTest, PathLookupClampsTheSubType) {
  TerrainPrefabGroup group(1, false);
  group.SetPrefabPath(15, 0, "a");
  group.SetPrefabPath(15, 1, "b");
  group.SetPrefabPath(15, 2, "c");
  struct Case {
    std::int32_t subType;
    const char* path;
  };
  // With three paths, 7 is clamped to the last index, 2, and -1 to the first, 0.
  for (const Case c : {Case{0, "a"}, Case{2, "c"}, Case{7, "c"}, Case{-1, "a"}}) {
    EXPECT_EQ(group.GetPrefabPath(15, c.subType), c.path) << c.subType;
  }
  // A slot that was never set gives no value at all, which callers can tell from an empty path.
  EXPECT_EQ(group.GetPrefabPath(14, 0), std::nullopt);
  // Writes outside the slots are dropped without an error, and no slot comes into being for them.
  group.SetPrefabPath(500, 0, "outside");
  group.SetPrefabPath(-1, 0, "outside");
  EXPECT_EQ(group.slot(500), nullptr);
  EXPECT_EQ(group.slot(-1), nullptr);
}

TEST(TerrainPrefabTest, FullTilesOfferedByTheGroup) {
  struct Case {
    const char* what;
    Indices filled;
    std::int32_t fixed;
    Indices offered;
  };
  // Filled slots 15, 16, 20 and 31 are offered, while 3 and 32 are not. When nothing qualifies the
  // answer is 15, filled or not. A fixed index wins if its slot is filled and is otherwise
  // ignored, also when it lies beyond the slots.
  const Case cases[] = {
      {"pieces at 15 and 20", {15, 20}, -1, {15, 20}},
      {"no full tile", {3}, -1, {15}},
      {"alternatives only", {16, 31, 32}, -1, {16, 31}},
      {"the fixed one filled", {15, 20}, 20, {20}},
      {"the fixed one empty", {15}, 20, {15}},
      {"the fixed one beyond the slots", {15}, 600, {15}},
  };
  for (const Case& c : cases) {
    TerrainPrefabGroup group(0, false);
    for (std::int32_t index : c.filled) group.SetPrefabPath(index, 0, "piece");
    group.set_fixedPrefabIndex(c.fixed);
    EXPECT_EQ(group.GetPrefabValidFullTileIndices(), c.offered) << c.what;
  }
}

TEST(TerrainPrefabTest, AnEmptyBasicPathIsNoFullTile) {
  TerrainPrefabGroup group(0, false);
  // The slot exists and has a variation, but the basic path decides: 17 is not offered and the
  // answer falls back to 15.
  group.SetPrefabPath(17, 0, "");
  group.SetPrefabPath(17, 1, "variation");
  EXPECT_EQ(group.GetPrefabValidFullTileIndices(), (Indices{15}));
}

TEST(TerrainPrefabTest, SubTypesOfBlendPiecesAndAlternativeFullTiles) {
  // The flag changes the answer for the full tile 20, whose second variation is offered when it is
  // true. The blend piece 6 lists its filled variations, 0 and 2, either way.
  for (const bool only15 : {false, true}) {
    TerrainPrefabGroup group(0, only15);
    group.SetPrefabPath(6, 0, "blend");
    group.SetPrefabPath(6, 2, "blend b");
    group.SetPrefabPath(20, 0, "full");
    group.SetPrefabPath(20, 1, "full b");
    EXPECT_EQ(group.GetPrefabValidSubTypeIndices(6), (Indices{0, 2}));
    EXPECT_EQ(group.GetPrefabValidSubTypeIndices(20), only15 ? (Indices{0, 1}) : (Indices{0}));
    EXPECT_EQ(group.GetPrefabValidSubTypeIndices(7), std::nullopt);
  }
}

TEST(TerrainPrefabTest, TheManagerMakesEachGroupOnceOnFirstUse) {
  TerrainPrefabManager manager(true);
  // Even a lookup that finds nothing creates the group, hence the count of 1.
  EXPECT_EQ(manager.GetPrefabByID(4, 15, 0), std::nullopt);
  EXPECT_EQ(manager.groupCount(), 1u);
  manager.SetGroupPrefabByID(4, 15, 0, "sand");
  manager.SetGroupPrefabByID(2, 1, 1, "grass b");
  EXPECT_EQ(manager.groupCount(), 2u);
  // Sub type 3 is clamped to the single path of the slot.
  EXPECT_EQ(manager.GetPrefabByID(4, 15, 3), "sand");
  EXPECT_EQ(manager.GetPrefabByID(2, 1, 0), "grass b") << "the first path of a slot is its basic piece";
  EXPECT_TRUE(manager.GetOrCreateGroup(2).onlyUse15Prefab());
  EXPECT_EQ(manager.GetPrefabValidFullTileIndicesByID(9), (Indices{15}));
  EXPECT_EQ(manager.groupCount(), 3u);
}

TEST(TerrainHeightMeshTest, PathAndOriginalMeshes) {
  EXPECT_EQ(HRX::Map::TerrainHeightMeshManager::HeightMeshPath("maps/w", 3, 12), "maps/w/TerrainMesh/terrain_Mesh_3_12.asset");
  HRX::Map::TerrainHeightMeshManager meshes;
  EXPECT_FALSE(meshes.GetOriginalMesh("ground/a.prefab"));
}

}  // namespace
