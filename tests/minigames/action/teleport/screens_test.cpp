// The throw-and-teleport game as pictures: an aim, a teleport, a falling rag doll, a shield bearer blocking a throw
// and the shielded boss.
#include <gtest/gtest.h>

#include "gfx_test.h"
#include "minigames/action/teleport/bosses.h"
#include "minigames/action/teleport/camera_hud.h"
#include "minigames/action/teleport/enemy_weapons.h"
#include "teleport_fixture.h"

namespace mq::ZazudoviZidavi {
namespace {

class TeleportScreensTest : public TeleportFixture<hrx::test::GfxTest> {
 protected:
  void SetUp() override {
    TeleportFixture::SetUp();
    platform::Screen::SetSize(720, 1280);
  }
  // The pointer goes down on the weapon and drags without letting go.
  void HoldDrag(platform::Vector2 delta) {
    const platform::Vector2 from = WeaponOnScreen();
    platform::TouchScript::Down(0, from);
    StepFrame();
    for (int i = 1; i <= 5; ++i) {
      platform::TouchScript::Move(0, from + delta * (static_cast<float>(i) / 5));
      StepFrame();
    }
  }
};

// The tutorial's first screen: the finger and the aim control show the swipe along the guide's arrow.
TEST_F(TeleportScreensTest, TheTutorialShowsTheSwipe) {
  Open(1);
  StepFrames(20);
  const GuidePanel* guide = Game().gamePanel->guidePanel.Get();
  ASSERT_NE(guide, nullptr);
  ASSERT_TRUE(guide->finger);
  EXPECT_TRUE(guide->finger->Owner().ActiveInHierarchy());
  EXPECT_TRUE(guide->touchRotateUI->Owner().ActiveInHierarchy());
  Draw();
  Keep("teleport_tutorial");
}

// The tutorial's finish, and the camera closing in on the winner.
TEST_F(TeleportScreensTest, TheTutorialsFinish) {
  Open(1);
  Drag(Along(36.87f, 150));
  StepUntil([] { return platform::Time::Scale() == 0; });
  Tap();
  Drag(Along(-96, 150));
  StepUntil([this] { return !messages.empty(); });
  ASSERT_EQ(Finishes(true), 1);
  Draw();
  Keep("teleport_finish");
  // The figure flies back from its throw: the level's wall stops it, so it stays in view while the camera closes in.
  for (int i = 0; i < 8; ++i) {
    StepFrames(10);
    EXPECT_TRUE(Game().IsInView(Player().rootRig->Transform().Position())) << i;
  }
  Draw();
  Keep("teleport_finish_closer");
}

TEST_F(TeleportScreensTest, AnAimATeleportAndAFall) {
  Open(2);
  HoldDrag(Along(20, 200));
  Draw();
  Keep("teleport_aim");
  platform::TouchScript::Up(0);
  StepFrames(12);
  Draw();
  Keep("teleport_throw");
  StepFrames(30);
  Tap();
  StepFrames(3);
  Draw();
  Keep("teleport_teleport");
  Player().PlayerDead({1, 0.5f, 0});
  StepFrames(30);
  Draw();
  Keep("teleport_falling_rag_doll");
  EXPECT_TRUE(Player().playerDie);
}

// Level 2's hint: time stands still high up, and the arrow points from the weapon at the enemy to strike.
TEST_F(TeleportScreensTest, TheLevelTwoHint) {
  Open(2);
  Drag(Along(0, 260));
  StepUntil([] { return GameManager::Instance()->weaponCtrl->Transform().Position().y >= 19; });
  Tap();
  StepFrames(30);
  ASSERT_TRUE(Game().QZLEVEL2);
  Draw();
  Keep("teleport_level_two_hint");
}

TEST_F(TeleportScreensTest, TheShieldedBoss) {
  Open(4);
  auto* boss = Game().Owner().GetComponentInChildren<EnemyBossStateMachine>();
  ASSERT_NE(boss, nullptr);
  StepFrames(10);
  boss->GetHurt({1, 0, 0}, {}, 2000);
  StepFrames(85);
  EXPECT_TRUE(boss->enemyBossBase->wudiCollider->Owner().ActiveInHierarchy());
  Game().camFollow->target = &boss->Transform();  // look at the boss on its new ledge
  StepFrames(40);
  EXPECT_TRUE(boss->enemyBossBase->wudiCollider->Owner().ActiveInHierarchy());
  Draw();
  Keep("teleport_shielded_boss");
}

// A throw at a shield bearer: the weapon lies stopped at the steel shield, and the bearer stands.
TEST_F(TeleportScreensTest, AShieldBearerBlocksAThrow) {
  Open(3);
  EnemyBase& bearer = Enemy("Shielder");
  const platform::Vector3 front = bearer.Owner().GetComponentInChildren<EnemyShield>()->Transform().Position();
  HoldAt(front.x - 3, front.y);
  StepFrames(2);
  Drag(Along(-90, 300));
  StepFrames(20);
  EXPECT_FALSE(bearer.isDead);
  Draw();
  Keep("teleport_shield_block");
}

}  // namespace
}  // namespace mq::ZazudoviZidavi
