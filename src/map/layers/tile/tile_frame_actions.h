// The frame actions of the front tile-object layer: the family of tile_layer_actions.h for FrontTileStreaming.
#pragma once

#include "map/layers/tile/tile_grid_layer_data.h"
