// The ring-tower game loop on a hand-built scene and a stepped clock: a ball pressed down through the stack bursts
// the rings it enters, a wall kills a ball that burst nothing, the result reaches the controls once, and the burst
// sound's pitch rises and sinks back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "minigames/arcade/ridodevod/effects.h"
#include "minigames/arcade/ridodevod/event_mgr.h"
#include "minigames/arcade/ridodevod/game.h"
#include "minigames/arcade/ridodevod/level_enter.h"
#include "platform/physics/collider.h"
#include "platform/scene/frame_loop.h"
#include "support/client_test.h"

namespace mq::RidoDevod {
namespace {

class GameTest : public hrx::test::ClientTest {
 protected:
  void Build(std::vector<std::vector<std::int32_t>> masks, int level = 3) {
    auto& root = platform::SceneObject::Create("Game");
    entry_ = &root.AddComponent<RidoDevodLevelEnter>();
    platform::FrameLoop::SetTargetFrameRate(0);
    // The ball bounces at the origin, over segment 0 of every ring: the stack's axis lies behind it.
    auto& core = platform::SceneObject::Create("Core", &root.Transform());
    core.Transform().SetPosition({0, 0, -0.6f});
    ring_ = &platform::SceneObject::Create("ring8");
    ring_->Transform().SetPosition({0, 50, 0});  // out of the ball's way
    ring_->AddComponent<Figure>();
    auto& segment = platform::SceneObject::Create("Segment", &ring_->Transform());
    // Below the ring's origin, so the ball bouncing on the ring's height rests just above it.
    segment.Transform().SetLocalPosition({0, -0.2f, 0.6f});
    segment.AddComponent<FigurePart>();
    auto& box = segment.AddComponent<platform::BoxCollider>();
    box.size = {0.5f, 0.1f, 0.6f};
    box.isTrigger = true;
    segment.AddComponent<platform::Rigidbody>().SetIsKinematic(true);
    auto& tables = platform::SceneObject::Create("Tables", &root.Transform());
    tables.AddComponent<ShapeMan>().m_list = {ring_};
    tables.AddComponent<SkinMan>().m_list.resize(1);

    auto& ballObj = platform::SceneObject::Create("Ball", &root.Transform());
    ballObj.AddComponent<platform::SphereCollider>().radius = 0.1f;
    auto& body = ballObj.AddComponent<platform::Rigidbody>();
    body.useGravity = false;
    body.constraints = platform::RigidbodyConstraints::kFreezeRotation;
    ballObj.AddComponent<EffectProc>();
    ballObj.AddComponent<Ball>();
    mover_ = &ballObj.AddComponent<BallMover>();

    auto& builderObj = platform::SceneObject::Create("Builder", &root.Transform());
    auto& builder = builderObj.AddComponent<RoadBuilder>();
    builder.m_objCore = &core;
    game_ = &root.AddComponent<Game>();
    game_->m_ballMover = mover_;
    game_->m_roadBuilder = &builder;
    root.AddComponent<FireBallProc>();

    MiniGameCommon::ActionTable controls;
    for (const char* name : {"Fail", "Finish"}) controls.Add(name, [this, name] { results_.push_back(name); });
    entry_->brickList = std::move(masks);
    entry_->shapeName = "ring8";
    auto& guide = platform::SceneObject::Create("Guide", &root.Transform());
    guide.SetActive(false);
    for (int page = 0; page < 4; ++page) platform::SceneObject::Create("Page", &guide.Transform()).SetActive(false);
    entry_->guideTrans = &guide.Transform();
    entry_->Init(level, std::move(controls), nullptr);
  }

  RidoDevodLevelEnter* entry_ = nullptr;
  platform::SceneObject* ring_ = nullptr;
  BallMover* mover_ = nullptr;
  Game* game_ = nullptr;
  std::vector<std::string> results_;
};

TEST_F(GameTest, APressedBallBurstsTheRingsItEntersAndThePitchRisesAndSinks) {
  Build({{0}, {0}, {0}});
  StepFrames(5);
  EXPECT_EQ(game_->m_numBricks, 3);
  EXPECT_FLOAT_EQ(game_->m_pitch, 1.0f);
  game_->onClick(true);
  for (int i = 0; i < 40 && game_->m_numKilled < 3; ++i) StepFrame();
  EXPECT_EQ(game_->m_numKilled, 3);
  // Three rises of 0.06, less 0.011 for each physics step the descent took between them.
  EXPECT_GT(game_->m_pitch, 1.06f);
  EXPECT_LE(game_->m_pitch, 1.18f + 1e-5f);
  EXPECT_NEAR(mover_->LastKillPos.y, -0.56f, 1e-4f);
  game_->onClick(false);
  StepFrames(40);
  EXPECT_FLOAT_EQ(game_->m_pitch, 1.0f);
  EXPECT_TRUE(results_.empty());
}

TEST_F(GameTest, AWallFirstKillsTheBallAndTheLossIsReportedOnce) {
  Build({{1, 1, 1, 1, 1, 1, 1, 1}});
  StepFrames(5);
  game_->onClick(true);
  StepFrames(30);
  EXPECT_TRUE(mover_->m_kill);
  EXPECT_EQ(results_, (std::vector<std::string>{"Fail"}));
  game_->onFinish();
  StepFrames(60);
  EXPECT_EQ(results_, (std::vector<std::string>{"Fail"}));
}

TEST_F(GameTest, AFireballBurstsWallsLikeNormalSegments) {
  Build({{1, 1, 1, 1, 1, 1, 1, 1}, {1, 1, 1, 1, 1, 1, 1, 1}});
  StepFrames(5);
  // A full gauge: the game keeps the ball in fire mode while it lasts.
  auto* gauge = game_->GetComponent<FireBallProc>();
  gauge->m_fire = true;
  gauge->m_fireFill = 1;
  mover_->GetComponent<Ball>()->SetFireMode(true);
  game_->onClick(true);
  for (int i = 0; i < 40 && game_->m_numKilled < 2; ++i) StepFrame();
  EXPECT_EQ(game_->m_numKilled, 2);
  EXPECT_FALSE(mover_->m_kill);
  EXPECT_TRUE(results_.empty());
}

TEST_F(GameTest, OnTheSecondLevelALetGoHoldsTheGameInsteadOfReachingTheBall) {
  Build({{0}, {0}, {0}}, 2);
  StepFrames(5);
  game_->onClick(true);
  StepFrames(2);
  game_->onClick(false);
  EXPECT_EQ(platform::Time::Scale(), 0);
  EXPECT_TRUE(mover_->isMoved());  // the ball was not told
  game_->onClick(true);
  EXPECT_EQ(platform::Time::Scale(), 1);
  EXPECT_TRUE(mover_->isMoved());
}

TEST_F(GameTest, TheFirstLevelsGuideStepsWithThePresses) {
  Build({{0}, {0}, {0}}, 1);
  StepFrames(5);
  game_->onClick(true);  // the first press closes page 0
  EXPECT_EQ(entry_->guideIndex, 2);
  EXPECT_FALSE(entry_->guideTrans->GetChild(0).Owner().ActiveSelf());
  game_->onClick(false);
  EXPECT_FALSE(mover_->isMoved());
  entry_->SetGuide();  // as the gauge passing 0.2 does
  EXPECT_EQ(platform::Time::Scale(), 0);
  game_->onClick(true);
  EXPECT_EQ(platform::Time::Scale(), 1);
  EXPECT_FALSE(entry_->guideTrans->Owner().ActiveSelf());
  EXPECT_TRUE(mover_->isMoved());
}

TEST_F(GameTest, TheCameraRigFollowsTheBallDownUntilFewerThanThreeRingsAreLeft) {
  for (const int rings : {5, 2}) {
    Build(std::vector<std::vector<std::int32_t>>(static_cast<std::size_t>(rings), {0}));
    auto& rig = platform::SceneObject::Create("Rig");
    game_->m_camera = &rig;
    StepFrames(2);
    mover_->LastKillPos = {0, -2, 0};
    mover_->m_minPos = {0, -2.3f, 0};
    StepFrames(10);
    EXPECT_EQ(rig.Transform().Position().x, 0);
    if (rings >= 3) {
      EXPECT_LT(rig.Transform().Position().y, -0.5f) << rings;
    } else {
      EXPECT_EQ(rig.Transform().Position().y, 0) << rings;
    }
    platform::SceneObject::Destroy(&entry_->Owner());
    platform::SceneObject::Destroy(&rig);
    platform::SceneObject::Destroy(ring_);
    StepFrame();
  }
}

TEST_F(GameTest, TheFinishWinsOneSecondLater) {
  Build({{0}});
  StepFrames(2);
  game_->onFinish();
  game_->onFinish();
  StepFrames(45);
  EXPECT_TRUE(results_.empty());
  StepFrames(10);
  EXPECT_EQ(results_, (std::vector<std::string>{"Finish"}));
  game_->onCrash();
  EXPECT_EQ(results_.size(), 1u);
}

TEST_F(GameTest, AControlBoundToContinueByNameResumesOverTheTopIntactRing) {
  Build({{0}, {0}});
  StepFrames(3);
  const platform::MethodInfo* method = game_->GetType().FindMethod("Continue");
  ASSERT_NE(method, nullptr);
  game_->m_roadBuilder->m_objCore->Transform().GetChild(0).GetComponent<Figure>()->KillMe();
  method->invoke(game_, {});
  EXPECT_TRUE(game_->m_bContinue);
  // The second ring is the top one now, 0.28 below the first: the ball bounces one step above it.
  EXPECT_NEAR(mover_->LastKillPos.y, -0.28f + 0.3f, 1e-5f);
  EXPECT_NEAR(mover_->LastKillPos.z, -0.6f, 1e-5f);
}

}  // namespace
}  // namespace mq::RidoDevod
