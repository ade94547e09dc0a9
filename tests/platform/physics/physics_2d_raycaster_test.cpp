// Pointer events on 2D colliders: a camera's 2D raycaster hands the press on a collider to its object and the
// release to the same object wherever the pointer is then; of overlapping colliders the one nearest the camera
// hears; the layer mask and the UI in front decide too.
#include "platform/physics/physics_2d_raycaster.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/input/input.h"
#include "platform/physics/physics_2d.h"
#include "platform/render/camera.h"
#include "platform/render/display.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "support/client_test.h"

namespace platform {
namespace {

class Presses : public Behaviour, public PointerDownHandler, public PointerUpHandler {
  HRX_OBJECT(Presses, Behaviour, "test::Presses2D")

 public:
  std::vector<std::string>* heard = nullptr;
  void OnPointerDown(PointerEventData&) override { heard->push_back(Owner().Name() + " press"); }
  void OnPointerUp(PointerEventData&) override { heard->push_back(Owner().Name() + " release"); }
};
HRX_REGISTER(Presses);

class Physics2DRaycasterTest : public hrx::test::ClientTest {
 protected:
  void SetUp() override {
    ClientTest::SetUp();
    Screen::SetSize(400, 400);
    auto& eye = SceneObject::Create("Eye");
    eye.Transform().SetPosition({0, 0, -10});
    camera = &eye.AddComponent<Camera>();
    camera->orthographic = true;
    camera->orthographicSize = 5;
    raycaster = &eye.AddComponent<Physics2DRaycaster>();
  }

  SceneObject& Tile(const std::string& name, Vector3 at, float size = 1) {
    auto& object = SceneObject::Create(name);
    object.Transform().SetPosition(at);
    object.AddComponent<BoxCollider2D>().size = {size, size};
    object.AddComponent<Presses>().heard = &heard;
    return object;
  }
  Vector2 Screen(Vector3 world) const {
    const Vector3 s = camera->WorldToScreenPoint(world);
    return {s.x, s.y};
  }

  Camera* camera = nullptr;
  Physics2DRaycaster* raycaster = nullptr;
  std::vector<std::string> heard;
};

TEST_F(Physics2DRaycasterTest, AReleaseGoesToTheColliderThatWasPressed) {
  Tile("board", {0, 0, 0});
  Tile("gear", {3, 0, 0});
  TouchScript::Down(0, Screen({0.2f, 0.1f, 0}));
  StepFrame();
  TouchScript::Move(0, Screen({3, 0, 0}));
  StepFrame();
  TouchScript::Up(0);
  StepFrame();
  EXPECT_EQ(heard, (std::vector<std::string>{"board press", "board release"}));
  heard.clear();
  TouchScript::Down(0, Screen({-3, 0, 0}));  // nothing there
  StepFrame();
  TouchScript::Up(0);
  StepFrame();
  EXPECT_TRUE(heard.empty());
}

TEST_F(Physics2DRaycasterTest, TheNearestOfOverlappingCollidersHearsAndMasksAndUiDecide) {
  SceneObject& front = Tile("front", {0, 0, -1});
  Tile("wide trigger", {0, 0, 1}, 4).GetComponent<BoxCollider2D>()->isTrigger = true;
  EXPECT_EQ(Physics2D::OverlapPointAll({0, 0}).size(), 2u);
  TouchScript::Down(0, Screen({0, 0, 0}));
  StepFrame();
  TouchScript::Up(0);
  StepFrame();
  EXPECT_EQ(heard, (std::vector<std::string>{"front press", "front release"}));

  heard.clear();
  front.SetLayer(5);
  raycaster->eventMask = ~(1u << 5);  // left out of the caster's layers: the trigger behind hears
  TouchScript::Down(0, Screen({0, 0, 0}));
  StepFrame();
  TouchScript::Up(0);
  StepFrame();
  EXPECT_EQ(heard, (std::vector<std::string>{"wide trigger press", "wide trigger release"}));

  heard.clear();
  auto& canvas = SceneObject::CreateUi("Canvas");
  canvas.AddComponent<Canvas>();
  auto& cover = SceneObject::CreateUi("Cover", &canvas.Transform());
  static_cast<UiRect&>(cover.Transform()).SetAnchorMin({0, 0});
  static_cast<UiRect&>(cover.Transform()).SetAnchorMax({1, 1});
  cover.AddComponent<Image>();
  TouchScript::Down(0, Screen({0, 0, 0}));
  StepFrame();
  TouchScript::Up(0);
  StepFrame();
  EXPECT_TRUE(heard.empty());
}

// A collider first standing on its own joins the body added to its object later, and leaves it when it goes.
TEST_F(Physics2DRaycasterTest, AColliderFollowsTheBodyAddedAfterIt) {
  Physics2D::SetGravity({0, -10});
  auto& falling = SceneObject::Create("falling");
  falling.AddComponent<CircleCollider2D>();
  Physics2D::Simulate(0.02f);
  EXPECT_EQ(falling.Transform().Position().y, 0);
  auto& body = falling.AddComponent<Rigidbody2D>();
  for (int i = 0; i < 10; ++i) Physics2D::Simulate(0.02f);
  EXPECT_LT(falling.Transform().Position().y, -0.05f);
  const float where = falling.Transform().Position().y;
  SceneObject::Destroy(&body);
  StepFrame();
  for (int i = 0; i < 10; ++i) Physics2D::Simulate(0.02f);
  EXPECT_EQ(falling.Transform().Position().y, where);
  ASSERT_EQ(Physics2D::OverlapPointAll({0, where}).size(), 1u);
}

}  // namespace
}  // namespace platform
