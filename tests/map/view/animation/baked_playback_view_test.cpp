// Baked playback on the graphics processor: a unit baked by the animation baker, drawn with the baked shaders, shows
// the frame of the clip that its facade writes into the renderer's property block, and mid-way through a blended
// transition the mix of both poses. Kept as screenshots.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "baker.h"
#include "gfx_test.h"
#include "map/view/animation/animator_wrapper.h"
#include "map/view/animation/renderer_tag.h"
#include "platform/render/camera.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/render/renderers.h"
#include "platform/render/shader.h"

namespace HRX::Map {
namespace {

using platform::Color32;

// One block on one bone: standing on the left, sliding from left to right in five frames, standing on the right.
constexpr const char* kSlider = R"({
  "fps": 4, "blending": true, "blendType": "fast",
  "bones": [{"name": "Block", "at": [0, 0, 0]}],
  "parts": [{"bone": "Block", "shape": "cube", "at": [0, 0, 0], "size": [0.5, 0.5, 0.5], "color": [230, 80, 60]}],
  "clips": [
    {"name": "left", "length": 1, "positions": {"Block": [[0, -1, 0, 0]]}},
    {"name": "slide", "length": 1, "positions": {"Block": [[0, -1, 0, 0], [1, 1, 0, 0]]}},
    {"name": "right", "length": 1, "rotations": {"Block": [[0, 0, 0, 45]]}, "positions": {"Block": [[0, 1, 0, 0]]}}
  ],
  "states": [{"name": "Left", "clip": "left"}, {"name": "Slide", "clip": "slide"}, {"name": "Right", "clip": "right"}]
})";

constexpr Color32 kBackground{20, 30, 60, 255};

class BakedPlaybackViewTest : public hrx::test::GfxTest {
 protected:
  void SetUp() override {
    GfxTest::SetUp();
    auto& eye = platform::SceneObject::Create("Camera");
    eye.SetTag("MainCamera");
    eye.Transform().SetPosition({0, 0, -10});
    auto& camera = eye.AddComponent<platform::Camera>();
    camera.backgroundColor = platform::Color::FromBytes(kBackground.r, kBackground.g, kBackground.b);
    camera.orthographic = true;
    camera.orthographicSize = 3;  // 80 pixels a unit
    platform::RenderSettings::SetAmbientLight(platform::Color::FromBytes(120, 120, 120));
    baked = hrx::baker::Bake(kSlider);
  }

  void TearDown() override {
    AnimatorWrapper::SetGlobalAnimationBlendingState(GlobalAnimationBlendingState::Off);
    GfxTest::TearDown();
  }

  // The unit as its template would make it: the skinned mesh with the baked material, tagged, and its facade.
  AnimatorWrapper& Unit(const char* shader = "Map/BakedSkin", RendererShaderType type = RendererShaderType::SkinShader,
                        bool withFlag = false) {
    auto& texture = platform::Texture::Create(baked.texture.width, baked.texture.height);
    texture.SetPixels(baked.texture.pixels);
    texture.Apply();
    auto& mesh = platform::Mesh::Create();
    mesh.SetVertices(baked.mesh.vertices);
    mesh.SetNormals(baked.mesh.normals);
    mesh.SetUvs(baked.mesh.uvs);
    mesh.SetColors(baked.mesh.colors);
    mesh.SetTriangles(baked.mesh.triangles);
    auto& material = platform::Material::Create(*platform::Shader::Find(shader));
    material.SetTexture("_AnimationData", &texture);
    material.SetVector("_AnimTextureSize", {static_cast<float>(baked.texture.width),
                                            static_cast<float>(baked.texture.bones), baked.texture.extent, 0});
    auto& unit = platform::SceneObject::Create("Unit");
    unit.SetActive(false);
    auto& body = platform::SceneObject::Create("Body", &unit.Transform());
    body.AddComponent<RendererTag>().shaderType = type;
    auto& renderer = body.AddComponent<platform::MeshRenderer>();
    renderer.mesh = &mesh;
    renderer.material = &material;
    // The node of a bone left to the main processor, found by its path when the animator is set up.
    if (withFlag) {
      auto& flag = platform::SceneObject::Create("Flag", &unit.Transform());
      flag.AddComponent<platform::MeshRenderer>().mesh = &platform::Mesh::Cube();
      flag.Transform().SetLocalScale({0.05f, 0.6f, 0.05f});
    }
    auto& wrapper = unit.AddComponent<AnimatorWrapper>();
    wrapper.useCustomAnimator = true;
    wrapper.SetAnimationData(std::make_shared<BakedAnimationData>(baked.data), "Units/slider.bytes");
    unit.SetActive(true);
    return wrapper;
  }

  // Whether the block covers the point `x` units right of the middle.
  bool BlockAt(float x) const {
    const Color32 p = Pixel(kWidth / 2 + static_cast<int>(x * 80), kHeight / 2);
    return !hrx::test::Near(p, kBackground, 12);
  }

  hrx::baker::BakeResult baked;
};

TEST_F(BakedPlaybackViewTest, TheRendererShowsTheFrameItsFacadeWrites) {
  AnimatorWrapper::SetGlobalAnimationBlendingState(GlobalAnimationBlendingState::DisableAnimationBlending);
  auto& unit = Unit();
  Draw();  // the first frame leaves the blending the bake asked for
  EXPECT_TRUE(BlockAt(-1));
  EXPECT_FALSE(BlockAt(0));
  unit.Animator().PlayInFixedTime("Slide", 0, 0.5f);  // frame 2 of 5: the middle
  Draw();
  Keep("baked_slide_middle");
  EXPECT_TRUE(BlockAt(0));
  EXPECT_FALSE(BlockAt(-1));
  EXPECT_FALSE(BlockAt(1));
  unit.Animator().PlayInFixedTime("Right", 0, 0);  // turned by 45 degrees on the right
  Draw();
  Keep("baked_right");
  EXPECT_TRUE(BlockAt(1));
  EXPECT_FALSE(BlockAt(0));
}

TEST_F(BakedPlaybackViewTest, MidWayThroughABlendTheUnitStandsBetweenBothPoses) {
  auto& unit = Unit();
  StepFrame();
  unit.Animator().CrossFadeInFixedTime("Right", 1.0f);
  StepFrames(2, 0.24);  // frames are cut at a third of a second
  Draw();  // the timer at half the duration
  Keep("baked_blend_middle");
  EXPECT_TRUE(BlockAt(0));
  EXPECT_FALSE(BlockAt(-1));
  EXPECT_FALSE(BlockAt(1));
  StepFrames(3, 0.24);
  Draw();
  EXPECT_EQ(unit.Animator().GetCurrentStateName(), "Right");
  EXPECT_TRUE(BlockAt(1));
  EXPECT_FALSE(BlockAt(0));
}

TEST_F(BakedPlaybackViewTest, ARigidRendererMovesWholeWithTheFirstBone) {
  AnimatorWrapper::SetGlobalAnimationBlendingState(GlobalAnimationBlendingState::DisableAnimationBlending);
  baked.mesh.uvs.assign(baked.mesh.uvs.size(), {7, 0});  // the rigid shader reads no bone from the vertices
  auto& unit = Unit("Map/BakedRigid", RendererShaderType::RigidShader);
  StepFrame();  // the first frame leaves the blending the bake asked for
  unit.Animator().PlayInFixedTime("Right", 0, 0);
  Draw();
  EXPECT_TRUE(BlockAt(1));
  EXPECT_FALSE(BlockAt(-1));
}

// The sample walker from the content's own description, seen from its side.
class SampleWalkerViewTest : public BakedPlaybackViewTest {
 protected:
  void SetUp() override {
    BakedPlaybackViewTest::SetUp();
    std::ifstream file(std::string(HRX_SAMPLE_UNITS) + "/walker.json");
    std::stringstream text;
    text << file.rdbuf();
    baked = hrx::baker::Bake(text.str());
    auto* eye = platform::Camera::Main();
    eye->Transform().SetPosition({-10, 1.1f, 0});
    eye->Transform().SetRotation(platform::Euler(0, 90, 0));
    eye->orthographicSize = 1.3f;
    auto& sun = platform::SceneObject::Create("Sun");
    sun.Transform().SetLocalEulerAngles({40, 60, 0});
    sun.AddComponent<platform::Light>();
  }

  // Every pixel of the last frame.
  std::vector<Color32> Picture() const {
    std::vector<Color32> pixels;
    for (int y = 0; y < kHeight; y += 2) {
      for (int x = 0; x < kWidth; x += 2) pixels.push_back(Pixel(x, y));
    }
    return pixels;
  }
  static int Differing(const std::vector<Color32>& a, const std::vector<Color32>& b) {
    int count = 0;
    for (std::size_t i = 0; i < a.size(); ++i) count += hrx::test::Near(a[i], b[i], 12) ? 0 : 1;
    return count;
  }
};

TEST_F(SampleWalkerViewTest, TheWalkShowsItsStridesAndBlendsInFromStanding) {
  auto& unit = Unit("Map/BakedSkin", RendererShaderType::SkinShader, true);
  auto& flag = *unit.Transform().Find("Flag");
  AnimatorWrapper::SetGlobalAnimationBlendingState(GlobalAnimationBlendingState::DisableAnimationBlending);
  Draw();
  const auto standing = Picture();
  unit.Animator().PlayInFixedTime("Walk", 0, 0);  // the left leg ahead
  Draw();
  Keep("walker_stride_left");
  const auto left = Picture();
  const platform::Quaternion leftFlag = flag.LocalRotation();
  unit.Animator().PlayInFixedTime("Idle", 0, 0);
  Draw();
  unit.Animator().PlayInFixedTime("Walk", 0, 0.2f);  // mid-stride: the legs pass each other
  Draw();
  Keep("walker_stride_passing");
  const auto passing = Picture();
  EXPECT_GT(Differing(left, passing), 150);
  EXPECT_GT(Differing(standing, left), 150);
  // The standard on its back is posed on the main processor, from the bone tables.
  EXPECT_GT(platform::Angle(leftFlag, flag.LocalRotation()), 5);

  // With the bake's blending: from the stride into standing, half-way through the blend.
  AnimatorWrapper::SetGlobalAnimationBlendingState(GlobalAnimationBlendingState::Off);
  unit.Animator().SetBool("moving", true);  // keeps the walk from leaving by itself
  StepFrame();
  unit.Animator().PlayInFixedTime("Walk", 0, 0);
  StepFrames(2);  // a blend of no length takes two frames
  ASSERT_EQ(unit.Animator().GetCurrentStateName(), "Walk");
  unit.Animator().CrossFadeInFixedTime("Idle", 0.04f);
  Draw();  // half of the blend's 0.04 s
  Keep("walker_blend_middle");
  ASSERT_TRUE(unit.Animator().IsInTransition(0));
  const auto blending = Picture();
  EXPECT_GT(Differing(blending, standing), 50);
  EXPECT_GT(Differing(blending, left), 50);
}

}  // namespace
}  // namespace HRX::Map
