// The read and write primitives of the map's binary files: each read takes a reader at the value and leaves it behind
// it; each write appends exactly what the read expects. Little-endian throughout.
//
// The readers check every count against the bytes left before they allocate: a negative count, or one larger than
// what the rest of the data could hold, raises FormatError; data that ends early raises IndexError.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "map/core/map_core_def.h"
#include "map/core/property_data.h"
#include "platform/core/binary_io.h"
#include "platform/math/math.h"
#include "platform/math/shapes.h"

namespace HRX::Map {

using platform::BinaryReader;
using platform::BinaryWriter;
using platform::Bounds;
using platform::Color;
using platform::Color32;
using platform::Quaternion;
using platform::Rect;
using platform::RectInt;
using platform::Vector2;
using platform::Vector2Int;
using platform::Vector3;
using platform::Vector4;

class MapFileIO {
 public:
  // ---- Reads ----

  // An int32 element count, refused when negative or when `minElementBytes` times it exceeds what is left.
  static std::int32_t ReadCount(BinaryReader& reader, std::size_t minElementBytes);
  // An int32 byte count and that much UTF-8; a count below 1 is the empty string. Invalid UTF-8 decodes to U+FFFD.
  static std::string ReadString(BinaryReader& reader);
  static Version ReadVersion(BinaryReader& reader);
  static Vector2 ReadVector2(BinaryReader& reader);
  static Vector3 ReadVector3(BinaryReader& reader);
  static Vector4 ReadVector4(BinaryReader& reader);
  static Quaternion ReadQuaternion(BinaryReader& reader);  // stored x, y, z, w
  static Color ReadColor(BinaryReader& reader);
  static Color32 ReadColor32(BinaryReader& reader);
  static Vector2Int ReadVector2Int(BinaryReader& reader);
  // Stored as minimum then maximum corner; a negative size stays negative.
  static Rect ReadRect(BinaryReader& reader);
  static RectInt ReadRectInt(BinaryReader& reader);
  // Stored as two corners in either order.
  static Bounds ReadBounds(BinaryReader& reader);

  static std::vector<std::int32_t> ReadIntArray(BinaryReader& reader);
  // No array (nullopt) for a count of 0.
  static std::optional<std::vector<float>> ReadFloatArray(BinaryReader& reader);
  static std::vector<std::uint16_t> ReadUInt16Array(BinaryReader& reader);
  static std::vector<bool> ReadBoolArray(BinaryReader& reader);
  static std::vector<std::string> ReadStringArray(BinaryReader& reader);
  static std::vector<Vector2> ReadVector2Array(BinaryReader& reader);
  static std::vector<Vector3> ReadVector3Array(BinaryReader& reader);
  static std::vector<Quaternion> ReadQuaternionArray(BinaryReader& reader);
  static std::vector<Color> ReadColorArray(BinaryReader& reader);
  static std::vector<Color32> ReadColor32Array(BinaryReader& reader);
  static std::vector<std::int32_t> ReadIntList(BinaryReader& reader) { return ReadIntArray(reader); }
  static std::vector<Vector3> ReadVector3List(BinaryReader& reader) { return ReadVector3Array(reader); }
  // Entries of a type outside PropertyType are a type and a name alone and are not kept.
  static PropertyDatas ReadProperties(BinaryReader& reader);
  // The int32 at the reader's position; the position stays.
  static std::int32_t PeekID(BinaryReader& reader);

  // ---- Writes ----

  // A missing or empty string is the four bytes 00 00 00 00.
  static void WriteString(BinaryWriter& writer, std::string_view text);
  static void WriteVersion(BinaryWriter& writer, const Version& version);
  static void WriteVector2(BinaryWriter& writer, const Vector2& v);
  static void WriteVector3(BinaryWriter& writer, const Vector3& v);
  static void WriteVector4(BinaryWriter& writer, const Vector4& v);
  static void WriteQuaternion(BinaryWriter& writer, const Quaternion& q);
  static void WriteColor(BinaryWriter& writer, const Color& c);
  static void WriteColor32(BinaryWriter& writer, const Color32& c);
  static void WriteVector2Int(BinaryWriter& writer, const Vector2Int& v);
  static void WriteRect(BinaryWriter& writer, const Rect& r);
  static void WriteRectInt(BinaryWriter& writer, const RectInt& r);
  static void WriteBounds(BinaryWriter& writer, const Bounds& b);
  static void WriteIntArray(BinaryWriter& writer, std::span<const std::int32_t> values);
  static void WriteFloatArray(BinaryWriter& writer, const std::optional<std::vector<float>>& values);
  static void WriteFloatArray(BinaryWriter& writer, std::span<const float> values);
  static void WriteUInt16Array(BinaryWriter& writer, std::span<const std::uint16_t> values);
  static void WriteBoolArray(BinaryWriter& writer, const std::vector<bool>& values);
  static void WriteStringArray(BinaryWriter& writer, std::span<const std::string> values);
  static void WriteVector2Array(BinaryWriter& writer, std::span<const Vector2> values);
  static void WriteVector3Array(BinaryWriter& writer, std::span<const Vector3> values);
  static void WriteQuaternionArray(BinaryWriter& writer, std::span<const Quaternion> values);
  static void WriteColorArray(BinaryWriter& writer, std::span<const Color> values);
  static void WriteColor32Array(BinaryWriter& writer, std::span<const Color32> values);
  static void WriteIntList(BinaryWriter& writer, std::span<const std::int32_t> values) {
    WriteIntArray(writer, values);
  }
  static void WriteVector3List(BinaryWriter& writer, std::span<const Vector3> values) {
    WriteVector3Array(writer, values);
  }
  static void WriteProperties(BinaryWriter& writer, const PropertyDatas& properties);
  // Writes `data` at absolute `position` and leaves the next write where it would have gone without the jump.
  static void WriteAndJump(BinaryWriter& writer, std::int64_t position, std::int32_t data);
  static void WriteAndJump(BinaryWriter& writer, std::int64_t position, std::int64_t data);

  // The type name the game server gives the values of a property type ("FLT", "INT", "STR", "MAP", "ARR_INT").
  static std::string ConvertToServerTypeName(PropertyType propType);
};

}  // namespace HRX::Map
