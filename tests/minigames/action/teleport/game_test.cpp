// The throw-and-teleport game over the packed sample content on a stepped clock, played by scripted drags: the
// level-1 tutorial to its win (the hands reaching after the thrown weapon), the rag dolls (held, let go, limp and
// jointed, flung by a keg), the skins and the guide's texts, the level-2 hint, a boss of three hits, deaths and the
// host's Fail during the delayed end, and a level without a template.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

#include "log_capture.h"
#include "minigames/action/teleport/bosses.h"
#include "minigames/action/teleport/camera_hud.h"
#include "minigames/action/teleport/enemies.h"
#include "minigames/action/teleport/enemy_weapons.h"
#include "minigames/action/teleport/player.h"
#include "minigames/action/teleport/props.h"
#include "minigames/action/teleport/zazudovizidavi_enter.h"
#include "minigames/base/load_mgr.h"
#include "platform/anim/animator.h"
#include "platform/assets/archive.h"
#include "platform/assets/asset.h"
#include "platform/input/input.h"
#include "platform/io/files.h"
#include "platform/lua/lua_state.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/physics/puppet.h"
#include "platform/render/display.h"
#include "platform/render/skinned_mesh_renderer.h"
#include "platform/scene/frame_loop.h"
#include "support/client_test.h"
#include "teleport_fixture.h"

namespace mq::ZazudoviZidavi {
namespace {

using TeleportGameTest = TeleportFixture<hrx::test::ClientTest>;

TEST_F(TeleportGameTest, LevelOneTutorialPlaysToItsWin) {
  Open(1);
  EXPECT_TRUE(Game().QZGuid);
  for (const platform::Collider* each : Player().Owner().GetComponentsInChildren<platform::Collider>(true)) {
    EXPECT_TRUE(platform::Physics::GetIgnoreCollision(*Weapon()._collider, *each)) << "the weapon passes its thrower";
  }
  const platform::Vector3 start = Weapon().Transform().Position();

  Drag(Along(-45, 200));  // far off the arrow: swallowed
  StepFrames(5);
  EXPECT_TRUE(Player().isHoldWeapon);
  EXPECT_TRUE(platform::ApproximatelyEqual(Weapon().Transform().Position(), start)) << "nothing was thrown";

  Drag(Along(36.87f, 90));  // along the arrow, short: still thrown at full strength
  EXPECT_FALSE(Player().isHoldWeapon);
  EXPECT_TRUE(Game().QZMove);
  StepFrames(2);
  EXPECT_NEAR(platform::Magnitude(Weapon().rig->Velocity()), 13, 0.5);
  {
    // The hands reach after the thrown weapon in the animator's IK pass: both animated arms point at it once the
    // weight is 1 (the falling rag doll is drawn at its bodies, so the drawing is switched to the animation here).
    Player().puppet->mappingWeight = 0;
    StepFrames(8);
    const auto* hands = Player().Owner().GetComponentInChildren<PlayerIKCtrl>();
    ASSERT_NE(hands, nullptr);
    EXPECT_FLOAT_EQ(hands->weight, 1);
    for (const char* arm : {"Model/Hips/Torso/ArmL", "Model/Hips/Torso/ArmR"}) {
      const platform::Transform* shoulder = Player().Transform().Find(arm);
      const platform::Transform* wrist = Player().Transform().Find(std::string(arm) + "/Elbow/Wrist");
      ASSERT_TRUE(shoulder && wrist) << arm;
      const platform::Vector3 reach = platform::Normalized(wrist->Position() - shoulder->Position());
      const platform::Vector3 toWeapon = platform::Normalized(Weapon().Transform().Position() - shoulder->Position());
      EXPECT_GT(platform::Dot(reach, toWeapon), 0.99f) << arm;
    }
    Player().puppet->mappingWeight = 1;
  }

  Tap();  // pressing while the weapon rises does nothing
  EXPECT_FALSE(Player().isHoldWeapon);

  StepUntil([] { return platform::Time::Scale() == 0; });
  ASSERT_EQ(platform::Time::Scale(), 0) << "the time freezes at the top of the throw";
  EXPECT_GE(Weapon().Transform().LocalPosition().y, 8.5f);
  EXPECT_LT(Weapon().Transform().LocalPosition().y, 10.5f);

  Tap();  // the teleport, with time frozen
  EXPECT_TRUE(Player().isHoldWeapon);
  EXPECT_TRUE(Game().QZAttack);
  EXPECT_NEAR(Player().Transform().Position().y, Weapon().Transform().Position().y - 0.7f, 1e-3);

  Drag(Along(60, 200));  // off the arrow again: swallowed
  EXPECT_TRUE(Player().isHoldWeapon);
  EXPECT_EQ(platform::Time::Scale(), 0);

  Drag(Along(-96, 120));  // the aimed attack
  EXPECT_FALSE(Game().QZAttack);
  EXPECT_GT(platform::Time::Scale(), 0);
  StepUntil([this] { return !messages.empty(); });
  EXPECT_EQ(Finishes(true), 1);
  EXPECT_EQ(Game().currentEnemyNum, 1);
}

// A mouse player throws along the arrow and waits: the guide, which judges the press against the aim as the
// demonstration left it (the press itself turns the aim straight up), steps on to the freeze hint and, after the
// teleport's tap, shows the attack arrow with its hint.
TEST_F(TeleportGameTest, TheLevelOneGuideStepsOnWithAThrowAlongTheArrowAndNoOtherTap) {
  Open(1);
  const GuidePanel& guide = *Game().gamePanel->guidePanel;
  Drag(Along(36.87f, 200));
  EXPECT_EQ(guide.step, 2) << "the press and the release of the throw";
  StepUntil([] { return platform::Time::Scale() == 0; });
  ASSERT_EQ(platform::Time::Scale(), 0);
  ASSERT_NE(guide.contenttext.Get(), nullptr);
  EXPECT_TRUE(guide.contenttext->Owner().ActiveInHierarchy());
  EXPECT_EQ(guide.contenttext->text, "Tap to teleport to your weapon");
  Tap();
  EXPECT_TRUE(Player().isHoldWeapon);
  const platform::Transform* arrow = Game().gamePanel->qzArrow.Get();
  ASSERT_NE(arrow, nullptr);
  EXPECT_TRUE(arrow->Owner().ActiveInHierarchy()) << "the attack arrow";
  EXPECT_EQ(guide.contenttext->text, "Drag along the arrow to strike");
}

// The player's rag doll: a body per limb on the rag-doll layer, held on the figure while it holds the weapon, let go
// after a throw, and limp but still jointed when the figure dies; the drawn figure then lies where the bodies lie.
TEST_F(TeleportGameTest, RagDollFollowsTheFigureAndFallsJointed) {
  Open(3);
  platform::Puppet* puppet = Player().puppet.Get();
  ASSERT_NE(puppet, nullptr);
  ASSERT_EQ(puppet->Muscles().size(), 7u);
  EXPECT_EQ(Player().rootRig.Get(), puppet->RootBody());
  for (const platform::PuppetMuscle& muscle : puppet->Muscles()) {
    EXPECT_TRUE(GameLayers::On(muscle.body->Owner(), GameLayers::kImageEffect)) << muscle.name;
    EXPECT_LT(platform::Distance(muscle.body->Transform().Position(), muscle.target->Position()), 0.1f)
        << muscle.name << " is held on its bone";
  }
  EXPECT_FLOAT_EQ(puppet->mappingWeight, 0.8f);
  EXPECT_FLOAT_EQ(puppet->pinWeight, 1);
  EXPECT_FLOAT_EQ(puppet->muscleWeight, 0.3f);
  // Each body's distance from the one it hangs from, as built.
  std::vector<float> joints;
  const auto jointLength = [puppet](const platform::PuppetMuscle& muscle) {
    const platform::PuppetMuscle& parent = puppet->Muscles()[static_cast<std::size_t>(muscle.parent)];
    return platform::Distance(muscle.body->Transform().Position(), parent.body->Transform().Position());
  };
  for (const platform::PuppetMuscle& muscle : puppet->Muscles())
    joints.push_back(muscle.parent < 0 ? 0 : jointLength(muscle));

  Drag(Along(30, 200));
  EXPECT_FLOAT_EQ(puppet->mappingWeight, 1);
  StepFrames(60);  // the pins and muscles let go over 1 s
  EXPECT_NEAR(puppet->pinWeight, 0.15f, 1e-3f);
  EXPECT_NEAR(puppet->muscleWeight, 0.1f, 1e-3f);

  Player().PlayerDead({0, 0, 0});
  EXPECT_EQ(puppet->State(), platform::PuppetState::kDead);
  const float before = puppet->RootBody()->Transform().Position().y;
  StepFrames(100);
  EXPECT_LT(puppet->RootBody()->Transform().Position().y, before - 0.2f) << "the limp rag doll falls";
  for (std::size_t i = 1; i < puppet->Muscles().size(); ++i) {
    const platform::PuppetMuscle& muscle = puppet->Muscles()[i];
    EXPECT_NEAR(jointLength(muscle), joints[i], 0.05f) << muscle.name << " stays on its joint";
  }
  const platform::Transform* hips = Player().Transform().Find("Model/Hips");
  ASSERT_NE(hips, nullptr);
  EXPECT_LT(platform::Distance(hips->Position(), puppet->RootBody()->Transform().Position()), 1e-3f)
      << "the figure is drawn where its rag doll lies";
}

// The powder keg kills the enemies beside it, counts each once and flings their limp rag dolls away from it.
TEST_F(TeleportGameTest, KegBlastFlingsTheRagDollsOfTheEnemiesNearIt) {
  Open(3);
  auto* keg = Game().Owner().GetComponentInChildren<Powder>();
  ASSERT_NE(keg, nullptr);
  std::vector<EnemyBase*> guards;
  for (EnemyBase* each : Game().Owner().GetComponentsInChildren<EnemyBase>()) {
    if (each->Owner().Name().starts_with("KegGuard")) guards.push_back(each);
  }
  ASSERT_EQ(guards.size(), 2u);
  std::vector<float> before;
  for (const EnemyBase* guard : guards) {
    before.push_back(guard->puppet->RootBody()->Transform().Position().x - keg->Transform().Position().x);
  }
  keg->TakeEffect();
  StepFrames(10);
  EXPECT_EQ(Game().currentEnemyNum, 2);
  for (std::size_t i = 0; i < guards.size(); ++i) {
    const platform::Puppet& puppet = *guards[i]->puppet;
    EXPECT_TRUE(guards[i]->isDead);
    EXPECT_EQ(puppet.State(), platform::PuppetState::kDead);
    EXPECT_FLOAT_EQ(puppet.mappingWeight, 1);
    const float away = puppet.RootBody()->Transform().Position().x - keg->Transform().Position().x;
    EXPECT_GT(away, before[i] + 0.5f) << guards[i]->Owner().Name() << " is thrown away from the keg";
  }
}

// Every skin is bent by the torso as a whole: the body's weights reach each of its vertices.
TEST_F(TeleportGameTest, EverySkinFollowsTheTorso) {
  Open(1);
  const platform::SkinnedMeshRenderer& body = *Player().skinnedMeshRenderer;
  ASSERT_EQ(body.bones.size(), 1u);
  EXPECT_EQ(body.bones[0].Get(), Player().Transform().Find("Model/Hips/Torso"));
  for (const auto& skin : Game().playerSkinList) {
    const platform::Mesh* mesh = skin.Get();
    ASSERT_NE(mesh, nullptr);
    EXPECT_LE(mesh->Vertices().size(), body.boneWeights.size()) << mesh->Name();
  }
}

// The guide shows the texts of the packed text table, never a key.
TEST_F(TeleportGameTest, GuideShowsTheTextsOfTheTable) {
  Open(1);
  auto* guide = Game().gamePanel->guidePanel.Get();
  ASSERT_NE(guide, nullptr);
  EXPECT_EQ(guide->contenttext->text, "Drag and release to throw");
  guide->SetText(GuidePanel::kFreezeHint);
  EXPECT_EQ(guide->contenttext->text, "Tap to teleport to your weapon");
  guide->SetText(GuidePanel::kAttackHint);
  EXPECT_EQ(guide->contenttext->text, "Drag along the arrow to strike");
}

TEST_F(TeleportGameTest, LevelTwoHintFreezesHighUpUntilTheNextThrow) {
  Open(2);
  ASSERT_TRUE(Game().QZTwoEnamy) << "the hint's target is the enemy named \"EnemyA Root (3)\"";
  Drag(Along(0, 260));
  StepUntil([] { return GameManager::Instance()->weaponCtrl->Transform().Position().y >= 19; });
  Tap();
  StepFrames(12);
  EXPECT_TRUE(Game().QZLEVEL2);
  EXPECT_EQ(platform::Time::Scale(), 0);
  // The finger runs from the weapon to the arrow's tip in one second of real time, again and again.
  const platform::UiRect& finger = *Game().gamePanel->guidePanel->finger;
  std::vector<int> restarts;
  const platform::Vector2 weapon = finger.AnchoredPosition();
  platform::Vector2 last = weapon;
  float farthest = 0;
  for (int frame = 0; frame < 130; ++frame) {
    StepFrame();
    const platform::Vector2 now = finger.AnchoredPosition();
    if (frame > 0 && platform::Distance(now, last) > 30) restarts.push_back(frame);
    farthest = std::max(farthest, platform::Distance(now, weapon));
    last = now;
  }
  EXPECT_GT(farthest, 150) << "it runs out to the arrow's tip";
  ASSERT_GE(restarts.size(), 2u) << "the finger's leg repeats";
  EXPECT_NEAR(restarts[1] - restarts[0], 50, 2) << "a leg of 1 s";
  Drag(Along(-60, 200));
  EXPECT_FALSE(Game().QZLEVEL2);
  EXPECT_TRUE(Game().QZLEVEL2Over);
  EXPECT_GT(platform::Time::Scale(), 0);
}

// A throw straight up at full strength turns back at the level's top, inside the view.
TEST_F(TeleportGameTest, AFullThrowUpStaysInView) {
  Open(2);
  Drag(Along(0, 500));
  float highest = 0;
  for (int i = 0; i < 240; ++i) {
    StepFrame();
    const platform::Vector3 at = Weapon().Transform().Position();
    highest = std::max(highest, at.y);
    ASSERT_TRUE(Game().IsInView(at)) << "frame " << i << " at " << at.y;
  }
  EXPECT_GT(highest, 20);
}

TEST_F(TeleportGameTest, BossTakesThreeHitsWithJumpsAndShield) {
  Open(4);
  auto* boss = Game().Owner().GetComponentInChildren<EnemyBossStateMachine>();
  ASSERT_NE(boss, nullptr);
  EXPECT_EQ(Game().EnemyMaxNum, 1);
  int hurts = 0;
  const CallBack count([&hurts] { ++hurts; });
  EventCenter::AddListener(MyEventType::BossHurt, count);
  EnemyBossBase& base = *boss->enemyBossBase;
  const auto places = base.allPosArray;
  StepFrame();
  const auto bossColliders = base.Owner().GetComponentsInChildren<platform::Collider>(true);
  for (const platform::Collider* each : bossColliders) {
    if (each != base.wudiCollider.Get()) EXPECT_TRUE(platform::Physics::GetIgnoreCollision(*each, *base.wudiCollider));
  }
  for (int hit = 1; hit <= 2; ++hit) {
    StepUntil([boss] { return boss->canHurt && boss->fsm.ActiveStateName() == "Idle"; });
    boss->GetHurt({1, 0, 0}, {}, 2000);
    boss->GetHurt({1, 0, 0}, {}, 2000);  // no second hit while hurt
    EXPECT_EQ(boss->healtlh, 3 - hit);
    EXPECT_EQ(hurts, hit);
    StepFrames(80);  // 1.6 s: the jump
    const platform::Vector3 place = places[static_cast<std::size_t>(hit)];
    EXPECT_NEAR(base.Transform().Position().x, place.x, 0.05f) << "jumped to place " << hit;
    EXPECT_NEAR(base.Transform().Position().y, place.y, 0.3f) << "and stands there (its body falls freely again)";
    EXPECT_TRUE(base.wudiCollider->Owner().ActiveInHierarchy()) << "the shield is up";
    StepFrames(160);
    EXPECT_FALSE(base.wudiCollider->Owner().ActiveInHierarchy()) << "the shield goes after 3 s";
  }
  StepUntil([boss] { return boss->canHurt; }, 1000);
  boss->GetHurt({1, 0, 0}, {}, 2000);
  EXPECT_EQ(boss->fsm.ActiveStateName(), "Dead");
  EXPECT_EQ(hurts, 3);
  StepUntil([this] { return !messages.empty(); });
  EXPECT_EQ(Finishes(true), 1);
  EventCenter::RemoveListener(MyEventType::BossHurt, count);
}

// The drawn figure's animator: holding the press sets "IsHold" and moves it to "Hold", the release back to "Idle",
// and death cross-fades it into "Dead".
TEST_F(TeleportGameTest, FigureHoldsWhilePressedAndFallsIntoDead) {
  Open(3);
  platform::Animator* animator = Player().animator.Get();
  ASSERT_NE(animator, nullptr);
  StepFrames(2);
  EXPECT_EQ(animator->GetCurrentStateName(), "Idle");

  platform::TouchScript::Down(0, WeaponOnScreen());
  StepFrames(20);
  EXPECT_TRUE(animator->GetBool("IsHold"));
  EXPECT_EQ(animator->GetCurrentStateName(), "Hold");
  platform::TouchScript::Up(0);
  StepFrames(30);
  EXPECT_FALSE(animator->GetBool("IsHold"));
  EXPECT_EQ(animator->GetCurrentStateName(), "Idle");

  Player().PlayerDead({1, 0, 0});
  StepFrames(30);
  EXPECT_EQ(animator->GetCurrentStateName(), "Dead");
}

// Each end of the level pulls the camera back by 8, the second (which comes while the first still runs) from where
// the first was heading: 16 in all.
TEST_F(TeleportGameTest, EachGameOverPullsTheCameraBackByEight) {
  Open(3);
  const platform::Transform& camera = Game().camFollow->Transform();
  const float start = camera.Position().z;
  EventCenter::Broadcast(MyEventType::GameOver);
  StepFrames(50);  // 1 s, half the pull-back
  EventCenter::Broadcast(MyEventType::GameOver);
  StepFrames(150);
  EXPECT_NEAR(camera.Position().z, start + 2 * CamFollow::kPullBack, 1e-3f);
}

// The camera's pull-back, the guide text's pulse and the guide finger's legs run at an even pace: each frame moves
// them by the same step (the pulse turning round once at most within the frames watched).
TEST_F(TeleportGameTest, PullBackPulseAndFingerMoveEvenly) {
  struct Case {
    const char* what;
    std::function<void()> start;
    std::function<float()> value;
    float perSecond;
  };
  const Case cases[] = {
      {"the pull-back", [] { EventCenter::Broadcast(MyEventType::GameOver); },
       [] { return GameManager::Instance()->camFollow->Transform().Position().z; },
       CamFollow::kPullBack / CamFollow::kPullSeconds},
      {"the pulse", [] {},
       [] { return GameManager::Instance()->gamePanel->guidePanel->contenttext->Transform().LocalScale().x; },
       0.1f / 0.8f},
      {"the finger", [] { GameManager::Instance()->gamePanel->guidePanel->StartGuide(); },
       [] {
         const GuidePanel& guide = *GameManager::Instance()->gamePanel->guidePanel;
         return guide.finger->AnchoredPosition().x;
       },
       165 / (275 * GuidePanel::kSecondsPerUnit)},  // the first leg: 275 units, 165 of them across
  };
  for (const Case& each : cases) {
    Open(3);
    ASSERT_EQ(platform::Time::Scale(), 1) << each.what;
    each.start();
    StepFrame();
    float last = each.value();
    int uneven = 0;
    for (int frame = 0; frame < 40; ++frame) {
      StepFrame();
      const float now = each.value();
      const float step = each.perSecond * platform::Time::Delta();
      if (std::abs(std::abs(now - last) - step) > 0.05f * step) ++uneven;
      last = now;
    }
    EXPECT_LE(uneven, 1) << each.what;
    Enter().Close();
  }
}

TEST_F(TeleportGameTest, DeathsEndInALossAfterTheirDelay) {
  struct Case {
    const char* what;
    std::function<void()> kill;
  };
  const Case cases[] = {
      {"a knife",
       [] {
         const auto* list = EnemyReferenceList::Instance();
         platform::SceneObject* knife = InstantiateObject(list->LongWeaponList[0].Get(), nullptr);
         const platform::Vector3 target = GameManager::Instance()->playerController->BodyPosition();
         knife->Transform().SetPosition(target + platform::Vector3(-2, 0, 0));
         knife->GetComponent<EnemyWeaponBase>()->WeaponAttack({1, 0, 0}, nullptr);
       }},
      {"a mine it touches",
       [] {
         // The resting mine is put against the rag doll: the contact sets it off.
         Mine("Mine2").Transform().SetPosition(GameManager::Instance()->playerController->BodyPosition());
       }},
      {"a saw blade it touches",
       [] {
         auto* saw = GameManager::Instance()->Owner().GetComponentInChildren<Gear>();
         saw->s.Kill();
         platform::Tweens::Kill(saw->Transform());
         saw->Transform().SetPosition(GameManager::Instance()->playerController->BodyPosition());
       }},
      {"an explosion",
       [] {
         const auto* list = EnemyReferenceList::Instance();
         platform::SceneObject* bomb = InstantiateObject(list->bossWeaponList[0].Get(), nullptr);
         bomb->Transform().SetPosition(GameManager::Instance()->playerController->BodyPosition() +
                                       platform::Vector3(0.5f, 0, 0));
         bomb->GetComponent<EnemyBomb>()->OnCollideSence({});
       }},
  };
  for (const Case& each : cases) {
    messages.clear();
    Open(3);
    each.kill();
    StepUntil([] { return GameManager::Instance()->playerController->playerDie; }, 200);
    ASSERT_TRUE(Player().playerDie) << each.what;
    StepFrames(100);  // 2 s: the loss waits 3 s of real time
    EXPECT_TRUE(messages.empty()) << each.what;
    StepUntil([this] { return !messages.empty(); });
    EXPECT_EQ(Finishes(false), 1) << each.what;
    Enter().Close();
  }
}

// An enemy's body that meets a mine sets it off too; the player far from it lives.
TEST_F(TeleportGameTest, AMineGoesOffUnderAnEnemy) {
  Open(3);
  Bomb& mine = Mine("Mine2");
  EnemyBase& guard = Enemy("KegGuard1");
  mine.Transform().SetPosition(guard.Transform().Position() + platform::Vector3(0, 0.6f, 0));
  StepUntil([&mine] { return mine.exploded; }, 20);
  EXPECT_TRUE(mine.exploded) << "the enemy's contact sets it off";
  EXPECT_FALSE(mine.Owner().ActiveSelf());
  StepFrames(10);
  EXPECT_FALSE(Player().playerDie);
}

TEST_F(TeleportGameTest, HostFailDuringTheDelayedEndReportsOnce) {
  Open(3);
  Player().PlayerDead({1, 0, 0});
  Player().PlayerDead({1, 0, 0});
  StepFrames(50);
  Enter().Fail();
  EXPECT_EQ(Finishes(false), 1);
  StepFrames(200);
  EXPECT_EQ(Finishes(false), 1) << "the delayed Fail is dropped";
  EXPECT_EQ(platform::Time::Scale(), 1);
}

TEST_F(TeleportGameTest, LevelWithoutTemplateLogsItsPathAndBuildsNothing) {
  hrx::test::LogCapture log;
  Open(99);
  EXPECT_FALSE(Game().levelObj);
  int lines = 0;
  for (const std::string& line : log.Messages()) lines += line.find("Prefab/Level/L99.prefab") != std::string::npos;
  EXPECT_EQ(lines, 1) << "one line names the missing template's path";
  StepFrames(20);
  Enter().Close();
}

// Level 3's enemies on their machines: the idle one idles, the shield bearer that may move idles 2 s, walks to the
// left end of its ledge, idles again and walks back.
TEST_F(TeleportGameTest, EnemiesRunTheMachinesOfTheirType) {
  Open(3);
  const auto enemy = [](const char* name) -> EnemyBase& {
    for (EnemyBase* each : GameManager::Instance()->Owner().GetComponentsInChildren<EnemyBase>()) {
      if (each->Owner().Name() == name) return *each;
    }
    throw std::runtime_error(std::string("no enemy ") + name);
  };
  const auto state = [](EnemyBase& e) { return e.enemyStateMachine->fsm.ActiveStateName(); };
  EnemyBase& idler = enemy("Idler");
  EnemyBase& shielder = enemy("Shielder");
  ASSERT_TRUE(shielder.canMove);
  EXPECT_NEAR(shielder.xRange[0], 6.8f, 0.05f) << "its ledge's left edge + 0.8";
  EXPECT_NEAR(shielder.xRange[1], 11.2f, 0.05f);
  EXPECT_EQ(state(shielder), "Idle");
  int frames = 0;
  while (frames < 200 && state(shielder) == "Idle") frames += (StepFrame(), 1);
  EXPECT_EQ(state(shielder), "Walk");
  EXPECT_NEAR(frames * 0.02f, 1.4f, 0.1f) << "it idled 2 s, 0.6 s of them while the level opened";
  const float startX = shielder.Transform().Position().x;
  StepFrames(25);
  EXPECT_LT(shielder.Transform().Position().x, startX - 0.3f) << "walking left at 1 a second";
  StepUntil([&] { return state(shielder) != "Walk"; }, 300);
  EXPECT_EQ(state(shielder), "Idle");
  EXPECT_NEAR(shielder.Transform().Position().x, shielder.xRange[0], 0.15f);
  StepUntil([&] { return state(shielder) != "Idle"; }, 200);
  EXPECT_EQ(state(shielder), "Walk");
  const float leftX = shielder.Transform().Position().x;
  StepFrames(25);
  EXPECT_GT(shielder.Transform().Position().x, leftX + 0.3f) << "and back to the right";
  EXPECT_EQ(state(idler), "Idle") << "an unarmed enemy only idles";
}

// An enemy dies once: a second EnemyDead counts no second kill; one knocked far from its post dies at its next
// distance check and counts.
TEST_F(TeleportGameTest, AnEnemyDiesOnceAndOneKnockedFarFromItsPostDies) {
  Open(3);
  EnemyBase* idler = nullptr;
  EnemyBase* knifer = nullptr;
  for (EnemyBase* each : Game().Owner().GetComponentsInChildren<EnemyBase>()) {
    if (each->Owner().Name() == "Idler") idler = each;
    if (each->Owner().Name() == "Knifer") knifer = each;
  }
  ASSERT_TRUE(idler && knifer);
  const int before = Game().currentEnemyNum;
  int told = 0;
  const CallBack count([&told] { ++told; });
  EventCenter::AddListener(MyEventType::OneEnenmyDead, count);
  idler->EnemyDead({1, 0, 0}, {}, 0);
  idler->EnemyDead({1, 0, 0}, {}, 0);
  EXPECT_TRUE(idler->isDead);
  EXPECT_EQ(Game().currentEnemyNum, before + 1);
  EXPECT_EQ(told, 1);
  EXPECT_EQ(idler->enemyStateMachine->fsm.ActiveStateName(), "Die");

  // A throw is spent even with nothing to throw: the player is sought again before the next one.
  const platform::Handle<platform::Object> knife = knifer->enemyWeaponBasePrefab;
  knifer->enemyWeaponBasePrefab.Reset();
  knifer->playerController = &Player();
  knifer->LongRangeAttackPlayer();
  EXPECT_FALSE(knifer->playerController);
  knifer->enemyWeaponBasePrefab = knife;

  knifer->Transform().SetPosition(knifer->stratPos + platform::Vector3(16, 0, 0));
  for (int i = 0; i < 60 && !knifer->isDead; ++i) StepFrame();
  EXPECT_TRUE(knifer->isDead) << "its next distance check, within a second";
  EXPECT_EQ(Game().currentEnemyNum, before + 2);
  EventCenter::RemoveListener(MyEventType::OneEnenmyDead, count);
}

// Level 3's turret fires just over 2 s after it was made and every 2 s on, until its enemy dies: then it turns gray
// once and fires no more.
TEST_F(TeleportGameTest, ATurretFiresEveryTwoSecondsUntilItsEnemyDies) {
  Open(3);  // 30 frames: 0.6 s since the turret was made
  auto* turret = Game().Owner().GetComponentInChildren<Paotai>();
  ASSERT_NE(turret, nullptr);
  ASSERT_TRUE(turret->connectedEnemy);
  EXPECT_EQ(turret->shots, 0);
  StepFrames(70);  // 2.0 s
  EXPECT_EQ(turret->shots, 0) << "not before 2 s";
  StepFrames(3);
  EXPECT_EQ(turret->shots, 1);
  StepFrames(101);
  EXPECT_EQ(turret->shots, 2);
  turret->connectedEnemy->EnemyDead({1, 0, 0}, {}, 0);
  StepFrame();
  EXPECT_TRUE(turret->turnGray);
  for (const platform::Renderer* renderer : turret->Owner().GetComponentsInChildren<platform::Renderer>()) {
    EXPECT_EQ(renderer->material.Get(), turret->grayMat.Get()) << renderer->Owner().Name();
  }
  StepFrames(250);
  EXPECT_EQ(turret->shots, 2) << "a dead enemy's turret fires no more";
}

// A turret linked to no enemy neither fires nor turns gray.
TEST_F(TeleportGameTest, ATurretWithoutItsEnemyStaysIdleInItsColours) {
  Open(3);
  auto* turret = Game().Owner().GetComponentInChildren<Paotai>();
  ASSERT_NE(turret, nullptr);
  turret->connectedEnemy = {};
  std::vector<const platform::Object*> colours;
  for (const platform::Renderer* renderer : turret->Owner().GetComponentsInChildren<platform::Renderer>()) {
    colours.push_back(renderer->material.Get());
  }
  StepFrames(150);
  EXPECT_EQ(turret->shots, 0);
  EXPECT_FALSE(turret->turnGray);
  std::vector<const platform::Object*> after;
  for (const platform::Renderer* renderer : turret->Owner().GetComponentsInChildren<platform::Renderer>()) {
    after.push_back(renderer->material.Get());
    EXPECT_NE(renderer->material.Get(), turret->grayMat.Get()) << renderer->Owner().Name();
  }
  EXPECT_EQ(after, colours) << "its own materials stay";
}

// A teleport to a weapon lying on the ground lifts it by 1 before the figure is put below it.
TEST_F(TeleportGameTest, ATeleportToAGroundedWeaponLiftsIt) {
  Open(2);
  Drag(Along(0, 40));  // a short lob that comes down on the ground
  StepUntil([] { return GameManager::Instance()->weaponCtrl->isGround; }, 400);
  ASSERT_TRUE(Weapon().isGround);
  StepFrames(20);
  const float resting = Weapon().Transform().Position().y;
  Tap();
  EXPECT_NEAR(Weapon().Transform().Position().y, resting + 1, 0.05f);
  EXPECT_NEAR(Player().Transform().Position().y, Weapon().Transform().Position().y + Player().offSetY, 0.05f);
}

// Every clip the game plays by name is found among the packed clips of the root template.
TEST_F(TeleportGameTest, EveryClipTheGamePlaysIsPacked) {
  Open(3);
  for (const char* clip : {"0bgm", "01attack", "02beattacked", "03block", "04kill_01", "04kill_02", "04kill_03",
                           "04kill_04", "05bang", "08lose", "09win", "10xiu", "11hitwall"}) {
    EXPECT_NE(AudioManager::Instance()->FindClip(clip), nullptr) << clip;
  }
  EXPECT_EQ(AudioManager::Instance()->FindClip("03bloc"), nullptr) << "names match whole";
}

// A weapon thrown at a shield bearer's front strikes the shield whichever way the bearer faces and wherever the weapon
// flies in depth: "03block" plays once, the bearer lives and nothing is counted, and the weapon stops at the shield.
TEST_F(TeleportGameTest, AShieldBlocksAThrownWeaponAndItsBearerLives) {
  struct Case {
    float facing;  // -1: the bearer looks left, as placed; 1: turned to look right
    float depth;   // the weapon's z
  };
  for (const Case c : {Case{-1, -0.3f}, Case{-1, 0}, Case{-1, 0.25f}, Case{1, -0.3f}}) {
    const std::string what = ::testing::PrintToString(std::pair(c.facing, c.depth));
    Open(3);
    LengthenClips();
    EnemyBase& bearer = Enemy("Shielder");
    bearer.Transform().SetRotation(platform::Euler(0, 90 * c.facing, 0));
    // The brawler beside it on the ledge steps out of the way of a throw from the right.
    Enemy("Brawler").Transform().Translate({0, 4, 0}, true);
    const auto* shield = bearer.Owner().GetComponentInChildren<EnemyShield>();
    ASSERT_NE(shield, nullptr) << "the bearer holds its shield";
    StepFrame();
    const platform::Vector3 front = shield->Transform().Position();
    ASSERT_GT((front.x - bearer.Transform().Position().x) * c.facing, 0) << what << ": the shield is in front";
    // Held 3 units in front of the shield at its height, out of the bearer's reach, and thrown at it.
    Weapon().Transform().SetPosition({front.x + 3 * c.facing, front.y, c.depth});
    StepFrame();
    Drag(Along(90 * c.facing, 300));
    std::vector<std::string> heard;
    float nearest = 3;
    for (int frame = 0; frame < 40; ++frame) {
      StepListening(1, heard);
      nearest = std::min(nearest, (Weapon().Transform().Position().x - front.x) * c.facing);
    }
    EXPECT_EQ(std::count(heard.begin(), heard.end(), "03block"), 1) << what << ::testing::PrintToString(heard);
    EXPECT_FALSE(bearer.isDead) << what << ": the bearer lives";
    EXPECT_EQ(Game().currentEnemyNum, 0) << what;
    EXPECT_GT(nearest, 0) << what << ": the weapon stops at the shield";
    Enter().Close();
  }
}

// A knife thrower that sees the player behind it turns round and throws at the animation's moment: its knife
// flies to the player, who dies, and the level is lost.
TEST_F(TeleportGameTest, AKnifeThrowerTurnsToThePlayerBehindItAndItsKnifeKills) {
  Open(2);
  EnemyBase& thrower = Enemy("EnemyA Root (1)");
  ASSERT_EQ(thrower.enemyType, static_cast<std::int32_t>(EnemyType::knife));
  ASSERT_EQ(thrower.enemyWeaponType, static_cast<std::int32_t>(EnemyWeaponType::knife));
  const platform::Vector3 at = thrower.Transform().Position();
  const float facing = thrower.Transform().Forward().x;
  ASSERT_GT(std::abs(facing), 0.99f);
  HoldAt(at.x - 3 * facing, at.y + 0.8f);  // 3 units behind it, within its sight of 5
  bool thrown = false;
  for (int i = 0; i < 300 && !Player().playerDie; ++i) {
    StepFrame();
    for (const EnemyKnife* knife : thrower.Transform().Parent()->Owner().GetComponentsInChildren<EnemyKnife>()) {
      thrown = thrown || knife->isThorw;
    }
  }
  EXPECT_TRUE(thrown) << "a knife was thrown";
  ASSERT_TRUE(Player().playerDie) << "and it killed the player";
  EXPECT_NEAR(thrower.Transform().Forward().x, -facing, 0.01f) << "the thrower turned round first";
  EXPECT_FALSE(thrower.isDead);
  StepUntil([this] { return !messages.empty(); }, 400);
  EXPECT_EQ(Finishes(false), 1);
}

// A boomerang flies out r units in r / 2 s, hangs until r s after the launch, flies back and goes; one that meets a
// wall first breaks up there, its flight stops and it goes 2.2 s later.
TEST_F(TeleportGameTest, ABoomerangComesBackUnlessItMeetsAWall) {
  Open(3);
  const auto launch = [](platform::Vector3 from) -> EnemyBoomerang& {
    platform::SceneObject* made = InstantiateObject(EnemyReferenceList::Instance()->LongWeaponList[2].Get(), nullptr);
    made->Transform().SetPosition(from);
    auto* boomerang = made->GetComponent<EnemyBoomerang>();
    boomerang->Launch({1, 0, 0}, 3);
    return *boomerang;
  };
  {
    EnemyBoomerang& boomerang = launch({-4, 14, 0});
    const platform::Handle<EnemyBoomerang> alive(&boomerang);
    StepFrames(75);  // 1.5 s
    EXPECT_NEAR(boomerang.Transform().Position().x, -1, 0.05f) << "3 units out";
    StepFrames(70);  // 2.9 s
    EXPECT_NEAR(boomerang.Transform().Position().x, -1, 0.05f) << "hanging";
    StepFrames(80);  // 4.5 s
    EXPECT_NEAR(boomerang.Transform().Position().x, -4, 0.1f) << "and back";
    StepFrames(3);
    EXPECT_FALSE(alive) << "gone at the end of its flight back";
  }
  {
    // The right wall's face stands at x 17.2: 1.7 units ahead.
    EnemyBoomerang& boomerang = launch({15.5f, 14, 0});
    const platform::Handle<EnemyBoomerang> alive(&boomerang);
    StepUntil([&boomerang] { return boomerang.isDestory; }, 100);
    ASSERT_TRUE(boomerang.isDestory) << "it broke up at the wall";
    const float stopped = boomerang.Transform().Position().x;
    EXPECT_LT(stopped, 17.2f);
    EXPECT_FALSE(boomerang.Transform().GetChild(0).Owner().ActiveSelf()) << "the whole one hides";
    EXPECT_TRUE(boomerang.Transform().GetChild(1).Owner().ActiveSelf()) << "its pieces show";
    EXPECT_FALSE(boomerang.t1.IsActive());
    StepFrames(100);  // 2 s: past the moment it would have flown back
    EXPECT_FALSE(boomerang.t2) << "no flight back";
    EXPECT_NEAR(boomerang.Transform().Position().x, stopped, 1e-3f);
    StepFrames(15);
    EXPECT_FALSE(alive) << "gone 2.2 s after it broke";
  }
}

// A crate smashes once, whoever strikes it: an enemy's knife does, its sound plays once though struck again, and its
// pieces fall free and stop colliding 3 s later. The same knife leaves a powder keg alone.
TEST_F(TeleportGameTest, AnEnemyKnifeSmashesACrateOnceAndLeavesAKegAlone) {
  Open(3);
  LengthenClips();
  auto* crate = Game().Owner().GetComponentInChildren<Crashed>();
  auto* keg = Game().Owner().GetComponentInChildren<Powder>();
  ASSERT_TRUE(crate && keg);
  const auto throwKnifeAt = [](const platform::Transform& target) {
    platform::SceneObject* knife = InstantiateObject(EnemyReferenceList::Instance()->LongWeaponList[0].Get(), nullptr);
    knife->Transform().SetPosition(target.Position() - platform::Vector3(1.5f, 0, 0));
    knife->GetComponent<EnemyWeaponBase>()->WeaponAttack({1, 0, 0}, nullptr);
  };
  const std::vector<platform::Collider*> pieces = [crate] {
    std::vector<platform::Collider*> found;
    for (platform::Collider* each : crate->Owner().GetComponentsInChildren<platform::Collider>(true)) {
      if (each != crate->parentCol.Get()) found.push_back(each);
    }
    return found;
  }();
  ASSERT_EQ(pieces.size(), 4u);
  for (const platform::Collider* piece : pieces) EXPECT_FALSE(piece->enabled) << "the pieces wait";

  std::vector<std::string> heard;
  throwKnifeAt(crate->Transform());
  StepListening(30, heard);
  ASSERT_TRUE(crate->triggered) << "the knife smashed the crate";
  crate->TakeEffect();
  StepListening(2, heard);
  EXPECT_EQ(std::count(heard.begin(), heard.end(), crate->playsoundName), 1) << ::testing::PrintToString(heard);
  EXPECT_FALSE(crate->parentCol->enabled);
  EXPECT_TRUE(crate->parentRig->IsKinematic());
  for (const platform::Collider* piece : pieces) EXPECT_TRUE(piece->enabled) << "the pieces collide";
  for (const auto& body : crate->Rigidbodies) {
    if (body.Get() != crate->parentRig.Get()) EXPECT_FALSE(body->IsKinematic()) << "and fall free";
  }
  StepFrames(160);  // 3.2 s after the smash
  for (const platform::Collider* piece : pieces) EXPECT_FALSE(piece->enabled) << "and no longer collide";

  throwKnifeAt(keg->Transform());
  StepFrames(30);
  EXPECT_TRUE(keg->Owner().ActiveSelf()) << "an enemy weapon sets off no keg";
  for (const char* guard : {"KegGuard1", "KegGuard2"}) EXPECT_FALSE(Enemy(guard).isDead) << guard;
}

// An enemy touched by an object named "airBox" dies only while the host's Lua side has set the class-wide gamePlay.
TEST_F(TeleportGameTest, AnAirBoxKillsOnlyWhileLuaHasSetGamePlay) {
  for (const bool set : {false, true}) {
    Open(3);
    platform::LuaState lua;
    lua.Global().Set("ZazudoviZidaviEnter", lua.TypeValue(platform::TypeOf<ZazudoviZidaviEnter>()));
    lua.DoString(set ? "ZazudoviZidaviEnter.gamePlay = true" : "ZazudoviZidaviEnter.gamePlay = false");
    EnemyBase& idler = Enemy("Idler");
    auto& box = platform::SceneObject::Create("airBox");
    box.Transform().SetPosition(idler.Transform().Position() + platform::Vector3(0, 0.2f, 0));
    box.AddComponent<platform::BoxCollider>().size = {0.4f, 0.4f, 0.4f};
    box.AddComponent<platform::Rigidbody>().useGravity = false;
    StepFrames(5);
    EXPECT_EQ(idler.isDead, set) << set;
    EXPECT_EQ(Game().currentEnemyNum, set ? 1 : 0) << set;
    platform::SceneObject::Destroy(&box);
    Enter().Close();
  }
}

// The head-up display shows one marker per enemy; each death greys the next marker and shows its tick.
TEST_F(TeleportGameTest, EachDeadEnemyTicksOffTheNextMarker) {
  Open(3);
  const GamePanel& panel = *Game().gamePanel;
  const platform::Transform& row = *panel.normalLevelBg;
  ASSERT_EQ(Game().EnemyMaxNum, 8);
  ASSERT_EQ(row.ChildCount(), 8u);
  EXPECT_TRUE(row.Owner().ActiveInHierarchy());
  EXPECT_FALSE(panel.bossLevelBg->Owner().ActiveInHierarchy()) << "no boss bar";
  const auto ticked = [&row](std::size_t i) { return row.GetChild(i).GetChild(0).Owner().ActiveSelf(); };
  const auto tint = [&row](std::size_t i) { return row.GetChild(i).Owner().GetComponent<platform::Graphic>()->color; };
  const platform::Color fresh = tint(0);
  for (std::size_t i = 0; i < 8; ++i) EXPECT_FALSE(ticked(i)) << i;
  Enemy("Idler").EnemyDead({1, 0, 0}, {}, 0);
  Enemy("Knifer").EnemyDead({1, 0, 0}, {}, 0);
  StepFrame();
  for (std::size_t i = 0; i < 2; ++i) {
    EXPECT_TRUE(ticked(i)) << i;
    EXPECT_EQ(tint(i), platform::Color(1, 1, 1, 0.5f)) << i;
  }
  EXPECT_FALSE(ticked(2));
  EXPECT_EQ(tint(2), fresh);
  EXPECT_EQ(panel.currentNum, 2);
}

}  // namespace
}  // namespace mq::ZazudoviZidavi
