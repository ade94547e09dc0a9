// Ground triangles in a quad tree of fixed depth, answering whether a circle meets any triangle or a point lies in
// one. Each triangle sits in the smallest quadrant that holds it whole. Built on the caller's thread, then only read:
// queries change no state, so several threads may query one tree at once.
//
// Triangles are expected wound clockwise as seen from above (+x right, +z up); the queries hand them to the plane
// tests in reverse order.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/math/math.h"

namespace HRX::Map {

struct VertexInfo {
  platform::Vector3 position;
  std::int32_t index = 0;  // place in the tree's vertex array
};

class TriangleQuadTreeNode {
 public:
  TriangleQuadTreeNode(const platform::Rect& bounds, std::int32_t depth) : bounds(bounds), depth(depth) {}

  // Touching edges overlap.
  bool IsIntersected(float minX, float minZ, float maxX, float maxZ) const;

  platform::Rect bounds;  // y is world z
  std::int32_t depth = 0;
  // 0 lower x and lower z, 1 higher x and lower z, 2 lower x and higher z, 3 higher x and higher z.
  std::array<std::unique_ptr<TriangleQuadTreeNode>, 4> children;
  std::vector<platform::Vector3Int> triangles;  // vertex indices
  std::vector<VertexInfo> vertices;
};

class TriangleQuadTree {
 public:
  using Vertices = std::shared_ptr<const std::vector<platform::Vector3>>;
  using Indices = std::shared_ptr<const std::vector<std::int32_t>>;

  // Keeps the triangles of indices startIndex..endIndex (inclusive; a trailing incomplete triangle is ignored) under a
  // root over (startOffset, mapSize). The arrays are shared, not copied. createMesh and meshVisible take no part.
  // Indices outside the vertex array raise FormatError.
  void Create(const platform::Vector2& startOffset, const platform::Vector2& mapSize, Vertices vertices,
              Indices indices, std::int32_t startIndex, std::int32_t endIndex, std::int32_t maxDepth, bool addVertex,
              bool createMesh = false, bool meshVisible = false);

  // A circle touching a triangle's edge or vertex counts. False for a tree without a root.
  bool IsTriangleIntersectedWithCircle(float centerX, float centerZ, float radius) const;
  bool IsTriangleIntersectedWithPoint(float centerX, float centerZ) const;

  // Drops the depth limit, the root and the vertex array.
  void Reset();
  void OnDestroy() {}

  const std::vector<platform::Vector3>* vertices() const { return mVertices.get(); }
  const TriangleQuadTreeNode* root() const { return mRootNode.get(); }

  static bool Contains(float minX, float minY, float width, float height, float x, float y) {
    return minX <= x && x <= minX + width && minY <= y && y <= minY + height;
  }

 private:
  void AddTriangle(TriangleQuadTreeNode& node, std::int32_t i0, std::int32_t i1, std::int32_t i2);
  void AddVertex(TriangleQuadTreeNode& node, const platform::Vector3& vertex, std::int32_t index);
  // The first quadrant (half-open) holding all three vertices, or -1.
  std::int32_t GetRegionIndex(const TriangleQuadTreeNode& node, std::int32_t i0, std::int32_t i1,
                              std::int32_t i2) const;
  // The first quadrant (closed) holding the point, or -1.
  static std::int32_t GetRegionIndex(const TriangleQuadTreeNode& node, const platform::Vector3& v);
  static platform::Rect Quadrant(const platform::Rect& bounds, std::int32_t index);
  bool CircleQuery(const TriangleQuadTreeNode& node, float cx, float cz, float r) const;
  bool PointQuery(const TriangleQuadTreeNode& node, float x, float z) const;

  Vertices mVertices;
  Indices mIndices;
  std::int32_t mStartIndex = 0;
  std::int32_t mEndIndex = -1;
  std::int32_t mMaxDepth = 0;
  std::unique_ptr<TriangleQuadTreeNode> mRootNode;
};

}  // namespace HRX::Map
