// The gun-flip shooter as pictures: a level at its start, bullet time with the dark mask on a locked enemy, an enemy
// falling as a rag doll, and the broken gun after a loss.
#include <gtest/gtest.h>

#include "game_fixture.h"
#include "gfx_test.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/render/renderers.h"
#include "platform/render/shader.h"

namespace {

using mq::ZedozeVezu::Enemy;

class GunFlipScreensTest : public hrx::test::GunFlipFixture<hrx::test::GfxTest> {
 protected:
  void SetUp() override {
    GunFlipFixture::SetUp();
    platform::Screen::SetSize(750, 1334);
  }
  Enemy* FirstEnemy() { return Ctrl()->enemyList.empty() ? nullptr : Ctrl()->enemyList.front().Get(); }
  static platform::Transform* Head(Enemy& enemy) { return enemy.Transform().Find("Model/Hips/Torso/Head/Skull"); }
  platform::Color32 PixelAt(platform::Vector3 world) {
    const platform::Vector3 s = Ctrl()->tempMainCamera->WorldToScreenPoint(world);
    return Pixel(static_cast<int>(s.x), static_cast<int>(s.y));
  }
};

TEST_F(GunFlipScreensTest, ALevelAtItsStart) {
  // A red square of the host's world where the level's sky is: the game's camera draws only the game's layers.
  auto& foreign = platform::SceneObject::Create("HostWorld");
  foreign.Transform().SetPosition({3, -2.5f, 0.5f});
  foreign.Transform().SetLocalScale({1.5f, 1.5f, 1});
  auto& look = foreign.AddComponent<platform::MeshRenderer>();
  look.mesh = &platform::Mesh::Quad();
  auto& red = platform::Material::Create(*platform::Shader::Find("Unlit/Texture"));
  red.SetColor(platform::Color(1, 0, 0, 1));
  look.material = &red;
  OpenAndPlay(1);
  StepFrames(5);
  Draw();
  Keep("gunflip_level1_start");
  EXPECT_FALSE(hrx::test::Near(PixelAt(Gun()->Transform().Position()), PixelAt({0, -3, 0}), 20))
      << "the gun stands out from the sky";
  EXPECT_TRUE(hrx::test::Near(PixelAt({3, -2.5f, 0}), PixelAt({3, -4, 0}), 8)) << "the host's world stays out";
}

TEST_F(GunFlipScreensTest, BulletTimeWithTheDarkMaskOnALockedEnemy) {
  OpenAndPlay(1);
  Enemy* enemy = FirstEnemy();
  ASSERT_NE(enemy, nullptr);
  platform::Transform* chest = enemy->Transform().Find("Model/Hips/Torso/Chest");
  PlaceGun({0, 8, 0});
  Face(chest->Position());
  StepFrames(30);
  Draw();
  // Open sky between the gun and the ceiling, clear of the figures.
  const platform::Vector3 sky{1.5f, 6.5f, 0};
  const platform::Color32 skyBefore = PixelAt(sky);
  for (int i = 0; i < 60 && !Weapon()->aimFlag; ++i) {
    Face(chest->Position());
    StepFrame();
  }
  ASSERT_TRUE(Weapon()->aimFlag);
  // A hit in bullet time darkens the level and holds the slow time a while.
  Face(chest->Position());
  Tap();
  ASSERT_TRUE(Weapon()->aimFlag);
  StepFrames(10);
  Draw();
  Keep("gunflip_bullet_time");
  EXPECT_LT(platform::Time::Scale(), 1);
  EXPECT_LT(PixelAt(sky).g + 60, skyBefore.g) << "the mask darkens the level";
}

TEST_F(GunFlipScreensTest, AnEnemyFallingAsARagDoll) {
  OpenAndPlay(1);
  Enemy* enemy = FirstEnemy();
  ASSERT_NE(enemy, nullptr);
  const platform::Handle<Enemy> held(enemy);
  for (int shot = 0; shot < 8 && held && !held->deadFlag; ++shot) {
    PlaceGun({0, 8, 0});
    Face(Head(*held)->Position());
    StepFrame();
    Face(Head(*held)->Position());
    Tap();
  }
  ASSERT_TRUE(held && held->deadFlag);
  StepFrames(12);
  Draw();
  Keep("gunflip_ragdoll");
  EXPECT_FALSE(held->Model()->GetComponent<platform::Animator>()->Enabled()) << "the rag doll is off the animator";
}

TEST_F(GunFlipScreensTest, TheBrokenGun) {
  OpenAndPlay(1);
  PlaceGun({-3.9f, -8.2f, 0});
  StepFrames(20);
  EXPECT_FALSE(Ctrl()->gameFlag);
  Draw();
  Keep("gunflip_broken_gun");
}

}  // namespace
