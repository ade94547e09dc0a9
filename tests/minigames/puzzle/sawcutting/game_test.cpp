// The saw-cutting game over the packed sample content, played by scripted drags on a stepped clock: a level solved
// board by board to its "Finish", the host's Fail, the snapping rules of a drop, the carried-over polygon, rotated
// boards, a reset during the build and during the cut, the tip countdown and the guide, the sound's least intervals,
// the host's volumes, missing board templates and variants, and the engine's settings put back after Close.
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

class SawGameTest : public hrx::test::SawFixture<hrx::test::ClientTest> {
 protected:
  // The hand stands below the first corner that is not in the target and goes back and forth to below the first target
  // point that the polygon misses; the guide line lies between the two, as long as they are apart.
  void ExpectTheHandBetweenTheFirstWrongCornerAndTheFirstMissedTarget(mq::VezevAziririve::LevelView& view) {
    const auto firstNotIn = [](const std::vector<int>& list, const std::vector<int>& other) {
      for (int p : list) {
        if (std::find(other.begin(), other.end(), p) == other.end()) return p;
      }
      return list[0];
    };
    const auto& grid = Grid();
    const platform::Vector3 from =
        grid.pointList[static_cast<std::size_t>(firstNotIn(Polygon(), Target()))]->LocalPosition();
    const platform::Vector3 to =
        grid.pointList[static_cast<std::size_t>(firstNotIn(Target(), Polygon()))]->LocalPosition();
    const float d = platform::Magnitude(to - from);
    ASSERT_GT(d, 1);
    platform::UiRect& line = *view.guideLine;
    const platform::Vector3 middle = (from + to) * 0.5f + platform::Vector3{0, -300, 0};
    EXPECT_NEAR(line.LocalPosition().x, middle.x, 0.01);
    EXPECT_NEAR(line.LocalPosition().y, middle.y, 0.01);
    EXPECT_NEAR(line.SizeDelta().x, d, 0.01);
    EXPECT_FLOAT_EQ(line.SizeDelta().y, view.lineHeight);

    const platform::Vector3 a = from + platform::Vector3{20, -360, 0};
    const platform::Vector3 b = to + platform::Vector3{20, -360, 0};
    view.SetHandPos(from, to);
    EXPECT_LT(platform::Magnitude(view.guideTran->LocalPosition() - a), 0.01) << "it starts below the corner";
    float nearestB = d;
    float farthestOff = 0;
    const int frames = static_cast<int>(d / view.moveSpeed / 0.02f) + 5;
    for (int i = 0; i < frames; ++i) {
      StepFrame(0.02);
      const platform::Vector3 p = view.guideTran->LocalPosition();
      nearestB = std::min(nearestB, platform::Magnitude(p - b));
      // Off the segment a-b: what is left of p - a once its part along the segment is taken away.
      const platform::Vector3 along = (b - a) / d;
      const platform::Vector3 off = (p - a) - along * platform::Dot(p - a, along);
      farthestOff = std::max(farthestOff, platform::Magnitude(off));
    }
    EXPECT_LT(nearestB, 0.5f) << "it reaches the target point";
    EXPECT_LT(farthestOff, 0.01f);
  }
};

TEST_F(SawGameTest, LevelOneIsSolvedBoardByBoardToItsFinish) {
  platform::QualitySettings::SetQualityLevel(1);
  platform::RenderSettings::SetFog(false);
  OpenAndPlay(1);
  EXPECT_EQ(LogLines("not enough fields"), 0) << "every row of the table has all its cells";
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

TEST_F(SawGameTest, TheHostsFailEndsTheLevelLostOnce) {
  OpenAndPlay(1);
  Enter::Instance().Fail();
  EXPECT_EQ(Finishes(false), 1);
  EXPECT_TRUE(Manager().m_end);
  EXPECT_TRUE(Manager().m_isEnd);
  Enter::Instance().Fail();
  Enter::Instance().Success();
  EXPECT_EQ(messages.size(), 1u);
  // Nothing reports a result afterwards, whatever the player does.
  Solve();
  Seconds(15);
  EXPECT_EQ(messages.size(), 1u);
  Enter::Instance().Close();
}

TEST_F(SawGameTest, ADropSnapsOnlyToAFreeAndNearPoint) {
  OpenAndPlay(1);
  auto polygon = Polygon();
  const int corner = polygon[0];
  // Just off its own point: the point counts as taken, the handle goes back.
  DragTo(corner, PointOnScreen(corner) + platform::Vector2(6, 4));
  EXPECT_EQ(Polygon(), polygon);
  // Onto another corner.
  Drag(corner, polygon[1]);
  EXPECT_EQ(Polygon(), polygon);
  EXPECT_EQ(HandleOn(corner)->Transform().LocalPosition(), HandleOn(corner)->m_recordPos);
  // Far beyond the grid (more than two grid steps from any point).
  DragTo(corner, PointOnScreen(0) + (PointOnScreen(0) - PointOnScreen(8)) * 3.0f);
  EXPECT_EQ(Polygon(), polygon);
  // Near a free point: the corner takes it, in place in the ring.
  int free = 0;
  while (std::find(polygon.begin(), polygon.end(), free) != polygon.end()) ++free;
  const platform::Vector2 near = PointOnScreen(free) + (PointOnScreen(free + 1) - PointOnScreen(free)) * 0.3f;
  DragTo(corner, near);
  polygon[0] = free;
  EXPECT_EQ(Polygon(), polygon);
  EXPECT_EQ(HandleOn(free)->Transform().LocalPosition(),
            Grid().pointList[static_cast<std::size_t>(free)]->LocalPosition());
  Enter::Instance().Close();
}

TEST_F(SawGameTest, AFinishedTargetIsFittedToTheNextBoardOnTheEdgesFirst) {
  OpenAndPlay(4);  // a square, then a kite of four, then the house of five
  Manager().m_index = 2;
  Polygon() = {8, 12, 40, 36};
  Manager().ResetPoint();
  // Point 9 lies on the square's top edge from 8 to 12 and is the first such point: it goes in between them.
  EXPECT_EQ(Polygon(), (std::vector<int>{8, 9, 12, 40, 36}));
  // A longer polygon loses its last corners.
  Manager().m_index = 1;
  Polygon() = {8, 9, 12, 40, 36};
  Manager().ResetPoint();
  EXPECT_EQ(Polygon(), (std::vector<int>{8, 9, 12, 40}));
  Enter::Instance().Close();
}

TEST_F(SawGameTest, ATurnedBoardSitsAtItsOffsetWithItsVariantsTarget) {
  OpenAndPlay(2);
  ASSERT_EQ(Manager().m_stepCtrlList.size(), 2u);
  const auto& turned = *Manager().m_stepCtrlList[1];
  EXPECT_EQ(turned.Transform().LocalPosition(), platform::Vector3(0, 14, 0));
  EXPECT_NEAR(turned.Transform().LocalEulerAngles().z, 90, 1e-3);
  const mq::VezevAziririve::StepCtrl* variant = Manager().GetTargetStepCtrl("house_1_90");
  ASSERT_NE(variant, nullptr);
  EXPECT_EQ(turned.targetIndexList, variant->targetIndexList);
  // The house's top corner (3, 0) turns to the right edge's middle (0, 3) of the grid: index 3 * 7 + 0.
  EXPECT_EQ(turned.targetIndexList.front(), 21);
  EXPECT_EQ(turned.Owner().Name().rfind("house_1", 0), 0u);
  Enter::Instance().Close();
}

TEST_F(SawGameTest, AResetWhileTheLevelBuildsStartsNoSecondBuild) {
  late = true;
  Open(1);
  for (int i = 0; i < 6 && !Game::Instance(); ++i) Step();
  ASSERT_NE(Game::Instance(), nullptr);
  ASSERT_FALSE(Manager().m_isBorn);
  Enter::Instance().Reset();
  EXPECT_EQ(Enter::Instance().State(), GAME_STATE::LOADING);
  for (int i = 0; i < 20 && Enter::Instance().State() != GAME_STATE::PLAYING; ++i) Step();
  EXPECT_EQ(Enter::Instance().State(), GAME_STATE::PLAYING);
  EXPECT_EQ(std::count_if(requests.begin(), requests.end(),
                          [](const std::string& r) { return r.find("steps/square_1") != std::string::npos; }),
            1);
  // A reset of the built level builds it again, with the map scene it has.
  late = false;
  Solve();
  Enter::Instance().Reset();
  Step(3);
  EXPECT_EQ(Enter::Instance().State(), GAME_STATE::PLAYING);
  EXPECT_EQ(Manager().m_index, 0);
  EXPECT_EQ(Manager().m_stepCtrlList.size(), 2u);
  EXPECT_FALSE(MatchesTarget(Polygon(), Target()));
  EXPECT_EQ(std::count_if(requests.begin(), requests.end(),
                          [](const std::string& r) { return r.find("scenes_01") != std::string::npos; }),
            1);
  Enter::Instance().Close();
}

TEST_F(SawGameTest, AResetDuringTheCutPutsCameraAndRigBackAndReturnsTheChips) {
  OpenAndPlay(1);
  Solve();
  SawCtrl& saw = *SawCtrl::Instance();
  for (int i = 0; i < 600 && (!saw.m_isSaw || saw.m_sawList.empty()); ++i) Step();
  ASSERT_TRUE(saw.m_isSaw);
  const std::vector<platform::Handle<platform::SceneObject>> chips = saw.m_sawList;
  ASSERT_FALSE(chips.empty());
  platform::Transform& camera = Manager().gameCamera->Transform();
  Seconds(0.5);
  ASSERT_TRUE(saw.m_isSaw);
  ASSERT_NE(saw.Transform().Position(), Manager().m_sawInitPos) << "the rig has moved onto the board";
  ASSERT_TRUE(camera.Parent() != &saw.Transform() || camera.LocalPosition() != Manager().m_cameraInitPos)
      << "the camera has pulled back";

  Enter::Instance().Reset();
  EXPECT_FALSE(saw.m_isSaw);
  EXPECT_TRUE(saw.m_sawList.empty());
  for (const auto& chip : chips) {
    if (chip) EXPECT_FALSE(chip->ActiveSelf());
  }
  EXPECT_EQ(camera.Parent(), &saw.Transform());
  EXPECT_EQ(camera.LocalPosition(), Manager().m_cameraInitPos);
  EXPECT_EQ(saw.Transform().Position(), Manager().m_sawInitPos);
  // The stopped moves do not resume: camera and rig stay put and no chip flies while the level is rebuilt.
  Seconds(3);
  EXPECT_EQ(Enter::Instance().State(), GAME_STATE::PLAYING);
  EXPECT_EQ(Manager().m_index, 0);
  EXPECT_EQ(camera.LocalPosition(), Manager().m_cameraInitPos);
  EXPECT_EQ(saw.Transform().Position(), Manager().m_sawInitPos);
  EXPECT_TRUE(saw.m_sawList.empty());
  EXPECT_FALSE(MatchesTarget(Polygon(), Target()));
  Enter::Instance().Close();
}

TEST_F(SawGameTest, TheHostsVolumesReachTheMusicAndIdleSoundsAndOutliveAnOpening) {
  // Volumes are kept for the process: a second opening still plays at the first one's.
  Enter::bgmVolume = 0.25f;
  Enter::effectVolume = 0.5f;
  bool oldHookCalled = false;
  mq::AudioMgr::Instance()->OnValidateAction = [&](bool) { oldHookCalled = true; };
  OpenAndPlay(1);
  Enter::Instance().Close();
  Step(2);
  OpenAndPlay(1);
  ASSERT_NE(Manager().audioSource.Get(), nullptr);
  EXPECT_FLOAT_EQ(Manager().audioSource->volume, 0.25f);
  SoundMgr& sound = *SoundMgr::Instance();
  platform::SceneObject* loop = sound.PlayAudio(mq::VezevAziririve::kClipSawStart, true);
  ASSERT_NE(loop, nullptr);
  EXPECT_FLOAT_EQ(loop->GetComponent<platform::AudioSource>()->volume, 0.5f);
  sound.StopPlay(mq::VezevAziririve::kClipSawStart);

  // The host announces its settings (here its fallbacks, as no host logic is loaded).
  ASSERT_TRUE(mq::AudioMgr::Instance()->OnValidateAction);
  mq::AudioMgr::Instance()->OnValidateAction(true);
  EXPECT_FALSE(oldHookCalled) << "the game's own hook replaces what was there";
  EXPECT_FLOAT_EQ(Enter::bgmVolume, mq::RefHotUtil::GetMusicSetting());
  EXPECT_FLOAT_EQ(Enter::effectVolume, mq::RefHotUtil::GetSoundSetting());
  EXPECT_FLOAT_EQ(Manager().audioSource->volume, mq::RefHotUtil::kMissingVolume);
  EXPECT_FLOAT_EQ(loop->GetComponent<platform::AudioSource>()->volume, mq::RefHotUtil::kMissingVolume);
  Enter::Instance().Close();
  Enter::bgmVolume = Enter::effectVolume = 1.0f;
}

TEST_F(SawGameTest, TheTipCountsDownAndTheGuideShowsInTheFirstLevels) {
  OpenAndPlay(1);
  auto& view = *Manager().levelView;
  EXPECT_TRUE(view.guideObj->ActiveSelf());
  EXPECT_FALSE(view.tipBtn->interactable);
  Seconds(10);
  EXPECT_EQ(view.timeCountTxt->text, "20S");
  EXPECT_FALSE(view.tipViewObj->ActiveSelf());
  Seconds(20.1);
  EXPECT_TRUE(view.tipBtn->interactable);
  EXPECT_FALSE(view.timeDownObj->ActiveSelf());
  view.tipBtn->onClick.Invoke();
  EXPECT_TRUE(view.tipViewObj->ActiveSelf());
  view.tipBtn->onClick.Invoke();
  EXPECT_FALSE(view.tipViewObj->ActiveSelf());
  ExpectTheHandBetweenTheFirstWrongCornerAndTheFirstMissedTarget(view);
  // The hand points from the first wrong corner and the first pick-up hides the guide.
  const int corner = Polygon()[0];
  DragTo(corner, PointOnScreen(corner));
  EXPECT_FALSE(view.guideObj->ActiveSelf());
  Enter::Instance().Close();

  OpenAndPlay(4);
  auto& again = *Manager().levelView;
  EXPECT_FALSE(again.guideObj->ActiveSelf());
  EXPECT_TRUE(again.m_moveTween.IsActive()) << "the hand is placed all the same";
  Enter::Instance().Close();
}

TEST_F(SawGameTest, AClipStartedAgainWithinItsIntervalIsSkipped) {
  OpenAndPlay(1);
  SoundMgr& sound = *SoundMgr::Instance();
  ASSERT_GE(sound.audioTimeList.size(), 4u);
  EXPECT_NE(sound.PlayAudio(mq::VezevAziririve::kClipPress), nullptr);
  EXPECT_EQ(sound.PlayAudio(mq::VezevAziririve::kClipPress), nullptr);
  EXPECT_NE(sound.PlayAudio(mq::VezevAziririve::kClipMatch), nullptr) << "each clip keeps its own time";
  Seconds(sound.audioTimeList[mq::VezevAziririve::kClipPress] + 0.05);
  EXPECT_NE(sound.PlayAudio(mq::VezevAziririve::kClipPress), nullptr);
  // A looping clip plays once until stopped, and its object goes back to the idle list.
  platform::SceneObject* loop = sound.PlayAudio(mq::VezevAziririve::kClipSawStart, true);
  ASSERT_NE(loop, nullptr);
  EXPECT_EQ(sound.PlayAudio(mq::VezevAziririve::kClipSawStart, true), nullptr);
  sound.StopPlay(mq::VezevAziririve::kClipSawStart);
  EXPECT_FALSE(loop->ActiveSelf());
  EXPECT_EQ(sound.PlayAudio(mq::VezevAziririve::kClipSawStart, true), loop);
  Enter::Instance().Close();
}

TEST_F(SawGameTest, ALevelWithoutARowIsNamedInOneLineAndDoesNotStart) {
  Open(99);
  Step(10);
  EXPECT_EQ(Enter::Instance().State(), GAME_STATE::LOADING);
  EXPECT_EQ(LogLines("level 99"), 1);
  EXPECT_TRUE(messages.empty());
  Enter::Instance().Close();
}

TEST_F(SawGameTest, AMissingBoardTemplateOrVariantIsNamedInOneLineAndDoesNotStart) {
  // The host has no board templates: each comes back empty.
  Enter::Instance().Open(
      1,
      [this](const std::string& path, std::function<void(platform::Object*)> done) {
        if (path.find("steps/") != std::string::npos) return done(nullptr);
        HostLoader()(path, std::move(done));
      },
      HostMessager());
  Step(10);
  EXPECT_EQ(Enter::Instance().State(), GAME_STATE::LOADING);
  EXPECT_EQ(LogLines("level 1"), 1) << "both boards' templates are missing, the level is named once";
  EXPECT_TRUE(Manager().m_stepCtrlList.empty());
  EXPECT_TRUE(messages.empty());
  Enter::Instance().Close();
  Step(2);

  // A turned board whose variant is gone.
  log.clear();
  messages.clear();
  late = true;
  Open(2);
  for (int i = 0; i < 6 && !Game::Instance(); ++i) Step();
  ASSERT_NE(Game::Instance(), nullptr);
  ASSERT_FALSE(Manager().m_isBorn);
  Manager().rotStepCtrlList.clear();
  Step(10);
  EXPECT_EQ(Enter::Instance().State(), GAME_STATE::LOADING);
  EXPECT_EQ(LogLines("level 2"), 1);
  EXPECT_EQ(LogLines("no rotated variant house_1_90"), 1);
  EXPECT_FALSE(Manager().m_isBorn);
  EXPECT_TRUE(Manager().m_stepCtrlList.empty());
  EXPECT_TRUE(messages.empty());
  Enter::Instance().Close();
}

}  // namespace
