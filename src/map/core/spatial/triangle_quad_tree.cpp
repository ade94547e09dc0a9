/*
 * Sorts the triangles of an index range, and on request the vertices, into a tree of ground
 * quadrants, then searches it by circle or point. Create has to run first: it stores the shared
 * arrays, makes the root and sends each entry down from there, building a child node only where
 * something lands. Nodes hold vertex indices for their triangles, so the queries read the corners
 * back through mVertices. A query starts at the root, drops a branch whose bounds it misses and
 * stops at the first hit.
 */
#include "map/core/spatial/triangle_quad_tree.h"

#include <array>

#include "map/core/math/plane_geometry.h"
#include "map/core/math/vertex_lists.h"
#include "platform/core/error.h"
#include "platform/core/text_format.h"

namespace HRX::Map {

using platform::Rect;

bool TriangleQuadTreeNode::IsIntersected(float minX, float minZ, float maxX, float maxZ) const {
  return !(bounds.x > maxX || bounds.y > maxZ || bounds.xMax() < minX || bounds.yMax() < minZ);
}

void TriangleQuadTree::Create(const Vector2& startOffset, const Vector2& mapSize, Vertices vertices, Indices indices,
                              std::int32_t startIndex, std::int32_t endIndex, std::int32_t maxDepth, bool addVertex,
                              bool createMesh, bool meshVisible) {
  Reset();
  mMaxDepth = maxDepth;
  mVertices = std::move(vertices);
  mIndices = std::move(indices);
  mStartIndex = startIndex;
  mEndIndex = endIndex;
  mRootNode = std::make_unique<TriangleQuadTreeNode>(Rect{startOffset.x, startOffset.y, mapSize.x, mapSize.y}, 0);
  if (!mVertices || !mIndices) return;

  // Counted in 64 bits so that extreme index values cannot overflow. The range 0 to 7 has n = 8
  // and gives 8 / 3 = 2 triangles; positions 6 and 7 are left over. Fewer than three entries, or
  // an end before the start, skip the triangles but not the vertices.
  const std::int64_t n = static_cast<std::int64_t>(endIndex) - startIndex + 1;
  if (n > 2) {
    if (startIndex < 0 || static_cast<std::size_t>(endIndex) >= mIndices->size()) {
      throw platform::FormatError(
          platform::Format("triangle range {0} to {1} outside {2} indices", startIndex, endIndex, mIndices->size()));
    }
    const auto vertexCount = static_cast<std::int64_t>(mVertices->size());
    for (std::int64_t t = 0; t < n / 3; ++t) {
      const auto first = static_cast<std::size_t>(startIndex + t * 3);
      const std::int32_t i0 = (*mIndices)[first];
      const std::int32_t i1 = (*mIndices)[first + 1];
      const std::int32_t i2 = (*mIndices)[first + 2];
      for (const std::int32_t i : {i0, i1, i2}) {
        // Checked before AddTriangle, which leads to indexing mVertices without a check. A throw
        // here leaves the triangles before this one in the tree.
        if (i < 0 || i >= vertexCount) {
          throw platform::FormatError(platform::Format("triangle vertex {0} outside {1} vertices", i, vertexCount));
        }
      }
      AddTriangle(*mRootNode, i0, i1, i2);
    }
  }
  if (addVertex) {
    for (std::size_t i = 0; i < mVertices->size(); ++i) {
      AddVertex(*mRootNode, (*mVertices)[i], static_cast<std::int32_t>(i));
    }
  }
}

void TriangleQuadTree::Reset() {
  mMaxDepth = 0;
  mRootNode.reset();
  mVertices.reset();
}

// Bit 0 of index picks the higher x half, bit 1 the higher z half. For bounds (0, 0, 8, 8), index
// 2 gives x = 0, z = 4 and a size of 4 by 4.
Rect TriangleQuadTree::Quadrant(const Rect& bounds, std::int32_t index) {
  const float halfW = bounds.width * 0.5f;
  const float halfH = bounds.height * 0.5f;
  const float x = (index & 1) ? bounds.x + halfW : bounds.x;
  const float z = (index & 2) ? bounds.y + halfH : bounds.y;
  return {x, z, halfW, halfH};
}

std::int32_t TriangleQuadTree::GetRegionIndex(const TriangleQuadTreeNode& node, std::int32_t i0, std::int32_t i1,
                                              std::int32_t i2) const {
  const auto& v = *mVertices;
  const std::array<const Vector3*, 3> points{&v[static_cast<std::size_t>(i0)], &v[static_cast<std::size_t>(i1)],
                                             &v[static_cast<std::size_t>(i2)]};
  for (std::int32_t q = 0; q < 4; ++q) {
    const Rect r = Quadrant(node.bounds, q);
    const float maxX = r.x + r.width;
    const float maxZ = r.y + r.height;
    bool all = true;
    for (const Vector3* p : points) {
      // The upper edges are left out, so a corner on a dividing line counts for the higher side
      // only. In bounds from 0 to 8, a triangle reaching from x = 1 to x = 4 fits no quadrant and
      // stays with the parent.
      if (!(r.x <= p->x && p->x < maxX && r.y <= p->z && p->z < maxZ)) {
        all = false;
        break;
      }
    }
    if (all) return q;
  }
  return -1;
}

std::int32_t TriangleQuadTree::GetRegionIndex(const TriangleQuadTreeNode& node, const Vector3& v) {
  for (std::int32_t q = 0; q < 4; ++q) {
    const Rect r = Quadrant(node.bounds, q);
    // Contains takes in both edges, so a vertex on a dividing line matches several quadrants and
    // the lowest index wins: the exact centre of a node goes to quadrant 0.
    if (Contains(r.x, r.y, r.width, r.height, v.x, v.z)) return q;
  }
  return -1;
}

// Walks down until the depth limit is reached or no single quadrant holds all three corners, and
// the node reached keeps the triangle. A limit of 0 keeps everything in the root, as does a
// triangle lying outside the root's bounds.
void TriangleQuadTree::AddTriangle(TriangleQuadTreeNode& node, std::int32_t i0, std::int32_t i1, std::int32_t i2) {
  TriangleQuadTreeNode* current = &node;
  while (true) {
    const std::int32_t q = current->depth >= mMaxDepth ? -1 : GetRegionIndex(*current, i0, i1, i2);
    if (q < 0) {
      current->triangles.emplace_back(i0, i1, i2);
      return;
    }
    auto& child = current->children[static_cast<std::size_t>(q)];
    if (!child) child = std::make_unique<TriangleQuadTreeNode>(Quadrant(current->bounds, q), current->depth + 1);
    current = child.get();
  }
}

void TriangleQuadTree::AddVertex(TriangleQuadTreeNode& node, const Vector3& vertex, std::int32_t index) {
  TriangleQuadTreeNode* current = &node;
  while (true) {
    const std::int32_t q = current->depth >= mMaxDepth ? -1 : GetRegionIndex(*current, vertex);
    if (q < 0) {
      current->vertices.push_back({vertex, index});
      return;
    }
    auto& child = current->children[static_cast<std::size_t>(q)];
    if (!child) child = std::make_unique<TriangleQuadTreeNode>(Quadrant(current->bounds, q), current->depth + 1);
    current = child.get();
  }
}

bool TriangleQuadTree::IsTriangleIntersectedWithCircle(float centerX, float centerZ, float radius) const {
  return mRootNode && mVertices && CircleQuery(*mRootNode, centerX, centerZ, radius);
}

bool TriangleQuadTree::IsTriangleIntersectedWithPoint(float centerX, float centerZ) const {
  return mRootNode && mVertices && PointQuery(*mRootNode, centerX, centerZ);
}

bool TriangleQuadTree::CircleQuery(const TriangleQuadTreeNode& node, float cx, float cz, float r) const {
  const Rect& b = node.bounds;
  if (b.x > cx + r || b.y > cz + r || b.xMax() < cx - r || b.yMax() < cz - r) return false;
  const auto& v = *mVertices;
  std::array<Vector2, 3> corners;
  for (const auto& t : node.triangles) {
    // The corners go in as z, y, x because TriangleCircleIntersection2D finds the inner side of an
    // edge from counterclockwise order.
    corners[0] = VertexLists::ToVector2(v[static_cast<std::size_t>(t.z)]);
    corners[1] = VertexLists::ToVector2(v[static_cast<std::size_t>(t.y)]);
    corners[2] = VertexLists::ToVector2(v[static_cast<std::size_t>(t.x)]);
    if (PlaneGeometry::TriangleCircleIntersection2D(cx, cz, r, corners)) return true;
  }
  for (const auto& child : node.children) {
    if (child && CircleQuery(*child, cx, cz, r)) return true;
  }
  return false;
}

bool TriangleQuadTree::PointQuery(const TriangleQuadTreeNode& node, float x, float z) const {
  const Rect& b = node.bounds;
  if (!(b.x <= x && x <= b.xMax() && b.y <= z && z <= b.yMax())) return false;
  const auto& v = *mVertices;
  const Vector2 p(x, z);
  for (const auto& t : node.triangles) {
    // PointInTriangle leaves out the edge between its first two corners, here the one from t.z to
    // t.y, so this order decides which border points count.
    if (PlaneGeometry::PointInTriangle(p, VertexLists::ToVector2(v[static_cast<std::size_t>(t.z)]),
                               VertexLists::ToVector2(v[static_cast<std::size_t>(t.y)]),
                               VertexLists::ToVector2(v[static_cast<std::size_t>(t.x)]))) {
      return true;
    }
  }
  for (const auto& child : node.children) {
    if (child && PointQuery(*child, x, z)) return true;
  }
  return false;
}

}  // namespace HRX::Map
