/*
 * Provides the pool's single instantiation for this object type and forwards taking, returning and
 * counting to it.
 */
#include "map/layers/decoration/tile_object_data2.h"

#include "map/layers/tile/tile_object_pool_impl.h"

namespace HRX::Map {

// Pairs with the extern declaration in the header, which keeps other units from instantiating the
// pool themselves.
template class TileObjectPoolOf<TileObjectData2>;

TileObjectData2* TileObjectDataPool2::Require(std::int32_t id, const BigTileChildPrefabData& prefabData,
                                              const std::string& prefabPath, const Placement& placement,
                                              TileObjectData2::ScaleChangeCallback onObjectScaleChangeCallback) {
  return TileObjectPoolOf<TileObjectData2>::Take(id, prefabData, prefabPath, placement,
                                                 std::move(onObjectScaleChangeCallback));
}

// Unlike the front layer's pool, this one ends the object itself.
void TileObjectDataPool2::Release(TileObjectData2* tileObject) {
  if (!tileObject) return;
  // Must precede Give, so that an object enters the free list only after it has ended.
  tileObject->OnDestroy();
  TileObjectPoolOf<TileObjectData2>::Give(tileObject);
}

std::size_t TileObjectDataPool2::FreeCount() { return TileObjectPoolOf<TileObjectData2>::FreeCount(); }

}  // namespace HRX::Map
