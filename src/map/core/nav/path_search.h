// Search over the shared edges of a navigation mesh. The nodes of the graph are edges; two edges are linked when
// they bound one triangle. A search runs from virtual edge 0 (the start point) to virtual edge 1 (the end point),
// which are linked into their triangles for the one search and unlinked after it. VisibleAStar, the search the
// navigation uses, pulls each edge's crossing point toward the goal as it goes; the moved points stay in the mesh.
//
// A search's state belongs to one thread at a time.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "map/core/nav/nav_mesh.h"

namespace HRX::Map {

class EdgeGraph {
 public:
  struct Node {
    std::int32_t id = 0;  // a neighbouring edge
    std::uint32_t weight = 0;
    friend bool operator==(const Node&, const Node&) = default;
  };

  // One list per edge-table place; each shared edge links to the other shared edges of its triangles, weighted by
  // the distance between the edges' midpoints.
  static EdgeGraph CreateGraph(const Mesh& mesh) { return CreateEdgeGraph(mesh); }
  static EdgeGraph CreateEdgeGraph(const Mesh& mesh);
  // Links virtual edge `newEdgeID` into the triangle in place of the links between its own edges.
  void AdjustEdgeGraph(const Mesh& mesh, std::int32_t polygonID, std::int32_t newEdgeID, const Coord& newEdgeWtCoord);
  // Undoes AdjustEdgeGraph for the triangle and empties the lists of both virtual places.
  void RevertEdgeGraph(const Mesh& mesh, std::int32_t polygonID);

  // The links of one place.
  std::span<const Node> Links(std::int32_t id) const {
    const auto place = static_cast<std::size_t>(id);
    return {mNodes.data() + place * kSlot, mCounts[place]};
  }
  std::size_t PlaceCount() const { return mCounts.size(); }
  // Every place's links, copied.
  std::vector<std::vector<Node>> nodes() const;

 private:
  // A shared edge bounds two triangles: at most four links of its own and the virtual edges of one search.
  static constexpr std::size_t kSlot = 6;

  void Append(std::int32_t id, const Node& node);
  void Remove(std::int32_t id, std::int32_t a, std::int32_t b);

  // The lists lie side by side, kSlot places each, so that a search reads them from one block.
  std::vector<Node> mNodes;
  std::vector<std::uint8_t> mCounts;
};

struct WeightedNode {
  std::int32_t idx = 0;  // position in the heap
  std::int32_t ID = 0;   // edge
  std::uint32_t weight = 0;
};

namespace heap {

// The storage of a binary heap.
class Interface {
 public:
  virtual ~Interface() = default;
  virtual std::int32_t Len() const = 0;
  virtual bool Less(std::int32_t i, std::int32_t j) const = 0;
  virtual void Swap(std::int32_t i, std::int32_t j) = 0;
  virtual void Push(const WeightedNode& node) = 0;
  virtual WeightedNode Pop() = 0;
};

}  // namespace heap

// The binary min-heap over any storage with the members of heap::Interface.
class HeapUtils {
 public:
  template <typename H>
  static void Push(H& h, const WeightedNode& node) {
    h.Push(node);
    up(h, h.Len() - 1);
  }
  template <typename H>
  static WeightedNode Pop(H& h) {
    const std::int32_t n = h.Len() - 1;
    h.Swap(0, n);
    down(h, 0, n);
    return h.Pop();
  }
  template <typename H>
  static void Fix(H& h, std::int32_t i) {
    if (!down(h, i, h.Len())) up(h, i);
  }
  template <typename H>
  static void up(H& h, std::int32_t j) {
    while (j > 0) {
      const std::int32_t parent = (j - 1) / 2;
      if (!h.Less(j, parent)) break;
      h.Swap(parent, j);
      j = parent;
    }
  }
  // Whether the item moved.
  template <typename H>
  static bool down(H& h, std::int32_t i0, std::int32_t n) {
    std::int32_t i = i0;
    while (true) {
      const std::int32_t left = 2 * i + 1;
      if (left >= n || left < 0) break;
      std::int32_t child = left;
      if (const std::int32_t right = left + 1; right < n && h.Less(right, left)) child = right;
      if (!h.Less(child, i)) break;
      h.Swap(i, child);
      i = child;
    }
    return i > i0;
  }
};

// The search's priority queue: each edge at most once, its key updated in place.
class NodeHeap final : public heap::Interface {
 public:
  // Room for edge ids 0 .. placeCount - 1.
  explicit NodeHeap(std::size_t placeCount) : positions(placeCount, -1) { nodes.reserve(placeCount); }

  std::int32_t Len() const override { return static_cast<std::int32_t>(nodes.size()); }
  bool Less(std::int32_t i, std::int32_t j) const override {
    return nodes[static_cast<std::size_t>(i)].weight < nodes[static_cast<std::size_t>(j)].weight;
  }
  void Swap(std::int32_t i, std::int32_t j) override;
  void Push(const WeightedNode& node) override;
  WeightedNode Pop() override;
  void Reset();
  // Lowers (or sets) the key of a queued edge and repairs the heap; pushes an edge that is not queued.
  void DecreaseKey(std::int32_t id, std::uint32_t weight, std::int32_t idx = 0);
  bool Contains(std::int32_t id) const { return positions[static_cast<std::size_t>(id)] >= 0; }

  std::vector<WeightedNode> nodes;
  std::vector<std::int32_t> positions;  // edge id to its place in `nodes`, -1 when not queued
};

using Heuristic = std::uint32_t (*)(const Mesh& mesh, const EdgeGraph& graph, std::int32_t curID, std::int32_t dstID);

class PathFunc {
 public:
  // The distance between the crossing points of the two edges.
  static std::uint32_t EdgeHeuristicFunc(const Mesh& mesh, const EdgeGraph& graph, std::int32_t curID,
                                         std::int32_t dstID);
};

class PathAlgorithm {
 public:
  virtual ~PathAlgorithm() = default;
  // The predecessor of every edge reached, or null when the goal cannot be reached; valid until the next search.
  virtual const std::vector<std::int32_t>* FindPath(Mesh& mesh, const EdgeGraph& mat, std::int32_t curID,
                                                    std::int32_t dstID, const TriangleTypeSettings* typeSetting) = 0;
};

class AStar : public PathAlgorithm {
 public:
  static constexpr std::uint32_t kUntouched = 2147483647;

  // Room for `placeCount` edges: the edge-table length plus 2.
  explicit AStar(std::size_t placeCount);

  void Clean();
  // Over the graph's weights; typeSetting plays no part.
  const std::vector<std::int32_t>* FindPath(Mesh& mesh, const EdgeGraph& mat, std::int32_t srcID, std::int32_t dstID,
                                            const TriangleTypeSettings* typeSetting) override;

 protected:
  void Touch(std::int32_t id);
  std::size_t placeCount() const { return dist.size(); }

  Heuristic hFunc = &PathFunc::EdgeHeuristicFunc;
  std::vector<std::uint32_t> dist;
  std::vector<std::int32_t> prev;
  std::vector<std::uint8_t> visited;
  std::vector<std::int32_t> cleanIndexs;
  std::vector<std::uint8_t> touched;
  NodeHeap nodeheap;
};

class VisibleAStar : public AStar {
 public:
  using AStar::AStar;

  // Edges whose triangles are set not walkable are never crossed.
  const std::vector<std::int32_t>* FindPath(Mesh& mesh, const EdgeGraph& mat, std::int32_t srcID, std::int32_t dstID,
                                            const TriangleTypeSettings* typeSetting) override;
};

}  // namespace HRX::Map
