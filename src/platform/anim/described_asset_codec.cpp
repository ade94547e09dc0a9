// Bytes, little-endian, texts as a 7-bit-encoded length and UTF-8: an int32 field count, then per field its name and
// one value. A value is a tag byte and its body: 0 none, 1 bool, 2 int64, 3 float64, 4 text, 5 to 7 vectors of 2 to 4
// float32, 8 quaternion (x, y, z, w), 9 colour (r, g, b, a), 10 asset path, 11 list (int32 count, values),
// 12 record (int32 count, then name and value each).
#include "platform/anim/described_asset_codec.h"

#include <array>
#include <vector>

#include "platform/core/error.h"
#include "platform/core/numbers.h"
#include "platform/reflect/type.h"

namespace platform {
namespace {

// "an act asset", "an animation asset".
std::string Article(std::string_view kind) {
  // The emptiness test must come first, since front() on an empty view is undefined.
  const bool vowel = !kind.empty() && std::string_view("aeiou").find(kind.front()) != std::string_view::npos;
  return (vowel ? "an " : "a ") + std::string(kind);
}

// These numbers are stored in the bytes. A new kind goes at the end, because inserting one earlier
// would renumber the tags after it and make existing data decode as other kinds.
enum class Tag : std::uint8_t {
  kEmpty = 0,
  kBool,
  kInt,
  kDouble,
  kText,
  kVector2,
  kVector3,
  kVector4,
  kQuaternion,
  kColor,
  kAsset,
  kList,
  kRecord
};

// A field's own value is at depth 0 and each enclosing list or record adds one, so depth 16 is
// still read and 17 throws. This bounds the recursion that nested input can cause.
constexpr int kMaxDepth = 16;

void WriteTag(BinaryWriter& w, Tag tag) { w.WriteU8(static_cast<std::uint8_t>(tag)); }

// `v` needs only an index operator with at least `n` components. A Vector3 takes 13 bytes: its tag
// and three float32 values.
template <typename V>
void WriteFloats(BinaryWriter& w, Tag tag, const V& v, int n) {
  WriteTag(w, tag);
  for (int i = 0; i < n; ++i) w.WriteF32(v[i]);
}

void WriteValue(const Value& value, BinaryWriter& w) {
  struct Visitor {
    BinaryWriter& w;
    void operator()(std::monostate) { WriteTag(w, Tag::kEmpty); }
    void operator()(bool b) {
      WriteTag(w, Tag::kBool);
      w.WriteBool(b);
    }
    void operator()(std::int64_t i) {
      WriteTag(w, Tag::kInt);
      w.WriteI64(i);
    }
    void operator()(double d) {
      WriteTag(w, Tag::kDouble);
      w.WriteF64(d);
    }
    void operator()(const std::string& s) {
      WriteTag(w, Tag::kText);
      w.WriteString7(s);
    }
    void operator()(Vector2 v) { WriteFloats(w, Tag::kVector2, v, 2); }
    void operator()(Vector3 v) { WriteFloats(w, Tag::kVector3, v, 3); }
    void operator()(Vector4 v) { WriteFloats(w, Tag::kVector4, v, 4); }
    // Copying into an array fixes the stored order as x, y, z, w, whatever the struct's own
    // layout; the colour below does the same.
    void operator()(Quaternion q) { WriteFloats(w, Tag::kQuaternion, std::array<float, 4>{q.x, q.y, q.z, q.w}, 4); }
    void operator()(Color c) { WriteFloats(w, Tag::kColor, std::array<float, 4>{c.r, c.g, c.b, c.a}, 4); }
    void operator()(ObjectId id) {
      const Object* object = Object::Resolve(id);
      // An id that no longer resolves is stored as an empty value, so the field still has a value
      // to read back.
      if (!object) {
        WriteTag(w, Tag::kEmpty);
        return;
      }
      WriteTag(w, Tag::kAsset);
      w.WriteString7(AssetRefPath(object));
    }
    void operator()(const ValueList& list) {
      WriteTag(w, Tag::kList);
      w.WriteI32(static_cast<std::int32_t>(list.size()));
      // Each element carries its own tag, so a list may mix kinds; an empty list is just the tag
      // and a zero count.
      for (const auto& e : list) WriteValue(e, w);
    }
    void operator()(const ValueMap& map) {
      WriteTag(w, Tag::kRecord);
      w.WriteI32(static_cast<std::int32_t>(map.entries.size()));
      for (const auto& [name, e] : map.entries) {
        w.WriteString7(name);
        WriteValue(e, w);
      }
    }
    // The throw leaves whatever was written before it in the writer, so the caller must discard
    // that output.
    void operator()(const ValueObjectRef&) { throw FormatError("a script value cannot be stored in an asset"); }
  };
  std::visit(Visitor{w}, value.Raw());
}

// A count that the remaining bytes can hold, at `least` bytes an element.
std::int32_t ReadCount(BinaryReader& r, std::size_t least, std::string_view kind) {
  const std::int32_t count = r.ReadI32();
  // Checked before anything is reserved, so a corrupt count cannot ask for memory far beyond the
  // input. With 10 bytes left and a least size of 2, a count of 5 passes and 6 throws.
  if (count < 0 || static_cast<std::size_t>(count) * least > r.Remaining()) {
    throw FormatError("a count of " + FormatInt(count) + " in " + Article(kind));
  }
  return count;
}

template <std::size_t N>
std::array<float, N> ReadFloats(BinaryReader& r) {
  std::array<float, N> out{};
  for (float& f : out) f = r.ReadF32();
  return out;
}

Value ReadValue(BinaryReader& r, const AssetResolver& resolve, std::string_view kind, int depth) {
  if (depth > kMaxDepth) throw FormatError(std::string(kind) + " values nested too deeply");
  // Any byte can be cast to the enum; one without a case, such as 13, leaves the switch and
  // reaches the throw at the end.
  const auto tag = static_cast<Tag>(r.ReadU8());
  switch (tag) {
    case Tag::kEmpty:
      return {};
    case Tag::kBool:
      return r.ReadBool();
    case Tag::kInt:
      return r.ReadI64();
    case Tag::kDouble:
      return r.ReadF64();
    case Tag::kText:
      return r.ReadString7();
    case Tag::kVector2: {
      const auto f = ReadFloats<2>(r);
      return Vector2(f[0], f[1]);
    }
    case Tag::kVector3: {
      const auto f = ReadFloats<3>(r);
      return Vector3(f[0], f[1], f[2]);
    }
    case Tag::kVector4: {
      const auto f = ReadFloats<4>(r);
      return Vector4(f[0], f[1], f[2], f[3]);
    }
    case Tag::kQuaternion: {
      const auto f = ReadFloats<4>(r);
      return MakeQuaternion(f[0], f[1], f[2], f[3]);
    }
    case Tag::kColor: {
      const auto f = ReadFloats<4>(r);
      return Color{f[0], f[1], f[2], f[3]};
    }
    case Tag::kAsset: {
      const std::string path = r.ReadString7();
      // The path is read even without a resolver, which keeps the reader in step with the next
      // value. An asset that is not found becomes an empty value, not an error.
      const Handle<Object> asset = resolve ? resolve(path) : Handle<Object>();
      return asset ? Value(asset.Id()) : Value();
    }
    case Tag::kList: {
      // The smallest element is a lone tag byte, the empty value.
      const std::int32_t count = ReadCount(r, 1, kind);
      ValueList list;
      list.reserve(static_cast<std::size_t>(count));
      for (std::int32_t i = 0; i < count; ++i) list.push_back(ReadValue(r, resolve, kind, depth + 1));
      return list;
    }
    case Tag::kRecord: {
      // The smallest entry is two bytes: the length byte of an empty name and a tag.
      const std::int32_t count = ReadCount(r, 2, kind);
      ValueMap map;
      map.entries.reserve(static_cast<std::size_t>(count));
      for (std::int32_t i = 0; i < count; ++i) {
        // The name is read in its own statement because the evaluation order of function arguments
        // is unspecified, and the name comes first in the bytes.
        std::string name = r.ReadString7();
        map.entries.emplace_back(std::move(name), ReadValue(r, resolve, kind, depth + 1));
      }
      return map;
    }
  }
  throw FormatError("unknown value tag " + FormatInt(static_cast<int>(tag)) + " in " + Article(kind));
}

}  // namespace

void EncodeDescribedFields(const Object& asset, BinaryWriter& writer) {
  std::vector<const FieldInfo*> fields;
  for (const FieldInfo* field : asset.GetType().AllFields()) {
    // Only fields that can be both read and set are stored, since decoding rejects a name without
    // a setter. They are gathered first because their count precedes them.
    if (field->get && field->set) fields.push_back(field);
  }
  writer.WriteI32(static_cast<std::int32_t>(fields.size()));
  for (const FieldInfo* field : fields) {
    writer.WriteString7(field->name);
    WriteValue(field->get(&asset), writer);
  }
}

// Fields are matched by name, so their order in the bytes is free, a field absent from them keeps
// its present value, and a repeated one is set again by the later value.
void DecodeDescribedFields(Object& asset, BinaryReader& reader, const AssetResolver& resolve, std::string_view kind) {
  const TypeInfo& type = asset.GetType();
  const std::int32_t count = ReadCount(reader, 2, kind);
  for (std::int32_t i = 0; i < count; ++i) {
    const std::string name = reader.ReadString7();
    const FieldInfo* field = type.FindField(name);
    // Renaming or removing a described field makes data that still names it fail here. Fields set
    // before the throw stay set, so the asset may be left half filled.
    if (!field || !field->set) throw FormatError(type.name + " has no field " + name);
    field->set(&asset, ReadValue(reader, resolve, kind, 0));
  }
}

}  // namespace platform
