// The throw-and-teleport game as pictures: an aim, a teleport, a falling rag doll and the shielded boss.
#include <gtest/gtest.h>

#include "gfx_test.h"
#include "minigames/action/teleport/bosses.h"
#include "minigames/action/teleport/camera_hud.h"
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

}  // namespace
}  // namespace mq::ZazudoviZidavi
