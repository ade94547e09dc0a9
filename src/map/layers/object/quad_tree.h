// A region quad tree over the ground plane that files map objects by their ground bounds and answers which of them
// overlap a rectangle. Each object sits in the deepest node whose quadrant holds its bounds whole (down to the tree's
// maximum depth); an object that straddles a dividing line, or lies outside the indexed region, stays in the node
// above, so objects outside the region live in the root. Nodes are made when an object first goes into them and are
// kept for the tree's life.
//
// The tree names its objects, it does not own them. An object type offers GetEntityID() (unique within the tree),
// GetBounds() (a ground rectangle, its y standing for world z) and an int32 field visibilityValue that each query
// raises by its step for every object it lists, so that two queries can tell apart the objects found by the first,
// the second or both without a set. Main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include "map/core/runtime/map_data.h"
#include "platform/math/math.h"

namespace HRX::Map {

template <typename ObjectType>
class QuadTreeNode {
 public:
  QuadTreeNode(const platform::Rect& bounds, std::int32_t depth) : mBounds(bounds), mDepth(depth) {}

  // Touching edges overlap.
  bool IsIntersected(const platform::Rect& rect) const {
    return !(rect.x > mBounds.xMax() || mBounds.x > rect.xMax() || rect.y > mBounds.yMax() || mBounds.y > rect.yMax());
  }

  std::int32_t depth() const { return mDepth; }
  const platform::Rect& bounds() const { return mBounds; }

  // 0 lower x and lower z, 1 higher x and lower z, 2 lower x and higher z, 3 higher x and higher z; null until used.
  std::array<std::unique_ptr<QuadTreeNode>, 4> children;
  std::vector<ObjectType*> objects;  // in the order they came, until a removal moves the last one into the gap

 private:
  platform::Rect mBounds;
  std::int32_t mDepth;
};

template <typename ObjectType>
class QuadTree {
 public:
  using Node = QuadTreeNode<ObjectType>;

  QuadTree(float mapMinX, float mapMinZ, float mapMaxX, float mapMaxZ, std::int32_t maxDepth)
      : mMapMinX(mapMinX),
        mMapMinZ(mapMinZ),
        mMapMaxX(mapMaxX),
        mMapMaxZ(mapMaxZ),
        mMaxDepth(maxDepth),
        mRoot(std::make_unique<Node>(platform::Rect{mapMinX, mapMinZ, mapMaxX - mapMinX, mapMaxZ - mapMinZ}, 0)) {}

  // Files the object by its bounds as they are now. Each id may be in the tree once: remove before adding again.
  void AddObject(ObjectType* object) { AddRecursively(*mRoot, object, object->GetBounds()); }

  // Takes out the object filed under the object's id; nothing when the id is not in the tree.
  void RemoveObject(ObjectType* object) {
    const auto found = mObjectIDToNode.find(object->GetEntityID());
    if (found == mObjectIDToNode.end()) return;
    Node* node = found->second;
    mObjectIDToNode.erase(found);
    auto& list = node->objects;
    for (std::size_t i = 0; i < list.size(); ++i) {
      if (list[i]->GetEntityID() != object->GetEntityID()) continue;
      list[i] = list.back();
      list.pop_back();
      return;
    }
  }

  // Appends every object whose bounds pass `func` against `worldBounds` to `intersections` (which is not cleared
  // first) and raises its visibilityValue by `step`. Hits come depth first: each child's subtree in slot order, then
  // the node's own objects. A rectangle beside the indexed region tests only the root's own objects.
  void GetIntersection(const platform::Rect& worldBounds, const CheckQuadTreeObjectVisibility& func,
                       std::vector<ObjectType*>& intersections, std::int32_t step) const {
    if (worldBounds.x > mMapMaxX || mMapMinX > worldBounds.xMax() || worldBounds.y > mMapMaxZ ||
        mMapMinZ > worldBounds.yMax()) {
      GetIntersectionWithObjects(*mRoot, worldBounds, func, intersections, step);
      return;
    }
    GetIntersection(*mRoot, worldBounds, func, intersections, step);
  }

  const Node& root() const { return *mRoot; }
  std::int32_t maxDepth() const { return mMaxDepth; }
  // The node that holds the object of that id; null when the id is not in the tree.
  const Node* FindNode(std::int32_t id) const {
    const auto found = mObjectIDToNode.find(id);
    return found == mObjectIDToNode.end() ? nullptr : found->second;
  }
  std::size_t size() const { return mObjectIDToNode.size(); }

 private:
  void AddRecursively(Node& node, ObjectType* object, const platform::Rect& bounds) {
    Node* at = &node;
    while (at->depth() < mMaxDepth) {
      const int slot = GetRegionIndex(*at, bounds);
      if (slot < 0) break;
      auto& child = at->children[static_cast<std::size_t>(slot)];
      if (!child) child = std::make_unique<Node>(Quadrant(*at, slot), at->depth() + 1);
      at = child.get();
    }
    AddToNode(*at, object);
  }

  void AddToNode(Node& node, ObjectType* object) {
    node.objects.push_back(object);
    mObjectIDToNode[object->GetEntityID()] = &node;
  }

  static platform::Rect Quadrant(const Node& node, int slot) {
    const platform::Rect& b = node.bounds();
    const float halfWidth = (b.x + b.width - b.x) * 0.5f;
    const float halfHeight = (b.y + b.height - b.y) * 0.5f;
    const float x = (slot & 1) ? b.x + halfWidth : b.x;
    const float z = (slot & 2) ? b.y + halfHeight : b.y;
    return {x, z, halfWidth, halfHeight};
  }

  // The first quadrant, in slot order, that holds the bounds whole (edges included); -1 when none does.
  static int GetRegionIndex(const Node& node, const platform::Rect& bounds) {
    for (int slot = 0; slot < 4; ++slot) {
      const platform::Rect q = Quadrant(node, slot);
      if (q.x <= bounds.x && q.y <= bounds.y && bounds.xMax() <= q.xMax() && bounds.yMax() <= q.yMax()) return slot;
    }
    return -1;
  }

  static void GetIntersection(const Node& node, const platform::Rect& worldBounds,
                              const CheckQuadTreeObjectVisibility& func, std::vector<ObjectType*>& intersections,
                              std::int32_t step) {
    if (!node.IsIntersected(worldBounds)) return;
    for (const auto& child : node.children) {
      if (child) GetIntersection(*child, worldBounds, func, intersections, step);
    }
    GetIntersectionWithObjects(node, worldBounds, func, intersections, step);
  }

  // A node's objects lie wherever their owners made them, so reading each one's bounds waits on memory unless it was
  // asked for ahead: the records a few places on are fetched while this one is tested.
  static void GetIntersectionWithObjects(const Node& node, const platform::Rect& worldBounds,
                                         const CheckQuadTreeObjectVisibility& func,
                                         std::vector<ObjectType*>& intersections, std::int32_t step) {
    const std::vector<ObjectType*>& objects = node.objects;
    const std::size_t count = objects.size();
    for (std::size_t i = 0; i < count; ++i) {
      if (i + kFetchAhead < count) FetchAhead(objects[i + kFetchAhead]);
      ObjectType* object = objects[i];
      if (!func.Check(object->GetBounds(), worldBounds)) continue;
      intersections.push_back(object);
      object->visibilityValue += step;
    }
  }

  static constexpr std::size_t kFetchAhead = 8;  // records; about a memory latency of tests
  static constexpr std::size_t kCacheLine = 64;

  static void FetchAhead(const ObjectType* object) {
    const auto* bytes = reinterpret_cast<const char*>(object);
    for (std::size_t at = 0; at < sizeof(ObjectType); at += kCacheLine) __builtin_prefetch(bytes + at);
  }

  float mMapMinX;
  float mMapMinZ;
  float mMapMaxX;
  float mMapMaxZ;
  std::int32_t mMaxDepth;
  std::unique_ptr<Node> mRoot;
  std::unordered_map<std::int32_t, Node*> mObjectIDToNode;
};

}  // namespace HRX::Map
