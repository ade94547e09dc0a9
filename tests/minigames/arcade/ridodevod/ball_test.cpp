// The ring-tower ball on a stepped clock: the descent under a press, the wall that kills or stops it with its grace
// time, the bounce after a release, and the fire look.
#include <gtest/gtest.h>

#include <cmath>

#include "minigames/arcade/ridodevod/ball.h"
#include "minigames/arcade/ridodevod/effects.h"
#include "platform/physics/collider.h"
#include "platform/scene/frame_loop.h"
#include "support/client_test.h"

namespace mq::RidoDevod {
namespace {

class BallTest : public hrx::test::ClientTest {
 protected:
  void SetUp() override {
    ClientTest::SetUp();
    platform::FrameLoop::SetTargetFrameRate(0);
    auto& obj = platform::SceneObject::Create("Ball");
    obj.AddComponent<platform::SphereCollider>();
    body_ = &obj.AddComponent<platform::Rigidbody>();
    body_->useGravity = false;
    obj.AddComponent<EffectProc>();
    ball_ = &obj.AddComponent<Ball>();
    trail_ = &platform::SceneObject::Create("Trail", &obj.Transform());
    ball_->m_trail = trail_;
    mover_ = &obj.AddComponent<BallMover>();
    StepFrame();
    mover_->Reset({0, 1, 0});
  }

  platform::Rigidbody* body_ = nullptr;
  Ball* ball_ = nullptr;
  BallMover* mover_ = nullptr;
  platform::SceneObject* trail_ = nullptr;
};

TEST_F(BallTest, APressThatMeetsAWallFirstKillsTheBallAtOnce) {
  mover_->MoveUp(true);
  EXPECT_FLOAT_EQ(body_->Velocity().y, -6);
  EXPECT_TRUE(mover_->isMoved());
  StepFrames(3);
  mover_->BallWall();
  EXPECT_TRUE(mover_->m_kill);
  EXPECT_EQ(body_->Velocity().y, 0);
}

TEST_F(BallTest, AWallAfterABurstStopsTheBallAndLettingGoInTimeSavesIt) {
  struct Case {
    float heldBefore;  // seconds pressed before the wall
    float heldAfter;   // seconds still pressed after it
    bool dies;
  };
  for (const Case& c :
       {Case{0.2f, 0.06f, false}, Case{0.2f, 0.14f, true}, Case{1.5f, 0.1f, false}, Case{1.5f, 0.16f, true}}) {
    mover_->Reset({0, 1, 0});
    mover_->MoveUp(true);
    StepFrames(static_cast<int>(std::lround(c.heldBefore / 0.02f)));
    ball_->KillCounter = 1;
    mover_->BallWall();
    EXPECT_TRUE(mover_->isStopped());
    EXPECT_FALSE(mover_->isMoved());
    StepFrames(static_cast<int>(std::lround(c.heldAfter / 0.02f)));
    mover_->MoveUp(false);
    StepFrames(5);
    EXPECT_EQ(mover_->m_kill, c.dies) << c.heldBefore << " " << c.heldAfter;
  }
}

TEST_F(BallTest, AReleaseGlidesToTheFloorAndBouncesUpToItsApex) {
  mover_->LastKillPos = {0, -0.5f, 0};
  mover_->MoveUp(true);
  StepFrame();
  mover_->MoveUp(false);
  EXPECT_NEAR(mover_->m_minPos.y, -0.8f, 1e-6f);
  EXPECT_NEAR(mover_->Pos().y, -0.8f, 1e-5f);
  float lowest = 10, highest = -10;
  for (int i = 0; i < 40; ++i) {
    StepFrame(0.02);
    lowest = std::min(lowest, body_->Position().y);
    highest = std::max(highest, body_->Position().y);
  }
  EXPECT_NEAR(lowest, -0.8f, 0.02f);
  EXPECT_NEAR(highest, -0.8f + 1.1f, 0.02f);
}

TEST_F(BallTest, AFireballIsATriggerWithoutItsTrail) {
  ball_->SetFireMode(true);
  EXPECT_TRUE(ball_->IsFireMode());
  EXPECT_TRUE(ball_->GetComponent<platform::Collider>()->isTrigger);
  EXPECT_FALSE(trail_->ActiveSelf());
  ball_->SetFireMode(false);
  EXPECT_FALSE(ball_->GetComponent<platform::Collider>()->isTrigger);
  EXPECT_TRUE(trail_->ActiveSelf());
  ball_->SetColor({1, 0, 0, 1});
  EXPECT_FLOAT_EQ(ball_->GetColor().r, 1);
}

}  // namespace
}  // namespace mq::RidoDevod
