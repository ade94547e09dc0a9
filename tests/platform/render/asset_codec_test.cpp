#include <gtest/gtest.h>

#include <map>
#include "platform/assets/asset_codec.h"
#include "platform/core/console.h"
#include "platform/core/error.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/render/sprite.h"
#include "platform/text/font.h"
#include "support/client_test.h"

namespace hrx::test {
namespace {

using platform::Bytes;

class DrawingCodecTest : public ClientTest {
 protected:
  platform::AssetResolver Resolver() {
    return [this](const std::string& path) -> platform::Handle<platform::Object> {
      auto it = known.find(path);
      return it == known.end() ? platform::Handle<platform::Object>() : it->second;
    };
  }
  Bytes Encode(const platform::Object& asset) {
    platform::BinaryWriter w;
    platform::EncodeAsset(asset, w);
    return w.Data();
  }
  std::map<std::string, platform::Handle<platform::Object>> known;
};

TEST_F(DrawingCodecTest, SpriteReadsFromBytesWrittenByHand) {
  auto& texture = platform::Texture::Create(64, 32);
  texture.SetPath("ui/atlas.png");
  known["ui/atlas.png"] = &texture;
  Bytes bytes = {12, 'u', 'i', '/', 'a', 't', 'l', 'a', 's', '.', 'p', 'n', 'g'};
  // x 8, y 4, w 16, h 16, pivot 0.5 0, 100 pixels a unit, border 2 3 4 5.
  const float values[] = {8, 4, 16, 16, 0.5f, 0, 100, 2, 3, 4, 5};
  for (float f : values) {
    const auto u = std::bit_cast<std::uint32_t>(f);
    for (int i = 0; i < 4; ++i) bytes.push_back(std::uint8_t(u >> (8 * i)));
  }
  auto& sprite =
      dynamic_cast<platform::Sprite&>(platform::DecodeAsset("platform::Sprite", bytes, "ui/star.sprite", Resolver()));
  EXPECT_EQ(sprite.GetTexture(), &texture);
  EXPECT_EQ(sprite.Area(), (platform::Rect{8, 4, 16, 16}));
  EXPECT_EQ(sprite.Pivot(), platform::Vector2(0.5f, 0));
  EXPECT_EQ(sprite.Border(), platform::Vector4(2, 3, 4, 5));
  EXPECT_EQ(sprite.Path(), "ui/star.sprite");
  EXPECT_EQ(Encode(sprite), bytes);
}

TEST_F(DrawingCodecTest, LateBoundSpriteReadsFromBytesWrittenByHandAndBindsToItsAtlas) {
  Bytes bytes = {0};  // no texture path; the area, pivot, pixels per unit and border come from the atlas
  for (float f : {0.0f, 0.0f, 0.0f, 0.0f, 0.5f, 0.5f, 100.0f, 0.0f, 0.0f, 0.0f, 0.0f}) {
    const auto u = std::bit_cast<std::uint32_t>(f);
    for (int b = 0; b < 4; ++b) bytes.push_back(std::uint8_t(u >> (8 * b)));
  }
  for (const char* text : {"HudIcons", "radar"}) {
    bytes.push_back(std::uint8_t(std::string_view(text).size()));
    for (const char* c = text; *c; ++c) bytes.push_back(std::uint8_t(*c));
  }
  auto& sprite =
      dynamic_cast<platform::Sprite&>(platform::DecodeAsset("platform::Sprite", bytes, "ui/radar.sprite", Resolver()));
  EXPECT_EQ(sprite.AtlasTag(), "HudIcons");
  EXPECT_EQ(sprite.AtlasSpriteName(), "radar");
  EXPECT_TRUE(sprite.WaitsForAtlas());
  EXPECT_EQ(sprite.GetTexture(), nullptr);
  EXPECT_EQ(Encode(sprite), bytes);

  auto& picture = platform::Texture::Create(8, 6);
  auto& atlas = platform::SpriteAtlas::Pack("HudIcons", {{"other", &picture}, {"radar", &picture}});
  platform::SpriteAtlasManager::Register("HudIcons", atlas);
  EXPECT_FALSE(sprite.WaitsForAtlas());
  EXPECT_EQ(sprite.GetTexture(), atlas.GetTexture());
  EXPECT_EQ(sprite.Area(), atlas.GetSprite("radar")->Area());
  // One made after the atlas is bound binds at once; a name the atlas lacks keeps waiting.
  EXPECT_FALSE(platform::Sprite::CreateLateBound("HudIcons", "other").WaitsForAtlas());
  EXPECT_TRUE(platform::Sprite::CreateLateBound("HudIcons", "missing").WaitsForAtlas());
  bytes.resize(bytes.size() - 15);
  bytes.push_back(0);
  bytes.push_back(0);
  EXPECT_THROW(platform::DecodeAsset("platform::Sprite", bytes, "s", Resolver()), platform::FormatError);
}

TEST_F(DrawingCodecTest, DrawingKindsSurviveARoundTrip) {
  auto& texture = platform::Texture::Create(4, 4);
  texture.SetPixel(1, 2, {10, 20, 30, 255});
  texture.SetFilter(platform::FilterMode::kPoint);
  texture.SetPath("t.png");
  auto& t2 = dynamic_cast<platform::Texture&>(platform::DecodeAsset("platform::Texture", Encode(texture), "t.png", {}));
  EXPECT_EQ(t2.GetPixel(1, 2), (platform::Color32{10, 20, 30, 255}));
  EXPECT_EQ(t2.Filter(), platform::FilterMode::kPoint);
  known["t.png"] = &t2;

  auto& material = platform::Material::Create(*platform::Shader::Find("UI/Default"));
  material.SetColor("_MaskColor", {1, 0.5f, 0, 1});
  material.SetFloat("_Cutoff", 0.25f);
  material.SetTexture("_Mask", &t2);
  material.EnableKeyword("OVERLAY");
  material.SetRenderQueue(3100);
  auto& m2 =
      dynamic_cast<platform::Material&>(platform::DecodeAsset("platform::Material", Encode(material), "m", Resolver()));
  EXPECT_EQ(m2.GetShader(), material.GetShader());
  EXPECT_EQ(m2.GetColor("_MaskColor"), (platform::Color{1, 0.5f, 0, 1}));
  EXPECT_EQ(m2.GetFloat("_Cutoff"), 0.25f);
  EXPECT_EQ(m2.GetTexture("_Mask"), &t2);
  EXPECT_TRUE(m2.IsKeywordEnabled("OVERLAY"));
  EXPECT_EQ(m2.RenderQueue(), 3100);

  auto& cube = platform::Mesh::Cube();
  auto& c2 = dynamic_cast<platform::Mesh&>(platform::DecodeAsset("platform::Mesh", Encode(cube), "cube", {}));
  EXPECT_EQ(c2.Vertices(), cube.Vertices());
  EXPECT_EQ(c2.Normals(), cube.Normals());
  EXPECT_EQ(c2.Triangles(), cube.Triangles());

  auto& font = platform::Font::Default();
  auto& f2 = dynamic_cast<platform::Font&>(platform::DecodeAsset("platform::Font", Encode(font), "f.ttf", {}));
  EXPECT_TRUE(f2.IsValid());
  EXPECT_TRUE(f2.HasGlyph(U'A'));
}

TEST_F(DrawingCodecTest, BadBytesMakeNothingOrAPlaceholder) {
  const auto before = platform::AssetStore::Count();
  // One vertex, one triangle that names vertex 7.
  platform::BinaryWriter w;
  w.WriteI32(1);
  for (int i = 0; i < 3; ++i) w.WriteF32(0);
  w.WriteI32(0);
  w.WriteI32(0);
  w.WriteI32(0);
  w.WriteI32(3);
  for (std::uint32_t i : {0u, 0u, 7u}) w.WriteU32(i);
  EXPECT_THROW(platform::DecodeAsset("platform::Mesh", w.Data(), "bad", {}), platform::FormatError);
  // A count larger than the bytes that follow.
  const Bytes huge = {0xff, 0xff, 0xff, 0x7f};
  EXPECT_THROW(platform::DecodeAsset("platform::Mesh", huge, "huge", {}), platform::Error);
  // A sprite whose texture is not there.
  const Bytes dangling = {1, 'x', 0, 0, 0, 0};
  EXPECT_THROW(platform::DecodeAsset("platform::Sprite", dangling, "s", Resolver()), platform::Error);
  EXPECT_EQ(platform::AssetStore::Count(), before);

  const auto errors = platform::Console::Count(platform::LogType::kError);
  const Bytes damaged = {0, 0, 0xff, 0xd8, 0xff, 1, 2, 3};
  auto& t = dynamic_cast<platform::Texture&>(platform::DecodeAsset("platform::Texture", damaged, "d.jpg", {}));
  EXPECT_EQ(t.Width(), 8);
  EXPECT_GT(platform::Console::Count(platform::LogType::kError), errors);
}

}  // namespace
}  // namespace hrx::test
