// The records of the front tile-object layer: one big tile (OptimizedTileData) with its child placements per level,
// and one created tile object (TileObjectData), a map object registered in the map's registry under its id while in
// use. Tile objects come from TileObjectDataPool, which owns every one it made for the run and hands them out and
// back; the layer names the ones it took. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "map/layers/tile/optimized_tile_file.h"
#include "map/layers/tile/tile_object_base.h"

namespace HRX::Map {

// One big tile of the layer: the same record may stand in several cells.
struct OptimizedTileData {
  struct LOD {
    std::string originalPrefabPath;  // the editor's source; not used at run time
    std::vector<ChildPrefabTransform2> childPrefabs;
  };

  std::int32_t id = 0;  // the key of the tile's obstacle outline
  std::vector<LOD> objectsOfEachLOD;
};

// The derived values of a child placement with its template entry, relative to the tile origin.
platform::Vector3 ChildPosition(const ChildPrefabTransform2& child, const PrefabInitInfo& info);
platform::Rect GetLocalBoundsInPrefab(const ChildPrefabTransform2& child, const PrefabInitInfo& info);

class TileObjectData : public TileObjectBase<TileObjectData, ChildPrefabTransform2> {
 public:
  static constexpr std::size_t kPoolCapacity = 10000;

  const ChildPrefabTransform2& transform() const { return mPrefab; }
  std::int16_t prefabInfoIndex() const { return mPrefab.prefabInitInfoIndex; }
};

extern template class TileObjectPoolOf<TileObjectData>;

class TileObjectDataPool {
 public:
  using Placement = TileObjectPoolOf<TileObjectData>::Placement;

  // A free object filled with these values and registered with the current map under `id`, in place of whatever was
  // registered there; inactive.
  static TileObjectData* Require(std::int32_t id, std::int32_t layerID, const ChildPrefabTransform2& prefabTransform,
                                 const std::string& prefabPath, const Placement& placement,
                                 TileObjectData::ScaleChangeCallback onObjectScaleChangeCallback);
  // Back to the free list and out of the map's registry; null is ignored. Callers run OnDestroy first.
  static void Release(TileObjectData* tileObject);
  static std::size_t FreeCount();
};

}  // namespace HRX::Map
