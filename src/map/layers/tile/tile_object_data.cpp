/*
 * Instantiates the object pool of the front layer, passes the take and give calls on to it, and
 * derives a child's position and bounds from its placement and template entry.
 */
#include "map/layers/tile/tile_object_data.h"

#include "map/layers/tile/tile_object_pool_impl.h"

namespace HRX::Map {

// Matches the extern declaration in the header. Take is a member template and is not covered by
// this; its use in Require below instantiates it.
template class TileObjectPoolOf<TileObjectData>;

// The placement supplies only x and z; the height comes from the template entry.
platform::Vector3 ChildPosition(const ChildPrefabTransform2& child, const PrefabInitInfo& info) {
  return {child.x, info.y, child.z};
}

// The bounds are shifted, not scaled: x = 10 with boundsMinX = -2 and boundsWidth = 4 covers 8 to
// 12.
platform::Rect GetLocalBoundsInPrefab(const ChildPrefabTransform2& child, const PrefabInitInfo& info) {
  return {child.x + info.boundsMinX, child.z + info.boundsMinZ, info.boundsWidth, info.boundsHeight};
}

// The layer id is ignored.
TileObjectData* TileObjectDataPool::Require(std::int32_t id, std::int32_t, const ChildPrefabTransform2& prefabTransform,
                                            const std::string& prefabPath, const Placement& placement,
                                            TileObjectData::ScaleChangeCallback onObjectScaleChangeCallback) {
  return TileObjectPoolOf<TileObjectData>::Take(id, prefabTransform, prefabPath, placement,
                                                std::move(onObjectScaleChangeCallback));
}

void TileObjectDataPool::Release(TileObjectData* tileObject) { TileObjectPoolOf<TileObjectData>::Give(tileObject); }

std::size_t TileObjectDataPool::FreeCount() { return TileObjectPoolOf<TileObjectData>::FreeCount(); }

}  // namespace HRX::Map
