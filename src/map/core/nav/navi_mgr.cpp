/*
 * Answers route and region queries on a built mesh. Route maps both points to triangles, lets
 * FindPath link two virtual edges into the graph for the search, turns the predecessor array into
 * an ordered edge list with GetPathEdges and pulls that straight with FindWay. The edge table, the
 * graph, the search and the result lists are reused from query to query, so one route must end
 * before the next begins. The region switches change the type settings that the next route reads;
 * the graph is not rebuilt for them.
 */
#include "map/core/nav/navi_mgr.h"

#include <algorithm>

namespace HRX::Map {

NaviMgr::NaviMgr(std::unique_ptr<Mesh> mesh, EdgeGraph graph, std::size_t placeCount)
    : mMesh(std::move(mesh)), Graph(std::move(graph)), Algo(placeCount) {
  // Room for a path through every edge, so that a query fills the list without reallocating.
  pathEdges.reserve(placeCount);
}

std::unique_ptr<NaviMgr> NaviMgr::Create(std::int32_t width, std::int32_t height, MeshCfg meshCfg) {
  auto mesh = std::make_unique<Mesh>(width, height);
  mesh->Init(std::move(meshCfg));
  EdgeGraph graph = EdgeGraph::CreateGraph(*mesh);
  const std::size_t places = mesh->edges().size() + 2;
  mesh->Clear();
  Mesh::SetCurrentMeshVertices(mesh->sharedVertices());
  // The constructor is private and out of reach for make_unique, hence the plain new.
  return std::unique_ptr<NaviMgr>(new NaviMgr(std::move(mesh), std::move(graph), places));
}

const std::vector<Coord>& NaviMgr::Route(const Coord& srcCoord, const Coord& dstCoord) {
  const TriangleTypeSettings* settings = Settings();
  const std::int32_t src = GetPolygonIndex(srcCoord, settings);
  const std::int32_t dst = GetPolygonIndex(dstCoord, settings);
  if (src == Const::StubIndex || dst == Const::StubIndex) return mDummy;
  mWays.clear();
  // A triangle is convex, so the straight line stays inside it. FindPath answers null for this
  // case, so it has to be settled before the search.
  if (src == dst) {
    mWays.assign({srcCoord, dstCoord});
    return mWays;
  }
  const auto* path = FindPath(srcCoord, dstCoord, src, dst, settings);
  if (!path) return mDummy;
  const auto& edges = GetPathEdges(*path, srcCoord, dstCoord);
  mWays.push_back(srcCoord);
  FindWay(edges, mWays, 0, srcCoord, dstCoord);
  return mWays;
}

const std::vector<std::int32_t>* NaviMgr::FindPath(const Coord& srcCoord, const Coord& dstCoord,
                                                   std::int32_t srcPolygonIndex, std::int32_t dstPolygonIndex,
                                                   const TriangleTypeSettings* typeSetting) {
  if (srcPolygonIndex == dstPolygonIndex) return nullptr;
  mMesh->GenVirtualEdges(Const::StartEdgeID, srcCoord);
  mMesh->GenVirtualEdges(Const::EndEdgeID, dstCoord);
  Graph.AdjustEdgeGraph(*mMesh, srcPolygonIndex, Const::StartEdgeID, srcCoord);
  Graph.AdjustEdgeGraph(*mMesh, dstPolygonIndex, Const::EndEdgeID, dstCoord);
  const auto* result = Algo.FindPath(*mMesh, Graph, Const::StartEdgeID, Const::EndEdgeID, typeSetting);
  // Both links are taken out even when the search found nothing; otherwise the next query would
  // still meet this one's start and end in the graph.
  Graph.RevertEdgeGraph(*mMesh, srcPolygonIndex);
  Graph.RevertEdgeGraph(*mMesh, dstPolygonIndex);
  return result;
}

// `path` holds the predecessor of each edge, so the walk runs from the end back to the start and
// is reversed afterwards. With path[1] = 7, path[7] = 4 and path[4] = 0 it collects 7, 4 and
// returns 4, 7 and a closing edge at the destination.
const std::vector<Edge>& NaviMgr::GetPathEdges(const std::vector<std::int32_t>& path, const Coord& srcCoord,
                                               const Coord& dstCoord) {
  pathEdges.clear();
  const auto& edges = mMesh->edges();
  // The predecessors form a tree; the bound only guards against a damaged array.
  std::size_t steps = 0;
  for (std::int32_t id = path[Const::EndEdgeID]; id != -1 && id != Const::StartEdgeID && steps <= path.size();
       id = path[static_cast<std::size_t>(id)], ++steps) {
    if (id >= 0 && static_cast<std::size_t>(id) < edges.size())
      pathEdges.push_back(edges[static_cast<std::size_t>(id)]);
  }
  std::reverse(pathEdges.begin(), pathEdges.end());
  Edge end;
  // The stub index marks the closing edge: it has no width, and FindNextInflectVertice would skip
  // it without this mark.
  end.Vertice0 = {Const::StubIndex, dstCoord};
  end.Vertice1 = {Const::StubIndex, dstCoord};
  end.Inflect0 = {0, dstCoord};
  end.Inflect1 = {0, dstCoord};
  end.WtCoord = dstCoord;
  pathEdges.push_back(end);
  return pathEdges;
}

void NaviMgr::FindWay(const std::vector<Edge>& edgeList, std::vector<Coord>& ways, std::int32_t startEdge,
                      const Coord& startCoord, const Coord& endCoord) const {
  if (edgeList.empty()) return;
  Coord current = startCoord;
  // Each corner lies on an edge at or after the start edge and the walk goes on behind it, so it ends.
  while (!current.IsEqual(endCoord)) {
    std::int32_t edgeIndex = 0;
    const auto corner = FindNextInflectVertice(edgeList, startEdge, current, edgeIndex);
    if (!corner) {
      ways.push_back(endCoord);
      return;
    }
    current = corner->GetVertice().coord;
    ways.push_back(current);
    // The corner may lie on an earlier edge than the one that revealed it, so the later edges are
    // looked at again from the new position. A corner on edge 2, found while testing edge 5,
    // resumes at edge 3.
    startEdge = edgeIndex + 1;
  }
}

std::optional<Vector1> NaviMgr::FindNextInflectVertice(const std::vector<Edge>& edgeList, std::int32_t startEdge,
                                                       const Coord& curCoord, std::int32_t& edgeIndex) {
  Vector1 left;
  Vector1 right;
  bool open = false;
  for (std::size_t e = static_cast<std::size_t>(std::max(startEdge, 0)); e < edgeList.size(); ++e) {
    const Edge& edge = edgeList[e];
    Vector1 l;
    Vector1 r;
    GeoUtils::GenLeftAndRightVector(curCoord, edge, static_cast<std::int32_t>(e), l, r);
    // An edge seen end-on, as when the current point lies on its line, has no opening to narrow
    // the funnel with. The closing edge must still be tested, since it shows whether the
    // destination lies inside the funnel.
    if (edge.Vertice0.Index != Const::StubIndex && l.Vec.Cross(r.Vec) == 0) continue;
    if (!open) {
      left = l;
      right = r;
      open = true;
      continue;
    }
    bool found = false;
    const auto corner = FindInflectVertice(left, right, l, r, found);
    if (found) {
      edgeIndex = corner->EdgeIdx;
      return corner;
    }
  }
  return std::nullopt;
}

// Tests the next edge's sides against the funnel. A positive cross with the left side, or a
// negative one with the right, lies outside. If both new sides are beyond the same old side, the
// way turns at that side's corner: leftL = 4 and leftR = 2 return curLVec. Otherwise the funnel
// can only narrow: leftL = 3, rightL = 5, leftR = -2, rightR = 1 keep the left side and move the
// right one in.
std::optional<Vector1> NaviMgr::FindInflectVertice(Vector1& curLVec, Vector1& curRVec, const Vector1& lVec,
                                                   const Vector1& rVec, bool& found) {
  const std::int64_t leftL = curLVec.Vec.Cross(lVec.Vec);
  const std::int64_t leftR = curLVec.Vec.Cross(rVec.Vec);
  const std::int64_t rightL = curRVec.Vec.Cross(lVec.Vec);
  const std::int64_t rightR = curRVec.Vec.Cross(rVec.Vec);
  found = false;
  if (leftL > 0 && leftR > 0) {
    found = true;
    return curLVec;
  }
  if (rightL < 0 && rightR < 0) {
    found = true;
    return curRVec;
  }
  // Zero counts as inside, so a side in the same direction is replaced by the later one and its
  // edge index moves on. The crosses were all taken before either side changes.
  if (leftL <= 0 && rightL >= 0) curLVec = lVec;
  if (leftR <= 0 && rightR >= 0) curRVec = rVec;
  return std::nullopt;
}

std::optional<std::vector<std::int32_t>> NaviMgr::GetIntersectedRegionIDs(float centerX, float centerZ,
                                                                          float radius) const {
  std::vector<std::int32_t> ids;
  // Entries can be absent; a default MeshCfg already carries one empty entry.
  for (const auto& region : mMesh->navMeshRegions) {
    if (region && region->quadTree.IsTriangleIntersectedWithCircle(centerX, centerZ, radius)) {
      ids.push_back(region->regionID);
    }
  }
  if (ids.empty()) return std::nullopt;
  return ids;
}

std::int32_t NaviMgr::GetIntersectedRegionID(float centerX, float centerZ) const {
  for (const auto& region : mMesh->navMeshRegions) {
    if (region && region->quadTree.IsTriangleIntersectedWithPoint(centerX, centerZ)) return region->regionID;
  }
  return 0;
}

// The number indexes the triangle type settings, not the region list. With three settings, 2 can
// be switched and 3 is ignored.
void NaviMgr::SetRegionState(std::int32_t regionID, bool enable) {
  auto& settings = mMesh->triangleSettings;
  if (!settings || regionID < 0 || static_cast<std::size_t>(regionID) >= settings->size()) return;
  auto& setting = (*settings)[static_cast<std::size_t>(regionID)];
  if (!setting) setting = TriangleTypeSetting{static_cast<std::uint16_t>(regionID), true};
  setting->walkable = enable;
}

bool NaviMgr::GetRegionState(std::int32_t regionID) const {
  const auto& settings = mMesh->triangleSettings;
  if (!settings || regionID < 0 || static_cast<std::size_t>(regionID) >= settings->size()) return true;
  const auto& setting = (*settings)[static_cast<std::size_t>(regionID)];
  return !setting || setting->walkable;
}

}  // namespace HRX::Map
