// A built navigation: the mesh, its edge graph and the search, with the route, region and walkability queries.
// Routes are found edge to edge by VisibleAStar and straightened by a funnel that keeps one world unit away from
// every corner. One query at a time, on the thread that owns the navigation.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "map/core/nav/nav_mesh.h"
#include "map/core/nav/path_search.h"

namespace HRX::Map {

class NaviMgr {
 public:
  // Width and height of the map in coordinate units; the config must have passed MeshCfg::Validate.
  static std::unique_ptr<NaviMgr> Create(std::int32_t width, std::int32_t height, MeshCfg meshCfg);

  void OnDestroy() { mMesh->OnDestroy(); }

  std::int32_t GetPolygonIndex(const Coord& pt, const TriangleTypeSettings* typeSetting) const {
    return mMesh->GetPolygonIndexByCoord(pt, mMesh->polygonGrid(), typeSetting);
  }

  // The start, the turning points and the end; empty when either point is off the walkable mesh or no way exists.
  // The list is the manager's own and holds until the next route.
  const std::vector<Coord>& Route(const Coord& srcCoord, const Coord& dstCoord);

  // The ids of the regions, in region order, with a triangle meeting the circle; nothing when none does.
  std::optional<std::vector<std::int32_t>> GetIntersectedRegionIDs(float centerX, float centerZ, float radius) const;
  // The id of the first region with a triangle holding the point; 0 when none does.
  std::int32_t GetIntersectedRegionID(float centerX, float centerZ) const;
  // The walkability of triangle type `regionID`; numbers beyond the settings (or a mesh
  // without settings) are walkable and cannot be switched.
  void SetRegionState(std::int32_t regionID, bool enable);
  bool GetRegionState(std::int32_t regionID) const;
  void ShowNavMeshRegions(bool show) {}

  const std::optional<TriangleTypeSettings>& triangleSettings() const { return mMesh->triangleSettings; }
  const Mesh& mesh() const { return *mMesh; }
  const EdgeGraph& graph() const { return Graph; }
  Mesh& mesh() { return *mMesh; }

  // The steps of Route, public for their users and tests.
  const std::vector<std::int32_t>* FindPath(const Coord& srcCoord, const Coord& dstCoord, std::int32_t srcPolygonIndex,
                                            std::int32_t dstPolygonIndex, const TriangleTypeSettings* typeSetting);
  const std::vector<Edge>& GetPathEdges(const std::vector<std::int32_t>& path, const Coord& srcCoord,
                                        const Coord& dstCoord);
  void FindWay(const std::vector<Edge>& edgeList, std::vector<Coord>& ways, std::int32_t startEdge,
               const Coord& startCoord, const Coord& endCoord) const;
  static std::optional<Vector1> FindNextInflectVertice(const std::vector<Edge>& edgeList, std::int32_t startEdge,
                                                       const Coord& curCoord, std::int32_t& edgeIndex);
  static std::optional<Vector1> FindInflectVertice(Vector1& curLVec, Vector1& curRVec, const Vector1& lVec,
                                                   const Vector1& rVec, bool& found);

 private:
  NaviMgr(std::unique_ptr<Mesh> mesh, EdgeGraph graph, std::size_t placeCount);

  const TriangleTypeSettings* Settings() const { return mMesh->triangleSettings ? &*mMesh->triangleSettings : nullptr; }

  std::unique_ptr<Mesh> mMesh;
  EdgeGraph Graph;
  VisibleAStar Algo;
  std::vector<Edge> pathEdges;
  std::vector<Coord> mWays;         // the last route found
  const std::vector<Coord> mDummy;  // the empty answer when there is no route
};

}  // namespace HRX::Map
