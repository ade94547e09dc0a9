// The render environment on the offscreen display: point lights up to the pixel light count, the directional shadow
// map (hard, soft, off), emission, the three-colour ambient light, the scene sky turned by "_Rotation" and its
// reflection or the scene's own cube map in its place, and the shadow map cut into cascades.
#include <gtest/gtest.h>

#include "gfx_test.h"
#include "platform/render/camera.h"
#include "platform/render/cubemap.h"
#include "platform/render/quality_settings.h"
#include "platform/render/renderers.h"
#include "platform/render/shader.h"

namespace hrx::test {
namespace {

using platform::Color;
using platform::Vector3;

class EnvironmentTest : public GfxTest {
 protected:
  void SetUp() override {
    GfxTest::SetUp();
    platform::RenderSettings::SetAmbientLight({0.2f, 0.2f, 0.2f, 1});
  }
  // A camera 10 above the origin looking straight down, 10 units from the bottom of the view to the top.
  platform::Camera& TopCamera() {
    auto& eye = platform::SceneObject::Create("Camera");
    eye.Transform().SetPosition({0, 10, 0});
    eye.Transform().SetRotation(platform::Euler(90, 0, 0));
    auto& camera = eye.AddComponent<platform::Camera>();
    camera.orthographic = true;
    camera.orthographicSize = 5;
    camera.backgroundColor = Color::Black();
    return camera;
  }
  platform::MeshRenderer& Box(const char* name, Vector3 at, Vector3 size) {
    auto& object = platform::SceneObject::Create(name);
    object.Transform().SetPosition(at);
    object.Transform().SetLocalScale(size);
    auto& renderer = object.AddComponent<platform::MeshRenderer>();
    renderer.mesh = &platform::Mesh::Cube();
    renderer.material = &platform::Material::Create(*platform::Shader::Find("Lit/Diffuse"));
    return renderer;
  }
  platform::Light& Sun(Vector3 degrees) {
    auto& object = platform::SceneObject::Create("Sun");
    object.Transform().SetRotation(platform::Euler(degrees));
    return object.AddComponent<platform::Light>();
  }
  // The screen row of a world z on the ground, for TopCamera.
  static int Row(float z) { return kHeight / 2 + static_cast<int>(z / 5 * (kHeight / 2)); }
};

TEST_F(EnvironmentTest, PointLightsLightWithinTheirRangeUpToThePixelLightCount) {
  TopCamera();
  Box("ground", {0, -0.1f, 0}, {20, 0.2f, 20});
  platform::RenderSettings::SetAmbientLight(Color::Black());
  auto& bulb = platform::SceneObject::Create("Bulb");
  bulb.Transform().SetPosition({-2, 1, 0});
  auto& light = bulb.AddComponent<platform::Light>();
  light.kind = platform::LightKind::kPoint;
  light.range = 3;
  light.color = {1, 0.5f, 0, 1};
  Draw();
  Keep("point_light");
  const int x = kWidth / 2 - static_cast<int>(2.0f / 5 * (kHeight / 2));
  const platform::Color32 under = Pixel(x, kHeight / 2);
  EXPECT_GT(under.r, 150);
  EXPECT_NEAR(under.g, under.r / 2, 6);
  EXPECT_EQ(Pixel(kWidth - 5, kHeight / 2).r, 0);  // 5.3 units away: out of range
  EXPECT_LT(Pixel(x, Row(2)).r, under.r);          // fading towards the edge of its range
  platform::QualitySettings::SetPixelLightCount(0);
  Draw();
  EXPECT_EQ(Pixel(x, kHeight / 2).r, 0);
}

TEST_F(EnvironmentTest, TheSunCastsHardOrSoftShadowsWithinTheShadowDistance) {
  TopCamera();
  Box("ground", {0, -0.1f, 0}, {20, 0.2f, 20});
  Box("crate", {0, 1, 0}, {1, 1, 1});
  platform::Light& sun = Sun({60, 0, 0});  // travelling down and towards +z: the shadow falls beyond the crate
  const int column = kWidth / 2;
  const auto shaded = [&] { return Pixel(column, Row(1.1f)).r; };
  Draw();
  const int open = Pixel(column, Row(-2)).r;
  EXPECT_GT(open, 240);
  EXPECT_GT(shaded(), 240) << "no shadow while the light asks for none";

  platform::QualitySettings::SetShadows(platform::ShadowQuality::kAll);
  platform::QualitySettings::SetShadowDistance(40);
  platform::QualitySettings::SetShadowResolution(platform::ShadowResolution::kVeryHigh);
  // Pixels between lit and shaded along the column across the shadow's far edge (world z 1.37).
  const auto blurred = [&] {
    int between = 0;
    for (int y = Row(1.1f); y < Row(1.7f); ++y) between += Pixel(column, y).r > 70 && Pixel(column, y).r < 230;
    return between;
  };
  sun.shadows = platform::LightShadows::kHard;
  Draw();
  Keep("shadow_hard");
  EXPECT_NEAR(shaded(), 51, 6);  // the ambient light alone
  EXPECT_GT(Pixel(column, Row(-2)).r, 240);
  const int hardEdge = blurred();
  EXPECT_LE(hardEdge, 1);
  sun.shadows = platform::LightShadows::kSoft;
  Draw();
  Keep("shadow_soft");
  EXPECT_NEAR(shaded(), 51, 6);
  EXPECT_GE(blurred(), 2);
  platform::QualitySettings::SetShadows(platform::ShadowQuality::kHardOnly);
  Draw();
  EXPECT_LE(blurred(), 1);
  platform::QualitySettings::SetShadowDistance(5);  // the crate's shadow lies 9 units from the camera
  Draw();
  EXPECT_GT(shaded(), 240);
  platform::QualitySettings::SetShadowDistance(40);
  platform::QualitySettings::SetShadows(platform::ShadowQuality::kDisable);
  Draw();
  EXPECT_GT(shaded(), 240);
}

TEST_F(EnvironmentTest, EmissionAndTheThreeColourAmbientLightAddToTheLitLook) {
  TopCamera();
  platform::MeshRenderer& ground = Box("ground", {0, -0.1f, 0}, {20, 0.2f, 20});
  Draw();
  EXPECT_NEAR(Pixel(kWidth / 2, kHeight / 2).r, 51, 3);  // flat ambient, no light
  ground.material->SetColor("_EmissionColor", {0.3f, 0, 0, 1});
  Draw();
  EXPECT_NEAR(Pixel(kWidth / 2, kHeight / 2).r, 128, 3);
  ground.material->SetColor("_EmissionColor", Color::Black());
  platform::RenderSettings::SetAmbientMode(platform::AmbientMode::kTrilight);
  platform::RenderSettings::SetAmbientSkyColor({0, 0.8f, 0, 1});
  platform::RenderSettings::SetAmbientGroundColor({0.8f, 0, 0, 1});
  Draw();
  const platform::Color32 up = Pixel(kWidth / 2, kHeight / 2);  // the ground's top faces the sky
  EXPECT_NEAR(up.g, 204, 3);
  EXPECT_EQ(up.r, 0);
}

TEST_F(EnvironmentTest, TheSceneSkyTurnsByItsRotationAndIsMirroredAtGrazingAngles) {
  auto& eye = platform::SceneObject::Create("Camera");
  auto& camera = eye.AddComponent<platform::Camera>();  // at the origin, looking along +z at the horizon
  camera.clearFlags = platform::CameraClear::kSkybox;
  // A panorama: red half and blue half around the horizon.
  platform::Texture& picture = platform::Texture::Create(64, 8);
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 64; ++x)
      picture.SetPixel(x, y, x < 32 ? platform::Color32{255, 0, 0, 255} : platform::Color32{0, 0, 255, 255});
  }
  picture.Apply();
  platform::Material& sky = platform::Material::Create(*platform::Shader::Find("Skybox/Panoramic"));
  sky.SetMainTexture(&picture);
  sky.SetFloat("_Rotation", 90);
  platform::RenderSettings::SetSkybox(&sky);
  Draw();
  Keep("sky_rotation");
  const platform::Color32 before = Pixel(kWidth / 2, kHeight / 2);
  sky.SetFloat("_Rotation", 270);
  Draw();
  const platform::Color32 after = Pixel(kWidth / 2, kHeight / 2);
  EXPECT_GT(before.r + after.r, 200);
  EXPECT_GT(before.b + after.b, 200);
  EXPECT_NE(before.r > 128, after.r > 128);  // half a turn brings the other half in front
  // A floor seen at a grazing angle mirrors the sky; without reflections it shows its own colour alone.
  platform::RenderSettings::SetAmbientLight(Color::Black());
  eye.Transform().SetPosition({0, 0.5f, 0});
  platform::MeshRenderer& floor = Box("floor", {0, -0.1f, 10}, {20, 0.2f, 20});
  floor.material->SetColor("_Color", Color::Black());
  platform::RenderSettings::SetReflectionIntensity(0);
  Draw();
  const int y = kHeight / 2 - 20;
  const platform::Color32 plain = Pixel(kWidth / 2, y);
  platform::RenderSettings::SetReflectionIntensity(1);
  Draw();
  Keep("sky_reflection");
  const platform::Color32 mirrored = Pixel(kWidth / 2, y);
  EXPECT_EQ(plain.r + plain.g + plain.b, 0);
  EXPECT_GT(mirrored.r + mirrored.b, 40);
}

TEST_F(EnvironmentTest, APerspectiveViewFitsItsShadowMapAndKeepsEveryLightInItsPlace) {
  auto& eye = platform::SceneObject::Create("Camera");
  eye.Transform().SetPosition({0, 6, -9});
  eye.Transform().SetRotation(platform::Euler(32, 0, 0));
  auto& camera = eye.AddComponent<platform::Camera>();
  camera.clearFlags = platform::CameraClear::kSkybox;
  platform::Texture& picture = platform::Texture::Create(32, 16);
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 32; ++x) {
      const auto up = static_cast<std::uint8_t>(120 + y * 8);
      picture.SetPixel(x, y,
                       {static_cast<std::uint8_t>(x % 8 < 4 ? 150 : 110), static_cast<std::uint8_t>(up - 20), up, 255});
    }
  }
  picture.Apply();
  platform::Material& sky = platform::Material::Create(*platform::Shader::Find("Skybox/Panoramic"));
  sky.SetMainTexture(&picture);
  sky.SetFloat("_Rotation", 40);
  platform::RenderSettings::SetSkybox(&sky);
  platform::RenderSettings::SetReflectionIntensity(0.55f);
  platform::RenderSettings::SetAmbientLight({0.37f, 0.37f, 0.37f, 1});
  platform::MeshRenderer& ground = Box("ground", {0, -0.1f, 0}, {20, 0.2f, 20});
  ground.material->SetColor("_Color", {0.64f, 0.45f, 0.3f, 1});
  for (const Vector3& at : {Vector3{0, 0.5f, 0}, Vector3{-3, 0.75f, 2}, Vector3{3, 0.4f, 1}}) {
    platform::MeshRenderer& crate = Box("crate", at, {1, at.y * 2, 1});
    crate.material->SetColor("_Color", {0.85f, 0.85f, 0.8f, 1});
    crate.material->SetColor("_EmissionColor", {0.05f, 0.05f, 0.05f, 1});
  }
  platform::Light& sun = Sun({50, 30, 0});
  sun.color = {1, 0.95f, 0.85f, 1};
  sun.shadows = platform::LightShadows::kSoft;
  platform::QualitySettings::SetShadows(platform::ShadowQuality::kAll);
  platform::QualitySettings::SetShadowDistance(30);
  platform::QualitySettings::SetShadowResolution(platform::ShadowResolution::kHigh);
  platform::QualitySettings::SetPixelLightCount(2);
  const std::pair<Vector3, Color> bulbs[] = {{{-2, 0.6f, -3}, {1, 0.2f, 0.1f, 1}},
                                             {{2.5f, 0.6f, -3}, {0.1f, 0.4f, 1, 1}}};
  for (const auto& [at, colour] : bulbs) {
    auto& bulb = platform::SceneObject::Create("Bulb");
    bulb.Transform().SetPosition(at);
    auto& light = bulb.AddComponent<platform::Light>();
    light.kind = platform::LightKind::kPoint;
    light.color = colour;
    light.intensity = 1.5f;
    light.range = 2.5f;
  }
  Draw();
  Keep("environment_scene");
  // Where a point near the middle crate's top far corner throws its shadow (beside the crate as the camera sees it),
  // against open ground off to the side.
  const Vector3 d = platform::Normalized(sun.Transform().Forward());
  const Vector3 shadowed = Vector3{0.4f, 1, 0.4f} + d * (1 / -d.y);
  const auto at = [&](Vector3 world) {
    const Vector3 s = camera.WorldToScreenPoint(world);
    return Pixel(static_cast<int>(s.x), static_cast<int>(s.y));
  };
  const platform::Color32 shade = at(shadowed);
  const platform::Color32 open = at({-1.5f, 0, -5.5f});
  EXPECT_LT(shade.r, open.r * 0.75f);
  const platform::Color32 red = at({-2, 0, -3});
  const platform::Color32 blue = at({2.5f, 0, -3});
  EXPECT_GT(red.r, open.r + 40);
  EXPECT_GT(blue.b, open.b + 40);
}

TEST_F(EnvironmentTest, TheCustomReflectionModeMirrorsTheSceneCubeMapInPlaceOfTheSky) {
  auto& eye = platform::SceneObject::Create("Camera");
  eye.Transform().SetPosition({0, 0.5f, 0});
  auto& camera = eye.AddComponent<platform::Camera>();  // looking along +z over a black floor
  camera.clearFlags = platform::CameraClear::kSkybox;
  platform::Material& sky = platform::Material::Create(*platform::Shader::Find("Skybox/Gradient"));
  sky.SetColor("_SkyColor", {1, 0, 0, 1});
  sky.SetColor("_HorizonColor", {1, 0, 0, 1});
  sky.SetColor("_GroundColor", {1, 0, 0, 1});
  platform::RenderSettings::SetSkybox(&sky);
  platform::RenderSettings::SetAmbientLight(Color::Black());
  platform::MeshRenderer& floor = Box("floor", {0, -0.1f, 10}, {20, 0.2f, 20});
  floor.material->SetColor("_Color", Color::Black());
  // Each face its own colour: the floor ahead mirrors what lies ahead and a little up, the +z face.
  platform::Cubemap& cube = platform::Cubemap::Create(4);
  const platform::Color32 faces[] = {{255, 0, 255, 255}, {255, 255, 0, 255}, {255, 255, 255, 255},
                                     {80, 80, 80, 255},  {0, 255, 0, 255},   {0, 0, 255, 255}};
  for (int i = 0; i < platform::Cubemap::kFaceCount; ++i) cube.Fill(static_cast<platform::CubemapFace>(i), faces[i]);
  const int y = kHeight / 2 - 20;
  Draw();
  const platform::Color32 fromSky = Pixel(kWidth / 2, y);
  EXPECT_GT(fromSky.r, 40);
  EXPECT_LT(fromSky.g, 10);

  platform::RenderSettings::SetCustomReflection(&cube);
  Draw();
  EXPECT_TRUE(Near(Pixel(kWidth / 2, y), fromSky, 2)) << "the cube map waits for the custom mode";
  platform::RenderSettings::SetDefaultReflectionMode(platform::DefaultReflectionMode::kCustom);
  Draw();
  Keep("cube_reflection");
  const platform::Color32 fromCube = Pixel(kWidth / 2, y);
  EXPECT_GT(fromCube.g, 40);
  EXPECT_LT(fromCube.r, 10);
  EXPECT_LT(fromCube.b, 10);
  EXPECT_GT(Pixel(kWidth / 2, kHeight - 5).r, 200) << "the sky behind is drawn as before";

  // A flat picture is kept but not mirrored, and nor is no cube at all.
  platform::Texture& flat = platform::Texture::Create(2, 2);
  for (platform::Texture* none : {&flat, static_cast<platform::Texture*>(nullptr)}) {
    platform::RenderSettings::SetCustomReflection(none);
    Draw();
    const platform::Color32 c = Pixel(kWidth / 2, y);
    EXPECT_EQ(c.r + c.g + c.b, 0);
  }
  EXPECT_EQ(platform::RenderSettings::CustomReflection(), nullptr);
}

// A face is drawn as it is seen from inside the cube, bottom row first: the floor ahead mirrors what lies a little
// above the horizon, the upper half of the +z face.
TEST_F(EnvironmentTest, TheCubeMapsSideFacesStandTheRightWayUp) {
  auto& eye = platform::SceneObject::Create("Camera");
  eye.Transform().SetPosition({0, 0.5f, 0});
  auto& camera = eye.AddComponent<platform::Camera>();
  camera.backgroundColor = Color::Black();
  platform::RenderSettings::SetAmbientLight(Color::Black());
  platform::MeshRenderer& floor = Box("floor", {0, -0.1f, 10}, {20, 0.2f, 20});
  floor.material->SetColor("_Color", Color::Black());
  platform::Cubemap& cube = platform::Cubemap::Create(4);
  cube.SetFilter(platform::FilterMode::kPoint);
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 4; ++x) {
      cube.SetPixel(platform::CubemapFace::kPositiveZ, x, y,
                    y >= 2 ? platform::Color32{0, 255, 0, 255} : platform::Color32{255, 0, 0, 255});
    }
  }
  platform::RenderSettings::SetCustomReflection(&cube);
  platform::RenderSettings::SetDefaultReflectionMode(platform::DefaultReflectionMode::kCustom);
  Draw();
  const platform::Color32 ahead = Pixel(kWidth / 2, kHeight / 2 - 20);
  EXPECT_GT(ahead.g, 40) << "the sky half of the face";
  EXPECT_LT(ahead.r, 10);
}

TEST_F(EnvironmentTest, TwoShadowCascadesShadowANearAndAFarCasterAndSharpenTheNearOne) {
  auto& eye = platform::SceneObject::Create("Camera");
  eye.Transform().SetPosition({0, 5, -6});
  eye.Transform().SetRotation(platform::Euler(25, 0, 0));
  auto& camera = eye.AddComponent<platform::Camera>();
  camera.backgroundColor = Color::Black();
  Box("ground", {0, -0.1f, 30}, {60, 0.2f, 90});
  Box("near post", {0, 0.5f, 0}, {0.3f, 1, 0.3f});
  Box("far crate", {0, 1.5f, 40}, {3, 3, 3});
  platform::Light& sun = Sun({60, 90, 0});  // the shadows fall to the casters' right, towards +x
  sun.shadows = platform::LightShadows::kHard;
  platform::QualitySettings::SetShadows(platform::ShadowQuality::kAll);
  platform::QualitySettings::SetShadowDistance(90);
  platform::QualitySettings::SetShadowResolution(platform::ShadowResolution::kLow);
  const auto at = [&](Vector3 world) {
    const Vector3 s = camera.WorldToScreenPoint(world);
    return static_cast<int>(Pixel(static_cast<int>(s.x), static_cast<int>(s.y)).r);
  };
  const Vector3 nearShadow{0.45f, 0, 0};
  const Vector3 farShadow{2.4f, 0, 40};
  const auto sharpNear = [&] {
    // Shaded points across the post's shadow, a strip 0.3 wide: a coarse map smears or loses it.
    int shaded = 0;
    for (float z = -0.6f; z <= 0.6f; z += 0.05f) shaded += at({0.45f, 0, z}) < 150;
    return shaded;
  };
  Draw();
  Keep("shadow_one_cascade");
  const int open = at({-4, 0, 2});
  EXPECT_GT(open, 200);
  EXPECT_LT(at(farShadow), open / 2);
  const int oneCascade = sharpNear();

  platform::QualitySettings::SetShadowCascades(2);
  EXPECT_EQ(platform::QualitySettings::ShadowCascades(), 2);
  Draw();
  Keep("shadow_two_cascades");
  EXPECT_LT(at(nearShadow), open / 2);
  EXPECT_LT(at(farShadow), open / 2);
  EXPECT_GT(at({-4, 0, 2}), 200);
  EXPECT_GT(at({-3, 0, 40}), 200) << "the far cascade shadows nothing on the crate's lit side";
  EXPECT_GT(sharpNear(), 0);
  EXPECT_NE(sharpNear(), oneCascade);
  sun.shadows = platform::LightShadows::kSoft;  // the blur stays within each cascade's tile
  platform::QualitySettings::SetShadowResolution(platform::ShadowResolution::kVeryHigh);
  Draw();
  Keep("shadow_two_cascades_soft");
  EXPECT_LT(at(nearShadow), open / 2);
  EXPECT_LT(at(farShadow), open / 2);
  EXPECT_GT(at({-3, 0, 40}), 200);
  sun.shadows = platform::LightShadows::kHard;

  platform::QualitySettings::SetShadowCascades(4);
  Draw();
  Keep("shadow_four_cascades");
  EXPECT_LT(at(nearShadow), open / 2);
  EXPECT_LT(at(farShadow), open / 2);
  platform::QualitySettings::SetShadowCascades(3);
  EXPECT_EQ(platform::QualitySettings::ShadowCascades(), 2);
}

}  // namespace
}  // namespace hrx::test
