// The archive formats of the drawing kinds. All numbers are little-endian; text is a 7-bit length and UTF-8;
// references to other assets are their paths.
//   Texture      u8 filter, u8 wrap, the PNG or JPEG file's bytes
//   Sprite       texture path, rect (x, y, w, h), pivot (x, y), pixels per unit, border (l, b, r, t): f32 each;
//                a late-bound sprite has no texture path and ends with its atlas tag and its name in the atlas
//   SpriteAtlas  texture path, i32 count, sprite paths
//   Material     shader name, i32 queue (-1: the shader's), then i32-counted lists: keywords; colours (name,
//                4 f32); floats (name, f32); vectors (name, 4 f32); textures (name, path)
//   Mesh         i32-counted lists: vertices (3 f32), normals (3 f32), uvs (2 f32), colours (4 u8),
//                triangle indices (u32)
//   Cubemap      u8 filter, i32 face size, then the six faces from +x to -z, each an i32-counted PNG file of
//                size by size pixels (as the face is seen from inside the cube)
#include <algorithm>
#include <array>
#include <optional>
#include <string>

#include "platform/assets/asset_codec.h"
#include "platform/core/error.h"
#include "platform/render/cubemap.h"
#include "platform/render/image_codec.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/render/sprite.h"

namespace platform {

namespace {

template <typename T>
T& Resolved(const AssetResolver& resolve, const std::string& path, const char* what) {
  Handle<Object> found = resolve ? resolve(path) : Handle<Object>();
  T* asset = dynamic_cast<T*>(found.Get());
  if (!asset) throw FormatError(std::string(what) + " " + path + " is not in the archive");
  return *asset;
}

std::uint32_t Count(BinaryReader& r, std::size_t elementSize) {
  const std::int32_t n = r.ReadI32();
  if (n < 0) throw FormatError("negative count");
  r.Require(std::uint64_t(n), elementSize);
  return std::uint32_t(n);
}

void WriteCount(BinaryWriter& w, std::size_t n) { w.WriteI32(std::int32_t(n)); }
void WriteColor(BinaryWriter& w, Color c) {
  for (float f : {c.r, c.g, c.b, c.a}) w.WriteF32(f);
}
Color ReadColor(BinaryReader& r) {
  Color c;
  c.r = r.ReadF32();
  c.g = r.ReadF32();
  c.b = r.ReadF32();
  c.a = r.ReadF32();
  return c;
}

void EncodeTexture(const Object& o, BinaryWriter& w) {
  const auto& t = dynamic_cast<const Texture&>(o);
  w.WriteU8(std::uint8_t(t.Filter()));
  w.WriteU8(std::uint8_t(t.Wrap()));
  w.WriteBytes(t.EncodeToPng());
}

Object& DecodeTexture(BinaryReader& r, const std::string& path, const AssetResolver&) {
  const auto filter = r.ReadU8();
  const auto wrap = r.ReadU8();
  if (filter > 1 || wrap > 1) throw FormatError("texture sampling out of range");
  // A picture that does not decode is logged and shown as the placeholder.
  Texture& t = Texture::FromImage(r.ReadSpan(r.Remaining()), path);
  t.SetPath(path);
  t.SetFilter(FilterMode(filter));
  t.SetWrap(WrapMode(wrap));
  return t;
}

void EncodeSprite(const Object& o, BinaryWriter& w) {
  const auto& s = dynamic_cast<const Sprite&>(o);
  w.WriteString7(AssetRefPath(s.GetTexture()));
  const Rect a = s.Area();
  for (float f : {a.x, a.y, a.width, a.height, s.Pivot().x, s.Pivot().y, s.PixelsPerUnit()}) w.WriteF32(f);
  const Vector4 b = s.Border();
  for (float f : {b.x, b.y, b.z, b.w}) w.WriteF32(f);
  if (s.AtlasTag().empty()) return;
  w.WriteString7(s.AtlasTag());
  w.WriteString7(s.AtlasSpriteName());
}

Object& DecodeSprite(BinaryReader& r, const std::string& path, const AssetResolver& resolve) {
  const std::string texturePath = r.ReadString7();
  float v[11];
  for (float& f : v) f = r.ReadF32();
  if (texturePath.empty() && r.Remaining() > 0) {
    std::string tag = r.ReadString7();
    std::string name = r.ReadString7();
    if (tag.empty()) throw FormatError("late-bound sprite " + path + " names no atlas");
    return Sprite::CreateLateBound(std::move(tag), std::move(name), path);
  }
  Texture& texture = Resolved<Texture>(resolve, texturePath, "texture");
  Sprite& s = Sprite::Create(texture, {v[0], v[1], v[2], v[3]}, {v[4], v[5]}, v[6], {v[7], v[8], v[9], v[10]});
  s.SetPath(path);
  return s;
}

void EncodeAtlas(const Object& o, BinaryWriter& w) {
  const auto& a = dynamic_cast<const SpriteAtlas&>(o);
  w.WriteString7(AssetRefPath(a.GetTexture()));
  WriteCount(w, a.Sprites().size());
  for (const auto& s : a.Sprites()) w.WriteString7(AssetRefPath(s.Get()));
}

Object& DecodeAtlas(BinaryReader& r, const std::string& path, const AssetResolver& resolve) {
  Texture& texture = Resolved<Texture>(resolve, r.ReadString7(), "texture");
  const std::uint32_t n = Count(r, 1);
  std::vector<Handle<Sprite>> sprites;
  for (std::uint32_t i = 0; i < n; ++i) sprites.emplace_back(&Resolved<Sprite>(resolve, r.ReadString7(), "sprite"));
  return SpriteAtlas::FromSprites(path, texture, std::move(sprites));
}

void EncodeMaterial(const Object& o, BinaryWriter& w) {
  const auto& m = dynamic_cast<const Material&>(o);
  w.WriteString7(m.GetShader() ? m.GetShader()->Name() : "");
  w.WriteI32(m.RenderQueue() == (m.GetShader() ? m.GetShader()->State().queue : -1) ? -1 : m.RenderQueue());
  std::vector<std::string> keywords;
  for (std::size_t at = 0, next; at < m.KeywordKey().size(); at = next + 1) {
    next = m.KeywordKey().find(' ', at);
    if (next == std::string::npos) next = m.KeywordKey().size();
    keywords.push_back(m.KeywordKey().substr(at, next - at));
  }
  WriteCount(w, keywords.size());
  for (const auto& k : keywords) w.WriteString7(k);
  WriteCount(w, m.Colors().size());
  for (const auto& [name, c] : m.Colors()) {
    w.WriteString7(name);
    WriteColor(w, c);
  }
  WriteCount(w, m.Floats().size());
  for (const auto& [name, f] : m.Floats()) {
    w.WriteString7(name);
    w.WriteF32(f);
  }
  WriteCount(w, m.Vectors().size());
  for (const auto& [name, v] : m.Vectors()) {
    w.WriteString7(name);
    WriteColor(w, {v.x, v.y, v.z, v.w});
  }
  WriteCount(w, m.Textures().size());
  for (const auto& [name, t] : m.Textures()) {
    w.WriteString7(name);
    w.WriteString7(AssetRefPath(t.Get()));
  }
}

Object& DecodeMaterial(BinaryReader& r, const std::string& path, const AssetResolver& resolve) {
  const std::string shaderName = r.ReadString7();
  Shader* shader = Shader::Find(shaderName);
  if (!shader) throw FormatError("material " + path + " names the unknown shader " + shaderName);
  const std::int32_t queue = r.ReadI32();
  // Everything is read before the material is made, so that bad bytes make nothing.
  std::vector<std::string> keywords(Count(r, 1));
  for (auto& k : keywords) k = r.ReadString7();
  std::vector<std::pair<std::string, Color>> colors(Count(r, 17));
  for (auto& [name, c] : colors) {
    name = r.ReadString7();
    c = ReadColor(r);
  }
  std::vector<std::pair<std::string, float>> floats(Count(r, 5));
  for (auto& [name, f] : floats) {
    name = r.ReadString7();
    f = r.ReadF32();
  }
  std::vector<std::pair<std::string, Color>> vectors(Count(r, 17));
  for (auto& [name, v] : vectors) {
    name = r.ReadString7();
    v = ReadColor(r);
  }
  std::vector<std::pair<std::string, Texture*>> textures(Count(r, 2));
  for (auto& [name, t] : textures) {
    name = r.ReadString7();
    const std::string texturePath = r.ReadString7();
    t = texturePath.empty() ? nullptr : &Resolved<Texture>(resolve, texturePath, "texture");
  }
  Material& m = Material::Create(*shader);
  m.SetPath(path);
  if (queue >= 0) m.SetRenderQueue(queue);
  for (const auto& k : keywords) m.EnableKeyword(k);
  for (const auto& [name, c] : colors) m.SetColor(name, c);
  for (const auto& [name, f] : floats) m.SetFloat(name, f);
  for (const auto& [name, v] : vectors) m.SetVector(name, {v.r, v.g, v.b, v.a});
  for (const auto& [name, t] : textures) m.SetTexture(name, t);
  return m;
}

void EncodeMesh(const Object& o, BinaryWriter& w) {
  const auto& m = dynamic_cast<const Mesh&>(o);
  // Written as it stands, a mesh without its data or with several submeshes would come back changed.
  if (!m.IsReadable()) throw Error("mesh " + m.Name() + " is no longer readable and cannot be written");
  if (m.SubMeshCount() != 1) throw Error("mesh " + m.Name() + " has several submeshes; a mesh file holds one");
  WriteCount(w, m.Vertices().size());
  for (const auto& v : m.Vertices()) {
    for (float f : {v.x, v.y, v.z}) w.WriteF32(f);
  }
  WriteCount(w, m.Normals().size());
  for (const auto& v : m.Normals()) {
    for (float f : {v.x, v.y, v.z}) w.WriteF32(f);
  }
  WriteCount(w, m.Uvs().size());
  for (const auto& v : m.Uvs()) {
    w.WriteF32(v.x);
    w.WriteF32(v.y);
  }
  WriteCount(w, m.Colors().size());
  for (const auto& c : m.Colors()) {
    for (std::uint8_t b : {c.r, c.g, c.b, c.a}) w.WriteU8(b);
  }
  WriteCount(w, m.Triangles().size());
  for (std::uint32_t i : m.Triangles()) w.WriteU32(i);
}

Object& DecodeMesh(BinaryReader& r, const std::string& path, const AssetResolver&) {
  auto readV3 = [&](std::vector<Vector3>& out) {
    out.resize(Count(r, 12));
    for (auto& v : out) {
      v.x = r.ReadF32();
      v.y = r.ReadF32();
      v.z = r.ReadF32();
    }
  };
  std::vector<Vector3> vertices;
  std::vector<Vector3> normals;
  readV3(vertices);
  readV3(normals);
  std::vector<Vector2> uvs(Count(r, 8));
  for (auto& v : uvs) {
    v.x = r.ReadF32();
    v.y = r.ReadF32();
  }
  std::vector<Color32> colors(Count(r, 4));
  for (auto& c : colors) {
    c.r = r.ReadU8();
    c.g = r.ReadU8();
    c.b = r.ReadU8();
    c.a = r.ReadU8();
  }
  std::vector<std::uint32_t> triangles(Count(r, 4));
  for (auto& i : triangles) {
    i = r.ReadU32();
    if (i >= vertices.size()) throw FormatError("mesh " + path + " has a triangle index past its vertices");
  }
  if (triangles.size() % 3 != 0) throw FormatError("mesh " + path + " has a partial triangle");
  Mesh& m = Mesh::Create(path);
  m.SetVertices(std::move(vertices));
  m.SetNormals(std::move(normals));
  m.SetUvs(std::move(uvs));
  m.SetColors(std::move(colors));
  m.SetTriangles(std::move(triangles));
  return m;
}

void EncodeCubemap(const Object& o, BinaryWriter& w) {
  const auto& cube = dynamic_cast<const Cubemap&>(o);
  if (cube.FacePixels(CubemapFace::kPositiveX).empty()) throw Error("cube map " + cube.Name() + " has no faces");
  w.WriteU8(std::uint8_t(cube.Filter()));
  w.WriteI32(cube.Width());
  for (int i = 0; i < Cubemap::kFaceCount; ++i) {
    const auto pixels = cube.FacePixels(CubemapFace(i));
    const Bytes png = image::EncodePng({cube.Width(), cube.Width(), {pixels.begin(), pixels.end()}});
    if (png.empty()) throw Error("cube map " + cube.Name() + ": a face does not encode");
    WriteCount(w, png.size());
    w.WriteBytes(png);
  }
}

// The width and height a PNG file's header gives, read before anything is decoded so that no picture larger than a
// face is ever made; nothing for bytes that do not start as a PNG file.
std::optional<std::array<std::uint32_t, 2>> PngSize(std::span<const std::uint8_t> bytes) {
  constexpr std::uint8_t kSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  constexpr std::uint8_t kHeader[] = {0, 0, 0, 13, 'I', 'H', 'D', 'R'};
  if (bytes.size() < 24 || !std::equal(std::begin(kSignature), std::end(kSignature), bytes.begin()) ||
      !std::equal(std::begin(kHeader), std::end(kHeader), bytes.begin() + 8)) {
    return std::nullopt;
  }
  BinaryReader r(bytes.subspan(16, 8));
  const std::uint32_t width = r.ReadU32Be();
  return std::array{width, r.ReadU32Be()};
}

Object& DecodeCubemap(BinaryReader& r, const std::string& path, const AssetResolver&) {
  const auto filter = r.ReadU8();
  if (filter > 1) throw FormatError("cube map " + path + ": sampling out of range");
  const std::int32_t size = r.ReadI32();
  if (size < 1 || size > Cubemap::kMaxSize) {
    throw FormatError("cube map " + path + ": face size " + std::to_string(size) + " out of range");
  }
  // Every face is checked and decoded before the cube map is made, so that bad bytes make nothing.
  std::array<std::vector<Color32>, Cubemap::kFaceCount> faces;
  for (int i = 0; i < Cubemap::kFaceCount; ++i) {
    const std::string face = "cube map " + path + ", face " + std::to_string(i) + ": ";
    const auto bytes = r.ReadSpan(Count(r, 1));
    const auto header = PngSize(bytes);
    if (!header) throw FormatError(face + "not a PNG picture");
    const auto [width, height] = *header;
    if (width != height) throw FormatError(face + "not square");
    if (width != std::uint32_t(size)) throw FormatError(face + "not the size of the cube's faces");
    std::string error;
    auto picture = image::Decode(bytes, error);
    if (!picture) throw FormatError(face + error);
    if (picture->width != size || picture->height != size) throw FormatError(face + "decodes to another size");
    faces[std::size_t(i)] = std::move(picture->pixels);
  }
  Cubemap& cube = Cubemap::Create(size, path);
  cube.SetPath(path);
  cube.SetFilter(FilterMode(filter));
  for (int i = 0; i < Cubemap::kFaceCount; ++i) cube.SetPixels(faces[std::size_t(i)], CubemapFace(i));
  return cube;
}

void Release(Object& asset) { AssetStore::Release(dynamic_cast<Asset*>(&asset)); }

[[maybe_unused]] const bool g_registered = [] {
  AssetCodecs::Register({"platform::Texture", EncodeTexture, DecodeTexture, Release});
  AssetCodecs::Register({"platform::Sprite", EncodeSprite, DecodeSprite, Release});
  AssetCodecs::Register({"platform::SpriteAtlas", EncodeAtlas, DecodeAtlas, Release});
  AssetCodecs::Register({"platform::Material", EncodeMaterial, DecodeMaterial, Release});
  AssetCodecs::Register({"platform::Mesh", EncodeMesh, DecodeMesh, Release});
  AssetCodecs::Register({"platform::Cubemap", EncodeCubemap, DecodeCubemap, Release});
  return true;
}();

}  // namespace

}  // namespace platform
