// Cell rectangles and their differences, the ground hull, the triangle quad tree, grid regions and the two obstacle
// managers' placement tests.
#include <gtest/gtest.h>

#include "map/core/obstacles/obstacle_managers.h"
#include "map/core/spatial/grid_region_setting.h"
#include "map/core/spatial/rectangles.h"
#include "map/core/spatial/triangle_quad_tree.h"
#include "platform/assets/asset.h"
#include "platform/core/error.h"
#include "platform/render/renderers.h"
#include "support/client_test.h"

namespace {

using namespace HRX::Map;
using platform::RectInt;

RectI MakeRectI(int x0, int y0, int x1, int y1) {
  RectI r;
  r.Set(x0, y0, x1, y1);
  return r;
}

int Cells(const std::vector<RectInt>& pieces) {
  int count = 0;
  for (const RectInt& r : pieces) count += (r.width + 1) * (r.height + 1);
  return count;
}

TEST(Rectangles, DifferenceOfAMovedView) {
  RectDifference difference;
  std::vector<RectInt> visible{{9, 9, 9, 9}}, invisible{{9, 9, 9, 9}};
  difference.Calculate(MakeRectI(0, 0, 9, 9), MakeRectI(2, 0, 11, 9), visible, invisible);
  EXPECT_EQ(invisible, (std::vector<RectInt>{{0, 0, 1, 9}}));
  EXPECT_EQ(visible, (std::vector<RectInt>{{10, 0, 1, 9}}));

  difference.Calculate(MakeRectI(0, 0, 9, 9), MakeRectI(0, 0, 9, 9), visible, invisible);
  EXPECT_TRUE(visible.empty());
  EXPECT_TRUE(invisible.empty());

  difference.Calculate(MakeRectI(0, 0, 9, 9), MakeRectI(20, 30, 24, 31), visible, invisible);
  EXPECT_EQ(Cells(invisible), 100);
  EXPECT_EQ(Cells(visible), 10);

  // Diagonal move: every cell that left or entered appears once.
  difference.Calculate(MakeRectI(0, 0, 9, 9), MakeRectI(3, 2, 12, 11), visible, invisible);
  EXPECT_EQ(Cells(invisible), 100 - 7 * 8);
  EXPECT_EQ(Cells(visible), 100 - 7 * 8);
}

TEST(Rectangles, Rect2DGrowsAndSplits) {
  Rect2D r = Rect2D::empty;
  EXPECT_TRUE(r.IsEmpty());
  r.Add(3, 4);
  EXPECT_EQ(r, (Rect2D{3, 4, 3, 4}));
  EXPECT_EQ(r.width(), 1);
  EXPECT_EQ(r.height(), 1);
  EXPECT_EQ(r.ToString(), "3, 4, 3, 4");
  EXPECT_EQ((Rect2D{-3, 0, 4, 2}).center(), (platform::Vector3{0.5f, 0, 1}));
  EXPECT_TRUE(Rect2D::Intersect({0, 0, 2, 2}, {2, 2, 5, 5}));
  EXPECT_FALSE(Rect2D::Intersect({0, 0, 2, 2}, {3, 0, 5, 5}));

  std::array<Rect2D, 4> pieces;
  Rect2D::GetDifference({0, 0, 9, 9}, {3, 2, 12, 11}, pieces);
  EXPECT_EQ(pieces, (std::array<Rect2D, 4>{Rect2D{0, 0, 2, 9}, Rect2D{3, 0, 9, 1}, Rect2D{3, 10, 9, 11},
                                           Rect2D{10, 2, 12, 11}}));
  Rect2D::GetDifference({0, 0, 9, 9}, {0, 0, 9, 9}, pieces);
  for (const Rect2D& piece : pieces) EXPECT_TRUE(piece.IsEmpty()) << piece.ToString();
}

TEST(ConvexHull, GroundHullOfPoints) {
  using V = platform::Vector3;
  EXPECT_EQ(
      ConvexHullBuilder::Create2DConvexHullInXZPlane({{1, 0, 1}, {0, 0, 0}, {0.5f, 0, 0.5f}, {1, 0, 0}, {0, 0, 1}}),
      (std::vector<V>{{0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {0, 0, 1}}));
  EXPECT_EQ(ConvexHullBuilder::Create2DConvexHullInXZPlane({{2, 0, 0}, {0, 0, 0}, {1, 0, 0}, {1.05f, 0, 0}}),
            (std::vector<V>{{0, 0, 0}, {2, 0, 0}}));
  EXPECT_EQ(ConvexHullBuilder::Create2DConvexHullInXZPlane({{3, 0, 1}, {1, 0, 5}}),
            (std::vector<V>{{1, 0, 5}, {3, 0, 1}}));
}

class ConvexHullScene : public hrx::test::ClientTest {};

TEST_F(ConvexHullScene, HullOfAMeshInWorldSpace) {
  auto& obj = platform::SceneObject::Create("house");
  auto& renderer = obj.AddComponent<platform::MeshRenderer>();
  renderer.mesh = &platform::Mesh::Cube();
  obj.Transform().SetPosition({10, 3, 20});
  const auto hull = ConvexHullBuilder::CreateGameObject2DConvexHullInXZPlane(obj, true);
  EXPECT_EQ(hull,
            (std::vector<platform::Vector3>{{9.5f, 0, 19.5f}, {10.5f, 0, 19.5f}, {10.5f, 0, 20.5f}, {9.5f, 0, 20.5f}}));
  obj.SetActive(false);
  EXPECT_TRUE(ConvexHullBuilder::CalculateVertices(obj, true).empty());
}

// ---- Triangle quad tree ----

TriangleQuadTree MakeTree(std::vector<platform::Vector3> vertices, std::vector<std::int32_t> indices, int depth = 4,
                          int first = 0, int last = -1) {
  TriangleQuadTree tree;
  if (last < 0) last = static_cast<int>(indices.size()) - 1;
  tree.Create({0, 0}, {16, 16}, std::make_shared<const std::vector<platform::Vector3>>(std::move(vertices)),
              std::make_shared<const std::vector<std::int32_t>>(std::move(indices)), first, last, depth, false);
  return tree;
}

TEST(TriangleQuadTreeTest, TrianglesSitInTheSmallestQuadrantThatHoldsThem) {
  // Clockwise from above: the first triangle fits cells down to the depth limit; the second straddles x = 8.
  const auto tree = MakeTree({{0.25f, 0, 0.25f}, {0.25f, 0, 0.5f}, {0.5f, 0, 0.25f}, {7, 0, 1}, {7, 0, 2}, {9, 0, 1}},
                             {0, 1, 2, 3, 4, 5});
  const TriangleQuadTreeNode* root = tree.root();
  ASSERT_TRUE(root);
  EXPECT_EQ(root->triangles.size(), 1u);  // the straddling one
  const TriangleQuadTreeNode* node = root->children[0].get();
  int depth = 0;
  while (node && node->triangles.empty()) node = node->children[0].get(), ++depth;
  ASSERT_TRUE(node);
  EXPECT_EQ(node->depth, 4);  // the depth limit stops it

  // A vertex on a quadrant's upper edge keeps the triangle one level up.
  const auto upper = MakeTree({{1, 0, 1}, {1, 0, 2}, {2, 0, 1}}, {0, 1, 2});
  EXPECT_EQ(upper.root()->children[0]->children[0]->triangles.size(), 1u);

  EXPECT_TRUE(tree.IsTriangleIntersectedWithPoint(0.3f, 0.3f));
  EXPECT_TRUE(tree.IsTriangleIntersectedWithPoint(8, 1.2f));
  EXPECT_TRUE(tree.IsTriangleIntersectedWithCircle(1.5f, 0.25f, 1));  // touches the vertex (0.5, 0.25)
  EXPECT_FALSE(tree.IsTriangleIntersectedWithCircle(3, 3, 0.5f));
  EXPECT_TRUE(tree.IsTriangleIntersectedWithCircle(0.3f, 0.3f, 0.01f));  // wholly inside
}

TEST(TriangleQuadTreeTest, EdgeCasesOfTheRange) {
  // A triangle on the root's maximum x edge stays at the root and is still found.
  const auto edge = MakeTree({{15, 0, 1}, {15, 0, 2}, {16, 0, 1}}, {0, 1, 2});
  EXPECT_EQ(edge.root()->triangles.size(), 1u);
  EXPECT_TRUE(edge.IsTriangleIntersectedWithPoint(15.2f, 1.2f));
  // Five indices give one triangle; none gives an empty tree.
  const auto five = MakeTree({{1, 0, 1}, {1, 0, 2}, {2, 0, 1}}, {0, 1, 2, 0, 1});
  EXPECT_TRUE(five.IsTriangleIntersectedWithPoint(1.2f, 1.2f));
  const auto none = MakeTree({{1, 0, 1}}, {});
  EXPECT_FALSE(none.IsTriangleIntersectedWithPoint(1, 1));
  EXPECT_FALSE(none.IsTriangleIntersectedWithCircle(1, 1, 100));
  EXPECT_THROW(MakeTree({{1, 0, 1}}, {0, 0, 3}), platform::FormatError);
}

// ---- Grid regions ----

TEST(GridRegions, LookUpByPositionAndCircle) {
  // 3 columns by 2 rows of 10 by 5.
  const GridRegionSetting grid(3, 2, 10, 5, {1, 2, 0, 3, 2, 4}, {});
  EXPECT_EQ(grid.GetRegionID(platform::Vector3{-0.1f, 0, 1}), 0);
  EXPECT_EQ(grid.GetRegionID(platform::Vector3{30, 0, 1}), 0);
  EXPECT_EQ(grid.GetRegionID(platform::Vector3{10, 0, 1}), 2);
  EXPECT_EQ(grid.GetRegionID(platform::Vector3{25, 0, 7}), 4);
  std::vector<std::int32_t> ids{99};
  grid.GetIntersectedRegions({15, 0, 4}, 0, ids);
  EXPECT_EQ(ids, (std::vector<std::int32_t>{2}));
  grid.GetIntersectedRegions({15, 0, 5}, 6, ids);  // the square reaches every cell
  EXPECT_EQ(ids, (std::vector<std::int32_t>{1, 2, 3, 4}));
}

// ---- Obstacles ----

class GlobalObstacles : public hrx::test::ClientTest {};

TEST_F(GlobalObstacles, BoundsTrianglesAndGrid) {
  // One obstacle triangle (10, 10), (10, 20), (20, 10), clockwise from above, on a 100 by 50 map.
  std::vector<std::uint8_t> grid(4, 0);
  grid[0] = 0b1000'0001;  // cells 0 and 7
  grid[1] = 0b0000'0001;  // cell 8
  MapGlobalObstacleManager manager(100, 50, false, "", {{10, 0, 10}, {10, 0, 20}, {20, 0, 10}}, {0, 1, 2}, grid, 10);
  EXPECT_FALSE(manager.IsIntersectedWithObstacles(2, 30, 2));  // touching the border
  EXPECT_TRUE(manager.IsIntersectedWithObstacles(1.99f, 30, 2));
  EXPECT_TRUE(manager.IsIntersectedWithObstacles(50, 49, 2));
  EXPECT_TRUE(manager.IsIntersectedWithObstacles(12, 12, 0.5f));
  EXPECT_TRUE(manager.IsIntersectedWithObstacles(8, 15, 2));  // touching the edge x = 10
  EXPECT_FALSE(manager.IsIntersectedWithObstacles(7, 15, 2));
  // 10 columns: cell (gx, gy) is bit gy * 10 + gx.
  EXPECT_TRUE(manager.IsCollidedWithObstacle(0, 0));
  EXPECT_TRUE(manager.IsCollidedWithObstacle(7, 0));
  EXPECT_TRUE(manager.IsCollidedWithObstacle(8, 0));
  EXPECT_FALSE(manager.IsCollidedWithObstacle(1, 0));
  EXPECT_FALSE(manager.IsCollidedWithObstacle(8, 3));   // past the grid's bytes
  EXPECT_FALSE(manager.IsCollidedWithObstacle(10, 0));  // past the columns

  // The debug view: built hidden, shown and hidden on request, gone with the manager.
  platform::SceneObject* view = manager.obstacleView();
  ASSERT_TRUE(view);
  EXPECT_FALSE(view->ActiveInHierarchy());
  EXPECT_EQ(view->GetComponent<platform::MeshRenderer>()->mesh->Uvs(),
            (std::vector<platform::Vector2>{{0, 0}, {0, 10}, {10, 0}}));
  manager.IsGlobalObstaclesVisible(true);
  EXPECT_TRUE(view->ActiveInHierarchy());
  // Without a material path or a module default the view draws with a material of its own.
  const platform::Handle<platform::Material> fallback(view->GetComponent<platform::MeshRenderer>()->material.Get());
  ASSERT_TRUE(fallback);
  EXPECT_EQ(fallback->GetShader()->Name(), "Unlit/Transparent");
  const platform::Handle<platform::Mesh> mesh(view->GetComponent<platform::MeshRenderer>()->mesh.Get());
  const std::size_t assets = platform::AssetStore::Count();
  manager.OnDestroy();
  EXPECT_FALSE(platform::Handle<platform::SceneObject>(view));
  EXPECT_FALSE(mesh);  // the mesh and the material it made go with it
  EXPECT_FALSE(fallback);
  EXPECT_EQ(platform::AssetStore::Count(), assets - 2);
  EXPECT_FALSE(manager.IsIntersectedWithObstacles(12, 12, 0.5f));

  MapGlobalObstacleManager circle(100, 100, true, "", {}, {}, std::nullopt, 10);
  EXPECT_EQ(circle.obstacleView(), nullptr);
  EXPECT_FALSE(circle.IsIntersectedWithObstacles(95, 50, 5));  // touching the rim from inside
  EXPECT_TRUE(circle.IsIntersectedWithObstacles(95.01f, 50, 5));
  EXPECT_FALSE(circle.HasGrid());
  EXPECT_FALSE(circle.IsCollidedWithObstacle(0, 0));
}

// The view's indices are cut into submeshes of at most 30000, in order; no index is left out or repeated.
TEST_F(GlobalObstacles, ViewIndicesAreCutIntoChunks) {
  struct Case {
    std::size_t indices;
    std::vector<std::uint32_t> chunks;
  };
  const Case cases[] = {{0, {0}}, {3, {3}}, {30000, {30000}}, {30003, {30000, 3}}, {60001, {30000, 30000, 1}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.indices);
    std::vector<std::int32_t> indices(c.indices);
    for (std::size_t i = 0; i < indices.size(); ++i) indices[i] = static_cast<std::int32_t>(i % 4);
    MapGlobalObstacleManager manager(100, 100, false, "", {{10, 0, 10}, {10, 0, 20}, {20, 0, 10}, {20, 0, 20}}, indices,
                                     std::nullopt, 10);
    ASSERT_TRUE(manager.obstacleView());
    const platform::Mesh& mesh = *manager.obstacleView()->GetComponent<platform::MeshRenderer>()->mesh;
    ASSERT_EQ(mesh.SubMeshCount(), static_cast<int>(c.chunks.size()));
    std::uint32_t first = 0;
    for (int i = 0; i < mesh.SubMeshCount(); ++i) {
      EXPECT_EQ(mesh.GetSubMesh(i), (platform::Mesh::SubMesh{first, c.chunks[static_cast<std::size_t>(i)]}));
      const auto chunk = mesh.GetTriangles(i);
      for (std::size_t k = 0; k < chunk.size(); ++k) {
        if (chunk[k] != static_cast<std::uint32_t>(indices[first + k])) {
          ADD_FAILURE() << "index " << first + k << " of submesh " << i;
          break;
        }
      }
      first += c.chunks[static_cast<std::size_t>(i)];
    }
    EXPECT_EQ(mesh.Triangles().size(), c.indices);
  }
}

class LocalObstacles : public hrx::test::ClientTest {
 protected:
  // 3 by 2 regions of 10; shape 5 is a triangle in the lower-left corner of its region, shape 7 has no data.
  MapLocalObstacleManager Make() {
    MapLocalObstacleManager::Shapes shapes;
    shapes[5] = {{{0, 0, 0}, {0, 0, 4}, {4, 0, 0}}, {0, 1, 2}};
    return MapLocalObstacleManager(30, 20, 10, 10, {5, 0, 7, -1, 5, 5}, shapes, "", false);
  }
};

TEST_F(LocalObstacles, PlacementTestVisitsOnlyTheRegionsUnderTheCircle) {
  auto manager = Make();
  EXPECT_TRUE(manager.IsIntersectedWithObstacles(1, 1, 0.5f, false));
  EXPECT_EQ(manager.lastIntersectedRegions().size(), 1u);
  EXPECT_FALSE(manager.IsIntersectedWithObstacles(7, 7, 1, false));
  EXPECT_EQ(manager.lastIntersectedRegions().size(), 1u);
  // A circle over the corner of four regions asks all four; region (1, 1) holds shape 5 at (10..14, 10..14).
  EXPECT_TRUE(manager.IsIntersectedWithObstacles(10, 10, 1, false));
  EXPECT_EQ(manager.lastIntersectedRegions().size(), 4u);
  EXPECT_TRUE(manager.IsIntersectedWithObstacles(10, 10, 1, true));
  // Region (1, 0) names no shape, region (2, 0) one without data, region (0, 1) a negative id.
  EXPECT_FALSE(manager.IsIntersectedWithObstacles(15, 5, 1, false));
  EXPECT_FALSE(manager.IsIntersectedWithObstacles(21, 1, 0.5f, false));
  EXPECT_FALSE(manager.IsIntersectedWithObstacles(1, 11, 0.5f, false)) << "-1 never blocks";
  // Map bounds: touching is allowed, leaving is not.
  EXPECT_TRUE(manager.IsIntersectedWithObstacles(29.5f, 5, 1, false));
  // A circle touching the right edge at a region corner must not read the next row's first region (shape 5).
  EXPECT_FALSE(manager.IsIntersectedWithObstacles(29, 9, 1, false));

  // An empty region list holds no obstacle but still keeps circles on the map.
  MapLocalObstacleManager empty(30, 20, 10, 10, {}, {}, "", false);
  EXPECT_FALSE(empty.IsIntersectedWithObstacles(1, 1, 0.5f, false));
  EXPECT_TRUE(empty.IsIntersectedWithObstacles(0.2f, 1, 0.5f, true));
}

TEST_F(LocalObstacles, ViewsArePooledPerShape) {
  auto manager = Make();
  EXPECT_EQ(manager.RequireObstacleView(7), nullptr);
  platform::SceneObject* view = manager.RequireObstacleView(5);
  ASSERT_TRUE(view);
  EXPECT_EQ(view->Name(), "Obstacle View");
  const auto* renderer = view->GetComponent<platform::MeshRenderer>();
  ASSERT_TRUE(renderer && renderer->mesh);
  // Uploaded without a memory copy: the shape's data stays with the manager alone.
  platform::Mesh& mesh = *renderer->mesh;
  EXPECT_FALSE(mesh.IsReadable());
  EXPECT_TRUE(mesh.Vertices().empty());
  EXPECT_TRUE(mesh.Uvs().empty());
  EXPECT_EQ(mesh.GetSubMesh(0).indexCount, 3u);
  EXPECT_EQ(mesh.GetBounds().Size(), (platform::Vector3{4, 0, 4}));
  manager.ReleaseObstacleView(5, view);
  EXPECT_FALSE(view->ActiveInHierarchy());
  EXPECT_EQ(manager.RequireObstacleView(5), view);
  manager.ReleaseObstacleView(5, view);
  // A view of a shape never required is refused and left as it is.
  platform::SceneObject& stranger = platform::SceneObject::Create("stranger");
  EXPECT_THROW(manager.ReleaseObstacleView(9, &stranger), platform::MissingKey);
  EXPECT_TRUE(stranger.ActiveInHierarchy());
  manager.OnDestroy();
  EXPECT_FALSE(platform::Handle<platform::SceneObject>(view));
}

}  // namespace
