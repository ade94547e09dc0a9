// The level pieces against the ball of a running level: wall hits by type and follow flag, the bounce cooldown, the
// reflection check, the death wall's heart rules, the ramp's triggers, the ping-pong's guard and pooled effects.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/line_renderer.h"
#include "zevo_fixture.h"

namespace hrx::test::zevo {
namespace {

using platform::Vector3;

class ZevoPiecesTest : public ZevoGameTest {
 protected:
  // A wall of the given type standing in the current part, its feedback set up.
  Z::ZevoLevel_Wall& Wall(Z::WallType2 type, bool follow) {
    auto& object = platform::SceneObject::Create("TestWall", &Level()->curPart()->Transform());
    object.Transform().SetLocalPosition({0, 0.5f, 8});  // clear of the ball, which the hits are handed to
    object.AddComponent<platform::BoxCollider>();
    object.SetLayer(Z::ZevoLevel_Ball::kWallLayer);
    auto& wall = object.AddComponent<Z::ZevoLevel_Wall>();
    wall.wallType = type;
    wall.follow = follow;
    for (int i = 0; i <= Z::ZevoLevel_Wall::kSetUpFrames; ++i) StepFrame();
    EXPECT_TRUE(wall.setUp);
    return wall;
  }
  // The ball's collider touching the wall at `at`, the contact's normal pointing back toward the ball.
  platform::Collision Hit(Vector3 normal = {0, 0, -1}) {
    platform::Collision c;
    c.collider = Ball()->Owner().GetComponent<platform::SphereCollider>();
    c.contacts.push_back({Ball()->Transform().Position(), normal});
    return c;
  }
  platform::Vector2 Horizontal(Vector3 v) { return {v.x, v.z}; }
};

TEST_F(ZevoPiecesTest, AFollowWallPutsTheBallIntoStateTwoWhateverItsType) {
  StartGame(0);
  struct Case {
    Z::WallType2 type;
    bool follow;
    int state;
  };
  // A death wall is met while the ball is in the hole area (`passed`), where it costs nothing.
  for (const Case& c :
       {Case{Z::WallType2::Normal, false, 0}, Case{Z::WallType2::Normal, true, 2}, Case{Z::WallType2::Bounce, true, 2},
        Case{Z::WallType2::Death, true, 2}, Case{Z::WallType2::Death, false, 0}}) {
    Z::ZevoLevel_Ball& ball = *Ball();
    ball.SetState(0);
    ball.passed = c.type == Z::WallType2::Death;
    const int hearts = ball.lifeCount;
    Wall(c.type, c.follow).OnCollide(Hit());
    EXPECT_EQ(ball.state, c.state) << int(c.type) << " follow " << c.follow;
    EXPECT_EQ(ball.lifeCount, hearts) << int(c.type);
    ball.passed = false;
  }
}

TEST_F(ZevoPiecesTest, TwoBounceWallHitsWithinACooldownGiveOneBounce) {
  StartGame(0);
  Z::ZevoLevel_Ball& ball = *Ball();
  auto& wall = Wall(Z::WallType2::Bounce, false);
  ball.rb->SetVelocity({0, 0, 1});
  ball.lastFrameVelocity = {0, 0, 1};
  wall.OnCollide(Hit());
  wall.OnCollide(Hit());
  StepFrame();
  const float kick = Config().ballBounceForce / ball.rb->mass;
  const float speed = glm::length(Horizontal(ball.rb->Velocity()));
  EXPECT_GT(speed, 1 + 0.7f * kick);
  EXPECT_LT(speed, 1 + 1.3f * kick);  // two bounces would give 1 + 2 kicks
  // Past the cooldown the wall bounces again.
  for (int i = 0; i < 10; ++i) StepFrame();
  EXPECT_LE(ball.bounceTimer, 0);
  const float before = glm::length(Horizontal(ball.rb->Velocity()));
  ball.lastFrameVelocity = ball.rb->Velocity();
  wall.OnCollide(Hit());
  StepFrame();
  EXPECT_GT(glm::length(Horizontal(ball.rb->Velocity())), before + 0.5f * kick);
}

TEST_F(ZevoPiecesTest, AVelocityBackIntoTheWallIsMirroredAtTheSameSpeed) {
  StartGame(0);
  Z::ZevoLevel_Ball& ball = *Ball();
  struct Case {
    Vector3 last, now, expected;
    bool logged;
  };
  // Met head on along +z against a wall whose normal points back along -z: the mirror runs back along -z.
  for (const Case& c :
       {Case{{0, 0, 2}, {0, 0, 0.5f}, {0, 0, -0.5f}, true}, Case{{0, 0, 2}, {0.3f, 0, -1}, {0.3f, 0, -1}, false},
        Case{{1, 0, 1}, {0, 0, 2}, {Vector3(1, 0, -1) / std::sqrt(2.0f) * 2.0f}, true}}) {
    const int logged = log_.Count("wrong collide", platform::LogType::kInfo);
    ball.lastFrameVelocity = c.last;
    ball.rb->SetVelocity(c.now);
    Z::ZevoLevel_Wall::ReflectionCheck(ball, {0, 0, -1});
    EXPECT_NEAR(glm::length(ball.rb->Velocity() - c.expected), 0, 1e-5f);
    EXPECT_EQ(log_.Count("wrong collide", platform::LogType::kInfo) - logged, c.logged ? 1 : 0);
  }
}

TEST_F(ZevoPiecesTest, ADeathWallTakesTheLastHeartAndFailsTheRun) {
  StartGame(0);
  Z::ZevoLevel_Ball& ball = *Ball();
  auto& wall = Wall(Z::WallType2::Death, false);
  ball.lifeCount = 1;
  wall.OnCollide(Hit());
  EXPECT_EQ(ball.lifeCount, 0);
  EXPECT_TRUE(ball.failed);
  ASSERT_TRUE(StepUntilState("fail", 10));
  EXPECT_EQ(fails_, 1);
}

TEST_F(ZevoPiecesTest, TheRampLetsTheBallRiseUntilItLeavesOverTheTop) {
  StartGame(0);
  Z::ZevoLevel_Ball& ball = *Ball();
  auto& object = platform::SceneObject::Create("Ramp", &Level()->curPart()->Transform());
  auto& ramp = object.AddComponent<Z::ZevoLevel_Up>();
  auto& body = *ball.Owner().GetComponent<platform::SphereCollider>();
  ramp.OnTri(body);
  EXPECT_EQ(ball.state, 3);
  EXPECT_TRUE(ball.canUp);
  // Rising is allowed while canUp holds; without it the ball's upward speed is taken away each step.
  ball.rb->SetVelocity({0, 2, 1});
  StepFrame();
  EXPECT_GT(ball.rb->Velocity().y, 0);
  ramp.OnTriExit(body);
  EXPECT_EQ(ball.state, 0);
  ball.canUp = false;
  ball.rb->SetVelocity({0, 2, 1});
  StepFrame();
  EXPECT_LE(ball.rb->Velocity().y, 0);
}

TEST_F(ZevoPiecesTest, APingPongWithNoTimeLogsOnceAndStandsStill) {
  StartGame(0);
  auto& object = platform::SceneObject::Create("Pulse");
  object.Transform().SetLocalScale({2, 2, 2});
  auto& pulse = object.AddComponent<Z::CGameObjectPingPong>();
  pulse.time = 0;
  pulse.PositionOnOff = true;
  for (int i = 0; i < 5; ++i) StepFrame();
  EXPECT_EQ(log_.Count("请输入正确的渐变时间", platform::LogType::kError), 1);
  EXPECT_FALSE(pulse.ScaleOnOff);
  EXPECT_FALSE(pulse.PositionOnOff);
  EXPECT_EQ(object.Transform().LocalScale(), Vector3(2, 2, 2));
  EXPECT_EQ(object.Transform().Position(), Vector3(0, 0, 0));
}

TEST_F(ZevoPiecesTest, AnEffectGoesBackToItsPoolAfterItsTimeKeepingItsScaleWhenNoneIsGiven) {
  auto& pools = managers_->AddComponent<Z::ZelG::ZelPoolMgr>();
  auto& pooled = platform::SceneObject::Create("Pooled");
  pools.poolDefaultParent = &pooled.Transform();
  StartGame(0);
  auto& templ = platform::SceneObject::Create("Puff");
  templ.SetActive(false);
  templ.Transform().SetLocalScale({2, 2, 2});
  pools.warmPool("Puff", &templ, 1);
  auto* vfx = Z::ZelG::ZelGame::GetMgr<Z::ZevoVfxMgr>();
  ASSERT_NE(vfx, nullptr);
  EXPECT_EQ(vfx->PlayVfxForAWhile("Puff", 0.5f, {1, 0, 3}, {1, 0, 0, 0}), nullptr);  // no particle system on it
  EXPECT_EQ(vfx->PlayVfxForAWhile("Puff", 0.5f, {2, 0, 3}, {1, 0, 0, 0}, Vector3(0.5f, 0.5f, 0.5f)), nullptr);
  auto& pool = *pools.prefabLookup.At("Puff");
  ASSERT_EQ(pool.Count(), 2u);
  std::vector<platform::SceneObject*> shown;
  for (const auto& item : pool.Items()) shown.push_back(static_cast<platform::SceneObject*>(item.Get()));
  ASSERT_TRUE(shown[0]->ActiveSelf() && shown[1]->ActiveSelf());
  EXPECT_EQ(shown[0]->Transform().LocalScale(), Vector3(2, 2, 2));
  EXPECT_EQ(shown[1]->Transform().LocalScale(), Vector3(0.5f, 0.5f, 0.5f));
  EXPECT_EQ(shown[0]->Transform().Parent(), &vfx->Transform());
  StepFrames(20);  // 0.4 s: still playing
  EXPECT_EQ(shown[1]->Transform().Parent(), &vfx->Transform());
  StepFrames(10);
  EXPECT_EQ(shown[0]->Transform().Parent(), &pooled.Transform());
  EXPECT_EQ(shown[1]->Transform().Parent(), &pooled.Transform());
  EXPECT_FALSE(shown[0]->IsDestroyed());
  EXPECT_EQ(vfx->PlayVfxForAWhile("Puff", 0.5f, {1, 0, 3}, {1, 0, 0, 0}), nullptr);
  EXPECT_EQ(pool.Count(), 2u);  // a returned one is handed out again
}

// The slingshot: a release within 0.02 of the press fires nothing and leaves the attempt open; a pull past the
// longest counts as the longest; presses after the shot are ignored.
TEST_F(ZevoPiecesTest, TheSlingshotClampsLongPullsAndIgnoresTinyOnesAndLatePresses) {
  StartGame(0);
  Z::ZevoLevel_Ball& ball = *Ball();
  Shoot({0, -0.015f});
  EXPECT_FALSE(ball.fired);
  EXPECT_LT(glm::length(Horizontal(ball.rb->Velocity())), 1e-3f);

  const auto speedAfter = [&](float pull) {
    ball.ResetBall();
    StepFrame();
    Shoot({0, -pull});  // down the screen, toward the player
    EXPECT_TRUE(ball.fired) << pull;
    return ball.rb->Velocity();
  };
  const float longest = Config().balMaxFire;
  const Vector3 full = speedAfter(longest);
  EXPECT_GT(full.z, 0.5f);  // pulled back, the ball goes ahead
  const Vector3 past = speedAfter(2 * longest);
  EXPECT_NEAR(glm::length(past - full), 0, 1e-4f);
  const Vector3 half = speedAfter(longest / 2);
  EXPECT_LT(half.z, 0.75f * full.z);

  // A press and pull after the shot changes nothing.
  const float before = glm::length(Horizontal(ball.rb->Velocity()));
  Shoot({0, -longest});
  EXPECT_LT(glm::length(Horizontal(ball.rb->Velocity())), before + 1e-4f);
}

// The pointer relay holds each drag event before its listeners run, so the aim line follows the drag it is drawn for.
TEST_F(ZevoPiecesTest, TheAimLineFollowsTheDragBeingHandled) {
  StartGame(0);
  Z::ZevoLevel_Ball& ball = *Ball();
  const float unit = std::sqrt(1080.0f * 1920.0f);
  const platform::Vector2 from{540, 960};
  Press(from);
  platform::PointerEventData drag;
  drag.pressPosition = from;
  drag.delta = {0, -0.1f * unit};
  drag.position = from + drag.delta;
  input_->OnDrag(drag);
  ASSERT_TRUE(ball.lineRenderer);
  const auto& points = ball.lineRenderer->GetPositions();
  ASSERT_EQ(points.size(), 2u);
  EXPECT_NEAR(points[0].z, 0.3f, 1e-4f);  // pulled down the screen, the line points ahead
  EXPECT_NEAR(points[1].z, 0.2f + 0.7f, 1e-3f);
  EXPECT_NEAR(ball.lineRenderer->startWidth, 0.1f * 0.5f + 0.2f, 1e-4f);
  Release(drag.position);
}

// The hole area: a ball that enters it heading for the hole is taken off the floor (state 1); one heading away keeps
// rolling on the floor; leaving the area gives the floor back and clears `passed`.
TEST_F(ZevoPiecesTest, TheHoleAreaTakesOnlyABallHeadingForTheHole) {
  StartGame(0);
  Z::ZevoLevel_Ball& ball = *Ball();
  Z::ZevoZelLevelPart& part = *Level()->curPart();
  auto& body = *ball.Owner().GetComponent<platform::SphereCollider>();
  ball.rb->SetVelocity({0, 0, -1});  // the hole lies ahead along +z
  part.OnEnterHoleArea(body);
  EXPECT_EQ(ball.state, 0);
  ball.rb->SetVelocity({0, 0, 1});
  part.OnEnterHoleArea(body);
  EXPECT_EQ(ball.state, 1);
  part.OnStayHoleArea(body);
  EXPECT_TRUE(ball.passed);
  part.OnExitHoleArea(body);
  EXPECT_EQ(ball.state, 0);
  EXPECT_FALSE(ball.passed);
}

}  // namespace
}  // namespace hrx::test::zevo
