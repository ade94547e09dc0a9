/*
 * Checks the stored byte form of sprites, textures, materials, meshes, fonts and cube maps, both
 * by decoding records and by encoding assets back. Records laid out by hand pin the exact layout,
 * while round trips only show that encoder and decoder agree with each other. References between
 * assets travel as paths, so a test must put the target in the fixture's map before it decodes a
 * record that names it. The failure tests compare the asset store's count before and after, to
 * show that a refused record leaves no half-made asset behind.
 */
#include <gtest/gtest.h>

#include <map>
#include "platform/assets/asset_codec.h"
#include "platform/core/console.h"
#include "platform/core/error.h"
#include "platform/render/cubemap.h"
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
  // The returned function looks in the map when it is called, so entries added later are still
  // found. It holds the fixture's address and must not outlive the test. An unknown path gives an
  // empty handle, which leaves the decoder to decide what a missing reference means.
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
  // Assets that a decoded record may refer to, keyed by the exact path text written in the record.
  std::map<std::string, platform::Handle<platform::Object>> known;
};

TEST_F(DrawingCodecTest, SpriteReadsFromBytesWrittenByHand) {
  auto& texture = platform::Texture::Create(64, 32);
  texture.SetPath("ui/atlas.png");
  known["ui/atlas.png"] = &texture;
  // A counted string: the leading 12 is the number of characters in the path, with no terminator
  // after them.
  Bytes bytes = {12, 'u', 'i', '/', 'a', 't', 'l', 'a', 's', '.', 'p', 'n', 'g'};
  // x 8, y 4, w 16, h 16, pivot 0.5 0, 100 pixels a unit, border 2 3 4 5.
  const float values[] = {8, 4, 16, 16, 0.5f, 0, 100, 2, 3, 4, 5};
  for (float f : values) {
    // Takes the bits of the float and writes them lowest byte first, whatever the byte order of
    // the machine. For example 8.0f is 0x41000000 and goes out as 00 00 00 41.
    const auto u = std::bit_cast<std::uint32_t>(f);
    for (int i = 0; i < 4; ++i) bytes.push_back(std::uint8_t(u >> (8 * i)));
  }
  // A cast to a reference throws when the decoder made another kind of asset, so the test fails
  // here rather than on a null pointer.
  auto& sprite =
      dynamic_cast<platform::Sprite&>(platform::DecodeAsset("platform::Sprite", bytes, "ui/star.sprite", Resolver()));
  EXPECT_EQ(sprite.GetTexture(), &texture);
  EXPECT_EQ(sprite.Area(), (platform::Rect{8, 4, 16, 16}));
  EXPECT_EQ(sprite.Pivot(), platform::Vector2(0.5f, 0));
  EXPECT_EQ(sprite.Border(), platform::Vector4(2, 3, 4, 5));
  EXPECT_EQ(sprite.Path(), "ui/star.sprite");
  // Encoding must give back the same bytes, which pins the writer to the hand-written layout as
  // well as the reader.
  EXPECT_EQ(Encode(sprite), bytes);
}

TEST_F(DrawingCodecTest, LateBoundSpriteReadsFromBytesWrittenByHandAndBindsToItsAtlas) {
  Bytes bytes = {0};  // no texture path; the area, pivot, pixels per unit and border come from the atlas
  for (float f : {0.0f, 0.0f, 0.0f, 0.0f, 0.5f, 0.5f, 100.0f, 0.0f, 0.0f, 0.0f, 0.0f}) {
    const auto u = std::bit_cast<std::uint32_t>(f);
    for (int b = 0; b < 4; ++b) bytes.push_back(std::uint8_t(u >> (8 * b)));
  }
  // The atlas tag and the sprite's name follow the floats as two counted strings. The whole record
  // is 1 + 44 + 9 + 6 = 60 bytes.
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
  // The sprite decoded above is not decoded again: registering the atlas has to reach sprites that
  // are already waiting for that tag.
  platform::SpriteAtlasManager::Register("HudIcons", atlas);
  EXPECT_FALSE(sprite.WaitsForAtlas());
  EXPECT_EQ(sprite.GetTexture(), atlas.GetTexture());
  EXPECT_EQ(sprite.Area(), atlas.GetSprite("radar")->Area());
  // One made after the atlas is bound binds at once; a name the atlas lacks keeps waiting.
  EXPECT_FALSE(platform::Sprite::CreateLateBound("HudIcons", "other").WaitsForAtlas());
  EXPECT_TRUE(platform::Sprite::CreateLateBound("HudIcons", "missing").WaitsForAtlas());
  // Cuts off both strings, 1 + 8 and 1 + 5 bytes, and the two zeros put empty ones in their place.
  // A record with neither a texture path nor an atlas to wait for must be refused.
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
  // The path now leads to the decoded copy, which is also the texture the material gets below. The
  // record cannot carry a pointer, so finding &t2 again shows that the reference went through the
  // resolver.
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
  // Taken before the first bad record, so the comparison further down covers all three refusals
  // together.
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
  // The four bytes are the count 2147483647, lowest byte first, with nothing after it. The reader
  // has to fail with its own error instead of trying to make room for that many vertices.
  EXPECT_THROW(platform::DecodeAsset("platform::Mesh", huge, "huge", {}), platform::Error);
  // A sprite whose texture is not there.
  const Bytes dangling = {1, 'x', 0, 0, 0, 0};
  EXPECT_THROW(platform::DecodeAsset("platform::Sprite", dangling, "s", Resolver()), platform::Error);
  EXPECT_EQ(platform::AssetStore::Count(), before);

  const auto errors = platform::Console::Count(platform::LogType::kError);
  // The bytes from the third on start like a JPEG file but hold no picture. Unlike the records
  // above this must not throw: a texture 8 pixels wide stands in and an error is logged.
  const Bytes damaged = {0, 0, 0xff, 0xd8, 0xff, 1, 2, 3};
  auto& t = dynamic_cast<platform::Texture&>(platform::DecodeAsset("platform::Texture", damaged, "d.jpg", {}));
  EXPECT_EQ(t.Width(), 8);
  EXPECT_GT(platform::Console::Count(platform::LogType::kError), errors);
}

// A cube map of 2 x 2 faces, each pixel its own colour so that a face or row read in the wrong place shows.
platform::Color32 CubePixel(int face, int x, int y) {
  // The values stay within a byte for the faces and sizes used here: face 5 gives red 200, and x 3
  // in a 4 x 4 picture gives green 250.
  return {std::uint8_t(40 * face), std::uint8_t(100 + 50 * x), std::uint8_t(100 + 50 * y), 255};
}

Bytes CubeFacePng(int face, int width = 2, int height = 2) {
  auto& picture = platform::Texture::Create(width, height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) picture.SetPixel(x, y, CubePixel(face, x, y));
  }
  return picture.EncodeToPng();
}

void AppendI32(Bytes& out, std::int32_t v) {
  // The cast to unsigned comes before the shift so that negative values keep their bit pattern: -2
  // is written as fe ff ff ff.
  for (int i = 0; i < 4; ++i) out.push_back(std::uint8_t(std::uint32_t(v) >> (8 * i)));
}

// The record as it is laid out: filter, face size, then six counted PNG files.
Bytes CubeRecord(std::uint8_t filter, std::int32_t size, const std::vector<Bytes>& faces) {
  Bytes out = {filter};
  AppendI32(out, size);
  for (const Bytes& face : faces) {
    AppendI32(out, std::int32_t(face.size()));
    out.insert(out.end(), face.begin(), face.end());
  }
  return out;
}

std::vector<Bytes> CubeFaces() {
  std::vector<Bytes> faces;
  for (int i = 0; i < platform::Cubemap::kFaceCount; ++i) faces.push_back(CubeFacePng(i));
  return faces;
}

TEST_F(DrawingCodecTest, CubeMapReadsFromBytesWrittenByHandFaceByFace) {
  const Bytes bytes = CubeRecord(0, 2, CubeFaces());
  auto& cube = dynamic_cast<platform::Cubemap&>(platform::DecodeAsset("platform::Cubemap", bytes, "env/sky.cube", {}));
  EXPECT_EQ(cube.Path(), "env/sky.cube");
  EXPECT_EQ(cube.Width(), 2);
  EXPECT_EQ(cube.Filter(), platform::FilterMode::kPoint);
  for (int face = 0; face < platform::Cubemap::kFaceCount; ++face) {
    for (int y = 0; y < 2; ++y) {
      for (int x = 0; x < 2; ++x) {
        EXPECT_EQ(cube.GetPixel(platform::CubemapFace(face), x, y), CubePixel(face, x, y)) << face << " " << x << y;
      }
    }
  }
  // Holds only if each face is written back as the same PNG file, byte for byte.
  EXPECT_EQ(Encode(cube), bytes);
}

TEST_F(DrawingCodecTest, BadCubeMapRecordsAreRefusedAndMakeNothing) {
  // Starts from six good faces each time and swaps one, so a case is wrong in that face alone and
  // the message must name its number.
  const auto with = [](int at, Bytes face) {
    auto faces = CubeFaces();
    faces[std::size_t(at)] = std::move(face);
    return faces;
  };
  Bytes damaged = CubeFacePng(3);
  // A PNG signature takes 8 bytes and the header chunk 25, so 40 bytes keep the width and height
  // but cut into the chunk after them.
  damaged.resize(40);  // the header stands, the picture does not
  Bytes claimsHuge = CubeFacePng(1);
  // Offsets 16 and 20 hold the highest bytes of the width and the height, after the signature and
  // the chunk's length and type.
  for (std::size_t i : {16u, 20u}) claimsHuge[i] = 0x7f;  // 2 billion pixels a side, with the checksum now wrong
  // Has the right size, so that only the file format can be the reason for refusing it.
  auto& jpeg = platform::Texture::Create(2, 2);
  auto five = CubeFaces();
  five.pop_back();
  struct Case {
    const char* what;
    Bytes bytes;
    // Text that must occur somewhere in the error. An empty string is found in any message, so
    // that case only asks for an error.
    const char* message;
  };
  const Case cases[] = {
      {"sampling", CubeRecord(2, 2, CubeFaces()), "sampling out of range"},
      {"no size", CubeRecord(0, 0, CubeFaces()), "face size 0 out of range"},
      {"too large", CubeRecord(0, platform::Cubemap::kMaxSize + 1, CubeFaces()), "out of range"},
      {"negative size", CubeRecord(0, -2, CubeFaces()), "out of range"},
      {"five faces", CubeRecord(0, 2, five), ""},
      {"not a picture", CubeRecord(0, 2, with(2, Bytes(30, 7))), "face 2: not a PNG picture"},
      {"a JPEG", CubeRecord(0, 2, with(0, jpeg.EncodeToJpg())), "face 0: not a PNG picture"},
      {"not square", CubeRecord(0, 2, with(4, CubeFacePng(4, 2, 3))), "face 4: not square"},
      {"another size", CubeRecord(0, 2, with(5, CubeFacePng(5, 4, 4))), "face 5: not the size"},
      {"claims a huge size", CubeRecord(0, 2, with(1, claimsHuge)), "face 1: not the size"},
      {"damaged picture", CubeRecord(0, 2, with(3, damaged)), "face 3:"},
  };
  // A count past the end of the bytes.
  Bytes truncated = CubeRecord(0, 2, {});
  // Announces a first face of 1073741824 bytes where the record ends.
  AppendI32(truncated, 1 << 30);
  // Must come after the cases are built, because making their pictures creates textures too.
  const auto before = platform::AssetStore::Count();
  EXPECT_THROW(platform::DecodeAsset("platform::Cubemap", truncated, "short.cube", {}), platform::Error);
  for (const Case& c : cases) {
    try {
      platform::DecodeAsset("platform::Cubemap", c.bytes, "bad.cube", {});
      // Records the failure without leaving the loop, so the remaining cases still run.
      ADD_FAILURE() << c.what << " was read";
    } catch (const platform::Error& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << c.what << ": " << e.what();
    }
  }
  EXPECT_EQ(platform::AssetStore::Count(), before);
  EXPECT_THROW(platform::Cubemap::Create(0), platform::Error);
  EXPECT_THROW(platform::Cubemap::Create(platform::Cubemap::kMaxSize + 1), platform::Error);
}

}  // namespace
}  // namespace hrx::test
