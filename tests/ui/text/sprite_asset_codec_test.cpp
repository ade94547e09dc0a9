// The archive form of a sprite asset, read from bytes written out by hand and written back; damaged bytes are
// refused without allocating what a count claims.
#include <gtest/gtest.h>

#include <string_view>

#include "platform/assets/asset_codec.h"
#include "platform/core/error.h"
#include "platform/render/texture.h"
#include "support/client_test.h"
#include "ui/text/hrx_text_manager.h"

namespace hrx::test {
namespace {

using SpriteAssetCodecTest = ClientTest;

// Id 3, static, texture "t.png"; one group "coin" (width 1.5, size 20, y offset 2, x offset -1) of one sprite (id 4,
// name "c", pivot (0.5, 0.5), rect (0, 0, 32, 32), no sprite asset, tag "coin", corners (0,0) (0.5,0) (0.5,1) (0,1)).
constexpr std::string_view kAsset{
    "\x03\0\0\0"
    "\x01"
    "\x05t.png"
    "\x01\0\0\0"
    "\x04" "coin"
    "\0\0\xC0\x3F"
    "\0\0\xA0\x41"
    "\x02\0\0\0"
    "\xFF\xFF\xFF\xFF"
    "\x01\0\0\0"
    "\x04\0\0\0"
    "\x01" "c"
    "\0\0\0\x3F\0\0\0\x3F"
    "\0\0\0\0\0\0\0\0\0\0\0\x42\0\0\0\x42"
    "\x00"
    "\x04" "coin"
    "\0\0\0\0\0\0\0\0"
    "\0\0\0\x3F\0\0\0\0"
    "\0\0\0\x3F\0\0\x80\x3F"
    "\0\0\0\0\0\0\x80\x3F",
    108};

std::span<const std::uint8_t> Span(std::string_view bytes) {
  return {reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()};
}

TEST_F(SpriteAssetCodecTest, ReadsHandWrittenBytesAndWritesThemBack) {
  auto& texture = platform::Texture::Create(64, 32);
  const platform::AssetResolver resolve = [&texture](const std::string& path) {
    return path == "t.png" ? platform::Handle<platform::Object>(&texture) : platform::Handle<platform::Object>();
  };
  texture.SetPath("t.png");
  auto& asset = dynamic_cast<HRX::UI::HRXSpriteAsset&>(
      platform::DecodeAsset("HRX::UI::HRXSpriteAsset", Span(kAsset), "UI/Icons.asset", resolve));
  EXPECT_EQ(asset.SpriteId, 3);
  EXPECT_TRUE(asset.IsStatic);
  EXPECT_EQ(asset.TexSource.Get(), &texture);
  ASSERT_EQ(asset.ListSpriteGroup.size(), 1u);
  const HRX::UI::SpriteInforGroup& g = asset.ListSpriteGroup[0];
  EXPECT_EQ(g.Tag, "coin");
  EXPECT_EQ(g.Width, 1.5f);
  EXPECT_EQ(g.Size, 20);
  EXPECT_EQ(g.YOffset, 2);
  EXPECT_EQ(g.XOffset, -1);
  ASSERT_EQ(g.ListSpriteInfor.size(), 1u);
  const HRX::UI::SpriteInfor& s = g.ListSpriteInfor[0];
  EXPECT_EQ(s.Id, 4);
  EXPECT_EQ(s.Name, "c");
  EXPECT_EQ(s.Rect.width, 32);
  EXPECT_FALSE(s.Sprite);
  EXPECT_EQ(s.Uv[2], (platform::Vector2{0.5f, 1}));

  platform::BinaryWriter writer;
  platform::EncodeAsset(asset, writer);
  const auto written = writer.Take();
  EXPECT_EQ(std::string_view(reinterpret_cast<const char*>(written.data()), written.size()), kAsset);
}

TEST_F(SpriteAssetCodecTest, RefusesDamage) {
  auto& texture = platform::Texture::Create(8, 8);
  const platform::AssetResolver resolve = [&texture](const std::string& path) {
    return path == "t.png" ? platform::Handle<platform::Object>(&texture) : platform::Handle<platform::Object>();
  };
  std::string huge(kAsset.substr(0, 11));
  huge += std::string("\xFF\xFF\xFF\x7F", 4);  // two thousand million groups
  std::string missing(kAsset);
  missing[6] = 'x';  // "x.png" is not in the archive
  std::string trailing = std::string(kAsset) + "?";
  for (const std::string& bytes : {std::string(kAsset.substr(0, 60)), huge, missing, trailing}) {
    EXPECT_THROW(platform::DecodeAsset("HRX::UI::HRXSpriteAsset", Span(bytes), "UI/Bad.asset", resolve),
                 platform::FormatError);
  }
}

}  // namespace
}  // namespace hrx::test
