/*
 * Builds the links between a mesh's shared edges and searches them with a binary heap.
 * CreateEdgeGraph fills the lists once; for a search, AdjustEdgeGraph ties a virtual edge into its
 * triangle, FindPath runs, and RevertEdgeGraph restores the triangle's links. FindPath keeps costs
 * and predecessors in arrays indexed by edge id, notes the ids it writes, and resets just those
 * when the next search begins. Graph, heap and search share one edge numbering, so a search object
 * must be sized for its mesh.
 */
#include "map/core/nav/path_search.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace HRX::Map {

namespace {

// Drops the fraction, so 7.9 becomes 7. A negative distance or NaN gives 0, and a huge one is
// capped, since converting an out-of-range double to an integer is undefined.
std::uint32_t ToWeight(double distance) {
  if (!(distance >= 0)) return 0;
  if (distance >= static_cast<double>(std::numeric_limits<std::uint32_t>::max())) {
    return std::numeric_limits<std::uint32_t>::max();
  }
  return static_cast<std::uint32_t>(distance);
}

// Adds in 64 bits and caps the sum, because a wrapped sum would make a very long route look short:
// 4294967295 + 1 stays 4294967295 and does not become 0.
std::uint32_t SaturatingAdd(std::uint32_t a, std::uint32_t b) {
  const std::uint64_t sum = static_cast<std::uint64_t>(a) + b;
  return sum > std::numeric_limits<std::uint32_t>::max() ? std::numeric_limits<std::uint32_t>::max()
                                                         : static_cast<std::uint32_t>(sum);
}

std::uint32_t MidDistance(const Edge& a, const Edge& b) {
  return ToWeight(GeoUtils::CalDstCoordToCoord(a.CalMidCoord(), b.CalMidCoord()));
}

std::int64_t SquaredDistance(const Coord& a, const Coord& b) {
  const std::int64_t dx = static_cast<std::int64_t>(a.X) - b.X;
  const std::int64_t dz = static_cast<std::int64_t>(a.Z) - b.Z;
  return dx * dx + dz * dz;
}

// Whether the second end is farther from the target, its distance larger by at least the smallest positive float.
// Below 2^50 the squares are exact and the square roots of distinct squares stay distinct, so comparing the squares
// gives the same answer without the roots.
bool NearerEndIsFirst(const Coord& first, const Coord& second, const Coord& target) {
  const std::int64_t s0 = SquaredDistance(first, target);
  const std::int64_t s1 = SquaredDistance(second, target);
  constexpr std::int64_t kExact = std::int64_t{1} << 50;
  if (s0 < kExact && s1 < kExact) return s1 > s0;
  return GeoUtils::Smaller(GeoUtils::CalDstCoordToCoord(first, target), GeoUtils::CalDstCoordToCoord(second, target));
}

}  // namespace

// ---- EdgeGraph ----

void EdgeGraph::Append(std::int32_t id, const Node& node) {
  const auto place = static_cast<std::size_t>(id);
  std::uint8_t& count = mCounts[place];
  // A checked mesh never fills a slot; a full one drops the link rather than spill into its neighbour.
  if (count >= kSlot) return;
  mNodes[place * kSlot + count] = node;
  ++count;
}

// Closes the gaps in order and lowers the count; entries past the count are stale and Links does
// not show them. Removing 7 from 5, 7, 9 leaves 5, 9.
void EdgeGraph::Remove(std::int32_t id, std::int32_t a, std::int32_t b) {
  const auto place = static_cast<std::size_t>(id);
  Node* first = mNodes.data() + place * kSlot;
  Node* last = std::remove_if(first, first + mCounts[place], [a, b](const Node& n) { return n.id == a || n.id == b; });
  mCounts[place] = static_cast<std::uint8_t>(last - first);
}

std::vector<std::vector<EdgeGraph::Node>> EdgeGraph::nodes() const {
  std::vector<std::vector<Node>> lists;
  for (std::size_t i = 0; i < mCounts.size(); ++i) {
    const auto links = Links(static_cast<std::int32_t>(i));
    lists.emplace_back(links.begin(), links.end());
  }
  return lists;
}

EdgeGraph EdgeGraph::CreateEdgeGraph(const Mesh& mesh) {
  EdgeGraph graph;
  const auto& edges = mesh.edges();
  graph.mNodes.resize(edges.size() * kSlot);
  graph.mCounts.assign(edges.size(), 0);
  // Visits each ordered pair of a triangle's edges, so links are stored in both directions. An
  // edge that is not shared takes no part.
  for (const Triangle& t : mesh.triangles()) {
    for (std::int32_t j = 0; j < 3; ++j) {
      const std::int32_t idJ = t.GetEdgeID(j);
      if (!mesh.IsAdjacencyEdge(idJ)) continue;
      for (const std::int32_t k : {(j + 1) % 3, (j + 2) % 3}) {
        const std::int32_t idK = t.GetEdgeID(k);
        if (!mesh.IsAdjacencyEdge(idK)) continue;
        graph.Append(idJ,
                     {idK, MidDistance(edges[static_cast<std::size_t>(idJ)], edges[static_cast<std::size_t>(idK)])});
      }
    }
  }
  return graph;
}

// With shared edges 5, 6 and 7 and virtual edge 0, place 0 links to all three, while 5 drops 6 and
// 7 and links to 0. The list of newEdgeID must be empty beforehand, since links are only added to
// it.
void EdgeGraph::AdjustEdgeGraph(const Mesh& mesh, std::int32_t polygonID, std::int32_t newEdgeID,
                                const Coord& newEdgeWtCoord) {
  const Triangle& t = mesh.triangles()[static_cast<std::size_t>(polygonID)];
  const auto& edges = mesh.edges();
  for (std::int32_t i = 0; i < 3; ++i) {
    const std::int32_t id = t.GetEdgeID(i);
    if (!mesh.IsAdjacencyEdge(id)) continue;
    Append(newEdgeID, {id, ToWeight(GeoUtils::CalDstCoordToCoord(newEdgeWtCoord,
                                                                 edges[static_cast<std::size_t>(id)].CalMidCoord()))});
  }
  for (std::int32_t i = 0; i < 3; ++i) {
    const std::int32_t id = t.GetEdgeID(i);
    if (!mesh.IsAdjacencyEdge(id)) continue;
    Remove(id, t.GetEdgeID((i + 1) % 3), t.GetEdgeID((i + 2) % 3));
    Append(id, {newEdgeID, ToWeight(GeoUtils::CalDstCoordToCoord(edges[static_cast<std::size_t>(id)].CalMidCoord(),
                                                                 newEdgeWtCoord))});
  }
}

void EdgeGraph::RevertEdgeGraph(const Mesh& mesh, std::int32_t polygonID) {
  const Triangle& t = mesh.triangles()[static_cast<std::size_t>(polygonID)];
  const auto& edges = mesh.edges();
  for (std::int32_t i = 0; i < 3; ++i) {
    const std::int32_t id = t.GetEdgeID(i);
    if (!mesh.IsAdjacencyEdge(id)) continue;
    // Both virtual ids go at once, as start and end may lie in one triangle. Edges found only in
    // another adjusted triangle keep theirs until it is reverted too.
    Remove(id, Const::StartEdgeID, Const::EndEdgeID);
    // Adjusting removed the links to the triangle's other edges; put back those that are gone.
    for (const std::int32_t k : {(i + 1) % 3, (i + 2) % 3}) {
      const std::int32_t idK = t.GetEdgeID(k);
      if (!mesh.IsAdjacencyEdge(idK)) continue;
      Append(id, {idK, MidDistance(edges[static_cast<std::size_t>(id)], edges[static_cast<std::size_t>(idK)])});
    }
  }
  mCounts[Const::StartEdgeID] = 0;
  mCounts[Const::EndEdgeID] = 0;
}

// ---- NodeHeap ----

void NodeHeap::Swap(std::int32_t i, std::int32_t j) {
  auto& a = nodes[static_cast<std::size_t>(i)];
  auto& b = nodes[static_cast<std::size_t>(j)];
  std::swap(a, b);
  // The references name places, not nodes: a now holds what was at j, so idx and positions are
  // rewritten from the new contents. This also works when i equals j.
  a.idx = i;
  b.idx = j;
  positions[static_cast<std::size_t>(a.ID)] = i;
  positions[static_cast<std::size_t>(b.ID)] = j;
}

void NodeHeap::Push(const WeightedNode& node) {
  WeightedNode n = node;
  n.idx = Len();
  positions[static_cast<std::size_t>(n.ID)] = n.idx;
  nodes.push_back(n);
}

// Takes the last node, which is the smallest only because HeapUtils::Pop has swapped it there. The
// heap must not be empty.
WeightedNode NodeHeap::Pop() {
  const WeightedNode n = nodes.back();
  nodes.pop_back();
  positions[static_cast<std::size_t>(n.ID)] = -1;
  return n;
}

void NodeHeap::Reset() {
  for (const auto& n : nodes) positions[static_cast<std::size_t>(n.ID)] = -1;
  nodes.clear();
}

void NodeHeap::DecreaseKey(std::int32_t id, std::uint32_t weight, std::int32_t) {
  const std::int32_t at = positions[static_cast<std::size_t>(id)];
  if (at >= 0) {
    nodes[static_cast<std::size_t>(at)].weight = weight;
    // Fix tries down first and then up, so the heap stays ordered even if the new key is larger
    // than the old.
    HeapUtils::Fix(*this, at);
    return;
  }
  HeapUtils::Push(*this, WeightedNode{0, id, weight});
}

// ---- Searches ----

std::uint32_t PathFunc::EdgeHeuristicFunc(const Mesh& mesh, const EdgeGraph&, std::int32_t curID, std::int32_t dstID) {
  const auto& edges = mesh.edges();
  return ToWeight(GeoUtils::CalDstCoordToCoord(edges[static_cast<std::size_t>(curID)].WtCoord,
                                               edges[static_cast<std::size_t>(dstID)].WtCoord));
}

AStar::AStar(std::size_t placeCount)
    : dist(placeCount, kUntouched),
      prev(placeCount, -1),
      visited(placeCount, 0),
      touched(placeCount, 0),
      nodeheap(placeCount) {
  cleanIndexs.reserve(placeCount);
}

// Must come before the first write to an edge's entries, because Clean resets just the ids listed
// here. The flag keeps an id from being listed twice.
void AStar::Touch(std::int32_t id) {
  const auto i = static_cast<std::size_t>(id);
  if (touched[i]) return;
  touched[i] = 1;
  cleanIndexs.push_back(id);
}

void AStar::Clean() {
  for (const std::int32_t id : cleanIndexs) {
    const auto i = static_cast<std::size_t>(id);
    dist[i] = kUntouched;
    prev[i] = -1;
    visited[i] = 0;
    touched[i] = 0;
  }
  cleanIndexs.clear();
  nodeheap.Reset();
}

const std::vector<std::int32_t>* AStar::FindPath(Mesh& mesh, const EdgeGraph& mat, std::int32_t srcID,
                                                 std::int32_t dstID, const TriangleTypeSettings*) {
  Clean();
  Touch(srcID);
  dist[static_cast<std::size_t>(srcID)] = 0;
  HeapUtils::Push(nodeheap, WeightedNode{0, srcID, 0});
  bool reached = false;
  while (nodeheap.Len() > 0) {
    const WeightedNode e = HeapUtils::Pop(nodeheap);
    // The search ends when the goal is taken from the queue, not when it is first reached, because
    // a cheaper way to it may still be queued.
    if (e.ID == dstID) {
      reached = true;
      break;
    }
    const auto ei = static_cast<std::size_t>(e.ID);
    if (visited[ei]) continue;
    visited[ei] = 1;
    for (const EdgeGraph::Node& node : mat.Links(e.ID)) {
      const auto ni = static_cast<std::size_t>(node.id);
      if (ni >= placeCount() || visited[ni]) continue;
      const std::uint32_t d = SaturatingAdd(dist[ei], node.weight);
      if (d >= dist[ni]) continue;
      Touch(node.id);
      dist[ni] = d;
      prev[ni] = e.ID;
      // The key is cost so far plus estimate: cost 10, link 4 and estimate 6 store 14 in dist and
      // queue the edge with 20.
      nodeheap.DecreaseKey(node.id, SaturatingAdd(d, hFunc(mesh, mat, node.id, dstID)));
    }
  }
  // Only the queue is emptied, since the caller still reads prev. It leads from dstID back to
  // srcID, whose entry is -1.
  nodeheap.Reset();
  return reached ? &prev : nullptr;
}

const std::vector<std::int32_t>* VisibleAStar::FindPath(Mesh& mesh, const EdgeGraph& mat, std::int32_t srcID,
                                                        std::int32_t dstID, const TriangleTypeSettings* typeSetting) {
  Clean();
  auto& edges = mesh.edges();
  const auto& triangles = mesh.triangles();
  const Coord target = edges[static_cast<std::size_t>(dstID)].WtCoord;
  Touch(srcID);
  dist[static_cast<std::size_t>(srcID)] = 0;
  HeapUtils::Push(nodeheap, WeightedNode{0, srcID, 0});
  while (nodeheap.Len() > 0) {
    const WeightedNode e = HeapUtils::Pop(nodeheap);
    const auto ei = static_cast<std::size_t>(e.ID);
    // Tested before the goal, so a start or goal edge that is not walkable ends in null. Without
    // settings no edge is refused.
    if (typeSetting && !edges[ei].IsWalkable(*typeSetting, triangles)) continue;
    if (e.ID == dstID) {
      nodeheap.Reset();
      return &prev;
    }
    if (visited[ei]) continue;
    visited[ei] = 1;
    const Coord p = edges[ei].WtCoord;
    for (const EdgeGraph::Node& node : mat.Links(e.ID)) {
      const auto ni = static_cast<std::size_t>(node.id);
      if (ni >= placeCount() || visited[ni]) continue;
      Edge& n = edges[ni];
      bool crosses = false;
      // Aims straight from the current point at the goal. If that line misses the edge, the end
      // nearer the goal becomes the crossing point, which bends the route around a corner.
      const Coord crossing = GeoUtils::GetCrossCoord(p, target, n.Vertice0.coord, n.Vertice1.coord, crosses);
      if (crosses) {
        n.WtCoord = crossing;
      } else {
        n.WtCoord = NearerEndIsFirst(n.Vertice0.coord, n.Vertice1.coord, target) ? n.Vertice0.coord : n.Vertice1.coord;
      }
      // The link's stored weight is not used here: it was measured between midpoints, and the
      // crossing points have moved.
      const std::uint32_t d = SaturatingAdd(dist[ei], ToWeight(GeoUtils::CalDstCoordToCoord(p, n.WtCoord)));
      if (d >= dist[ni]) continue;
      Touch(node.id);
      dist[ni] = d;
      prev[ni] = e.ID;
      nodeheap.DecreaseKey(node.id, SaturatingAdd(d, hFunc(mesh, mat, node.id, dstID)));
    }
  }
  nodeheap.Reset();
  return nullptr;
}

}  // namespace HRX::Map
