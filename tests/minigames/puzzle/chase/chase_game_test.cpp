// The two chase puzzles over the packed sample content, played by a scripted finger on a stepped clock: a trapped
// thief wins once with [true, 51], an escape loses with [false, 51] after the loss sequence, the police chase's
// tutorial refuses every officer but the one it points at, and Reset after the finish reloads either game.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "entry_fixture.h"
#include "minigames/puzzle/chase/urgent_pursuit_enter.h"
#include "minigames/puzzle/chase/varudud_enter.h"
#include "platform/anim/animator.h"
#include "platform/audio/audio_source.h"
#include "platform/ui/ui_geometry.h"
#include "support/client_test.h"

namespace {

using mq::GAME_STATE;
using Win = std::pair<bool, std::int64_t>;

// Where a board element shows on the screen (the boards lie on overlay canvases).
platform::Vector2 ScreenOf(platform::SceneObject& board, const char* name) {
  platform::Transform* t = board.Transform().Find(name);
  EXPECT_NE(t, nullptr) << name;
  return t ? platform::WorldToScreenPoint(nullptr, t->Position()) : platform::Vector2{};
}

class ThiefBlockingTest : public hrx::test::EntryFixture<hrx::test::ClientTest> {
 protected:
  using Enter = mq::VaRudUd::VaRudUdEnter;
  void Open(int level) {
    Enter::Instance().Open(level, HostLoader(), HostMessager());
    ASSERT_EQ(Enter::Instance().State(), GAME_STATE::PLAYING);
    StepFrames(2);
    ASSERT_NE(mq::VaRudUd::GameManagerView::Instance(), nullptr);
  }
  static platform::SceneObject& Board() { return *mq::VaRudUd::GameManagerView::Instance()->board; }
  void Move(const char* piece, const char* point) { Drag(ScreenOf(Board(), piece), ScreenOf(Board(), point)); }
};

TEST_F(ThiefBlockingTest, ClosingTheLastRoadTrapsTheThiefAndWinsOnce) {
  Open(1);
  EXPECT_EQ(requests, std::vector<std::string>{"raruzadevi/varudud/prefab/levelcomponents/level1.prefab"});
  Move("piece4", "C");
  Seconds(2);
  EXPECT_EQ(Finishes(), (std::vector<Win>{{true, 51}}));
  EXPECT_EQ(Enter::Instance().State(), GAME_STATE::FINISH);
}

TEST_F(ThiefBlockingTest, AnOpenRoadLetsTheThiefEscapeAndTheLossReportsAfterItsSequence) {
  // A later level was played before: the one opened now decides the timing.
  mq::VaRudUd::LevelEnter::level = 6;
  Open(1);
  Move("piece2", "EA");  // opens the left road; the thief takes the top one
  Seconds(0.5);
  Move("piece2", "A");
  // The thief reaches the top exit; on the first five levels the sequence starts 1.5 s later and reports 1 s after.
  Seconds(2.2);
  EXPECT_TRUE(Finishes().empty());
  Seconds(1.0);
  EXPECT_EQ(Finishes(), (std::vector<Win>{{false, 51}}));
}

TEST_F(ThiefBlockingTest, ResetAfterTheFinishReloadsTheLevelToPlayAgain) {
  Open(1);
  Move("piece4", "C");
  Seconds(2);
  ASSERT_EQ(Finishes(), (std::vector<Win>{{true, 51}}));
  Enter::Instance().Reset();
  EXPECT_EQ(Enter::Instance().State(), GAME_STATE::PLAYING);
  EXPECT_EQ(requests.size(), 2u);
  StepFrames(2);
  mq::VaRudUd::GameManagerView* after = mq::VaRudUd::GameManagerView::Instance();
  ASSERT_NE(after, nullptr);
  EXPECT_FALSE(after->isFail());
  EXPECT_FALSE(mq::VaRudUd::GameManagerView::isGameOver);
  Move("piece4", "C");
  Seconds(2);
  EXPECT_EQ(Finishes(), (std::vector<Win>{{true, 51}, {true, 51}}));
}

TEST_F(ThiefBlockingTest, ResetIsRefusedWhileTheLossSequenceRuns) {
  Open(1);
  Move("piece2", "EA");
  Seconds(0.5);
  Move("piece2", "A");
  Seconds(1.7);  // the sequence has started and reports in about a second
  ASSERT_TRUE(mq::VaRudUd::GameManagerView::Instance()->isFail());
  Enter::Instance().Reset();
  EXPECT_EQ(requests.size(), 1u);
  Seconds(1.0);
  EXPECT_EQ(Finishes(), (std::vector<Win>{{false, 51}}));
}

TEST_F(ThiefBlockingTest, AReleaseFarFromATargetPutsTheOfficerBack) {
  Open(1);
  const platform::Vector2 start = ScreenOf(Board(), "piece4");
  Drag(start, start + platform::Vector2{-70, 0});  // 90 short of the point: more than the snap distance
  Seconds(1);
  EXPECT_TRUE(Finishes().empty());
  const platform::Vector2 now = ScreenOf(Board(), "piece4");
  EXPECT_NEAR(now.x, start.x, 0.5f);
  EXPECT_NEAR(now.y, start.y, 0.5f);
}

class BoardSceneTest : public hrx::test::ClientTest {};

// Roads as a level template gives them: A-B listed at both ends, B-C at one, and a one-way road from C to the exit
// D, which does not lead back.
TEST_F(BoardSceneTest, RoadsJoinOnceWhereverListedAndOneWayRoadsLeadOneWay) {
  using mq::ChaseBoard::PointMark;
  platform::SceneObject& rect = platform::SceneObject::CreateUi("Board");
  auto point = [&](const char* name, std::vector<std::string> links, std::vector<std::string> oneWay = {}) {
    PointMark& mark = platform::SceneObject::CreateUi(name, &rect.Transform()).AddComponent<PointMark>();
    mark.links = std::move(links);
    mark.oneWay = std::move(oneWay);
    return &mark;
  };
  point("A", {"B"});
  point("B", {"A", "C"});
  point("C", {}, {"D"});
  point("D", {})->exit = true;
  mq::ChaseBoard::BoardScene<mq::ChaseBoard::RudUdRules> scene(1);
  scene.Build(rect, nullptr, *rect.Transform().Find("A")->Owner().GetComponent<PointMark>());
  auto& board = scene.board;
  std::map<std::string, std::vector<std::string>> neighbours;
  for (auto* p : board.allPoint) {
    for (auto* n : p->connectPointList) neighbours[p->name].push_back(n->name);
  }
  using Names = std::vector<std::string>;
  EXPECT_EQ(neighbours["A"], (Names{"B"}));
  EXPECT_EQ(neighbours["B"], (Names{"A", "C"}));
  EXPECT_EQ(neighbours["C"], (Names{"B", "D"}));
  EXPECT_EQ(neighbours["D"], Names{});

  // A thief on A keeps its one road through the search and runs for the exit.
  auto& a = *board.allPoint[0];
  board.SetThief(a);
  board.GetAllMovePoint(a);
  ASSERT_EQ(a.canMovePointList.size(), 1u);
  EXPECT_EQ(a.canMovePointList[0]->name, "B");
  EXPECT_EQ(board.endPoint[0]->step, 3);
}

class PoliceChaseTest : public hrx::test::EntryFixture<hrx::test::ClientTest> {
 protected:
  using Enter = mq::VuUrgentPursuit::VuUrgentPursuitEnter;
  void Open(int level) {
    Enter::Instance().Open(level, HostLoader(), HostMessager());
    ASSERT_EQ(Enter::Instance().State(), GAME_STATE::PLAYING);
    StepFrames(2);
    ASSERT_NE(mq::VuUrgentPursuit::ChessManagerView::Instance(), nullptr);
  }
  // The level's board: the active one of the part's boards.
  static platform::SceneObject& Board() {
    auto* view = mq::VuUrgentPursuit::ChessManagerView::Instance();
    auto* mark = view->Owner().GetComponentInChildren<mq::ChaseBoard::PointMark>(false);
    return mark->Owner().Transform().Parent()->Owner();
  }
  void Move(const char* piece, const char* point) { Drag(ScreenOf(Board(), piece), ScreenOf(Board(), point)); }
};

TEST_F(PoliceChaseTest, TheTutorialRefusesOtherOfficersAndTheShownMoveWinsOnce) {
  Open(1);
  EXPECT_EQ(requests, (std::vector<std::string>{"raruzadevi/vuurgentpursuit/prefab/vuurgentpursuitroot.prefab",
                                                "raruzadevi/vuurgentpursuit/prefab/levelcomponents/part0.prefab"}));
  mq::VuUrgentPursuit::Board& board = *mq::VuUrgentPursuit::ChessManagerView::Instance()->GameBoard();
  // Officer B may not be picked: dragged onto the free point C it stays where it was and nothing moves.
  Move("piece3", "EB");
  Seconds(0.5);
  EXPECT_EQ(board.polices[1]->NowPoint->name, "B");
  EXPECT_FALSE(board.polices[1]->isChoose);
  Move("piece4", "C");
  Seconds(2);
  EXPECT_EQ(Finishes(), (std::vector<Win>{{true, 51}}));
}

TEST_F(PoliceChaseTest, ResetAfterTheFinishReloadsTheLevelToPlayAgain) {
  Open(1);
  Move("piece4", "C");
  Seconds(2);
  ASSERT_EQ(Finishes(), (std::vector<Win>{{true, 51}}));
  const std::size_t asked = requests.size();
  Enter::Instance().Reset();
  EXPECT_EQ(Enter::Instance().State(), GAME_STATE::PLAYING);
  EXPECT_GT(requests.size(), asked);
  StepFrames(2);
  ASSERT_NE(mq::VuUrgentPursuit::ChessManagerView::Instance(), nullptr);
  Move("piece4", "C");
  Seconds(2);
  EXPECT_EQ(Finishes(), (std::vector<Win>{{true, 51}, {true, 51}}));
}

// The officer's animator: its bool "isChoose" follows the pick, and its chosen state bobs while it is set.
TEST_F(ThiefBlockingTest, APickedOfficerShowsItThroughItsAnimator) {
  Open(1);
  const auto animatorOf = [](const char* name) {
    return Board().Transform().Find(name)->Owner().GetComponent<platform::Animator>();
  };
  platform::Animator* first = animatorOf("piece4");
  platform::Animator* second = animatorOf("piece2");
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  Tap(ScreenOf(Board(), "piece4"));
  Seconds(0.2);
  EXPECT_TRUE(first->GetBool("isChoose"));
  EXPECT_EQ(first->GetCurrentStateName(), "Chosen");
  EXPECT_GT(first->Transform().LocalScale().x, 1.05f);
  // Picking another officer lets the first one go.
  Tap(ScreenOf(Board(), "piece2"));
  Seconds(0.2);
  EXPECT_FALSE(first->GetBool("isChoose"));
  EXPECT_EQ(first->GetCurrentStateName(), "Idle");
  EXPECT_FLOAT_EQ(first->Transform().LocalScale().x, 1);
  EXPECT_EQ(second->GetCurrentStateName(), "Chosen");
  EXPECT_TRUE(Finishes().empty());
}

// A moved piece slides to its new point over half a second instead of jumping there.
TEST_F(ThiefBlockingTest, TheThiefSlidesToHisNextPoint) {
  Open(1);
  auto* thief = dynamic_cast<platform::UiRect*>(Board().Transform().Find("thief"));
  ASSERT_NE(thief, nullptr);
  const platform::Vector2 start = thief->AnchoredPosition();
  Move("piece2", "EA");  // the thief takes a road
  const mq::VaRudUd::Board& board = *mq::VaRudUd::GameManagerView::Instance()->GameBoard();
  bool between = false;
  for (int frame = 0; frame < 40; ++frame) {
    StepFrame();
    const platform::Vector2 at = thief->AnchoredPosition();
    if (at != start && at != board.thief->anchoredPosition) between = true;
  }
  EXPECT_TRUE(between) << "seen on its way";
  EXPECT_EQ(thief->AnchoredPosition(), board.thief->anchoredPosition);
  EXPECT_NE(thief->AnchoredPosition(), start);
}

// A chosen officer pulses out to 1.1 times its size and back; let go, it is back at the officers' size.
TEST_F(PoliceChaseTest, AChosenOfficerPulsesUntilAnotherIsChosen) {
  Open(2);
  platform::Transform& first = *Board().Transform().Find("piece2");
  const float size = first.LocalScale().x;
  EXPECT_FLOAT_EQ(size, 0.9f);
  Tap(ScreenOf(Board(), "piece2"));
  float least = 10;
  float most = 0;
  for (int frame = 0; frame < 40; ++frame) {
    StepFrame();
    least = std::min(least, first.LocalScale().x);
    most = std::max(most, first.LocalScale().x);
  }
  EXPECT_NEAR(most, size * 1.1f, 0.01f);
  EXPECT_NEAR(least, size, 0.01f);
  Tap(ScreenOf(Board(), "piece3"));
  Seconds(0.2);
  EXPECT_FLOAT_EQ(first.LocalScale().x, size);
  EXPECT_GT(Board().Transform().Find("piece3")->LocalScale().x, size);
}

// The tutorial's animator: step 0 shows at once, and the thief's move after the player's sets "index" to 1.
TEST_F(PoliceChaseTest, TheTutorialsAnimatorFollowsItsSteps) {
  Open(1);
  auto* guide = Board().GetComponentInChildren<mq::VuUrgentPursuit::GuideView>(true);
  ASSERT_NE(guide, nullptr);
  auto* animator = guide->Owner().GetComponent<platform::Animator>();
  ASSERT_NE(animator, nullptr);
  Seconds(0.2);
  EXPECT_EQ(animator->GetCurrentStateName(), "Step0");
  EXPECT_GT(guide->Owner().Transform().Find("from")->LocalScale().x, 0.5f) << "the finger shows who to move";
  Move("piece2", "EA");  // the designated officer is piece4; this one is refused
  Seconds(0.5);
  EXPECT_EQ(animator->GetInteger("index"), 0);
  EXPECT_EQ(guide->guide.index, 0);
  // The one allowed move wins at once, so the next step comes as a thief's move would bring it.
  guide->guide.UpdateGuide();
  StepFrames(2);
  EXPECT_EQ(animator->GetInteger("index"), 1);
  EXPECT_EQ(animator->GetCurrentStateName(), "Step1");
  EXPECT_FLOAT_EQ(guide->Owner().Transform().Find("from")->LocalScale().x, 0);
}

// Level 3's guide starts its own animation on the trigger named by its id.
TEST_F(PoliceChaseTest, AGuideWithItsOwnIdPlaysTheAnimationOfThatTrigger) {
  Open(3);
  auto* guide = Board().GetComponentInChildren<mq::VuUrgentPursuit::GuideView>(true);
  ASSERT_NE(guide, nullptr);
  EXPECT_EQ(guide->guide.id, 2);
  auto* animator = guide->Owner().GetComponent<platform::Animator>();
  ASSERT_NE(animator, nullptr);
  Seconds(0.3);
  EXPECT_EQ(animator->GetCurrentStateName(), "Tip2");
  EXPECT_FALSE(animator->GetBool("2")) << "the trigger was used up";
}

class PoliceChaseSceneryTest : public PoliceChaseTest {
 protected:
  static platform::SceneObject& Scenery(const char* name) {
    auto* view = mq::VuUrgentPursuit::ChessManagerView::Instance();
    return view->Owner().Transform().Find(std::string("Background/") + name)->Owner();
  }
  static platform::Vector2 OnScreen(const char* name) {
    return platform::WorldToScreenPoint(nullptr, Scenery(name).Transform().Position());
  }
  static platform::Handle<platform::AudioClip> Playing() {
    return mq::VuUrgentPursuit::MusicManager::Instance()->audio1->clip;
  }
  static platform::Handle<platform::AudioClip> Sound(int index) {
    return mq::VuUrgentPursuit::MusicManager::Instance()->clips[static_cast<std::size_t>(index)];
  }
  static void Silence() { mq::VuUrgentPursuit::MusicManager::Instance()->audio1->clip = {}; }
};

TEST_F(PoliceChaseSceneryTest, ATapBouncesTheSceneryAndSoundsOncePerCoolDown) {
  Open(1);
  Seconds(0.3);  // every piece of scenery has finished its first animation
  auto& fountain = *Scenery("5").GetComponent<platform::Animator>();
  Silence();
  Tap(OnScreen("5"));
  EXPECT_EQ(Playing(), Sound(8));
  EXPECT_EQ(fountain.GetCurrentStateName(), "Press");
  // Within 0.4 s nothing sounds again; another piece has a cool-down of its own.
  Silence();
  Tap(OnScreen("5"));
  EXPECT_FALSE(Playing());
  Tap(OnScreen("3"));
  EXPECT_EQ(Playing(), Sound(7));
  // Once the bounce is over and the cool-down has run out, the fountain answers again.
  Seconds(0.6);
  Silence();
  Tap(OnScreen("5"));
  EXPECT_EQ(Playing(), Sound(8));
}

TEST_F(PoliceChaseSceneryTest, AStillPlayingAnimationOrAPlaceWithoutSceneryDoesNothing) {
  Open(1);
  Seconds(0.3);
  Scenery("1").GetComponent<platform::Animator>()->Play("Press");
  Silence();
  Tap(OnScreen("1"));
  EXPECT_FALSE(Playing());
  Tap(OnScreen("car") + platform::Vector2{0, 200});  // open street above the car
  EXPECT_FALSE(Playing());
  // The car honks on its own click and bounces back before it can again.
  Tap(OnScreen("car"));
  EXPECT_EQ(Playing(), Sound(6));
  EXPECT_FALSE(mq::VuUrgentPursuit::ChessManagerView::Instance()
                   ->Owner()
                   .GetComponentInChildren<mq::VuUrgentPursuit::Interactive>()
                   ->canCarClick);
  Seconds(0.5);
  EXPECT_TRUE(mq::VuUrgentPursuit::ChessManagerView::Instance()
                  ->Owner()
                  .GetComponentInChildren<mq::VuUrgentPursuit::Interactive>()
                  ->canCarClick);
}

TEST(PoliceChaseLayout, LevelsLiveTenToAPart) {
  using mq::VuUrgentPursuit::VuUrgentPursuitEnter;
  struct Case {
    int level;
    const char* part;
    int child;
  };
  for (const Case& c : {Case{1, "part0", 0}, Case{10, "part0", 9}, Case{11, "part1", 0}, Case{25, "part2", 4}}) {
    EXPECT_EQ(VuUrgentPursuitEnter::PartPath(c.level),
              std::string("raruzadevi/vuurgentpursuit/prefab/levelcomponents/") + c.part + ".prefab");
    EXPECT_EQ(VuUrgentPursuitEnter::BoardIndex(c.level), c.child);
  }
}

TEST(PoliceChaseLayout, ScreenShapesByHeightOverWidth) {
  using mq::VuUrgentPursuit::DeviceInfo;
  using mq::VuUrgentPursuit::DeviceType;
  struct Case {
    float w, h;
    DeviceType type;
  };
  for (const Case& c : {Case{1536, 2048, DeviceType::iPad}, Case{1080, 1920, DeviceType::Normal},
                        Case{1080, 2160, DeviceType::AndroidNarrow}, Case{1000, 2150, DeviceType::iPhoneX},
                        Case{1000, 2300, DeviceType::SuperNarrow}, Case{1000, 1800, DeviceType::Normal},
                        Case{1000, 2100, DeviceType::Normal}, Case{1000, 1000, DeviceType::Normal}}) {
    EXPECT_EQ(DeviceInfo::ForSize(c.w, c.h), c.type) << c.w << " x " << c.h;
  }
}

}  // namespace
