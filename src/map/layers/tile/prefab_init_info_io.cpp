/*
 * Reads and writes the pieces that tile-object files share: strings, entry counts and template
 * entries. The readers consume bytes strictly in order, so each must mirror its writer field by
 * field.
 */
#include "map/layers/tile/prefab_init_info_io.h"

#include <span>

#include "platform/core/error.h"
#include "platform/core/text_format.h"

namespace HRX::Map {

std::string ReadTileFileText(platform::BinaryReader& reader) {
  const std::int32_t length = reader.ReadI32();
  // A negative length also ends here, before the cast could turn it into a huge unsigned size.
  if (length < 1) return {};
  return reader.ReadChars(static_cast<std::size_t>(length));
}

void WriteTileFileText(platform::BinaryWriter& writer, const std::string& text) {
  writer.WriteI32(static_cast<std::int32_t>(text.size()));
  writer.WriteBytes(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

std::int32_t ReadTileFileCount(platform::BinaryReader& reader, std::size_t bytesEach, const char* what) {
  const std::int32_t count = reader.ReadI32();
  if (count < 0) throw platform::FormatError(platform::Format("negative {0} count {1}", what, count));
  // Dividing the remaining bytes, not multiplying the count, keeps the check from overflowing;
  // `bytesEach` must not be 0. With 520 bytes left and 52 per entry, 10 passes and 11 throws.
  if (static_cast<std::size_t>(count) > reader.Remaining() / bytesEach) {
    throw platform::FormatError(platform::Format("{0} {1} entries past the end", count, what));
  }
  return count;
}

// The corner precedes the size here, unlike in the struct's declaration. `maxVisibleQuality` keeps
// its default of 32767.
PrefabInitInfo ReadPrefabInitInfo(platform::BinaryReader& reader) {
  PrefabInitInfo info;
  info.prefabPath = ReadTileFileText(reader);
  info.boundsMinX = reader.ReadF32();
  info.boundsMinZ = reader.ReadF32();
  info.boundsWidth = reader.ReadF32();
  info.boundsHeight = reader.ReadF32();
  info.rotation.x = reader.ReadF32();
  info.rotation.y = reader.ReadF32();
  info.rotation.z = reader.ReadF32();
  info.rotation.w = reader.ReadF32();
  info.scale.x = reader.ReadF32();
  info.scale.y = reader.ReadF32();
  info.scale.z = reader.ReadF32();
  info.y = reader.ReadF32();
  return info;
}

void WritePrefabInitInfo(platform::BinaryWriter& writer, const PrefabInitInfo& info) {
  WriteTileFileText(writer, info.prefabPath);
  // The list's order is the file layout; reordering it breaks ReadPrefabInitInfo.
  for (float f :
       {info.boundsMinX, info.boundsMinZ, info.boundsWidth, info.boundsHeight, info.rotation.x, info.rotation.y,
        info.rotation.z, info.rotation.w, info.scale.x, info.scale.y, info.scale.z, info.y}) {
    writer.WriteF32(f);
  }
}

}  // namespace HRX::Map
