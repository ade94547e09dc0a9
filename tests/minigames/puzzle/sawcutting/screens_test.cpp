// The saw-cutting game as pictures: the polygon on the grid over its board, the saw mid-cut with chips flying, a
// foggy map with its shadows, the win, and the tip picture given back on a reset.
#include <gtest/gtest.h>

#include "game_fixture.h"
#include "gfx_test.h"
#include "platform/render/quality_settings.h"

namespace {

class SawScreensTest : public hrx::test::SawFixture<hrx::test::GfxTest> {
 protected:
  void SetUp() override {
    SawFixture::SetUp();
    platform::Screen::SetSize(kWidth, kHeight);
  }
};

TEST_F(SawScreensTest, ThePolygonOnTheGrid) {
  OpenAndPlay(1);
  Step(5);
  Draw();
  Keep("sawcutting_polygon");
}

TEST_F(SawScreensTest, TheSawMidCutAndTheWin) {
  OpenAndPlay(1);
  Solve();
  // The step limit ends the wait even if the cut never starts; the chip check below then fails
  // instead of the test hanging.
  for (int i = 0; i < 600 && !mq::VezevAziririve::SawCtrl::Instance()->m_isSaw; ++i) Step();
  Seconds(0.8);
  Draw();
  Keep("sawcutting_midcut");
  EXPECT_FALSE(mq::VezevAziririve::SawCtrl::Instance()->m_sawList.empty());
  // The index leaves 0 only when the second board takes over, so the picture after it shows that
  // board and not the tail of the cut.
  for (int i = 0; i < 600 && Manager().m_index == 0; ++i) Step();
  Step(3);
  Draw();
  Keep("sawcutting_second_board");
  Solve();
  for (int i = 0; i < 900 && !Manager().m_winFx; ++i) Step();
  Seconds(0.5);
  Draw();
  Keep("sawcutting_win");
}

TEST_F(SawScreensTest, AFoggyMap) {
  OpenAndPlay(3);
  Step(3);
  Draw();
  Keep("sawcutting_fog");
}

TEST_F(SawScreensTest, AResetGivesTheTipPicturesMemoryBack) {
  OpenAndPlay(1);
  platform::RenderTexture& tip = platform::RenderTexture::Create(64, 64, 0, "tip");
  Grid().tipRenderTexture = &tip;
  // Asking for the framebuffer makes the texture take up GL memory, so there is something for the
  // reset to give back.
  tip.GlFramebuffer();
  ASSERT_TRUE(tip.IsCreated());
  Enter::Instance().Reset();
  // Checked before any frame is stepped: the memory has to go within Reset itself, not during the
  // rebuild that follows.
  EXPECT_FALSE(tip.IsCreated());
  Step(3);
  EXPECT_EQ(Enter::Instance().State(), mq::GAME_STATE::PLAYING);
  Enter::Instance().Close();
}

TEST_F(SawScreensTest, TheScreenIsMultisampledWhileTheGameIsOpen) {
  // Level 0 brings no multisampling, so the 8 seen below can only come from the game's own
  // settings, and the 0 after Close shows the player's level is back.
  platform::QualitySettings::SetQualityLevel(0);
  OpenAndPlay(1);
  Draw();
  platform::RenderTexture& screen = platform::Display::ScreenTarget();
  EXPECT_EQ(screen.AntiAliasing(), 8);
  // The GL may grant fewer samples than the 8 asked for, so only a lower bound is checked.
  EXPECT_GE(screen.DrawSamples(), 2) << "the GL offers some multisampling";
  Enter::Instance().Close();
  Draw();
  EXPECT_EQ(screen.AntiAliasing(), 0);
  EXPECT_EQ(screen.DrawSamples(), 0);
}

}  // namespace
