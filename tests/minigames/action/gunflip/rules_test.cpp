// The gun-flip shooter's rules that stand on their own: the level table, the damage rule on a seeded random source,
// the event registry, the recoil's staging and spin kick, the spring's lift, the gradient, the pool and the follow
// camera's smoothing and zones.
#include <gtest/gtest.h>

#include "minigames/action/gunflip/event_mgr.h"
#include "minigames/action/gunflip/follow_camera.h"
#include "minigames/action/gunflip/game_data.h"
#include "minigames/action/gunflip/hud.h"
#include "minigames/action/gunflip/level_controller.h"
#include "minigames/action/gunflip/weapon_fire.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "support/client_test.h"

namespace {

using mq::ZedozeVezu::AttackPlace;
using mq::ZedozeVezu::EventArgs;
using mq::ZedozeVezu::EventMgr;
using mq::ZedozeVezu::GameData;

// Calls the rules directly, on tables, plain functions and hand-made scene objects, without
// opening a level. Most tests list inputs beside the expected results and run them through one
// loop; the rest build a small scene and step frames. The random source is seeded before each
// test, so the draws for damage and rage repeat from run to run.
class GunFlipRulesTest : public hrx::test::ClientTest {
 protected:
  void SetUp() override {
    // The base set-up runs first, so nothing it might draw can shift the sequence that starts with
    // the seed below.
    ClientTest::SetUp();
    GameData::Rng().Seed(7);
  }
};

TEST_F(GunFlipRulesTest, TheLevelTableGivesEachLevelItsTierAndCartridges) {
  struct Row {
    int level, gunId, total;
  };
  // The rows include the first and last level of every gun tier, such as 10 and 11 or 40 and 41,
  // so a tier that begins one level off is caught. The other rows pick out levels whose cartridge
  // count differs from a neighbour's.
  const Row rows[] = {{1, 1, 80},   {10, 1, 80},  {11, 2, 80},  {16, 2, 90},  {17, 2, 80},  {20, 2, 90},  {21, 3, 100},
                      {24, 3, 150}, {28, 3, 130}, {30, 3, 140}, {31, 4, 100}, {34, 4, 140}, {35, 4, 120}, {37, 4, 110},
                      {40, 4, 110}, {41, 5, 150}, {45, 5, 140}, {46, 5, 120}, {48, 5, 170}};
  for (const Row& row : rows) {
    const auto level = GameData::Row(row.level);
    ASSERT_TRUE(level) << row.level;
    EXPECT_EQ(level->LevelId, row.level);
    EXPECT_EQ(level->GunId, row.gunId) << row.level;
    EXPECT_EQ(level->TotalCount, row.total) << row.level;
  }
  // The list is indexed by id - 1. A missing or swapped row would hand a level its neighbour's
  // values, so each position is checked against its id.
  for (int id = 1; id <= GameData::kLevelCount; ++id) EXPECT_EQ(GameData::levelData()[id - 1].LevelId, id);
  // Ids on either side of the table give an empty result, not the nearest row.
  EXPECT_FALSE(GameData::Row(0));
  EXPECT_FALSE(GameData::Row(49));
}

TEST_F(GunFlipRulesTest, TheDamageRuleDrawsInTheTiersRangeAndAddsItsSteps) {
  struct Case {
    int tier;
    AttackPlace place;
    bool rage;
    int hits;
    int min, max;
  };
  // The ranges fit a step of 20 for each tier, 20 for rage and 40 for each hit after the first.
  // Tier 3, body, with rage and three hits: 20 + 40 + 20 + 80 = 160 at the least. Hit counts of 0
  // and -3 add nothing, and tiers outside 1 to 5 do no damage.
  const Case cases[] = {
      {1, AttackPlace::Head, false, 1, 50, 69},
      {1, AttackPlace::Body, false, 1, 20, 29},
      {3, AttackPlace::Body, true, 3, 160, 169},
      {2, AttackPlace::Head, true, 2, 130, 149},
      {4, AttackPlace::Body, false, 2, 120, 129},
      {5, AttackPlace::Head, false, 1, 130, 149},
      {1, AttackPlace::Head, false, 0, 50, 69},
      {1, AttackPlace::Body, false, -3, 20, 29},
      {0, AttackPlace::Head, true, 2, 0, 0},
      {6, AttackPlace::Body, false, 1, 0, 0},
      // Any place but Body counts as the head.
      {1, static_cast<AttackPlace>(7), false, 1, 50, 69},
  };
  for (const Case& c : cases) {
    // The starting values lie outside every possible result, so the first draw replaces both.
    int lo = 1 << 30;
    int hi = -1;
    // The widest range has 20 values, so 400 draws practically always include both ends, which the
    // exact comparisons below rely on.
    for (int i = 0; i < 400; ++i) {
      const int damage = GameData::GetGunAtk(c.tier, c.place, c.rage, c.hits);
      lo = std::min(lo, damage);
      hi = std::max(hi, damage);
    }
    EXPECT_EQ(lo, c.min) << "tier " << c.tier << " hits " << c.hits;
    EXPECT_EQ(hi, c.max) << "tier " << c.tier << " hits " << c.hits;
  }
  int rages = 0;
  for (int i = 0; i < 10000; ++i) rages += GameData::IsRage();
  // That is a chance of 29 in 100. The standard deviation over 10000 draws is about 45, so 200
  // leaves more than four of them as room.
  EXPECT_NEAR(rages, 2900, 200);
}

TEST_F(GunFlipRulesTest, TheRegistryCallsEveryHandlerInOrderOverTheChainItStartedWith) {
  std::vector<std::string> calls;
  // Builds a handler that notes its name and returns its own number, so a test can tell both the
  // order of the calls and whose result came back. The name and number are captured by copy
  // because they end with this call.
  auto handler = [&calls](std::string name, int result) {
    return [&calls, name, result](const EventArgs*) {
      calls.push_back(name);
      return platform::Value(result);
    };
  };
  EventMgr::RegisterEvent("ClickFire", handler("first", 1));
  EventMgr::RegisterEvent("ClickFire", [&](const EventArgs*) {
    calls.push_back("second");
    // A handler that removes its own name: the running call still reaches the third.
    EventMgr::UnRegisterEvent("ClickFire");
    return platform::Value(2);
  });
  EventMgr::RegisterEvent("ClickFire", handler("third", 3));
  // All three handlers run, but the caller gets only the last one's value.
  EXPECT_EQ(EventMgr::ExecuteEvent("ClickFire").As<std::int64_t>(), 3);
  EXPECT_EQ(calls, (std::vector<std::string>{"first", "second", "third"}));
  EXPECT_FALSE(EventMgr::Has("ClickFire"));
  EXPECT_TRUE(EventMgr::ExecuteEvent("ClickFire").IsEmpty()) << "an unknown name returns nothing";
  EventMgr::RegisterEvent("Equip", handler("a", 1));
  EventMgr::RegisterEvent("Equip", handler("b", 2));
  EventMgr::UnRegisterEvent("Equip");
  EXPECT_EQ(EventMgr::HandlerCount("Equip"), 0u) << "one handler's removal drops the whole chain";
  // Removing a name that was never registered must be harmless.
  EventMgr::DelEvent("Nothing");
  EventMgr::RegisterEvent("AimOver", handler("c", 1));
  EventMgr::DelEventAll();
  EXPECT_FALSE(EventMgr::Has("AimOver"));
}

TEST_F(GunFlipRulesTest, TheRecoilPushesByTheGunsSpeedAndKicksTheSpinTheOtherWay) {
  struct Case {
    platform::Vector3 r, v;
    float w, t;
    platform::Vector3 push;
    float kick, nextTorque;
  };
  // A shot with t at 0.2 kicks by -45 and adds w, so -2 gives -47. With t at -0.2 the kick is 45
  // less w: 2 gives 43 and -2 gives 47. A value of 0.0005 on y is too small to push at all, and
  // 0.5 on x gives half of the full 4.
  const Case cases[] = {
      // Fired straight down while falling at -6: up by 10 + 6.
      {{0, 1, 0}, {0, -6, 0}, 0, 0.2f, {0, 16, 0}, -45, -0.2f},
      {{0, 1, 0}, {0, 1, 0}, 0, 0.2f, {0, 10, 0}, -45, -0.2f},
      {{0, 1, 0}, {0, 3, 0}, 0, 0.2f, {0, 1, 0}, -45, -0.2f},
      {{0, -1, 0}, {0, -4, 0}, 0, 0.2f, {0, 4, 0}, -45, -0.2f},
      {{0, -1, 0}, {0, 4, 0}, 0, 0.2f, {0, 0, 0}, -45, -0.2f},
      {{1, 0, 0}, {1, 0, 0}, 0, 0.2f, {4, 0, 0}, -45, -0.2f},
      {{1, 0, 0}, {2, 0, 0}, 0, 0.2f, {1, 0, 0}, -45, -0.2f},
      {{0.5f, 0, 0}, {-1, 0, 0}, 0, 0.2f, {2, 0, 0}, -45, -0.2f},
      {{-1, 0, 0}, {-2, 0, 0}, 0, 0.2f, {-1, 0, 0}, -45, -0.2f},
      {{-1, 0, 0}, {-1, 0, 0}, 0, 0.2f, {-4, 0, 0}, -45, -0.2f},
      {{-1, 0, 0}, {1, 0, 0}, 0, 0.2f, {-4, 0, 0}, -45, -0.2f},
      // The spin kick: against a spin the same way, or the other way round.
      {{0, 0.0005f, 0}, {0, 0, 0}, -2, 0.2f, {0, 0, 0}, -47, -0.2f},
      {{0, 0, 0}, {0, 0, 0}, 2, -0.2f, {0, 0, 0}, 43, 0.2f},
      {{0, 0, 0}, {0, 0, 0}, -2, -0.2f, {0, 0, 0}, 47, 0.2f},
  };
  for (const Case& c : cases) {
    const auto plan = mq::ZedozeVezu::PlanRecoil(c.r, c.v, c.w, c.t);
    EXPECT_NEAR(plan.push.x, c.push.x, 1e-5f);
    EXPECT_NEAR(plan.push.y, c.push.y, 1e-5f);
    EXPECT_EQ(plan.push.z, 0);
    EXPECT_FLOAT_EQ(plan.spinKick, c.kick);
    // The torque keeps its size and changes sign with each shot, so the next shot spins the gun
    // the other way.
    EXPECT_FLOAT_EQ(plan.nextTorque, c.nextTorque);
  }
}

TEST_F(GunFlipRulesTest, TheSpringLiftsBy20LessTheSpeedUpTo20) {
  auto& object = platform::SceneObject::Create("Board");
  auto& board = object.AddComponent<mq::ZedozeVezu::Board>();
  // Up to a speed of 20 the lift is 20 - v, so falling at -6 gives 26 and 20 gives nothing. Above
  // 20 it does not turn negative but goes back to a plain 20.
  const std::pair<float, float> cases[] = {{-6, 26}, {0, 20}, {5, 15}, {20, 0}, {25, 20}};
  for (const auto& [v, lift] : cases) EXPECT_FLOAT_EQ(board.SpringLift(v), lift) << v;
}

TEST_F(GunFlipRulesTest, TheGradientColoursAlongItsAxisAndBlendsAsSet) {
  auto& canvas = platform::CreateCanvas("Canvas");
  auto& object = platform::CreateUiObject("Tip", &canvas.Transform());
  auto& image = object.AddComponent<platform::Image>();
  auto& gradient = object.AddComponent<mq::ZedozeVezu::UiGradient>();
  // Only green is at half strength, so it is the channel that tells the blends apart: 0.5 of 255
  // rounds to 128.
  image.color = platform::Color(1, 0.5f, 1, 1);
  struct Case {
    mq::ZedozeVezu::BlendType blend;
    platform::Color32 bottom, top;
  };
  // Multiply leaves black as it is and turns white into the graphic's colour. Add turns black into
  // the graphic's colour and stops at 255 for white. None gives the same result as Override.
  const Case cases[] = {
      {mq::ZedozeVezu::BlendType::Override, {0, 0, 0, 255}, {255, 255, 255, 255}},
      {mq::ZedozeVezu::BlendType::None, {0, 0, 0, 255}, {255, 255, 255, 255}},
      {mq::ZedozeVezu::BlendType::Multiply, {0, 0, 0, 255}, {255, 128, 255, 255}},
      {mq::ZedozeVezu::BlendType::Add, {255, 128, 255, 255}, {255, 255, 255, 255}},
  };
  for (const Case& c : cases) {
    gradient._blend = c.blend;
    platform::VertexHelper mesh;
    image.BuildMesh(mesh);
    ASSERT_FALSE(mesh.Vertices().empty());
    for (const auto& v : mesh.Vertices()) {
      // The image is centred on its origin, so the sign of y tells the upper corners from the
      // lower ones.
      const platform::Color32 expected = v.position.y > 0 ? c.top : c.bottom;
      EXPECT_EQ(v.color.r, expected.r);
      EXPECT_NEAR(v.color.g, expected.g, 1);
      EXPECT_EQ(v.color.a, expected.a);
    }
  }
  gradient.SetEnabled(false);
  platform::VertexHelper plain;
  image.BuildMesh(plain);
  EXPECT_EQ(plain.Vertices().front().color.g, 128) << "a disabled gradient leaves the graphic's colour";
  gradient.SetEnabled(true);
  gradient._dir = mq::ZedozeVezu::DirType::Horizontal;
  gradient._blend = mq::ZedozeVezu::BlendType::Override;
  platform::VertexHelper across;
  image.BuildMesh(across);
  for (const auto& v : across.Vertices()) EXPECT_EQ(v.color.r, v.position.x > 0 ? 255 : 0);
}

TEST_F(GunFlipRulesTest, ThePoolReusesIdleObjectsAndDropsAListWhoseFirstIsGone) {
  auto& prototype = platform::SceneObject::Create("Shell");
  auto& pool = mq::ZedozeVezu::ObjectPool::Instance();
  platform::SceneObject* first = pool.GetObj(prototype);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->Name(), "Shell");
  EXPECT_TRUE(first->ActiveSelf());
  // An idle object is switched off and handed out again by the next request, so the same pointer
  // has to come back.
  pool.RecycleObj(*first);
  EXPECT_FALSE(first->ActiveSelf());
  EXPECT_EQ(pool.GetObj(prototype), first);
  pool.RecycleObj(*first);
  platform::SceneObject::Destroy(first);
  // Destruction takes effect with the frame, so the pool meets the dead entry only after this
  // step.
  StepFrame();
  platform::SceneObject* made = pool.GetObj(prototype);
  ASSERT_NE(made, nullptr);
  // Only the address of the destroyed object is compared; it must not be dereferenced any more.
  EXPECT_NE(made, first);
  EXPECT_TRUE(made->ActiveSelf());
  std::vector<platform::SceneObject*> out;
  // All objects are taken before any is returned. Returning each at once would pass the same one
  // round and never fill the list to its limit, beyond which the last five are not kept.
  for (std::size_t i = 0; i < mq::ZedozeVezu::ObjectPool::kMaxIdle + 5; ++i) out.push_back(pool.GetObj(prototype));
  for (auto* o : out) pool.RecycleObj(*o);
  EXPECT_EQ(pool.pool["Shell"].size(), mq::ZedozeVezu::ObjectPool::kMaxIdle);
}

TEST_F(GunFlipRulesTest, TheCameraSmoothsTowardsItsTargetAndZonesSwitchItsX) {
  float velocity = 0;
  float x = 0;
  // The speed is passed by reference and carried from call to call, so it must be kept between
  // steps. 200 steps of 0.02 are 4 s, more than 13 times the smoothing time of 0.3.
  for (int i = 0; i < 200; ++i) x = mq::ZedozeVezu::SmoothDamp(x, 10, velocity, 0.3f, 0.02f);
  EXPECT_NEAR(x, 10, 1e-3f);
  velocity = 0;
  EXPECT_LT(mq::ZedozeVezu::SmoothDamp(0, 10, velocity, 0.3f, 0.02f), 10) << "never past the target";

  auto& rig = platform::SceneObject::Create("Rig");
  auto& camera = rig.AddComponent<mq::ZedozeVezu::FixedFollowCamera>();
  // With x frozen the camera follows in height only: it rises to 5 + 1 = 6 while its x stays at 0,
  // although the target stands at 3.
  camera.freazeX = true;
  auto& target = platform::SceneObject::Create("Gun");
  target.Transform().SetPosition({3, 5, 0});
  camera.target = &target.Transform();
  StepFrames(60);
  EXPECT_NEAR(rig.Transform().Position().y, 6, 0.05f) << "height follows the gun plus 1 with x frozen";
  EXPECT_EQ(rig.Transform().Position().x, 0);

  auto& zoneObject = platform::SceneObject::Create("Zone");
  auto& zone = zoneObject.AddComponent<mq::ZedozeVezu::Direction>();
  zone.leftX = -5;
  zone.rightX = 5;
  zone.Enter({3, 5, 0});
  EXPECT_FALSE(camera.freazeX);
  // Leaving at 6 is beyond rightX, but x does not freeze at once. The target is moved on to 9 so
  // that the camera still has a reason to travel past the mark.
  zone.Exit({6, 5, 0});
  target.Transform().SetPosition({9, 5, 0});
  for (int i = 0; i < 200 && !camera.freazeX; ++i) StepFrame();
  EXPECT_TRUE(camera.freazeX) << "the camera stops in x once it passes rightX";
  EXPECT_GT(rig.Transform().Position().x, 5);
  // The upper bound shows that the camera stops close behind the mark and does not go on to the
  // target at 9.
  EXPECT_LT(rig.Transform().Position().x, 5.5f);

  // A boss zone centres the camera on its left mark.
  auto& bossObject = platform::SceneObject::Create("Boss");
  bossObject.Transform().SetPosition({20, 0, 0});
  auto& boss = bossObject.AddComponent<mq::ZedozeVezu::Direction>();
  boss.BossFlag = true;
  boss.HorizantalFlag = true;
  boss.leftX = 15;
  boss.rightX = 25;
  // The target stands on the left mark itself, so the camera settles there, near 15.
  target.Transform().SetPosition({15, 5, 0});
  boss.Enter({21, 5, 0});
  EXPECT_TRUE(boss.leftAbsFlag);
  for (int i = 0; i < 400 && !camera.freazeX; ++i) StepFrame();
  EXPECT_TRUE(camera.freazeX);
  EXPECT_NEAR(rig.Transform().Position().x, 15, 0.03f);
}

TEST_F(GunFlipRulesTest, AShakeReturnsTheCameraToWhereItStarted) {
  auto& rig = platform::SceneObject::Create("Rig");
  // A start away from zero on every axis shows whether the shake returns to this place or merely
  // to the origin.
  rig.Transform().SetLocalPosition({1, 2, -20});
  auto& camera = rig.AddComponent<mq::ZedozeVezu::FixedFollowCamera>();
  StepFrame();
  camera.ShakeCam(false);
  float widest = 0;
  // Eight frames of 3 ms cover only 24 ms, short enough to read the position several times while
  // the shake is still running.
  for (int i = 0; i < 8; ++i) {
    StepFrame(0.003);
    const platform::Vector3 p = rig.Transform().LocalPosition();
    widest = std::max(widest, std::abs(p.x - 1));
    EXPECT_NEAR(p.x - 1, p.y - 2, 1e-5f) << "the same amount on x and y";
    EXPECT_LE(std::abs(p.x - 1), 0.4f);
  }
  // Without a lower bound, a shake that never moved the camera would pass the checks in the loop.
  EXPECT_GT(widest, 0.1f);
  StepFrames(10, 0.01);
  // Compared exactly, so the starting position must be put back as it was and not approached by
  // adding offsets.
  EXPECT_EQ(rig.Transform().LocalPosition(), platform::Vector3(1, 2, -20));
}

}  // namespace
