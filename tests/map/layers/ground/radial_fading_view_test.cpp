// The radial fading switch drawn: a small map of coloured blocks on grass is captured, fades out in a radial blur
// towards its middle, and the paper-map cover stands in its place once the far level shows.
#include <gtest/gtest.h>

#include "gfx_test.h"
#include "map/layers/ground/radial_fading_transition.h"
#include "map/view/camera/map_camera_mgr.h"
#include "map/view/camera/map_cameras.h"
#include "map_runtime_fixture.h"
#include "platform/render/camera.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/render/renderers.h"
#include "platform/render/shader.h"

namespace {

using namespace HRX::Map;
using platform::Color32;
using platform::Vector3;
using hrx::test::Near;

// Makes a cube with a material of its own, so that setting one block's colour leaves the others
// alone. Given a parent, the block is hidden and shown together with it, which the test uses to
// drop the whole map at once.
platform::SceneObject& Block(const std::string& name, const Vector3& position, const Vector3& scale,
                             platform::Color color, platform::Transform* parent = nullptr) {
  auto& block = platform::SceneObject::Create(name, parent);
  block.Transform().SetPosition(position);
  block.Transform().SetLocalScale(scale);
  auto& renderer = block.AddComponent<platform::MeshRenderer>();
  renderer.mesh = &platform::Mesh::Cube();
  auto& material = platform::Material::Create(*platform::Shader::Find("Unlit/Texture"), name);
  material.SetColor(color);
  renderer.material = &material;
  return block;
}

class RadialFadingViewTest : public hrx::test::MapRuntimeFixture<hrx::test::GfxTest> {
 protected:
  // The cameras must exist before the root and first camera are asked for, and the effect
  // component is put on that camera before a test builds its handler, which is expected to find
  // this very component.
  void SetUp() override {
    MapRuntimeFixture::SetUp();
    InitCameras(60);
    platform::SceneObject* root = MapCameraMgr::MapCameraRoot();
    root->Transform().SetPosition({0, 60, -50});
    // From 60 up and 50 back, a pitch of 50 degrees meets the ground 60 / tan 50 = 50.3 ahead, at
    // about z = 0.3. The centre pixel therefore looks at the middle of the map.
    root->Transform().SetLocalEulerAngles({50, 0, 0});
    platform::Camera* camera = MapCameraMgr::MapCamera()->firstCamera();
    // The halfway check compares against this same colour to tell an empty sky from the captured
    // map.
    camera->backgroundColor = platform::Color::FromBytes(150, 190, 230);
    impl = &camera->Owner().AddComponent<RadialFadingTransitionImpl>();
    ground = &platform::SceneObject::Create("Map");
    platform::Transform* map = &ground->Transform();
    Block("Grass", {0, -1, 0}, {120, 1, 120}, platform::Color::FromBytes(108, 170, 80), map);
    Block("House", {-12, 3, 4}, {8, 6, 8}, platform::Color::FromBytes(200, 70, 60), map);
    Block("Barn", {-2, 2, 12}, {6, 4, 5}, platform::Color::FromBytes(170, 110, 60), map);
    Block("Lake", {16, 0.2f, 10}, {16, 0.5f, 12}, platform::Color::FromBytes(60, 110, 200), map);
    Block("Road", {0, 0.1f, -4}, {70, 0.3f, 4}, platform::Color::FromBytes(120, 120, 120), map);
    // The cover template: a sheet of paper with a few inked lines, under the camera.
    coverTemplate = &platform::SceneObject::Create("Paper Map");
    platform::Transform* paper = &coverTemplate->Transform();
    Block("Sheet", {0, 0.8f, 0}, {110, 0.2f, 110}, platform::Color::FromBytes(232, 214, 170), paper);
    Block("Ink Coast", {8, 1, 10}, {30, 0.05f, 0.8f}, platform::Color::FromBytes(90, 110, 150), paper);
    // The inked lines keep away from the origin, the nearest running along z = -4, so the centre
    // pixel reads as the plain sheet.
    Block("Ink Road", {0, 1, -4}, {60, 0.05f, 0.8f}, platform::Color::FromBytes(120, 84, 50), paper);
    Block("Ink Border", {-20, 1, 0}, {0.8f, 0.05f, 50}, platform::Color::FromBytes(150, 60, 50), paper);
    // An inactive template is not drawn, so it cannot get into the pictures taken of the ground.
    coverTemplate->SetActive(false);
  }

  // Belongs to the camera's object. It is kept here to read the strength of the blur and whether
  // the effect is running.
  RadialFadingTransitionImpl* impl = nullptr;
  platform::SceneObject* ground = nullptr;
  platform::SceneObject* coverTemplate = nullptr;
};

TEST_F(RadialFadingViewTest, RisingFadesThePictureOutAndShowsTheCover) {
  std::vector<bool> started;
  std::vector<bool> finished;
  // The two callbacks log the direction, true for rising, so both the number and the order of
  // starts and finishes can be compared. The last argument, the callback before the start, is left
  // out.
  auto handler = std::make_shared<RadialFadingTransition>(
      *coverTemplate, 900, 300, "", false, [&](bool rising) { started.push_back(rising); },
      [&](bool rising) { finished.push_back(rising); }, nullptr);
  ASSERT_EQ(handler->impl(), impl);
  ASSERT_NE(handler->cover(), nullptr);
  EXPECT_FALSE(handler->cover()->ActiveSelf());
  BlendTerrainLODTransition transition;
  transition.set_lodSwitchHandler(handler);
  Draw();
  Keep("radial_fade_before");
  // Read before the start, while the ground itself is still on screen, to be compared with the
  // cover at the end.
  const Color32 before = Pixel(kWidth / 2, kHeight / 2);
  // The start must come before the ground is hidden, because the picture that fades is taken from
  // what the camera sees then. With the order reversed, the halfway pixel would show the sky.
  transition.Start(1, 2, 0, {0, 0, 0});
  EXPECT_EQ(started, (std::vector<bool>{true}));
  EXPECT_TRUE(transition.started);
  ground->SetActive(false);  // the far level: the ground's own view is gone, the picture still shows it
  int frames = 0;
  bool keptHalfway = false;
  // Update returns true once the transition has finished. The cap of 100 frames keeps a fade that
  // never ends from hanging the test.
  while (!transition.Update(0) && frames < 100) {
    Draw();
    ++frames;
    if (frames == 1) Keep("radial_fade_start");
    // The strength grows in steps, so the test takes the first frame at or past 0.08 instead of an
    // exact match; the flag makes the checks run once.
    if (!keptHalfway && impl->m_fStrength >= 0.08f) {
      Keep("radial_fade_halfway");
      keptHalfway = true;
      EXPECT_FALSE(handler->cover()->ActiveSelf()) << "the cover waits for the halfway point";
      EXPECT_FALSE(Near(Pixel(kWidth / 2, kHeight / 2), Color32{150, 190, 230, 255}, 20))
          << "the captured map, not the empty sky, is on screen";
    }
  }
  EXPECT_TRUE(keptHalfway);
  // 0.3 s at 0.02 s a frame is 15 frames, and the two bounds leave room on either side for the
  // frames at the ends.
  EXPECT_GT(frames, 10);
  EXPECT_LT(frames, 25) << "about 0.3 s of 0.02 s frames";
  EXPECT_TRUE(handler->cover()->ActiveSelf());
  EXPECT_EQ(finished, (std::vector<bool>{true}));
  EXPECT_FALSE(impl->Enabled()) << "the effect runs only while it plays";
  Draw();
  Keep("radial_fade_cover");
  const Color32 paper = Pixel(kWidth / 2, kHeight / 2);
  EXPECT_TRUE(Near(paper, Color32{232, 214, 170, 255}, 30)) << "the paper map covers the middle";
  EXPECT_FALSE(Near(paper, before, 20));

  // Back down: the cover goes at the halfway point.
  ground->SetActive(true);
  // The second run goes through the same transition and handler, so a finish has to leave both
  // ready for another start. The ground is active again first, as it would be at the near level.
  transition.Start(2, 1, 0, {0, 0, 0});
  frames = 0;
  while (!transition.Update(0) && frames < 100) {
    Draw();
    ++frames;
  }
  EXPECT_FALSE(handler->cover()->ActiveSelf());
  EXPECT_EQ(finished, (std::vector<bool>{true, false}));
  // Destroying the transition reaches the handler, which gives up its cover; cover() is null from
  // then on.
  transition.OnDestroy();
  EXPECT_EQ(handler->cover(), nullptr);
}

}  // namespace
