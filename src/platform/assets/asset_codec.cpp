/*
 * Turns assets into bytes and back through a process-wide table of codecs keyed by type name.
 * EncodeAsset and DecodeAsset look up the codec and hand it the writer or reader; the codecs for
 * text assets and templates are registered here during static initialisation. A template is
 * written as its nodes, their components and their fields, and each field value starts with a tag
 * byte that tells the decoder what follows. The layout carries no version or field markers, so
 * each writer and its reader must change together and keep the same order.
 */
#include "platform/assets/asset_codec.h"

#include <map>
#include <mutex>

#include "platform/core/text_format.h"

namespace platform {

namespace {

// Lists and records share this limit. A field's own value is at depth 0, so eight containers
// inside one another decode and a ninth raises FormatError.
constexpr int kMaxListDepth = 8;

// The number stored in the archive is the position in this list, from kEmpty as 0 to kRecord as
// 13. Inserting or reordering entries would change the meaning of bytes already packed; a new tag
// belongs at the end.
enum class ValueTag : std::uint8_t {
  kEmpty, kBool, kInt, kDouble, kString, kVector2, kVector3, kVector4, kQuaternion, kColor, kNode, kAsset, kList, kRecord
};

void WriteV2(BinaryWriter& w, Vector2 v) { w.WriteF32(v.x); w.WriteF32(v.y); }
void WriteV3(BinaryWriter& w, Vector3 v) { w.WriteF32(v.x); w.WriteF32(v.y); w.WriteF32(v.z); }
void WriteV4(BinaryWriter& w, Vector4 v) { w.WriteF32(v.x); w.WriteF32(v.y); w.WriteF32(v.z); w.WriteF32(v.w); }
void WriteQ(BinaryWriter& w, Quaternion q) { w.WriteF32(q.x); w.WriteF32(q.y); w.WriteF32(q.z); w.WriteF32(q.w); }
void WriteC(BinaryWriter& w, Color c) { w.WriteF32(c.r); w.WriteF32(c.g); w.WriteF32(c.b); w.WriteF32(c.a); }
// Here and in the readers below, the components before the last go into locals so that they are
// read in stream order. Arguments of a call in parentheses may be evaluated in any order, so
// reading them all inside the call could swap components.
Vector2 ReadV2(BinaryReader& r) { const float x = r.ReadF32(); return {x, r.ReadF32()}; }
Vector3 ReadV3(BinaryReader& r) { const float x = r.ReadF32(); const float y = r.ReadF32(); return {x, y, r.ReadF32()}; }
Vector4 ReadV4(BinaryReader& r) {
  const float x = r.ReadF32(); const float y = r.ReadF32(); const float z = r.ReadF32();
  return {x, y, z, r.ReadF32()};
}
Quaternion ReadQ(BinaryReader& r) {
  const float x = r.ReadF32(); const float y = r.ReadF32(); const float z = r.ReadF32();
  // The constructor takes w first, while the stream holds x, y, z, w; the last float read is
  // therefore the first argument.
  return Quaternion(r.ReadF32(), x, y, z);
}
Color ReadC(BinaryReader& r) {
  const float cr = r.ReadF32(); const float g = r.ReadF32(); const float b = r.ReadF32();
  return Color(cr, g, b, r.ReadF32());
}

// The count passes through Require before a caller sizes a vector or loops by it. The element size
// is a lower bound, not the exact size: a record entry takes at least a byte for its name and a
// byte for its tag, hence 2, and a list element at least its tag, hence 1.
std::uint32_t ReadCount(BinaryReader& r, std::size_t elementSize) {
  const std::int32_t count = r.ReadI32();
  if (count < 0) throw FormatError("negative count");
  r.Require(static_cast<std::uint64_t>(count), elementSize);
  return static_cast<std::uint32_t>(count);
}

// The order here is the format that DecodeTemplate reads. The ui flag is written ahead of the five
// layout vectors because it tells the reader whether those 40 bytes (five times two floats) are
// present.
void EncodeTemplate(const Template& t, BinaryWriter& w) {
  const auto& nodes = t.Nodes();
  w.WriteI32(static_cast<std::int32_t>(nodes.size()));
  for (const auto& n : nodes) {
    w.WriteString7(n.name);
    w.WriteI32(n.parent);
    w.WriteBool(n.active);
    w.WriteI32(n.layer);
    w.WriteString7(n.tag);
    w.WriteBool(n.ui);
    WriteV3(w, n.position);
    WriteQ(w, n.rotation);
    WriteV3(w, n.scale);
    if (n.ui) {
      WriteV2(w, n.anchorMin);
      WriteV2(w, n.anchorMax);
      WriteV2(w, n.anchoredPosition);
      WriteV2(w, n.sizeDelta);
      WriteV2(w, n.pivot);
    }
    w.WriteI32(static_cast<std::int32_t>(n.components.size()));
    for (const auto& c : n.components) {
      w.WriteString7(c.type);
      w.WriteI32(static_cast<std::int32_t>(c.fields.size()));
      for (const auto& f : c.fields) {
        w.WriteString7(f.name);
        EncodeTemplateValue(f.value, w);
      }
    }
  }
}

// Walks lists and records alike, since a record keeps its values in the same list member. A path
// referenced twice is collected twice.
void CollectPaths(const TemplateValue& v, std::vector<std::string>& out) {
  if (v.kind == TemplateValue::Kind::kAsset) out.push_back(v.assetPath);
  for (const auto& e : v.list) CollectPaths(e, out);
}

// Reads all nodes, then validates them, then resolves references, and only then makes the
// template. An exception from any of the earlier steps therefore leaves no half-filled template in
// the store.
Template& DecodeTemplate(BinaryReader& r, const std::string& path, const AssetResolver& resolve) {
  std::vector<TemplateNode> nodes(ReadCount(r, 8));
  std::vector<std::string> paths;
  for (auto& n : nodes) {
    n.name = r.ReadString7();
    n.parent = r.ReadI32();
    n.active = r.ReadBool();
    n.layer = r.ReadI32();
    n.tag = r.ReadString7();
    n.ui = r.ReadBool();
    n.position = ReadV3(r);
    n.rotation = ReadQ(r);
    n.scale = ReadV3(r);
    if (n.ui) {
      n.anchorMin = ReadV2(r);
      n.anchorMax = ReadV2(r);
      n.anchoredPosition = ReadV2(r);
      n.sizeDelta = ReadV2(r);
      n.pivot = ReadV2(r);
    }
    n.components.resize(ReadCount(r, 2));
    for (auto& c : n.components) {
      c.type = r.ReadString7();
      c.fields.resize(ReadCount(r, 2));
      for (auto& f : c.fields) {
        f.name = r.ReadString7();
        f.value = DecodeTemplateValue(r);
        CollectPaths(f.value, paths);
      }
    }
  }
  ValidateTemplate(nodes);
  std::vector<std::pair<std::string, Handle<Object>>> refs;
  for (auto& ref : paths) {
    // Without a resolver, or when it finds nothing, the path is kept beside an empty handle and
    // decoding goes on. The lookup has to come before the path is moved into refs.
    Handle<Object> asset = resolve ? resolve(ref) : Handle<Object>();
    refs.emplace_back(std::move(ref), asset);
  }
  auto& t = AssetStore::Make<Template>(path);
  t.SetNodes(std::move(nodes));
  t.SetAssetRefs(std::move(refs));
  return t;
}

}  // namespace

// The structural kinds write their tag and contents and return; only a plain value reaches the
// visitor below. Lists and records recurse, so a record {a: 1} becomes tag 13, count 1, the name
// "a", tag 2 and the eight-byte integer.
void EncodeTemplateValue(const TemplateValue& value, BinaryWriter& w) {
  switch (value.kind) {
    case TemplateValue::Kind::kNode:
      w.WriteU8(static_cast<std::uint8_t>(ValueTag::kNode));
      w.WriteI32(value.node);
      w.WriteI32(value.component);
      return;
    case TemplateValue::Kind::kAsset:
      w.WriteU8(static_cast<std::uint8_t>(ValueTag::kAsset));
      w.WriteString7(value.assetPath);
      return;
    case TemplateValue::Kind::kList:
      w.WriteU8(static_cast<std::uint8_t>(ValueTag::kList));
      w.WriteI32(static_cast<std::int32_t>(value.list.size()));
      for (const auto& e : value.list) EncodeTemplateValue(e, w);
      return;
    case TemplateValue::Kind::kRecord:
      // One count is written for names and values together, and names are indexed by the value's
      // position, so a mismatch has to be caught before any byte of the record goes out.
      if (value.names.size() != value.list.size()) throw FormatError("a record whose names and values differ in number");
      w.WriteU8(static_cast<std::uint8_t>(ValueTag::kRecord));
      w.WriteI32(static_cast<std::int32_t>(value.list.size()));
      for (std::size_t i = 0; i < value.list.size(); ++i) {
        w.WriteString7(value.names[i]);
        EncodeTemplateValue(value.list[i], w);
      }
      return;
    case TemplateValue::Kind::kPlain:
      break;
  }
  struct Visitor {
    BinaryWriter& w;
    void Tag(ValueTag t) { w.WriteU8(static_cast<std::uint8_t>(t)); }
    void operator()(std::monostate) { Tag(ValueTag::kEmpty); }
    void operator()(bool b) { Tag(ValueTag::kBool); w.WriteBool(b); }
    void operator()(std::int64_t i) { Tag(ValueTag::kInt); w.WriteI64(i); }
    void operator()(double d) { Tag(ValueTag::kDouble); w.WriteF64(d); }
    void operator()(const std::string& s) { Tag(ValueTag::kString); w.WriteString7(s); }
    void operator()(Vector2 v) { Tag(ValueTag::kVector2); WriteV2(w, v); }
    void operator()(Vector3 v) { Tag(ValueTag::kVector3); WriteV3(w, v); }
    void operator()(Vector4 v) { Tag(ValueTag::kVector4); WriteV4(w, v); }
    void operator()(Quaternion q) { Tag(ValueTag::kQuaternion); WriteQ(w, q); }
    void operator()(Color c) { Tag(ValueTag::kColor); WriteC(w, c); }
    // This and the next three kinds have no byte form and throw before their tag is written.
    // References can be stored only as a kAsset path or a kNode index pair. Bytes written earlier
    // stay in the writer, so a caller that catches the error should discard its output.
    void operator()(ObjectId) { throw FormatError("a live object cannot be stored in a template"); }
    void operator()(const ValueList&) { throw FormatError("lists are stored as template lists"); }
    void operator()(const ValueMap&) { throw FormatError("a map cannot be stored in a template"); }
    void operator()(const ValueObjectRef&) { throw FormatError("a script value cannot be stored in a template"); }
  };
  std::visit(Visitor{w}, value.plain.Raw());
}

// Reads the tag, then exactly what EncodeTemplateValue writes for it. The depth grows by one for
// each list or record entered; plain values are accepted at any depth reached.
TemplateValue DecodeTemplateValue(BinaryReader& r, int depth) {
  TemplateValue v;
  const auto tag = static_cast<ValueTag>(r.ReadU8());
  switch (tag) {
    case ValueTag::kEmpty: break;
    case ValueTag::kBool: v.plain = r.ReadBool(); break;
    case ValueTag::kInt: v.plain = r.ReadI64(); break;
    case ValueTag::kDouble: v.plain = r.ReadF64(); break;
    case ValueTag::kString: v.plain = r.ReadString7(); break;
    case ValueTag::kVector2: v.plain = ReadV2(r); break;
    case ValueTag::kVector3: v.plain = ReadV3(r); break;
    case ValueTag::kVector4: v.plain = ReadV4(r); break;
    case ValueTag::kQuaternion: v.plain = ReadQ(r); break;
    case ValueTag::kColor: v.plain = ReadC(r); break;
    case ValueTag::kNode:
      v.kind = TemplateValue::Kind::kNode;
      v.node = r.ReadI32();
      v.component = r.ReadI32();
      break;
    case ValueTag::kAsset:
      v.kind = TemplateValue::Kind::kAsset;
      v.assetPath = r.ReadString7();
      break;
    case ValueTag::kList: {
      // A list at depth 7 may still hold plain values at depth 8, but a list or record there is
      // refused, even an empty one. This bounds the recursion whatever the bytes say.
      if (depth >= kMaxListDepth) throw FormatError("template lists nested too deeply");
      v.kind = TemplateValue::Kind::kList;
      const std::uint32_t count = ReadCount(r, 1);
      for (std::uint32_t i = 0; i < count; ++i) v.list.push_back(DecodeTemplateValue(r, depth + 1));
      break;
    }
    case ValueTag::kRecord: {
      if (depth >= kMaxListDepth) throw FormatError("template records nested too deeply");
      v.kind = TemplateValue::Kind::kRecord;
      const std::uint32_t count = ReadCount(r, 2);
      for (std::uint32_t i = 0; i < count; ++i) {
        // The name comes first in the stream, and both vectors grow together, so a decoded record
        // meets the encoder's rule of equal sizes.
        v.names.push_back(r.ReadString7());
        v.list.push_back(DecodeTemplateValue(r, depth + 1));
      }
      break;
    }
    // The cast above accepts any byte, so values from 14 up arrive here.
    default:
      throw FormatError("unknown value tag " + FormatInt(static_cast<int>(tag)));
  }
  return v;
}

namespace {

// Codecs are only added, and map nodes do not move, so the pointer that Find returns stays valid
// after the lock is dropped. The transparent comparison allows lookup by string_view without
// building a string.
struct CodecRegistry {
  std::mutex mutex;
  std::map<std::string, AssetCodec, std::less<>> codecs;
};

CodecRegistry& Codecs() {
  // A function-local static is built on first use, so codecs registered by static initialisers in
  // other source files find the table ready whatever the order of initialisation.
  static CodecRegistry registry;
  return registry;
}

// An object that is not an Asset casts to null, which Release ignores.
void ReleaseOwnAsset(Object& asset) { AssetStore::Release(dynamic_cast<Asset*>(&asset)); }

// The variable exists to run the registrations before main code needs them. Each name must equal
// the type's reflected name, because EncodeAsset looks codecs up by that.
[[maybe_unused]] const bool g_ownCodecs = [] {
  AssetCodecs::Register({"platform::TextAsset",
                         [](const Object& asset, BinaryWriter& w) { w.WriteBytes(dynamic_cast<const TextAsset&>(asset).bytes); },
                         [](BinaryReader& r, const std::string& path, const AssetResolver&) -> Object& {
                           auto& text = AssetStore::Make<TextAsset>(path);
                           // No length is stored: the text is everything left in the span, so a
                           // text asset never has trailing bytes.
                           text.bytes = r.ReadBytes(r.Remaining());
                           return text;
                         },
                         ReleaseOwnAsset});
  AssetCodecs::Register({"platform::Template",
                         [](const Object& asset, BinaryWriter& w) { EncodeTemplate(dynamic_cast<const Template&>(asset), w); },
                         [](BinaryReader& r, const std::string& path, const AssetResolver& resolve) -> Object& {
                           return DecodeTemplate(r, path, resolve);
                         },
                         ReleaseOwnAsset});
  return true;
}();

}  // namespace

void AssetCodecs::Register(AssetCodec codec) {
  auto& registry = Codecs();
  std::lock_guard lock(registry.mutex);
  // Copied before the codec is moved from, since both the key and the error message need it.
  const std::string name = codec.typeName;
  if (!registry.codecs.emplace(name, std::move(codec)).second) throw DuplicateKey("asset codec registered twice: " + name);
}

const AssetCodec* AssetCodecs::Find(std::string_view typeName) {
  auto& registry = Codecs();
  std::lock_guard lock(registry.mutex);
  auto it = registry.codecs.find(typeName);
  return it == registry.codecs.end() ? nullptr : &it->second;
}

bool IsAssetKind(std::string_view typeName) { return AssetCodecs::Find(typeName) != nullptr; }

// The lookup is by the object's own type name, with no fallback to a base type's codec.
void EncodeAsset(const Object& asset, BinaryWriter& writer) {
  const AssetCodec* codec = AssetCodecs::Find(asset.GetType().name);
  if (!codec) throw FormatError("no archive form for asset type " + asset.GetType().name);
  codec->encode(asset, writer);
}

Object& DecodeAsset(std::string_view typeName, std::span<const std::uint8_t> bytes, const std::string& path,
                    const AssetResolver& resolve) {
  const AssetCodec* codec = AssetCodecs::Find(typeName);
  if (!codec) throw FormatError("unknown asset type " + std::string(typeName));
  return DecodeAsset(*codec, bytes, path, resolve);
}

Object& DecodeAsset(const AssetCodec& codec, std::span<const std::uint8_t> bytes, const std::string& path,
                    const AssetResolver& resolve) {
  BinaryReader r(bytes);
  Object& asset = codec.decode(r, path, resolve);
  if (!r.AtEnd()) {
    // The codec has already made the asset by this point, so it is given back before the error is
    // raised; otherwise a failed read would leave it live in its store.
    codec.release(asset);
    throw FormatError("trailing bytes after a " + codec.typeName);
  }
  return asset;
}

// A type without a codec is passed over silently, unlike in EncodeAsset.
void ReleaseAsset(Object& asset) {
  if (const AssetCodec* codec = AssetCodecs::Find(asset.GetType().name)) codec->release(asset);
}

std::string AssetRefPath(const Object* asset) {
  if (!asset) return {};
  if (auto* own = dynamic_cast<const Asset*>(asset)) return own->Path();
  return asset->Name();
}

}  // namespace platform
