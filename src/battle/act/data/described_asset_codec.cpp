// Bytes, little-endian, texts as a 7-bit-encoded length and UTF-8: an int32 field count, then per field its name and
// one value. A value is a tag byte and its body: 0 none, 1 bool, 2 int64, 3 float64, 4 text, 5 to 7 vectors of 2 to 4
// float32, 8 quaternion (x, y, z, w), 9 colour (r, g, b, a), 10 asset path, 11 list (int32 count, values),
// 12 record (int32 count, then name and value each).
#include "battle/act/data/described_asset_codec.h"

#include <memory>
#include <utility>

#include "battle/act/data/act_set_data.h"
#include "battle/act/data/skill_timeline.h"
#include "toolkit/battle_base/track_info.h"
#include "platform/assets/asset.h"
#include "platform/core/error.h"
#include "platform/core/numbers.h"
#include "platform/reflect/type.h"

namespace HRX::Act {
namespace {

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

constexpr int kMaxDepth = 16;

void WriteTag(platform::BinaryWriter& w, Tag tag) { w.WriteU8(static_cast<std::uint8_t>(tag)); }

void WriteValue(const platform::Value& value, platform::BinaryWriter& w) {
  struct Visitor {
    platform::BinaryWriter& w;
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
    void operator()(platform::Vector2 v) {
      WriteTag(w, Tag::kVector2);
      for (int i = 0; i < 2; ++i) w.WriteF32(v[i]);
    }
    void operator()(platform::Vector3 v) {
      WriteTag(w, Tag::kVector3);
      for (int i = 0; i < 3; ++i) w.WriteF32(v[i]);
    }
    void operator()(platform::Vector4 v) {
      WriteTag(w, Tag::kVector4);
      for (int i = 0; i < 4; ++i) w.WriteF32(v[i]);
    }
    void operator()(platform::Quaternion q) {
      WriteTag(w, Tag::kQuaternion);
      for (const float f : {q.x, q.y, q.z, q.w}) w.WriteF32(f);
    }
    void operator()(platform::Color c) {
      WriteTag(w, Tag::kColor);
      for (const float f : {c.r, c.g, c.b, c.a}) w.WriteF32(f);
    }
    void operator()(platform::ObjectId id) {
      const platform::Object* object = platform::Object::Resolve(id);
      if (!object) {
        WriteTag(w, Tag::kEmpty);
        return;
      }
      WriteTag(w, Tag::kAsset);
      w.WriteString7(platform::AssetRefPath(object));
    }
    void operator()(const platform::ValueList& list) {
      WriteTag(w, Tag::kList);
      w.WriteI32(static_cast<std::int32_t>(list.size()));
      for (const auto& e : list) WriteValue(e, w);
    }
    void operator()(const platform::ValueMap& map) {
      WriteTag(w, Tag::kRecord);
      w.WriteI32(static_cast<std::int32_t>(map.entries.size()));
      for (const auto& [name, e] : map.entries) {
        w.WriteString7(name);
        WriteValue(e, w);
      }
    }
    void operator()(const platform::ValueObjectRef&) {
      throw platform::FormatError("a script value cannot be stored in an asset");
    }
  };
  std::visit(Visitor{w}, value.Raw());
}

// A count that the remaining bytes can hold, at `least` bytes an element.
std::int32_t ReadCount(platform::BinaryReader& r, std::size_t least) {
  const std::int32_t count = r.ReadI32();
  if (count < 0 || static_cast<std::size_t>(count) * least > r.Remaining()) {
    throw platform::FormatError("a count of " + platform::FormatInt(count) + " in an act asset");
  }
  return count;
}

template <int N>
std::array<float, N> ReadFloats(platform::BinaryReader& r) {
  std::array<float, N> out{};
  for (float& f : out) f = r.ReadF32();
  return out;
}

platform::Value ReadValue(platform::BinaryReader& r, const platform::AssetResolver& resolve, int depth) {
  if (depth > kMaxDepth) throw platform::FormatError("act asset values nested too deeply");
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
      return platform::Vector2(f[0], f[1]);
    }
    case Tag::kVector3: {
      const auto f = ReadFloats<3>(r);
      return platform::Vector3(f[0], f[1], f[2]);
    }
    case Tag::kVector4: {
      const auto f = ReadFloats<4>(r);
      return platform::Vector4(f[0], f[1], f[2], f[3]);
    }
    case Tag::kQuaternion: {
      const auto f = ReadFloats<4>(r);
      return platform::Quaternion(f[3], f[0], f[1], f[2]);
    }
    case Tag::kColor: {
      const auto f = ReadFloats<4>(r);
      return platform::Color{f[0], f[1], f[2], f[3]};
    }
    case Tag::kAsset: {
      const std::string path = r.ReadString7();
      const platform::Handle<platform::Object> asset = resolve ? resolve(path) : platform::Handle<platform::Object>();
      return asset ? platform::Value(asset.Id()) : platform::Value();
    }
    case Tag::kList: {
      const std::int32_t count = ReadCount(r, 1);
      platform::ValueList list;
      list.reserve(static_cast<std::size_t>(count));
      for (std::int32_t i = 0; i < count; ++i) list.push_back(ReadValue(r, resolve, depth + 1));
      return list;
    }
    case Tag::kRecord: {
      const std::int32_t count = ReadCount(r, 2);
      platform::ValueMap map;
      map.entries.reserve(static_cast<std::size_t>(count));
      for (std::int32_t i = 0; i < count; ++i) {
        std::string name = r.ReadString7();
        map.entries.emplace_back(std::move(name), ReadValue(r, resolve, depth + 1));
      }
      return map;
    }
  }
  throw platform::FormatError("unknown value tag " + platform::FormatInt(static_cast<int>(tag)) + " in an act asset");
}

template <typename T>
void RegisterCodec() {
  platform::AssetCodecs::Register(
      {std::string(T::kTypeName), EncodeDescribedFields,
       [](platform::BinaryReader& reader, const std::string& path,
          const platform::AssetResolver& resolve) -> platform::Object& {
         auto made = std::make_unique<T>();
         DecodeDescribedFields(*made, reader, resolve);
         if constexpr (requires(T & t) { t.OnLoaded(); }) made->OnLoaded();
         return platform::AssetStore::Adopt(std::move(made), path);
       },
       [](platform::Object& asset) { platform::AssetStore::Release(dynamic_cast<platform::Asset*>(&asset)); }});
}

[[maybe_unused]] const bool gRegistered = [] {
  RegisterCodec<ActAssetFilter>();
  RegisterCodec<ActSetData>();
  RegisterCodec<SkillTimeline>();
  RegisterCodec<TrackAssetList>();
  RegisterCodec<TrackInfo>();
  return true;
}();

}  // namespace

void EncodeDescribedFields(const platform::Object& asset, platform::BinaryWriter& writer) {
  std::vector<const platform::FieldInfo*> fields;
  for (const platform::FieldInfo* field : asset.GetType().AllFields()) {
    if (field->get && field->set) fields.push_back(field);
  }
  writer.WriteI32(static_cast<std::int32_t>(fields.size()));
  for (const platform::FieldInfo* field : fields) {
    writer.WriteString7(field->name);
    WriteValue(field->get(&asset), writer);
  }
}

void DecodeDescribedFields(platform::Object& asset, platform::BinaryReader& reader,
                           const platform::AssetResolver& resolve) {
  const platform::TypeInfo& type = asset.GetType();
  const std::int32_t count = ReadCount(reader, 2);
  for (std::int32_t i = 0; i < count; ++i) {
    const std::string name = reader.ReadString7();
    const platform::FieldInfo* field = type.FindField(name);
    if (!field || !field->set) throw platform::FormatError(type.name + " has no field " + name);
    field->set(&asset, ReadValue(reader, resolve, 0));
  }
}

}  // namespace HRX::Act
