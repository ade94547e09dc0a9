// Render targets on the offscreen display: the HDR format keeps colours above 1, temporaries are lent by their
// whole description and come back after release, a released target frees its GPU objects and is made again, and a
// texture sent to the GPU again shows its new pixels.
#include <gtest/gtest.h>

#include <vector>

#include "gfx_test.h"
#include "platform/core/error.h"
#include "platform/render/graphics.h"
#include "platform/render/material.h"
#include "platform/render/render_pipeline.h"
#include "platform/render/shader.h"
#include "platform/render/system_info.h"
#include "platform/render/texture.h"

namespace hrx::test {
namespace {

using platform::RenderTexture;
using platform::RenderTextureDescriptor;
using platform::RenderTextureFormat;

class RenderTextureTest : public GfxTest {};

// Fills a target with one colour through a shader, so that the colour may exceed what a byte holds.
platform::Material& Fill(const char* name, const char* colour) {
  const std::string fragment =
      std::string("in vec2 vUv;\nuniform sampler2D _MainTex;\nout vec4 fragColor;\nvoid main() { fragColor = ") +
      colour + "; }\n";
  platform::Shader& shader =
      platform::Shader::Register(name, platform::Shader::CommonVertexSource(), fragment,
                                 {platform::BlendMode::kOpaque, platform::CullMode::kOff, false, false});
  return platform::Material::Create(shader);
}

TEST_F(RenderTextureTest, TheHdrFormatKeepsColoursAboveOneWhereTheDeviceOffersIt) {
  ASSERT_TRUE(platform::SystemInfo::SupportsRenderTextureFormat(RenderTextureFormat::kDefaultHDR));
  RenderTexture& hdr = RenderTexture::GetTemporary(8, 8, 0, RenderTextureFormat::kDefaultHDR);
  RenderTexture& plain = RenderTexture::GetTemporary(8, 8, 0, RenderTextureFormat::kARGB32);
  EXPECT_NE(&hdr, &plain);
  EXPECT_EQ(hdr.MadeFormat(), RenderTextureFormat::kDefaultHDR);
  platform::Texture& white = platform::Texture::Create(1, 1);
  platform::Material& bright = Fill("Test/Bright", "vec4(2.0, 0.5, 0.0, 1.0)");
  platform::Material& halve = Fill("Test/Halve", "texture(_MainTex, vUv) * 0.5");
  // Written as 2 and halved on the way out: the HDR target gives 1, the 8-bit one (clamped to 1 first) 0.5.
  for (RenderTexture* target : {&hdr, &plain}) {
    platform::RenderPipeline::Blit(white, target, bright);
    RenderTexture& out = RenderTexture::GetTemporary(8, 8);
    platform::RenderPipeline::Blit(*target, &out, halve);
    out.ReadBack();
    EXPECT_NEAR(out.GetPixel(4, 4).r, target == &hdr ? 255 : 128, 2);
    EXPECT_NEAR(out.GetPixel(4, 4).g, 64, 2);
    RenderTexture::ReleaseTemporary(out);
  }
  hdr.ReadBack();  // floats read back, clamped into the bytes
  EXPECT_EQ(hdr.GetPixel(0, 0).r, 255);
}

TEST_F(RenderTextureTest, TemporariesAreLentByTheirDescriptionAndReturnedAfterRelease) {
  const RenderTextureDescriptor half{64, 32, RenderTextureFormat::kARGB32, 0, 1};
  RenderTexture& a = RenderTexture::GetTemporary(half);
  RenderTexture& b = RenderTexture::GetTemporary(half);
  EXPECT_NE(&a, &b);  // both lent
  EXPECT_EQ(a.Descriptor(), half);
  RenderTexture::ReleaseTemporary(a);
  EXPECT_EQ(&RenderTexture::GetTemporary(half), &a);
  RenderTextureDescriptor deep = half;
  deep.depthBufferBits = 24;
  RenderTexture& c = RenderTexture::GetTemporary(deep);
  EXPECT_NE(&c, &a);
  EXPECT_NE(&c, &b);
  EXPECT_EQ(c.DepthBits(), 24);
}

TEST_F(RenderTextureTest, AReleasedTargetFreesItsGpuObjectsAndIsMadeAgainOnUse) {
  RenderTexture& target = RenderTexture::Create(16, 16, 0, "released");
  platform::Texture& white = platform::Texture::Create(1, 1);
  platform::Material& green = Fill("Test/Green", "vec4(0.0, 1.0, 0.0, 1.0)");
  platform::RenderPipeline::Blit(white, &target, green);
  EXPECT_TRUE(target.IsCreated());
  target.Release();
  EXPECT_FALSE(target.IsCreated());
  target.ReadBack();  // made again, cleared
  EXPECT_EQ(target.GetPixel(8, 8).g, 0);
  platform::RenderPipeline::Blit(white, &target, green);
  target.ReadBack();
  EXPECT_EQ(target.GetPixel(8, 8).g, 255);
}

TEST_F(RenderTextureTest, ColoursGoBetweenGammaAndLinearSpaceOnTheStandardCurve) {
  EXPECT_NEAR(platform::GammaToLinearSpace(0.5f), 0.214f, 1e-3f);
  EXPECT_NEAR(platform::GammaToLinearSpace(0.02f), 0.02f / 12.92f, 1e-6f);  // the straight foot of the curve
  EXPECT_EQ(platform::GammaToLinearSpace(1), 1);
  for (float v : {0.0f, 0.01f, 0.3f, 0.9f})
    EXPECT_NEAR(platform::LinearToGammaSpace(platform::GammaToLinearSpace(v)), v, 1e-5f);
}

}  // namespace
// A texture sent to the GPU again shows what it holds now: refilled in place after its pixels changed (by copy or by
// exchange), and given new storage after a resize.
TEST_F(RenderTextureTest, ATextureSentAgainShowsItsNewPixels) {
  using platform::Color32;
  platform::Texture& picture = platform::Texture::Create(4, 4);
  platform::Material& copy = Fill("Test/Copy", "texture(_MainTex, vUv)");
  RenderTexture& out = RenderTexture::GetTemporary(4, 4);
  const auto shown = [&] {
    platform::RenderPipeline::Blit(picture, &out, copy);
    out.ReadBack();
    return out.GetPixel(2, 2);
  };
  const Color32 red{255, 0, 0, 255};
  const Color32 green{0, 255, 0, 255};
  const Color32 blue{0, 0, 255, 255};
  picture.SetPixels(std::vector<Color32>(16, red));
  EXPECT_EQ(shown(), red);
  std::vector<Color32> next(16, green);
  picture.SwapPixels(next);
  EXPECT_EQ(next.front(), red) << "the former pixels come back";
  EXPECT_EQ(shown(), green);
  picture.Resize(8, 8);
  picture.SetPixels(std::vector<Color32>(64, blue));
  EXPECT_EQ(shown(), blue);
  std::vector<Color32> wrong(3);
  EXPECT_THROW(picture.SwapPixels(wrong), platform::IndexError);
  EXPECT_EQ(wrong.size(), 3u);
  RenderTexture::ReleaseTemporary(out);
}

}  // namespace hrx::test
