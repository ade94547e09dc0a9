#include <gtest/gtest.h>

#include "gfx_test.h"
#include "platform/core/console.h"
#include "platform/core/error.h"
#include "platform/render/camera.h"
#include "platform/render/display.h"
#include "platform/render/graphics.h"
#include "platform/render/render_pipeline.h"
#include "platform/render/renderers.h"
#include "platform/render/screen_capture.h"
#include "platform/render/sprite.h"
#include "platform/scene/scene.h"

namespace hrx::test {
namespace {

using platform::Color32;

class RenderTest : public GfxTest {
 protected:
  platform::Camera& MakeCamera(platform::Vector3 at = {0, 0, -10}) {
    auto& o = platform::SceneObject::Create("Camera");
    o.SetTag("MainCamera");
    o.Transform().SetPosition(at);
    auto& camera = o.AddComponent<platform::Camera>();
    camera.backgroundColor = platform::Color::FromBytes(20, 30, 60);
    return camera;
  }

  platform::MeshRenderer& MakeBox(platform::Vector3 at, platform::Color color, const char* shader = "Unlit/Texture") {
    auto& o = platform::SceneObject::Create("Box");
    o.Transform().SetPosition(at);
    auto& r = o.AddComponent<platform::MeshRenderer>();
    r.mesh = &platform::Mesh::Cube();
    auto& m = platform::Material::Create(*platform::Shader::Find(shader));
    m.SetColor(color);
    r.material = &m;
    return r;
  }
};

TEST_F(RenderTest, CameraClearsItsViewportAndDrawsAMeshWhereItProjects) {
  auto& camera = MakeCamera();
  camera.orthographic = true;
  camera.orthographicSize = 3;
  MakeBox({0, 0, 0}, platform::Color::Red());
  Draw();
  Keep("render_box");
  EXPECT_TRUE(Near(Pixel(kWidth / 2, kHeight / 2), {255, 0, 0, 255}));
  EXPECT_TRUE(Near(Pixel(5, 5), {20, 30, 60, 255}));
  // The cube is 1 unit of 6 across the view's height: 80 pixels tall around the middle.
  EXPECT_TRUE(Near(Pixel(kWidth / 2, kHeight / 2 + 38), {255, 0, 0, 255}));
  EXPECT_TRUE(Near(Pixel(kWidth / 2, kHeight / 2 + 42), {20, 30, 60, 255}));
}

// A sparsely drawn frame runs every camera and draw call but shades only the corner pixel; a frame asked for whole, or
// one with a frame-drawn listener, is drawn whole, and the switch off draws every frame whole again.
TEST_F(RenderTest, SparseFramesDrawEverythingIntoOnePixelUnlessAskedForWhole) {
  ASSERT_TRUE(platform::RenderPipeline::SparseDrawing()) << "the test fixture draws sparsely";
  auto& camera = MakeCamera();
  camera.orthographic = true;
  camera.orthographicSize = 3;
  MakeBox({0, 0, 0}, platform::Color::Red());
  const auto screen = [] {
    platform::Texture& picture = platform::ScreenCapture::CaptureAsTexture();
    const Color32 corner = picture.GetPixel(0, 0);
    const Color32 middle = picture.GetPixel(kWidth / 2, kHeight / 2);
    platform::AssetStore::Release(&picture);
    return std::pair{corner, middle};
  };
  const Color32 background{20, 30, 60, 255};
  const Color32 red{255, 0, 0, 255};
  Draw();
  ASSERT_TRUE(Near(screen().second, red));

  camera.backgroundColor = platform::Color::White();
  StepFrame();
  EXPECT_EQ(platform::RenderPipeline::DrawCalls(), 1) << "the box is still drawn";
  EXPECT_TRUE(Near(screen().first, {255, 255, 255, 255})) << "the corner pixel is cleared";
  EXPECT_TRUE(Near(screen().second, red)) << "the middle keeps the last whole frame's box";

  platform::RenderPipeline::DrawNextFrameWhole();
  camera.backgroundColor = platform::Color::FromBytes(20, 30, 60);
  MakeBox({0, 0, 0}, platform::Color::Blue()).Transform().SetPosition({0, 0, -1});
  StepFrame();
  EXPECT_TRUE(Near(screen().second, {0, 0, 255, 255}));
  EXPECT_TRUE(Near(screen().first, background));

  int heard = 0;
  platform::Delegate<void()> listener = [&heard] { ++heard; };
  platform::RenderPipeline::FrameDrawn().Add(listener);
  camera.backgroundColor = platform::Color::White();
  StepFrame();
  EXPECT_EQ(heard, 1);
  EXPECT_TRUE(Near(screen().first, {255, 255, 255, 255}));
  EXPECT_TRUE(Near(screen().second, {0, 0, 255, 255}));
  platform::RenderPipeline::FrameDrawn().Remove(listener);

  platform::RenderPipeline::SetSparseDrawing(false);
  camera.backgroundColor = platform::Color::Green();
  StepFrame();
  StepFrame();
  EXPECT_TRUE(Near(screen().first, {0, 255, 0, 255})) << "whole frames again";
}

TEST_F(RenderTest, APropertyBlockOverridesTheSharedMaterialForOneRenderer) {
  auto& camera = MakeCamera();
  camera.orthographic = true;
  camera.orthographicSize = 3;
  auto& left = MakeBox({-1.5f, 0, 0}, platform::Color::Red());
  auto& right = MakeBox({1.5f, 0, 0}, platform::Color::Red());
  right.material = left.material;
  platform::MaterialPropertyBlock block;
  right.GetPropertyBlock(block);
  EXPECT_TRUE(block.IsEmpty());
  block.SetVector("_Color", {0, 0, 1, 1});
  right.SetPropertyBlock(block);
  Draw();
  EXPECT_TRUE(Near(Pixel(kWidth / 2 - 120, kHeight / 2), {255, 0, 0, 255}));
  EXPECT_TRUE(Near(Pixel(kWidth / 2 + 120, kHeight / 2), {0, 0, 255, 255}));
  EXPECT_EQ(left.material->GetColor(), platform::Color::Red());  // the shared material is untouched

  // A colour given to the block is the same value as a vector of that name.
  block.SetColor("_Color", platform::Color::Green());
  EXPECT_EQ(block.GetVector("_Color"), (platform::Vector4{0, 1, 0, 1}));
  right.SetPropertyBlock(block);
  Draw();
  EXPECT_TRUE(Near(Pixel(kWidth / 2 + 120, kHeight / 2), {0, 255, 0, 255}));
  EXPECT_TRUE(Near(Pixel(kWidth / 2 - 120, kHeight / 2), {255, 0, 0, 255}));
}

// Writers that set a block every frame do it by property id; names and ids must reach the same entries, or a block
// read by name (and drawn by name) would keep stale values beside new ones.
TEST_F(RenderTest, PropertyIdsReachTheSameBlockEntriesAsNames) {
  const int color = platform::Shader::PropertyToID("_Color");
  EXPECT_EQ(platform::Shader::PropertyToID("_Color"), color);
  EXPECT_NE(platform::Shader::PropertyToID("_Other"), color);
  EXPECT_EQ(platform::Shader::PropertyName(color), "_Color");
  EXPECT_EQ(platform::Shader::PropertyName(-1), "");

  platform::MaterialPropertyBlock block;
  block.SetVector("_Color", {1, 0, 0, 1});
  block.SetVector(color, {0, 1, 0, 1});  // the entry set by name
  block.SetFloat(color, 0.5f);           // floats are a list of their own
  ASSERT_EQ(block.Vectors().size(), 1u);
  EXPECT_EQ(block.GetVector("_Color"), platform::Vector4(0, 1, 0, 1));
  EXPECT_EQ(block.GetFloat("_Color"), 0.5f);
  block.SetVector("_Color", {0, 0, 1, 1});  // and back by name after the id is known
  block.SetVector(color, {0, 0, 1, 1});
  EXPECT_EQ(block.Vectors().size(), 1u);
  block.SetFloat(1 << 30, 2);  // no id of any name
  EXPECT_EQ(block.Floats().size(), 1u);
  block.Clear();
  block.SetVector("_Tint", {1, 1, 1, 1});
  block.SetVector(color, {0, 0, 1, 1});  // a cleared block forgets its ids with its entries
  ASSERT_EQ(block.Vectors().size(), 2u);
  EXPECT_EQ(block.GetVector("_Tint"), platform::Vector4(1, 1, 1, 1));

  auto& camera = MakeCamera();
  camera.orthographic = true;
  camera.orthographicSize = 3;
  auto& box = MakeBox({0, 0, 0}, platform::Color::Red());
  box.SetPropertyBlockVector(color, {0, 0, 1, 1});
  Draw();
  EXPECT_TRUE(Near(Pixel(kWidth / 2, kHeight / 2), {0, 0, 255, 255}));
}

// A linked value is read where it is stored, when drawn and when read back, over the block's own; setting the block
// keeps it, and unlinking leaves its last value as the block's own.
TEST_F(RenderTest, ALinkedBlockValueIsReadFromItsStorageUntilUnlinked) {
  auto& camera = MakeCamera();
  camera.orthographic = true;
  camera.orthographicSize = 3;
  auto& box = MakeBox({0, 0, 0}, platform::Color::Red());
  const int color = platform::Shader::PropertyToID("_Color");
  box.SetPropertyBlockVector(color, {1, 1, 1, 1});
  platform::Vector4 stored{0, 0, 1, 1};
  box.LinkPropertyBlockVector(color, &stored);
  Draw();
  EXPECT_TRUE(Near(Pixel(kWidth / 2, kHeight / 2), {0, 0, 255, 255}));
  stored = {0, 1, 0, 1};
  EXPECT_EQ(box.PropertyBlock().GetVector("_Color"), stored);
  box.SetPropertyBlock(platform::MaterialPropertyBlock{});  // a fresh block: the link stays
  Draw();
  EXPECT_TRUE(Near(Pixel(kWidth / 2, kHeight / 2), {0, 255, 0, 255}));
  // A block read out holds the value as it reads now and no link, so giving it to another renderer links nothing.
  platform::MaterialPropertyBlock read;
  box.GetPropertyBlock(read);
  EXPECT_TRUE(read.LinkedVectors().empty());
  EXPECT_EQ(read.GetVector("_Color"), platform::Vector4(0, 1, 0, 1));
  auto& other = MakeBox({5, 0, 0}, platform::Color::Red());
  other.SetPropertyBlock(read);
  EXPECT_TRUE(other.PropertyBlock().LinkedVectors().empty());
  EXPECT_EQ(other.PropertyBlock().GetVector("_Color"), platform::Vector4(0, 1, 0, 1));

  box.UnlinkPropertyBlock(color);
  stored = {1, 0, 0, 1};
  EXPECT_TRUE(box.PropertyBlock().LinkedVectors().empty());
  EXPECT_EQ(box.PropertyBlock().GetVector("_Color"), platform::Vector4(0, 1, 0, 1));
  Draw();
  EXPECT_TRUE(Near(Pixel(kWidth / 2, kHeight / 2), {0, 255, 0, 255}));
}

TEST_F(RenderTest, LineMeshesDrawTheirEdgesOnly) {
  auto& camera = MakeCamera();
  camera.orthographic = true;
  camera.orthographicSize = 3;
  auto& o = platform::SceneObject::Create("Outline");
  auto& r = o.AddComponent<platform::MeshRenderer>();
  auto& mesh = platform::Mesh::Create("square");
  mesh.SetVertices({{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}});
  EXPECT_THROW(mesh.SetLines({0, 4}), platform::IndexError);
  mesh.SetLines({0, 1, 1, 2, 2, 3, 3, 0});
  EXPECT_EQ(mesh.Topology(), platform::MeshTopology::kLines);
  r.mesh = &mesh;
  auto& m = platform::Material::Create(*platform::Shader::Find("Unlit/Texture"));
  m.SetColor(platform::Color::Green());
  r.material = &m;
  Draw();
  // One unit is 80 pixels: the right edge runs 80 pixels right of the middle, the inside stays clear.
  bool edge = false;
  for (int dx = -1; dx <= 1; ++dx) edge = edge || Near(Pixel(kWidth / 2 + 80 + dx, kHeight / 2), {0, 255, 0, 255});
  EXPECT_TRUE(edge);
  EXPECT_TRUE(Near(Pixel(kWidth / 2, kHeight / 2), {20, 30, 60, 255}));
  mesh.SetTriangles({0, 1, 2});
  EXPECT_EQ(mesh.Topology(), platform::MeshTopology::kTriangles);
}

TEST_F(RenderTest, WorldAndScreenPointsRoundTrip) {
  auto& camera = MakeCamera({1, 2, -10});
  camera.Transform().SetLocalEulerAngles({10, 20, 0});
  for (bool ortho : {false, true}) {
    camera.orthographic = ortho;
    const platform::Vector3 world{0.5f, -1, 4};
    const platform::Vector3 screen = camera.WorldToScreenPoint(world);
    EXPECT_TRUE(platform::ApproximatelyEqual(camera.ScreenToWorldPoint(screen), world)) << ortho;
    const platform::Ray ray = camera.ScreenPointToRay(screen);
    const float along = platform::Dot(world - ray.origin, ray.direction);
    EXPECT_LT(platform::Distance(ray.GetPoint(along), world), 1e-3f) << ortho;
  }
  // The middle of the viewport lies straight ahead.
  camera.orthographic = false;
  const platform::Vector3 ahead = camera.Transform().Position() + camera.Transform().Forward() * 7.0f;
  const platform::Vector3 v = camera.WorldToViewportPoint(ahead);
  EXPECT_NEAR(v.x, 0.5f, 1e-4f);
  EXPECT_NEAR(v.y, 0.5f, 1e-4f);
  EXPECT_NEAR(v.z, 7.0f, 1e-4f);
}

TEST_F(RenderTest, CamerasDrawInDepthOrderWithinTheirViewports) {
  auto& back = MakeCamera();
  back.depth = 0;
  auto& front = MakeCamera();
  front.depth = 1;
  front.rect = {0.5f, 0, 0.5f, 1};
  front.backgroundColor = platform::Color::Green();
  Draw();
  EXPECT_TRUE(Near(Pixel(10, 10), {20, 30, 60, 255}));
  EXPECT_TRUE(Near(Pixel(kWidth - 10, 10), {0, 255, 0, 255}));
  // Raising the left camera above the right one changes nothing: their viewports do not overlap, but a full one does.
  back.depth = 2;
  back.rect = {0, 0, 1, 1};
  Draw();
  EXPECT_TRUE(Near(Pixel(kWidth - 10, 10), {20, 30, 60, 255}));
}

TEST_F(RenderTest, CullingMaskLeavesOtherLayersOut) {
  auto& camera = MakeCamera();
  camera.orthographic = true;
  auto& box = MakeBox({0, 0, 0}, platform::Color::Red());
  box.Owner().SetLayer(5);
  camera.cullingMask = ~(1u << 5);
  Draw();
  EXPECT_TRUE(Near(Pixel(kWidth / 2, kHeight / 2), {20, 30, 60, 255}));
}

TEST_F(RenderTest, LitMaterialShadesFacesByTheLight) {
  auto& camera = MakeCamera({0, 0, -10});
  camera.orthographic = true;
  camera.orthographicSize = 2;
  auto& box = MakeBox({0, 0, 0}, platform::Color::White(), "Lit/Diffuse");
  box.Transform().SetLocalEulerAngles({30, 45, 0});
  platform::RenderSettings::SetAmbientLight(platform::Color::FromBytes(40, 40, 40));
  auto& sun = platform::SceneObject::Create("Sun");
  sun.Transform().SetLocalEulerAngles({50, -30, 0});
  sun.AddComponent<platform::Light>();
  Draw();
  Keep("render_lit_cube");
  // Faces turned away from the light keep the ambient colour only; lit ones are brighter.
  int darkest = 255;
  int brightest = 0;
  for (int y = kHeight / 2 - 60; y <= kHeight / 2 + 60; y += 6) {
    for (int x = kWidth / 2 - 60; x <= kWidth / 2 + 60; x += 6) {
      const Color32 p = Pixel(x, y);
      if (p.r == 20 && p.b == 60) continue;  // background
      darkest = std::min<int>(darkest, p.r);
      brightest = std::max<int>(brightest, p.r);
    }
  }
  EXPECT_GE(darkest, 38);
  EXPECT_GT(brightest, darkest + 60);
}

TEST_F(RenderTest, TransparentWorkDrawsBackToFrontOverOpaque) {
  auto& camera = MakeCamera();
  camera.orthographic = true;
  MakeBox({0, 0, 5}, platform::Color::Blue());
  auto& near = MakeBox({0, 0, -1}, {1, 0, 0, 0.5f});
  auto& far = MakeBox({0, 0, 1}, {0, 1, 0, 0.5f});
  for (auto* r : {&near, &far}) {
    auto* shader = platform::Shader::Find("UI/Default");
    r->material->SetShader(*shader);
  }
  Draw();
  // Blue, then green over it, then red over both: red's half share must dominate.
  const Color32 p = Pixel(kWidth / 2, kHeight / 2);
  EXPECT_GT(p.r, p.g);
  EXPECT_GT(p.g, p.b);
}

TEST_F(RenderTest, SpritesOfOneTextureDrawInOneCall) {
  auto& camera = MakeCamera();
  camera.orthographic = true;
  auto& texture = platform::Texture::Create(16, 16);
  std::vector<Color32> yellow(256, Color32{255, 255, 0, 255});
  texture.SetPixels(yellow);
  auto& sprite = platform::Sprite::Create(texture, {0, 0, 16, 16}, {0.5f, 0.5f}, 16);
  for (int i = 0; i < 10; ++i) {
    auto& o = platform::SceneObject::Create("Sprite");
    o.Transform().SetPosition({-2.0f + i * 0.4f, 0, 0});
    o.AddComponent<platform::SpriteRenderer>().sprite = &sprite;
  }
  Draw();
  EXPECT_EQ(platform::RenderPipeline::DrawCalls(), 1);
  EXPECT_TRUE(Near(Pixel(kWidth / 2, kHeight / 2), {255, 255, 0, 255}));
}

TEST_F(RenderTest, RenderTextureTakesACameraPicture) {
  auto& camera = MakeCamera();
  auto& target = platform::RenderTexture::Create(64, 32);
  camera.targetTexture = &target;
  camera.backgroundColor = platform::Color::FromBytes(200, 100, 50);
  Draw();
  // The screen stays black; the target holds the camera's colour.
  EXPECT_TRUE(Near(Pixel(10, 10), {0, 0, 0, 255}));
  target.ReadBack();
  EXPECT_TRUE(Near(target.GetPixel(32, 16), {200, 100, 50, 255}));
}

TEST_F(RenderTest, SkyboxDrawsSkyAboveAndGroundBelowTheHorizon) {
  auto& camera = MakeCamera({0, 1, -10});
  camera.clearFlags = platform::CameraClear::kSkybox;
  auto& sky = platform::Material::Create(*platform::Shader::Find("Skybox/Gradient"));
  sky.SetColor("_SkyColor", platform::Color::FromBytes(40, 90, 200));
  sky.SetColor("_HorizonColor", platform::Color::FromBytes(200, 220, 240));
  sky.SetColor("_GroundColor", platform::Color::FromBytes(60, 50, 40));
  camera.AddComponent<platform::Skybox>()->material = &sky;
  MakeBox({0, 1, 0}, platform::Color::Red());
  Draw();
  Keep("render_skybox");
  EXPECT_TRUE(Near(Pixel(kWidth / 2, kHeight - 2), {40, 90, 200, 255}, 12));
  EXPECT_TRUE(Near(Pixel(kWidth / 2, 2), {60, 50, 40, 255}, 12));
  // The scene draws over the sky.
  EXPECT_TRUE(Near(Pixel(kWidth / 2, kHeight / 2), {255, 0, 0, 255}));
  // Without a sky material the camera clears to its colour.
  camera.GetComponent<platform::Skybox>()->material = nullptr;
  Draw();
  EXPECT_TRUE(Near(Pixel(kWidth / 2, kHeight - 2), {20, 30, 60, 255}));
}

TEST_F(RenderTest, CameraRendersOnDemandIntoATargetThatIsThenRead) {
  // The way a capture of the world without the UI works: the camera draws once into a target of its own.
  auto& camera = MakeCamera();
  camera.orthographic = true;
  MakeBox({0, 0, 0}, platform::Color::Green());
  auto& target = platform::RenderTexture::Create(kWidth, kHeight);
  camera.targetTexture = &target;
  camera.Render();
  camera.targetTexture = nullptr;
  auto& picture = platform::Texture::Create(64, 64, platform::TextureFormat::kRGB24);
  {
    platform::ScopedRenderTarget active(&target);
    picture.ReadPixels({kWidth / 2.0f - 32, kHeight / 2.0f - 32, 64, 64}, 0, 0);
  }
  EXPECT_TRUE(Near(picture.GetPixel(32, 32), {0, 255, 0, 255}));
  EXPECT_TRUE(Near(picture.GetPixel(0, 0), {20, 30, 60, 255}));
  EXPECT_EQ(platform::RenderTexture::Active(), nullptr);
}

TEST_F(RenderTest, RenderTargetsDrawWithTheDepthBufferTheyAreMadeWith) {
  EXPECT_THROW(platform::RenderTexture::Create(8, 8, 8), platform::Error);
  auto& camera = MakeCamera();
  camera.orthographic = true;
  camera.Owner().SetActive(false);
  // Opaque work sorts by material before distance, and the far box's material is made later: it draws after the
  // near one, and only a working depth buffer keeps the near one in front.
  MakeBox({0, 0, 0}, platform::Color::Red());
  MakeBox({0, 0, 3}, platform::Color::Blue());
  for (int depth : {16, 24}) {
    auto& target = platform::RenderTexture::Create(32, 32, depth);
    EXPECT_EQ(target.DepthBits(), depth);
    camera.targetTexture = &target;
    camera.Render();
    target.ReadBack();
    EXPECT_TRUE(Near(target.GetPixel(16, 16), {255, 0, 0, 255})) << depth;
  }
}

TEST_F(RenderTest, LightsReachTheLayersOfTheirMaskAndAddUp) {
  auto& camera = MakeCamera();
  camera.orthographic = true;
  camera.orthographicSize = 2;
  platform::RenderSettings::SetAmbientLight(platform::Color::Black());
  // Both lights shine straight along +z, onto the faces the camera sees.
  auto light = [](const char* name, platform::Color color, std::uint32_t mask) -> platform::Light& {
    auto& o = platform::SceneObject::Create(name);
    auto& l = o.AddComponent<platform::Light>();
    l.color = color;
    l.cullingMask = mask;
    return l;
  };
  auto& red = light("Red", platform::Color::Red(), 1u << 8);
  light("Green", platform::Color::Green(), 1u << 0);
  auto& onEight = MakeBox({-1, 0, 0}, platform::Color::White(), "Lit/Diffuse");
  onEight.Owner().SetLayer(8);
  MakeBox({1, 0, 0}, platform::Color::White(), "Lit/Diffuse");
  const int left = kWidth / 2 - 80;
  const int right = kWidth / 2 + 80;
  Draw();
  EXPECT_TRUE(Near(Pixel(left, kHeight / 2), {255, 0, 0, 255}));
  EXPECT_TRUE(Near(Pixel(right, kHeight / 2), {0, 255, 0, 255}));
  red.cullingMask = 0xffffffffu;
  Draw();
  EXPECT_TRUE(Near(Pixel(right, kHeight / 2), {255, 255, 0, 255})) << "both lights reach layer 0 now";
  EXPECT_EQ(platform::Light::Reaching(8).size(), 1u);
  EXPECT_EQ(platform::Light::Reaching(0).size(), 2u);
}

TEST_F(RenderTest, ReplacementPassRedrawsOnlyWorkWithTheMatchingTag) {
  auto& replacement = platform::Shader::Register("Test/Replacement", R"(
layout(location = 0) in vec3 aPosition;
uniform mat4 uModel;
uniform mat4 uViewProj;
void main() { gl_Position = uViewProj * uModel * vec4(aPosition, 1.0); }
)",
                                                 R"(
out vec4 fragColor;
void main() { fragColor = vec4(0.0, 0.0, 1.0, 1.0); }
)",
                                                 {});
  replacement.SetTag("RenderType", "Opaque");
  EXPECT_EQ(replacement.Tag("RenderType"), "Opaque");
  EXPECT_EQ(replacement.Tag("Queue"), "");
  auto& camera = MakeCamera();
  camera.orthographic = true;
  camera.orthographicSize = 2;
  camera.Owner().SetActive(false);
  MakeBox({-1, 0, 0}, platform::Color::Red());                 // "Unlit/Texture", tagged Opaque
  MakeBox({1, 0, 0}, platform::Color::Green(), "UI/Default");  // no tag
  auto& target = platform::RenderTexture::Create(kWidth, kHeight);
  camera.targetTexture = &target;
  const int left = kWidth / 2 - 80;
  const int right = kWidth / 2 + 80;
  struct Case {
    const char* tag;
    Color32 left;
    Color32 right;
  };
  for (const Case& c :
       {Case{"RenderType", {0, 0, 255, 255}, {0, 255, 0, 255}}, Case{"", {0, 0, 255, 255}, {0, 0, 255, 255}},
        Case{"Other", {255, 0, 0, 255}, {0, 255, 0, 255}}}) {
    camera.clearFlags = platform::CameraClear::kSolidColor;
    camera.Render();
    camera.clearFlags = platform::CameraClear::kNothing;
    camera.RenderWithShader(replacement, c.tag);
    target.ReadBack();
    EXPECT_TRUE(Near(target.GetPixel(left, kHeight / 2), c.left)) << c.tag;
    EXPECT_TRUE(Near(target.GetPixel(right, kHeight / 2), c.right)) << c.tag;
    EXPECT_TRUE(Near(target.GetPixel(2, 2), {20, 30, 60, 255})) << "a pass that clears nothing keeps the background";
  }
}

TEST_F(RenderTest, CameraSettingsCopyAndASetAspectHolds) {
  auto& camera = MakeCamera({1, 2, 3});
  camera.orthographic = true;
  camera.orthographicSize = 7;
  camera.cullingMask = 1u << 9;
  camera.SetAspect(2.5f);
  EXPECT_FLOAT_EQ(camera.Aspect(), 2.5f);
  auto& copy = platform::SceneObject::Create("Copy").AddComponent<platform::Camera>();
  copy.CopySettingsFrom(camera);
  EXPECT_TRUE(copy.orthographic);
  EXPECT_FLOAT_EQ(copy.orthographicSize, 7);
  EXPECT_EQ(copy.cullingMask, 1u << 9);
  EXPECT_FLOAT_EQ(copy.Aspect(), 2.5f);
  EXPECT_EQ(copy.Transform().Position(), (platform::Vector3{1, 2, 3}));
  camera.ResetAspect();
  EXPECT_FLOAT_EQ(camera.Aspect(), float(kWidth) / kHeight);
}

TEST_F(RenderTest, BlitCopiesATextureOverAWholeTargetAlphaIncluded) {
  auto& source = platform::Texture::Create(2, 2);
  source.SetFilter(platform::FilterMode::kPoint);
  const Color32 colours[4] = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {10, 20, 30, 0}};
  source.SetPixels(colours);
  auto& target = platform::RenderTexture::Create(8, 8);
  auto& screenSide = platform::RenderTexture::Create(4, 4);
  platform::ScopedRenderTarget active(&screenSide);
  platform::Graphics::Blit(source, &target);
  EXPECT_EQ(platform::RenderTexture::Active(), &screenSide);
  target.ReadBack();
  EXPECT_TRUE(Near(target.GetPixel(1, 1), colours[0]));
  EXPECT_TRUE(Near(target.GetPixel(6, 1), colours[1]));
  EXPECT_TRUE(Near(target.GetPixel(1, 6), colours[2]));
  EXPECT_TRUE(Near(target.GetPixel(6, 6), colours[3], 1)) << "no blending: a clear pixel stays clear";
}

TEST_F(RenderTest, DamagedPictureGivesPlaceholderAndError) {
  const std::vector<std::uint8_t> junk = {0x89, 'P', 'N', 'G', 1, 2, 3, 4, 5};
  const auto errors = platform::Console::Count(platform::LogType::kError);
  auto& texture = platform::Texture::FromImage(junk, "junk.png");
  EXPECT_EQ(platform::Console::Count(platform::LogType::kError), errors + 1);
  EXPECT_EQ(texture.Width(), 8);
  EXPECT_TRUE(Near(texture.GetPixel(0, 0), {255, 255, 255, 255}));
  EXPECT_TRUE(Near(texture.GetPixel(2, 0), {255, 0, 255, 255}));
}

TEST_F(RenderTest, PngAndJpegRoundTripThroughBytes) {
  auto& texture = platform::Texture::Create(4, 2);
  texture.SetPixel(0, 0, {255, 0, 0, 255});
  texture.SetPixel(3, 1, {0, 0, 255, 128});
  auto& png = platform::Texture::FromImage(texture.EncodeToPng());
  EXPECT_EQ(png.Width(), 4);
  EXPECT_EQ(png.Height(), 2);
  // Rows stay bottom-up through the encoder.
  EXPECT_EQ(png.GetPixel(0, 0), (Color32{255, 0, 0, 255}));
  EXPECT_EQ(png.GetPixel(3, 1), (Color32{0, 0, 255, 128}));
  auto& big = platform::Texture::Create(32, 32);
  std::vector<Color32> green(32 * 32, Color32{0, 200, 0, 255});
  big.SetPixels(green);
  auto& jpg = platform::Texture::FromImage(big.EncodeToJpg(90));
  EXPECT_EQ(jpg.Width(), 32);
  EXPECT_TRUE(Near(jpg.GetPixel(16, 16), {0, 200, 0, 255}, 8));
}

TEST_F(RenderTest, ReadPixelsCopiesARegionOfTheScreen) {
  auto& camera = MakeCamera();
  camera.rect = {0, 0, 0.5f, 1};
  camera.backgroundColor = platform::Color::White();
  Draw();
  auto& texture = platform::Texture::Create(40, 10);
  // Half of the region lies on the white half, half on the black one.
  texture.ReadPixels({kWidth / 2.0f - 20, 100, 40, 10}, 0, 0);
  EXPECT_EQ(texture.GetPixel(5, 5), (Color32{255, 255, 255, 255}));
  EXPECT_EQ(texture.GetPixel(35, 5), (Color32{0, 0, 0, 255}));
}

// Two quads as two submeshes of one mesh: one draw call each, both with the renderer's one material.
TEST_F(RenderTest, SubmeshesDrawOneCallEachWithTheRenderersMaterial) {
  auto& camera = MakeCamera();
  camera.orthographic = true;
  camera.orthographicSize = 3;  // 80 pixels a unit
  auto& box = MakeBox({0, 0, 0}, platform::Color::Red());
  auto& mesh = platform::Mesh::Create("two quads");
  // Left quad x -1.8..-0.8, right quad x 0.8..1.8, each wound like Mesh::Quad.
  mesh.SetVertices({{-1.8f, -0.5f, 0},
                    {-0.8f, -0.5f, 0},
                    {-0.8f, 0.5f, 0},
                    {-1.8f, 0.5f, 0},
                    {0.8f, -0.5f, 0},
                    {1.8f, -0.5f, 0},
                    {1.8f, 0.5f, 0},
                    {0.8f, 0.5f, 0}});
  const std::vector<std::uint32_t> left{0, 2, 1, 0, 3, 2};
  const std::vector<std::uint32_t> right{4, 6, 5, 4, 7, 6};
  mesh.SetSubMeshCount(2);
  mesh.SetTriangles(right, 1);
  mesh.SetTriangles(left, 0);
  EXPECT_EQ(mesh.GetSubMesh(0), (platform::Mesh::SubMesh{0, 6}));
  EXPECT_EQ(mesh.GetSubMesh(1), (platform::Mesh::SubMesh{6, 6}));
  EXPECT_EQ(std::vector<std::uint32_t>(mesh.GetTriangles(1).begin(), mesh.GetTriangles(1).end()), right);
  box.mesh = &mesh;
  const Color32 red{255, 0, 0, 255};
  const Color32 clear{20, 30, 60, 255};
  const int leftX = kWidth / 2 - 104;
  const int rightX = kWidth / 2 + 104;
  Draw();
  EXPECT_EQ(platform::RenderPipeline::DrawCalls(), 2);
  EXPECT_TRUE(Near(Pixel(leftX, kHeight / 2), red));
  EXPECT_TRUE(Near(Pixel(rightX, kHeight / 2), red));
  EXPECT_TRUE(Near(Pixel(kWidth / 2, kHeight / 2), clear));

  // Emptying the first submesh moves the second to the front of the index list; an empty one costs no call.
  mesh.SetTriangles({}, 0);
  EXPECT_EQ(mesh.GetSubMesh(1), (platform::Mesh::SubMesh{0, 6}));
  EXPECT_EQ(mesh.Triangles(), right);
  Draw();
  EXPECT_EQ(platform::RenderPipeline::DrawCalls(), 1);
  EXPECT_TRUE(Near(Pixel(leftX, kHeight / 2), clear));
  EXPECT_TRUE(Near(Pixel(rightX, kHeight / 2), red));

  // Dropping a submesh drops its indices.
  mesh.SetTriangles(left, 0);
  mesh.SetSubMeshCount(1);
  EXPECT_EQ(mesh.Triangles(), left);
  Draw();
  EXPECT_EQ(platform::RenderPipeline::DrawCalls(), 1);
  EXPECT_TRUE(Near(Pixel(leftX, kHeight / 2), red));
  EXPECT_TRUE(Near(Pixel(rightX, kHeight / 2), clear));

  EXPECT_THROW(mesh.GetSubMesh(1), platform::IndexError);
  EXPECT_THROW(mesh.SetTriangles(left, 1), platform::IndexError);
  EXPECT_THROW(mesh.SetTriangles({0, 1, 8}, 0), platform::IndexError);
  EXPECT_THROW(mesh.SetSubMeshCount(0), platform::IndexError);
  EXPECT_EQ(mesh.Triangles(), left);
}

TEST_F(RenderTest, AMeshUploadedAsNoLongerReadableStillDraws) {
  auto& camera = MakeCamera();
  camera.orthographic = true;
  camera.orthographicSize = 3;
  auto& box = MakeBox({0, 0, 0}, platform::Color::Red());
  platform::Mesh& mesh = *box.mesh;
  const platform::Bounds bounds = mesh.GetBounds();
  mesh.UploadMeshData(true);
  EXPECT_FALSE(mesh.IsReadable());
  EXPECT_TRUE(mesh.Vertices().empty());
  EXPECT_TRUE(mesh.Normals().empty());
  EXPECT_TRUE(mesh.Triangles().empty());
  EXPECT_TRUE(mesh.GetTriangles(0).empty());
  EXPECT_EQ(mesh.GetBounds().Size(), bounds.Size());
  EXPECT_EQ(mesh.GetSubMesh(0).indexCount, 36u);
  EXPECT_THROW(mesh.SetVertices({}), platform::Error);
  EXPECT_THROW(mesh.SetTriangles({}), platform::Error);
  EXPECT_THROW(mesh.Clear(), platform::Error);
  Draw();
  EXPECT_TRUE(Near(Pixel(kWidth / 2, kHeight / 2), {255, 0, 0, 255}));
  EXPECT_TRUE(Near(Pixel(kWidth / 2, kHeight / 2 + 38), {255, 0, 0, 255}));

  // Kept readable, an upload changes nothing that can be read.
  auto& kept = platform::Mesh::Cube();
  kept.UploadMeshData(false);
  EXPECT_TRUE(kept.IsReadable());
  EXPECT_EQ(kept.Vertices().size(), 24u);
  EXPECT_EQ(kept.Triangles().size(), 36u);
}

TEST_F(RenderTest, UnlitTransparentBlendsOverOpaqueWorkButNotOverWhatIsInFront) {
  auto& camera = MakeCamera();
  camera.orthographic = true;
  MakeBox({0, 0, 5}, platform::Color::Blue());
  // Made first and nearer, yet drawn after the opaque box.
  auto& glass = MakeBox({0, 0, 0}, {1, 0, 0, 0.5f}, "Unlit/Transparent");
  EXPECT_EQ(glass.material->RenderQueue(), platform::kTransparentQueue);
  EXPECT_EQ(glass.material->GetShader()->Tag("RenderType"), "Transparent");
  Draw();
  EXPECT_TRUE(Near(Pixel(kWidth / 2, kHeight / 2), {128, 0, 128, 255}, 3));

  // An opaque box in front hides it: the glass tests depth.
  MakeBox({0, 0, -2}, platform::Color::Green());
  Draw();
  EXPECT_TRUE(Near(Pixel(kWidth / 2, kHeight / 2), {0, 255, 0, 255}, 3));
}

// Sprites on the default sprite material fade by _SpriteAlpha, 1 unless a material sets it; one material's value
// never leaks into another that shares the shader.
TEST_F(RenderTest, SpriteAlphaFadesTheDefaultSpriteShader) {
  auto& camera = MakeCamera();
  camera.orthographic = true;
  camera.orthographicSize = 3;
  auto& texture = platform::Texture::Create(16, 16);
  std::vector<Color32> yellow(256, Color32{255, 255, 0, 255});
  texture.SetPixels(yellow);
  auto& sprite = platform::Sprite::Create(texture, {0, 0, 16, 16}, {0.5f, 0.5f}, 16);
  platform::Material& shared = platform::DefaultMaterials::Sprite();
  EXPECT_FLOAT_EQ(shared.GetFloat("_SpriteAlpha"), 1);
  EXPECT_FALSE(shared.HasProperty("_SpriteAlpha"));
  platform::Material& faded = platform::Material::Copy(shared);
  faded.SetFloat("_SpriteAlpha", 0.5f);
  // The faded one draws first, so the plain one must set its own value again.
  for (const float x : {-1.0f, 1.0f}) {
    auto& o = platform::SceneObject::Create("Sprite");
    o.Transform().SetPosition({x, 0, 0});
    auto& r = o.AddComponent<platform::SpriteRenderer>();
    r.sprite = &sprite;
    if (x < 0) r.material = &faded;
  }
  Draw();
  EXPECT_TRUE(Near(Pixel(kWidth / 2 - 80, kHeight / 2), {138, 143, 30, 255}, 3));
  EXPECT_TRUE(Near(Pixel(kWidth / 2 + 80, kHeight / 2), {255, 255, 0, 255}));
  faded.SetFloat("_SpriteAlpha", 0);
  Draw();
  EXPECT_TRUE(Near(Pixel(kWidth / 2 - 80, kHeight / 2), {20, 30, 60, 255}));
}

// The round primitives are closed faceted solids of unit size: every triangle faces away from the centre (the winding
// the renderer culls by), every vertex normal is its face's, and the bounds are the unit box. Drawn from the side, each
// shows its silhouette: a cylinder as a square, a cone as a triangle, a sphere as a disc.
TEST_F(RenderTest, RoundPrimitivesAreClosedFacetedSolidsOfUnitSize) {
  using platform::Mesh;
  using platform::Vector3;
  struct Case {
    const char* name;
    Mesh& (*make)(int);
    int segments;
    std::size_t faces;  // triangles
  };
  const Case cases[] = {{"cylinder", &Mesh::Cylinder, 12, 12 * 2 + 2 * 10},
                        {"cone", &Mesh::Cone, 8, 8 + 6},
                        {"sphere", &Mesh::Sphere, 12, 12 * 2 + 12 * 2 * 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Mesh& mesh = c.make(c.segments);
    EXPECT_EQ(mesh.Triangles().size(), c.faces * 3);
    EXPECT_TRUE(platform::Approximately(mesh.GetBounds().extents.y, 0.5f));
    EXPECT_NEAR(mesh.GetBounds().extents.x, 0.5f, 1e-5f);
    const auto& v = mesh.Vertices();
    const auto& t = mesh.Triangles();
    for (std::size_t i = 0; i < t.size(); i += 3) {
      const Vector3 a = v[t[i]], b = v[t[i + 1]], d = v[t[i + 2]];
      const Vector3 facing = platform::Cross(b - a, d - a);
      EXPECT_GT(platform::Dot(facing, (a + b + d) / 3.0f), 0) << "triangle " << i / 3 << " faces inwards";
      EXPECT_GT(platform::Dot(platform::Normalized(facing), mesh.Normals()[t[i]]), 0.999f);
    }
  }
  EXPECT_THROW(Mesh::Cone(2), platform::IndexError);
  EXPECT_THROW(Mesh::Sphere(257), platform::IndexError);

  auto& camera = MakeCamera();
  camera.orthographic = true;
  camera.orthographicSize = 1;
  auto& solid = MakeBox({0, 0, 0}, platform::Color::White());
  // Rows across the solid: a cylinder is as wide 0.4 units up as in the middle, a cone narrows, a sphere rounds off.
  const auto widthAt = [&](int y) {
    int width = 0;
    for (int x = 0; x < kWidth; ++x) width += Pixel(x, y).r > 100 ? 1 : 0;
    return width;
  };
  const int high = int(camera.WorldToScreenPoint({0, 0.4f, 0}).y);
  const int middle = int(camera.WorldToScreenPoint({0, 0, 0}).y);
  solid.mesh = &Mesh::Cylinder(24);
  Draw();
  EXPECT_NEAR(widthAt(high), widthAt(middle), 3);
  solid.mesh = &Mesh::Cone(24);
  Draw();
  Keep("primitive_cone");
  EXPECT_NEAR(widthAt(high), widthAt(middle) * 0.2, 6);
  solid.mesh = &Mesh::Sphere(24);
  Draw();
  EXPECT_NEAR(widthAt(high), widthAt(middle) * 0.6, 8);
}

// "Lit/Fade" shades like "Lit/Diffuse" and fades by _Alpha over what lies behind; at 0 it draws nothing.
TEST_F(RenderTest, LitFadeBlendsByItsAlpha) {
  auto& camera = MakeCamera();
  camera.orthographic = true;
  MakeBox({0, 0, 5}, platform::Color::Blue());
  auto& faded = MakeBox({0, 0, 0}, platform::Color::Red(), "Lit/Fade");
  EXPECT_EQ(faded.material->RenderQueue(), platform::kTransparentQueue);
  EXPECT_FLOAT_EQ(faded.material->GetFloat("_Alpha"), 1);
  auto& lit = MakeBox({3, 0, 0}, platform::Color::Red(), "Lit/Diffuse");
  Draw();
  const Color32 full = Pixel(kWidth / 2, kHeight / 2);
  const platform::Vector3 beside = camera.WorldToScreenPoint(lit.Transform().Position());
  EXPECT_TRUE(Near(full, Pixel(int(beside.x), int(beside.y)), 2));
  faded.material->SetFloat("_Alpha", 0.5f);
  Draw();
  const Color32 half = Pixel(kWidth / 2, kHeight / 2);
  EXPECT_NEAR(half.r, full.r / 2, 3);
  EXPECT_NEAR(half.b, 128, 3);
  faded.material->SetFloat("_Alpha", 0);
  Draw();
  EXPECT_TRUE(Near(Pixel(kWidth / 2, kHeight / 2), {0, 0, 255, 255}, 2));
}

// A shader's own maximum level of detail stops every material of it from drawing once the shader's level is above it,
// like the global maximum, and leaves other shaders alone.
TEST_F(RenderTest, AShadersOwnMaximumLevelOfDetailStopsItsMaterials) {
  auto& camera = MakeCamera();
  camera.orthographic = true;
  MakeBox({0, 0, 0}, platform::Color::Red(), "Lit/Fade");
  MakeBox({2, 0, 0}, platform::Color::Green());
  platform::Shader& fade = *platform::Shader::Find("Lit/Fade");
  EXPECT_TRUE(fade.IsWithinLOD());
  fade.SetMaximumLOD(fade.State().lod - 1);
  Draw();
  EXPECT_FALSE(fade.IsWithinLOD());
  EXPECT_TRUE(Near(Pixel(kWidth / 2, kHeight / 2), {20, 30, 60, 255}));
  const platform::Vector3 green = camera.WorldToScreenPoint({2, 0, 0});
  EXPECT_TRUE(Near(Pixel(int(green.x), int(green.y)), {0, 255, 0, 255}));
  fade.SetMaximumLOD(fade.State().lod);
  Draw();
  EXPECT_FALSE(Near(Pixel(kWidth / 2, kHeight / 2), {20, 30, 60, 255}));
}

}  // namespace
}  // namespace hrx::test
