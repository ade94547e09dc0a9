// Render targets on the offscreen display: the HDR format keeps colours above 1, temporaries are lent by their
// whole description and come back after release, a released target frees its GPU objects and is made again, and a
// texture sent to the GPU again shows its new pixels, and a texture holding YUV planes reads and draws their colours.
#include <gtest/gtest.h>

#include <algorithm>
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

struct Yuv {
  std::uint8_t y, u, v;
};

// A 4 x 4 picture, its top half `top` and its bottom half `bottom`, with its rows in memory bottom-up or, as decoders
// lay them, top-down.
platform::YuvPlanes TwoBands(Yuv top, Yuv bottom, bool fullRange, bool topDown) {
  platform::YuvPlanes planes;
  planes.Allocate(4, 4);
  planes.fullRange = fullRange;
  if (topDown) {
    for (int p = 0; p < 3; ++p) {
      planes.bottom[p] = planes.Row(p, planes.PlaneHeight(p) - 1);
      planes.stride[p] = -planes.stride[p];
    }
  }
  for (int row = 0; row < 4; ++row) {
    const Yuv c = row >= 2 ? top : bottom;
    std::fill_n(planes.Row(0, row), 4, c.y);
    std::fill_n(planes.Row(1, row / 2), 2, c.u);
    std::fill_n(planes.Row(2, row / 2), 2, c.v);
  }
  return planes;
}

TEST_F(RenderTextureTest, ATextureHoldingYuvPlanesReadsAndDrawsTheirColours) {
  using platform::Color32;
  struct Case {
    Yuv top;
    Yuv bottom;
    bool fullRange;
    bool topDown;
    Color32 topColour;
    Color32 bottomColour;
  };
  const Case cases[] = {
      {{81, 90, 240}, {145, 54, 34}, false, false, {255, 0, 0, 255}, {0, 255, 0, 255}},
      {{41, 240, 110}, {235, 128, 128}, false, true, {0, 0, 255, 255}, {255, 255, 255, 255}},
      {{16, 128, 128}, {81, 90, 240}, false, true, {0, 0, 0, 255}, {255, 0, 0, 255}},
      {{76, 85, 255}, {255, 128, 128}, true, false, {254, 0, 0, 255}, {255, 255, 255, 255}},
  };
  // A shader that samples its main texture as it is, so a texture with planes gives it their colours as RGBA; the
  // built-in unlit one converts the planes itself.
  platform::Material& plain = Fill("Test/Copy", "texture(_MainTex, vUv)");
  platform::Material& converting = platform::Material::Create(*platform::Shader::Find("Unlit/Texture"));
  RenderTexture& out = RenderTexture::GetTemporary(4, 4);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "top " << int(c.top.y) << " full " << c.fullRange << " top-down " << c.topDown);
    platform::Texture& picture = platform::Texture::Create(4, 4);
    picture.SetFilter(platform::FilterMode::kPoint);
    platform::YuvPlanes planes = TwoBands(c.top, c.bottom, c.fullRange, c.topDown);
    picture.SwapYuvPlanes(planes);
    ASSERT_TRUE(picture.HoldsYuvPlanes());
    EXPECT_TRUE(Near(picture.GetPixel(1, 3), c.topColour, 3));
    EXPECT_TRUE(Near(picture.Pixels()[0], c.bottomColour, 3));
    for (platform::Material* material : {&plain, &converting}) {
      platform::RenderPipeline::Blit(picture, &out, *material);
      out.ReadBack();
      EXPECT_TRUE(Near(out.GetPixel(1, 3), c.topColour, 3)) << material->GetShader()->Name();
      EXPECT_TRUE(Near(out.GetPixel(2, 0), c.bottomColour, 3)) << material->GetShader()->Name();
    }
    // A pixel written starts from the planes' colours, and the texture holds pixels from then on.
    picture.SetPixel(0, 0, {10, 20, 30, 255});
    EXPECT_FALSE(picture.HoldsYuvPlanes());
    EXPECT_TRUE(Near(picture.GetPixel(3, 3), c.topColour, 3));
    platform::RenderPipeline::Blit(picture, &out, converting);
    out.ReadBack();
    EXPECT_EQ(out.GetPixel(0, 0), (Color32{10, 20, 30, 255}));
    EXPECT_TRUE(Near(out.GetPixel(3, 3), c.topColour, 3));
  }
  platform::Texture& small = platform::Texture::Create(2, 2);
  platform::YuvPlanes wrong = TwoBands({}, {}, false, false);
  EXPECT_THROW(small.SwapYuvPlanes(wrong), platform::IndexError);
  EXPECT_FALSE(small.HoldsYuvPlanes());
  RenderTexture::ReleaseTemporary(out);
}

}  // namespace hrx::test
