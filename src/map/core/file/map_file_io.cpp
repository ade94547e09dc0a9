/*
 * Converts counts, strings, math values, arrays and property lists between typed values and bytes.
 * Larger values are built from smaller ones: a colour goes through Vector4, a rectangle through
 * its corners, and most arrays through the local ReadArray and WriteArray templates with a lambda
 * for one element. The class keeps no state, so the position in the reader or writer is all that
 * links one call to the next, and calls must follow the field order of the data. Apart from counts
 * and property tags nothing in the bytes describes them, so a changed read needs the matching
 * change in its write.
 */
#include "map/core/file/map_file_io.h"

#include <bit>
#include <cstring>
#include <limits>
#include <memory>
#include <type_traits>

#include "map/core/math/extents.h"
#include "platform/core/text_format.h"
#include "platform/core/utf8.h"

namespace HRX::Map {

namespace {

// Plain little-endian values whose memory layout is the file's: read in one copy.
template <typename T>
std::vector<T> ReadPlainArray(BinaryReader& reader) {
  // Standard layout alone rules out neither padding nor a foreign byte order; kPlainLayout and the
  // type list in ReadArray cover those.
  static_assert(std::is_standard_layout_v<T>);
  const std::int32_t count = MapFileIO::ReadCount(reader, sizeof(T));
  std::vector<T> values(static_cast<std::size_t>(count));
  const auto bytes = reader.ReadSpan(values.size() * sizeof(T));
  // An empty vector may give a null data pointer, which memcpy must not get even for zero bytes.
  if (!bytes.empty()) std::memcpy(static_cast<void*>(values.data()), bytes.data(), bytes.size());
  return values;
}

// The block copy needs a little-endian host and vectors without padding: two floats are 8 bytes,
// three are 12. If Vector3 were padded to 16, say, the copy would drift by 4 bytes an element, so
// arrays are then read one element at a time.
constexpr bool kPlainLayout = std::endian::native == std::endian::little && sizeof(Vector2) == 8 &&
                              sizeof(Vector3) == 12;

// `elementBytes` is the least one element takes in the data, not its size in memory, and serves
// the count check alone. The block copy ignores it and checks with sizeof(T), which is the same
// number for the types it accepts.
template <typename T, typename ReadOne>
std::vector<T> ReadArray(BinaryReader& reader, std::size_t elementBytes, ReadOne readOne) {
  // Types outside this list, such as Quaternion and Color, are built by their own read function,
  // so their member order in memory does not matter here.
  if constexpr (kPlainLayout && (std::is_same_v<T, std::int32_t> || std::is_same_v<T, float> ||
                                 std::is_same_v<T, std::uint16_t> || std::is_same_v<T, Vector2> ||
                                 std::is_same_v<T, Vector3>)) {
    return ReadPlainArray<T>(reader);
  }
  const std::int32_t count = MapFileIO::ReadCount(reader, elementBytes);
  std::vector<T> values;
  // The reservation can trust the count because ReadCount has already compared it with the bytes
  // left.
  values.reserve(static_cast<std::size_t>(count));
  for (std::int32_t i = 0; i < count; ++i) values.push_back(readOne(reader));
  return values;
}

// Narrows a size for the int32 count field. 2147483647 passes; one more throws, where a plain cast
// would store a negative count.
std::int32_t CountOf(std::size_t size) {
  if (size > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())) {
    throw platform::FormatError("too many elements for an int32 count");
  }
  return static_cast<std::int32_t>(size);
}

template <typename T, typename WriteOne>
void WriteArray(BinaryWriter& writer, std::span<const T> values, WriteOne writeOne) {
  // CountOf runs before anything is appended, so an array that is too long leaves the writer as it
  // was.
  writer.WriteI32(CountOf(values.size()));
  for (const T& v : values) writeOne(writer, v);
}

}  // namespace

// Remaining() is asked after the count itself was consumed, so the four count bytes are not part
// of what the elements may use.
std::int32_t MapFileIO::ReadCount(BinaryReader& reader, std::size_t minElementBytes) {
  const std::int32_t count = reader.ReadI32();
  if (count < 0) throw platform::FormatError(platform::Format("negative element count {0}", count));
  // The product is taken in 64 bits, as an int32 product could wrap and pass. Three elements of 12
  // bytes need 36: with 35 bytes left this throws, with 36 it passes. The check is a lower bound,
  // so elements of varying length can still run out of data later.
  if (minElementBytes > 0 && static_cast<std::uint64_t>(count) * minElementBytes > reader.Remaining()) {
    throw platform::FormatError(
        platform::Format("element count {0} is more than the {1} bytes left can hold", count, reader.Remaining()));
  }
  return count;
}

std::string MapFileIO::ReadString(BinaryReader& reader) {
  const std::int32_t count = reader.ReadI32();
  // Unlike ReadCount, a negative length is accepted here and consumes just the four count bytes.
  if (count < 1) return {};
  if (static_cast<std::uint64_t>(count) > reader.Remaining()) {
    throw platform::FormatError(
        platform::Format("string of {0} bytes is longer than the {1} bytes left", count, reader.Remaining()));
  }
  const auto bytes = reader.ReadSpan(static_cast<std::size_t>(count));
  // Replacing an invalid sequence can change the length, as U+FFFD takes three bytes in UTF-8.
  // Such a string is therefore written back with another count than it was read with.
  return platform::ToValidUtf8({reinterpret_cast<const char*>(bytes.data()), bytes.size()});
}

// The two reads are separate statements because C++ leaves the evaluation order of constructor
// arguments in parentheses open; nested in the call, major and minor could swap.
Version MapFileIO::ReadVersion(BinaryReader& reader) {
  const std::int32_t major = reader.ReadI32();
  const std::int32_t minor = reader.ReadI32();
  return Version(major, minor);
}

Vector2 MapFileIO::ReadVector2(BinaryReader& reader) {
  const float x = reader.ReadF32();
  const float y = reader.ReadF32();
  return {x, y};
}

Vector3 MapFileIO::ReadVector3(BinaryReader& reader) {
  const float x = reader.ReadF32();
  const float y = reader.ReadF32();
  const float z = reader.ReadF32();
  return {x, y, z};
}

Vector4 MapFileIO::ReadVector4(BinaryReader& reader) {
  const float x = reader.ReadF32();
  const float y = reader.ReadF32();
  const float z = reader.ReadF32();
  const float w = reader.ReadF32();
  return {x, y, z, w};
}

// Going through MakeQuaternion with named components keeps the stored x, y, z, w order independent
// of how Quaternion lays out its members.
Quaternion MapFileIO::ReadQuaternion(BinaryReader& reader) {
  const Vector4 v = ReadVector4(reader);
  return platform::MakeQuaternion(v.x, v.y, v.z, v.w);
}

Color MapFileIO::ReadColor(BinaryReader& reader) {
  const Vector4 v = ReadVector4(reader);
  return {v.x, v.y, v.z, v.w};
}

Color32 MapFileIO::ReadColor32(BinaryReader& reader) {
  const auto bytes = reader.ReadSpan(4);
  return {bytes[0], bytes[1], bytes[2], bytes[3]};
}

Vector2Int MapFileIO::ReadVector2Int(BinaryReader& reader) {
  const std::int32_t x = reader.ReadI32();
  const std::int32_t y = reader.ReadI32();
  return {x, y};
}

// Turns corners into origin and size: (1, 2) and (4, 6) give x 1, y 2, width 3, height 4.
// WriteRect adds the size back, and float rounding in the two steps can change the last bits of
// the maximum corner.
Rect MapFileIO::ReadRect(BinaryReader& reader) {
  const Vector2 min = ReadVector2(reader);
  const Vector2 max = ReadVector2(reader);
  return {min.x, min.y, max.x - min.x, max.y - min.y};
}

RectInt MapFileIO::ReadRectInt(BinaryReader& reader) {
  const Vector2Int min = ReadVector2Int(reader);
  const Vector2Int max = ReadVector2Int(reader);
  const Vector2Int size = max - min;
  return {min.x, min.y, size.x, size.y};
}

// The corners are passed on unsorted; CreateBounds has to cope with either order.
Bounds MapFileIO::ReadBounds(BinaryReader& reader) {
  const Vector3 a = ReadVector3(reader);
  const Vector3 b = ReadVector3(reader);
  return Extents::CreateBounds(a, b);
}

std::vector<std::int32_t> MapFileIO::ReadIntArray(BinaryReader& reader) {
  return ReadArray<std::int32_t>(reader, 4, [](BinaryReader& r) { return r.ReadI32(); });
}

// WriteFloatArray stores both nullopt and an empty vector as a count of 0, so an empty vector
// comes back from a round trip as nullopt.
std::optional<std::vector<float>> MapFileIO::ReadFloatArray(BinaryReader& reader) {
  auto values = ReadArray<float>(reader, 4, [](BinaryReader& r) { return r.ReadF32(); });
  if (values.empty()) return std::nullopt;
  return values;
}

std::vector<std::uint16_t> MapFileIO::ReadUInt16Array(BinaryReader& reader) {
  return ReadArray<std::uint16_t>(reader, 2, [](BinaryReader& r) { return r.ReadU16(); });
}

// std::vector<bool> packs its elements and has no plain array to copy into, hence a loop of its
// own.
std::vector<bool> MapFileIO::ReadBoolArray(BinaryReader& reader) {
  const std::int32_t count = ReadCount(reader, 1);
  std::vector<bool> values;
  values.reserve(static_cast<std::size_t>(count));
  for (std::int32_t i = 0; i < count; ++i) values.push_back(reader.ReadBool());
  return values;
}

// The minimum of 4 is the length field that even an empty string has: 10 strings need at least 40
// bytes.
std::vector<std::string> MapFileIO::ReadStringArray(BinaryReader& reader) {
  return ReadArray<std::string>(reader, 4, [](BinaryReader& r) { return ReadString(r); });
}

std::vector<Vector2> MapFileIO::ReadVector2Array(BinaryReader& reader) {
  return ReadArray<Vector2>(reader, 8, [](BinaryReader& r) { return ReadVector2(r); });
}

std::vector<Vector3> MapFileIO::ReadVector3Array(BinaryReader& reader) {
  return ReadArray<Vector3>(reader, 12, [](BinaryReader& r) { return ReadVector3(r); });
}

std::vector<Quaternion> MapFileIO::ReadQuaternionArray(BinaryReader& reader) {
  return ReadArray<Quaternion>(reader, 16, [](BinaryReader& r) { return ReadQuaternion(r); });
}

std::vector<Color> MapFileIO::ReadColorArray(BinaryReader& reader) {
  return ReadArray<Color>(reader, 16, [](BinaryReader& r) { return ReadColor(r); });
}

std::vector<Color32> MapFileIO::ReadColor32Array(BinaryReader& reader) {
  return ReadArray<Color32>(reader, 4, [](BinaryReader& r) { return ReadColor32(r); });
}

// An entry is an int32 type, a name and then a value whose form depends on the type. No length is
// stored, so each case must consume exactly what the same case of WriteProperties appends, or
// every later entry is read from the wrong place.
PropertyDatas MapFileIO::ReadProperties(BinaryReader& reader) {
  PropertyDatas properties;
  const std::int32_t count = ReadCount(reader, 8);  // a type and a name count at least
  for (std::int32_t i = 0; i < count; ++i) {
    // The cast accepts any int32; values without a case reach the default label.
    const auto type = static_cast<PropertyType>(reader.ReadI32());
    std::string name = ReadString(reader);
    std::shared_ptr<PropertyBase> property;
    switch (type) {
      case PropertyType::kPropertyFloat:
        property = std::make_shared<PropertyData<float>>(std::move(name), type, reader.ReadF32());
        break;
      case PropertyType::kPropertyInt:
        property = std::make_shared<PropertyData<std::int32_t>>(std::move(name), type, reader.ReadI32());
        break;
      case PropertyType::kPropertyBool:
        property = std::make_shared<PropertyData<bool>>(std::move(name), type, reader.ReadBool());
        break;
      case PropertyType::kPropertyString:
        property = std::make_shared<PropertyData<std::string>>(std::move(name), type, ReadString(reader));
        break;
      case PropertyType::kPropertyVector2:
        property = std::make_shared<PropertyData<Vector2>>(std::move(name), type, ReadVector2(reader));
        break;
      case PropertyType::kPropertyVector3:
        property = std::make_shared<PropertyData<Vector3>>(std::move(name), type, ReadVector3(reader));
        break;
      case PropertyType::kPropertyVector4:
        property = std::make_shared<PropertyData<Vector4>>(std::move(name), type, ReadVector4(reader));
        break;
      case PropertyType::kPropertyColor:
        property = std::make_shared<PropertyData<Color>>(std::move(name), type, ReadColor(reader));
        break;
      case PropertyType::kPropertyIntArray:
        property =
            std::make_shared<PropertyData<std::vector<std::int32_t>>>(std::move(name), type, ReadIntArray(reader));
        break;
      default:
        break;  // a type and a name alone
    }
    // The pointer is still null for a type without a case. The list can thus end up with fewer
    // properties than the stored count.
    if (property) properties.AddProperty(std::move(property));
  }
  return properties;
}

// Lets a caller look at an id before choosing how to read what follows. The four bytes must be
// there, as this is a real read followed by a seek back.
std::int32_t MapFileIO::PeekID(BinaryReader& reader) {
  const std::size_t position = reader.Position();
  const std::int32_t id = reader.ReadI32();
  reader.Seek(position);
  return id;
}

// The count is in bytes, not characters: "é" in UTF-8 is stored with count 2.
void MapFileIO::WriteString(BinaryWriter& writer, std::string_view text) {
  writer.WriteI32(CountOf(text.size()));
  writer.WriteChars(text);
}

void MapFileIO::WriteVersion(BinaryWriter& writer, const Version& version) {
  writer.WriteI32(version.majorVersion());
  writer.WriteI32(version.minorVersion());
}

void MapFileIO::WriteVector2(BinaryWriter& writer, const Vector2& v) {
  writer.WriteF32(v.x);
  writer.WriteF32(v.y);
}

void MapFileIO::WriteVector3(BinaryWriter& writer, const Vector3& v) {
  writer.WriteF32(v.x);
  writer.WriteF32(v.y);
  writer.WriteF32(v.z);
}

void MapFileIO::WriteVector4(BinaryWriter& writer, const Vector4& v) {
  writer.WriteF32(v.x);
  writer.WriteF32(v.y);
  writer.WriteF32(v.z);
  writer.WriteF32(v.w);
}

void MapFileIO::WriteQuaternion(BinaryWriter& writer, const Quaternion& q) {
  WriteVector4(writer, {q.x, q.y, q.z, q.w});
}

void MapFileIO::WriteColor(BinaryWriter& writer, const Color& c) { WriteVector4(writer, {c.r, c.g, c.b, c.a}); }

// Channels are single bytes in the order r, g, b, a, the order ReadColor32 takes them in.
void MapFileIO::WriteColor32(BinaryWriter& writer, const Color32& c) {
  writer.WriteU8(c.r);
  writer.WriteU8(c.g);
  writer.WriteU8(c.b);
  writer.WriteU8(c.a);
}

void MapFileIO::WriteVector2Int(BinaryWriter& writer, const Vector2Int& v) {
  writer.WriteI32(v.x);
  writer.WriteI32(v.y);
}

void MapFileIO::WriteRect(BinaryWriter& writer, const Rect& r) {
  WriteVector2(writer, {r.x, r.y});
  WriteVector2(writer, {r.x + r.width, r.y + r.height});
}

void MapFileIO::WriteRectInt(BinaryWriter& writer, const RectInt& r) {
  WriteVector2Int(writer, {r.xMin(), r.yMin()});
  WriteVector2Int(writer, {r.xMax(), r.yMax()});
}

// Stores centre minus and plus the half size: centre 5 with extent 2 on an axis becomes 3 and 7.
void MapFileIO::WriteBounds(BinaryWriter& writer, const Bounds& b) {
  WriteVector3(writer, b.center - b.extents);
  WriteVector3(writer, b.center + b.extents);
}

void MapFileIO::WriteIntArray(BinaryWriter& writer, std::span<const std::int32_t> values) {
  WriteArray(writer, values, [](BinaryWriter& w, std::int32_t v) { w.WriteI32(v); });
}

void MapFileIO::WriteFloatArray(BinaryWriter& writer, const std::optional<std::vector<float>>& values) {
  if (!values) {
    writer.WriteI32(0);
    return;
  }
  // The explicit span selects the other overload; a bare vector converts equally well to either
  // parameter type, which makes the call ambiguous.
  WriteFloatArray(writer, std::span<const float>(*values));
}

void MapFileIO::WriteFloatArray(BinaryWriter& writer, std::span<const float> values) {
  WriteArray(writer, values, [](BinaryWriter& w, float v) { w.WriteF32(v); });
}

void MapFileIO::WriteUInt16Array(BinaryWriter& writer, std::span<const std::uint16_t> values) {
  WriteArray(writer, values, [](BinaryWriter& w, std::uint16_t v) { w.WriteU16(v); });
}

// A std::vector<bool> cannot be viewed as a span, so this cannot go through WriteArray.
void MapFileIO::WriteBoolArray(BinaryWriter& writer, const std::vector<bool>& values) {
  writer.WriteI32(CountOf(values.size()));
  for (bool v : values) writer.WriteBool(v);
}

void MapFileIO::WriteStringArray(BinaryWriter& writer, std::span<const std::string> values) {
  WriteArray(writer, values, [](BinaryWriter& w, const std::string& v) { WriteString(w, v); });
}

void MapFileIO::WriteVector2Array(BinaryWriter& writer, std::span<const Vector2> values) {
  WriteArray(writer, values, [](BinaryWriter& w, const Vector2& v) { WriteVector2(w, v); });
}

void MapFileIO::WriteVector3Array(BinaryWriter& writer, std::span<const Vector3> values) {
  WriteArray(writer, values, [](BinaryWriter& w, const Vector3& v) { WriteVector3(w, v); });
}

void MapFileIO::WriteQuaternionArray(BinaryWriter& writer, std::span<const Quaternion> values) {
  WriteArray(writer, values, [](BinaryWriter& w, const Quaternion& v) { WriteQuaternion(w, v); });
}

void MapFileIO::WriteColorArray(BinaryWriter& writer, std::span<const Color> values) {
  WriteArray(writer, values, [](BinaryWriter& w, const Color& v) { WriteColor(w, v); });
}

void MapFileIO::WriteColor32Array(BinaryWriter& writer, std::span<const Color32> values) {
  WriteArray(writer, values, [](BinaryWriter& w, const Color32& v) { WriteColor32(w, v); });
}

void MapFileIO::WriteProperties(BinaryWriter& writer, const PropertyDatas& properties) {
  writer.WriteI32(properties.GetPropertyCount());
  for (int i = 0; i < properties.GetPropertyCount(); ++i) {
    const PropertyBase* property = properties.GetProperty(i);
    const PropertyType type = property->type();
    writer.WriteI32(static_cast<std::int32_t>(type));
    WriteString(writer, property->name());
    // The tag and the stored value are set apart, so a property whose value is not of its tag's type is refused.
    auto value = [&]<typename T>() -> const T& {
      // The cast matches the exact stored type and converts nothing: an int32 value under the
      // float tag is refused. By then the count and this entry's type and name are already in the
      // writer, so output is incomplete after the throw.
      const auto* typed = dynamic_cast<const PropertyData<T>*>(property);
      if (typed == nullptr) {
        throw platform::FormatError("property \"" + property->name() + "\" holds a value of another type than its tag");
      }
      return typed->value();
    };
    // The template argument is spelled out through operator() because the lambda has no parameter
    // to deduce it from. A new property type needs a case here and in ReadProperties.
    switch (type) {
      case PropertyType::kPropertyFloat: writer.WriteF32(value.operator()<float>()); break;
      case PropertyType::kPropertyInt: writer.WriteI32(value.operator()<std::int32_t>()); break;
      case PropertyType::kPropertyBool: writer.WriteBool(value.operator()<bool>()); break;
      case PropertyType::kPropertyString: WriteString(writer, value.operator()<std::string>()); break;
      case PropertyType::kPropertyVector2: WriteVector2(writer, value.operator()<Vector2>()); break;
      case PropertyType::kPropertyVector3: WriteVector3(writer, value.operator()<Vector3>()); break;
      case PropertyType::kPropertyVector4: WriteVector4(writer, value.operator()<Vector4>()); break;
      case PropertyType::kPropertyColor: WriteColor(writer, value.operator()<Color>()); break;
      case PropertyType::kPropertyIntArray: WriteIntArray(writer, value.operator()<std::vector<std::int32_t>>()); break;
      // Just the type and name are stored, which is what the reader expects of a type it has no
      // case for.
      default: break;
    }
  }
}

// The cast to unsigned keeps the bit pattern, so -1 is stored as FF FF FF FF and reads back as -1.
// `position` must not be negative, since the conversion to size_t would make it huge.
void MapFileIO::WriteAndJump(BinaryWriter& writer, std::int64_t position, std::int32_t data) {
  writer.PatchU32(static_cast<std::size_t>(position), static_cast<std::uint32_t>(data));
}

// The type of `data` picks the overload and with it the field width: an int32 argument patches
// four bytes, an int64 eight. Section offsets held in 64 bits must be passed as int64.
void MapFileIO::WriteAndJump(BinaryWriter& writer, std::int64_t position, std::int64_t data) {
  writer.PatchI64(static_cast<std::size_t>(position), data);
}

// Several types share a name, so the result cannot be mapped back: a bool is sent as "INT", and
// vectors and colours alike as "MAP".
std::string MapFileIO::ConvertToServerTypeName(PropertyType propType) {
  switch (propType) {
    case PropertyType::kPropertyFloat:
      return "FLT";
    case PropertyType::kPropertyInt:
    case PropertyType::kPropertyBool:
      return "INT";
    case PropertyType::kPropertyString:
      return "STR";
    case PropertyType::kPropertyVector2:
    case PropertyType::kPropertyVector3:
    case PropertyType::kPropertyVector4:
    case PropertyType::kPropertyColor:
      return "MAP";
    case PropertyType::kPropertyIntArray:
      return "ARR_INT";
  }
  // Reached for a value outside the listed enumerators, for instance one cast from an unknown
  // int32.
  return "";
}

}  // namespace HRX::Map
