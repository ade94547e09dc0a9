/*
 * Instantiates the frame action templates for DecorationTileStreaming from the bodies in the impl
 * header. An action template added to the family needs its own line here if its users see only the
 * declarations.
 */
#include "map/layers/decoration/tile_frame_actions2.h"

#include "map/layers/tile/tile_layer_actions_impl.h"

namespace HRX::Map {

template class TileLayerFrameActionOf<DecorationTileStreaming>;
template class FrameActionUpdateViewportOf<DecorationTileStreaming>;
template class FrameActionSetTileVisibilityOf<DecorationTileStreaming>;
template class FrameActionAddTileObjectOf<DecorationTileStreaming>;
template class FrameActionRemoveTileObjectOf<DecorationTileStreaming>;
template class FrameActionUpdateTileObjectsOf<DecorationTileStreaming>;
template class FrameActionUpdateTileObjectOf<DecorationTileStreaming>;
template class FrameActionUpdateTileObjectCullOf<DecorationTileStreaming>;
template class FrameActionCheckDecorationObjectOverlapOf<DecorationTileStreaming>;

}  // namespace HRX::Map
