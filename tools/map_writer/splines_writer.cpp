/*
 * Writes spline file data as bytes in one fixed order, the version, the piece count and the
 * pieces, then the level count and the levels, so a reader must take the same fields in the same
 * order, counts first.
 */
#include "splines_writer.h"

#include "map/core/file/map_file_io.h"

namespace HRX::Map::tools {

platform::Bytes WriteSplines(const SplineFileData& data) {
  platform::BinaryWriter w;
  MapFileIO::WriteVersion(w, data.version);
  w.WriteI32(static_cast<std::int32_t>(data.pieces.size()));
  for (const auto& piece : data.pieces) {
    MapFileIO::WriteRect(w, piece.bounds);
    MapFileIO::WriteString(w, piece.prefabPath);
    MapFileIO::WriteVector3(w, piece.position);
  }
  w.WriteI32(static_cast<std::int32_t>(data.lods.size()));
  for (const auto& lod : data.lods) {
    w.WriteF32(lod.changeZoom);
    w.WriteF32(lod.changeZoomThreshold);
    w.WriteBool(lod.hideObject);
    w.WriteI32(lod.shaderLOD);
    w.WriteBool(lod.useRenderTexture);
  }
  return w.Take();
}

}  // namespace HRX::Map::tools
