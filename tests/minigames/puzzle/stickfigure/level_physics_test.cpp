// A stick-figure level in the real 2D world: a drawn ramp (an edge chain and its circles) carries a ball into the goal,
// and the level reports its single win; a ball dropped on a death watcher after the start loses.
#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "minigames/puzzle/stickfigure/draw_line.h"
#include "minigames/puzzle/stickfigure/level_flow.h"
#include "minigames/puzzle/stickfigure/start_components.h"
#include "minigames/puzzle/stickfigure/stickfigure_enter.h"
#include "platform/physics/collider_2d.h"
#include "platform/physics/physics_2d.h"
#include "platform/physics/rigidbody_2d.h"
#include "support/client_test.h"

namespace {

using mq::KRTHuoChaiRen::CollisionToEnd;
using mq::KRTHuoChaiRen::DrawLine;
using mq::KRTHuoChaiRen::LevelFlow;
using mq::KRTHuoChaiRen::Line;
using platform::Vector2;
using platform::Vector3;

// The level's results, whichever way it ends.
LevelFlow::Hooks Results(std::vector<bool>& finishes) {
  return {.finish = [&finishes](bool win) { finishes.push_back(win); },
          .succeed = [&finishes] { finishes.push_back(true); },
          .failed = [&finishes] { finishes.push_back(false); }};
}

// Hands the contacts its object hears to a watcher.
class Watcher : public platform::Behaviour {
  HRX_OBJECT(Watcher, platform::Behaviour, "test::StickFigureWatcher")

 public:
  CollisionToEnd* watcher = nullptr;

 private:
  void OnTriggerEnter2D(platform::Component& other) override { Touch(other.Owner()); }
  void OnCollisionEnter2D(const platform::Collision& c) override { Touch(c.collider->Owner()); }
  void Touch(platform::SceneObject& other) {
    if (watcher != nullptr) watcher->OnContact(reinterpret_cast<std::uintptr_t>(&other), 0);
  }
};

class LevelPhysicsTest : public hrx::test::ClientTest {
 protected:
  // Draws a stroke in screen pixels (100 to a world unit) and builds the line's body from its shape.
  platform::SceneObject& DrawRamp(Vector2 from, Vector2 to, LevelFlow& flow) {
    DrawLine draw(300,
                  DrawLine::Services{
                      .screenToWorld =
                          [](Vector2 s) {
                            return Vector3{s.x / 100, s.y / 100, 0};
                          },
                      .blocked = [](Vector2 a, Vector2 b) { return platform::Physics2D::Linecast(a, b).has_value(); },
                      .IsPointerOverGameObject = {},
                      .SpawnLine = [this]() -> Line& {
                        line_ = std::make_unique<Line>(0.3f, 200);
                        return *line_;
                      },
                      .levelStart = [&flow] { flow.LevelStart(); },
                  });
    draw.Update(false, true, true, false, from * 100.0f);
    for (float t = 0; t <= 1.0001f; t += 0.02f)
      draw.Update(false, false, true, false, (from + (to - from) * t) * 100.0f);
    draw.Update(false, false, false, true, to * 100.0f);
    // The line's body: its edge chain thickened by the edge radius, and a circle per point.
    auto& object = platform::SceneObject::Create("line");
    auto& edge = object.AddComponent<platform::EdgeCollider2D>();
    edge.SetPoints(line_->EdgePoints());
    edge.SetEdgeRadius(line_->EdgeRadius());
    for (const auto& circle : line_->Circles()) {
      auto& collider = object.AddComponent<platform::CircleCollider2D>();
      collider.radius = circle.radius;
      collider.offset = circle.centre;
    }
    // The template makes this line's body hold its place once simulated.
    object.AddComponent<platform::Rigidbody2D>().bodyType = platform::RigidbodyType2D::kKinematic;
    return object;
  }

  platform::SceneObject& Ball(Vector2 at) {
    auto& ball = platform::SceneObject::Create("ball");
    ball.Transform().SetPosition({at.x, at.y, 0});
    ball.AddComponent<platform::CircleCollider2D>().radius = 0.2f;
    ball.AddComponent<platform::Rigidbody2D>();
    return ball;
  }

  platform::SceneObject& Zone(const char* name, Vector2 at, Vector2 size, CollisionToEnd& watcher) {
    auto& zone = platform::SceneObject::Create(name);
    zone.Transform().SetPosition({at.x, at.y, 0});
    auto& box = zone.AddComponent<platform::BoxCollider2D>();
    box.size = size;
    box.isTrigger = true;
    zone.AddComponent<Watcher>().watcher = &watcher;
    return zone;
  }

  std::unique_ptr<Line> line_;
};

TEST_F(LevelPhysicsTest, ADrawnRampGuidesTheBallToTheGoal) {
  std::vector<bool> finishes;
  LevelFlow flow(10, false, Results(finishes));
  CollisionToEnd goal(flow, false);
  CollisionToEnd death(flow, true);
  auto& ball = Ball({-2.5f, 1});
  goal.AddCollision(reinterpret_cast<std::uintptr_t>(&ball));
  death.AddCollision(reinterpret_cast<std::uintptr_t>(&ball));
  Zone("goal", {4.5f, -3}, {2, 2}, goal);
  Zone("pit", {-2.5f, -6}, {3, 1}, death);  // straight below the ball: only the ramp keeps it out
  DrawRamp({-3, 0}, {3, -2}, flow);
  ASSERT_GT(line_->Count(), 10);
  ASSERT_TRUE(flow.GameStart);
  for (int frame = 0; frame < 400 && finishes.empty(); ++frame) {
    StepFrame();
    flow.Update(0.02f);
  }
  EXPECT_EQ(finishes, std::vector<bool>{true});
  EXPECT_TRUE(flow.LevelIsOver);
}

TEST_F(LevelPhysicsTest, WithoutARampTheBallFallsToItsDeath) {
  std::vector<bool> finishes;
  LevelFlow flow(10, true, Results(finishes));
  CollisionToEnd death(flow, true);
  auto& ball = Ball({-2.5f, 1});
  death.AddCollision(reinterpret_cast<std::uintptr_t>(&ball));
  Zone("pit", {-2.5f, -6}, {3, 1}, death);
  DrawRamp({3, 3}, {3, 3}, flow);  // a tap far away: a one-point line, and the level starts
  for (int frame = 0; frame < 300 && finishes.empty(); ++frame) {
    StepFrame();
    flow.Update(0.02f);
  }
  EXPECT_EQ(finishes, std::vector<bool>{false});
}

TEST_F(LevelPhysicsTest, AHeldBodyWaitsForTheStartThenKeepsItsStartVelocity) {
  auto& object = platform::SceneObject::Create("cart");
  object.AddComponent<platform::BoxCollider2D>();
  auto& held = object.AddComponent<mq::KRTHuoChaiRen::StartSimulated>();
  held.Velocity = {2, 0};
  held.sustain = true;
  auto* body = object.GetComponent<platform::Rigidbody2D>();
  ASSERT_NE(body, nullptr) << "added when missing";
  body->gravityScale = 0;
  StepFrames(25);
  EXPECT_EQ(object.Transform().Position().x, 0) << "held before the start";
  mq::KRTHuoChaiRen::EventManager::DispatchEvent(mq::KRTHuoChaiRen::kGameStartEvent);
  StepFrames(50);  // one second
  EXPECT_NEAR(object.Transform().Position().x, 2, 0.1f);

  platform::SceneObject::Destroy(&object);
  StepFrame();
  EXPECT_EQ(mq::KRTHuoChaiRen::EventManager::Count(mq::KRTHuoChaiRen::kGameStartEvent), 0u) << "gone with its object";
}

TEST_F(LevelPhysicsTest, TheGameRootPlaysLoopedMusicAndEffectsHeardWithinSixUnits) {
  auto& main = platform::SceneObject::Create("Main").AddComponent<mq::KRTHuoChaiRen::MainManager>();
  ASSERT_TRUE(main.BGM && main.Effect);
  EXPECT_TRUE(main.BGM->loop);
  EXPECT_EQ(main.Effect->maxDistance, 6);
  EXPECT_EQ(main.BGM->maxDistance, 500) << "the music keeps the default reach";
}

// The spawner as a level template sets it up: a level with its game root, a death floor and a spawner armed on it.
TEST_F(LevelPhysicsTest, ASpawnerArmsItsProjectilesFromTheStartAndTakesThemAlong) {
  using mq::KRTHuoChaiRen::CollisionToEndView;
  using mq::KRTHuoChaiRen::MainManager;
  auto& levelObject = platform::SceneObject::Create("Level");
  auto& main = levelObject.AddComponent<MainManager>();
  auto& level = levelObject.AddComponent<mq::KRTHuoChaiRen::Level>();
  auto& floor = platform::SceneObject::Create("floor", &levelObject.Transform());
  floor.Transform().SetPosition({0, -3, 0});
  auto& box = floor.AddComponent<platform::BoxCollider2D>();
  box.size = {20, 1};
  box.isTrigger = true;
  auto& death = floor.AddComponent<CollisionToEndView>();
  death.isOverOrNext = true;
  auto& bullet = platform::SceneObject::Create("bullet", &levelObject.Transform());
  bullet.AddComponent<platform::CircleCollider2D>().radius = 0.2f;
  bullet.AddComponent<platform::Rigidbody2D>();
  bullet.SetActive(false);  // the template itself stays out of play
  auto& plane = platform::SceneObject::Create("plane", &levelObject.Transform());
  auto& spawner = plane.AddComponent<mq::KRTHuoChaiRen::airplane>();
  spawner.Bullet = &bullet;
  spawner.Offset = {0, 1, 0};
  spawner.interval = 0.5f;
  spawner.collisionToEnd = &death;
  StepFrame();
  ASSERT_NE(level.flow(), nullptr);
  EXPECT_TRUE(spawner.spawned.empty()) << "nothing before the start";
  main.LevelStart();
  ASSERT_EQ(spawner.spawned.size(), 1u);
  EXPECT_EQ(spawner.spawned[0]->Transform().Parent(), &main.GameRoot->Transform());
  EXPECT_EQ(death.Collisions.size(), 1u);
  EXPECT_TRUE(spawner.spawned[0]->ActiveSelf());
  StepFrames(26);  // a little over half a second
  EXPECT_EQ(spawner.spawned.size(), 2u);
  for (int frame = 0; frame < 100 && !level.flow()->LevelIsOver; ++frame) StepFrame();
  EXPECT_TRUE(level.flow()->LevelIsOver) << "a projectile reached the death floor";
  EXPECT_FALSE(floor.ActiveSelf()) << "the death hides its watcher";
  const auto copies = spawner.spawned;
  platform::SceneObject::Destroy(&plane);
  StepFrame();
  for (const auto& copy : copies) EXPECT_FALSE(copy) << "gone with the spawner";
}

}  // namespace
