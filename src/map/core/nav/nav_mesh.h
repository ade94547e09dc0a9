// The navigation mesh: triangles on the ground plane in integer coordinates (thousandths of a world unit), each with
// a type whose walkability can be switched at run time, optionally grouped into regions. MeshCfg is the loaded file
// ("NavMesh1.bytes" in binary, or a JSON document); Mesh is the built form that the path search walks: the shared
// edges numbered densely from 2 (0 and 1 are the two virtual edges of a search), the turning points next to every
// corner, and a grid of 60-unit cells that finds the triangle under a point.
//
// A file is read and checked on the caller's thread; a Mesh may be built on any thread and is then only read by the
// thread that queries it. Every Mesh resolves its triangles through its own vertex table; the process-wide
// currentMeshVertices only names the table of the mesh built last, so a build on a worker never changes what a mesh
// already in use reads.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "map/core/nav/nav_geometry.h"
#include "map/core/spatial/triangle_quad_tree.h"
#include "platform/core/binary_io.h"

namespace HRX::Map {

struct Const {
  static constexpr std::int32_t StubIndex = -1;
  static constexpr std::pair<std::int32_t, std::int32_t> StartEdgeKey{2147483647, 2147483647};
  static constexpr std::pair<std::int32_t, std::int32_t> EndEdgeKey{2147483646, 2147483647};
  static constexpr std::int32_t StartEdgeID = 0;
  static constexpr std::int32_t EndEdgeID = 1;
};

struct TriangleTypeSetting {
  std::uint16_t typeID = 0;
  bool walkable = true;
};

// Indexed by triangle type; an absent entry, or a type beyond the list, is walkable.
using TriangleTypeSettings = std::vector<std::optional<TriangleTypeSetting>>;

struct NavMeshRegion {
  TriangleQuadTree quadTree;
  std::int32_t regionID = 0;
};

class MeshCfg {
 public:
  // Coordinates beyond this (100,000 world units) are refused: every difference of coordinates fits 32 bits and the
  // search grid stays within a few million cells.
  static constexpr std::int32_t kMaxCoordinate = 100'000'000;

  std::int32_t ID = 0;
  std::vector<Coord> Vertices;
  std::vector<std::int32_t> Triangles;  // three vertex indices per triangle
  std::optional<std::vector<std::uint16_t>> TriangleTypes;
  std::optional<TriangleTypeSettings> DefaultTypeSettings;
  std::vector<std::optional<NavMeshRegion>> NavMeshRegions = MakeRegionList();

  MeshCfg() = default;
  MeshCfg(MeshCfg&&) = default;
  MeshCfg& operator=(MeshCfg&&) = default;

  // A path ending in "json" is read as JSON from the file system, any other as binary through the map's resource
  // facade. `mapSize` (world units) bounds the regions' quad trees. Nothing, with the reason on the engine log,
  // when the file is missing or refused.
  static std::optional<MeshCfg> CreateMeshCfg(const std::string& filePath, const platform::Vector2& mapSize);
  static std::optional<MeshCfg> CreateFromBinary(const std::string& filePath, const platform::Vector2& mapSize);
  static std::optional<MeshCfg> CreateFromJson(const std::string& jsonFile);

  // The readers behind them: damage raises FormatError or IndexError naming what is wrong.
  static MeshCfg ParseBinary(std::span<const std::uint8_t> bytes, const platform::Vector2& mapSize);
  static MeshCfg ParseJson(std::string_view text);

  std::size_t TriangleCount() const { return Triangles.size() / 3; }
  // Vertex i has index i; triangle t takes the indices 3t..3t + 2 and type t (0 without types). The triangles
  // resolve their vertices through `allVertices`, which must not be resized afterwards.
  void GenTriangles(std::vector<Triangle>& triangles, std::vector<Vertice>& allVertices) const;
  // One region per entry; region i covers the triangles after region i - 1's last through its own last.
  void CreateNavMeshRegions(std::span<const std::int32_t> regionEndTriangleIndex,
                            std::span<const std::int32_t> regionIDs, const platform::Vector2& mapSize,
                            bool createMesh = false, bool meshVisible = false);

  // Refuses indices outside the vertex list, a count that is not three per triangle, coordinates out of range,
  // degenerate triangles, an edge shared by more than two triangles and types that do not match the triangles.
  void Validate() const;

 private:
  static MeshCfg ParseJsonDocument(std::string_view text);
  static std::vector<std::optional<NavMeshRegion>> MakeRegionList() {
    std::vector<std::optional<NavMeshRegion>> list;
    list.emplace_back();
    return list;
  }
};

class IDBuilder {
 public:
  using Key = std::pair<std::int32_t, std::int32_t>;

  void Reserve(std::size_t count) { mIndices.reserve(count); }
  // The key's index; an unseen key gets the current number of keys.
  std::int32_t GetIndexByKey(const Key& key);
  bool Contains(const Key& key) const { return mIndices.contains(Pack(key)); }
  std::size_t Count() const { return mIndices.size(); }
  void Clear() { mIndices = {}; }

  static Key GenEdgeKey(std::int32_t i, std::int32_t j) { return i < j ? Key{i, j} : Key{j, i}; }

 private:
  static std::uint64_t Pack(const Key& key) {
    return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(key.first)) << 32) |
           static_cast<std::uint32_t>(key.second);
  }
  std::unordered_map<std::uint64_t, std::int32_t> mIndices;
};

class SearchGrid {
 public:
  static constexpr std::int32_t gridSize = 60000;

  SearchGrid() = default;
  SearchGrid(std::int32_t width, std::int32_t height);

  // Appends the triangle to every cell its bounding box covers; a triangle reaching beyond the grid is kept in the
  // cells of its part inside.
  void Insert(const Triangle& polygon);
  // The triangles of the point's cell that contain it, in insertion order; `triangles` is the mesh's list.
  std::vector<std::int32_t> RetrieveByCoord(const Coord& coord, std::span<const Triangle> triangles) const;
  // The cell's triangle list holding the point, or null outside the grid (a negative coordinate included).
  const std::vector<std::int32_t>* CellAt(const Coord& coord) const;
  // The cell range of a box, the ends one past the last cell; clamped to the grid with allowExceed.
  void Rect2Grid(std::int32_t minX, std::int32_t minZ, std::int32_t maxX, std::int32_t maxZ, bool allowExceed,
                 std::int32_t& startX, std::int32_t& startZ, std::int32_t& endX, std::int32_t& endZ) const;
  void CheckGrid() {}

  std::int32_t width = 0;
  std::int32_t height = 0;
  std::int32_t maxGridX = 0;
  std::int32_t maxGridZ = 0;
  std::vector<std::vector<std::int32_t>> Grids;  // maxGridX * maxGridZ cells, x fastest
};

class Mesh {
 public:
  // Width and height of the map in coordinate units. The search grid reaches no further than the mesh's vertices.
  Mesh(std::int32_t width, std::int32_t height);
  Mesh(const Mesh&) = delete;
  Mesh& operator=(const Mesh&) = delete;

  // Builds triangles, shared edges and the search grid from a checked config.
  void Init(MeshCfg conf);
  void Clear() { mIDBuilder.Clear(); }
  void OnDestroy();
  void ShowNavMeshRegions(bool show) {}

  // The triangle under p, or StubIndex; with settings, also StubIndex when that triangle is not walkable. Only the
  // first containing triangle of the cell counts.
  std::int32_t GetPolygonIndexByCoord(const Coord& p, const SearchGrid& sg,
                                      const TriangleTypeSettings* typeSetting) const;
  std::array<IDBuilder::Key, 3> GenEdgeKeys(const Triangle& t) const;
  // Places a degenerate edge at `point` in place 0 or 1 of the edge table.
  void GenVirtualEdges(std::int32_t edgeKey, const Coord& point);
  bool IsAdjacencyEdge(std::int32_t id) const {
    return id >= 0 && static_cast<std::size_t>(id) < mAdjacentEdges.size();
  }

  const SearchGrid& polygonGrid() const { return mPolygonGrid; }
  std::vector<Edge>& edges() { return mAdjacentEdges; }
  const std::vector<Edge>& edges() const { return mAdjacentEdges; }
  const std::vector<Triangle>& triangles() const { return mTriangles; }
  const std::vector<Vertice>& vertices() const { return *mAllVertices; }

  // The vertex table of the mesh built last in this process, or null before the first build; any thread.
  static std::shared_ptr<const std::vector<Vertice>> currentMeshVertices();
  static void SetCurrentMeshVertices(std::shared_ptr<const std::vector<Vertice>> vertices);
  std::shared_ptr<const std::vector<Vertice>> sharedVertices() const { return mAllVertices; }

  std::optional<TriangleTypeSettings> triangleSettings;
  std::vector<std::optional<NavMeshRegion>> navMeshRegions;

 private:
  std::int32_t mWidth = 0;
  std::int32_t mHeight = 0;
  SearchGrid mPolygonGrid;
  IDBuilder mIDBuilder;
  std::vector<Edge> mAdjacentEdges;
  std::vector<Triangle> mTriangles;
  std::shared_ptr<std::vector<Vertice>> mAllVertices = std::make_shared<std::vector<Vertice>>();
};

}  // namespace HRX::Map
