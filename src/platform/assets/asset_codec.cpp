#include "platform/assets/asset_codec.h"

#include <array>

#include "platform/core/text_format.h"

namespace platform {

namespace {

constexpr int kMaxListDepth = 8;

enum class ValueTag : std::uint8_t {
  kEmpty, kBool, kInt, kDouble, kString, kVector2, kVector3, kVector4, kQuaternion, kColor, kNode, kAsset, kList
};

void WriteV2(BinaryWriter& w, Vector2 v) { w.WriteF32(v.x); w.WriteF32(v.y); }
void WriteV3(BinaryWriter& w, Vector3 v) { w.WriteF32(v.x); w.WriteF32(v.y); w.WriteF32(v.z); }
void WriteV4(BinaryWriter& w, Vector4 v) { w.WriteF32(v.x); w.WriteF32(v.y); w.WriteF32(v.z); w.WriteF32(v.w); }
void WriteQ(BinaryWriter& w, Quaternion q) { w.WriteF32(q.x); w.WriteF32(q.y); w.WriteF32(q.z); w.WriteF32(q.w); }
void WriteC(BinaryWriter& w, Color c) { w.WriteF32(c.r); w.WriteF32(c.g); w.WriteF32(c.b); w.WriteF32(c.a); }
Vector2 ReadV2(BinaryReader& r) { const float x = r.ReadF32(); return {x, r.ReadF32()}; }
Vector3 ReadV3(BinaryReader& r) { const float x = r.ReadF32(); const float y = r.ReadF32(); return {x, y, r.ReadF32()}; }
Vector4 ReadV4(BinaryReader& r) {
  const float x = r.ReadF32(); const float y = r.ReadF32(); const float z = r.ReadF32();
  return {x, y, z, r.ReadF32()};
}
Quaternion ReadQ(BinaryReader& r) {
  const float x = r.ReadF32(); const float y = r.ReadF32(); const float z = r.ReadF32();
  return Quaternion(r.ReadF32(), x, y, z);
}
Color ReadC(BinaryReader& r) {
  const float cr = r.ReadF32(); const float g = r.ReadF32(); const float b = r.ReadF32();
  return Color(cr, g, b, r.ReadF32());
}

std::string RefPath(const Handle<Texture2D>& h) { return h ? h->Path() : std::string(); }

std::uint32_t ReadCount(BinaryReader& r, std::size_t elementSize) {
  const std::int32_t count = r.ReadI32();
  if (count < 0) throw FormatError("negative count");
  r.Require(static_cast<std::uint64_t>(count), elementSize);
  return static_cast<std::uint32_t>(count);
}

template <typename T>
Handle<T> ResolveAs(const AssetResolver& resolve, const std::string& path) {
  if (path.empty() || !resolve) return {};
  return resolve(path).template As<T>();
}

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

void CollectPaths(const TemplateValue& v, std::vector<std::string>& out) {
  if (v.kind == TemplateValue::Kind::kAsset) out.push_back(v.assetPath);
  for (const auto& e : v.list) CollectPaths(e, out);
}

std::unique_ptr<Template> DecodeTemplate(BinaryReader& r, const AssetResolver& resolve) {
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
  auto t = std::make_unique<Template>();
  t->SetNodes(std::move(nodes));
  std::vector<std::pair<std::string, Handle<Asset>>> refs;
  for (auto& path : paths) {
    Handle<Asset> asset = resolve ? resolve(path) : Handle<Asset>();
    refs.emplace_back(std::move(path), asset);
  }
  t->SetAssetRefs(std::move(refs));
  return t;
}

}  // namespace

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
    void operator()(ObjectId) { throw FormatError("a live object cannot be stored in a template"); }
    void operator()(const ValueList&) { throw FormatError("lists are stored as template lists"); }
  };
  std::visit(Visitor{w}, value.plain.Raw());
}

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
      if (depth >= kMaxListDepth) throw FormatError("template lists nested too deeply");
      v.kind = TemplateValue::Kind::kList;
      const std::uint32_t count = ReadCount(r, 1);
      for (std::uint32_t i = 0; i < count; ++i) v.list.push_back(DecodeTemplateValue(r, depth + 1));
      break;
    }
    default:
      throw FormatError("unknown value tag " + FormatInt(static_cast<int>(tag)));
  }
  return v;
}

bool IsAssetKind(std::string_view typeName) {
  static constexpr std::array<std::string_view, 9> kKinds = {
      "platform::TextAsset", "platform::Texture2D", "platform::Sprite",    "platform::SpriteAtlas", "platform::Material",
      "platform::Mesh",      "platform::Font",      "platform::AudioClip", "platform::Template"};
  for (auto kind : kKinds) {
    if (kind == typeName) return true;
  }
  return false;
}

void EncodeAsset(const Asset& asset, BinaryWriter& w) {
  if (auto* text = dynamic_cast<const TextAsset*>(&asset)) {
    w.WriteBytes(text->bytes);
  } else if (auto* texture = dynamic_cast<const Texture2D*>(&asset)) {
    w.WriteI32(texture->Width());
    w.WriteI32(texture->Height());
    w.WriteBytes(texture->Pixels());
  } else if (auto* sprite = dynamic_cast<const Sprite*>(&asset)) {
    w.WriteString7(RefPath(sprite->texture));
    WriteV4(w, sprite->rect);
    WriteV2(w, sprite->pivot);
    w.WriteF32(sprite->pixelsPerUnit);
  } else if (auto* atlas = dynamic_cast<const SpriteAtlas*>(&asset)) {
    w.WriteI32(static_cast<std::int32_t>(atlas->sprites.size()));
    for (const auto& s : atlas->sprites) w.WriteString7(s ? s->Path() : std::string());
  } else if (auto* material = dynamic_cast<const Material*>(&asset)) {
    w.WriteString7(material->shader);
    WriteC(w, material->color);
    w.WriteString7(RefPath(material->mainTexture));
    w.WriteI32(static_cast<std::int32_t>(material->floats.size()));
    for (const auto& [name, value] : material->floats) {
      w.WriteString7(name);
      w.WriteF32(value);
    }
  } else if (auto* mesh = dynamic_cast<const Mesh*>(&asset)) {
    w.WriteI32(static_cast<std::int32_t>(mesh->vertices.size()));
    for (auto v : mesh->vertices) WriteV3(w, v);
    w.WriteI32(static_cast<std::int32_t>(mesh->normals.size()));
    for (auto v : mesh->normals) WriteV3(w, v);
    w.WriteI32(static_cast<std::int32_t>(mesh->uvs.size()));
    for (auto v : mesh->uvs) WriteV2(w, v);
    w.WriteI32(static_cast<std::int32_t>(mesh->colors.size()));
    for (auto c : mesh->colors) WriteC(w, c);
    w.WriteI32(static_cast<std::int32_t>(mesh->indices.size()));
    for (auto i : mesh->indices) w.WriteU32(i);
  } else if (auto* font = dynamic_cast<const Font*>(&asset)) {
    w.WriteString7(font->family);
    w.WriteI32(font->size);
  } else if (auto* clip = dynamic_cast<const AudioClip*>(&asset)) {
    w.WriteI32(clip->frequency);
    w.WriteI32(clip->channels);
    w.WriteI32(static_cast<std::int32_t>(clip->samples.size()));
    for (float s : clip->samples) w.WriteF32(s);
  } else if (auto* t = dynamic_cast<const Template*>(&asset)) {
    EncodeTemplate(*t, w);
  } else {
    throw FormatError("no archive form for asset type " + asset.GetType().name);
  }
}

std::unique_ptr<Asset> DecodeAsset(std::string_view typeName, std::span<const std::uint8_t> bytes,
                                   const AssetResolver& resolve) {
  BinaryReader r(bytes);
  std::unique_ptr<Asset> out;
  if (typeName == "platform::TextAsset") {
    auto text = std::make_unique<TextAsset>();
    text->bytes.assign(bytes.begin(), bytes.end());
    r.Skip(bytes.size());
    out = std::move(text);
  } else if (typeName == "platform::Texture2D") {
    auto texture = std::make_unique<Texture2D>();
    const std::int32_t width = r.ReadI32();
    const std::int32_t height = r.ReadI32();
    if (width < 0 || height < 0) throw FormatError("negative texture size");
    const std::uint64_t size = static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height) * 4;
    r.Require(size);
    texture->SetPixels(width, height, r.ReadBytes(static_cast<std::size_t>(size)));
    out = std::move(texture);
  } else if (typeName == "platform::Sprite") {
    auto sprite = std::make_unique<Sprite>();
    sprite->texture = ResolveAs<Texture2D>(resolve, r.ReadString7());
    sprite->rect = ReadV4(r);
    sprite->pivot = ReadV2(r);
    sprite->pixelsPerUnit = r.ReadF32();
    out = std::move(sprite);
  } else if (typeName == "platform::SpriteAtlas") {
    auto atlas = std::make_unique<SpriteAtlas>();
    const std::uint32_t count = ReadCount(r, 1);
    for (std::uint32_t i = 0; i < count; ++i) {
      if (auto sprite = ResolveAs<Sprite>(resolve, r.ReadString7())) atlas->sprites.push_back(sprite);
    }
    out = std::move(atlas);
  } else if (typeName == "platform::Material") {
    auto material = std::make_unique<Material>();
    material->shader = r.ReadString7();
    material->color = ReadC(r);
    material->mainTexture = ResolveAs<Texture2D>(resolve, r.ReadString7());
    const std::uint32_t count = ReadCount(r, 5);
    for (std::uint32_t i = 0; i < count; ++i) {
      std::string name = r.ReadString7();
      material->floats[name] = r.ReadF32();
    }
    out = std::move(material);
  } else if (typeName == "platform::Mesh") {
    auto mesh = std::make_unique<Mesh>();
    mesh->vertices.resize(ReadCount(r, 12));
    for (auto& v : mesh->vertices) v = ReadV3(r);
    mesh->normals.resize(ReadCount(r, 12));
    for (auto& v : mesh->normals) v = ReadV3(r);
    mesh->uvs.resize(ReadCount(r, 8));
    for (auto& v : mesh->uvs) v = ReadV2(r);
    mesh->colors.resize(ReadCount(r, 16));
    for (auto& c : mesh->colors) c = ReadC(r);
    mesh->indices.resize(ReadCount(r, 4));
    for (auto& i : mesh->indices) {
      i = r.ReadU32();
      if (i >= mesh->vertices.size()) throw FormatError("mesh index past its vertices");
    }
    out = std::move(mesh);
  } else if (typeName == "platform::Font") {
    auto font = std::make_unique<Font>();
    font->family = r.ReadString7();
    font->size = r.ReadI32();
    out = std::move(font);
  } else if (typeName == "platform::AudioClip") {
    auto clip = std::make_unique<AudioClip>();
    clip->frequency = r.ReadI32();
    clip->channels = r.ReadI32();
    clip->samples.resize(ReadCount(r, 4));
    for (auto& s : clip->samples) s = r.ReadF32();
    out = std::move(clip);
  } else if (typeName == "platform::Template") {
    out = DecodeTemplate(r, resolve);
  } else {
    throw FormatError("unknown asset type " + std::string(typeName));
  }
  if (!r.AtEnd()) throw FormatError("trailing bytes after a " + std::string(typeName));
  return out;
}

}  // namespace platform
