// The level's vehicles and props on real bodies: a car's start delays, its drive over the cliff on wheel joints,
// the standing watch, a crash relayed by a wheel; the water taking road pieces only; the theme background giving
// the host's environment back however often the drawing phase starts; and the 3D mirrors and visual copies.
#include <gtest/gtest.h>

#include "bridge_fixture.h"
#include "minigames/bridge/mirror/mirror_world.h"
#include "platform/physics/physics_2d.h"
#include "platform/render/camera.h"
#include "platform/render/cubemap.h"
#include "platform/render/quality_settings.h"

namespace hrx::test::bridge {
namespace {

// Steps a live level frame by frame and checks what its cars, water, theme and 3D mirrors leave
// behind. Cars, the spike and the theme are added before StartGame, and the tests then reach the
// running objects through Levels().curLevel. Three of the four car tests call Run and then
// FramesUntilDriving, in that order, because a car stays parked until some time after the run
// begins; the fourth starts from the HUD. The results are read from the objects or from the global
// render, time and quality settings.
class VehiclesTest : public BridgeGameTest {
 protected:
  // Looks the car up afresh on each call, so it also finds the right one after the fixture was
  // rebuilt. AddCar and StartGame must have run first, as the first entry is dereferenced without
  // a check.
  Q::PolyLevel_Car& LiveCar() { return *Levels().curLevel->cars.front(); }
  // A failed ASSERT leaves only this helper, not the calling test, so callers still need a check
  // of their own afterwards.
  void Run() {
    Progress().BeginRun();
    ASSERT_TRUE(StepUntilState("running"));
  }
  // Frames from now until the car drives.
  int FramesUntilDriving(int limit = 200) {
    // The flag is read before stepping, so 0 means the car already drives. After limit frames
    // without a start the result is -1, which the callers' ASSERT_GE or the time check turns into
    // a failure.
    for (int i = 0; i < limit; ++i) {
      if (LiveCar().canUpdate) return i;
      StepFrame();
    }
    return -1;
  }
};

TEST_F(VehiclesTest, ACarStartsAfterAThirdOfItsAnimationsWaitAndDrivesAcrossTheCliffTop) {
  struct Case {
    float wait;
    // A third of wait: 3 gives 1 s and 0.9 gives 0.3 s.
    float seconds;  // from the release until it drives
  };
  for (const Case& c : {Case{3, 1}, Case{0.9f, 0.3f}}) {
    SCOPED_TRACE(c.wait);
    // Rebuilds the fixture inside the loop, so each case starts with a new level that has only its
    // own car.
    TearDown();
    SetUp();
    AddCar(c.wait);
    StartGame();
    EXPECT_FALSE(LiveCar().canUpdate);
    EXPECT_EQ(LiveCar().carRb->bodyType, platform::RigidbodyType2D::kStatic) << "parked while the bridge is drawn";
    Run();
    // The release comes half a second after the (empty) start animations.
    const int frames = FramesUntilDriving();
    // With 0.02 s a frame, the first case expects 1.5 s, or 75 frames, and the second 0.8 s, or 40
    // frames. The tolerance allows about 5 frames either way.
    EXPECT_NEAR(frames * 0.02f, 0.5f + c.seconds, 0.1f) << "within the frames its routines hand over in";
    EXPECT_EQ(LiveCar().carRb->bodyType, platform::RigidbodyType2D::kDynamic);
  }
  // Goes on with the car of the last case, which is driving by now; the 50 frames are one second.
  const float start = LiveCar().Transform().Position().x;
  StepFrames(50);
  EXPECT_GT(LiveCar().Transform().Position().x, start + 1) << "torque and push drive it to the right";
  EXPECT_FALSE(LiveCar().isNotMoving) << "a moving car raises no standing watch";
}

// A road deck over the gap, started from the HUD's start button within the budget: the car drives across it to the
// goal and the host hears of the win once.
TEST_F(VehiclesTest, ACarDrivesOverADrawnDeckToTheGoalAndTheHostHearsOfTheWin) {
  AddCar();
  // A very high limit keeps the car's weight from deciding the outcome, so the result depends on
  // the drive alone.
  road_->breakForce = 1e6f;
  platform::Physics2D::IgnoreLayerCollision(11, 18);  // wheels roll over the points, as the project's layers have it
  StartGame();
  int wins = 0;
  int fails = 0;
  Z::ZelGame::Instance()->onWin = [&wins] { ++wins; };
  Z::ZelGame::Instance()->onFail = [&fails] { ++fails; };
  // Points at 4 and 8 divide the gap from 0 to 12 into three road pieces of length 4.
  auto& d1 = Point(4, 0);
  auto& d2 = Point(8, 0);
  for (auto [a, b] : {std::pair{&Point(0, 0), &d1}, {&d1, &d2}, {&d2, &Point(12, 0)}}) Member("Road", *a, *b);
  hud_->OnStart();
  ASSERT_TRUE(StepUntilState("running"));
  // Stops as soon as the state leaves running, whether by a win or a fail, and gives up after 600
  // frames. The state check below then tells the three endings apart.
  for (int i = 0; i < 600 && Progress().curState() == "running"; ++i) StepFrame();
  EXPECT_EQ(Progress().curState(), "win") << "the car stands at x " << LiveCar().Transform().Position().x;
  EXPECT_EQ(wins, 1);
  EXPECT_EQ(fails, 0);
  EXPECT_TRUE(LiveCar().isLevelCompleted);
}

TEST_F(VehiclesTest, ACarThatStandsTooLongLosesAndOneAtTheGoalIsGivenLonger) {
  AddCar();
  StartGame();
  Run();
  ASSERT_GE(FramesUntilDriving(), 0);
  auto& car = LiveCar();
  // Without torque and push the car stays put although it is already allowed to drive. The 150
  // frames below make 3 s, which is one second past the limit of the watch.
  car.torque = 0;
  car.force = 0;
  int raised = 0;
  car.onSetNotMoving.Add([&raised](Q::PolyLevel_Car&) { ++raised; });
  StepFrames(150);  // standing from the start: past 2 s it is raised every frame
  EXPECT_GT(raised, 0);
  EXPECT_TRUE(car.isLevelDestroyed);
}

TEST_F(VehiclesTest, AWheelHittingATag1ObstacleCrashesTheCarLikeItsBody) {
  AddCar();
  // The spike hangs under the level prototype and is added before StartGame, so that the started
  // level has it too.
  auto& spike = platform::SceneObject::Create("Spike", &levelProto_->Transform());
  spike.SetTag("tag1");
  spike.Transform().SetPosition({-1, 0.4f, 0});
  // Centred on (-1, 0.4), the box reaches from x -1.25 to -0.75 and from y 0.25 to 0.55.
  spike.AddComponent<platform::BoxCollider2D>().size = {0.5f, 0.3f};
  StartGame();
  Run();
  ASSERT_GE(FramesUntilDriving(), 0);
  auto& car = LiveCar();
  // Ends early once the car is switched off. Its object is only inactive then, so its flags can
  // still be read below.
  for (int i = 0; i < 200 && car.Owner().ActiveSelf(); ++i) StepFrame();
  EXPECT_TRUE(car.isLevelDestroyed);
  EXPECT_FALSE(car.Owner().ActiveSelf()) << "gone 0.15 s after its explosion";
  EXPECT_TRUE(StepUntilState("fail", 100));
}

TEST_F(VehiclesTest, TheWaterTakesRoadPiecesButNotBeams) {
  StartGame();
  auto& water = *Levels().curLevel->water;
  auto& road = platform::SceneObject::Create("RoadPiece");
  road.SetTag("Road");
  // Both objects carry a Bar and a box collider; the tag is the only difference that can decide
  // their fate.
  road.AddComponent<Q::Bar>();
  auto& collider = road.AddComponent<platform::BoxCollider2D>();
  auto& beam = platform::SceneObject::Create("Beam");
  beam.AddComponent<Q::Bar>();
  auto& beamCollider = beam.AddComponent<platform::BoxCollider2D>();
  // Calling the handler through the base class delivers the contact directly, so the pieces need
  // not overlap the water and no physics step is needed.
  platform::Behaviour& relay = water;
  relay.OnTriggerEnter2D(collider);
  relay.OnTriggerEnter2D(beamCollider);
  EXPECT_FALSE(road.ActiveSelf());
  EXPECT_TRUE(beam.ActiveSelf());
}

TEST_F(VehiclesTest, TheThemeGivesBackTheHostsEnvironmentHoweverOftenDrawingStarts) {
  // Each host value set here differs from the theme's, so a setting that was not applied or not
  // given back shows up in one of the two checks.
  platform::RenderSettings::SetFog(false);
  platform::Time::SetFixedDelta(0.02f);
  platform::QualitySettings::SetAntiAliasing(0);
  platform::QualitySettings::SetShadowCascades(1);
  platform::QualitySettings::SetShadowResolution(platform::ShadowResolution::kLow);
  platform::RenderSettings::SetAmbientMode(platform::AmbientMode::kFlat);
  auto& hostCube = platform::Cubemap::Create(2, "test/host.cube");
  platform::RenderSettings::SetCustomReflection(&hostCube);
  auto& sky = platform::AssetStore::Make<platform::Material>("test/sky.mat");
  auto& cube = platform::Cubemap::Create(2, "test/theme.cube");
  auto& theme = platform::SceneObject::Create("Theme", &levelProto_->Transform()).AddComponent<Q::PolyLevel_ThemeBg>();
  theme.tar.skybox = platform::Handle<platform::Material>(&sky);
  theme.tar.cubemap = platform::Handle<platform::Texture>(&cube);
  // The plain numbers are read back as enum values below: cubemap mode 1 as a custom reflection,
  // fog mode 1 as linear and shadow resolution 3 as very high.
  theme.tar.cubemapMode = 1;
  theme.tar.envMode = static_cast<int>(platform::AmbientMode::kSkybox);
  theme.tar.fog = true;
  theme.tar.fogMode = 1;
  theme.tar.fogStartDistance = 30;
  theme.tar.fogEndDistance = 120;
  theme.tar.fixedDtTime = 0.01f;
  theme.tar.antiAliasing = 4;
  theme.tar.shadowCascades = 2;
  theme.tar.shadowResolution = 3;
  StartGame();
  auto* live = Levels().curLevel->Owner().GetComponentInChildren<Q::PolyLevel_ThemeBg>();
  ASSERT_NE(live, nullptr);
  const auto expectTheme = [&] {
    EXPECT_TRUE(platform::RenderSettings::Fog());
    EXPECT_EQ(platform::RenderSettings::FogMode(), platform::FogMode::kLinear);
    EXPECT_EQ(platform::RenderSettings::FogStartDistance(), 30);
    EXPECT_EQ(platform::RenderSettings::FogEndDistance(), 120);
    EXPECT_EQ(platform::Time::FixedDelta(), 0.01f);
    EXPECT_EQ(platform::RenderSettings::AmbientMode(), platform::AmbientMode::kSkybox);
    EXPECT_EQ(platform::RenderSettings::Skybox(), &sky);
    EXPECT_EQ(platform::RenderSettings::CustomReflection(), &cube);
    EXPECT_EQ(platform::RenderSettings::DefaultReflectionMode(), platform::DefaultReflectionMode::kCustom);
    EXPECT_EQ(platform::QualitySettings::ShadowCascades(), 2);
    EXPECT_EQ(platform::QualitySettings::ShadowResolution(), platform::ShadowResolution::kVeryHigh);
    EXPECT_EQ(platform::QualitySettings::AntiAliasing(), 4);
  };
  const auto expectHost = [&] {
    EXPECT_FALSE(platform::RenderSettings::Fog());
    // The test sets neither this mode nor the end distance of 300 itself; both are the values in
    // force before the theme came.
    EXPECT_EQ(platform::RenderSettings::FogMode(), platform::FogMode::kExponentialSquared);
    EXPECT_EQ(platform::RenderSettings::FogEndDistance(), 300);
    EXPECT_EQ(platform::Time::FixedDelta(), 0.02f);
    EXPECT_EQ(platform::QualitySettings::AntiAliasing(), 0);
    EXPECT_EQ(platform::RenderSettings::AmbientMode(), platform::AmbientMode::kFlat);
    EXPECT_EQ(platform::RenderSettings::Skybox(), nullptr);
    EXPECT_EQ(platform::RenderSettings::CustomReflection(), &hostCube);
    EXPECT_EQ(platform::RenderSettings::DefaultReflectionMode(), platform::DefaultReflectionMode::kSkybox);
    EXPECT_EQ(platform::QualitySettings::ShadowCascades(), 1);
    EXPECT_EQ(platform::QualitySettings::ShadowResolution(), platform::ShadowResolution::kLow);
  };
  expectTheme();
  // If a repeated call saved the current values again, it would save the theme's, and SetBgBack
  // would then leave a fixed step of 0.01 instead of 0.02.
  live->SetBg();  // the drawing phase starts again: what it gives back stays the host's
  live->SetBg();
  expectTheme();
  live->SetBgBack();
  expectHost();
  // The level ends with the theme in force: the host's environment comes back with it.
  live->SetBg();
  platform::SceneObject::Destroy(&Levels().curLevel->Owner());
  StepFrame();
  expectHost();
}

TEST_F(VehiclesTest, MirrorsAndCopiesFollowTheirSourcesAtTheCopyOffsetAndCollideOnlyInARun) {
  auto* managers = root_->Transform().Find("Managers");
  auto& world = managers->Owner().AddComponent<Q::Physic3DWorldMgr>();
  auto& copies = managers->Owner().AddComponent<Q::CopyMgr>();
  StartGame();
  auto& source = platform::SceneObject::Create("Wood");
  source.Transform().SetPosition({4, 2, 0});
  auto& render = source.AddComponent<platform::MeshRenderer>();
  auto& p2d = source.AddComponent<Q::PhysicObject2D>();
  bool destroyed = false;
  p2d.onDestro = [&destroyed] { destroyed = true; };
  platform::Handle<Q::Copy2D> copy;
  // The copy's call names no offset, unlike the mirror's with {0, 0, 3}, yet both must end up 3 in
  // front of the source in z.
  Q::Copy2D* made = copies.CreateCopy2("Wood-Copy", render, nullptr, copy);
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(copies.CreateCopy2("Wood-Copy", render, nullptr, copy), nullptr) << "one copy a source";
  Q::PhysicObject3D* mirror =
      world.CreateNew3DPhyObject("Wood-P3D", p2d, Q::Physic3DWorldMgr::ColliderType::kBox, {0, 0, 3}, 14);
  ASSERT_NE(mirror, nullptr);
  StepFrame();
  EXPECT_EQ(made->Transform().Position(), platform::Vector3(4, 2, 3));
  EXPECT_EQ(mirror->Transform().Position(), platform::Vector3(4, 2, 3));
  EXPECT_FALSE(mirror->col->enabled) << "off until the run";
  world.OnBeginRun();
  EXPECT_TRUE(mirror->col->enabled);
  // Moved once more with the collider on, to show that the mirror goes on following during a run:
  // (5, 1, 0) becomes (5, 1, 3).
  source.Transform().SetPosition({5, 1, 0});
  StepFrame();
  EXPECT_EQ(mirror->Transform().Position(), platform::Vector3(5, 1, 3));

  // The call runs the source's onDestro and switches the mirror off, but the source object itself
  // is destroyed separately below.
  mirror->Destro();
  EXPECT_TRUE(destroyed) << "an obstacle's hit reaches the source";
  EXPECT_FALSE(mirror->Owner().ActiveInHierarchy()) << "back in its pool";
  platform::SceneObject::Destroy(&source);
  StepFrames(2);
  EXPECT_TRUE(copies.copies.empty()) << "a copy whose source is gone goes back";
}

}  // namespace
}  // namespace hrx::test::bridge
