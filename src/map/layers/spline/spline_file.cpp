/*
 * Decodes the spline file in one forward pass: version, pieces, then levels. Both counts are
 * checked against the bytes left through the sizes below, which must follow the fields that Read
 * takes.
 */
#include "map/layers/spline/spline_file.h"

#include "map/core/file/map_file_io.h"
#include "platform/core/binary_io.h"

namespace HRX::Map {
namespace {

// The fewest bytes a piece can take: bounds, an empty path's length and the position.
constexpr std::size_t kMinPieceBytes = 4 * 4 + 4 + 3 * 4;
// Exactly 14 bytes, since a level has no part of variable length. Two levels therefore need 28
// bytes after the count; a size set too high would refuse valid files.
constexpr std::size_t kLODBytes = 4 + 4 + 1 + 4 + 1;

}  // namespace

SplineFileData SplineFileData::Read(std::span<const std::uint8_t> bytes) {
  platform::BinaryReader reader(bytes);
  SplineFileData data;
  data.version = MapFileIO::ReadVersion(reader);
  const std::int32_t pieceCount = MapFileIO::ReadCount(reader, kMinPieceBytes);
  // Reserving is bounded by the file's size because ReadCount has already measured the count
  // against it, at 32 bytes or more per piece.
  data.pieces.reserve(static_cast<std::size_t>(pieceCount));
  for (std::int32_t i = 0; i < pieceCount; ++i) {
    Piece piece;
    piece.bounds = MapFileIO::ReadRect(reader);
    piece.prefabPath = MapFileIO::ReadString(reader);
    piece.position = MapFileIO::ReadVector3(reader);
    data.pieces.push_back(std::move(piece));
  }
  const std::int32_t lodCount = MapFileIO::ReadCount(reader, kLODBytes);
  data.lods.reserve(static_cast<std::size_t>(lodCount));
  for (std::int32_t i = 0; i < lodCount; ++i) {
    LOD lod;
    lod.changeZoom = reader.ReadF32();
    lod.changeZoomThreshold = reader.ReadF32();
    lod.hideObject = reader.ReadBool();
    lod.shaderLOD = reader.ReadI32();
    lod.useRenderTexture = reader.ReadBool();
    data.lods.push_back(lod);
  }
  return data;
}

}  // namespace HRX::Map
