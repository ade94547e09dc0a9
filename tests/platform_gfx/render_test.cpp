/*
 * Builds small scenes in code, draws them and compares chosen pixels with the colours they should
 * have, so that faults in projection, depth order, blending, culling and capture show as a wrong
 * colour at a known place. A test places its objects through the fixture's two helpers, changes
 * their public fields, draws, and then reads from the screen, a render target or a texture. A
 * change made after drawing shows up at the next draw, which is why some tests draw twice. Pixel
 * coordinates start at the bottom left, so a larger y lies higher in the picture.
 */
#include <gtest/gtest.h>

#include "gfx_test.h"
#include "platform/core/console.h"
#include "platform/core/error.h"
#include "platform/render/camera.h"
#include "platform/render/display.h"
#include "platform/render/render_pipeline.h"
#include "platform/render/renderers.h"
#include "platform/render/screen_capture.h"
#include "platform/render/sprite.h"
#include "platform/scene/scene.h"

namespace hrx::test {
namespace {

using platform::Color32;

// Both helpers return the component rather than its object, because the tests go on to set its
// fields; the object stays within reach through Owner() and Transform().
class RenderTest : public GfxTest {
 protected:
  // The default place is 10 units back on z, looking along +z, so whatever stands round the origin
  // is in view. The background differs from the colours the tests give their boxes, so reading it
  // back means that nothing was drawn there.
  platform::Camera& MakeCamera(platform::Vector3 at = {0, 0, -10}) {
    auto& o = platform::SceneObject::Create("Camera");
    o.SetTag("MainCamera");
    o.Transform().SetPosition(at);
    auto& camera = o.AddComponent<platform::Camera>();
    camera.backgroundColor = platform::Color::FromBytes(20, 30, 60);
    return camera;
  }

  // Each box gets a material of its own, so a test can change one box's shader without touching
  // another. The shader name must be one that Find knows, since its result is dereferenced at
  // once.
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
  // The size is half of the view's height: 3 shows 6 units from bottom to top.
  camera.orthographicSize = 3;
  MakeBox({0, 0, 0}, platform::Color::Red());
  Draw();
  Keep("render_box");
  EXPECT_TRUE(Near(Pixel(kWidth / 2, kHeight / 2), {255, 0, 0, 255}));
  EXPECT_TRUE(Near(Pixel(5, 5), {20, 30, 60, 255}));
  // The cube is 1 unit of 6 across the view's height: 80 pixels tall around the middle.
  EXPECT_TRUE(Near(Pixel(kWidth / 2, kHeight / 2 + 38), {255, 0, 0, 255}));
  // Half of the cube's 80 pixels is 40, so 38 above the middle is still inside and 42 is outside.
  // The two pixels left on either side keep edge rounding out of the result.
  EXPECT_TRUE(Near(Pixel(kWidth / 2, kHeight / 2 + 42), {20, 30, 60, 255}));
}

TEST_F(RenderTest, LineMeshesDrawTheirEdgesOnly) {
  auto& camera = MakeCamera();
  camera.orthographic = true;
  camera.orthographicSize = 3;
  auto& o = platform::SceneObject::Create("Outline");
  auto& r = o.AddComponent<platform::MeshRenderer>();
  auto& mesh = platform::Mesh::Create("square");
  mesh.SetVertices({{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}});
  // Four vertices allow the indices 0 to 3, so 4 is the first one that must be refused.
  EXPECT_THROW(mesh.SetLines({0, 4}), platform::IndexError);
  // Two indices make one segment; the last pair, 3 and 0, closes the square.
  mesh.SetLines({0, 1, 1, 2, 2, 3, 3, 0});
  EXPECT_EQ(mesh.Topology(), platform::MeshTopology::kLines);
  r.mesh = &mesh;
  auto& m = platform::Material::Create(*platform::Shader::Find("Unlit/Texture"));
  m.SetColor(platform::Color::Green());
  r.material = &m;
  Draw();
  // One unit is 80 pixels: the right edge runs 80 pixels right of the middle, the inside stays clear.
  bool edge = false;
  // A thin line may be rasterised one column to either side of its exact place, so a hit in any of
  // the three columns counts.
  for (int dx = -1; dx <= 1; ++dx) edge = edge || Near(Pixel(kWidth / 2 + 80 + dx, kHeight / 2), {0, 255, 0, 255});
  EXPECT_TRUE(edge);
  EXPECT_TRUE(Near(Pixel(kWidth / 2, kHeight / 2), {20, 30, 60, 255}));
  // Setting triangles on the same mesh replaces the line topology; nothing needs to be drawn for
  // that.
  mesh.SetTriangles({0, 1, 2});
  EXPECT_EQ(mesh.Topology(), platform::MeshTopology::kTriangles);
}

TEST_F(RenderTest, WorldAndScreenPointsRoundTrip) {
  auto& camera = MakeCamera({1, 2, -10});
  // Turned about two axes and moved off the origin, so a swapped axis or a forgotten translation
  // cannot cancel out.
  camera.Transform().SetLocalEulerAngles({10, 20, 0});
  for (bool ortho : {false, true}) {
    camera.orthographic = ortho;
    const platform::Vector3 world{0.5f, -1, 4};
    const platform::Vector3 screen = camera.WorldToScreenPoint(world);
    // The way back works because the screen point's z carries the depth; x and y alone would fit a
    // whole line of world points.
    EXPECT_TRUE(platform::ApproximatelyEqual(camera.ScreenToWorldPoint(screen), world)) << ortho;
    const platform::Ray ray = camera.ScreenPointToRay(screen);
    // The dot product is the distance along the ray as long as the direction has unit length. The
    // ray's point at that distance must then be the world point itself, wherever on the line the
    // ray starts.
    const float along = platform::Dot(world - ray.origin, ray.direction);
    EXPECT_LT(platform::Distance(ray.GetPoint(along), world), 1e-3f) << ortho;
  }
  // The middle of the viewport lies straight ahead.
  camera.orthographic = false;
  const platform::Vector3 ahead = camera.Transform().Position() + camera.Transform().Forward() * 7.0f;
  const platform::Vector3 v = camera.WorldToViewportPoint(ahead);
  EXPECT_NEAR(v.x, 0.5f, 1e-4f);
  EXPECT_NEAR(v.y, 0.5f, 1e-4f);
  // The viewport point's z is the distance ahead of the camera in world units, not a value from 0
  // to 1.
  EXPECT_NEAR(v.z, 7.0f, 1e-4f);
}

TEST_F(RenderTest, CamerasDrawInDepthOrderWithinTheirViewports) {
  auto& back = MakeCamera();
  back.depth = 0;
  auto& front = MakeCamera();
  front.depth = 1;
  // The rectangle is x, y, width and height as shares of the screen: this one is the right half.
  front.rect = {0.5f, 0, 0.5f, 1};
  front.backgroundColor = platform::Color::Green();
  Draw();
  EXPECT_TRUE(Near(Pixel(10, 10), {20, 30, 60, 255}));
  EXPECT_TRUE(Near(Pixel(kWidth - 10, 10), {0, 255, 0, 255}));
  // Raising the left camera above the right one changes nothing: their viewports do not overlap, but a full one does.
  back.depth = 2;
  back.rect = {0, 0, 1, 1};
  Draw();
  // The left camera now draws last over the full screen, so its clear covers the green half.
  EXPECT_TRUE(Near(Pixel(kWidth - 10, 10), {20, 30, 60, 255}));
}

TEST_F(RenderTest, CullingMaskLeavesOtherLayersOut) {
  auto& camera = MakeCamera();
  camera.orthographic = true;
  auto& box = MakeBox({0, 0, 0}, platform::Color::Red());
  box.Owner().SetLayer(5);
  // All bits are set but bit 5, the box's layer. The box stands in the middle of the view, so the
  // mask alone can keep it out of the picture.
  camera.cullingMask = ~(1u << 5);
  Draw();
  EXPECT_TRUE(Near(Pixel(kWidth / 2, kHeight / 2), {20, 30, 60, 255}));
}

TEST_F(RenderTest, LitMaterialShadesFacesByTheLight) {
  auto& camera = MakeCamera({0, 0, -10});
  camera.orthographic = true;
  // A view 4 units high makes one unit 120 pixels, so the samples below, 60 pixels either way,
  // span one unit.
  camera.orthographicSize = 2;
  auto& box = MakeBox({0, 0, 0}, platform::Color::White(), "Lit/Diffuse");
  // Turned about two axes, the cube shows the camera three faces, which meet the light at
  // different angles.
  box.Transform().SetLocalEulerAngles({30, 45, 0});
  platform::RenderSettings::SetAmbientLight(platform::Color::FromBytes(40, 40, 40));
  auto& sun = platform::SceneObject::Create("Sun");
  sun.Transform().SetLocalEulerAngles({50, -30, 0});
  sun.AddComponent<platform::Light>();
  Draw();
  Keep("render_lit_cube");
  // Faces turned away from the light keep the ambient colour only; lit ones are brighter.
  int darkest = 255;
  // The starting values make the test fail if no sample hits the cube: 0 is not greater than 255 +
  // 60.
  int brightest = 0;
  for (int y = kHeight / 2 - 60; y <= kHeight / 2 + 60; y += 6) {
    for (int x = kWidth / 2 - 60; x <= kWidth / 2 + 60; x += 6) {
      const Color32 p = Pixel(x, y);
      if (p.r == 20 && p.b == 60) continue;  // background
      darkest = std::min<int>(darkest, p.r);
      brightest = std::max<int>(brightest, p.r);
    }
  }
  // A white face without direct light shows the ambient 40; the two below it allow for rounding.
  EXPECT_GE(darkest, 38);
  EXPECT_GT(brightest, darkest + 60);
}

TEST_F(RenderTest, TransparentWorkDrawsBackToFrontOverOpaque) {
  auto& camera = MakeCamera();
  camera.orthographic = true;
  MakeBox({0, 0, 5}, platform::Color::Blue());
  // The near box is made before the far one on purpose: drawn in the order of creation, green
  // would end up over red.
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
    // The sixth sprite (i = 5) lands at x = 0, under the pixel checked below.
    o.Transform().SetPosition({-2.0f + i * 0.4f, 0, 0});
    o.AddComponent<platform::SpriteRenderer>().sprite = &sprite;
  }
  Draw();
  // Ten renderers share one texture and so one call; the camera's clear is not counted.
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
  // Brings the drawn picture to where GetPixel reads it, so it has to come first.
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
  // The box is at the camera's own height, so it covers the horizon in the middle of the picture.
  MakeBox({0, 1, 0}, platform::Color::Red());
  Draw();
  Keep("render_skybox");
  // Two rows from the edge the gradient is close to its end colour but need not have reached it,
  // hence the wider tolerance.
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
  // Render has already drawn by the time it returns, so the camera can be given back to the screen
  // here.
  camera.targetTexture = nullptr;
  auto& picture = platform::Texture::Create(64, 64, platform::TextureFormat::kRGB24);
  {
    // While this lives, ReadPixels takes from the target instead of the screen. The block ends it
    // before the last check, which expects no active target.
    platform::ScopedRenderTarget active(&target);
    picture.ReadPixels({kWidth / 2.0f - 32, kHeight / 2.0f - 32, 64, 64}, 0, 0);
  }
  EXPECT_TRUE(Near(picture.GetPixel(32, 32), {0, 255, 0, 255}));
  // The region's corner lies 32 pixels out from the middle on both axes, beyond the box.
  EXPECT_TRUE(Near(picture.GetPixel(0, 0), {20, 30, 60, 255}));
  EXPECT_EQ(platform::RenderTexture::Active(), nullptr);
}

TEST_F(RenderTest, DamagedPictureGivesPlaceholderAndError) {
  const std::vector<std::uint8_t> junk = {0x89, 'P', 'N', 'G', 1, 2, 3, 4, 5};
  // Earlier errors may already be counted, so the test compares with the number before the call.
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
  // The two marked pixels are opposite corners, so a flip in either direction would move them. PNG
  // is lossless, so even the half-transparent alpha must come back exactly.
  EXPECT_EQ(png.GetPixel(3, 1), (Color32{0, 0, 255, 128}));
  auto& big = platform::Texture::Create(32, 32);
  std::vector<Color32> green(32 * 32, Color32{0, 200, 0, 255});
  big.SetPixels(green);
  auto& jpg = platform::Texture::FromImage(big.EncodeToJpg(90));
  EXPECT_EQ(jpg.Width(), 32);
  // JPEG is lossy, so the colour may be a little off even in a plain picture.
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
  // The region starts 20 pixels left of the middle: its columns 0 to 19 are white and 20 to 39
  // black. Columns 5 and 35 stay well away from the seam.
  EXPECT_EQ(texture.GetPixel(35, 5), (Color32{0, 0, 0, 255}));
}

}  // namespace
}  // namespace hrx::test
