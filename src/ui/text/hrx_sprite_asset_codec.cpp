// Sprite assets travel in archives as: i32 id, u8 static flag, the texture's path (empty for none), an i32 count of
// groups, and per group its tag, f32 width, f32 size, i32 y offset, i32 x offset and an i32 count of sprites; per
// sprite i32 id, name, f32 pivot (x, y), f32 rect (x, y, w, h), the sprite's path (empty for none), tag and four
// corners' texture coordinates (u, v) in f32. Numbers are little-endian, text a 7-bit length and UTF-8.
#include "platform/assets/asset_codec.h"
#include "platform/core/error.h"
#include "ui/text/hrx_text_manager.h"

namespace HRX::UI {
namespace {

// The fewest bytes a group and a sprite can take, so a count can be checked against what is left.
constexpr std::size_t kGroupBytes = 1 + 4 * 5;
constexpr std::size_t kSpriteBytes = 4 + 1 + 4 * 6 + 1 + 1 + 4 * 8;

std::uint32_t Count(platform::BinaryReader& reader, std::size_t elementSize, const char* what) {
  const std::int32_t n = reader.ReadI32();
  if (n < 0 || std::uint64_t(n) * elementSize > reader.Remaining()) {
    throw platform::FormatError(std::string("a sprite asset with ") + std::to_string(n) + " " + what);
  }
  return std::uint32_t(n);
}

template <typename T>
platform::Handle<T> Reference(const platform::AssetResolver& resolve, const std::string& path, const char* what) {
  if (path.empty()) return {};
  platform::Handle<platform::Object> found = resolve ? resolve(path) : platform::Handle<platform::Object>();
  T* asset = dynamic_cast<T*>(found.Get());
  if (!asset) throw platform::FormatError(std::string(what) + " " + path + " is not in the archive");
  return asset;
}

void Encode(const platform::Object& object, platform::BinaryWriter& w) {
  const auto& asset = dynamic_cast<const HRXSpriteAsset&>(object);
  w.WriteI32(asset.SpriteId);
  w.WriteBool(asset.IsStatic);
  w.WriteString7(asset.TexSource ? platform::AssetRefPath(asset.TexSource.Get()) : std::string());
  w.WriteI32(std::int32_t(asset.ListSpriteGroup.size()));
  for (const SpriteInforGroup& g : asset.ListSpriteGroup) {
    w.WriteString7(g.Tag);
    w.WriteF32(g.Width);
    w.WriteF32(g.Size);
    w.WriteI32(g.YOffset);
    w.WriteI32(g.XOffset);
    w.WriteI32(std::int32_t(g.ListSpriteInfor.size()));
    for (const SpriteInfor& s : g.ListSpriteInfor) {
      w.WriteI32(s.Id);
      w.WriteString7(s.Name);
      for (float f : {s.Pivot.x, s.Pivot.y, s.Rect.x, s.Rect.y, s.Rect.width, s.Rect.height}) w.WriteF32(f);
      w.WriteString7(s.Sprite ? platform::AssetRefPath(s.Sprite.Get()) : std::string());
      w.WriteString7(s.Tag);
      for (const platform::Vector2& uv : s.Uv) {
        w.WriteF32(uv.x);
        w.WriteF32(uv.y);
      }
    }
  }
}

platform::Object& Decode(platform::BinaryReader& r, const std::string& path, const platform::AssetResolver& resolve) {
  const std::int32_t id = r.ReadI32();
  const bool isStatic = r.ReadBool();
  const platform::Handle<platform::Texture> texture =
      Reference<platform::Texture>(resolve, r.ReadString7(), "texture");
  std::vector<SpriteInforGroup> groups(Count(r, kGroupBytes, "groups"));
  for (SpriteInforGroup& g : groups) {
    g.Tag = r.ReadString7();
    g.Width = r.ReadF32();
    g.Size = r.ReadF32();
    g.YOffset = r.ReadI32();
    g.XOffset = r.ReadI32();
    g.ListSpriteInfor.resize(Count(r, kSpriteBytes, "sprites in a group"));
    for (SpriteInfor& s : g.ListSpriteInfor) {
      s.Id = r.ReadI32();
      s.Name = r.ReadString7();
      float v[6];
      for (float& f : v) f = r.ReadF32();
      s.Pivot = {v[0], v[1]};
      s.Rect = {v[2], v[3], v[4], v[5]};
      s.Sprite = Reference<platform::Sprite>(resolve, r.ReadString7(), "sprite");
      s.Tag = r.ReadString7();
      for (platform::Vector2& uv : s.Uv) {
        uv.x = r.ReadF32();
        uv.y = r.ReadF32();
      }
    }
  }
  auto& asset = platform::AssetStore::Make<HRXSpriteAsset>(path);
  asset.SpriteId = id;
  asset.IsStatic = isStatic;
  asset.TexSource = texture;
  asset.ListSpriteGroup = std::move(groups);
  return asset;
}

[[maybe_unused]] const bool gRegistered = [] {
  platform::AssetCodecs::Register({std::string(platform::TypeOf<HRXSpriteAsset>().name), Encode, Decode,
                                   [](platform::Object& asset) {
                                     platform::AssetStore::Release(dynamic_cast<platform::Asset*>(&asset));
                                   }});
  return true;
}();

}  // namespace
}  // namespace HRX::UI
