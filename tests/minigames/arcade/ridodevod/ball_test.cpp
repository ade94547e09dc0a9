// The ring-tower ball on a stepped clock: the descent under a press, the wall that kills or stops it with its grace
// time, the bounce after a release, the fire look with its sounds and flames, and the shattering on death.
#include <gtest/gtest.h>

#include <cmath>

#include "minigames/arcade/ridodevod/ball.h"
#include "minigames/arcade/ridodevod/effects.h"
#include "minigames/arcade/ridodevod/sounds.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/physics/collider.h"
#include "platform/render/material.h"
#include "platform/render/particle_system.h"
#include "platform/render/renderers.h"
#include "platform/render/shader.h"
#include "platform/scene/frame_loop.h"
#include "platform/scene/scene.h"
#include "support/client_test.h"

namespace mq::RidoDevod {
namespace {

// Puts a ball, its mover and its trail into a fresh scene and drives them by hand: a test calls
// the mover or the ball, steps the clock, and reads the state back. SetUp ends with a Reset, so
// each test begins with a ball bouncing above y = 1. Unless a test passes another step, a frame
// lasts 0.02 s, and hold times are turned into frame counts on that basis.
class BallTest : public hrx::test::ClientTest {
 protected:
  void SetUp() override {
    ClientTest::SetUp();
    platform::FrameLoop::SetTargetFrameRate(0);
    auto& obj = platform::SceneObject::Create("Ball");
    obj.AddComponent<platform::SphereCollider>();
    body_ = &obj.AddComponent<platform::Rigidbody>();
    // Gravity would add to the speeds and heights that the tests compare with exact figures, such
    // as the fall at -6.
    body_->useGravity = false;
    obj.AddComponent<EffectProc>();
    ball_ = &obj.AddComponent<Ball>();
    trail_ = &platform::SceneObject::Create("Trail", &obj.Transform());
    ball_->m_trail = trail_;
    mover_ = &obj.AddComponent<BallMover>();
    StepFrame();
    mover_->Reset({0, 1, 0});
  }

  // These point at objects the scene holds; they are set in SetUp and stay usable after Kill,
  // which leaves the ball itself in place.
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

// The grace time is pinned from both sides by whole frames. After a 0.2 s press, 3 more frames are
// survived and 7 are fatal; after a 1.5 s press, 5 are survived and 8 are fatal.
TEST_F(BallTest, AWallAfterABurstStopsTheBallAndLettingGoInTimeSavesIt) {
  struct Case {
    float heldBefore;  // seconds pressed before the wall
    float heldAfter;   // seconds still pressed after it
    bool dies;
  };
  for (const Case& c :
       {Case{0.2f, 0.06f, false}, Case{0.2f, 0.14f, true}, Case{1.5f, 0.1f, false}, Case{1.5f, 0.16f, true}}) {
    // A fatal case is followed by one that must survive, so Reset has to clear m_kill as well as
    // the motion.
    mover_->Reset({0, 1, 0});
    mover_->MoveUp(true);
    // Rounding matters: a float quotient such as 0.06 / 0.02 can land just under 3, and a plain
    // cast would then lose a frame.
    StepFrames(static_cast<int>(std::lround(c.heldBefore / 0.02f)));
    // The test above leaves this counter alone and its ball dies on contact; with 1 here, the wall
    // only stops the ball.
    ball_->KillCounter = 1;
    mover_->BallWall();
    EXPECT_TRUE(mover_->isStopped());
    EXPECT_FALSE(mover_->isMoved());
    StepFrames(static_cast<int>(std::lround(c.heldAfter / 0.02f)));
    mover_->MoveUp(false);
    // The extra frames give a death that comes late, after the release, time to show.
    StepFrames(5);
    EXPECT_EQ(mover_->m_kill, c.dies) << c.heldBefore << " " << c.heldAfter;
  }
}

TEST_F(BallTest, AReleaseGlidesToTheFloorAndBouncesUpToItsApex) {
  // The floor of the bounce follows from this position: -0.5 less 0.3 gives the -0.8 expected
  // below.
  mover_->LastKillPos = {0, -0.5f, 0};
  mover_->MoveUp(true);
  StepFrame();
  mover_->MoveUp(false);
  EXPECT_NEAR(mover_->m_minPos.y, -0.8f, 1e-6f);
  EXPECT_NEAR(mover_->Pos().y, -0.8f, 1e-5f);
  float lowest = 10, highest = -10;
  // 40 frames cover 0.8 s, while one hop of |sin(6t)| lasts π/6, about 0.52 s, so the samples take
  // in both the floor at -0.8 and the apex at 0.3.
  for (int i = 0; i < 40; ++i) {
    StepFrame(0.02);
    lowest = std::min(lowest, body_->Position().y);
    highest = std::max(highest, body_->Position().y);
  }
  EXPECT_NEAR(lowest, -0.8f, 0.02f);
  EXPECT_NEAR(highest, -0.8f + 1.1f, 0.02f);
}

// The bounce and the reset place the body in the frame that asks for it: what they set reads back at once.
TEST_F(BallTest, TheBounceAndTheResetPlaceTheBodyInTheirOwnFrame) {
  body_->Transform().SetPosition({0.5f, 3, 0.5f});
  mover_->Reset({0, 1, 0});
  // The y given to Reset is the base of the bounce, not the height where the body is put: it reads
  // 0 here, yet the hops below rise from 1.
  EXPECT_EQ(body_->Position(), (platform::Vector3{0, 0, 0}));
  for (int i = 0; i < 30; ++i) {
    StepFrame(0.02);
    // Time is counted from the mover's own jump start, so the expected height doesn't rely on the
    // frame index. The 30 frames run past the first landing at 0.52 s, where the sine turns
    // negative and only its absolute value keeps the ball above 1.
    const float t = static_cast<float>(platform::Time::SinceStart()) - mover_->m_jumpTime;
    ASSERT_NEAR(body_->Position().y, 1 + 1.1f * std::fabs(std::sin(6 * t)), 1e-4f) << "frame " << i;
  }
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

TEST_F(BallTest, FireModeStartsItsSoundsAndFlamesAndLeavingItStopsTheLoop) {
  // SDL chooses its audio driver by this name and has none called so; the play states below
  // therefore can't depend on the machine's sound hardware.
  setenv("SDL_AUDIODRIVER", "none-for-tests", 1);
  auto& holder = platform::SceneObject::Create("Sounds");
  auto& clip = platform::AudioClip::Create("tone", 8000, 1, 8000);  // one second
  for (const char* name : {"fire_start", "fire_loop"}) {
    platform::SceneObject::Create(name, &holder.Transform()).AddComponent<platform::AudioSource>().clip = &clip;
  }
  holder.AddComponent<SoundsMan>();
  auto& flames = platform::SceneObject::Create("Flames", &ball_->Transform()).AddComponent<platform::ParticleSystem>();
  auto& burst = platform::SceneObject::Create("Burst", &ball_->Transform()).AddComponent<platform::ParticleSystem>();
  ball_->m_partsFire = &flames;
  ball_->m_partsFireStart = &burst;
  StepFrame();

  ball_->SetFireMode(true);
  EXPECT_TRUE(SoundsMan::Source("fire_start")->IsPlaying());
  EXPECT_FALSE(SoundsMan::Source("fire_loop")->IsPlaying());
  EXPECT_TRUE(flames.IsEmitting());
  EXPECT_TRUE(burst.IsEmitting());
  // One frame more than the ten that make up 0.2 s, so rounding in the summed clock can't leave
  // the loop just short of its start.
  StepFrames(11);  // 0.22 s
  EXPECT_TRUE(SoundsMan::Source("fire_loop")->IsPlaying()) << "the loop follows 0.2 s later";
  ball_->SetFireMode(false);
  EXPECT_FALSE(SoundsMan::Source("fire_loop")->IsPlaying());
  EXPECT_FALSE(flames.IsEmitting());
  EXPECT_TRUE(burst.IsPlaying()) << "the start burst runs out by itself";
}

TEST_F(BallTest, DeathShattersTheBallOnceInItsColourAndSplashesEachTime) {
  platform::Material& look = platform::Material::Create(*platform::Shader::Find("Lit/Diffuse"));
  // The shattered ball's template lies outside the ball; the copy goes under it.
  auto& pieces = platform::SceneObject::Create("BallParts");
  // Placed well away from the ball, so a copy that kept the template's position would fail the
  // check for a zero local position.
  pieces.Transform().SetPosition({5, 5, 5});
  for (int i = 0; i < 4; ++i) {
    auto& piece = platform::SceneObject::Create("Piece", &pieces.Transform());
    piece.AddComponent<platform::MeshRenderer>().material = &look;
    piece.AddComponent<platform::SphereCollider>().radius = 0.05f;
    piece.AddComponent<platform::Rigidbody>().useGravity = false;
  }
  auto& core = platform::SceneObject::Create("Core", &ball_->Transform());
  auto& splash = platform::SceneObject::Create("Splash").AddComponent<platform::ParticleSystem>();
  ball_->m_prefBallParts = &pieces;
  ball_->m_coreSphere = &core;
  ball_->m_particles = &splash;
  ball_->m_color = {0.2f, 0.4f, 0.8f, 1};
  // Counts active root objects by name. The template is one of them, which is why later counts are
  // compared with the number taken before the first Kill.
  const auto splashes = [] {
    int count = 0;
    for (platform::SceneObject* o : platform::Scene::Roots()) count += o->Name() == "Splash" && o->ActiveSelf();
    return count;
  };
  const int before = splashes();
  ball_->Kill();
  ASSERT_TRUE(ball_->IsKilled());
  platform::SceneObject* parts = ball_->m_ballParts.Get();
  EXPECT_EQ(&parts->Transform().Parent()->Owner(), &ball_->Owner());
  EXPECT_NEAR(glm::length(parts->Transform().LocalPosition()), 0, 1e-6f);
  EXPECT_FALSE(core.ActiveSelf());
  EXPECT_FALSE(trail_->ActiveSelf());
  EXPECT_EQ(splashes(), before + 2);
  ASSERT_EQ(parts->Transform().ChildCount(), 4u);
  for (platform::Transform* piece : parts->Transform().Children()) {
    const platform::Vector3 v = piece->Owner().GetComponent<platform::Rigidbody>()->Velocity();
    EXPECT_TRUE(v.y >= 0.2f && v.y <= 0.6f) << v.y;
    EXPECT_TRUE(v.x >= -0.6f && v.x <= 0.6f) << v.x;
    EXPECT_FLOAT_EQ(v.z, -1);
    const platform::Color c = piece->Owner().GetComponent<platform::MeshRenderer>()->material->GetColor();
    EXPECT_FLOAT_EQ(c.b, 0.8f);
  }
  // All four template pieces share this material. A tint written to it instead of to the copies'
  // own would turn its blue to 0.8, so it is compared with a new material of the same shader.
  EXPECT_FLOAT_EQ(look.GetColor().b, platform::Material::Create(*platform::Shader::Find("Lit/Diffuse")).GetColor().b)
      << "the template's own material keeps its colour";
  // A second Kill keeps the same shattered copy but adds two more splashes, which makes four in
  // all.
  ball_->Kill();
  EXPECT_EQ(ball_->m_ballParts.Get(), parts) << "a shattered ball shatters no further";
  EXPECT_EQ(splashes(), before + 4);
}

}  // namespace
}  // namespace mq::RidoDevod
