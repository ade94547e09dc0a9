// The tap-to-slide game as pictures: a round, a board swallowed by a gear, a rotation half-way and the guide.
#include <gtest/gtest.h>

#include "game_fixture.h"
#include "gfx_test.h"

namespace {

using mq::VezOzired::BoardBehaviour;
using mq::VezOzired::RotateElement;

class VezOziredScreensTest : public hrx::test::VezOziredFixture<hrx::test::GfxTest> {
 protected:
  void SetUp() override {
    VezOziredFixture::SetUp();
    platform::Screen::SetSize(720, 1280);
  }
  // The pixel under a world point.
  platform::Color32 PixelAt(platform::Vector3 world) {
    platform::Camera* camera = mq::VezOzired::ResBehaviour::Instance()->camera.Get();
    const platform::Vector3 screen = camera->WorldToScreenPoint(world);
    return Pixel(static_cast<int>(screen.x), static_cast<int>(screen.y));
  }
};

TEST_F(VezOziredScreensTest, ARoundOfEveryKindOfElement) {
  OpenAndPlay(8);
  Draw();
  Keep("vezozired_round");
  const platform::Color tint = mq::VezOzired::ResBehaviour::Instance()->GetColor();
  // The board's face in the round's tint (the arrow is white at its centre, so look beside it).
  const platform::Color32 face = PixelAt(At(3, 2)->Transform().Position() + platform::Vector3(0, -0.3f, 0));
  EXPECT_TRUE(hrx::test::Near(face, platform::ToColor32(tint), 40));
  EXPECT_TRUE(hrx::test::Near(PixelAt(At(2, 2)->Transform().Position() + platform::Vector3(0.34f, 0.34f, 0)),
                              PixelAt(platform::Vector3(-4, 3, 0)), 12))
      << "the corner of the rotate element's cell shows the background";
}

TEST_F(VezOziredScreensTest, ABoardSwallowedByAGear) {
  OpenAndPlay(2);
  auto* sliding = ElementAt<BoardBehaviour>(2, 1);
  ASSERT_NE(sliding, nullptr);
  Tap(2, 1);  // down and away, with its trail
  Step(2);
  EXPECT_TRUE(sliding->trail->Owner().ActiveSelf());
  Draw();
  Keep("vezozired_slide");
  Step(40);
  auto* board = ElementAt<BoardBehaviour>(0, 2);
  ASSERT_NE(board, nullptr);
  Tap(0, 2);
  Step(12);  // the swallow shows its burst for a while
  EXPECT_FALSE(board->skin->Owner().ActiveSelf());
  Draw();
  Keep("vezozired_gear_swallow");
}

TEST_F(VezOziredScreensTest, ARotationHalfWay) {
  OpenAndPlay(4);
  auto* rotate = ElementAt<RotateElement>(2, 2);
  ASSERT_NE(rotate, nullptr);
  Tap(2, 2);
  // Lift (0.22 s), then half of the turn.
  Step(11 + 5);
  ASSERT_TRUE(rotate->isMove);
  Draw();
  Keep("vezozired_rotation_half");
}

TEST_F(VezOziredScreensTest, TheGuideShowsTheElementToTap) {
  OpenAndPlay(1);
  auto* guide = mq::VezOzired::GuideBehaviour::Instance();
  ASSERT_NE(guide, nullptr);
  EXPECT_TRUE(guide->Owner().ActiveSelf());
  const platform::Vector3 first = At(2, 1)->Transform().Position();
  EXPECT_NEAR(guide->Transform().Position().x, first.x, 1e-4);
  EXPECT_NEAR(guide->Transform().Position().y, first.y, 1e-4);
  Step(20);
  Draw();
  Keep("vezozired_guide");
  Tap(2, 1);
  Step(40);
  const platform::Vector3 second = At(0, 1)->Transform().Position();
  EXPECT_NEAR(guide->Transform().Position().x, second.x, 1e-3) << "on to step 1";
  Draw();
  Keep("vezozired_guide_step1");
}

}  // namespace
