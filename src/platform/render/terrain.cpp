#include "platform/render/terrain.h"

#include <algorithm>
#include <limits>
#include <optional>

#include "platform/core/event.h"
#include "platform/core/run_local.h"
#include "platform/scene/frame_loop.h"

namespace platform {

HRX_REGISTER(Terrain);

namespace {

struct Built {
  Vector3 size;
  int resolution;
  std::vector<float> heights;
};

struct TerrainEntry {
  Handle<Terrain> terrain;
  Handle<Mesh> mesh;
  std::optional<Built> built;
};

void RebuildChangedTerrains();

struct TerrainState {
  std::vector<TerrainEntry> terrains;
  Delegate<void()> hook;

  TerrainState() {
    hook = [] { RebuildChangedTerrains(); };
    FrameLoop::Hook(FramePhase::kLateFrame).Add(hook);
  }
};

RunLocal<TerrainState> g_terrains;

// The grid's vertices in the terrain's own space, two triangles a cell wound so that their faces look up.
void Build(Mesh& mesh, const TerrainData& data) {
  mesh.Clear();
  const int r = data.heightmapResolution;
  if (r < 2) return;
  const float stepX = data.size.x / static_cast<float>(r - 1);
  const float stepZ = data.size.z / static_cast<float>(r - 1);
  std::vector<Vector3> vertices;
  std::vector<Vector2> uvs;
  vertices.reserve(static_cast<std::size_t>(r) * static_cast<std::size_t>(r));
  for (int z = 0; z < r; ++z) {
    for (int x = 0; x < r; ++x) {
      vertices.emplace_back(static_cast<float>(x) * stepX, data.GetHeight(x, z), static_cast<float>(z) * stepZ);
      uvs.emplace_back(static_cast<float>(x) / static_cast<float>(r - 1),
                       static_cast<float>(z) / static_cast<float>(r - 1));
    }
  }
  std::vector<std::uint32_t> triangles;
  const auto at = [r](int x, int z) { return static_cast<std::uint32_t>(z * r + x); };
  for (int z = 0; z + 1 < r; ++z) {
    for (int x = 0; x + 1 < r; ++x) {
      triangles.insert(triangles.end(), {at(x, z), at(x, z + 1), at(x + 1, z + 1)});
      triangles.insert(triangles.end(), {at(x, z), at(x + 1, z + 1), at(x + 1, z)});
    }
  }
  mesh.SetVertices(std::move(vertices));
  mesh.SetUvs(std::move(uvs));
  mesh.SetTriangles(std::move(triangles));
  mesh.RecalculateNormals();
}

bool Same(const Built& built, const TerrainData& data) {
  return built.size == data.size && built.resolution == data.heightmapResolution && built.heights == data.heights;
}

void BuildIfChanged(TerrainEntry& e, bool force) {
  Terrain& terrain = *e.terrain.Get();
  Mesh* own = e.mesh.Get();
  if (!own) {
    own = &Mesh::Create("Terrain");
    e.mesh = own;
  }
  // A copy made from a template names its source's mesh until it draws its own.
  terrain.mesh = own;
  const TerrainData& data = terrain.terrainData;
  if (!force && e.built && Same(*e.built, data)) return;
  e.built = Built{data.size, data.heightmapResolution, data.heights};
  Build(*own, data);
}

void Prune() {
  std::erase_if(g_terrains->terrains, [](TerrainEntry& e) {
    if (e.terrain) return false;
    AssetStore::Release(e.mesh.Get());
    return true;
  });
}

void RebuildChangedTerrains() {
  Prune();
  for (TerrainEntry& e : g_terrains->terrains) {
    if (e.terrain->Owner().ActiveInHierarchy()) BuildIfChanged(e, false);
  }
}

}  // namespace

void TerrainData::Describe(Type<TerrainData>& type) {
  type.Field("size", &TerrainData::size)
      .Field("heightmapResolution", &TerrainData::heightmapResolution)
      .Field("heights", &TerrainData::heights);
}

float TerrainData::GetHeight(int x, int z) const {
  const int r = heightmapResolution;
  if (x < 0 || z < 0 || x >= r || z >= r) return 0;
  const auto at = static_cast<std::size_t>(z) * static_cast<std::size_t>(r) + static_cast<std::size_t>(x);
  return at < heights.size() ? heights[at] : 0.0f;
}

Bounds TerrainData::GetBounds() const {
  float low = std::numeric_limits<float>::max();
  float high = std::numeric_limits<float>::lowest();
  const int r = std::max(heightmapResolution, 0);
  for (int z = 0; z < r; ++z) {
    for (int x = 0; x < r; ++x) {
      low = std::min(low, GetHeight(x, z));
      high = std::max(high, GetHeight(x, z));
    }
  }
  if (low > high) low = high = 0;
  return Bounds::FromMinMax({0, low, 0}, {size.x, high, size.z});
}

void Terrain::Describe(Type<Terrain>& type) { type.Field("terrainData", &Terrain::terrainData); }

Terrain::Terrain() { g_terrains->terrains.push_back({Handle<Terrain>(this), {}, std::nullopt}); }

void Terrain::Refresh() {
  for (TerrainEntry& e : g_terrains->terrains) {
    if (e.terrain.Get() == this) return BuildIfChanged(e, true);
  }
}

std::vector<Terrain*> Terrain::ActiveTerrains() {
  Prune();
  std::vector<Terrain*> out;
  for (TerrainEntry& e : g_terrains->terrains) {
    Terrain* terrain = e.terrain.Get();
    if (terrain->Owner().ActiveInHierarchy()) out.push_back(terrain);
  }
  return out;
}

}  // namespace platform
