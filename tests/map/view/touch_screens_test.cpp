// The sample world drawn while scripted touches steer it through the input registry and the map facade: before and
// after a drag, a pinch and a wheel turn. The facade's river and road wrappers show the content's models; the
// pictures lay a plain ground, a sun and a red post at the view centre under them. A player sees the post stay under
// the finger that drags it, grow when the fingers spread, and shrink when the wheel turns back.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "content_resources.h"
#include "gfx_test.h"
#include "map/core/model/model_loading.h"
#include "map/core/obstacles/map_camera_collider.h"
#include "map/core/runtime/map_data.h"
#include "map/view/input/gesture_manager.h"
#include "platform/render/camera.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/render/renderers.h"
#include "platform/render/shader.h"
#include "splines_writer.h"
#include "view/sample_world_facade.h"

namespace HRX::Map {
namespace {

using platform::Color32;
using platform::TouchScript;
using platform::Vector2;
using platform::Vector3;

bool IsPost(Color32 c) { return c.r > 150 && c.g < 90 && c.b < 90; }

class TouchScreensTest : public hrx::test::SampleWorldFacadeFixture<hrx::test::GfxTest> {
 protected:
  void InstallMapResources() override {
    const std::string description = hrx::test::ReadSample("sample_world/map.json");
    resources.files["maps/sample_world/Splines.bytes"] = tools::WriteSplines(*tools::BuildSampleSplines(description));
    content = std::make_unique<hrx::test::ContentResources>(std::vector<std::string>{"common.ab", "map_models.ab"});
    content->files = resources.files;
    MapModuleResourceMgr::SetResourceManagerImpl(content.get());
  }

  void SetUp() override {
    SampleWorldFacadeFixture::SetUp();
    platform::RenderSettings::SetAmbientLight(platform::Color::FromBytes(92, 98, 112));
    auto& sun = platform::SceneObject::Create("Sun");
    sun.Transform().SetLocalEulerAngles({55, 35, 0});
    sun.AddComponent<platform::Light>().color = platform::Color::FromBytes(255, 246, 228);
    Block("Ground", {1800, -0.06f, 1800}, {6000, 0.1f, 6000}, platform::Color::FromBytes(118, 170, 84));
    const Vector3 centre = LookAt();
    Block("Post", {centre.x, 4, centre.z}, {6, 8, 6}, platform::Color::FromBytes(220, 40, 36));
    platform::Camera& camera = *MapCameraMgr::MapCamera()->firstCamera();
    camera.backgroundColor = platform::Color::FromBytes(168, 204, 232);
    camera.farClipPlane = 5000;
    Settle();
  }

  void TearDown() override {
    SampleWorldFacadeFixture::TearDown();
    content->Close();
  }

  static void Block(const char* name, const Vector3& at, const Vector3& size, platform::Color colour) {
    auto& block = platform::SceneObject::Create(name);
    block.Transform().SetPosition(at);
    block.Transform().SetLocalScale(size);
    auto& renderer = block.AddComponent<platform::MeshRenderer>();
    renderer.mesh = &platform::Mesh::Cube();
    auto& material = platform::Material::Create(*platform::Shader::Find("Lit/Diffuse"), name);
    material.SetColor(colour);
    renderer.material = &material;
  }

  // Frames until the models the view asked for have loaded, then a picture.
  void Settle() {
    for (int frame = 0; frame < 400 && map->loadingTaskManager()->taskCount() > 0; ++frame) StepFrame();
    Draw();
  }

  int PostPixels() const {
    int count = 0;
    for (int y = 0; y < kHeight; ++y) {
      for (int x = 0; x < kWidth; ++x) count += IsPost(Pixel(x, y));
    }
    return count;
  }

  std::unique_ptr<hrx::test::ContentResources> content;
};

TEST_F(TouchScreensTest, TheSampleWorldFollowsADragAPinchAndTheWheel) {
  Keep("touch_before");
  const int before = PostPixels();
  ASSERT_GT(before, 20) << "the post at the view centre";
  const Vector3 screen = MapCameraMgr::MapCamera()->firstCamera()->WorldToScreenPoint({LookAt().x, 0.5f, LookAt().z});
  const Vector2 grab{screen.x, screen.y};

  // Dragged by one finger 60 pixels right and 100 up: the post stays under it.
  const Vector2 drop = grab + Vector2(60, 100);
  Swipe(0, grab, drop, 10);
  Settle();
  Keep("touch_after_drag");
  EXPECT_TRUE(IsPost(Pixel(int(drop.x), int(drop.y) + 2))) << "the post under the finger";
  EXPECT_FALSE(IsPost(Pixel(int(grab.x), int(grab.y) + 2)));
  Lift(0);
  StepFrames(120);  // any glide is over

  // Two fingers spread around the screen's middle: closer to the ground, the post (set again at the view centre, which
  // a zoom keeps) looks larger.
  platform::SceneObject::Find("Post")->Transform().SetPosition({LookAt().x, 4, LookAt().z});
  Settle();
  Keep("touch_before_pinch");
  const int dragged = PostPixels();
  TouchScript::Down(1, {110, 240});
  TouchScript::Down(2, {210, 240});
  StepFrame();
  for (int i = 1; i <= 8; ++i) {
    TouchScript::Move(1, {110.0f - 10 * float(i), 240});
    TouchScript::Move(2, {210.0f + 10 * float(i), 240});
    StepFrame();
  }
  TouchScript::Up(1);
  TouchScript::Up(2);
  StepFrames(2);
  Settle();
  Keep("touch_after_pinch");
  const int pinched = PostPixels();
  EXPECT_GT(pinched, dragged * 3 / 2);

  // The wheel turned back three steps: farther up, smaller again.
  for (int i = 0; i < 3; ++i) {
    TouchScript::Scroll({0, -1}, {160, 240});
    StepFrames(2);
  }
  Settle();
  Keep("touch_after_scroll");
  EXPECT_LT(PostPixels(), pinched * 2 / 3);
}

// The game logic's double click: a glide that looks at the clicked ground point from closer up.
TEST_F(TouchScreensTest, ADoubleClickGlidesTheCameraThereInThreeFrames) {
  GestureManager::RegisterGestureListener(GestureType::DoubleClick, [this](Gesture& gesture) {
    auto* click = dynamic_cast<DoubleClickGesture*>(&gesture);
    if (!click || gesture.state() != GestureState::Starting) return;
    const Vector3 at = click->ClickWorldPosition();
    MapCameraMgr::MoveCameraToTarget(at.x, at.z, map->CalculateCameraZoom(Root().y * 0.6f), 0.8f, 0.5f, {}, true);
  });
  const Vector2 spot{230, 150};
  const Vector3 ground = Ground(spot);
  Block("Target", {ground.x, 3, ground.z}, {5, 6, 5}, platform::Color::FromBytes(240, 200, 40));
  Settle();
  Keep("glide_1_before");
  const float height = Root().y;
  for (int press = 0; press < 2; ++press) {
    TouchScript::Down(0, spot);
    StepFrame(0.05);
    Lift(0, 0.05);
  }
  EXPECT_TRUE(MapCameraMgr::isMovingToTarget());
  StepFrames(20);
  Draw();
  Keep("glide_2_midway");
  for (int frame = 0; frame < 200 && MapCameraMgr::isMovingToTarget(); ++frame) StepFrame();
  Settle();
  Keep("glide_3_there");
  EXPECT_NEAR(LookAt().x, ground.x, 1);
  EXPECT_NEAR(LookAt().z, ground.z, 1);
  EXPECT_NEAR(Root().y, height * 0.6f, 1);
  // The clicked spot is now in the middle of the screen.
  const Vector3 screen = MapCameraMgr::MapCamera()->firstCamera()->WorldToScreenPoint({ground.x, 0, ground.z});
  EXPECT_NEAR(screen.x, kWidth / 2.0, 3);
  EXPECT_NEAR(screen.y, kHeight / 2.0, 3);
}

// The sample world's camera-collider hill, drawn here from its collider's mesh: a low camera moving north climbs over
// it instead of passing through.
TEST_F(TouchScreensTest, ALowCameraClimbsOverTheHill) {
  const MapCameraCollider* collider = map->data()->cameraCollider().get();
  ASSERT_NE(collider, nullptr);
  platform::Mesh& hill = *collider->mesh();
  hill.RecalculateNormals();
  auto& view = platform::SceneObject::Create("HillView");
  auto& renderer = view.AddComponent<platform::MeshRenderer>();
  renderer.mesh = &hill;
  auto& material = platform::Material::Create(*platform::Shader::Find("Lit/Diffuse"), "Hill");
  material.SetColor(platform::Color::FromBytes(150, 118, 80));
  renderer.material = &material;
  // Posts up the hill's slope along the way, standing on its surface.
  for (int k = 0; k <= 52; ++k) {
    const float pz = 1450 - 260 + 10.0f * float(k);
    const float s = std::abs(pz - 1450) / 260;
    Block("Marker", {k % 2 ? 1502.0f : 1498.0f, 70 * (1 - s * s) + 0.5f, pz}, {2, 1, 2},
          k % 2 ? platform::Color::FromBytes(240, 200, 40) : platform::Color::FromBytes(220, 40, 36));
  }
  // South of the hill (centre 1500, 1450; radius 260), low, looking north.
  float z = 1450 - 260 - 120;
  MapCameraMgr::EnableCameraCollisionCheck(false);
  MapCameraMgr::MoveCameraToTargetInstantly({1500, 35, z});
  StepFrame();
  MapCameraMgr::EnableCameraCollisionCheck(true);
  const char* names[] = {"climb_1_foot", "climb_2_slope", "climb_3_top"};
  int kept = 0;
  float highest = 0;
  for (int frame = 0; frame < 200; ++frame) {
    z += 3;
    MapCameraMgr::MoveCameraToTargetInstantly({1500, Root().y, z});
    StepFrame();
    highest = std::max(highest, Root().y);
    // The foot of the hill comes into view, the camera is half way up, and at the top.
    if ((kept == 0 && z >= 1160) || (kept == 1 && Root().y > 50) || (kept == 2 && z >= 1450)) {
      Settle();
      Keep(names[kept++]);
    }
  }
  EXPECT_EQ(kept, 3);
  EXPECT_GT(highest, 70) << "over the top";
}

}  // namespace
}  // namespace HRX::Map
