// Pointer events on objects of the 3D world: a camera's physics raycaster hands taps on colliders to their objects'
// handlers, behind the UI and by layer.
#include "platform/physics/physics_raycaster.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/input/input.h"
#include "platform/physics/collider.h"
#include "platform/render/camera.h"
#include "platform/render/display.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "support/client_test.h"

namespace platform {
namespace {

// Writes the events its object hears into a shared list.
class Hearer : public Behaviour, public PointerDownHandler, public PointerClickHandler {
  HRX_OBJECT(Hearer, Behaviour, "test::Hearer")

 public:
  std::vector<std::string>* heard = nullptr;
  void OnPointerDown(PointerEventData&) override { heard->push_back(Owner().Name() + " down"); }
  void OnPointerClick(PointerEventData&) override { heard->push_back(Owner().Name() + " click"); }
};

class PhysicsRaycasterTest : public hrx::test::ClientTest {
 protected:
  void SetUp() override {
    ClientTest::SetUp();
    Screen::SetSize(400, 400);
    auto& eye = SceneObject::Create("Eye");
    eye.Transform().SetPosition({0, 0, -10});
    camera = &eye.AddComponent<Camera>();
    raycaster = &eye.AddComponent<PhysicsRaycaster>();
  }

  SceneObject& Box(const std::string& name, Vector3 at) {
    auto& object = SceneObject::Create(name);
    object.Transform().SetPosition(at);
    object.AddComponent<BoxCollider>().size = {2, 2, 2};
    object.AddComponent<Hearer>().heard = &heard;
    return object;
  }

  void TapAt(Vector3 world) {
    const Vector3 screen = camera->WorldToScreenPoint(world);
    TouchScript::Down(0, {screen.x, screen.y});
    StepFrame();
    TouchScript::Up(0);
    StepFrame();
  }

  Camera* camera = nullptr;
  PhysicsRaycaster* raycaster = nullptr;
  std::vector<std::string> heard;
};

TEST_F(PhysicsRaycasterTest, ATapOnAColliderReachesTheNearestObjectsHandlers) {
  Box("near", {0, 0, 0});
  Box("far", {0, 0, 6});
  Box("aside", {4, 0, 0});
  TapAt({0, 0, -1});
  EXPECT_EQ(heard, (std::vector<std::string>{"near down", "near click"}));
  heard.clear();
  TapAt({4, 0, -1});
  EXPECT_EQ(heard, (std::vector<std::string>{"aside down", "aside click"}));
  heard.clear();
  TapAt({-4, 0, -1});  // nothing there
  EXPECT_TRUE(heard.empty());
  EXPECT_FALSE(EventSystem::IsPointerOverUI(0));
}

TEST_F(PhysicsRaycasterTest, TheEventMaskTheCameraAndTheUiDecideWhoHears) {
  SceneObject& near = Box("near", {0, 0, 0});
  Box("far", {0, 0, 6});
  near.SetLayer(5);
  raycaster->eventMask = ~(1u << 5);
  TapAt({0, 0, -1});
  EXPECT_EQ(heard, (std::vector<std::string>{"far down", "far click"}));  // the masked box lets the pointer through

  heard.clear();
  raycaster->eventMask = 0xffffffffu;
  camera->cullingMask = ~(1u << 5);  // nor are layers the camera does not see hit
  TapAt({0, 0, -1});
  EXPECT_EQ(heard, (std::vector<std::string>{"far down", "far click"}));

  heard.clear();
  raycaster->SetEnabled(false);
  TapAt({0, 0, -1});
  EXPECT_TRUE(heard.empty());

  // A UI element over the point takes the pointer first.
  raycaster->SetEnabled(true);
  Canvas& canvas = CreateCanvas("Canvas");
  auto& panel = SceneObject::CreateUi("Panel", &canvas.Transform());
  auto& rect = static_cast<UiRect&>(panel.Transform());
  rect.SetAnchorMin({0, 0});
  rect.SetAnchorMax({1, 1});
  rect.SetSizeDelta({0, 0});
  panel.AddComponent<Image>();
  TapAt({0, 0, -1});
  EXPECT_TRUE(heard.empty());
  panel.SetActive(false);
  TapAt({0, 0, -1});
  EXPECT_EQ(heard, (std::vector<std::string>{"far down", "far click"}));
}

}  // namespace
}  // namespace platform
