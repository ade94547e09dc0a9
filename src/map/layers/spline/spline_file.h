// "Splines.bytes", the file of the map's data folder that lists the meshes the map editor generated along splines
// (roads and similar strips), each an object template of its own, and the levels of detail of the layer that shows
// them. Little-endian, front to back: int32 major and minor version; an int32 piece count, then per piece four float32
// bounds (minimum x, minimum z, maximum x, maximum z), the template path as an int32 byte length and that much UTF-8
// (a length below 1 is an empty path) and the position relative to the layer as three float32; an int32 level count,
// then per level float32 changeZoom, float32 changeZoomThreshold, one byte hideObject, int32 shaderLOD and one byte
// useRenderTexture.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "map/core/map_core_def.h"
#include "platform/math/math.h"
#include "platform/math/shapes.h"

namespace HRX::Map {

struct SplineFileData {
  struct Piece {
    platform::Rect bounds;  // as the editor stored it; the layer culls by the template's bounds instead
    std::string prefabPath;
    platform::Vector3 position{0, 0, 0};
  };
  struct LOD {
    float changeZoom = 0;
    float changeZoomThreshold = 0;
    bool hideObject = false;
    std::int32_t shaderLOD = 0;
    bool useRenderTexture = false;
  };

  Version version{0, 0};
  std::vector<Piece> pieces;
  std::vector<LOD> lods;

  // The whole file, or nothing: a count the bytes left cannot hold raises FormatError before anything is allocated
  // for it, and bytes that end early raise IndexError.
  static SplineFileData Read(std::span<const std::uint8_t> bytes);
};

}  // namespace HRX::Map
