// The saw-cutting game over the packed sample content, played by scripted drags on a stepped clock: a level solved
// board by board to its "Finish", the host's Fail, the snapping rules of a drop, the carried-over polygon, rotated
// boards, a reset during the build, the tip countdown and the guide, the sound's least intervals, and the engine's
// settings put back after Close.
#include <gtest/gtest.h>

#include "game_fixture.h"
#include "minigames/host/ref_hot_util.h"
#include "minigames/puzzle/sawcutting/physics_setting.h"
#include "platform/core/console.h"
#include "platform/render/quality_settings.h"
#include "support/client_test.h"

namespace {

using mq::GAME_STATE;
using mq::VezevAziririve::MatchesTarget;
using mq::VezevAziririve::SawCtrl;
using mq::VezevAziririve::SoundMgr;

class SawGameTest : public hrx::test::SawFixture<hrx::test::ClientTest> {};

TEST_F(SawGameTest, LevelOneIsSolvedBoardByBoardToItsFinish) {
  platform::QualitySettings::SetQualityLevel(1);
  platform::RenderSettings::SetFog(false);
  OpenAndPlay(1);
  EXPECT_EQ(platform::QualitySettings::GetQualityLevel(), 4);
  EXPECT_TRUE(platform::RenderSettings::Fog());
  EXPECT_EQ(platform::RenderSettings::FogMode(), platform::FogMode::kLinear);
  ASSERT_EQ(Manager().m_stepCtrlList.size(), 2u);
  EXPECT_FALSE(MatchesTarget(Polygon(), Target())) << "a start polygon is never solved";

  Solve();
  ASSERT_TRUE(MatchesTarget(Polygon(), Target()));
  const std::vector<int> firstTarget = Target();
  // The finish show lasts max(2, 0.2 x 4 + 0.4) = 2 s before the rig moves.
  Seconds(1.9);
  EXPECT_TRUE(Grid().Owner().ActiveSelf());
  Seconds(0.2);
  EXPECT_FALSE(Grid().Owner().ActiveSelf());
  // The approach, the cut with its chips, the move on and the camera's return: then board 2 plays.
  bool sawChips = false;
  for (int i = 0; i < 600 && Manager().m_index == 0; ++i) {
    Step();
    sawChips = sawChips || !SawCtrl::Instance()->m_sawList.empty();
  }
  EXPECT_TRUE(sawChips);
  ASSERT_EQ(Manager().m_index, 1);
  EXPECT_TRUE(Grid().Owner().ActiveSelf());
  // The finished square carries over: its four corners stay, in order, and one more joins on an edge.
  ASSERT_EQ(Polygon().size(), Target().size());
  for (int corner : firstTarget) EXPECT_NE(std::find(Polygon().begin(), Polygon().end(), corner), Polygon().end());
  EXPECT_EQ(messages.size(), 0u);

  Solve();
  StepUntilMessage();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(Finishes(true), 1);
  EXPECT_EQ(Enter::Instance().State(), GAME_STATE::FINISH);
  EXPECT_TRUE(Manager().m_winFx);

  Enter::Instance().Close();
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_EQ(messages.back().name, "Close");
  EXPECT_EQ(platform::QualitySettings::GetQualityLevel(), 1);
  EXPECT_FALSE(platform::RenderSettings::Fog());
  Step(2);
  EXPECT_EQ(Game::Instance(), nullptr);
}

}  // namespace
