// One created object of the decoration tile-object layer: a map object registered in the map's registry under its id
// while in use, made from a big tile's placement, with the view id that lets children of several tiles share one
// scene object. The objects come from TileObjectDataPool2, which owns every one it made for the run; the layer names
// the ones it took. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "map/layers/decoration/decoration_tile_files.h"
#include "map/layers/tile/tile_object_base.h"

namespace HRX::Map {

class TileObjectData2 : public TileObjectBase<TileObjectData2, BigTileChildPrefabData> {
 public:
  static constexpr std::size_t kPoolCapacity = 0;

  const BigTileChildPrefabData& prefabData() const { return mPrefab; }
  std::int32_t viewID() const { return mPrefab.viewID; }
  bool collidesWithNPC() const { return mCollidesWithNPC; }
  void set_collidesWithNPC(bool collides) { mCollidesWithNPC = collides; }

 private:
  friend class TileObjectPoolOf<TileObjectData2>;

  void OnRequired() { mCollidesWithNPC = false; }

  bool mCollidesWithNPC = false;
};

extern template class TileObjectPoolOf<TileObjectData2>;

class TileObjectDataPool2 {
 public:
  using Placement = TileObjectPoolOf<TileObjectData2>::Placement;

  // A free object filled with these values (view id and type from the placement) and registered with the current
  // map under `id`, in place of whatever was registered there; inactive.
  static TileObjectData2* Require(std::int32_t id, const BigTileChildPrefabData& prefabData,
                                  const std::string& prefabPath, const Placement& placement,
                                  TileObjectData2::ScaleChangeCallback onObjectScaleChangeCallback);
  // Back to the free list after its OnDestroy, and out of the map's registry; null is ignored.
  static void Release(TileObjectData2* tileObject);
  static std::size_t FreeCount();
};

}  // namespace HRX::Map
