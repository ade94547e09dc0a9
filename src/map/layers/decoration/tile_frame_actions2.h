// The frame actions of the decoration tile-object layer: the family of tile_layer_actions.h for
// DecorationTileStreaming, with the keys of the front layer's (MakeActionKey) and the types of the second version.
#pragma once

#include "map/layers/decoration/tile_grid_layer_data2.h"
