// Particle systems and trails on a stepped clock: emission by rate and bursts, cycles, stopping and replaying, the
// frame loop's scaled time, and the camera-facing quads and trail bands they draw.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "gfx_test.h"
#include "platform/core/error.h"
#include "platform/render/camera.h"
#include "platform/render/particle_system.h"
#include "platform/render/trail_renderer.h"
#include "platform/scene/frame_loop.h"

namespace hrx::test {
namespace {

using platform::Color32;
using platform::ParticleSystem;
using platform::Vector3;

const Color32 kSky{20, 30, 60, 255};

// An orthographic camera looking down +z at the origin: 80 pixels a world unit, world (0, 0) at pixel (160, 240).
class ParticleTest : public GfxTest {
 protected:
  void SetUp() override {
    GfxTest::SetUp();
    auto& o = platform::SceneObject::Create("Camera");
    o.SetTag("MainCamera");
    o.Transform().SetPosition({0, 0, -10});
    auto& camera = o.AddComponent<platform::Camera>();
    camera.orthographic = true;
    camera.orthographicSize = 3;
    camera.backgroundColor = platform::Color::FromBytes(20, 30, 60);
  }

  // A system that is told everything: no drift, no randomness in what the checks read.
  ParticleSystem& MakeSystem(const char* name = "Sparks") {
    auto& object = platform::SceneObject::Create(name);
    auto& system = object.AddComponent<ParticleSystem>();
    system.playOnAwake = false;
    system.loop = false;
    system.duration = 1;
    system.rateOverTime = 10;
    system.startLifetime = {0.5f, 0.5f};
    system.startSpeed = {0, 0};
    system.shape = platform::ParticleShape::kPoint;
    system.randomSeed = 11;
    system.Stop(false, platform::ParticleStop::kStopEmittingAndClear);
    return system;
  }

  static int X(float world) { return 160 + int(world * 80); }
  static int Y(float world) { return 240 + int(world * 80); }
};

TEST_F(ParticleTest, ARateAndBurstsEmitWithinACycleAndTheSystemDiesOutAfterIt) {
  ParticleSystem& system = MakeSystem();
  system.bursts = {{0, 3}, {0.6f, 2}, {1, 4}};
  EXPECT_FALSE(system.IsAlive());
  system.Play();
  system.Simulate(0.25f);
  EXPECT_EQ(system.ParticleCount(), 3 + 2);  // the burst at 0, and 2.5 of the rate
  system.Simulate(0.25f);
  EXPECT_EQ(system.ParticleCount(), 5 + 3);  // the rate's 0.5 left over and 2.5 more
  system.Simulate(0.5f);
  // The burst at 0.6 and the one at the cycle's very end and the rate's five of this half; the older ones died.
  EXPECT_EQ(system.ParticleCount(), 2 + 4 + 5);
  EXPECT_FALSE(system.IsEmitting());  // one cycle without looping
  EXPECT_TRUE(system.IsPlaying());
  system.Simulate(0.5f);
  EXPECT_EQ(system.ParticleCount(), 0);
  EXPECT_FALSE(system.IsAlive());
  EXPECT_FALSE(system.IsPlaying());
}

TEST_F(ParticleTest, ASystemOnRealTimeKeepsEmittingWhileTheGameClockStands) {
  ParticleSystem& scaled = MakeSystem("Scaled");
  ParticleSystem& real = MakeSystem("Real");
  real.useUnscaledTime = true;
  scaled.Play();
  real.Play();
  platform::Time::SetScale(0);
  StepFrames(5, 0.05);
  platform::Time::SetScale(1);
  EXPECT_EQ(scaled.ParticleCount(), 0);
  EXPECT_GE(real.ParticleCount(), 2);
}

TEST_F(ParticleTest, ALoopingSystemFiresItsBurstsEveryCycleAndAHugeStepStaysBounded) {
  ParticleSystem& system = MakeSystem();
  system.loop = true;
  system.rateOverTime = 0;
  system.startLifetime = {100, 100};
  system.bursts = {{0.5f, 1}};
  system.Play();
  for (int i = 0; i < 12; ++i) system.Simulate(0.25f);
  EXPECT_EQ(system.ParticleCount(), 3);
  EXPECT_TRUE(system.IsEmitting());
  system.maxParticles = 5;
  system.Simulate(10);  // ten more cycles in one step, capped
  EXPECT_EQ(system.ParticleCount(), 5);
  system.Simulate(1e9f);  // across a billion cycles: every particle dies, only the last cycles emit
  EXPECT_LE(system.ParticleCount(), 2);
  system.duration = 0;  // no cycle at all counts as the shortest one rather than looping for ever
  system.rateOverTime = 1000;
  system.Simulate(1);
  EXPECT_EQ(system.ParticleCount(), 5);
}

TEST_F(ParticleTest, SettingsOutOfAllReasonStayBounded) {
  const float nan = std::nanf("");
  const float inf = std::numeric_limits<float>::infinity();
  ParticleSystem& system = MakeSystem();
  system.maxParticles = 2000000000;
  system.rateOverTime = 1e30f;
  system.duration = nan;
  system.startLifetime = {nan, nan};  // the usual second
  system.Play();
  system.Simulate(0.1f);
  EXPECT_EQ(system.ParticleCount(), ParticleSystem::kMostParticles);
  system.Stop();
  system.Simulate(1.01f);
  EXPECT_EQ(system.ParticleCount(), 0);
  EXPECT_EQ(platform::ValueTraits<platform::ParticleBurst>::From(platform::Vector2(0, nan)).count, 0);
  EXPECT_EQ(platform::ValueTraits<platform::ParticleBurst>::From(platform::Vector2(0, 1e20f)).count, 1000000);

  auto& object = platform::SceneObject::Create("Streak");
  auto& trail = object.AddComponent<platform::TrailRenderer>();
  trail.time = inf;
  trail.minVertexDistance = nan;
  for (int i = 0; i < platform::TrailRenderer::kMostPositions + 10; ++i) {
    object.Transform().SetPosition({static_cast<float>(i) * 0.01f, 0, 0});
    trail.Record();
  }
  EXPECT_EQ(trail.PositionCount(), platform::TrailRenderer::kMostPositions);
  EXPECT_NEAR(trail.GetPosition(0).x, 0.1f, 1e-4f);  // the oldest went first
}

TEST_F(ParticleTest, StopLetsTheParticlesLiveOnOrClearsThemAndPlayStartsAgain) {
  ParticleSystem& system = MakeSystem();
  auto& child = platform::SceneObject::Create("Smoke", &system.Transform()).AddComponent<ParticleSystem>();
  child.playOnAwake = false;
  child.rateOverTime = 20;
  child.startLifetime = {1, 1};
  system.Play();  // the child with it
  EXPECT_TRUE(child.IsPlaying());
  system.Simulate(0.3f);
  child.Simulate(0.3f);
  ASSERT_EQ(system.ParticleCount(), 3);
  system.Stop();
  EXPECT_FALSE(system.IsEmitting());
  EXPECT_FALSE(child.IsEmitting());
  system.Simulate(0.3f);
  EXPECT_EQ(system.ParticleCount(), 3);  // no new ones, the old ones still alive
  system.Play(false);
  EXPECT_TRUE(system.IsEmitting());
  EXPECT_FALSE(child.IsEmitting());
  system.Stop(true, platform::ParticleStop::kStopEmittingAndClear);
  EXPECT_EQ(system.ParticleCount(), 0);
  EXPECT_EQ(child.ParticleCount(), 0);
  EXPECT_FALSE(system.IsAlive());
}

TEST_F(ParticleTest, TheFrameLoopMovesParticlesOnScaledTimeAndAnAwakeSystemRestartsWhenShownAgain) {
  ParticleSystem& system = MakeSystem();
  system.playOnAwake = true;
  system.startSpeed = {2, 2};
  system.shape = platform::ParticleShape::kCone;
  system.angle = 0;
  system.radius = 0;
  system.rateOverTime = 0;
  system.bursts = {{0, 1}};
  system.startLifetime = {10, 10};
  system.Owner().SetActive(false);
  system.Owner().SetActive(true);
  StepFrame(0.1);
  ASSERT_EQ(system.ParticleCount(), 1);
  const float travelled = system.Particles()[0].position.z;
  platform::Time::SetScale(0);
  StepFrames(5, 0.1);
  EXPECT_EQ(system.Particles()[0].position.z, travelled);  // a paused clock freezes them
  platform::Time::SetScale(1);
  StepFrames(5, 0.1);
  EXPECT_NEAR(system.Particles()[0].position.z - travelled, 1, 1e-4f);  // along the cone's axis at 2 a second
  system.Owner().SetActive(false);
  system.Owner().SetActive(true);
  EXPECT_EQ(system.ParticleCount(), 0);  // afresh, as a pooled effect shown again
  EXPECT_TRUE(system.IsEmitting());
}

TEST_F(ParticleTest, ParticlesDrawAsCameraFacingQuadsOfTheirSizeAndColour) {
  ParticleSystem& system = MakeSystem();
  system.startSize = {1, 1};
  system.startColor = platform::Color(1, 0.5f, 0.1f, 1);
  system.startLifetime = {10, 10};
  auto& renderer = system.Owner().AddComponent<platform::ParticleSystemRenderer>();
  auto& material = platform::Material::Create(*platform::Shader::Find("Unlit/Transparent"));
  renderer.material = &material;
  system.Emit(1);
  // The camera turned half round the particle: the quad still faces it.
  auto* camera = platform::Camera::Main();
  camera->Transform().SetPosition({0, 0, 10});
  camera->Transform().SetRotation(platform::Euler(0, 180, 0));
  Draw();
  Keep("particle_quad");
  EXPECT_TRUE(Near(Pixel(X(0), Y(0)), {255, 128, 26, 255}, 8));
  EXPECT_TRUE(Near(Pixel(X(0.45f), Y(0.45f)), {255, 128, 26, 255}, 8));
  EXPECT_TRUE(Near(Pixel(X(0.56f), Y(0)), kSky));
  EXPECT_EQ(renderer.mesh->Vertices().size(), 4u);

  // Its default look: a soft additive dot, bright at the middle and fading to nothing at the edge.
  renderer.material = {};
  Draw();
  Keep("particle_dot");
  EXPECT_GT(Pixel(X(0), Y(0)).r, 200);
  EXPECT_TRUE(Near(Pixel(X(0.48f), Y(0)), kSky, 10));
  system.Clear();
  Draw();
  EXPECT_TRUE(Near(Pixel(X(0), Y(0)), kSky));
}

TEST_F(ParticleTest, ATrailKeepsThePlacesOfTheLastSecondsAndClearForgetsThem) {
  auto& object = platform::SceneObject::Create("Arrow");
  auto& trail = object.AddComponent<platform::TrailRenderer>();
  trail.time = 0.55f;
  trail.startWidth = trail.endWidth = 0.5f;
  trail.startColor = trail.endColor = platform::Color::Green();
  for (int i = 0; i <= 10; ++i) {
    object.Transform().SetPosition({-2 + 0.2f * static_cast<float>(i), 0, 0});
    StepFrame(0.1);
  }
  // Positions of the last 0.55 s only: x = -1 ... 0.
  ASSERT_EQ(trail.PositionCount(), 6);
  EXPECT_NEAR(trail.GetPosition(0).x, -1, 1e-4f);
  EXPECT_NEAR(trail.GetPosition(5).x, 0, 1e-4f);
  EXPECT_THROW(trail.GetPosition(6), platform::IndexError);
  Draw();
  Keep("trail");
  EXPECT_TRUE(Near(Pixel(X(-0.5f), Y(0)), {0, 255, 0, 255}, 8));
  EXPECT_TRUE(Near(Pixel(X(-1.5f), Y(0)), kSky));  // aged out
  EXPECT_TRUE(Near(Pixel(X(-0.5f), Y(0.4f)), kSky));

  trail.Clear();
  object.Transform().SetPosition({2, 0, 0});  // a jump draws no streak
  Draw();
  EXPECT_EQ(trail.PositionCount(), 1);
  EXPECT_TRUE(Near(Pixel(X(1), Y(0)), kSky));
}

}  // namespace
}  // namespace hrx::test
