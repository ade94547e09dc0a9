// The character body on the stepped clock: sliding along a wall, pushing a box from its hit callback, standing on and
// climbing slopes up to its limit, stepping onto low edges, and raising trigger moments as it passes.
#include "platform/physics/character_controller.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/physics/physics.h"
#include "support/client_test.h"

namespace platform {
namespace {

// Pushes the dynamic bodies the character meets, as a game's push rule does, and keeps what it was told.
class Pusher : public Behaviour {
  HRX_OBJECT(Pusher, Behaviour, "test::Pusher")

 public:
  std::vector<ControllerColliderHit> hits;
  int triggers = 0;
  void OnControllerColliderHit(const ControllerColliderHit& hit) override {
    hits.push_back(hit);
    if (Rigidbody* body = hit.rigidbody()) body->AddForce(hit.moveDirection * 40.0f);
  }
  void OnTriggerEnter(Component&) override { ++triggers; }
  bool Met(const std::string& name) const {
    for (const auto& hit : hits) {
      if (hit.collider && hit.collider->Owner().Name() == name) return true;
    }
    return false;
  }
};

class CharacterTest : public hrx::test::ClientTest {
 protected:
  void SetUp() override {
    ClientTest::SetUp();
    Block("ground", {0, -0.5f, 0}, {40, 1, 40});
  }
  BoxCollider& Block(const std::string& name, Vector3 position, Vector3 size, Vector3 euler = {0, 0, 0}) {
    auto& object = SceneObject::Create(name);
    object.Transform().SetPosition(position);
    object.Transform().SetRotation(Euler(euler));
    auto& box = object.AddComponent<BoxCollider>();
    box.size = size;
    return box;
  }
  CharacterController& Character(Vector3 feet) {
    auto& object = SceneObject::Create("runner");
    object.Transform().SetPosition(feet + Vector3{0, 1.0f, 0});
    auto& character = object.AddComponent<CharacterController>();
    pusher = &object.AddComponent<Pusher>();
    return character;
  }
  // Moves each frame by `step` plus a little fall, as a runner does.
  void Walk(CharacterController& character, Vector3 step, int frames) {
    for (int i = 0; i < frames; ++i) {
      character.Move(step + Vector3{0, -0.1f, 0});
      StepFrame();
    }
  }
  Pusher* pusher = nullptr;
};

TEST_F(CharacterTest, ItStandsOnTheGroundAndSlidesAlongAWall) {
  Block("wall", {3, 1, 0}, {1, 2, 20});
  CharacterController& character = Character({0, 0, 0});
  Walk(character, {0, 0, 0}, 3);
  EXPECT_TRUE(character.isGrounded());
  EXPECT_NEAR(character.Transform().Position().y, 1, character.skinWidth + 0.01f);
  Walk(character, {0.1f, 0, 0.1f}, 50);  // into the wall at 45 degrees
  const Vector3 at = character.Transform().Position();
  EXPECT_LT(at.x, 2.5f - 0.5f + 1e-3f);
  EXPECT_GT(at.x, 2.5f - 0.5f - character.skinWidth - 0.02f);
  EXPECT_GT(at.z, 4.5f) << "it slid along the wall instead of stopping";
  EXPECT_TRUE(HasAny(character.collisionFlags(), CollisionFlags::kSides | CollisionFlags::kBelow));
  ASSERT_TRUE(pusher->Met("wall"));
  for (const auto& hit : pusher->hits) {
    if (hit.collider->Owner().Name() == "wall") EXPECT_NEAR(hit.normal.x, -1, 1e-3f);
  }
}

TEST_F(CharacterTest, ItPushesADynamicBoxThroughItsHitCallback) {
  auto& box = Block("box", {2, 0.5f, 0}, {1, 1, 1});
  auto& body = box.Owner().AddComponent<Rigidbody>();
  CharacterController& character = Character({0, 0, 0});
  Walk(character, {0.05f, 0, 0}, 80);
  EXPECT_TRUE(pusher->Met("box"));
  EXPECT_GT(body.Transform().Position().x, 3) << "the box was pushed ahead";
  EXPECT_LT(character.Transform().Position().x, body.Transform().Position().x - 0.9f) << "and not walked through";
}

TEST_F(CharacterTest, ItClimbsSlopesUpToItsLimitAndLowStepsOnly) {
  struct Case {
    const char* what;
    float slope;  // degrees; 0 for a step
    float stepHeight;
    bool climbs;
  };
  for (const Case& c : {Case{"a 30 degree slope", 30, 0, true}, Case{"a 60 degree slope", 60, 0, false},
                        Case{"a 0.2 m step", 0, 0.2f, true}, Case{"a 0.5 m step", 0, 0.5f, false}}) {
    // A slab whose lower end lies on the ground at x = 2, or a block whose edge is at x = 3.
    const float a = c.slope * kDeg2Rad;
    BoxCollider& obstacle = c.slope > 0
                                ? Block("ramp", {2 + 4 * std::cos(a), 4 * std::sin(a), 0}, {8, 0.2f, 10}, {0, 0, c.slope})
                                : Block("step", {5, c.stepHeight / 2, 0}, {4, c.stepHeight, 10});
    CharacterController& character = Character({0, 0, 0});
    Walk(character, {0.05f, 0, 0}, 100);
    const float y = character.Transform().Position().y - 1;
    if (c.climbs) {
      EXPECT_GT(y, c.slope > 0 ? 0.5f : c.stepHeight - 0.05f) << c.what;
      EXPECT_TRUE(character.isGrounded()) << c.what;
    } else {
      EXPECT_LT(y, 0.2f) << c.what;
    }
    SceneObject::Destroy(&obstacle.Owner());
    SceneObject::Destroy(&character.Owner());
    StepFrame();
  }
}

// The world holds no rigid body here: the character body alone keeps it stepping, so its triggers still fire.
TEST_F(CharacterTest, ItRaisesTriggerMomentsAsItPasses) {
  Block("gate", {3, 1, 0}, {0.5f, 2, 4}).isTrigger = true;
  CharacterController& character = Character({0, 0, 0});
  Walk(character, {0.1f, 0, 0}, 60);
  EXPECT_GT(character.Transform().Position().x, 5) << "a trigger does not stop it";
  EXPECT_EQ(pusher->triggers, 1);
}

}  // namespace
}  // namespace platform
