// Writes "Splines.bytes", the spline layer's file of generated pieces and levels of detail, as the map reads it.
#pragma once

#include "map/layers/spline/spline_file.h"
#include "platform/core/binary_io.h"

namespace HRX::Map::tools {

platform::Bytes WriteSplines(const SplineFileData& data);

}  // namespace HRX::Map::tools
