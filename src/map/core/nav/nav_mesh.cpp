/*
 * Reads a navigation mesh from a binary or JSON file, checks it, and builds the structures that
 * path searches run on. MeshCfg parses either format into plain index and vertex lists, and
 * Validate refuses broken ones before regions are made from them. Mesh::Init then takes the
 * configuration over, makes triangles on a new vertex table, numbers the shared edges through
 * IDBuilder and enters the triangles in a SearchGrid. GetPolygonIndexByCoord uses such a grid to
 * find the triangle under a point. The latest vertex table is also published behind a lock.
 */
#include "map/core/nav/nav_mesh.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <nlohmann/json.hpp>

#include "map/core/file/map_file_io.h"
#include "map/core/map_resource_mgr.h"
#include "platform/core/console.h"
#include "platform/core/error.h"
#include "platform/core/numbers.h"
#include "platform/core/run_local.h"
#include "platform/core/text_format.h"
#include "platform/io/files.h"

namespace HRX::Map {

namespace {

using platform::Format;
using platform::FormatError;

constexpr std::int32_t kQuadTreeDepth = 5;

// The result depends on the order of the three numbers, so callers must sort them for equal sets
// to meet in one entry.
struct TripleHash {
  std::size_t operator()(const std::array<std::int32_t, 3>& v) const {
    std::uint64_t h = 0xCBF29CE484222325ULL;
    for (const std::int32_t x : v) h = (h ^ static_cast<std::uint32_t>(x)) * 0x100000001B3ULL;
    return static_cast<std::size_t>(h);
  }
};

bool EndsWith(std::string_view text, std::string_view tail) {
  // The length test comes first because the subtraction would wrap around for a text shorter than
  // the tail.
  return text.size() >= tail.size() && text.substr(text.size() - tail.size()) == tail;
}

// Reads through 64 bits so that a value such as 3000000000 is reported instead of being cut down.
// A number written as 1.0 counts as floating point and is refused.
std::int32_t JsonInt(const nlohmann::json& value, std::string_view what) {
  if (!value.is_number_integer()) throw FormatError(Format("{0} is not an integer", what));
  const auto v = value.get<std::int64_t>();
  if (v < INT32_MIN || v > INT32_MAX) throw FormatError(Format("{0} {1} is beyond 32 bits", what, v));
  return static_cast<std::int32_t>(v);
}

const nlohmann::json& JsonArray(const nlohmann::json& object, const char* key, bool required) {
  // Static because the function returns a reference, which must stay valid after the call when an
  // optional key is absent.
  static const nlohmann::json kEmpty = nlohmann::json::array();
  const auto it = object.find(key);
  if (it == object.end()) {
    if (required) throw FormatError(Format("\"{0}\" is missing", key));
    return kEmpty;
  }
  if (!it->is_array()) throw FormatError(Format("\"{0}\" is not a list", key));
  return *it;
}

}  // namespace

// ---- MeshCfg ----

std::optional<MeshCfg> MeshCfg::CreateMeshCfg(const std::string& filePath, const Vector2& mapSize) {
  // Only the last four letters decide, whatever their case-exact prefix, and everything else is
  // read as binary. The JSON path needs no map size because it creates no regions.
  if (EndsWith(filePath, "json")) return CreateFromJson(filePath);
  return CreateFromBinary(filePath, mapSize);
}

std::optional<MeshCfg> MeshCfg::CreateFromBinary(const std::string& filePath, const Vector2& mapSize) {
  const auto stream = MapModuleResourceMgr::LoadTextStream(filePath);
  std::optional<MeshCfg> cfg;
  if (!stream) {
    platform::Console::Error("CreateFromBinary " + filePath + " failed!");
  } else {
    try {
      cfg = ParseBinary(*stream, mapSize);
    } catch (const platform::Error& e) {
      platform::Console::Error(Format("Navigation mesh {0} refused: {1}", filePath, e.what()));
    }
  }
  // Comes after the parse, which reads from the loaded stream, and is reached both after a failed
  // load and after a refused mesh.
  MapModuleResourceMgr::UnloadText(filePath);
  return cfg;
}

std::optional<MeshCfg> MeshCfg::CreateFromJson(const std::string& jsonFile) {
  const auto text = platform::ReadFileText(jsonFile);
  // An unreadable file gives an empty result without a message here; only refused content is
  // logged.
  if (!text) return std::nullopt;
  try {
    return ParseJson(*text);
  } catch (const platform::Error& e) {
    platform::Console::Error(Format("Navigation mesh {0} refused: {1}", jsonFile, e.what()));
    return std::nullopt;
  }
}

// The order of reads is the file layout: a skipped number, the version, indices, vertices, then
// triangle types and settings from version 2 and regions from version 3. Each read depends on the
// ones before it, so a new section belongs behind its own version test.
MeshCfg MeshCfg::ParseBinary(std::span<const std::uint8_t> bytes, const Vector2& mapSize) {
  platform::BinaryReader reader(bytes);
  MeshCfg cfg;
  cfg.ID = 1;
  reader.ReadI32();
  const std::int32_t version = reader.ReadI32();
  // The second argument of each ReadCount call matches the least space one element takes: 4 for an
  // index, 8 for a coordinate pair or region entry, 1 for a setting that may be just its presence
  // flag.
  const std::int32_t indexCount = MapFileIO::ReadCount(reader, 4);
  if (indexCount % 3 != 0) throw FormatError(Format("index count {0} is not three per triangle", indexCount));
  cfg.Triangles.resize(static_cast<std::size_t>(indexCount));
  for (auto& index : cfg.Triangles) index = reader.ReadI32();
  const std::int32_t vertexCount = MapFileIO::ReadCount(reader, 8);
  cfg.Vertices.resize(static_cast<std::size_t>(vertexCount));
  for (auto& v : cfg.Vertices) {
    v.X = reader.ReadI32();
    v.Z = reader.ReadI32();
  }
  std::vector<std::int32_t> regionEnds;
  std::vector<std::int32_t> regionIDs;
  if (version >= 2) {
    const std::size_t triangleCount = cfg.TriangleCount();
    // The list of types carries no count of its own: there is one 16-bit type per triangle. The
    // remaining length is compared before the list is allocated.
    if (reader.Remaining() < triangleCount * 2) throw platform::IndexError("triangle types end early");
    std::vector<std::uint16_t> types(triangleCount);
    for (auto& type : types) type = reader.ReadU16();
    cfg.TriangleTypes = std::move(types);
    const std::int32_t settingCount = MapFileIO::ReadCount(reader, 1);
    TriangleTypeSettings settings(static_cast<std::size_t>(settingCount));
    for (auto& setting : settings) {
      // An absent setting still occupies its place, since settings are looked up by position and
      // not by typeID. Skipping the slot altogether would shift all later types.
      if (!reader.ReadBool()) continue;
      TriangleTypeSetting s;
      s.typeID = reader.ReadU16();
      s.walkable = reader.ReadBool();
      setting = s;
    }
    cfg.DefaultTypeSettings = std::move(settings);
  }
  if (version >= 3) {
    const std::int32_t regionCount = MapFileIO::ReadCount(reader, 8);
    regionEnds.resize(static_cast<std::size_t>(regionCount));
    regionIDs.resize(static_cast<std::size_t>(regionCount));
    for (std::size_t i = 0; i < regionEnds.size(); ++i) {
      regionEnds[i] = reader.ReadI32();
      regionIDs[i] = reader.ReadI32();
    }
  }
  // Must run before the regions are created, because their quad trees are given these indices and
  // positions.
  cfg.Validate();
  if (version >= 3) cfg.CreateNavMeshRegions(regionEnds, regionIDs, mapSize);
  return cfg;
}

// Turns the JSON library's exceptions into FormatError, so that CreateFromJson has one kind of
// failure to catch.
MeshCfg MeshCfg::ParseJson(std::string_view text) {
  try {
    return ParseJsonDocument(text);
  } catch (const nlohmann::json::exception& e) {
    throw FormatError(e.what());
  }
}

MeshCfg MeshCfg::ParseJsonDocument(std::string_view text) {
  nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
  if (doc.is_discarded()) throw FormatError("the document is not JSON");
  if (!doc.is_array() || doc.empty()) throw FormatError("the document is not a non-empty list");
  // Only the first element of the outer list is used; further ones are ignored.
  const nlohmann::json& mesh = doc.front();
  if (!mesh.is_object()) throw FormatError("the first element is not an object");
  MeshCfg cfg;
  const auto id = mesh.find("id");
  if (id == mesh.end()) throw FormatError("\"id\" is missing");
  cfg.ID = JsonInt(*id, "\"id\"");
  for (const auto& v : JsonArray(mesh, "vertices", true)) {
    if (!v.is_object() || !v.contains("x") || !v.contains("z")) throw FormatError("a vertex lacks \"x\" or \"z\"");
    cfg.Vertices.push_back({JsonInt(v["x"], "vertex x"), JsonInt(v["z"], "vertex z")});
  }
  for (const auto& t : JsonArray(mesh, "triangles", true)) {
    if (!t.is_array() || t.size() != 3) throw FormatError("a triangle is not a list of three indices");
    for (const auto& index : t) cfg.Triangles.push_back(JsonInt(index, "triangle index"));
  }
  const auto& types = JsonArray(mesh, "triangletypes", false);
  // A missing key leaves TriangleTypes unset, which later means type 0 throughout. A key with an
  // empty list sets an empty list, which Validate refuses as soon as there is a triangle.
  if (mesh.contains("triangletypes")) {
    std::vector<std::uint16_t> list;
    for (const auto& type : types) {
      const std::int32_t value = JsonInt(type, "triangle type");
      if (value < 0 || value > 65535) throw FormatError(Format("triangle type {0} is beyond 16 bits", value));
      list.push_back(static_cast<std::uint16_t>(value));
    }
    cfg.TriangleTypes = std::move(list);
  }
  cfg.Validate();
  return cfg;
}

// Throws at the first broken rule and changes nothing. Init and GenTriangles index vertices
// without checks of their own, so a configuration must pass here before it reaches them.
void MeshCfg::Validate() const {
  if (Triangles.size() % 3 != 0) {
    throw FormatError(Format("index count {0} is not three per triangle", Triangles.size()));
  }
  for (std::size_t i = 0; i < Vertices.size(); ++i) {
    // The coordinate limit comes before the triangle tests because Vector subtracts coordinates in
    // 32 bits.
    const Coord& v = Vertices[i];
    if (std::abs(static_cast<std::int64_t>(v.X)) > kMaxCoordinate ||
        std::abs(static_cast<std::int64_t>(v.Z)) > kMaxCoordinate) {
      throw FormatError(Format("vertex {0} at ({1}, {2}) is out of range", i, v.X, v.Z));
    }
  }
  const auto vertexCount = static_cast<std::int64_t>(Vertices.size());
  const std::size_t triangleCount = TriangleCount();
  if (TriangleTypes && TriangleTypes->size() != triangleCount) {
    throw FormatError(Format("{0} triangle types for {1} triangles", TriangleTypes->size(), triangleCount));
  }
  std::unordered_map<std::uint64_t, std::uint8_t> edgeUse;
  edgeUse.reserve(triangleCount * 3);
  // Two triangles over the same three vertices share all their edges, which no search graph can tell apart.
  std::unordered_map<std::array<std::int32_t, 3>, std::size_t, TripleHash> corners;
  corners.reserve(triangleCount);
  for (std::size_t t = 0; t < triangleCount; ++t) {
    const std::int32_t* index = &Triangles[t * 3];
    for (int k = 0; k < 3; ++k) {
      // Has to precede the area test below, which uses the indices to read the vertices.
      if (index[k] < 0 || index[k] >= vertexCount) {
        throw FormatError(Format("triangle {0} names vertex {1} of {2}", t, index[k], vertexCount));
      }
    }
    // A zero cross product means that the corners lie on one line, even if all three indices
    // differ. Such a triangle has no inside for the point test.
    if (index[0] == index[1] || index[1] == index[2] || index[2] == index[0] ||
        GeoUtils::Cross(Vertices[static_cast<std::size_t>(index[0])], Vertices[static_cast<std::size_t>(index[1])],
                        Vertices[static_cast<std::size_t>(index[2])]) == 0) {
      throw FormatError(Format("triangle {0} is degenerate", t));
    }
    // Sorting makes the comparison independent of winding and starting corner: (5, 2, 9) and (9,
    // 5, 2) both become (2, 5, 9).
    std::array<std::int32_t, 3> sorted{index[0], index[1], index[2]};
    std::sort(sorted.begin(), sorted.end());
    if (const auto [it, added] = corners.try_emplace(sorted, t); !added) {
      throw FormatError(Format("triangle {0} repeats triangle {1}", t, it->second));
    }
    for (int k = 0; k < 3; ++k) {
      const auto key = IDBuilder::GenEdgeKey(index[k], index[(k + 1) % 3]);
      // Joins both indices into one map key, the first in the upper half: 3 and 7 give
      // 0x0000000300000007.
      const std::uint64_t packed = (static_cast<std::uint64_t>(static_cast<std::uint32_t>(key.first)) << 32) |
                                   static_cast<std::uint32_t>(key.second);
      // A new entry starts at zero, so the third use of an edge throws. An Edge has room for two
      // adjacent triangles only, and Init relies on this limit.
      if (++edgeUse[packed] > 2) {
        throw FormatError(Format("edge {0}-{1} is shared by more than two triangles", key.first, key.second));
      }
    }
  }
}

// The triangles keep a pointer into allVertices, so the table gets its full size first and must
// not be resized or destroyed while they are in use.
void MeshCfg::GenTriangles(std::vector<Triangle>& triangles, std::vector<Vertice>& allVertices) const {
  allVertices.resize(Vertices.size());
  for (std::size_t i = 0; i < Vertices.size(); ++i) allVertices[i] = {static_cast<std::int32_t>(i), Vertices[i]};
  const std::size_t count = TriangleCount();
  triangles.clear();
  triangles.reserve(count);
  for (std::size_t t = 0; t < count; ++t) {
    const std::uint16_t type = TriangleTypes ? (*TriangleTypes)[t] : 0;
    triangles.emplace_back(static_cast<std::int32_t>(t), Triangles[t * 3], Triangles[t * 3 + 1], Triangles[t * 3 + 2],
                           type, allVertices.data());
  }
}

// Regions are consecutive runs of triangles, each given by its last triangle, inclusive. regionIDs
// needs at least as many entries as there are ends. All quad trees receive the same shared
// position and index lists and differ only in their index range.
void MeshCfg::CreateNavMeshRegions(std::span<const std::int32_t> regionEndTriangleIndex,
                                   std::span<const std::int32_t> regionIDs, const Vector2& mapSize, bool createMesh,
                                   bool meshVisible) {
  auto positions = std::make_shared<std::vector<Vector3>>();
  positions->reserve(Vertices.size());
  for (const Coord& v : Vertices) positions->push_back(GeoUtils::CoordToVector3(v));
  auto indices = std::make_shared<const std::vector<std::int32_t>>(Triangles);
  const auto triangleCount = static_cast<std::int64_t>(TriangleCount());
  NavMeshRegions.clear();
  std::int64_t previousEnd = -1;
  for (std::size_t i = 0; i < regionEndTriangleIndex.size(); ++i) {
    const std::int64_t last = regionEndTriangleIndex[i];
    // Ends may repeat but not go back. A repeated end describes a region without triangles, and
    // the starting value of -1 lets the first region be empty too.
    if (last < previousEnd || last >= triangleCount) {
      throw FormatError(
          Format("region {0} ends at triangle {1}, after {2} of {3}", i, last, previousEnd, triangleCount));
    }
    NavMeshRegion region;
    region.regionID = regionIDs[i];
    // Converts triangle numbers to positions in the index list, both ends included. Ends of 3 and
    // 9 give the ranges 0 to 11 and 12 to 29.
    region.quadTree.Create({0, 0}, mapSize, positions, indices, static_cast<std::int32_t>((previousEnd + 1) * 3),
                           static_cast<std::int32_t>(last * 3 + 2), kQuadTreeDepth, false, createMesh, meshVisible);
    NavMeshRegions.emplace_back(std::move(region));
    previousEnd = last;
  }
}

// ---- IDBuilder ----

std::int32_t IDBuilder::GetIndexByKey(const Key& key) {
  // A new key gets the number of keys so far, so ids run from 0 without gaps in order of first
  // request. Asking for an unknown key therefore adds it; use Contains to test without that
  // effect.
  const auto [it, added] = mIndices.try_emplace(Pack(key), static_cast<std::int32_t>(mIndices.size()));
  return it->second;
}

// ---- SearchGrid ----

SearchGrid::SearchGrid(std::int32_t width, std::int32_t height) : width(width), height(height) {
  // Rounding to nearest and adding one covers the last coordinate in either direction: a quotient
  // of 2.3 gives 3 cells, numbers 0 to 2, and 2.7 gives 4. The lower bound of 0 keeps a negative
  // size from reaching resize.
  maxGridX = std::max(0, platform::RoundToInt((static_cast<double>(width) - 1) / gridSize) + 1);
  maxGridZ = std::max(0, platform::RoundToInt((static_cast<double>(height) - 1) / gridSize) + 1);
  Grids.resize(static_cast<std::size_t>(maxGridX) * static_cast<std::size_t>(maxGridZ));
}

// Start cells are inclusive and end cells exclusive. Without allowExceed the result may lie
// outside the grid and must not be used as an index unchecked.
void SearchGrid::Rect2Grid(std::int32_t minX, std::int32_t minZ, std::int32_t maxX, std::int32_t maxZ, bool allowExceed,
                           std::int32_t& startX, std::int32_t& startZ, std::int32_t& endX, std::int32_t& endZ) const {
  startX = minX / gridSize;
  startZ = minZ / gridSize;
  endX = (maxX - 1) / gridSize + 1;
  endZ = (maxZ - 1) / gridSize + 1;
  if (allowExceed) {
    // Limits go up to maxGridX, not one less, because the end is exclusive. A rectangle wholly
    // beyond the grid gets equal start and end and so covers no cell.
    startX = std::clamp(startX, 0, maxGridX);
    startZ = std::clamp(startZ, 0, maxGridZ);
    endX = std::clamp(endX, 0, maxGridX);
    endZ = std::clamp(endZ, 0, maxGridZ);
  }
}

// Enters the triangle in the cells its bounding box covers, including ones the triangle itself may
// miss. A cell is therefore a list of candidates, and lookups still need IsCoordInside.
void SearchGrid::Insert(const Triangle& polygon) {
  std::int32_t minX = 0, minZ = 0, maxX = 0, maxZ = 0;
  polygon.ToRect(minX, minZ, maxX, maxZ);
  std::int32_t startX = 0, startZ = 0, endX = 0, endZ = 0;
  Rect2Grid(minX, minZ, maxX, maxZ, true, startX, startZ, endX, endZ);
  for (std::int32_t z = startZ; z < endZ; ++z) {
    for (std::int32_t x = startX; x < endX; ++x) {
      Grids[static_cast<std::size_t>(z) * static_cast<std::size_t>(maxGridX) + static_cast<std::size_t>(x)].push_back(
          polygon.GetIndex());
    }
  }
}

// Returns null outside the grid. The pointer leads into Grids, so it does not survive replacing
// the grid, as Init does.
const std::vector<std::int32_t>* SearchGrid::CellAt(const Coord& coord) const {
  // Division toward zero would put -1 in cell 0.
  if (coord.X < 0 || coord.Z < 0) return nullptr;
  const std::int32_t x = coord.X / gridSize;
  const std::int32_t z = coord.Z / gridSize;
  if ( x >= maxGridX || z >= maxGridZ) return nullptr;
  return &Grids[static_cast<std::size_t>(z) * static_cast<std::size_t>(maxGridX) + static_cast<std::size_t>(x)];
}

// Collects all matching triangles of the cell, so a point on a shared edge can yield both
// neighbours. The span must be the list whose indices were inserted.
std::vector<std::int32_t> SearchGrid::RetrieveByCoord(const Coord& coord, std::span<const Triangle> triangles) const {
  std::vector<std::int32_t> found;
  if (const auto* cell = CellAt(coord)) {
    for (const std::int32_t index : *cell) {
      if (triangles[static_cast<std::size_t>(index)].IsCoordInside(coord)) found.push_back(index);
    }
  }
  return found;
}

// ---- Mesh ----

namespace {

// The lock guards the pointer only; readers get a shared, constant table and use it after the lock
// is released.
struct CurrentVertices {
  std::mutex lock;
  std::shared_ptr<const std::vector<Vertice>> table;
};

platform::RunLocal<CurrentVertices> gCurrentVertices;

}  // namespace

std::shared_ptr<const std::vector<Vertice>> Mesh::currentMeshVertices() {
  CurrentVertices& current = *gCurrentVertices;
  std::lock_guard guard(current.lock);
  return current.table;
}

void Mesh::SetCurrentMeshVertices(std::shared_ptr<const std::vector<Vertice>> vertices) {
  CurrentVertices& current = *gCurrentVertices;
  std::lock_guard guard(current.lock);
  current.table = std::move(vertices);
}

Mesh::Mesh(std::int32_t width, std::int32_t height) : mWidth(width), mHeight(height) {}

std::array<IDBuilder::Key, 3> Mesh::GenEdgeKeys(const Triangle& t) const {
  return {IDBuilder::GenEdgeKey(t.v0(), t.v1()), IDBuilder::GenEdgeKey(t.v1(), t.v2()),
          IDBuilder::GenEdgeKey(t.v2(), t.v0())};
}

// Expects a configuration that has passed Validate. It can be called again, since the triangles,
// edges, ids, settings, regions and grid are all replaced.
void Mesh::Init(MeshCfg conf) {
  // A fresh table: one handed out through currentMeshVertices stays as it was.
  mAllVertices = std::make_shared<std::vector<Vertice>>();
  conf.GenTriangles(mTriangles, *mAllVertices);
  SetCurrentMeshVertices(mAllVertices);
  // Cells past the last vertex stay empty: a map size from a damaged file must not size the grid.
  std::int32_t maxX = 0;
  std::int32_t maxZ = 0;
  for (const Vertice& v : *mAllVertices) {
    maxX = std::max(maxX, v.coord.X);
    maxZ = std::max(maxZ, v.coord.Z);
  }
  // One more than the largest coordinate, because sizes are exclusive: with the last vertex at
  // 5000 on a map 20000 wide, the grid is made for a width of 5001.
  mPolygonGrid = SearchGrid(std::min(mWidth, maxX + 1), std::min(mHeight, maxZ + 1));
  if (conf.DefaultTypeSettings && !conf.DefaultTypeSettings->empty()) {
    triangleSettings = std::move(conf.DefaultTypeSettings);
  } else {
    triangleSettings.reset();
  }
  navMeshRegions = std::move(conf.NavMeshRegions);

  // The upper bound for triangles that share nothing, three edges each, plus the two virtual
  // edges. The array is cut to its real length once the shared edges are known.
  const std::size_t maxEdges = mTriangles.size() * 3 + 2;
  mAdjacentEdges.assign(maxEdges, Edge{});
  std::vector<Edge> allEdges;
  allEdges.reserve(maxEdges);
  IDBuilder allKeys;
  allKeys.Reserve(maxEdges);
  mIDBuilder.Clear();
  mIDBuilder.Reserve(maxEdges);
  // Both builders get the start and end keys first, which reserves ids 0 and 1 for the virtual
  // edges.
  for (IDBuilder* builder : {&allKeys, &mIDBuilder}) {
    builder->GetIndexByKey(Const::StartEdgeKey);
    builder->GetIndexByKey(Const::EndEdgeKey);
  }
  // Keeps allEdges in step with allKeys, whose first two ids are already taken. From here on each
  // new key must come with exactly one push_back, or slot would name the wrong edge.
  allEdges.resize(2);

  std::int32_t highestShared = 1;
  for (const Triangle& t : mTriangles) {
    const auto keys = GenEdgeKeys(t);
    for (std::int32_t j = 0; j < 3; ++j) {
      // Must be asked before GetIndexByKey, which adds the key and would make every edge look
      // seen.
      const bool seen = allKeys.Contains(keys[static_cast<std::size_t>(j)]);
      const auto slot = static_cast<std::size_t>(allKeys.GetIndexByKey(keys[static_cast<std::size_t>(j)]));
      if (!seen) {
        Edge e;
        e.Vertice0 = (*mAllVertices)[static_cast<std::size_t>(t.GetVertexIndex(j))];
        e.Vertice1 = (*mAllVertices)[static_cast<std::size_t>(t.GetVertexIndex((j + 1) % 3))];
        e.WtCoord = e.CalMidCoord();
        e.AddAdjacentTriangle(t.GetIndex());
        allEdges.push_back(e);
        continue;
      }
      Edge& e = allEdges[slot];
      // Only an edge met a second time gets turning points and a place in mAdjacentEdges, since a
      // border edge leads to no other triangle.
      e.Inflect0 = {e.Vertice0.Index, GeoUtils::TruncEdge(e.Vertice0.coord, e.Vertice1.coord)};
      e.Inflect1 = {e.Vertice1.Index, GeoUtils::TruncEdge(e.Vertice1.coord, e.Vertice0.coord)};
      e.AddAdjacentTriangle(t.GetIndex());
      const std::int32_t id = mIDBuilder.GetIndexByKey(keys[static_cast<std::size_t>(j)]);
      // Stores a copy, so it has to follow the second AddAdjacentTriangle; otherwise the stored
      // edge would lack one neighbour.
      mAdjacentEdges[static_cast<std::size_t>(id)] = e;
      highestShared = std::max(highestShared, id);
    }
  }
  mAdjacentEdges.resize(static_cast<std::size_t>(highestShared) + 1);

  // A separate pass, so that all shared edges are numbered before any border edge. Border edges
  // get ids at or past the end of mAdjacentEdges, so compare an id with its size before indexing.
  // Two triangles with one common edge give it id 2 and an array of three, while the four border
  // edges get 3 to 6.
  for (Triangle& t : mTriangles) {
    const auto keys = GenEdgeKeys(t);
    t.SetEdgeIDs(mIDBuilder.GetIndexByKey(keys[0]), mIDBuilder.GetIndexByKey(keys[1]),
                 mIDBuilder.GetIndexByKey(keys[2]));
    mPolygonGrid.Insert(t);
  }
}

// Gives up the regions and their quad trees only; triangles, edges and the search grid stay in
// place.
void Mesh::OnDestroy() {
  for (auto& region : navMeshRegions) {
    if (region) region->quadTree.Reset();
  }
  navMeshRegions.clear();
}

// Returns the first triangle in the cell that contains p, or StubIndex if there is none. The grid
// must have been filled from this mesh's triangles. A null typeSetting turns the walkability test
// off.
std::int32_t Mesh::GetPolygonIndexByCoord(const Coord& p, const SearchGrid& sg,
                                          const TriangleTypeSettings* typeSetting) const {
  // No vertex lies beyond the limit, and within it every difference of coordinates fits 32 bits.
  if (std::abs(static_cast<std::int64_t>(p.X)) > MeshCfg::kMaxCoordinate ||
      std::abs(static_cast<std::int64_t>(p.Z)) > MeshCfg::kMaxCoordinate) {
    return Const::StubIndex;
  }
  const auto* cell = sg.CellAt(p);
  if (!cell) return Const::StubIndex;
  for (const std::int32_t index : *cell) {
    const Triangle& t = mTriangles[static_cast<std::size_t>(index)];
    if (!t.IsCoordInside(p)) continue;
    if (typeSetting) {
      const std::size_t type = t.GetCustomType();
      // A type beyond the list or without a setting counts as walkable, as in Edge::IsWalkable. An
      // unwalkable hit ends the search at once, without trying the remaining candidates.
      if (type < typeSetting->size() && (*typeSetting)[type] && !(*typeSetting)[type]->walkable) {
        return Const::StubIndex;
      }
    }
    return index;
  }
  return Const::StubIndex;
}

// Places a path's start or end in the edge table as an edge of zero length, with every point on it
// the same. Despite its name, edgeKey is used directly as an index; Init keeps at least two
// entries for this. The adjacent triangles stay at -1, and an earlier edge in the slot is
// overwritten.
void Mesh::GenVirtualEdges(std::int32_t edgeKey, const Coord& point) {
  Edge e;
  e.Vertice0 = {Const::StubIndex, point};
  e.Vertice1 = {Const::StubIndex, point};
  e.Inflect0 = {0, point};
  e.Inflect1 = {0, point};
  e.WtCoord = point;
  mAdjacentEdges[static_cast<std::size_t>(edgeKey)] = e;
}

}  // namespace HRX::Map
