/*
 * Checks the map core helpers that build file paths, turn tags into enum values, take generated
 * prefab names apart and do double precision vector arithmetic. Each group feeds in plain values
 * and needs no loaded map. The tag and name cases concentrate on input that nearly matches, since
 * the helpers answer it with a default value instead of an error.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "map/core/map_core_def.h"
#include "support/client_test.h"

namespace {

using HRX::Map::MapCoreDef;
using HRX::Map::MathDouble;
using HRX::Map::NavigationCreateMode;
using HRX::Map::TileObjectType;
using HRX::Map::Vector3d;

TEST(MapCoreDefTest, PathBuildersJoinWithoutNormalising) {
  EXPECT_EQ(MapCoreDef::GetBigTileDataPath("maps/m1", 3, 12), "maps/m1/BigTiles/tile_3_12.bytes");
  EXPECT_EQ(MapCoreDef::GetFullMapDataFilePath(""), "/mapData1.bytes");
  EXPECT_EQ(MapCoreDef::GetGridModelLayerHeaderFilePath("f"), "f/BigTiles/GridModelLayer2Header.bytes");
  EXPECT_EQ(MapCoreDef::GetOptimizedFrontTileDataPath("f"), "f/OptimizedTiles/OptimizedTileData.bytes");
  EXPECT_EQ(MapCoreDef::GetTerrainMeshPath("f", -1, 20), "f/TerrainMesh/terrain_Mesh_-1_20.asset");
  EXPECT_EQ(MapCoreDef::GetMapBigTileDataPath("f"), "f/BigTiles/all_tiles.bytes");
  EXPECT_EQ(MapCoreDef::GetRiverPrefabManifestFilePath("r"), "r/river_prefabs_manifest.bytes");
}

TEST(MapCoreDefTest, TagsAndModesMapExactly) {
  EXPECT_EQ(MapCoreDef::GetTileObjectType("decoration_scale"), TileObjectType::ScaleDecorationObject);
  EXPECT_EQ(MapCoreDef::GetTileObjectType("big_object_async_loading"), TileObjectType::BigObjectAsync);
  // Matching is case-sensitive, so the capital letter sends this to the same default as a missing
  // tag.
  EXPECT_EQ(MapCoreDef::GetTileObjectType("Decoration"), TileObjectType::StaticObject);
  EXPECT_EQ(MapCoreDef::GetTileObjectType(std::nullopt), TileObjectType::StaticObject);
  EXPECT_EQ(MapCoreDef::GetTileObjectType("ignore"), TileObjectType::StaticObject);
  EXPECT_TRUE(MapCoreDef::IsBigObject(TileObjectType::BigObjectAsync));
  EXPECT_FALSE(MapCoreDef::IsBigObject(TileObjectType::AlwaysVisible));
  EXPECT_EQ(MapCoreDef::GetNavigationMode("gate"), NavigationCreateMode::CreateClosedAreaAndGateNavMesh);
  EXPECT_EQ(MapCoreDef::GetNavigationMode("Land"), NavigationCreateMode::CreateLandNavigationMesh);
  EXPECT_EQ(MapCoreDef::GetObstacleMode("island_ocean"), NavigationCreateMode::CreateIslandAndOceanObstacles);
  // Only the whole text counts: "island" is not taken as a shortened "island_ocean".
  EXPECT_EQ(MapCoreDef::GetObstacleMode("island"), NavigationCreateMode::CreateLandObstacles);
}

TEST(MapCoreDefTest, GeneratedNamesAreTakenApart) {
  struct Case {
    std::string_view name;
    int number;
    std::optional<std::string> original;
    std::string variation;
  };
  // The number is read from the part just before the lod suffix: "05" gives 5, and 99999999999,
  // too large for a 32-bit int, gives 0. An original name comes back only for names that start
  // with "new_" and is left without its trailing numbers, so "new_rock_2_3_lod0" gives "rock".
  const Case cases[] = {
      {"tree_big_05_lod1", 5, std::nullopt, ""},
      {"tree_lod1", 0, std::nullopt, ""},
      {"new_rock_2_3_lod0", 3, "rock", ""},
      {"new_rock_2_lod0", 2, "rock", ""},
      {"rock_lod0", 0, std::nullopt, ""},
      {"new_big_rock_12_lod2", 12, "big_rock", ""},
      {"a_99999999999_lod0", 0, std::nullopt, ""},
      {"ground_a_lod0", 0, std::nullopt, "a"},
      {"ground_12_lod0", 12, std::nullopt, ""},
      {"grass_lod1", 0, std::nullopt, ""},
      {"tile_desert_lod2", 0, std::nullopt, "desert"},
  };
  for (const auto& c : cases) {
    // All rows share the same three expectations, so the trace is what tells which name failed.
    SCOPED_TRACE(c.name);
    EXPECT_EQ(MapCoreDef::GetNumberFromPath(c.name), c.number);
    EXPECT_EQ(MapCoreDef::GetOriginalPrefabNameFromGeneratedPrefabName(c.name), c.original);
    EXPECT_EQ(MapCoreDef::GetGroundTileVariationName(c.name), c.variation);
  }
  EXPECT_TRUE(MapCoreDef::IsModelTemplateGenerated("maps/m/TerrainGeneratedPrefabs/x.prefab"));
  EXPECT_FALSE(MapCoreDef::IsModelTemplateGenerated("maps/m/generatedprefabs/x.prefab"));
}

TEST(MapCoreDefTest, DoublesCompareWithinTolerance) {
  // The tolerance widens the comparison: 1.0 passes as at least 1.05 because it is only 0.05
  // short, but 1.2 is 0.2 away and fails.
  EXPECT_TRUE(MathDouble::GE(1.0, 1.05, 0.1));
  EXPECT_FALSE(MathDouble::GE(1.0, 1.2, 0.1));
  EXPECT_TRUE(MathDouble::LE(1.2, 1.0, 0.5));
  // NaN compares false with everything, so no tolerance makes two of them approximately equal.
  EXPECT_FALSE(MathDouble::Approximately(std::nan(""), std::nan(""), 1));

  Vector3d zero;
  // A zero vector has no direction, and dividing by its length would give NaN; it stays zero.
  zero.Normalize();
  EXPECT_EQ(zero.x, 0);
  // The length is 5, so z becomes 4 / 5.
  EXPECT_EQ(Vector3d(3, 0, 4).GetNormalized().z, 0.8);
  EXPECT_EQ(Vector3d(0, 2, 0).GetMagnitude(), 2);
  const Vector3d projected = Vector3d::Project({2, 3, 4}, {0, 1, 0});
  EXPECT_EQ(projected.y, 3);
  EXPECT_EQ(projected.x, 0);
  // Equal components, different objects.
  const Vector3d a(1, 2, 3);
  const Vector3d b(1, 2, 3);
  // Equals goes by identity while the hash goes by components, so equal hashes say nothing about
  // Equals.
  EXPECT_FALSE(a.Equals(b));
  EXPECT_EQ(a.GetHashCode(), b.GetHashCode());
  // Negative zero has its sign bit set, so hashing the raw bits would not give 0 here; both zeros
  // must hash alike.
  EXPECT_EQ(Vector3d(0.0, -0.0, 0.0).GetHashCode(), 0);
}

TEST(MapCoreDefTest, VersionTextAndQuality) {
  EXPECT_EQ(HRX::Map::Version(2, 3).ToString(), "2.3");
  EXPECT_EQ(HRX::Map::Version().ToString(), "0.0");
  EXPECT_EQ(HRX::Map::QualityControl::GetCurrentQuality(), -1);
}

}  // namespace
