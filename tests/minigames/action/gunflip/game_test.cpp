// The gun-flip shooter played over the packed sample content on a stepped clock, with a seeded random source and
// scripted taps: a level won and lost each way, the ammunition through every reload, bullet time, the camera fit,
// the guide, the markers and the host's calls.
#include <gtest/gtest.h>

#include <cmath>

#include "game_fixture.h"
#include "log_capture.h"
#include "minigames/action/gunflip/follow_camera.h"
#include "minigames/action/gunflip/hud.h"
#include "minigames/action/gunflip/props.h"
#include "minigames/host/ref_hot_util.h"
#include "platform/anim/animator.h"
#include "platform/physics/joints.h"
#include "support/client_test.h"

namespace {

using mq::GAME_STATE;
using mq::ZedozeVezu::Enemy;
using mq::ZedozeVezu::EventArgs;
using mq::ZedozeVezu::EventMgr;

// Plays whole levels and checks the state they leave after stepped frames. OpenAndPlay opens a
// level, PlaceGun and Face set the gun's pose, Tap fires, and StepFrame, StepFrames and StepUntil
// let time pass. The helpers below find an enemy by its placement, hold the gun at a chosen range
// and shoot an enemy down. Recoil and gravity move the gun between frames, so tests set its pose
// again before a shot that depends on it. Time scale, gravity and the event registry are reached
// through static calls and are shared by everything in the running game.
class GunFlipGameTest : public hrx::test::GunFlipFixture<hrx::test::ClientTest> {
 protected:
  // Matches by position, not by object name: the first listed enemy within 0.2 of the placement is
  // returned. It must be called before the enemy leaves its starting spot, and it returns null
  // when nobody stands there.
  Enemy* EnemyNamed(std::string_view put) {
    for (const auto& enemy : Ctrl()->enemyList) {
      if (enemy && platform::Distance(enemy->Transform().Position(), PutPosition(put)) < 0.2f) return enemy.Get();
    }
    return nullptr;
  }
  platform::Vector3 PutPosition(std::string_view put) {
    platform::Transform* found = Ctrl()->tempLevelObj->Transform().Find(put);
    const platform::Vector3 p = found ? found->Position() : platform::Vector3();
    // The depth is fixed at -0.04 whatever the placement's own z, so that z cannot use up the 0.2
    // tolerance in EnemyNamed.
    return {p.x, p.y, -0.04f};
  }
  // The path starts at the enemy's own transform, and callers dereference the result at once, so
  // it has to match the bone names of the model.
  static platform::Transform* Head(Enemy& enemy) { return enemy.Transform().Find("Model/Hips/Torso/Head/Skull"); }
  static platform::Vector3 Muzzle() { return Weapon()->Muzzle()->Position(); }

  // Holds the gun so that its muzzle is `distance` from the target's surface along the line from `from`.
  void AimFrom(platform::Vector3 from, platform::Transform& target, float distance) {
    PlaceGun(from);
    // Each pass faces the target, steps a frame so the weapon refreshes its hit point, then slides
    // the gun along the line from hit point to muzzle. With 12.5 wanted and 10 measured it backs
    // off by 2.5; a negative difference moves it closer. Moving and turning shift both points
    // slightly, so the correction is repeated.
    for (int i = 0; i < 3; ++i) {
      Face(target.Position());
      StepFrame();
      const platform::Vector3 hit = Weapon()->hitPoint;
      const float now = platform::Distance(hit, Muzzle());
      const platform::Vector3 away = mq::ZedozeVezu::NormalizedOrZero(Muzzle() - hit);
      PlaceGun(Gun()->Transform().Position() + away * (distance - now));
    }
    // The last slide came after the last frame, so one more turn and step let the weapon see the
    // final pose.
    Face(target.Position());
    StepFrame();
  }
  // Taps at the enemy's head from a spot until it dies.
  void ShootDown(Enemy& enemy, platform::Vector3 from) {
    // The enemy may be destroyed between shots. The handle then tests false, while the plain
    // reference would dangle.
    const platform::Handle<Enemy> held(&enemy);
    for (int shot = 0; shot < 8 && held && !held->deadFlag; ++shot) {
      PlaceGun(from);
      Face(Head(*held)->Position());
      StepFrame();
      // The frame just stepped can move both the head and the gun, so the aim is taken again right
      // before the shot.
      Face(Head(*held)->Position());
      Tap();
    }
    // A fatal assertion in a helper leaves only the helper. The calling test goes on, which is why
    // some tests check their handle again afterwards.
    ASSERT_TRUE(!held || held->deadFlag);
  }
  // Waits for the first message to the host, then requires it to be the only one. Messages left
  // from an earlier round would end the wait at once, so a test that plays several rounds clears
  // the list before each.
  void ExpectFinish(bool win) {
    StepUntil([&] { return !messages.empty(); }, 200);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(Finishes(win), 1);
    EXPECT_EQ(Entry::Instance().State(), GAME_STATE::FINISH);
  }
};

TEST_F(GunFlipGameTest, LevelOneIsWonByClearingTheEnemiesAndLandingOnTheSuccessBoard) {
  OpenAndPlay(1);
  EXPECT_EQ(requests.front(), "raruzadevi/zedozevezu/prefab/levelcomponents/games.prefab");
  EXPECT_EQ(requests[1], "raruzadevi/zedozevezu/prefab/levelcomponents/level1.prefab");
  // Level 1 has 80 cartridges in the level table: 16 are loaded and 64 stay in reserve.
  EXPECT_EQ(AmmoText(), "16/64");
  EXPECT_TRUE(Ctrl()->putTrans) << "the holder shows the gun until the first tap";
  ASSERT_EQ(Ctrl()->enemyList.size(), 2u);
  ASSERT_EQ(Ctrl()->boardList.size(), 3u);
  auto* goal = Ctrl()->boardList[0].Get();
  ASSERT_EQ(goal->type, mq::ZedozeVezu::BoardType::KillEnemiesAbove);
  Enemy* left = EnemyNamed("EnemyLeft");
  Enemy* right = EnemyNamed("EnemyRight");
  ASSERT_TRUE(left && right);
  ShootDown(*left, {0, 8, 0});
  EXPECT_FALSE(Ctrl()->putTrans) << "gone at the first tap";
  EXPECT_TRUE(Ctrl()->IsStart());
  EXPECT_EQ(goal->type, mq::ZedozeVezu::BoardType::KillEnemiesAbove) << "one enemy still guards the board";
  ShootDown(*right, {0, 8, 0});
  // No frame is stepped between the killing tap and this check, so a board that changed a frame
  // later would fail here.
  EXPECT_EQ(goal->type, mq::ZedozeVezu::BoardType::Success) << "opened in the pass of the last death";
  EXPECT_TRUE(Ctrl()->boardList[1]) << "a fail board with lastBoard turns into a success board too";
  EXPECT_TRUE(LabelShown("clear"));
  // Placing the gun by hand keeps the recoil of the earlier shots from deciding which board it
  // meets.
  PlaceGun({0, -7.5f, 0});
  StepFrame();
  ExpectFinish(true);
  EXPECT_FALSE(Ctrl()->gameFlag);
}

TEST_F(GunFlipGameTest, AShotEnemyFallsAsARagDollWhosePartsStayJoined) {
  OpenAndPlay(1);
  Enemy* enemy = EnemyNamed("EnemyLeft");
  ASSERT_NE(enemy, nullptr);
  const platform::Handle<Enemy> held(enemy);
  // Each joint's length in the standing pose: from the bone to the bone it hangs from.
  struct Link {
    platform::Transform* bone;
    platform::Transform* parent;
    float length;
  };
  // The lengths are measured before the shot, because once the parts fall there is no standing
  // pose left to compare with. The stored pointers stay usable only while the enemy exists, so the
  // handle is asserted again before they are read.
  std::vector<Link> links;
  for (auto* joint : enemy->Owner().GetComponentsInChildren<platform::CharacterJoint>(true)) {
    ASSERT_TRUE(joint->connectedBody);
    platform::Transform& parent = joint->connectedBody->Transform();
    links.push_back(
        {&joint->Transform(), &parent, platform::Distance(joint->Transform().Position(), parent.Position())});
  }
  // Five joints tie six bodies into one tree; the hips are its root and have no joint of their
  // own.
  ASSERT_EQ(links.size(), 5u) << "legs and torso hang from the hips, head and arm from the torso";
  ASSERT_EQ(enemy->RagdollRigidbodys.size(), 6u);
  for (const auto& body : enemy->RagdollRigidbodys) EXPECT_TRUE(body->IsKinematic()) << "posed by the animator";
  const float headBefore = Head(*enemy)->Position().y;

  ShootDown(*enemy, {0, 8, 0});
  ASSERT_TRUE(held);
  for (const auto& body : held->RagdollRigidbodys) EXPECT_FALSE(body->IsKinematic());
  StepFrames(60);
  ASSERT_TRUE(held);
  EXPECT_FALSE(held->Anim->Enabled()) << "switched off at the end of the hit's frame";
  EXPECT_LT(Head(*held)->Position().y, headBefore - 0.5f) << "the figure folds down";
  // The parts may turn freely, but the distance between joined bones must hold. The 0.05 allows
  // for a little give in the joints.
  for (const Link& link : links) {
    EXPECT_NEAR(platform::Distance(link.bone->Position(), link.parent->Position()), link.length, 0.05f)
        << link.bone->Owner().Name() << " came off " << link.parent->Owner().Name();
  }
}

TEST_F(GunFlipGameTest, AHitEnemyStaggersAsARagDollAndStandsUpAgainInItsRestPose) {
  OpenAndPlay(1);
  Enemy* enemy = EnemyNamed("EnemyLeft");
  ASSERT_NE(enemy, nullptr);
  const platform::Handle<Enemy> held(enemy);
  for (const char* state : {"standby", "run", "attack"}) EXPECT_TRUE(enemy->Anim->HasState(state)) << state;
  enemy->hpValue = enemy->maxHpValue = 1000;  // one hit leaves it standing
  std::vector<std::pair<platform::Transform*, platform::Vector3>> rest;
  // Positions are kept in world space, so the later comparison also notices a figure that stands
  // up in a different place.
  for (const auto& body : enemy->RagdollRigidbodys) rest.emplace_back(&body->Transform(), body->Transform().Position());

  PlaceGun({0, 8, 0});
  Face(Head(*enemy)->Position());
  StepFrame();
  Face(Head(*enemy)->Position());
  Tap();
  ASSERT_TRUE(held);
  // Lost hit points prove that the shot landed; without this, a miss would only show up later as
  // parts that never moved.
  ASSERT_LT(held->hpValue, 1000);
  for (const auto& body : held->RagdollRigidbodys) EXPECT_FALSE(body->IsKinematic());
  EXPECT_FALSE(held->Anim->Enabled()) << "off from the end of the hit's frame";
  StepFrames(5);
  // Takes the largest shift among the parts, so one part thrown far enough is sufficient.
  float moved = 0;
  for (const auto& [bone, at] : rest) moved = std::max(moved, platform::Distance(bone->Position(), at));
  EXPECT_GT(moved, 0.1f) << "the shot throws the parts";

  // 900 frames of 0.02 s are a ceiling of 18 s, not the expected length of the stagger; the wait
  // ends as soon as the animator is back on.
  StepUntil([&] { return held->Anim->Enabled(); }, 900);
  ASSERT_TRUE(held->Anim->Enabled()) << "back on the animator after the stagger";
  StepFrames(2);
  for (const auto& body : held->RagdollRigidbodys) EXPECT_TRUE(body->IsKinematic());
  // The standby sway turns the torso by a few degrees at most.
  for (const auto& [bone, at] : rest) {
    EXPECT_LT(platform::Distance(bone->Position(), at), 0.15f) << bone->Owner().Name() << " did not stand up again";
  }
}

TEST_F(GunFlipGameTest, LevelsAreLostOnAFailBoardTheLastHitPointAndTheLastCartridge) {
  // Each entry pairs a name for the failure message with a function that loses a freshly opened
  // level. The checks common to all the losses stand once, in the loop below.
  const std::vector<std::pair<std::string, std::function<void(GunFlipGameTest&)>>> losses = {
      {"fail board",
       [](GunFlipGameTest& t) {
         t.PlaceGun({-3.9f, -8.2f, 0});
         t.StepFrame();
       }},
      {"last hit point",
       [](GunFlipGameTest& t) {
         // The gun starts with four hit points and each event takes one, so the fourth call brings
         // it to zero. The vector is the push that comes with the hit.
         for (int i = 0; i < 4; ++i) {
           EventMgr::ExecuteEvent("TriggerGun",
                                  EventArgs{platform::Value(-1), platform::Value(platform::Vector3(1, 0, 0))});
         }
         EXPECT_EQ(t.Ctrl()->gunCurrHp, 0);
         // The handler is gone once the level is lost, so a further hit finds nothing to call and
         // cannot end the level twice.
         EXPECT_FALSE(EventMgr::Has("TriggerGun"));
       }},
      {"last cartridge",
       [](GunFlipGameTest& t) {
         // 80 passes match the level's 80 cartridges. The gun is put back before each shot, since
         // falling onto a board would end the level for another reason.
         for (int i = 0; i < 80 && t.Ctrl()->gameFlag; ++i) {
           t.PlaceGun({0, 2, 0});
           t.Tap();
           // Taps during a reload are ignored, so each reload is waited out; otherwise some of the
           // 80 taps would fire nothing and cartridges would be left over.
           t.StepUntil([&] { return !t.Ctrl()->equipFlag; }, 100);
         }
         EXPECT_FALSE(EventMgr::Has("ClickFire")) << "later taps only write the registry's line";
         EXPECT_EQ(platform::Time::Scale(), 1);
       }},
  };
  for (const auto& [name, lose] : losses) {
    SCOPED_TRACE(name);
    // ExpectFinish demands exactly one message, so those of the previous round have to go first.
    messages.clear();
    OpenAndPlay(1);
    lose(*this);
    EXPECT_FALSE(Ctrl()->gameFlag);
    EXPECT_FALSE(Ctrl()->gunUI->ActiveSelf());
    ExpectFinish(false);
  }
}

TEST_F(GunFlipGameTest, TheBrokenGunsPiecesFallOntoTheLevelAndTheCameraFollowsOne) {
  OpenAndPlay(1);
  // Falling fast and spinning onto the pit.
  Tap();
  PlaceGun({3.9f, -5.5f, 0});
  GunBody()->SetVelocity({0.5f, -14, 0});
  GunBody()->SetAngularVelocity({0, 0, 9});
  StepUntil([&] { return !Ctrl()->gameFlag; }, 100);
  ASSERT_FALSE(Ctrl()->gameFlag);
  platform::Transform* broken = nullptr;
  // The broken gun is recognised as the controller's direct child that carries an animator; its
  // own children are the pieces.
  for (platform::Transform* child : Ctrl()->Transform().Children()) {
    if (child->Owner().GetComponent<platform::Animator>()) broken = child;
  }
  ASSERT_NE(broken, nullptr);
  ASSERT_EQ(broken->ChildCount(), 4u);
  EXPECT_EQ(mq::ZedozeVezu::FixedFollowCamera::_ins()->target.Get(), &broken->GetChild(0));
  // Two seconds pass, enough for the pieces to come to rest and for the one-second camera follow
  // to end.
  StepFrames(100);
  for (platform::Transform* piece : broken->Children()) {
    // The two bounds work together: below -7.5 the piece has really fallen from where the gun
    // broke, and above -10.2 it has not dropped through the level.
    EXPECT_GT(piece->Position().y, -10.2f) << piece->Owner().Name() << " lies on the pit's board or the floor";
    EXPECT_LT(piece->Position().y, -7.5f) << piece->Owner().Name();
  }
  EXPECT_EQ(mq::ZedozeVezu::FixedFollowCamera::_ins()->target.Get(), nullptr) << "a second later the follow stops";
}

TEST_F(GunFlipGameTest, TheAmmunitionReadsRightThroughEveryReload) {
  OpenAndPlay(1);
  const std::vector<std::string> afterReload = {"16/48", "16/32", "16/16", "16/0"};
  // Before reload number n, counted from zero, the reserve is 64 - 16n. For n = 2 the text reads
  // 0/32 when the magazine is empty and 16/16 once it is filled.
  for (std::size_t reload = 0; reload < afterReload.size(); ++reload) {
    for (int shot = 1; shot <= 16; ++shot) {
      PlaceGun({0, 2, 0});
      Tap();
      // Only the sixteenth shot may start a reload, so the flag must stay down after the first
      // fifteen.
      if (shot < 16) EXPECT_FALSE(Ctrl()->equipFlag);
    }
    const std::string empty = "0/" + std::to_string(64 - 16 * reload);
    EXPECT_EQ(AmmoText(), empty);
    // Waits for the text to change instead of counting frames, so this test does not depend on the
    // reload's length.
    StepUntil([&] { return AmmoText() != empty; }, 200);
    EXPECT_EQ(AmmoText(), afterReload[reload]);
  }
  EXPECT_TRUE(LabelShown("LowAmmo"));
}

TEST_F(GunFlipGameTest, AReloadRunsAtTimeScale04ForAFifthOfAGameSecondAndIgnoresTaps) {
  OpenAndPlay(1);
  platform::Transform* wall = Ctrl()->tempLevelObj->Transform().Find("WallRight");
  ASSERT_NE(wall, nullptr);
  for (int shot = 0; shot < 16; ++shot) {
    PlaceGun({0, 2, 0});
    Face(wall->Position());
    StepFrame();
    Tap();
  }
  // The aim stays on the wall, so nothing holds the time scale at 1.
  auto hold = [&] {
    // Placed and turned again before each frame, because an enemy drifting into the line of fire
    // would bring bullet time and its own time scale into the count.
    PlaceGun({0, 2, 0});
    Face(wall->Position());
  };
  hold();
  EXPECT_TRUE(Ctrl()->equipFlag);
  EXPECT_FLOAT_EQ(platform::Time::Scale(), 0.4f);
  EXPECT_TRUE(LabelShown("reload"));
  // The controller and the weapon each keep a reload flag, and both have to be up.
  EXPECT_TRUE(Weapon()->equipFlag);
  const std::string during = AmmoText();
  Tap();  // a tap while reloading changes nothing and fires nothing
  EXPECT_EQ(AmmoText(), during);
  // Starts at two for the frames already spent on the tap that emptied the magazine and the tap
  // that was ignored.
  int frames = 2;
  while (Ctrl()->equipFlag && frames < 100) {
    hold();
    StepFrame();
    ++frames;
  }
  // 0.2 game seconds at 0.4: 0.5 s of real time, 25 frames of 0.02 s.
  EXPECT_NEAR(frames, 25, 1);
  EXPECT_EQ(AmmoText(), "16/48");
  EXPECT_FALSE(LabelShown("reload"));
  // From 0.4 to 1 at 0.05 a frame takes 12 frames, so 14 leave two to spare. The exact comparison
  // below also needs the scale to stop at 1 and not run past it.
  StepFrames(14);
  EXPECT_EQ(platform::Time::Scale(), 1) << "recovered by 0.05 a frame";
}

TEST_F(GunFlipGameTest, BulletTimeLocksAt11AndNotAt125) {
  OpenAndPlay(3);
  Enemy* left = EnemyNamed("Left");
  ASSERT_NE(left, nullptr);
  platform::Transform& head = *Head(*left);
  AimFrom({1, 4, 0}, head, 12.5f);
  StepFrames(40);
  EXPECT_FALSE(Weapon()->aimFlag) << "12.5 is out of reach";
  EXPECT_EQ(platform::Time::Scale(), 1);
  AimFrom({1, 4, 0}, head, 11);
  EXPECT_FALSE(Weapon()->aimFlag) << "not within 0.5 game seconds of the last bullet time";
  // 40 frames are 0.8 s, longer than the half-second wait between two bullet times. The gun is
  // turned every frame because the head keeps moving with the animation.
  for (int i = 0; i < 40 && !Weapon()->aimFlag; ++i) {
    Face(head.Position());
    StepFrame();
  }
  ASSERT_TRUE(Weapon()->aimFlag);
  EXPECT_TRUE(Weapon()->targets);
  EXPECT_TRUE(Weapon()->flash->ActiveSelf());
  EXPECT_FLOAT_EQ(Weapon()->curPauseTime, 0.075f);
  // A hit in bullet time sets the rest of it to the scale times 1.5 (less this frame's time) and counts the hits
  // for the damage rule.
  Face(head.Position());
  // The tap is spelled out so that exactly one frame passes before the state is read. The point is
  // the middle of a 750 by 1334 screen.
  platform::TouchScript::Down(0, {375, 667});
  StepFrame();
  platform::TouchScript::Up(0);
  EXPECT_FALSE(Weapon()->testAddFlag) << "a shot in bullet time does not push the gun";
  EXPECT_EQ(GunBody()->AngularVelocity(), platform::Vector3(0, 0, 0)) << "nor turn it";
  // Damage is drawn at random, so the shot may or may not kill. A kill sets the count back to 0; a
  // survivor leaves it at 1.
  EXPECT_EQ(Ctrl()->hitCount, left->deadFlag ? 0 : 1);
  EXPECT_LT(platform::Time::Scale(), 1);
  if (!left->deadFlag) {
    // For example, a scale of 0.2 gives 0.3, and a frame that took 0.004 leaves 0.296.
    EXPECT_NEAR(Weapon()->curPauseTime, platform::Time::Scale() * 1.5f - platform::Time::Delta(), 1e-4f);
  }
}

TEST_F(GunFlipGameTest, AShotDownWhileFallingIsPushedUpIn24And48And72) {
  OpenAndPlay(1);
  PlaceGun({0, 2, 0});
  Face({0, -9, 0});
  StepFrame();
  Face({0, -9, 0});
  // The speed is set after the frame above, so that frame's gravity does not change it.
  GunBody()->SetVelocity({0, -6, 0});
  // A frame too short for a physics step: the shot sees the speed as set.
  platform::TouchScript::Down(0, {375, 667});
  StepFrame(0.001);
  platform::TouchScript::Up(0);
  ASSERT_TRUE(Weapon()->testAddFlag);
  // Firing straight down while falling at 6 gives 10 + 6 = 16, the same figure as the first recoil
  // case in the rules tests.
  EXPECT_NEAR(Weapon()->testAdd.y, 16, 1e-4f);
  EXPECT_NEAR(Weapon()->testAdd.x, 0, 1e-4f);
  std::vector<float> impulses;
  // Allows a fourth step although three are expected, so a push that went on too long would show
  // in the count. The factor is read before the step, because the step moves it on.
  for (int step = 0; step < 4 && Weapon()->testAddFlag; ++step) {
    const float factor = Weapon()->testXiShu;
    StepFrame(platform::Time::FixedDelta());
    impulses.push_back(factor * Weapon()->testAdd.y);
  }
  ASSERT_EQ(impulses.size(), 3u);
  // The factors are 0.15, 0.3 and 0.45 of the planned 16, which gives 2.4, 4.8 and 7.2.
  EXPECT_NEAR(impulses[0], 2.4f, 1e-4f);
  EXPECT_NEAR(impulses[1], 4.8f, 1e-4f);
  EXPECT_NEAR(impulses[2], 7.2f, 1e-4f);
  EXPECT_GT(GunBody()->Velocity().y, 6) << "the push, 14.4 in all, outweighs the fall and a step of gravity";
}

TEST_F(GunFlipGameTest, TheGunMeetsHeartsAndSpikesThroughItsCentreCollider) {
  OpenAndPlay(2);
  platform::Transform* heart = Ctrl()->tempLevelObj->Transform().Find("Heart");
  platform::Transform* spikes = Ctrl()->tempLevelObj->Transform().Find("Spikes");
  ASSERT_TRUE(heart && spikes);
  // The heart's object disappears when it is picked up. The handle can still be tested then, and
  // the heart's position is copied before the gun touches it.
  const platform::Handle<platform::SceneObject> heartObject(&heart->Owner());
  const platform::Vector3 spikesAt = spikes->Position();
  // Spikes: one hit point a second however long the gun stays on them.
  for (int i = 0; i < 60; ++i) {
    PlaceGun(spikesAt);
    StepFrame();
  }
  EXPECT_EQ(Ctrl()->gunCurrHp, 2) << "1.2 s on the spikes";
  const platform::Vector3 heartAt = heart->Position();
  // The gun stays on the spot for five frames, yet the heart may give only one point, from 2 to 3.
  for (int i = 0; i < 5; ++i) {
    PlaceGun(heartAt);
    StepFrame();
  }
  EXPECT_FALSE(heartObject) << "the heart is used up";
  EXPECT_EQ(Ctrl()->gunCurrHp, 3);
}

TEST_F(GunFlipGameTest, AnEnemysBulletPassesItsOwnBodyToHurtAndPushTheGunAndAWallStopsOne) {
  OpenAndPlay(1);
  Enemy* shooter = EnemyNamed("EnemyLeft");
  ASSERT_NE(shooter, nullptr);
  // The gun floats beside the enemy's chest, over the ledge; the bullet leaves from inside the enemy's own body.
  const platform::Vector3 from = shooter->Transform().Position() + platform::Vector3(0, 0.5f, 0);
  PlaceGun({from.x + 2.4f, from.y, 0});
  Ctrl()->EnemyLaunchBullet(from, {1, 0, 0});
  StepUntil([&] { return Ctrl()->gunCurrHp < 4; }, 60);
  EXPECT_EQ(Ctrl()->gunCurrHp, 3);
  // The push reaches the body's speed in a later physics step than the hit itself, so two more
  // frames pass before it is read.
  StepFrames(2);
  EXPECT_GT(GunBody()->Velocity().x, 1) << "pushed along the bullet's flight";
  // One shot at the left wall from the middle of the level never reaches the gun.
  PlaceGun({3, 1, 0});
  // The bullet starts left of the gun and flies further left, so only the wall can end its flight.
  Ctrl()->EnemyLaunchBullet({-2, 1, 0}, {-1, 0, 0});
  StepFrames(60);
  EXPECT_EQ(Ctrl()->gunCurrHp, 3);
  const auto& idle = mq::ZedozeVezu::ObjectPool::Instance().pool["EnemyBullet"];
  // Had the first bullet not returned in time, the second launch would have made another object
  // and the pool would now hold two.
  ASSERT_EQ(idle.size(), 1u) << "the one bullet, used twice, is back in the pool";
  EXPECT_FALSE(idle.front()->ActiveSelf());
}

TEST_F(GunFlipGameTest, ABarrelKillsWithinEightAndARopeIsCutOnce) {
  OpenAndPlay(3);
  auto* barrel = Ctrl()->tempLevelObj->Transform().Find("Barrel")->Owner().GetComponent<mq::ZedozeVezu::Explosion>();
  auto* clock = Ctrl()->tempLevelObj->Transform().Find("Clock")->Owner().GetComponent<mq::ZedozeVezu::WallClock>();
  ASSERT_TRUE(barrel && clock);
  const platform::Vector3 at = barrel->Transform().Position();
  std::vector<platform::Handle<Enemy>> around;
  // The pair brackets the limit: 7.9 is inside, while exactly 8 is already outside.
  for (float distance : {7.9f, 8.0f}) {
    auto& object = platform::SceneObject::Create("Near", &Ctrl()->levelParent->Transform());
    object.Transform().SetPosition(at + platform::Vector3(0, distance, 0));
    around.emplace_back(&object.AddComponent<Enemy>());
  }
  // These enemies were not placed by the level, so they are added to the controller's list by
  // hand.
  Ctrl()->enemyList.insert(Ctrl()->enemyList.end(), around.begin(), around.end());
  const int gunHp = Ctrl()->gunCurrHp;
  barrel->BoomExplosion();
  EXPECT_TRUE(around[0]->deadFlag);
  EXPECT_FALSE(around[1]->deadFlag);
  EXPECT_EQ(Ctrl()->gunCurrHp, gunHp) << "the explosion does not hurt the gun";
  barrel->BoomExplosion();
  EXPECT_FALSE(around[1]->deadFlag) << "a barrel explodes once";

  const platform::Vector3 rope = clock->gan->Transform().Position();
  clock->TriggerRope(rope);
  ASSERT_TRUE(clock->breakFlag);
  EXPECT_TRUE(clock->fallTrans->GetComponent<platform::Rigidbody>()) << "the weight falls";
  EXPECT_EQ(clock->gan->Tag(), "DemoCamera");
  // Kept to show that the second cut neither replaces the upper piece nor makes another, and to
  // see it destroyed later.
  const platform::Handle<platform::SceneObject> upper = clock->initGan;
  clock->TriggerRope(rope);
  EXPECT_EQ(clock->initGan, upper) << "a cut rope is cut once";
  // 80 frames are 1.6 s, just past the 1.5 s after which the pieces are removed.
  StepFrames(80);
  EXPECT_FALSE(upper) << "the pieces go 1.5 s later";
}

TEST_F(GunFlipGameTest, TheCameraFitsTallScreensAndTheGuideShowsInTheFirstTwoLevels) {
  struct Case {
    int width, height, level;
    float factor;
    bool guide;
  };
  // The height is measured at a width of 750: 1080 by 2340 becomes 2340 * 750 / 1080 = 1625,
  // taller than 1334, so the view grows by 1625/1334. 1536 by 2048 becomes only 1000, and the
  // factor stays at 1 instead of shrinking.
  const Case cases[] = {{1080, 2340, 1, 1625.0f / 1334.0f, true}, {1536, 2048, 2, 1, true}, {750, 1334, 3, 1, false}};
  for (const Case& c : cases) {
    // The size is set before the level opens, because the camera's starting size is worked out
    // during opening.
    platform::Screen::SetSize(c.width, c.height);
    OpenAndPlay(c.level);
    EXPECT_NEAR(Ctrl()->originOrthographicSize, 11.5f * c.factor, 1e-4f) << c.width;
    EXPECT_EQ(Ctrl()->guideTrans->ActiveSelf(), c.guide) << c.level;
    EXPECT_EQ(Ctrl()->levelTitle->text, std::to_string(c.level));
  }
}

TEST_F(GunFlipGameTest, MarkersPointAtTheThreeNearestEnemiesOffTheScreen) {
  OpenAndPlay(1);
  PlaceGun({0, 0, 0});
  std::vector<platform::Handle<Enemy>> away;
  // The distances are out of order on purpose of the check: markers that simply followed the list
  // would point at 9, 5 and 7. There is one enemy more than there are markers, so the farthest
  // must be left out.
  for (float distance : {9.0f, 5.0f, 7.0f, 12.0f}) {
    auto& object = platform::SceneObject::Create("Far");
    // Below the floor, out of the camera's view.
    object.Transform().SetPosition({distance * 0.6f, -distance * 0.8f - 30, 0});
    away.emplace_back(&object.AddComponent<Enemy>());
  }
  // Replaces the level's own enemies, which would otherwise compete for the three markers.
  Ctrl()->enemyList = away;
  StepFrame();
  for (std::size_t i = 0; i < 3; ++i) {
    platform::SceneObject* marker = Ctrl()->locateImgList[i].Get();
    ASSERT_TRUE(marker->ActiveSelf()) << i;
    const float w = 750;
    const float h = 1334;
    const platform::Vector3 p = marker->Transform().LocalPosition();
    // On a canvas 1334 high the lowest allowed centre is 130 - 667 = -537, and sideways a marker
    // may reach 375 - 20 = 355.
    EXPECT_GE(p.y, 130 - h / 2);
    EXPECT_LE(std::abs(p.x), w / 2 - 20);
  }
  // In order of distance: 5, 7, 9; each marker's right axis points from the gun to its enemy.
  const int order[] = {1, 2, 0};
  for (int i = 0; i < 3; ++i) {
    // The marker aims 2 above the enemy's root, not at its feet.
    const platform::Vector3 towards =
        away[order[i]]->Transform().Position() + platform::Vector3(0, 2, 0) - Gun()->Transform().Position();
    const float expected = std::atan2(towards.y, towards.x) * 180 / 3.14159265f;
    float angle = Ctrl()->locateImgList[i]->Transform().LocalEulerAngles().z;
    // Adding 720 keeps the value positive, since fmod keeps the sign of its input. The next line
    // takes the shorter way round, so 359.8 counts as 0.2.
    float diff = std::fmod(angle - expected + 720.0f, 360.0f);
    EXPECT_NEAR(std::min(diff, 360 - diff), 0, 0.5f) << i;
  }
  Ctrl()->enemyList.clear();
  Ctrl()->HideMarkers();
  StepFrame();
  EXPECT_FALSE(Ctrl()->locateImgList[0]->ActiveSelf()) << "no enemies, no markers";
}

TEST_F(GunFlipGameTest, BadLevelIdsStayLoadingWithALineNamingThem) {
  // 0 and 49 lie just outside the level table. 5 has a row there, so its opening must stop at a
  // later step than the table lookup.
  for (int id : {0, 49, 5}) {
    hrx::test::LogCapture log;
    Open(id);
    StepFrames(3);
    EXPECT_EQ(Entry::Instance().State(), GAME_STATE::LOADING) << id;
    int named = 0;
    for (const auto& line : log.Messages()) {
      // The comparison adds 1 for a line that holds both the game's name and the id. Exactly one
      // is expected, so a message repeated on each of the three frames would fail.
      named += line.find("ZedozeVezu") != std::string::npos && line.find(std::to_string(id)) != std::string::npos;
    }
    EXPECT_EQ(named, 1) << id;
  }
}

TEST_F(GunFlipGameTest, TheHostsCallsAndTheAudioHookAfterClose) {
  OpenAndPlay(2);
  Entry::Instance().Pause();
  EXPECT_EQ(Entry::Instance().State(), GAME_STATE::PAUSE);
  Entry::Instance().Resume();
  EXPECT_EQ(Entry::Instance().State(), GAME_STATE::PLAYING);
  const platform::Vector3 gravity = platform::Physics::Gravity();
  EXPECT_EQ(gravity, platform::Vector3(0, -15, 0));
  Entry::Instance().Reset();
  // Waits for the gun as well as the state, so the checks below run against the rebuilt level.
  StepUntil([&] { return Entry::Instance().State() == GAME_STATE::PLAYING && Gun(); }, 80);
  // Gravity and the layer rule belong to the whole physics world. They are checked again because a
  // reset that tore the old game down without setting them anew would leave the wrong values.
  EXPECT_EQ(platform::Physics::Gravity(), platform::Vector3(0, -15, 0));
  EXPECT_TRUE(platform::Physics::GetIgnoreLayerCollision(13, 14));
  Entry::Instance().Close();
  ASSERT_EQ(messages.back().name, "Close");
  EXPECT_EQ(Entry::Instance().State(), GAME_STATE::NONE);
  // The tear-down is only complete after a frame, so the restored values are read after this step.
  StepFrame();
  EXPECT_NE(platform::Physics::Gravity(), platform::Vector3(0, -15, 0)) << "the tear-down restores the gravity";
  EXPECT_FALSE(platform::Physics::GetIgnoreLayerCollision(13, 14));
  // The host's audio hook still holds the closed game's callback; calling it reaches nothing.
  const std::uint64_t errors = platform::FrameLoop::ErrorCount();
  ASSERT_TRUE(mq::AudioMgr::Instance()->OnValidateAction);
  mq::AudioMgr::Instance()->OnValidateAction(true);
  EXPECT_EQ(platform::FrameLoop::ErrorCount(), errors);
}

}  // namespace
