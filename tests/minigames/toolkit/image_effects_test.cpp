// The Lua library's image effects over a lit test scene on the offscreen display, drawn with the sample content's
// shaders: bloom spreads light beyond what is bright, ambient occlusion darkens where solids meet the ground, and an
// outline rings the outlined object in its colour. The values the effects hand their shaders are checked against the
// numbers they must reach.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "gfx_test.h"
#include "log_capture.h"
#include "minigames/toolkit/lua/image_effects.h"
#include "platform/io/files.h"
#include "platform/render/display.h"
#include "platform/render/renderers.h"
#include "platform/render/shader.h"
#include "platform/render/system_info.h"

namespace hrx::test {
namespace {

namespace Fx = RaruzaDevi::lib_Tavrin::ImageEffects;
using platform::SceneObject;

// Registers a fragment shader from the sample content under "Test/" plus its file name, paired
// with the common vertex source. A missing file marks the test as failed but does not stop it: an
// empty source is registered, so the caller still gets a reference, and later pixel checks may
// fail as a consequence.
platform::Shader& ContentShader(const std::string& file, platform::ShaderState state) {
  const auto source =
      platform::ReadFileText(std::filesystem::path(HRX_SOURCE_DIR) / "sample/content/minigames/image_effects" / file);
  EXPECT_TRUE(source.has_value()) << file;
  return platform::Shader::Register("Test/" + file, platform::Shader::CommonVertexSource(), source.value_or(""), state);
}

// Used for the shaders that work on the whole picture. The outline buffer's shader takes the
// default state instead, as it draws scene objects.
constexpr platform::ShaderState kScreenPass{platform::BlendMode::kOpaque, platform::CullMode::kOff, false, false};

// The sum runs from 0 to 765 and leaves out alpha, so a margin of 30 in the tests means about 10
// per channel.
int Brightness(platform::Color32 c) { return c.r + c.g + c.b; }

// Sets up one small scene that the tests share in shape, not in state: it is built anew for each
// test. Tests draw it plain, remember some pixels, add an effect to the camera's object and
// compare, so sampled points depend on the positions and colours chosen here.
class ImageEffectsTest : public GfxTest {
 protected:
  void SetUp() override {
    GfxTest::SetUp();
    eye = &SceneObject::Create("Camera");
    eye->Transform().SetPosition({0, 5, -7});
    eye->Transform().LookAt({0, 0.3f, 0});
    camera = &eye->AddComponent<platform::Camera>();
    camera->backgroundColor = platform::Color::FromBytes(24, 30, 48);
    auto& light = SceneObject::Create("Light");
    light.Transform().SetLocalEulerAngles({50, -30, 0});
    light.AddComponent<platform::Light>().intensity = 0.6f;  // the lit ground stays below the bloom's threshold
    auto& ground = SceneObject::Create("Ground");
    // The cube is 1 high and centred at -0.5, which puts the ground's surface at y = 0. The crate
    // and the pillar, centred at 0.5, therefore stand exactly on it.
    ground.Transform().SetPosition({0, -0.5f, 0});
    ground.Transform().SetLocalScale({12, 1, 12});
    Solid(ground, platform::Color::FromBytes(214, 205, 182), "Lit/Diffuse");
    crate = &Box("Crate", {-1.6f, 0.5f, 0}, platform::Color::FromBytes(199, 84, 66));
    Box("Pillar", {1.5f, 0.5f, 0.8f}, platform::Color::FromBytes(51, 153, 158));
    // Unlit white does not depend on the light, so the lamp stays above the bloom's threshold of
    // 0.9 while the lit surfaces stay below it.
    lamp = &Box("Lamp", {0.2f, 0.6f, -1.4f}, platform::Color::White(), "Unlit/Texture");
    lamp->Transform().SetLocalScale({0.6f, 0.6f, 0.6f});
  }

  // Gives each object a material of its own, so colouring one leaves the others as they are. The
  // shader name must be registered already, because the result of Find is dereferenced unchecked.
  platform::MeshRenderer& Solid(SceneObject& object, platform::Color color, const char* shader) {
    auto& r = object.AddComponent<platform::MeshRenderer>();
    r.mesh = &platform::Mesh::Cube();
    auto& m = platform::Material::Create(*platform::Shader::Find(shader));
    m.SetColor(color);
    r.material = &m;
    return r;
  }
  SceneObject& Box(const char* name, platform::Vector3 at, platform::Color color, const char* shader = "Lit/Diffuse") {
    auto& o = SceneObject::Create(name);
    o.Transform().SetPosition(at);
    Solid(o, color, shader);
    return o;
  }
  // Drops the depth and keeps the pixel position. The y axis points up, so adding to y moves
  // towards the top of the picture.
  platform::Vector2 ScreenOf(platform::Vector3 world) const {
    const platform::Vector3 p = camera->WorldToScreenPoint(world);
    return {p.x, p.y};
  }
  // Fractions are cut off, not rounded, and the point has to lie inside the picture.
  platform::Color32 PixelAt(platform::Vector2 p) const { return Pixel(int(p.x), int(p.y)); }

  SceneObject* eye = nullptr;
  platform::Camera* camera = nullptr;
  SceneObject* crate = nullptr;
  SceneObject* lamp = nullptr;
};

TEST_F(ImageEffectsTest, BloomSpreadsTheBrightLampIntoItsSurroundings) {
  // The plain picture comes first, and its pixels are copied before the effect exists, as the next
  // Draw replaces them.
  Draw();
  Keep("image_effect_plain");
  const platform::Vector2 lampAt = ScreenOf(lamp->Transform().Position());
  const platform::Vector2 beside = lampAt + platform::Vector2(0, 40);  // background above the lamp
  // Eight pixels in from the left and top edges, far enough from the lamp that its glow must not
  // reach it.
  const platform::Vector2 far{8, float(kHeight - 8)};
  const auto plainBeside = PixelAt(beside);
  const auto plainFar = PixelAt(far);

  auto& bloom = eye->AddComponent<Fx::Bloom_Opaque>();
  bloom.material = &platform::Material::Create(ContentShader("bloom.frag", kScreenPass));
  bloom.BloomThreshold = 0.9f;
  bloom.BloomAmount = 4;
  Draw();
  Keep("image_effect_bloom");
  // The pyramid is kept in floating point where the device draws into it, else in 8 bits as RGBM.
  const bool hdr = platform::SystemInfo::SupportsRenderTextureFormat(platform::RenderTextureFormat::kDefaultHDR);
  EXPECT_EQ(bloom.rgbm, !hdr);
  EXPECT_EQ(bloom.material->IsKeywordEnabled("_USE_RGBM"), !hdr);
  EXPECT_GT(Brightness(PixelAt(beside)), Brightness(plainBeside) + 30) << "the lamp glows past its edge";
  EXPECT_TRUE(Near(PixelAt(far), plainFar, 8)) << "dark corners stay dark";
  EXPECT_GE(PixelAt(lampAt).r, 250);

  // Nothing to spread: the picture passes unchanged.
  bloom.BloomDiffusion = 0;
  bloom.BloomAmount = 0;
  Draw();
  // A tolerance of 2 leaves room for rounding on the way through the effect's passes, but not for
  // any visible glow.
  EXPECT_TRUE(Near(PixelAt(beside), plainBeside, 2));
}

// The crate's front face lies at z = -0.5, so the first sample at z = -0.56 is ground 0.06 in
// front of it, where shade should gather. The second lies well away from the solids and has to
// keep its light, which tells local shade from a picture darkened as a whole.
TEST_F(ImageEffectsTest, OcclusionDarkensTheGroundWhereTheCrateStandsOnIt) {
  // The ground just in front of the crate's foot, and ground in the open.
  const platform::Vector2 foot = ScreenOf({-1.6f, 0, -0.56f});
  const platform::Vector2 open = ScreenOf({3.5f, 0, -2.5f});
  Draw();
  const auto plainFoot = PixelAt(foot);
  const auto plainOpen = PixelAt(open);
  // Columns at the picture's edges, far from every solid: sky and bare ground from top to bottom.
  const int edges[] = {8, kWidth - 8};
  // Filled column by column with y rising; the check after the effect walks the same order with a
  // running index, so the two loops must stay alike.
  std::vector<platform::Color32> plainEdges;
  for (int x : edges) {
    for (int y = 0; y < kHeight; ++y) plainEdges.push_back(Pixel(x, y));
  }

  // Occlusion works from the camera's depth texture, so this is added first. The mode is already
  // set when AddComponent returns, before anything is drawn.
  auto& depth = eye->AddComponent<Fx::SetCameraDepth>();
  EXPECT_TRUE(camera->depthTextureMode & platform::kDepthTextureDepth) << "switched on when enabled";
  auto& occlusion = eye->AddComponent<Fx::Occlusion_Transparent>();
  occlusion.material = &platform::Material::Create(ContentShader("occlusion.frag", kScreenPass));
  occlusion.Radius = 2;
  Draw();
  Keep("image_effect_occlusion");
  EXPECT_EQ(occlusion.cam.Get(), camera);
  EXPECT_NE(platform::Shader::GlobalTexture("_CameraDepthTexture"), nullptr);
  EXPECT_LT(Brightness(PixelAt(foot)), Brightness(plainFoot) - 30) << "shade where the crate meets the ground";
  EXPECT_TRUE(Near(PixelAt(open), plainOpen, 10)) << "open ground keeps its light";
  int shadedOnFlat = 0;
  std::size_t at = 0;
  for (int x : edges) {
    // A difference of more than 1 counts as shade. This is much stricter than the 10 allowed on
    // open ground, so faint banding along the flat columns shows up too.
    for (int y = 0; y < kHeight; ++y) shadedOnFlat += Near(Pixel(x, y), plainEdges[at++], 1) ? 0 : 1;
  }
  EXPECT_EQ(shadedOnFlat, 0) << "flat ground has no creases at any depth";
  // A Radius of 2 reaches the shader as 1, so the material's value is not the setting itself.
  EXPECT_FLOAT_EQ(occlusion.material->GetFloat("_Radius"), 1.0f);
  EXPECT_FLOAT_EQ(occlusion.material->GetFloat("_Area"), 1.1f);

  depth.RenderDepth = false;
  depth.depthTextureMode = platform::kDepthTextureNone;
  // Applies the changed fields to the camera at once, without waiting for a frame.
  depth.SetCameraDepthCore();
  EXPECT_EQ(camera->depthTextureMode, platform::kDepthTextureNone);
}

TEST_F(ImageEffectsTest, AnOutlineRingsTheOutlinedObjectInItsColourUntilItIsRemoved) {
  auto& effect = eye->AddComponent<Fx::SingleOutlineEffect>();
  effect.outlineShader = &ContentShader("outline.frag", kScreenPass);
  effect.outlineBufferShader = &ContentShader("outline_buffer.frag", {});
  effect.lineThickness = 3;
  effect.lineIntensity = 1;
  auto& outline = crate->AddComponent<Fx::SingleOutline>();
  Draw();  // the first frame finds the crate in view
  Draw();
  Keep("image_effect_outline");
  ASSERT_TRUE(effect.outlineCamera);
  EXPECT_EQ(effect.outlineCamera->cullingMask, 0u);
  EXPECT_TRUE(outline.IsVisible());
  EXPECT_TRUE(effect.outlines.Contains(&outline));
  // Along a horizontal line through the crate: a red rim on each side of it.
  const platform::Vector2 centre = ScreenOf(crate->Transform().Position());
  // The limits are chosen to miss the crate itself: its unlit base colour is 199, 84, 66, so it
  // fails both on red and on green. What is counted is the rim alone.
  int rim = 0;
  for (int x = 0; x < kWidth; ++x) {
    const auto c = Pixel(x, int(centre.y));
    if (c.r > 200 && c.g < 80 && c.b < 80) ++rim;
  }
  EXPECT_GE(rim, 4);
  // At least 4 pixels leaves room for two on each side; at most 30 rules out a crate filled with
  // the outline colour instead of ringed.
  EXPECT_LE(rim, 30);

  // Removing the last outline clears the buffer with one more empty frame, then the buffer is left alone.
  outline.SetEnabled(false);
  EXPECT_TRUE(effect.RenderTheNextFrame);
  Draw();
  EXPECT_FALSE(effect.RenderTheNextFrame);
  int left = 0;
  for (int x = 0; x < kWidth; ++x) {
    const auto c = Pixel(x, int(centre.y));
    if (c.r > 200 && c.g < 80 && c.b < 80) ++left;
  }
  EXPECT_EQ(left, 0);

  // A second effect in the scene removes itself.
  hrx::test::LogCapture log;
  // The newcomer is gone as soon as AddComponent returns, with no frame in between, and the first
  // effect stays the instance.
  auto& second = SceneObject::Create("Other Camera").AddComponent<Fx::SingleOutlineEffect>();
  EXPECT_TRUE(second.IsDestroyed());
  EXPECT_EQ(Fx::SingleOutlineEffect::Instance(), &effect);
}

TEST_F(ImageEffectsTest, TheValuesHandedToTheShadersFollowTheSettings) {
  // No camera is needed here: LevelCount and UpdateMaterial only compute values from the settings
  // and the given size.
  auto& bloom = SceneObject::Create("Settings").AddComponent<Fx::Bloom_Opaque>();
  EXPECT_EQ(bloom.LevelCount(1080, 2340), 9);
  EXPECT_EQ(bloom.LevelCount(320, 480), 6);
  // With this set, the chosen count replaces the one found from the picture's size: 1 instead of 9
  // for 1080 by 2340.
  bloom.SetBloomIterations = true;
  bloom.BloomIterations = 1;
  EXPECT_EQ(bloom.LevelCount(1080, 2340), 1);
  bloom.BloomIterations = 0;
  EXPECT_EQ(bloom.LevelCount(1080, 2340), 1) << "at least one level";

  struct BloomCase {
    float diffusion;
    platform::Color color;
    float blurAmount;
    platform::Vector4 bloomColor;
  };
  // The blur amount keeps between 0.05 and 0.95: a diffusion of -1 ends at the lower limit, 2 at
  // the upper, and 0.5 stays 0.5.
  const BloomCase cases[] = {
      {-1, platform::Color::White(), 0.05f, {1, 1, 1, 1}},
      {2, platform::Color::White(), 0.95f, {1, 1, 1, 1}},
      {0.5f, platform::Color::Black(), 0.5f, {2, 2, 2, 2}},  // no luminance: white times the amount
  };
  auto& material = platform::Material::Create(*platform::Shader::Find("Hidden/Blit"));
  for (const BloomCase& c : cases) {
    bloom.BloomDiffusion = c.diffusion;
    bloom.BloomColor = c.color;
    // Black gets an amount of 2 so that its fallback can be told from plain white: 1 times 2 gives
    // 2 in each component, alpha included.
    bloom.BloomAmount = c.color == platform::Color::Black() ? 2.0f : 1.0f;
    bloom.UpdateMaterial(material);
    EXPECT_FLOAT_EQ(material.GetFloat("_BlurAmount"), c.blurAmount);
    const platform::Vector4 got = material.GetVector("_BloomColor");
    EXPECT_NEAR(got.x, c.bloomColor.x, 1e-4);
    EXPECT_NEAR(got.w, c.bloomColor.w, 1e-4);
  }
  bloom.BloomThreshold = 1;
  bloom.BloomSoftness = 0.5f;
  bloom.UpdateMaterial(material);
  EXPECT_NEAR(bloom.bloomData.x, 1, 1e-5);
  EXPECT_NEAR(bloom.bloomData.y, 0.5f, 1e-5);
  // The divisor is 4 * 0.5 + 0.0001 = 2.0001, so w is about 0.49998. The small addend keeps the
  // division defined when the softness is 0.
  EXPECT_NEAR(bloom.bloomData.w, 1 / (4 * 0.5f + 0.0001f), 1e-4);

  auto& effect = eye->AddComponent<Fx::SingleOutlineEffect>();
  effect.outlineShader = &ContentShader("outline.frag", kScreenPass);
  effect.outlineBufferShader = &ContentShader("outline_buffer.frag", {});
  // No frame is drawn in this test, so the materials are made by hand; both shaders have to be
  // assigned first, and the lines below dereference the results.
  effect.CreateMaterialsIfNeeded();
  struct Thickness {
    int height;
    float expected;
  };
  // The expected thickness is a share of the height. At 1280 lines, 1.25 / 360 comes to about 4.4
  // pixels; at 240 it would be only 0.83, so one whole pixel, 1 / 240, is expected instead and the
  // line cannot vanish.
  for (const Thickness t : {Thickness{1280, 1.25f / 360}, Thickness{240, 1.0f / 240}}) {
    // The size is set before the update, which computes the thickness from it; a later change
    // needs another update.
    platform::Screen::SetSize(720, t.height);
    effect.UpdateMaterialsPublicProperties();
    EXPECT_NEAR(effect.outlineShaderMaterial->GetFloat("_LineThicknessY"), t.expected, 1e-7) << t.height;
  }
  // Ids count from 0, so 2 means the third material; an id out of range, such as 7, falls back to
  // the first.
  EXPECT_EQ(effect.GetMaterialFromID(2), effect.outline3Material.Get());
  EXPECT_EQ(effect.GetMaterialFromID(7), effect.outline1Material.Get());
  // The buffer materials and the line colours are separate sets: buffer material 2 holds pure
  // green with alpha 0, while the first line colour is opaque red, the red that the rim test looks
  // for.
  EXPECT_EQ(effect.outline2Material->GetColor("_Color"), (platform::Color{0, 1, 0, 0}));
  EXPECT_EQ(effect.outlineShaderMaterial->GetColor("_LineColor1"), (platform::Color{1, 0, 0, 1}));
}

}  // namespace
}  // namespace hrx::test
