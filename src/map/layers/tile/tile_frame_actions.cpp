/*
 * Packs the keys that name queued frame actions and instantiates the action templates for the
 * front layer.
 */
#include "map/layers/tile/tile_frame_actions.h"

#include "map/layers/tile/tile_layer_actions_impl.h"

namespace HRX::Map {

// Id 1, lod 2 and type 3 give 0x0000000100020003. The masks keep a negative value out of its
// neighbours' bits: lod -1 becomes 0xFFFF. Values of `lodOrStamp` that differ by a multiple of
// 65536 share a key.
std::int64_t MakeActionKey(std::int32_t id, std::int32_t lodOrStamp, FrameActionType type) {
  const auto high = static_cast<std::uint64_t>(static_cast<std::uint32_t>(id)) << 32;
  const auto middle = (static_cast<std::uint64_t>(static_cast<std::uint32_t>(lodOrStamp)) & 0xFFFFu) << 16;
  const auto low = static_cast<std::uint64_t>(static_cast<std::uint32_t>(type)) & 0xFFFFu;
  return static_cast<std::int64_t>(high | middle | low);
}

// The base comes first, then one line per role in TileLayerActionsOf.
template class TileLayerFrameActionOf<FrontTileStreaming>;
template class FrameActionUpdateViewportOf<FrontTileStreaming>;
template class FrameActionSetTileVisibilityOf<FrontTileStreaming>;
template class FrameActionAddTileObjectOf<FrontTileStreaming>;
template class FrameActionRemoveTileObjectOf<FrontTileStreaming>;
template class FrameActionUpdateTileObjectsOf<FrontTileStreaming>;
template class FrameActionUpdateTileObjectOf<FrontTileStreaming>;
template class FrameActionUpdateTileObjectCullOf<FrontTileStreaming>;
template class FrameActionCheckDecorationObjectOverlapOf<FrontTileStreaming>;

}  // namespace HRX::Map
