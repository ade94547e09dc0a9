// The sample world's scattered scenery as the decoration tile-object layer's files under "BigTiles": the header with
// its template table (each scenery template in four turns at each level) and the all-tiles file. Each scattered
// object is listed in every big tile its footprint touches, under one view id, so that an object lying across a tile
// border is shown once.
#pragma once

#include <functional>
#include <string_view>

#include "map/layers/decoration/decoration_tile_files.h"
#include "platform/math/math.h"

namespace HRX::Map::tools {

struct SampleDecoration {
  DecorationHeaderFile header;
  DecorationAllTilesFile tiles;
};

// `clear` says where scenery may stand (world x, z).
SampleDecoration BuildSampleDecoration(std::string_view descriptionJson, int rows, int cols, float tile,
                                       const std::function<bool(platform::Vector2)>& clear);

}  // namespace HRX::Map::tools
