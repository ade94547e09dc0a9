// A heightmap terrain: a square grid of height samples spread over a size in world units, drawn as a mesh of two
// triangles per cell. The terrain's own origin is the grid's corner (sample 0, 0); x and z grow with the sample
// indices. Main thread only.
#pragma once

#include <vector>

#include "platform/math/shapes.h"
#include "platform/render/renderers.h"

namespace platform {

// The samples of a terrain: `heightmapResolution` × `heightmapResolution` heights in world units, row by row along
// z (sample (x, z) at z × resolution + x), spread over `size.x` by `size.z`.
struct TerrainData {
  HRX_DESCRIBED(TerrainData, "platform::TerrainData")

 public:
  static void Describe(Type<TerrainData>& type);

  Vector3 size{1, 1, 1};
  int heightmapResolution = 2;
  std::vector<float> heights;

  // The height of a sample; 0 for a sample outside the grid or missing from a short list.
  float GetHeight(int x, int z) const;
  // From (0, lowest height, 0) to (size.x, highest height, size.z), in the terrain's own space.
  Bounds GetBounds() const;
};

class Terrain : public MeshRenderer {
  HRX_OBJECT(Terrain, MeshRenderer, "platform::Terrain")

 public:
  static void Describe(Type<Terrain>& type);

  TerrainData terrainData;

  // Rebuilds the drawn mesh from `terrainData` now. Otherwise a changed terrain rebuilds it after the late frame,
  // before drawing.
  void Refresh();
  // Every terrain whose object is active in the hierarchy, in the order made.
  static std::vector<Terrain*> ActiveTerrains();

  Terrain();
};

}  // namespace platform
