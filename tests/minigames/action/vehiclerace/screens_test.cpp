// The vehicle race as pictures: the start with its guide, a runner with parts built on, a turn-around, and both end
// views.
#include <gtest/gtest.h>

#include "gfx_test.h"
#include "race_fixture.h"

namespace {

using mq::VuvozIvarIrezovo::GameState;

class RaceScreensTest : public hrx::test::RaceFixture<hrx::test::GfxTest> {
 protected:
  void SetUp() override {
    RaceFixture::SetUp();
    platform::Screen::SetSize(720, 1280);
  }
  bool Shown(const char* view) { return Game::Instance()->UiRoot()->Find(view)->Owner().ActiveInHierarchy(); }
};

TEST_F(RaceScreensTest, TheStartWithTheRivalAndTheGuide) {
  Open(2);
  Step(3);
  Draw();
  Keep("vehiclerace_start");
  // The sky takes the level's camera colour.
  const platform::Color32 sky = Pixel(360, 1278);
  EXPECT_TRUE(hrx::test::Near(sky, platform::ToColor32(platform::Color(0xF4 / 255.0f, 0xC9 / 255.0f, 0xA0 / 255.0f, 1)), 30));
}

TEST_F(RaceScreensTest, ARunnerWithPartsBuiltOnAndATurnAround) {
  OpenAndStart(3);
  Drag(-40, 25, {160, 200});
  Step(40);
  Draw();
  Keep("vehiclerace_parts");
  EXPECT_FALSE(Runner().Collectables()->CheckIsEmpty());
  for (int i = 0; i < 1500 && !Runner().Move()->IsTurnAround(); ++i) Step();
  ASSERT_TRUE(Runner().Move()->IsTurnAround());
  Step(25);
  Draw();
  Keep("vehiclerace_turn");
}

TEST_F(RaceScreensTest, TheWinAndTheDefeatViews) {
  OpenAndStart(1);
  Enter::Instance().Success();
  Step(20);
  EXPECT_TRUE(Shown("Win"));
  Draw();
  Keep("vehiclerace_win");
  OpenAndStart(1);
  Enter::Instance().Fail();
  Step(20);
  EXPECT_TRUE(Shown("Defeat"));
  Draw();
  Keep("vehiclerace_defeat");
}

}  // namespace
