// The ink-dot decal's geometry: clipping to the unit box, welding into fans, normals, box-mapped coordinates, the
// facing test and the heightmap range a box covers, its last sample among the cases.
#include <gtest/gtest.h>

#include <vector>

#include "minigames/arcade/ridodevod/decal_geometry.h"

namespace mq::RidoDevod {
namespace {

using platform::Vector3;

TEST(DecalGeometryTest, ATriangleIsClippedToTheBoxAndWeldedIntoAFan) {
  MeshBuilder builder;
  // A big triangle in the plane z = 0 covering the whole face: the box's square remains, as two triangles.
  AddTriangle(builder, DecalTriangle({-5, -5, 0}, {5, -5, 0}, {-5, 5, 0}));
  AddTriangle(builder, DecalTriangle({5, -5, 0}, {5, 5, 0}, {-5, 5, 0}));
  for (const Vector3& v : builder.vertices) {
    EXPECT_LE(std::abs(v.x), 0.5f + 1e-5f);
    EXPECT_LE(std::abs(v.y), 0.5f + 1e-5f);
  }
  EXPECT_EQ(builder.vertices.size(), 4u);  // shared corners welded
  EXPECT_EQ(builder.indices.size() % 3, 0u);
  // Wholly outside: nothing.
  MeshBuilder outside;
  AddTriangle(outside, DecalTriangle({2, 2, 2}, {3, 2, 2}, {2, 3, 2}));
  EXPECT_TRUE(outside.vertices.empty());
  // Two vertices within the weld distance are one.
  EXPECT_EQ(builder.AddVertex_({0.5f, 0.5f, 0.005f}), builder.FindVertex({0.5f, 0.5f, 0}));
}

TEST(DecalGeometryTest, NormalsUvsAndThePushFollowTheSurface) {
  const std::vector<Vector3> vertices{{-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {-0.5f, 0.5f, 0}};
  const std::vector<std::int32_t> indices{0, 2, 1};
  auto normals = MeshBuilder::GetNormals(vertices, indices);
  for (const Vector3& n : normals) EXPECT_NEAR(n.z, -1, 1e-6f);
  const auto uvs = MeshBuilder::GetUVs(vertices, {0.25f, 0.5f, 0.5f, 0.5f});
  EXPECT_FLOAT_EQ(uvs[1].x, 0.75f);
  EXPECT_FLOAT_EQ(uvs[2].y, 1.0f);
  auto pushed = vertices;
  MeshBuilder::Push(pushed, normals, 0.009f);
  EXPECT_NEAR(pushed[0].z, -0.009f, 1e-7f);
  EXPECT_EQ(MeshBuilder::GetNormal({0, 0, 0}, {1, 0, 0}, {2, 0, 0}), Vector3(0, 0, 0));
}

TEST(DecalGeometryTest, OnlySurfacesFacingTheBoxBackOrEdgeOnPass) {
  struct Case {
    DecalTriangle t;
    float maxAngle;
    bool passes;
  };
  for (const Case& c : {Case{{{0, 0, 0}, {0, 1, 0}, {1, 0, 0}}, 90, true},   // faces back
                        Case{{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, 90, false},  // faces away
                        Case{{{0, 0, 0}, {1, 0, 0}, {0, 0, 1}}, 90, true},   // edge-on
                        Case{{{0, 0, 0}, {1, 0, 0}, {0, 0, 1}}, 45, false},
                        Case{{{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}, 1, true}}) {  // degenerate
    EXPECT_EQ(FacesDecal(c.t, c.maxAngle), c.passes) << c.maxAngle;
  }
}

TEST(DecalGeometryTest, TheHeightmapRangeKeepsEverySampleItReadsInside) {
  struct Case {
    Vector3 min, max;
    int resolution;
    SampleRange expected;
  };
  for (const Case& c :
       {Case{{1.2f, 0, 2.7f}, {3.1f, 0, 4.0f}, 33, {1, 2, 4, 4}}, Case{{-3, 0, -1}, {2, 0, 1}, 33, {0, 0, 2, 1}},
        // Up to the terrain's edge: the last cell starts at sample r − 2 and reads r − 1.
        Case{{30, 0, 30}, {40, 0, 40}, 33, {30, 30, 31, 31}}, Case{{0, 0, 0}, {1e30f, 0, 1e30f}, 5, {0, 0, 3, 3}}}) {
    const SampleRange got = GetMinMax(c.min, c.max, c.resolution);
    EXPECT_EQ(got.minX, c.expected.minX);
    EXPECT_EQ(got.minZ, c.expected.minZ);
    EXPECT_EQ(got.maxX, c.expected.maxX);
    EXPECT_EQ(got.maxZ, c.expected.maxZ);
    EXPECT_LE(got.maxX + 1, c.resolution - 1);
  }
}

TEST(DecalGeometryTest, TerrainCellsUpToTheEdgeReadTheLastSample) {
  constexpr int kResolution = 4;
  std::vector<float> heights(kResolution * kResolution, 0.0f);
  heights.back() = 2.5f;  // sample (3, 3)
  const SampleRange range = GetMinMax({2, 0, 2}, {9, 0, 9}, kResolution);
  const auto triangles = TerrainTriangles(heights, kResolution, range);
  ASSERT_EQ(triangles.size(), 2u);  // the one cell (2, 2)
  EXPECT_EQ(triangles[0].V1, Vector3(2, 0, 2));
  EXPECT_EQ(triangles[0].V2, Vector3(2, 0, 3));
  EXPECT_EQ(triangles[0].V3, Vector3(3, 2.5f, 3));
  EXPECT_EQ(triangles[1].V3, Vector3(3, 0, 2));
}

}  // namespace
}  // namespace mq::RidoDevod
